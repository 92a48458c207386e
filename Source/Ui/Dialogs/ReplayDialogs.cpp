// The end-of-replay dialog, the replay save and open dialogs and the information boxes.
#include "Ui/Dialogs/ReplayDialogs.h"

#include <windows.h>

#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrTime.h"
#include "Core/Util/TextConv.h"
#include "Fs/Replay/ReplayFiles.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/RoomScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Notice.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

// A const object at namespace scope is private to its own source file unless an extern declaration
// comes first, so the header above must stay included or other users of the notice fail to link.
const wchar_t* const REFUSED_REPLAY_NAME_NOTICE = L"리플레이 파일 이름으로 쓸 수 없는 이름입니다.";

namespace {

constexpr std::int32_t SAVE_DIALOG = 20066;
constexpr std::int32_t OPEN_DIALOG = 20067;
constexpr std::int32_t OVERWRITE_CONFIRM = 20065;
constexpr std::int32_t ACTION_CONFIRM_CODE = 43;
constexpr std::int32_t EXCHANGE_INFO = 20075;
constexpr std::int32_t FIRST_LOBBY_INFO = 20078;
constexpr std::int32_t NAME_BOX = CListBox::REPLAY_NAME_BOX;
constexpr std::int32_t FILE_LIST = CListBox::REPLAY_LIST;

// The CP949 buffers the texts are formatted into.
constexpr std::size_t REPLAY_END_TEXT_BYTES = 100;
constexpr std::size_t TITLE_TEXT_BYTES = 128;

constexpr std::uint32_t REPLAY_END_TEXT = 518;
constexpr std::uint32_t OPEN_TITLE_TEXT = 516;
constexpr std::uint32_t SAVE_TITLE_TEXT = 517;
constexpr std::uint32_t EXCHANGE_TITLE_TEXT = 546;
constexpr std::uint32_t EXCHANGE_FIRST_LINE = 523;
constexpr std::uint32_t EXCHANGE_LINES = 12;
constexpr std::uint32_t EXCHANGE_CYCLING_LINE = 5;
constexpr std::uint32_t FIRST_LOBBY_TEXT = 18;  // StringTable
constexpr std::int32_t FIRST_LOBBY_LINE_HEIGHT = 20;

// A fixed screen x, not an offset from the dialog: with the 42 pixel hit width it centres Ok on
// 512 (491 + 21), the centre that the first-lobby text uses too.
constexpr std::int32_t INFO_OK_X = 491;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high)
{
	return v >= low && v <= high;
}

// The word is taken as unsigned, so a pointer one pixel left of the window, -1, reads as 65535 and
// lies beyond the upper bounds of the hit tests.
std::int32_t PointerX(LPARAM lParam)
{
	return static_cast<std::int32_t>(lParam & 0xFFFF);
}

std::int32_t PointerY(LPARAM lParam)
{
	return static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
}

// Measures first, converts into a buffer of that size and then trims to the count the conversion
// returns, so size() is the byte length that DrawReplayEnd centres by.
std::string ToCp949(kr::RangeW text)
{
	std::string out(kr::textconv::MeasureCP949FromWide(text), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(text, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

void DrawCp949(std::int32_t x, std::int32_t y, const std::string& text)
{
	RendererInstance->DrawTextA(x, y, text.c_str(), 0);
}

// ---- replay end -------------------------------------------------------------------------

bool OverReplayEndOk(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	return Within(px, d.x + 75, d.x + 115) && Within(py, d.y + 95, d.y + 115);
}

// ---- replay files -----------------------------------------------------------------------

bool OverFileOk(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	return Within(px, d.x + 118, d.x + 158) && Within(py, d.y + 208, d.y + 228);
}

bool OverFileCancel(const CDlgBox& d, std::int32_t px, std::int32_t py)
{
	return Within(px, d.x + 168, d.x + 208) && Within(py, d.y + 208, d.y + 228);
}

// The list and the name box are widgets of their own, so they are destroyed here along with the
// dialog's close request.
void CloseFileDialog(CDlgBox& d)
{
	CConsole::Destroy(FILE_LIST);
	CConsole::Destroy(NAME_BOX);
	d.closeRequested = true;
}

// Shared by Enter and the Ok button. Returns 0 when the name box is missing or saving fails,
// otherwise 1. The dialog closes after the open call or a successful save and stays for a refused
// name or an overwrite question.
int FileOk(CDlgBox& d)
{
	const CEditBox* box = FindEditBox(NAME_BOX);
	if (box == nullptr)
		return 0;
	const kr::RangeW name = box->GetText();
	// The view holds no copy of the name, which is why each use of it comes before CloseFileDialog
	// destroys the name box.
	const std::wstring_view nameView(name.begin(), name.Size());
	// The typed name becomes a file name inside "replays/" and nothing else: a path, a drive,
	// a device or an overlong name is refused here and the dialog stays for another name.
	if (CheckReplayName(nameView) != ReplayNameFault::None) {
		ShowNotice(REFUSED_REPLAY_NAME_MS, REFUSED_REPLAY_NAME_NOTICE);
		return 1;
	}
	if (d.id == OPEN_DIALOG) {
		OpenReplay(ToCp949(name).c_str());
		CloseFileDialog(d);
		return 1;
	}
	// For an existing file nothing is saved here: the confirmation joins the widget list while
	// this dialog and the typed name stay in place.
	if (ReplayExists(nameView)) {
		CConsole::CreateAppended(OVERWRITE_CONFIRM, ACTION_CONFIRM_CODE, 445, 334, 64, 32);
		return 1;
	}
	if (!SaveReplay(nameView))
		return 0;
	CloseFileDialog(d);
	return 1;
}

}  // namespace

// Splits the 600 ms into six parts of 100; in each, one channel moves with v, one is full and one
// is zero. Tick 1450 gives u = 250 and v = 50 * 255 / 100 = 127, so green is 255, blue 127 and the
// result 0xFF00FF7F. v tops out at 252 (99 * 255 / 100) before the next part starts.
std::uint32_t CyclingLineColour(std::uint32_t tick)
{
	const std::uint32_t u = tick % 600;
	const std::uint32_t v = (u % 100) * 255 / 100;
	std::uint32_t r = 0, g = 0, b = 0;
	if (u < 100) { r = 255; g = v; }
	else if (u < 200) { r = 255 - v; g = 255; }
	else if (u < 300) { g = 255; b = v; }
	else if (u < 400) { g = 255 - v; b = 255; }
	else if (u < 500) { r = v; b = 255; }
	else { r = 255; b = 255 - v; }
	return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void DrawReplayEnd(CDlgBox& d)
{
	if (RendererInstance == nullptr)
		return;
	DrawDialogFrame(d.x, d.y, d.width, d.height, DIALOG_FRAME_COLOUR);
	RendererInstance->textColor = DIALOG_TEXT_COLOUR;
	const std::string text = FormatTemplateCP949(ToCp949(GameTextTable.Text(REPLAY_END_TEXT)), {SelectedRoomNumber},
		REPLAY_END_TEXT_BYTES);
	// Centres on x 512 by taking 6 pixels per CP949 byte, hence 3 for half of each: 20 bytes start
	// at 512 - 60 = 452. A Hangul syllable is two bytes and so counts as 12 pixels.
	DrawCp949(512 - 3 * static_cast<std::int32_t>(text.size()), d.y + 60, text);
	DrawDialogButton(DialogButton::Ok, d.x + 75, d.y + 95, d.okHover != 0, d.okPressed != 0);
}

int OnReplayEndMessage(CDlgBox& d, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	switch (message) {
	case WM_KEYDOWN:
		// Escape only closes the dialog; leaving the place takes the Ok button. Other keys are
		// consumed without effect.
		if (wParam == VK_ESCAPE)
			d.closeRequested = true;
		return 1;
	case WM_MOUSEMOVE:
		d.okHover = OverReplayEndOk(d, px, py) ? 1 : 0;
		return 0;
	case WM_LBUTTONDOWN:
		d.okPressed = OverReplayEndOk(d, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		d.okPressed = 0;
		if (!OverReplayEndOk(d, px, py))
			return 0;
		// The dialog stays until the screen change that leaving brings removes it.
		LeaveCurrentPlace();
		return 1;
	default: return 0;
	}
}

void DrawReplayFile(CDlgBox& d)
{
	if (RendererInstance == nullptr)
		return;
	DrawDialogFrame(d.x, d.y, d.width, d.height, DIALOG_FRAME_COLOUR);
	RendererInstance->textColor = DIALOG_TEXT_COLOUR;
	const std::uint32_t slot = d.id == OPEN_DIALOG ? OPEN_TITLE_TEXT : SAVE_TITLE_TEXT;
	const std::string title = FormatTemplateCP949(ToCp949(GameTextTable.Text(slot)), {}, TITLE_TEXT_BYTES);
	DrawCentredText(title.c_str(), d.y + 28);
	DrawDialogButton(DialogButton::Ok, d.x + 118, d.y + 208, d.okHover != 0, d.okPressed != 0);
	DrawDialogButton(DialogButton::Cancel, d.x + 168, d.y + 208, d.cancelHover != 0, d.cancelPressed != 0);
}

int OnReplayFileMessage(CDlgBox& d, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);

	// The list's area is given in fixed screen pixels and tested before the buttons. Key presses
	// are excluded because their lParam carries a repeat count and scan code, not a position.
	// Without a list the message falls through to the code below.
	if (message != WM_KEYDOWN && Within(px, 374, 651) && Within(py, 302, 410))
		if (CIS* list = CConsole::Find(FILE_LIST))
			return list->OnMessage(window, message, wParam, lParam);

	if (message == WM_KEYDOWN && wParam == VK_RETURN)
		return FileOk(d);
	if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
		CloseFileDialog(d);
		return 1;
	}
	if (IsTypingMessage(message)) {
		// Enter already acted on its WM_KEYDOWN; the carriage return that follows as WM_CHAR is
		// swallowed here so that it does not reach the name box.
		if (message == WM_CHAR && wParam == 13)
			return 1;
		if (d.editActive == 0)
			return 0;
		CEditBox* box = FindEditBox(NAME_BOX);
		return box != nullptr ? box->OnMessage(window, message, wParam, lParam) : 0;
	}

	switch (message) {
	case WM_MOUSEMOVE:
		d.okHover = OverFileOk(d, px, py) ? 1 : 0;
		d.cancelHover = OverFileCancel(d, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		// A press that gets here ends typing; the release turns it on again only over the name
		// field.
		d.editActive = 0;
		d.okPressed = OverFileOk(d, px, py) ? 1 : 0;
		d.cancelPressed = OverFileCancel(d, px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		d.okPressed = 0;
		d.cancelPressed = 0;
		if (OverFileOk(d, px, py))
			return FileOk(d);
		if (OverFileCancel(d, px, py)) {
			CloseFileDialog(d);
			return 1;
		}
		// This rectangle covers the buttons too (both lie at y + 208 to y + 228), so it may only
		// be tested after them, or a click on Ok would just focus the name box.
		if (px > d.x + 25 && px < d.x + 349 && py > d.y + 179 && py < d.y + 229) {
			if (CEditBox* box = FindEditBox(NAME_BOX))
				CConsole::MoveFocus(box);
			d.editActive = 1;
		}
		return 1;
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP: return 1;
	case WM_MOUSEWHEEL: {
		CIS* list = CConsole::Find(FILE_LIST);
		return list != nullptr && list->Contains(px, py) ? list->OnMessage(window, message, wParam, lParam) : 0;
	}
	default: return 0;
	}
}

void DrawInfoBox(CDlgBox& d)
{
	if (RendererInstance == nullptr)
		return;
	G3D& g = *RendererInstance;
	DrawDialogFrame(d.x, d.y, d.width, d.height, DIALOG_FRAME_COLOUR);
	if (d.id == EXCHANGE_INFO) {
		g.textColor = DIALOG_TEXT_COLOUR;
		const kr::RangeW title = GameTextTable.Text(EXCHANGE_TITLE_TEXT);
		g.DrawText(d.x + 35, d.y + 35, title.begin(), title.end(), 0);
		const std::uint32_t tick = kr::TimeType::timepoint::now().ticks;
		for (std::uint32_t i = 0; i < EXCHANGE_LINES; ++i) {
			const bool yellow = i == 0 || i == 3 || i == 4 || i == 9 || i == 11;
			g.textColor = i == EXCHANGE_CYCLING_LINE ? CyclingLineColour(tick)
				: (yellow ? DIALOG_LABEL_COLOUR : DIALOG_TEXT_COLOUR);
			const kr::RangeW line = GameTextTable.Text(EXCHANGE_FIRST_LINE + i);
			g.DrawText(d.x + 30, d.y + 60 + 18 * static_cast<std::int32_t>(i), line.begin(), line.end(), 0);
		}
	} else if (d.id == FIRST_LOBBY_INFO) {
		g.textColor = DIALOG_TEXT_COLOUR;
		TextWriter writer(g.GetFont(0), 512, d.y + 40);
		writer.alignment = TextLines::ALIGN_CENTRE;
		writer.lineStep = FIRST_LOBBY_LINE_HEIGHT;
		writer.nextLineStep = FIRST_LOBBY_LINE_HEIGHT;
		const kr::RangeW text = GameStringTable.Slot(FIRST_LOBBY_TEXT).Range();
		writer.Write(text.begin(), text.end());
	}
	// An id other than the two above gets just the frame and this button. OnInfoBoxMessage repeats
	// the same position for its hit test, so the two must change together.
	DrawDialogButton(DialogButton::Ok, INFO_OK_X, d.y + d.height - 40, d.okHover != 0, d.okPressed != 0);
}

int OnInfoBoxMessage(CDlgBox& d, HWND, UINT message, WPARAM, LPARAM lParam)
{
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	const bool over = Within(px, INFO_OK_X, INFO_OK_X + 42) && Within(py, d.y + d.height - 40, d.y + d.height - 20);
	switch (message) {
	case WM_MOUSEMOVE:
		d.okHover = over ? 1 : 0;
		return 0;
	case WM_LBUTTONDOWN:
		d.okPressed = over ? 1 : 0;
		return 0;
	case WM_LBUTTONUP:
		d.okPressed = 0;
		if (!over)
			return 0;
		d.closeRequested = true;
		return 1;
	default: return 0;
	}
}
