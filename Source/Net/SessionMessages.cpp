#include "Net/SessionMessages.h"

#include <cstdio>
#include <string>

#include "Net/MessageHandlers.h"
#include "Net/NetHooks.h"
#include "Net/NetworkPump.h"
#include "Net/ProtocolConstants.h"
#include "Net/ReplayRecording.h"
#include "Net/Requests.h"
#include "Net/XSocket.h"

std::uint32_t LocalPlayerId = 0;
std::uint64_t ServerClock = 0;
std::uint32_t ServerClockTick = 0;
std::int32_t BattleStartFlag1 = 0;
std::int32_t BattleStartFlag2 = 0;
std::uint8_t OutOfField = 0;
std::int32_t GuildState = 0;
OwnNicknameStore OwnNickname;
const wchar_t* const GAME_SERVER_UNREACHABLE_TEXT = L"The game server cannot be reached.";

namespace {

constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t REFUSAL_PAUSE_MS = 3000;
constexpr std::size_t JOIN_NICKNAME_MAX = 16;
constexpr int MAX_MAP_NAME = 95;
constexpr int BATTLE_RESULT_SCREEN_MODE = 2;
constexpr int CHANNEL_SELECT_AFTER_LOGIN = 0;
constexpr int CHANNEL_SELECT_SENT_BACK = 2;
constexpr int ROOM_SETTINGS_WINDOW = 20092;

// Map names travel as UTF-8.
std::wstring Utf8ToWide(std::string_view text)
{
	std::wstring out;
	for (std::size_t i = 0; i < text.size();) {
		const auto lead = static_cast<unsigned char>(text[i]);
		int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
		std::uint32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
		if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
			out += L'\xFFFD';
			++i;
			continue;
		}
		for (int k = 1; k <= extra; ++k)
			code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
		i += static_cast<std::size_t>(extra) + 1;
		if (code >= 0x10000) {
			code -= 0x10000;
			out += static_cast<wchar_t>(0xD800 + (code >> 10));
			out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
		} else {
			out += static_cast<wchar_t>(code);
		}
	}
	return out;
}

bool IsRecording() { return ReplayRecorder.mode == REPLAY_RECORDING && ReplayRecorder.state != 0; }

// The end of a battle, by the battle-end message or the game server's close.
void StopRecorderAndObjects()
{
	if (IsRecording()) {
		char line[64];
		const int n = std::snprintf(line, sizeof line, "PlayTime: %d\n", static_cast<int>(Hooks().TickCount() - ReplayRecorder.startTick));
		if (n > 0)
			Hooks().AppendReplayHeader({line, static_cast<std::size_t>(n)});
	}
	ReplayRecorder.state = 0;
	Hooks().DestroyAllObjects();
}

void OnLoginRefused(std::uint8_t reason)
{
	NetHooks& hooks = Hooks();
	if (reason == '!' || reason == '&')
		hooks.Sleep(REFUSAL_PAUSE_MS);
	if (hooks.LoginWindowExists())
		hooks.DestroyConnectingDialog();

	struct Refusal {
		char reason;
		int slot;
		bool notice;  // the notice dialog instead of the error dialog
		bool close;
	};
	static constexpr Refusal REFUSALS[] = {
		{' ', 1368, false, true}, {'"', 1372, true, true}, {'#', 1374, false, true},
		{'%', 1378, false, true}, {'\'', 1382, false, true}, {')', 1384, false, true},
		{'*', 1386, false, true}, {'+', 1388, false, true}, {'.', 1392, false, true},
		{'/', 1394, false, true}, {'0', 1396, false, true}, {'1', 1398, false, true},
		{'2', 1400, false, true}, {'3', 1402, false, true}, {'4', 1404, false, true},
		{'6', 1406, false, true}, {'7', 1408, false, true}, {'8', 3248, false, true},
		{'9', 3290, false, true},
	};
	switch (reason) {
	case '!':
		hooks.ShowErrorDialog(TextId::TextSlot(1370));
		hooks.SelectLoginIdText();
		hooks.FocusMainWindow();
		return;
	case '$':
		hooks.ShowErrorDialog(TextId::TextSlot(1376));
		return;
	case '&':
		hooks.ShowErrorDialog(TextId::TextSlot(1380));
		hooks.ClearLoginPasswordField();
		hooks.FocusMainWindow();
		return;
	case ',':
		hooks.ShowErrorDialog(TextId::TextSlot(1390));
		hooks.PostCloseToMainWindow();
		return;
	case '5':
		hooks.ShowNoticeDialog(TextId::StringSlot(8));
		hooks.SendCloseToMainWindow();
		return;
	default:
		break;
	}
	for (const Refusal& refusal : REFUSALS) {
		if (refusal.reason != static_cast<char>(reason))
			continue;
		if (refusal.notice)
			hooks.ShowNoticeDialog(TextId::TextSlot(refusal.slot));
		else
			hooks.ShowErrorDialog(TextId::TextSlot(refusal.slot));
		if (refusal.close)
			hooks.SendCloseToMainWindow();
		return;
	}
	// '(', '-' and unknown reasons do nothing.
}

// Reads the profile of a login acceptance; throws for a short one, and answers false for
// a nickname longer than the stored form can keep.
struct ParsedProfile {
	LoginProfile profile;
	int guildState = 0;
	std::string_view nickname;
	bool usable = false;
};

ParsedProfile ReadProfile(const Payload& p)
{
	ParsedProfile parsed;
	LoginProfile& profile = parsed.profile;
	for (std::int32_t& word : profile.status)
		word = -1;
	std::int32_t* s = profile.status;
	auto n = [&p](std::size_t offset, int digits) { return static_cast<std::int32_t>(p.Number(offset, digits)); };
	s[0] = n(2, 2);
	s[1] = n(4, 5);
	s[2] = n(9, 5);
	s[3] = n(14, 3);
	s[4] = n(17, 3);
	s[5] = n(20, 3);
	s[6] = n(23, 2);
	s[7] = n(25, 4);
	s[12] = p.Digit(29);
	s[13] = n(30, 4);
	s[14] = n(34, 4);
	s[10] = n(38, 4);
	parsed.guildState = p.Digit(42);
	s[15] = n(43, 3);
	s[16] = p.Digit(46);
	s[17] = p.Digit(47);
	s[18] = p.Digit(48);
	s[19] = p.Digit(50);
	s[20] = n(51, 2);
	s[21] = n(53, 2);
	s[8] = n(55, 3);
	s[9] = n(70, 5);
	s[29] = p.Digit(75);
	s[30] = 0;
	const int nameLength = p.Digit(76);
	if (nameLength < 0 || static_cast<std::size_t>(nameLength) > OwnNicknameStore::MAX_LENGTH)
		return parsed;
	const std::size_t length = static_cast<std::size_t>(nameLength);
	parsed.nickname = p.Text(77, length);
	profile.decks[0] = p.Digit(77 + length);
	profile.decks[1] = p.Digit(78 + length);
	profile.decks[2] = p.Digit(79 + length);
	for (std::size_t k = 0; k < 4; ++k)
		profile.decks[3 + k] = n(80 + length + 2 * k, 2);
	parsed.usable = true;
	return parsed;
}

void ApplyProfile(const ParsedProfile& parsed)
{
	if (!parsed.usable)
		return;
	NetHooks& hooks = Hooks();
	GuildState = parsed.guildState;
	OwnNickname.Set(parsed.nickname, [] { return Hooks().Random(); });
	hooks.ApplyLoginProfile(parsed.profile);
	if (hooks.CurUnitDeck() >= parsed.profile.decks[0])
		hooks.SetCurUnitDeck(0);
	if (hooks.CurSkillDeck() >= parsed.profile.decks[2])
		hooks.SetCurSkillDeck(0);
	hooks.ShowChannelSelectScreen(CHANNEL_SELECT_AFTER_LOGIN);
}

// A short acceptance is dropped whole (read before anything happens); an acceptance whose
// nickname is too long still logs in but applies nothing of the profile.
void OnLoginAccepted(const Payload& payload)
{
	const ParsedProfile parsed = ReadProfile(payload);
	NetHooks& hooks = Hooks();
	hooks.WipeLoginPassword();
	hooks.DestroyLoginWindow();
	hooks.FocusMainWindow();
	LoginState = LoggedIn;
	hooks.EnterGame();
	ApplyProfile(parsed);
}

void OnBattleStart(const Payload& p)
{
	const int nameLength = p.Digit(6);
	if (nameLength < 0 || nameLength > MAX_MAP_NAME)
		return;
	const std::size_t n = static_cast<std::size_t>(nameLength);
	const std::string_view mapName = p.Text(7, n);
	const std::uint32_t playerId = p.Number(2, 4);
	const int battleMode = p.Digit(7 + n);
	const bool flag1 = p.Byte(9 + n) == '!';
	const bool flag2 = p.Byte(10 + n) == '!';

	NetHooks& hooks = Hooks();
	hooks.FocusMainWindow();
	OutOfField = 0;
	LoginState = LoggedIn;
	ReplayRecorder.battleStarted = 1;
	ReplayRecorder.state = 1;
	ReplayRecorder.startTick = hooks.TickCount();
	ReplayRecorder.lastDecisecond = 0;
	if (ReplayRecorder.mode == REPLAY_RECORDING) {
		hooks.ResetReplayHeader();
		std::string header = "MapName: ";
		header.append(mapName);
		header += '\n';
		hooks.AppendReplayHeader(header);
		hooks.ResetReplayLines();
		ReplayRecorder.state = 2;
	}
	hooks.SwitchTeamChatOff();
	hooks.ResetBattleInput();
	LocalPlayerId = ReplayRecorder.mode == REPLAY_PLAYBACK ? 0 : playerId;
	if (battleMode == 3)
		hooks.ResetKillCounters();
	BattleStartFlag1 = flag1;
	BattleStartFlag2 = flag2;
	hooks.StartBattleField(Utf8ToWide(mapName), hooks.IsWidgetOpen(ROOM_SETTINGS_WINDOW) ? 2 : 0);
}

void OnBattleEnd()
{
	NetHooks& hooks = Hooks();
	hooks.ShowNotice(NOTICE_MS, TextId::TextSlot(1451));
	if (hooks.ScreenState() != SCREEN_BATTLE)
		return;
	if (hooks.ScreenMode() == BATTLE_RESULT_SCREEN_MODE && ReplayRecorder.mode != REPLAY_PLAYBACK)
		hooks.ShowAndRegisterDisplayResult();
	StopRecorderAndObjects();
}

}  // namespace

bool OwnNicknameStore::Set(std::string_view name, int (*random)())
{
	if (name.size() > MAX_LENGTH)
		return false;
	length = name.size();
	for (std::size_t i = 0; i < CAPACITY; ++i) {
		plain[i] = i < length ? name[i] : '\0';
		shifted[i] = i < length ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(name[i]) + protocol::NICKNAME_SHIFT)
								: static_cast<std::uint8_t>(random());
	}
	return true;
}

std::string OwnNicknameStore::FromShifted() const
{
	std::string name(length, '\0');
	for (std::size_t i = 0; i < length; ++i)
		name[i] = static_cast<char>(static_cast<std::uint8_t>(shifted[i] - protocol::NICKNAME_SHIFT));
	return name;
}

std::uint32_t JoinToken(std::uint32_t challenge, std::uint32_t processId)
{
	return (processId % 95) * 95 + (challenge * protocol::JOIN_TOKEN_MUL + protocol::JOIN_TOKEN_ADD) % 95;
}

void OnSessionMessage(const Payload& p)
{
	NetHooks& hooks = Hooks();
	switch (p.Byte(1)) {
	case ' ': {
		const std::uint8_t reason = p.Byte(2);
		// The password has served its purpose once the server answered.
		hooks.WipeLoginPassword();
		OnLoginRefused(reason);
		break;
	}
	case '!':
		OnLoginAccepted(p);
		break;
	case '#': OnBattleStart(p); break;
	case ',': {
		const std::uint32_t id = p.Number(2, 4);
		OutOfField = 0;
		LocalPlayerId = id;
		hooks.StartBattleField(L"square96", 1);
		break;
	}
	case '5': {
		const std::uint32_t id = p.Number(2, 4);
		OutOfField = 0;
		BattleStartFlag2 = 0;
		LocalPlayerId = id;
		hooks.StartBattleField(L"pkzone", 3);
		break;
	}
	case 'C': {
		const std::uint32_t id = p.Number(2, 4);
		OutOfField = 1;
		LocalPlayerId = id;
		break;
	}
	case ';':
		hooks.ShowChannelSelectScreen(CHANNEL_SELECT_SENT_BACK);
		hooks.ResetRememberedChannelKind();
		hooks.PlaySoundById(22);
		break;
	case '-':
		hooks.ShowNotice(NOTICE_MS, TextId::TextSlot(1450));
		hooks.ShowChannelSelectScreen(CHANNEL_SELECT_SENT_BACK);
		break;
	case '.': OnBattleEnd(); break;
	default: break;
	}
}

void OnJoinChallenge(const Payload& p)
{
	NetHooks& hooks = Hooks();
	switch (p.Byte(1)) {
	case '"': {
		const std::uint32_t challenge = p.Number(3, 2);
		if (OwnNickname.Length() > JOIN_NICKNAME_MAX) {
			hooks.ShowMessageBox(TextId::TextSlot(1484), TextId::TextSlot(1485));
			return;
		}
		const std::string name = OwnNickname.FromShifted();
		HandBuiltFrame frame('$', '%');
		frame.Byte(static_cast<std::uint8_t>(name.size() + 32)).Raw(name);
		for (int list = 0; list < 4; ++list)
			frame.Byte(static_cast<std::uint8_t>(hooks.LabShopBuyListCount(list) + 32));
		frame.Byte(static_cast<std::uint8_t>(hooks.CurUnitDeck() + 32)).Byte('!').Byte(' ');
		for (int list = 0; list < 2; ++list)
			frame.Byte(static_cast<std::uint8_t>(hooks.BaseItemListCount(list) + 32));
		frame.Number(JoinToken(challenge, hooks.ProcessId()), 2);
		if (frame.Close())
			SendGameFirst(frame.Data(), frame.Size());
		break;
	}
	case ',': hooks.ShowNotice(NOTICE_MS, TextId::TextSlot(1483)); break;
	case '-': hooks.ShowNotice(NOTICE_MS, TextId::TextSlot(1450)); break;
	default: break;
	}
}

void OnGameServerClosed()
{
	GameServerConnection.Close();
	if (Hooks().ScreenState() == SCREEN_BATTLE)
		StopRecorderAndObjects();
}

void OnNoticeCode(int index)
{
	// Texts by byte 1 from '\'' on; 0 shows nothing, a negative value is a string-table slot.
	static constexpr int SLOTS['O' - '\'' + 1] = {
		1452, 1453, 1458, 1459, 0, 0, 0, 0, 1454, 1456,      // ' ( ) * + , - . / 0
		-16, 1361, 1460, 1460, 0, 1461, 1462, 1463, 1283, 1465,  // 1 2 3 4 5 6 7 8 9 :
		0, 1466, 1467, 1468, 1470, 1471, 1469, 1472, 0, 1455,   // ; < = > ? @ A B C D
		1473, 1474, 1475, 1477, 1478, 1476, 1479, 1480, 1481, 2370, 2369,  // E F G H I J K L M N O
	};
	if (index < 0 || index >= static_cast<int>(sizeof SLOTS / sizeof SLOTS[0]))
		return;
	const int slot = SLOTS[index];
	if (slot == 0)
		return;
	NetHooks& hooks = Hooks();
	hooks.ShowNotice(NOTICE_MS, slot < 0 ? TextId::StringSlot(-slot) : TextId::TextSlot(slot));
	if (index == 'O' - '\'')
		hooks.LeaveCurrentPlace();
}

void OnServerChallenge(const Payload& p)
{
	SendMReply(p.Number(1, 5) ^ protocol::SERVER_CHALLENGE_XOR);
}

void OnServerClock(const Payload& p)
{
	ServerClock = p.Number(2, 5);
	ServerClockTick = Hooks().TickCount();
}
