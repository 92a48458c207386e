#include "Net/SessionMessages.h"

#include <string>

#include "Core/Data/CLString.h"
#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleServices.h"
#include "Fs/ObjectLog.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/MessageHandlers.h"
#include "Net/NetworkPump.h"
#include "Net/ProtocolConstants.h"
#include "Net/Requests.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/XSocket.h"
#include "Screens/ChannelRing.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Screens/Shops/LabShops.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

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
constexpr int CHANNEL_SELECT_AFTER_LOGIN = 0;
constexpr int CHANNEL_SELECT_SENT_BACK = 2;
constexpr int ROOM_SETTINGS_WINDOW = 20092;
constexpr std::uint32_t CHANNEL_SELECT_SOUND = 22;
constexpr int SCREEN_MODE_RESULT = 2;

const wchar_t* Text(std::uint32_t slot) { return GameTextTable.CText(slot); }

void Notice(std::uint32_t slot) { ShowNotice(NOTICE_MS, Text(slot)); }

// Closes the program the way the refusals do: WM_CLOSE sent to the main window.
void CloseMainWindow()
{
	if (MainWindow != nullptr)
		SendMessageW(MainWindow, WM_CLOSE, 0, 0);
}

void FocusMainWindow()
{
	if (MainWindow != nullptr)
		SetFocus(MainWindow);
}

// The end of a battle, by the battle-end message or the game server's close.
void StopRecorderAndObjects()
{
	ReplayRecorder::EndBattle();
	DestroyAllObjects();
}

void OnLoginRefused(std::uint8_t reason)
{
	if (reason == '!' || reason == '&')
		kr::world().sleep(REFUSAL_PAUSE_MS);
	if (TheLoginWindow != nullptr)
		DestroyConnectingDialog();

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
		ShowErrorDialog(Text(1370));
		SelectLoginIdText();
		FocusMainWindow();
		return;
	case '$':
		ShowErrorDialog(Text(1376));
		return;
	case '&':
		ShowErrorDialog(Text(1380));
		ClearLoginPasswordField();
		FocusMainWindow();
		return;
	case ',':
		ShowErrorDialog(Text(1390));
		PostCloseToMainWindow();
		return;
	case '5':
		ShowNoticeDialog(GameStringTable.CText(0, 8));
		CloseMainWindow();
		return;
	default:
		break;
	}
	for (const Refusal& refusal : REFUSALS) {
		if (refusal.reason != static_cast<char>(reason))
			continue;
		if (refusal.notice)
			ShowNoticeDialog(Text(static_cast<std::uint32_t>(refusal.slot)));
		else
			ShowErrorDialog(Text(static_cast<std::uint32_t>(refusal.slot)));
		if (refusal.close)
			CloseMainWindow();
		return;
	}
	// '(', '-' and unknown reasons do nothing.
}

// The profile of a login acceptance: the status record, the guild state, the nickname and
// the seven deck words. Throws for a short profile; usable is false for a nickname longer
// than the stored form can keep.
struct ParsedProfile {
	STATUSINFO status;
	int guildState = 0;
	std::string_view nickname;
	std::int32_t decks[7] = {};
	bool usable = false;
};

ParsedProfile ReadProfile(const Payload& p)
{
	ParsedProfile parsed;
	ResetStatusInfo(parsed.status);
	STATUSINFO& s = parsed.status;
	auto n = [&p](std::size_t offset, int digits) { return static_cast<std::int32_t>(p.Number(offset, digits)); };
	s.level = n(2, 2);
	s.experience = n(4, 5);
	s.money = n(9, 5);
	s.tallyA = n(14, 3);
	s.tallyB = n(17, 3);
	s.noticeValue = n(20, 3);
	s.grade = n(23, 2);
	s.secondRating = n(25, 4);
	s.spareA = p.Digit(29);
	s.guildId = n(30, 4);
	s.guildMark = n(34, 4);
	s.luck = n(38, 4);
	parsed.guildState = p.Digit(42);
	s.tallyC = n(43, 3);
	s.premiumKind = p.Digit(46);
	s.premiumFlag = p.Digit(47);
	s.spareB = p.Digit(48);
	s.spareC = p.Digit(50);
	s.specialRating = n(51, 2);
	s.roomNumber = n(53, 2);
	s.sharedPoints = n(55, 3);
	s.fieldState = n(70, 5);
	s.spareD = p.Digit(75);
	s.extraAmount = 0;
	const int nameLength = p.Digit(76);
	if (nameLength < 0 || static_cast<std::size_t>(nameLength) > OwnNicknameStore::MAX_LENGTH)
		return parsed;
	const std::size_t length = static_cast<std::size_t>(nameLength);
	parsed.nickname = p.Text(77, length);
	parsed.decks[0] = p.Digit(77 + length);
	parsed.decks[1] = p.Digit(78 + length);
	parsed.decks[2] = p.Digit(79 + length);
	for (std::size_t k = 0; k < 4; ++k)
		parsed.decks[3 + k] = n(80 + length + 2 * k, 2);
	parsed.usable = true;
	return parsed;
}

// A short acceptance is dropped whole (read before anything happens); an acceptance whose
// nickname is too long still logs in but applies nothing of the profile.
void OnLoginAccepted(const Payload& payload)
{
	ReadProfile(payload);
	WipeLoginPassword();
	DestroyLoginWindow();
	FocusMainWindow();
	LoginState = LoggedIn;
	ChannelRing.mode = RING_CHANNEL_MODE;
	// battle input: an accepted login allows the battle's tower command.
	TowerAllowed = 1;
	EnterGame();
	OnProfile(payload);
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

	object_log::Write("battle start", battleMode);
	FocusMainWindow();
	OutOfField = 0;
	LoginState = LoggedIn;
	BattleStartedFlag = 1;
	// The header holds the map name as it came (at most 95 bytes).
	ReplayRecorder::BeginBattle(mapName);
	SetTeamChat(false);
	ResetBattleInput();
	LocalPlayerId = ReplayRecorder::mode == ReplayMode::Play ? 0 : playerId;
	if (battleMode == 3) {
		BattleTimer.killA = 0;
		BattleTimer.killB = 0;
		BattleTimer.killMode = 1;
	}
	BattleStartFlag1 = flag1;
	BattleStartFlag2 = flag2;
	// Invalid UTF-8 becomes U+FFFD, as the system's conversion makes it.
	kr::TempWString wideName;
	kr::Utf8View(kr::RangeA(mapName.data(), mapName.size())).AppendToString(wideName);
	StartBattleField(kr::RangeW::Of(wideName), CConsole::Find(ROOM_SETTINGS_WINDOW) != nullptr ? 2 : 0);
}

void OnBattleEnd()
{
	Notice(1451);
	if (ScreenState != SCREEN_BATTLE)
		return;
	object_log::Write("battle end");
	// --- result scene: made for every battle but a replay's; a quest battle shows it at once ---
	if (ReplayRecorder::mode != ReplayMode::Play) {
		DisplayResult* scene = ShowDisplayResult();
		if (ScreenMode == SCREEN_MODE_RESULT)
			scene->Register();
	}
	// --- end of result scene ---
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
	switch (p.Byte(1)) {
	case ' ': {
		const std::uint8_t reason = p.Byte(2);
		// The password has served its purpose once the server answered.
		WipeLoginPassword();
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
		StartBattleField(kr::RangeW(L"square96"), 1);
		break;
	}
	case '5': {
		const std::uint32_t id = p.Number(2, 4);
		OutOfField = 0;
		BattleStartFlag2 = 0;
		LocalPlayerId = id;
		StartBattleField(kr::RangeW(L"pkzone"), 3);
		break;
	}
	case 'C': {
		const std::uint32_t id = p.Number(2, 4);
		OutOfField = 1;
		LocalPlayerId = id;
		break;
	}
	case ';':
		ShowChannelSelectScreen(CHANNEL_SELECT_SENT_BACK);
		CurrentChannelKind = 0;
		PlaySoundById(CHANNEL_SELECT_SOUND, nullptr);
		break;
	case '-':
		Notice(1450);
		ShowChannelSelectScreen(CHANNEL_SELECT_SENT_BACK);
		break;
	case '.': OnBattleEnd(); break;
	default: break;
	}
}

void OnJoinChallenge(const Payload& p)
{
	switch (p.Byte(1)) {
	case '"': {
		const std::uint32_t challenge = p.Number(3, 2);
		if (OwnNickname.Length() > JOIN_NICKNAME_MAX) {
			ShowMessageBox(Text(1484), Text(1485), MB_OK);
			return;
		}
		const std::string name = OwnNickname.FromShifted();
		HandBuiltFrame frame('$', '%');
		frame.Byte(static_cast<std::uint8_t>(name.size() + 32)).Raw(name);
		for (int list = 0; list < 4; ++list)
			frame.Byte(static_cast<std::uint8_t>(LabShop::lists.counts[list] + 32));
		frame.Byte(static_cast<std::uint8_t>(Config.curUnitDeck + 32)).Byte('!').Byte(' ');
		for (int list = 0; list < 2; ++list)
			frame.Byte(static_cast<std::uint8_t>(BaseItemCounts[list] + 32));
		frame.Number(JoinToken(challenge, kr::world().processId()), 2);
		if (frame.Close())
			SendGameFirst(frame.Data(), frame.Size());
		break;
	}
	case ',': Notice(1483); break;
	case '-': Notice(1450); break;
	default: break;
	}
}

void OnGameServerClosed()
{
	GameServerConnection.Close();
	if (ScreenState == SCREEN_BATTLE)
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
	ShowNotice(NOTICE_MS, slot < 0 ? GameStringTable.CText(0, static_cast<std::uint32_t>(-slot)) : Text(static_cast<std::uint32_t>(slot)));
	if (index == 'O' - '\'')
		LeaveCurrentPlace();
}

void OnServerChallenge(const Payload& p)
{
	SendMReply(p.Number(1, 5) ^ protocol::SERVER_CHALLENGE_XOR);
}

void OnServerClock(const Payload& p)
{
	ServerClock = p.Number(2, 5);
	ServerClockTick = kr::world().tickCount();
}

void OnProfile(const Payload& p)
{
	ParsedProfile parsed = ReadProfile(p);
	if (!parsed.usable)
		return;
	GuildState = parsed.guildState;
	OwnNickname.Set(parsed.nickname, kr::world().random);
	UserProfile.Apply(parsed.status);
	for (int i = 0; i < PROFILE_LEADING_VALUES; ++i)
		UserProfile.leading[i] = parsed.decks[i];
	// The digit between the two deck counts is the player's slot value: 10 opens the tenth
	// robot design of each set and the base's command for it.
	ProfileSlotValue = parsed.decks[PROFILE_SLOT_VALUE];
	if (Config.curUnitDeck >= parsed.decks[0])
		Config.curUnitDeck = 0;
	if (Config.curSkillDeck >= parsed.decks[2])
		Config.curSkillDeck = 0;
	ShowChannelSelectScreen(CHANNEL_SELECT_AFTER_LOGIN);
}

// --- bases: the production limit of the login profile ---
std::int32_t ProfileSlotValue = 0;
