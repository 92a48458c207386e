#include "Net/Chat/ChatMessages.h"

#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Fs/Roster/BattleRoster.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Screens/Guild/GuildNotice.h"
#include "Screens/NoticeBoard.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditText.h"
#include "Ui/Widgets/WidgetList.h"

std::int32_t NoticeStartCount = 0;
std::uint8_t NoticeBoardComplete = 0;

namespace {

constexpr std::uint32_t BOARD_OPENING_SLOT = 1510;
constexpr std::uint32_t BOARD_CLOSING_SLOT = 1511;
constexpr std::uint32_t PREFIX_SLOT = 1512;   // before the text of kind '\''
constexpr std::uint32_t SUFFIX_SLOT = 1513;   // after the text of kind '$'
constexpr std::uint32_t ALERT_SOUND = 30;
constexpr std::uint32_t ALERT_NOTICE_MS = 3300;
constexpr std::int32_t INVITE_USER_LIST = 20102;
constexpr std::size_t BOARD_PIECE_BYTES = 40;
constexpr int SCREEN_MODE_BATTLE = 1;
constexpr int SCREEN_MODE_ARENA = 3;
constexpr int SCREEN_MODE_INFO_MARKED = 8;  // information texts carry a "%&" before the shown part
// The speech step's copies: the sender name and the text, each with its NUL.
constexpr std::size_t SPEECH_NAME_BYTES = 30;
constexpr std::size_t SPEECH_TEXT_BYTES = PLAYERINFO::BALLOON_BYTES;

// A length byte: the length plus 32. One below 32 announces a negative length, which no
// field can have: the message is malformed and dropped like one that ends too early.
std::size_t LengthAt(const Payload& payload, std::size_t offset)
{
	const int length = payload.Digit(offset);
	if (length < 0)
		throw kr::NotEnoughSourceException{};
	return static_cast<std::size_t>(length);
}

kr::RangeA BytesAt(const Payload& payload, std::size_t offset, std::size_t length)
{
	return kr::RangeA(reinterpret_cast<const char*>(payload.Bytes(offset, length)), length);
}

kr::WString Wide(kr::RangeA text)
{
	kr::WString wide;
	kr::WideView(text).AppendTo(wide);
	return wide;
}

kr::RangeW Text(std::uint32_t slot) { return GameTextTable.Text(slot); }

// 'named': 2 name length, the name, one byte not read, the text length, the text.
struct NamedLine {
	kr::RangeA name;
	kr::RangeA text;
};
NamedLine ReadNamed(const Payload& payload)
{
	const std::size_t n = LengthAt(payload, 2);
	const kr::RangeA name = BytesAt(payload, 3, n);
	const std::size_t m = LengthAt(payload, 4 + n);
	return NamedLine{name, BytesAt(payload, 5 + n, m)};
}

// 'plain': 2 text length, the text; further fields of a kind follow at 3 + n.
kr::RangeA ReadPlain(const Payload& payload)
{
	return BytesAt(payload, 3, LengthAt(payload, 2));
}

void AddLine(std::uint8_t kind, ChatUser* sender, kr::RangeW text)
{
	SceneChatView::AddMessage(kind, sender, text);
}

// name + separator + text.
kr::WString Joined(kr::RangeW name, kr::RangeW separator, kr::RangeW text)
{
	kr::WString line;
	line.Append(name).Append(separator).Append(text);
	return line;
}

// The longest start of text that fits into capacity - 1 bytes without splitting a
// double-byte character (a lead byte of 0x81 or more begins one).
std::size_t Cp949FitLength(kr::RangeA text, std::size_t capacity)
{
	const std::size_t limit = capacity - 1;
	std::size_t length = 0;
	while (length < text.Size()) {
		const std::size_t step = static_cast<std::uint8_t>(text[length]) >= 0x81 ? 2 : 1;
		if (length + step > limit || length + step > text.Size())
			break;
		length += step;
	}
	return length;
}

// During a battle a player's room chat also shows as the chat balloon over its roster entry.
void SpeechStep(kr::RangeA name, kr::RangeA text)
{
	if (ScreenMode != SCREEN_MODE_BATTLE && ScreenMode != SCREEN_MODE_ARENA)
		return;
	// The copies are bounded: a name too long for its 30 bytes cannot be a roster name (at
	// most 20 bytes) and finds no one; a text too long for the balloon is cut.
	char nameCopy[SPEECH_NAME_BYTES] = {};
	char textCopy[SPEECH_TEXT_BYTES] = {};
	const std::size_t nameLength = Cp949FitLength(name, sizeof nameCopy);
	const std::size_t textLength = Cp949FitLength(text, sizeof textCopy);
	std::memcpy(nameCopy, name.from, nameLength);
	std::memcpy(textCopy, text.from, textLength);
	const std::int32_t id = FindBattlePlayerIdByName(kr::RangeA(nameCopy, nameLength));
	if (id == -1)
		return;
	ShowChatBalloon(id, kr::RangeA(textCopy, textLength));
}

// Kind ' ': room chat; also the team chat of the lobby.
void RoomLine(ChatUser* sender, kr::RangeW name, kr::RangeW text)
{
	AddLine(' ', sender, Joined(name, L":", text));
}

void OnNamedLine(std::uint8_t kind, const Payload& payload)
{
	const NamedLine wire = ReadNamed(payload);
	const kr::WString name = Wide(wire.name);
	const kr::WString text = Wide(wire.text);
	if (kind == '1') {
		// A room line replayed from a recorded battle: no sender to act on. The reads above
		// already refused a line whose n + m + 5 bytes pass the payload's end.
		kr::WString line;
		line.Append(L"[R] ").Append(name.Range()).Append(L":").Append(text.Range());
		AddLine('1', nullptr, line);
		return;
	}
	ChatUser* sender = FindOrAddChatUser(name);
	switch (kind) {
	case ' ':
		if (sender->ignored)
			return;
		RoomLine(sender, name, text);
		SpeechStep(wire.name, wire.text);
		return;
	case '"':
		if (sender->ignored)
			return;
		PushWhisperPartner(sender);
		AddLine('"', sender, Joined(name, L"->", text));
		return;
	case ')':
		// The echo of the player's own whisper: shown whoever it names.
		AddLine(')', sender, Joined(name, L"->", text));
		return;
	case '#':
		if (ScreenState == SCREEN_LOBBY) {
			// The lobby has no teams: team chat there is room chat.
			SetTeamChat(false);
			if (sender->ignored)
				return;
			RoomLine(sender, name, text);
			return;
		}
		AddLine('#', sender, Joined(name, L">>", text));
		return;
	default:
		return;
	}
}

// Kind ',': the notice board's lines arrive as chat. The first opening line is the chat's
// alone; from then until the closing line every line also goes onto the board, in pieces
// of at most 40 bytes, the board's line width.
void NoticeBoardStep(kr::RangeA wire, kr::RangeW text)
{
	if (kr::equalW(text, Text(BOARD_OPENING_SLOT)))
		++NoticeStartCount;
	if (NoticeStartCount == 1) {
		NoticeStartCount = 2;
		return;
	}
	if (NoticeBoardComplete != 0)
		return;
	const kr::RangeW closing = Text(BOARD_CLOSING_SLOT);
	// An empty closing text (a text table without it) must not end the board at once.
	if (!closing.IsEmpty() && kr::searchW(text, closing)) {
		UpdateNoticeLastIndex();
		if (CGongziWnd* board = FindGongziWnd())
			board->UpdateScrollBar();
		NoticeBoardComplete = 1;
	}
	const char* at = wire.from;
	while (static_cast<std::size_t>(wire.to - at) > BOARD_PIECE_BYTES) {
		const std::size_t cut = Cp949SafeCut40(kr::RangeA(at, wire.to));
		if (cut == 0)
			break;  // cannot happen with more than 40 bytes left; never loop on it
		AppendNoticeLine(at, at + cut);
		at += cut;
	}
	AppendNoticeLine(at, wire.to);
}

// Kind '*': one user's information, as the "who" and "where" queries and the invitation
// user list ask for it.
void UserInfoLine(const Payload& payload)
{
	const std::size_t n = LengthAt(payload, 2);
	const kr::WString text = Wide(BytesAt(payload, 3, n));
	// Without a bracketed name the information is nobody's.
	const std::optional<kr::RangeW> name = ExtractBracketed(text);
	if (!name || name->IsEmpty())
		return;
	const std::uint32_t grade = payload.Number(3 + n, 3);
	const std::uint32_t guildMark = payload.Number(6 + n, 3);
	const int oneDigit = payload.Digit(9 + n);
	const std::uint32_t fourDigit = payload.Number(12 + n, 4);  // 10 + n and 11 + n are not read
	const std::uint32_t level = payload.Number(16 + n, 2);
	ChatUser* user = FindOrAddChatUser(*name);
	user->grade = static_cast<std::int32_t>(grade);
	user->guildMark = static_cast<std::int32_t>(guildMark);
	user->oneDigitValue = oneDigit;
	user->fourDigitValue = static_cast<std::int32_t>(fourDigit);
	user->level = static_cast<std::int32_t>(level);
	if (CConsole::Find(INVITE_USER_LIST) != nullptr && UserQueryToChat == 0) {
		AddUserInfoEntry(user);
		return;
	}
	// The line leaves the name out from between its brackets.
	kr::WString line;
	line.Append(kr::RangeW(text.Range().from, name->from)).Append(kr::RangeW(name->to, text.Range().to));
	AddLine('*', user, line);
}

void OnPlainLine(std::uint8_t kind, const Payload& payload)
{
	if (kind == '*') {
		UserInfoLine(payload);
		return;
	}
	const kr::RangeA wire = ReadPlain(payload);
	const kr::WString text = Wide(wire);
	switch (kind) {
	case '$': {
		kr::WString line = kr::WString::FromRange(text);
		AddLine('$', nullptr, line.Append(Text(SUFFIX_SLOT)));
		return;
	}
	case '&': {
		kr::RangeW shown = text;
		if (ScreenMode == SCREEN_MODE_INFO_MARKED) {
			if (const kr::SearchResult<wchar_t> mark = kr::searchW(shown, L"%&"))
				shown = kr::RangeW(mark.match + 2, shown.to);
		}
		kr::WString line;
		AddLine('&', nullptr, line.Append(L"[INFO] ").Append(shown));
		return;
	}
	case '\'': {
		kr::WString line = kr::WString::FromRange(Text(PREFIX_SLOT));
		AddLine('\'', nullptr, line.Append(text.Range()));
		return;
	}
	case '(':
		AddLine('(', nullptr, text);
		return;
	case ',':
		NoticeBoardStep(wire, text);
		AddLine(',', nullptr, text);
		return;
	case '0':
		PlaySoundById(ALERT_SOUND, nullptr);
		ShowNotice(ALERT_NOTICE_MS, kr::WString::FromRangeZ(text).Data());
		return;
	case '2': {
		// Byte 3 + n is not read; the user's 4-digit value follows it.
		const std::uint32_t value = payload.Number(wire.Size() + 4, 4);
		const std::optional<kr::RangeW> name = ExtractBracketed(text);
		// A text without a bracketed name is shown without a user.
		ChatUser* user = nullptr;
		if (name && !name->IsEmpty()) {
			user = FindOrAddChatUser(*name);
			user->fourDigitValue = static_cast<std::int32_t>(value);
		}
		AddLine('2', user, text);
		return;
	}
	case '3': {
		AddLine('3', nullptr, text);
		// The notice is what follows the author's "name:" when there is one.
		const wchar_t* colon = text.Range().FindFirst(L':');
		const wchar_t* from = colon != nullptr ? colon : text.Range().from;
		try {
			SetGuildNotice(from, text.Range().to);
		} catch (const kr::NotEnoughSpaceException&) {
			// Longer than the guild screen holds: the notice stays as it was.
		}
		return;
	}
	default:
		return;
	}
}

}  // namespace

void OnChatMessage(const Payload& payload)
{
	const std::uint8_t kind = payload.Byte(1);
	switch (kind) {
	case ' ':
	case '1':
	case '"':
	case ')':
	case '#':
		OnNamedLine(kind, payload);
		return;
	case '$':
	case '&':
	case '\'':
	case '(':
	case ',':
	case '0':
	case '2':
	case '3':
	case '*':
		OnPlainLine(kind, payload);
		return;
	default:
		return;
	}
}
