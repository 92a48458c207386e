// The notice-board message 'Z': a new notice list with its dialog, and the short notice
// lines of the same group.
#include <string>

#include "Core/Data/CategoryEntryList.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/Formatter.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Screens/NoticeDialog.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t NOTICE_LINE_KIND = '&';
constexpr int MAX_TEXT_LENGTH = 255;

void ChatLine(kr::RangeW text)
{
	SceneChatView::AddMessage(NOTICE_LINE_KIND, nullptr, text);
}

void ChatLineWith(std::uint32_t slot, std::int32_t value)
{
	kr::TempWString text = kr::format(GameTextTable.Text(slot), value);
	ChatLine(kr::RangeW(text.begin(), text.end()));
}

// Reads the entries from byte 3 on. A field past the payload's end, a length outside 0..255
// or a refused entry stops the reading and marks the list invalid.
void ReadEntries(const Payload& payload, CategoryEntryList& list, int count)
{
	std::size_t at = 3;
	for (int i = 0; i < count; ++i) {
		if (!payload.Has(at + 3)) {
			list.valid = 0;
			return;
		}
		const int flag = payload.Digit(at);
		const auto value = static_cast<std::int32_t>(payload.Number(at + 1, 2));
		const int length = payload.Digit(at + 3);
		at += 4;
		if (length < 0 || length > MAX_TEXT_LENGTH || static_cast<std::size_t>(length) > payload.Size() - at) {
			list.valid = 0;
			return;
		}
		const auto* text = reinterpret_cast<const char*>(payload.Bytes(at, static_cast<std::size_t>(length)));
		at += static_cast<std::size_t>(length);
		const NoticeEntry entry(value, flag != 0, kr::String::FromRange(kr::RangeA(text, static_cast<std::size_t>(length))));
		if (!list.Add(entry)) {
			list.valid = 0;
			return;
		}
	}
}

void OpenNoticeList(CategoryEntryList* list)
{
	// A new board replaces the old one whole: the old window goes with the old list, so that
	// no window is left holding a list that is gone or frees the new one.
	CConsole::Destroy(CScrollDlgBox::NOTICE_LIST_ID);
	delete ReceivedNoticeList;
	ReceivedNoticeList = list;

	auto* dialog = dynamic_cast<CScrollDlgBox*>(CreateWidget(CScrollDlgBox::TYPE_CODE));
	if (dialog == nullptr)
		return;
	CConsole::Append(dialog);
	dialog->Init(CScrollDlgBox::NOTICE_LIST_ID, CScrollDlgBox::TYPE_CODE);
	dialog->width = CScrollDlgBox::NOTICE_LIST_WIDTH;
	dialog->height = CScrollDlgBox::NOTICE_LIST_HEIGHT;
	dialog->x = (ClientSize.width - CScrollDlgBox::NOTICE_LIST_WIDTH) / 2;
	dialog->y = (ClientSize.height - CScrollDlgBox::NOTICE_LIST_HEIGHT) / 2;
	dialog->PlaceOkButton();
	dialog->shownList = list;
	dialog->lineCount = list->announcedCount;
}

void NewNoticeList(const Payload& payload)
{
	int count = payload.Digit(2);
	if (count > CategoryEntryList::MAX_ENTRIES)
		count = CategoryEntryList::MAX_ENTRIES;
	if (count < 0)
		count = 0;
	auto* list = new CategoryEntryList();
	list->announcedCount = count;
	ReadEntries(payload, *list, count);
	OpenNoticeList(list);
}

}  // namespace

void OnNoticeBoard(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case ' ': NewNoticeList(payload); break;
	case ')': ChatLineWith(2640, payload.Digit(2)); break;
	case '*': ChatLine(GameTextTable.Text(2641)); break;
	case '+': ChatLine(GameTextTable.Text(2642)); break;
	case ',': ChatLineWith(2780, static_cast<std::int32_t>(payload.Number(2, 4))); break;
	case '-': ChatLine(GameTextTable.Text(2880)); break;
	case '.': ChatLine(GameTextTable.Text(2900)); break;
	case 'Z': {
		std::wstring line;
		for (std::size_t at = 2; at <= 14; at += 4) {
			if (!line.empty())
				line += L' ';
			line += std::to_wstring(payload.Number(at, 4));
		}
		ChatLine(kr::RangeW(line.data(), line.data() + line.size()));
		break;
	}
	default: break;
	}
}
