#include "Net/RoomRequests.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Screens/ScreenState.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::size_t FRAME_BUFFER = 128;
constexpr std::int32_t QUICK_START_BUTTON = 20000;
constexpr std::int32_t LEAVE_ROOM_BUTTON = 20001;
constexpr std::int32_t LEAVE_PLACE_BUTTON = 20005;
constexpr std::int32_t QUEST_ROOM_POPUP = 20107;
constexpr std::int32_t BATTLE_ROOM_POPUP = 20108;
constexpr std::int32_t EXCHANGE_ROOM_POPUP = 20109;
constexpr std::int32_t INVITATION_DIALOG = 20055;
// What leaving the room closes: the invitation dialog, the two room-password boxes and the
// password prompt.
constexpr std::int32_t ROOM_PROMPTS[] = {INVITATION_DIALOG, 39, 38, 20063};
constexpr std::uint8_t TEAM_CHAT = 1;

// The room popups' controls.
constexpr std::int32_t ROOM_NAME_BOX = 35;
constexpr std::int32_t BROADCAST_BOX = 51;
constexpr std::int32_t ROOM_PASSWORD_BOX = 37;
constexpr std::int32_t EXCHANGE_LOBBY_MODE = 8;
constexpr std::int32_t QUEST_LOBBY_MODE = 7;
constexpr std::int32_t BATTLE_LOBBY_KIND = 11;
constexpr std::uint32_t MODE_ONE_REFUSAL_SLOT = 1598;
constexpr std::uint32_t MODE_ONE_REFUSAL_MS = 1500;

// The room name with its broadcast text is built in a 100-byte buffer; a password has at
// most 48 bytes.
constexpr std::size_t ROOM_NAME_MAX = 100;
constexpr std::size_t PASSWORD_MAX = 48;
// Written between the room name and its broadcast text; the same two letters typed in a
// name become blanks so that the server finds only this one.
constexpr std::wstring_view BROADCAST_SEPARATOR = L"%&";
constexpr std::uint32_t NUMBER2_MAX = 95 * 95 - 1;
constexpr std::int32_t DIGIT_MAX = 94;

// '5' ' ' then the one byte that names the request.
void SendRoomByte(std::uint8_t request)
{
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin('$', '5');
	writer.PutByte(' ');
	writer.PutByte(request);
	writer.End();
	SendGameFirst(writer.Frame(), writer.FrameSize());
}

std::string ToCp949(std::wstring_view text)
{
	const kr::RangeW range(text.data(), text.data() + text.size());
	std::string out(kr::textconv::MeasureCP949FromWide(range), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(range, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::wstring_view TextOf(const CEditBox& box)
{
	const kr::RangeW text = box.GetText();
	return std::wstring_view(text.begin(), text.Size());
}

// The longest prefix of at most max bytes that ends on a whole CP949 character.
std::string_view WholeCharacters(std::string_view text, std::size_t max)
{
	std::size_t at = 0;
	while (at < text.size()) {
		const std::size_t next = at + (kr::isCP949LeadByte(text[at]) && at + 1 < text.size() ? 2 : 1);
		if (next > max)
			break;
		at = next;
	}
	return text.substr(0, at);
}

std::int32_t NumberBoxValue(std::int32_t id, std::int32_t absent)
{
	const auto* box = dynamic_cast<const CNumBox*>(CConsole::Find(id));
	return box != nullptr ? box->value : absent;
}

bool IsDigit(std::int32_t v) { return v >= 0 && v <= DIGIT_MAX; }

std::uint32_t Number2(std::int32_t v)
{
	if (v < 0)
		return 0;
	return static_cast<std::uint32_t>(v) > NUMBER2_MAX ? NUMBER2_MAX : static_cast<std::uint32_t>(v);
}

// Step 1 of creating a room: the name from the name box, or the quest's name for a quest
// room left at the default name. False when the typed name is too long.
bool RoomNameFromBox(std::string& name)
{
	const CEditBox* box = FindEditBox(ROOM_NAME_BOX);
	if (box == nullptr) {
		name = UNNAMED_ROOM_NAME;
		return true;
	}
	std::wstring typed(TextOf(*box));
	for (std::size_t at = typed.find(BROADCAST_SEPARATOR); at != std::wstring::npos; at = typed.find(BROADCAST_SEPARATOR, at))
		typed.replace(at, BROADCAST_SEPARATOR.size(), L"  ");
	name = ToCp949(typed);
	if (name.size() > ROOM_NAME_MAX)
		return false;
	if (name == NEW_ROOM_NAME && FindQuestSelector() != nullptr) {
		if (const QUESTINFO* quest = FindQuest(CurrentQuestStage, SelectedQuest)) {
			const std::string questName = ToCp949(std::wstring_view(quest->name.begin(), static_cast<std::size_t>(quest->name.end() - quest->name.begin())));
			name = std::string(WholeCharacters(questName, ROOM_NAME_MAX));
		}
	}
	return true;
}

void RememberRoomTitle(std::string_view name)
{
	const std::string_view kept = WholeCharacters(name, ROOM_TITLE_BYTES - 1);
	std::memset(CurrentRoomTitle, 0, sizeof CurrentRoomTitle);
	std::memcpy(CurrentRoomTitle, kept.data(), kept.size());
}

void CreateRoom(std::int32_t value, std::int32_t a, std::int32_t b)
{
	// The name, remembered for the room's dialogs, then its broadcast text.
	std::string name;
	if (!RoomNameFromBox(name))
		return;
	if (name.empty())
		name = NEW_ROOM_NAME;
	RememberRoomTitle(name);
	// The trade room's text comes from its broadcast box (a box of its own kind, not an edit
	// box), cut to what the name field leaves.
	if (auto* broadcast = dynamic_cast<CBroadEditBox*>(CConsole::Find(BROADCAST_BOX))) {
		const kr::RangeW text = broadcast->TakeEditText();
		name += ToCp949(BROADCAST_SEPARATOR);
		name += ToCp949(std::wstring_view(text.begin(), text.Size()));
		if (name.size() > ROOM_NAME_MAX)
			return;
	}

	// The limits and the mode of the popup.
	std::int32_t lo1 = NumberBoxValue(CNumBox::LEVEL_BOX_LEFT, 0);
	std::int32_t hi1 = NumberBoxValue(CNumBox::LEVEL_BOX_RIGHT, 0);
	const std::int32_t lo2 = NumberBoxValue(CNumBox::GRADE_BOX_LEFT, 0);
	const std::int32_t hi2 = NumberBoxValue(CNumBox::GRADE_BOX_RIGHT, 0);
	const auto* modeSelector = dynamic_cast<const CWRoomMode*>(CConsole::Find(CWRoomMode::ROOM_MODE));
	std::int32_t mode = modeSelector != nullptr ? modeSelector->mode : 0;
	const bool exchangeLobby = ScreenMode == EXCHANGE_LOBBY_MODE;
	if (exchangeLobby) {
		mode = ExchangeShopFlag;
	} else if (CurrentChannelKind != BATTLE_LOBBY_KIND && mode == 1) {
		ShowNotice(MODE_ONE_REFUSAL_MS, GameTextTable.CText(MODE_ONE_REFUSAL_SLOT));
		return;
	}

	std::string password;
	if (modeSelector != nullptr) {
		if (const CEditBox* box = FindEditBox(ROOM_PASSWORD_BOX))
			password = ToCp949(TextOf(*box));
		if (password.size() > PASSWORD_MAX)
			return;
	}
	if (ScreenMode == QUEST_LOBBY_MODE) {
		if (const QUESTINFO* quest = FindQuest(CurrentQuestStage, SelectedQuest)) {
			lo1 = quest->minLevel;
			hi1 = quest->maxLevel;
		}
	}

	// Every digit must stay a printable byte, or it could end the frame early.
	const std::int32_t modeDigit = mode >= 2 ? mode + 1 : mode;
	const std::int32_t lastButOne = exchangeLobby ? mode : value;
	if (!IsDigit(b) || !IsDigit(modeDigit) || !IsDigit(lastButOne) || !IsDigit(a))
		return;

	if (!exchangeLobby)
		LockedRoomOptions = mode == 2 ? 1 : 0;
	RoomModeAboveOne = mode >= 2 ? 1 : 0;

	// The writer cuts a string to its longest; the cut keeps whole characters.
	const std::string_view sentName = WholeCharacters(name, kr::PacketWriter::MAX_STRING);
	std::uint8_t buffer[FRAME_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	try {
		writer.Begin('$', '5');
		writer.PutByte(' ');
		writer.PutByte('$');
		writer.PutDigit(static_cast<std::uint32_t>(b));
		for (const std::int32_t limit : {lo1, hi1, lo2, hi2}) {
			std::uint8_t digits[2];
			const std::uint32_t v = Number2(limit);
			digits[0] = static_cast<std::uint8_t>(v / 95 + 32);
			digits[1] = static_cast<std::uint8_t>(v % 95 + 32);
			writer.PutByte(digits[0]);
			writer.PutByte(digits[1]);
		}
		writer.PutDigit(static_cast<std::uint32_t>(modeDigit));
		writer.PutNumber5(0);
		writer.PutString(sentName);
		writer.PutString(password);
		writer.PutDigit(static_cast<std::uint32_t>(lastButOne));
		writer.PutDigit(static_cast<std::uint32_t>(a));
		writer.End();
	} catch (const kr::NotEnoughSpaceException&) {
		// A long name with a long password does not fit the frame: nothing is sent.
		std::memset(buffer, 0, sizeof buffer);
		return;
	}
	SendGameFirst(writer.Frame(), writer.FrameSize());
	std::memset(buffer, 0, sizeof buffer);
}

}  // namespace

char RoomOptionMode = ' ';
std::int32_t RoomOptionFirst = 0;
std::int32_t RoomOptionSecond = 0;

CQuestSel* FindQuestSelector()
{
	return dynamic_cast<CQuestSel*>(CConsole::Find(CQuestSel::QUEST_CHOICE));
}

void SendRoomRequest(std::int32_t button, std::int32_t value, std::int32_t a, std::int32_t b)
{
	switch (button) {
	case QUICK_START_BUTTON:
		if (CConsole::Find(INVITATION_DIALOG) != nullptr)
			return;
		SendRoomByte('!');
		return;
	case LEAVE_ROOM_BUTTON:
		for (const std::int32_t id : ROOM_PROMPTS)
			CConsole::Destroy(id);
		if (ChatMode == TEAM_CHAT)
			ChatMode = 0;
		JoinPasswordPending = 0;
		if (ScreenMode == EXCHANGE_LOBBY_MODE)
			ExchangeLobbyNoticePending = 1;
		SendRoomByte('"');
		return;
	case LEAVE_PLACE_BUTTON:
		if (ScreenState == SCREEN_REMODEL)
			RemodelRefreshItem();
		LeaveCurrentPlace();
		return;
	case QUEST_ROOM_POPUP:
	case BATTLE_ROOM_POPUP:
	case EXCHANGE_ROOM_POPUP:
		CreateRoom(value, a, b);
		return;
	default:
		return;
	}
}

void SendRoomSlotChoice(char choice)
{
	SendRoomByte(static_cast<std::uint8_t>(choice));
}

void SendRoomOption()
{
	const auto mode = static_cast<std::uint8_t>(RoomOptionMode);
	if (mode < ' ' || mode > '~')
		return;
	HandBuiltFrame frame('$', 'B');
	frame.Byte(mode)
		.Number(static_cast<std::uint32_t>(RoomOptionFirst), 4)
		.Number(static_cast<std::uint32_t>(RoomOptionSecond), 4);
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}
