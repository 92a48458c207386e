/*
 * Sorts a finished chat line by its first character and the current chat mode, and turns it into a
 * frame for a server. A slash line is looked up in a table of command rows whose handlers send
 * requests, open dialogs or print notes; the other kinds go straight to a sender. Text is
 * converted from UTF-16 to CP949 before it is written into a frame. Just the ordinary chat path
 * consults and fills the record of recent send times. That record, the user-list cursor and the
 * all-channel flag are plain globals without a lock.
 */
#include "Net/Chat/ChatInput.h"

#include <array>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/AddDialog.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

bool AllChannelMode = false;
bool InBattleRoom = false;
std::int32_t UserQueryToChat = 0;
std::string PendingGuildName;

namespace {

constexpr std::uint8_t CLASS_COMMUNITY = '#';
constexpr std::uint8_t CLASS_GENERAL = '$';
// The user queries of two alias commands go out with this class byte.
constexpr std::uint8_t CLASS_NONE = 0;
constexpr std::uint8_t TYPE_CHAT = 0x22;
constexpr std::uint8_t TYPE_WHISPER = '#';
constexpr std::uint8_t TYPE_USER_QUERY = '9';
constexpr std::uint8_t TYPE_TRANSFER = '<';
constexpr std::size_t WRITER_BUFFER = 1024;

constexpr std::uint8_t MODE_ORDINARY = ' ';
constexpr std::uint8_t MODE_TEAM = '#';
constexpr std::uint8_t MODE_ALL_CHANNELS = '\'';
constexpr std::uint8_t MODE_GUILD = ')';
constexpr std::uint8_t MODE_WHISPER = 0x22;

constexpr std::uint32_t NOTE = '$';
constexpr std::uint32_t INFO = '&';

constexpr wchar_t BLANK = L' ';
constexpr wchar_t QUOTE = L'"';

// Flood control: lines are judged in groups of six; four of them within 3 s mute the
// player for 2 minutes.
constexpr std::uint32_t FLOOD_RING = 6;
constexpr std::uint32_t FLOOD_SPAN_MS = 3000;
constexpr std::uint32_t MUTE_MS = 120000;

// The user-list pages of the query commands: 10 users a page, up to user 1000.
constexpr std::int32_t USER_PAGE = 10;
constexpr std::int32_t LAST_USER = 1000;

constexpr std::uint32_t TRANSFER_MAX = 10000000;
constexpr std::int32_t ALL_CHANNEL_GRADE = 25;  // the profile grade that may chat to all channels
constexpr std::int32_t SPECIAL_LOBBY = 19;

constexpr std::uint32_t SLOT_WHISPER_REFUSED = 1552;
constexpr std::uint32_t SLOT_TRANSFER_REFUSED = 1550;
constexpr std::uint32_t SLOT_MUTED = 1589;

// Tick times of sent ordinary lines; line number floodCount is written at floodCount % FLOOD_RING.
std::array<std::uint32_t, FLOOD_RING> floodRing = {};
// Lines recorded since the last restart of the group. It can pass six, because game masters' lines
// are recorded without being checked, so every index into the ring is taken modulo its size.
std::uint32_t floodCount = 0;
std::uint32_t muteStart = 0;  // 0: not muted
// The 1-based number of the first user on the next page: 1, 11, 21 and so on to 991. The commands
// that list users share it, so a "where" after a "who" continues with the following page.
std::int32_t userListCursor = 1;

std::uint32_t Now() { return kr::world().tickCount(); }

void Note(std::uint32_t kind, std::uint32_t slot)
{
	SceneChatView::AddMessage(kind, nullptr, GameTextTable.Text(slot));
}

std::string ToCp949(kr::RangeW text)
{
	const kr::CP949View view(text);
	std::string out(view.Length(), '\0');
	// CopyTo returns the number of bytes written, and the resize trims the string to that count.
	out.resize(view.CopyTo(out.data()));
	return out;
}

bool BeginsWith(kr::RangeW text, std::wstring_view prefix)
{
	// The size test must come first: the view spans prefix.size() characters and would otherwise
	// reach past the end of a shorter line.
	return text.Size() >= prefix.size() && std::wstring_view(text.from, prefix.size()) == prefix;
}

// Sends the writer's finished frame by the chosen rule.
void SendWritten(const kr::PacketWriter& writer, bool forceName)
{
	SendRaw(writer.Frame(), writer.FrameSize(), forceName);
}

// True when the line may go out now (step 7 of a submitted line); records nothing.
bool PassesFloodControl()
{
	// Six lines always pass, and the seventh is the first to be judged. For lines sent at 0, 500,
	// 1000, 2000, 9000 and 9500 ms, the first and fourth are 2000 ms apart, so the seventh is
	// refused and starts the mute.
	if (floodCount < FLOOD_RING)
		return true;
	const std::uint32_t now = Now();
	// The first and the fourth of the six recorded lines, whichever came first.
	const std::uint32_t fourth = floodRing[(floodCount + 3) % FLOOD_RING];
	const std::uint32_t first = floodRing[floodCount % FLOOD_RING];
	// The signed test picks the direction that gives a small positive distance, and the unsigned
	// subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100 is 0x200,
	// or 512 ms.
	const std::uint32_t span = static_cast<std::int32_t>(fourth - first) < 0 ? first - fourth : fourth - first;
	if (span <= FLOOD_SPAN_MS && muteStart == 0) {
		muteStart = now;
		Note(NOTE, SLOT_MUTED);
		return false;
	}
	// A refused line leaves muteStart and the ring alone, so trying again does not lengthen the
	// mute.
	if (muteStart != 0 && now - muteStart <= MUTE_MS) {
		Note(NOTE, SLOT_MUTED);
		return false;
	}
	// Reached when the group was slow enough or the mute has run out. The count restarts at 0, so
	// the line passing now becomes the first of a new group of six.
	muteStart = 0;
	floodCount = 0;
	return true;
}

void RecordSentLine()
{
	floodRing[floodCount % FLOOD_RING] = Now();
	++floodCount;
}

// The team mode needs both ChatMode 1 and a place with teams: ScreenMode 0 or one of the four
// listed screens. Elsewhere a line typed in team chat goes out as an ordinary one.
std::uint8_t OrdinaryMode()
{
	const int screen = ScreenState;
	const bool teamScreen = ScreenMode == 0 || screen == SCREEN_WAITING_ROOM || screen == SCREEN_LAB
		|| screen == SCREEN_LAB_SHOP || screen == SCREEN_SKILL_LAB;
	return teamScreen && ChatMode == 1 ? MODE_TEAM : MODE_ORDINARY;
}

// Whether an ordinary line goes to the name server even with the game server connected.
bool ForceNameServer(kr::RangeW line)
{
	// The prefixes are tested before the screen and so override it: "=hi" is forced to the name
	// server even on an exchange shop screen, while "**hi" is not forced on any screen.
	if (BeginsWith(line, L"**") || BeginsWith(line, L"'") || BeginsWith(line, L"`"))
		return false;
	if (BeginsWith(line, L"="))
		return true;
	const int screen = ScreenState;
	return !(screen == SCREEN_MULTI_EXCHANGE_SHOP || screen == SCREEN_EXCHANGE_SHOP || ScreenMode == 8);
}

// The line must begin with the quote, which is skipped unchecked. The first blank ends the name
// and the rest is the text, inner blanks included: "Bob hello there" after the quote gives the
// name Bob and the text "hello there". A line without a blank, or with nothing after it, is
// refused before the partner list changes.
void SubmitWhisper(kr::RangeW line)
{
	const kr::RangeW afterQuote(line.from + 1, line.to);
	const wchar_t* blank = afterQuote.FindFirst(BLANK);
	if (blank == nullptr || blank + 1 == line.to) {
		Note(NOTE, SLOT_WHISPER_REFUSED);
		return;
	}
	const kr::RangeW name(afterQuote.from, blank);
	const kr::RangeW text(blank + 1, line.to);
	PushWhisperPartner(FindOrAddChatUser(name));
	// The record only holds views of these strings, so both must stay alive until SendWhisper
	// returns.
	const std::string nameBytes = ToCp949(name);
	const std::string textBytes = ToCp949(text);
	SendWhisper({CLASS_COMMUNITY, MODE_WHISPER, 0, nameBytes, textBytes});
}

// The amount of a transfer line: digits only (none is 0), at most TRANSFER_MAX. Read
// digit by digit so that a long number is refused instead of wrapping to a small one.
bool ParseTransferAmount(kr::RangeW digits, std::uint32_t& amount)
{
	amount = 0;
	for (const wchar_t unit : digits) {
		if (unit < L'0' || unit > L'9')
			return false;
		amount = amount * 10 + static_cast<std::uint32_t>(unit - L'0');
		// Testing after each digit keeps the value at 10000000 or less before the next
		// multiplication, so the largest intermediate value is 100000009, which fits 32 bits.
		if (amount > TRANSFER_MAX)
			return false;
	}
	return true;
}

// The command's argument: the text after the first blank, present when not empty.
struct Argument {
	// A view into the submitted line, usable only while the command runs; a handler that needs the
	// text later has to copy it, as GuildInvite does.
	kr::RangeW text;
	bool present;
};

// A user query with the row's class and mode: by name with an argument, else the next
// page of the user list.
void QueryUsers(std::uint8_t cls, std::uint32_t mode, const Argument& argument)
{
	if (argument.present) {
		const std::string name = ToCp949(argument.text);
		// A query by name always goes out with mode 1, whatever mode the caller passed, and leaves
		// the cursor where it is.
		SendUserQuery({cls, 1, name, 0, 0});
		return;
	}
	const std::int32_t first = userListCursor;
	// The page 991 to 1000 is the last: 991 + 10 is above 1000, so the cursor returns to 1.
	userListCursor = first + USER_PAGE > LAST_USER ? 1 : first + USER_PAGE;
	SendUserQuery({cls, mode, {}, first, first + USER_PAGE - 1});
}

void SendGuildCommandOf(const Argument& argument, char mode)
{
	SendGuildCommand(ToCp949(argument.text), mode);
}

// The command rows, in the order they are tried.

bool WhileAllChannel() { return AllChannelMode; }
void EndAllChannel(const Argument&)
{
	AllChannelMode = false;
	Note(INFO, 1561);
}

void Who(const Argument& argument) { QueryUsers(CLASS_COMMUNITY, 0, argument); }
void Where(const Argument& argument) { QueryUsers(CLASS_GENERAL, 0, argument); }
void Invite(const Argument& argument) { QueryUsers(CLASS_GENERAL, 2, argument); }
void AllChannels(const Argument& argument) { SendChatToChannel(MODE_ALL_CHANNELS, argument.text); }
void Guild(const Argument& argument) { SendChatToChannel(MODE_GUILD, argument.text); }
void GuildName(const Argument& argument) { SendGuildCommandOf(argument, '&'); }
void Nickname(const Argument& argument) { SendGuildCommandOf(argument, ','); }
void GuildWhere(const Argument&) { SendGuildWhere(); }

// The grade must equal 25 exactly; with another grade the same word sends a user query instead and
// the mode stays off.
void StartAllChannel(const Argument& argument)
{
	if (UserProfile.grade == ALL_CHANNEL_GRADE) {
		AllChannelMode = true;
		Note(INFO, 1569);
		return;
	}
	QueryUsers(CLASS_NONE, 0, argument);
}

// Without an argument the request goes out at once, even in the battle room. With one, nothing is
// sent here: the name is stored and a dialog opened, and a later call replaces a name still
// waiting.
void GuildInvite(const Argument& argument)
{
	if (!argument.present) {
		SendGuildMemberCommand("", '%', 0);
		return;
	}
	if (InBattleRoom) {
		Note(NOTE, 1571);
		return;
	}
	PendingGuildName = ToCp949(argument.text);
	AddDialog(20111, 43, 437, 309, kr::RangeA(PendingGuildName.data(), PendingGuildName.size()));
}

void Join(const Argument& argument)
{
	if (InBattleRoom) {
		Note(NOTE, 615);
		return;
	}
	SendGuildCommandOf(argument, 0x22);
}

// The refusals are tested in order, so on the battle screen its note wins over the battle room's.
// Only the bare command opens the dialog; one followed by text is refused.
void Withdraw(const Argument& argument)
{
	if (ScreenState == SCREEN_BATTLE)
		Note(NOTE, 1575);
	else if (InBattleRoom)
		Note(NOTE, 1576);
	else if (argument.present)
		Note(NOTE, 1577);
	else
		OpenWithdrawDialog();
}

void Purge(const Argument& argument)
{
	if (InBattleRoom) {
		Note(NOTE, 616);
		return;
	}
	const std::string name = ToCp949(argument.text);
	AddDialog(20114, 42, 445, 354, kr::RangeA(name.data(), name.size()));
}

void GuildInfo(const Argument&) { SendGuildCommand("", '%'); }
void GuildNotice(const Argument& argument) { SendGuildNotice(ToCp949(argument.text)); }
void Get(const Argument& argument) { SendWithdrawAmount(ToCp949(argument.text)); }
void Save(const Argument& argument) { SendDepositAmount(ToCp949(argument.text)); }

// Does nothing, and prints no note, unless the channel kind, the screen and the screen mode all
// fit.
void Reset(const Argument&)
{
	if (CurrentChannelKind == SPECIAL_LOBBY && ScreenState == SCREEN_LOBBY && ScreenMode == 6)
		AddDialog(20077, 43, 437, 309, kr::RangeA());
}

void RoomInput(const Argument& argument)
{
	if (IsRoomMaster == 0) {
		ShowNotice(1500, GameTextTable.CText(851));
		return;
	}
	if (CIS* dialog = AddDialog(20115, 41, 350, 300, kr::RangeA())) {
		dialog->width = 300;
		dialog->height = 140;
	}
	// The box does not depend on the dialog: it opens, limited and focused, even while
	// the dialog class makes nothing.
	if (CEditBox* box = AddEditBox(46, 440, 364, 192, 32)) {
		box->line.limit = 22;
		CConsole::MoveFocus(box);
	}
	QueryUsers(CLASS_NONE, 0, argument);
}

// A word selects a row when it equals either English word or the text of either alias slot. The
// handler is called whether or not an argument was typed, so one that needs it must test present
// itself.
struct CommandRow {
	const wchar_t* words[2];  // English words (null: none)
	std::uint32_t aliases[2];  // TextTable slots of the aliases (0: none)
	bool (*applies)();        // null: always
	void (*run)(const Argument& argument);
};

// Order matters for slot 1560, which stands in two rows. While the all-channel mode is on, the
// first row takes the word and ends the mode; otherwise that row does not apply and the later one
// starts it. With the rows swapped, the word could no longer end the mode.
constexpr CommandRow COMMANDS[] = {
	{{nullptr, nullptr}, {1560, 0}, WhileAllChannel, EndAllChannel},
	{{L"who", nullptr}, {1562, 0}, nullptr, Who},
	{{L"where", nullptr}, {1563, 0}, nullptr, Where},
	{{L"invite", nullptr}, {0, 0}, nullptr, Invite},
	{{L"all", nullptr}, {0, 0}, nullptr, AllChannels},
	{{L"g", nullptr}, {1564, 0}, nullptr, Guild},
	{{L"guildname", nullptr}, {1565, 0}, nullptr, GuildName},
	{{L"nickname", nullptr}, {555, 0}, nullptr, Nickname},
	{{L"gwhere", L"gw"}, {1567, 0}, nullptr, GuildWhere},
	{{nullptr, nullptr}, {1560, 0}, nullptr, StartAllChannel},
	{{L"guild", nullptr}, {639, 0}, nullptr, GuildInvite},
	{{L"join", nullptr}, {1572, 0}, nullptr, Join},
	{{L"withdraw", nullptr}, {1574, 0}, nullptr, Withdraw},
	{{L"purge", nullptr}, {1578, 0}, nullptr, Purge},
	{{L"ginfo", nullptr}, {1580, 0}, nullptr, GuildInfo},
	{{L"gnotice", nullptr}, {1581, 0}, nullptr, GuildNotice},
	{{L"get", nullptr}, {325, 0}, nullptr, Get},
	{{L"save", nullptr}, {324, 0}, nullptr, Save},
	{{L"reset", nullptr}, {1584, 0}, nullptr, Reset},
	{{nullptr, nullptr}, {1585, 1586}, nullptr, RoomInput},
};

bool Matches(const CommandRow& row, kr::RangeW word)
{
	for (const wchar_t* english : row.words) {
		if (english != nullptr && kr::equalW(word, kr::RangeW(english)))
			return true;
	}
	for (const std::uint32_t slot : row.aliases) {
		// A slot the text table leaves empty names no command: an empty word matches nothing.
		const kr::RangeW alias = slot != 0 ? GameTextTable.Text(slot) : kr::RangeW();
		if (!alias.IsEmpty() && kr::equalW(word, alias))
			return true;
	}
	return false;
}

}  // namespace

// The first character is judged before any chat mode, so commands, whispers and transfers still
// work in all-channel mode, and a slash command can end that mode. Lines that return before step 7
// are neither held back by flood control nor counted in it.
void SubmitChatLine(kr::RangeW line)
{
	// Steps 1 to 6: nothing, a command, a whisper, a transfer, an all-channel or a guild line.
	if (line.IsEmpty())
		return;
	const wchar_t first = line[0];
	if (first == L'/') {
		RunChatCommand(kr::RangeW(line.from + 1, line.to));
		return;
	}
	if (first == QUOTE) {
		SubmitWhisper(line);
		return;
	}
	if (first == L'\\') {
		SendTransferRequest(line);
		return;
	}
	if (AllChannelMode) {
		SendChatToChannel(MODE_ALL_CHANNELS, line);
		return;
	}
	// With ChatMode 2 but no guild state the line falls through and is sent as an ordinary one,
	// with the mode byte ' ' since ChatMode is not 1.
	if (ChatMode == 2 && GuildState != 0) {
		SendChatToChannel(MODE_GUILD, line);
		return;
	}
	// Step 7: flood control, which game masters are spared.
	if (OwnNickname.Plain().substr(0, 2) != "GM" && !PassesFloodControl())
		return;
	// Steps 8 to 11: the ordinary line, recorded for flood control.
	const std::string text = ToCp949(line);
	SendChatText({CLASS_GENERAL, OrdinaryMode(), text}, ForceNameServer(line));
	// Recorded only after passing the check, so refused lines never enter the ring.
	RecordSentLine();
}

// Splits at the first blank only: "who Bob Smith" gives the word "who" and the argument "Bob
// Smith", while "who" followed by a single blank counts as having no argument. The first row that
// applies and matches runs, and the search ends there.
void RunChatCommand(kr::RangeW text)
{
	const wchar_t* blank = text.FindFirst(BLANK);
	const kr::RangeW word(text.from, blank != nullptr ? blank : text.to);
	Argument argument{};
	if (blank != nullptr && blank + 1 != text.to)
		argument = {kr::RangeW(blank + 1, text.to), true};
	for (const CommandRow& row : COMMANDS) {
		if ((row.applies == nullptr || row.applies()) && Matches(row, word)) {
			row.run(argument);
			return;
		}
	}
}

// Each letter adds its value after a shift by ten, not by 36: "1a" is 1 * 10 + 10 = 20. Skipped
// characters do not end the number, so "1-2" reads as 12 and "-5" as 5. The sum is unsigned so
// that overflow wraps in a defined way; a large one can come back negative.
std::int32_t ParseIntW(const wchar_t* first, std::uint32_t count)
{
	std::uint32_t value = 0;
	for (std::uint32_t i = 0; i < count; ++i) {
		const wchar_t unit = first[i];
		std::uint32_t digit;
		if (unit >= L'0' && unit <= L'9')
			digit = static_cast<std::uint32_t>(unit - L'0');
		else if (unit >= L'a' && unit <= L'z')
			digit = static_cast<std::uint32_t>(unit - L'a') + 10;
		else if (unit >= L'A' && unit <= L'Z')
			digit = static_cast<std::uint32_t>(unit - L'A') + 10;
		else
			continue;
		value = value * 10 + digit;
	}
	return static_cast<std::int32_t>(value);
}

void SendChatText(const ChatTextRecord& record, bool forceName)
{
	std::uint8_t buffer[WRITER_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	// Begin opens the frame and End closes it, so the fields are put between them in message
	// order, and the frame is read only after End. The other senders here follow the same
	// sequence.
	writer.Begin(record.cls, TYPE_CHAT);
	writer.PutByte(record.mode);
	writer.PutString(record.text);
	writer.End();
	SendWritten(writer, forceName);
}

void SendChatToChannel(std::uint8_t mode, kr::RangeW text)
{
	const std::string bytes = ToCp949(text);
	// The true forces the name server, even while the game server is connected.
	SendChatText({CLASS_COMMUNITY, mode, bytes}, true);
}

void SendWhisper(const WhisperRecord& record)
{
	std::uint8_t buffer[WRITER_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin(record.cls, TYPE_WHISPER);
	writer.PutByte(record.mode);
	writer.PutString(record.name);
	writer.PutDigit(record.digit);
	writer.PutString(record.text);
	writer.End();
	SendNameOnly(writer.Frame(), writer.FrameSize());
}

void SendUserQuery(const UserQueryRecord& record)
{
	std::uint8_t buffer[WRITER_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin(record.cls, TYPE_USER_QUERY);
	writer.PutDigit(record.mode);
	// The mode decides the layout: mode 1 is followed by the name alone, the others by the first
	// and last user numbers, such as 11 and 20 for the second page.
	if (record.mode == 1) {
		writer.PutString(record.name);
	} else {
		writer.PutNumber4(static_cast<std::uint32_t>(record.first));
		writer.PutNumber4(static_cast<std::uint32_t>(record.second));
	}
	writer.End();
	SendNameOnly(writer.Frame(), writer.FrameSize());
}

void SendTransferRequest(kr::RangeW line)
{
	const wchar_t* blank = line.FindFirst(BLANK);
	std::uint32_t amount = 0;
	// The null test must stay on the left, as the amount starts one past the blank. "\Bob 500"
	// gives Bob and 500; "\Bob" has no blank and "\Bob 5 0" has a second one among the digits, so
	// both are refused before a frame is begun.
	if (blank == nullptr || !ParseTransferAmount(kr::RangeW(blank + 1, line.to), amount)) {
		Note(NOTE, SLOT_TRANSFER_REFUSED);
		return;
	}
	const std::string name = ToCp949(kr::RangeW(line.from + 1, blank));
	std::uint8_t buffer[WRITER_BUFFER];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin(CLASS_GENERAL, TYPE_TRANSFER);
	writer.PutString(name);
	writer.PutNumber5(amount);
	writer.End();
	SendGameFirst(writer.Frame(), writer.FrameSize());
}

CIS* OpenWithdrawDialog()
{
	return CConsole::CreateAtFront(20058, 42, 445, 354, 64, 32);
}

// A zero floodCount lets the next six lines through unjudged, and a zero muteStart lifts a running
// mute. InBattleRoom and UserQueryToChat are not touched here.
void ResetChatInputState()
{
	floodRing = {};
	floodCount = 0;
	muteStart = 0;
	userListCursor = 1;
	AllChannelMode = false;
	PendingGuildName.clear();
}
