#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fs/TestObjects.h"
#include "Core/Data/CLString.h"
#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/SoundSystem.h"
#include "Fs/BattleServices.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/DispatchPacket.h"
#include "Net/NetworkPump.h"
#include "Net/ProtocolConstants.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenObjects.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

void Dispatch(const std::string& payload, PacketSource source = PacketSource::NameServer)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), source);
}

// A login acceptance: level 7, money 5000, the given nickname, deck counts and slot value.
std::string Acceptance(const std::string& nickname, int unitDecks, int skillDecks, int guildState = 0,
	int slotValue = 0)
{
	std::string body(87 + nickname.size(), ' ');
	body.replace(0, 2, " !");
	body.replace(2, 2, N(7, 2));
	body.replace(9, 5, N(5000, 5));
	body.replace(42, 1, N(static_cast<std::uint32_t>(guildState), 1));
	body.replace(70, 5, N(123456, 5));
	body.replace(76, 1, N(static_cast<std::uint32_t>(nickname.size()), 1));
	body.replace(77, nickname.size(), nickname);
	const std::size_t n = nickname.size();
	body.replace(77 + n, 1, N(static_cast<std::uint32_t>(unitDecks), 1));
	body.replace(78 + n, 1, N(static_cast<std::uint32_t>(slotValue), 1));
	body.replace(79 + n, 1, N(static_cast<std::uint32_t>(skillDecks), 1));
	body.replace(86 + n, 2, N(9000, 2));
	return body;
}

// A battle start of player 77 on the map (UTF-8 bytes) in the mode, flags '!' and ' '.
std::string BattleStart(const std::string& map, int mode)
{
	return " #" + N(77, 4) + N(static_cast<std::uint32_t>(map.size()), 1) + map + N(static_cast<std::uint32_t>(mode), 1)
		+ "x" + "! ";
}

std::string Header()
{
	return std::string(ReplayHeaderBuffer.Data() != nullptr ? ReplayHeaderBuffer.Data() : "", ReplayHeaderBuffer.Length());
}

void SetPassword(const wchar_t* password)
{
	Config.password = kr::WString::FromRangeZ(kr::RangeW(password));
}

// A widget of the list with the given id, as a screen would have opened it.
class OpenedWidget : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

void OpenWidget(std::int32_t id)
{
	CIS* widget = new OpenedWidget;
	widget->id = id;
	widget->typeCode = 47;
	CConsole::Append(widget);
}

class SessionTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		LoginState = Greeted;
	}
};

}  // namespace

TEST_F(SessionTest, EachRefusalShowsItsTextAndKeepsOrClosesTheWindow)
{
	struct Case {
		char reason;
		const char* shown;  // the dialog, or null
		int sentCloses;     // WM_CLOSE sent to the main window
		int postedCloses;   // WM_CLOSE posted to it
		bool pauses;        // the 3-second pause before anything
	};
	const Case cases[] = {
		{' ', "Error t1368", 1, 0, false}, {'!', "Error t1370", 0, 0, true}, {'"', "Notice t1372", 1, 0, false},
		{'#', "Error t1374", 1, 0, false}, {'$', "Error t1376", 0, 0, false}, {'%', "Error t1378", 1, 0, false},
		{'&', "Error t1380", 0, 0, true}, {'\'', "Error t1382", 1, 0, false}, {')', "Error t1384", 1, 0, false},
		{'*', "Error t1386", 1, 0, false}, {'+', "Error t1388", 1, 0, false}, {',', "Error t1390", 0, 1, false},
		{'.', "Error t1392", 1, 0, false}, {'/', "Error t1394", 1, 0, false}, {'0', "Error t1396", 1, 0, false},
		{'1', "Error t1398", 1, 0, false}, {'2', "Error t1400", 1, 0, false}, {'3', "Error t1402", 1, 0, false},
		{'4', "Error t1404", 1, 0, false}, {'5', "Notice s8", 1, 0, false}, {'6', "Error t1406", 1, 0, false},
		{'7', "Error t1408", 1, 0, false}, {'8', "Error t3248", 1, 0, false}, {'9', "Error t3290", 1, 0, false},
		{'(', nullptr, 0, 0, false}, {'-', nullptr, 0, 0, false}, {'z', nullptr, 0, 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(1, c.reason));
		modal.Clear();
		mainWindow.ResetCloses();
		world.sleeps.clear();
		SetPassword(L"secret");
		Dispatch(std::string("  ") + c.reason);
		EXPECT_EQ(modal.Shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
		EXPECT_EQ(mainWindow.SentCloses(), c.sentCloses);
		EXPECT_EQ(mainWindow.Closes(), c.sentCloses + c.postedCloses);
		EXPECT_EQ(world.sleeps, c.pauses ? std::vector<std::uint32_t>{3000} : std::vector<std::uint32_t>{});
		// The answer ends the password's use, whatever the reason.
		EXPECT_EQ(Config.password.Count(), 0u);
		EXPECT_EQ(LoginState, Greeted);
	}
}

TEST_F(SessionTest, AcceptanceEntersTheGameAndAppliesTheProfile)
{
	Config.curUnitDeck = 3;
	Config.curSkillDeck = 1;
	SetPassword(L"secret");
	Dispatch(Acceptance("Nick", 2, 2, 3));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(Config.password.Count(), 0u);
	// The game was entered: the game window's procedure, the console and chat scenes, sound.
	EXPECT_EQ(GetWindowLongW(mainWindow.Window(), GWL_WNDPROC), reinterpret_cast<LONG>(&MainWindowProc));
	ASSERT_GE(SceneRegistry.count, 4u);
	EXPECT_NE(SceneRegistry.slots[0], nullptr);
	EXPECT_EQ(SceneRegistry.slots[3], &SceneChatView::Instance());
	EXPECT_TRUE(TheSoundSystem().HasDevice());
	// The profile: the status fields by name, the leading values as they came.
	EXPECT_EQ(UserProfile.statusLoaded, 1);
	EXPECT_EQ(UserProfile.level, 7);
	EXPECT_EQ(UserProfile.money, 5000);
	EXPECT_EQ(UserProfile.fieldState, 123456);
	EXPECT_EQ(UserProfile.extraAmount, 0);  // always 0 for the login
	EXPECT_EQ(UserProfile.leading[0], 2);
	EXPECT_EQ(UserProfile.leading[2], 2);
	EXPECT_EQ(UserProfile.leading[6], 9000);
	EXPECT_EQ(GuildState, 3);
	EXPECT_EQ(OwnNickname.Plain(), "Nick");
	EXPECT_EQ(OwnNickname.FromShifted(), "Nick");
	EXPECT_EQ(Config.curUnitDeck, 0);  // 3 is not below 2 unit decks
	EXPECT_EQ(Config.curSkillDeck, 1);
	EXPECT_EQ(ScreenState, SCREEN_CHANNEL_SELECT);
	EXPECT_EQ(ScreenMode, 4);
	// The one message is the channel-select picture's, which this test gives neither a file
	// nor a device to load it.
	EXPECT_EQ(modal.Shown().size(), 1u);
}

// The profile's slot value decides whether the tenth design of each set can be built.
TEST_F(SessionTest, TheProfileStoresTheSlotValue)
{
	for (const int value : {10, 9, 0}) {
		SCOPED_TRACE(value);
		ResetNetworkState();
		LoginState = Greeted;
		ProfileSlotValue = 5;
		Dispatch(Acceptance("Nick", 2, 2, 0, value));
		EXPECT_EQ(ProfileSlotValue, value);
		EXPECT_EQ(UserProfile.leading[PROFILE_SLOT_VALUE], value);
		EXPECT_EQ(UserProfile.leading[PROFILE_SKILL_DECK_COUNT], 2);
	}
	// Entering the game clears what an earlier login left; a profile that cannot be kept
	// sets nothing.
	ResetNetworkState();
	LoginState = Greeted;
	ProfileSlotValue = 10;
	Dispatch(Acceptance(std::string(21, 'n'), 2, 2, 0, 3));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(ProfileSlotValue, 0);
}

TEST_F(SessionTest, ProfilesThatCannotBeKept)
{
	// A nickname above 20 bytes: logged in, nothing of the profile applied.
	Dispatch(Acceptance(std::string(21, 'n'), 2, 2));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(UserProfile.statusLoaded, 0);
	EXPECT_EQ(OwnNickname.Length(), 0u);
	// A truncated acceptance does nothing at all.
	ResetNetworkState();
	LoginState = Greeted;
	SetPassword(L"secret");
	const std::string whole = Acceptance("Nick", 2, 2);
	for (std::size_t cut : {std::size_t{2}, std::size_t{50}, whole.size() - 1}) {
		Dispatch(whole.substr(0, cut));
		EXPECT_EQ(LoginState, Greeted) << cut;
		EXPECT_EQ(SceneRegistry.count, 0u) << cut;
		EXPECT_EQ(Config.password.Count(), 6u) << cut;
	}
	// Twenty bytes are kept.
	Dispatch(Acceptance(std::string(20, 'n'), 2, 2));
	EXPECT_EQ(OwnNickname.Plain(), std::string(20, 'n'));
}

TEST_F(SessionTest, JoinChallengeAnswersByteExactOnTheGameServer)
{
	LoopbackServer name;
	LoopbackServer game;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
	ASSERT_TRUE(name.Accept());
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	Dispatch(Acceptance("Nick", 3, 2));
	// Entering the game sends the first round-trip probe to the name server.
	EXPECT_EQ(Hex(name.Receive(8, 500)), "9E 20 22 22 26 20 9F 00 ");
	Config.curUnitDeck = 1;
	LabShop::lists.counts[0] = 2;
	LabShop::lists.counts[3] = 300;  // kept to 8 bits: 332 & 0xFF
	BaseItemCounts[1] = 5;
	Dispatch("\"\" " + N(1234, 2), PacketSource::GameServer);
	const std::uint32_t token = JoinToken(1234, 4321);
	EXPECT_EQ(token, (4321u % 95) * 95 + (1234u * protocol::JOIN_TOKEN_MUL + protocol::JOIN_TOKEN_ADD) % 95);
	const std::string expected = std::string("\x9E ") + "$" + static_cast<char>(4 + 13 + 32) + "%$Nick" + "\"  " + "\x4C"
		+ "!! " + " %" + N(token, 2) + "\x9F" + std::string(1, '\0');
	EXPECT_EQ(Hex(game.Receive(expected.size(), 500)), Hex(expected));
	EXPECT_EQ(name.Receive(1, 100), "");

	// The 'S' challenge is answered on the game server too.
	Dispatch("S" + N(777777, 5), PacketSource::GameServer);
	const std::string reply = std::string("\x9E $&M") + N(777777u ^ protocol::SERVER_CHALLENGE_XOR, 5) + "\x9F" + std::string(1, '\0');
	EXPECT_EQ(Hex(game.Receive(reply.size(), 500)), Hex(reply));

	// The game server's close message: later requests go to the name server.
	Dispatch(",", PacketSource::GameServer);
	EXPECT_FALSE(GameServerConnection.IsConnected());
	Dispatch("S" + N(1, 5), PacketSource::NameServer);
	EXPECT_EQ(name.Receive(13, 500).substr(4, 1), "M");
}

TEST_F(SessionTest, JoinChallengeRefusesLongNicknames)
{
	Dispatch(Acceptance(std::string(17, 'n'), 3, 2));
	modal.Clear();
	Dispatch("\"\" " + N(5, 2));
	EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"Box t1484 / t1485"}));
	Dispatch("\",");
	EXPECT_EQ(NoticeText(), T(1483));
	Dispatch("\"-");
	EXPECT_EQ(NoticeText(), T(1450));
}

TEST_F(SessionTest, BattleStartAndEndWriteOneHeaderAndDriveTheField)
{
	OpenWidget(20092);  // the room settings window: the field's mode becomes 2
	ChatMode = 1;
	BattleTimer.killA = BattleTimer.killB = 5;
	PointSkillTarget = 9;
	ReplayLineBuffer.Reset();
	ReplayLineBuffer.Append("old line\n");
	Dispatch(BattleStart("map1", 3));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(LocalPlayerId, 77u);
	EXPECT_EQ(BattleStartFlag1, 1);
	EXPECT_EQ(BattleStartFlag2, 0);
	EXPECT_EQ(BattleStartedFlag, 1);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Running);
	EXPECT_EQ(ReplayRecorder::startTick, world.tick);
	EXPECT_EQ(Header(), "MapName: map1\n");
	EXPECT_EQ(ReplayLineBuffer.Length(), 0u);
	EXPECT_EQ(BattleTimer.killA, 0);
	EXPECT_EQ(BattleTimer.killB, 0);
	EXPECT_EQ(BattleTimer.killMode, 1);
	EXPECT_EQ(ChatMode, 0);  // team chat off
	EXPECT_EQ(PointSkillTarget, -1);
	EXPECT_EQ(CurrentFieldName, L"map1");
	EXPECT_EQ(ScreenState, SCREEN_BATTLE);
	EXPECT_EQ(ScreenMode, 2);

	RegisterObject(NewTestObject(110001));
	world.tick += 4321;
	Dispatch(" .");
	EXPECT_EQ(NoticeText(), T(1451));
	ASSERT_NE(TheDisplayResult, nullptr);
	EXPECT_EQ(SceneRegistry.slots[2], TheDisplayResult);
	EXPECT_EQ(ObjectCount(), 0u);
	EXPECT_EQ(Header(), "MapName: map1\nPlayTime: 4321\n");
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	// Leaving the field afterwards adds no second play time.
	LeaveCurrentPlace();
	EXPECT_EQ(Header(), "MapName: map1\nPlayTime: 4321\n");

	// Outside a battle the end only shows its notice.
	NoticeObject.Clear();
	ScreenState = 2;
	RegisterObject(NewTestObject(110002));
	Dispatch(" .");
	EXPECT_EQ(NoticeText(), T(1451));
	EXPECT_EQ(ObjectCount(), 1u);
	EXPECT_EQ(Header(), "MapName: map1\nPlayTime: 4321\n");

	// The game server's close ends a battle the same way, without the result scene.
	DeleteDisplayResult();
	Dispatch(BattleStart("map2", 0));
	world.tick += 50;
	Dispatch(",", PacketSource::GameServer);
	EXPECT_EQ(Header(), "MapName: map2\nPlayTime: 50\n");
	EXPECT_EQ(ObjectCount(), 0u);
	EXPECT_EQ(TheDisplayResult, nullptr);
}

TEST_F(SessionTest, APlazaIsABattleScreenWithoutAHeaderToEnd)
{
	Dispatch(" ," + N(12, 4));
	ASSERT_EQ(ScreenState, SCREEN_BATTLE);
	LeaveCurrentPlace();
	Dispatch(" ," + N(12, 4));
	Dispatch(" .");
	EXPECT_EQ(ReplayHeaderBuffer.Length(), 0u);
}

TEST_F(SessionTest, BattleStartDuringPlaybackLeavesTheReplayAlone)
{
	ReplayRecorder::mode = ReplayMode::Play;
	ReplayHeaderBuffer.Append("kept");
	ReplayLineBuffer.Append("kept too");
	Dispatch(" #" + N(77, 4) + N(2, 1) + "ab" + N(1, 1) + "x" + "!!");
	EXPECT_EQ(LocalPlayerId, 0u);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Starting);
	EXPECT_EQ(Header(), "kept");
	EXPECT_EQ(std::string(ReplayLineBuffer.Data(), ReplayLineBuffer.Length()), "kept too");
	EXPECT_EQ(BattleStartFlag2, 1);
	EXPECT_EQ(CurrentFieldName, L"ab");
	EXPECT_EQ(ScreenMode, 0);
}

TEST_F(SessionTest, TheMapNameIsDecodedFromUtf8)
{
	struct Case {
		std::string bytes;
		std::wstring name;
	};
	const Case cases[] = {
		{"\xEB\xA7\xB5" "01", L"\xB9F5" L"01"},         // a Hangul syllable
		{"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},         // beyond the basic plane: a surrogate pair
		{"a\xFF" "b", L"a\xFFFD" L"b"},                // a byte that never occurs in UTF-8
		{"a\xEB\xA7", L"a\xFFFD"},                     // a sequence cut short at the end
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Hex(c.bytes));
		Dispatch(BattleStart(c.bytes, 0));
		EXPECT_EQ(CurrentFieldName, c.name);
		// The header keeps the bytes as they came.
		EXPECT_EQ(Header(), "MapName: " + c.bytes + "\n");
	}
	// A NUL byte ends the header's name but not its line.
	Dispatch(BattleStart(std::string("a\0b", 3), 0));
	EXPECT_EQ(CurrentFieldName, std::wstring(L"a\0b", 3));
	EXPECT_EQ(Header(), "MapName: a\n");
}

TEST_F(SessionTest, PlacesChannelsAndTheClock)
{
	Dispatch(" ," + N(12, 4));
	EXPECT_EQ(CurrentFieldName, L"square96");
	EXPECT_EQ(ScreenMode, 1);
	EXPECT_EQ(LocalPlayerId, 12u);
	BattleStartFlag2 = 1;
	Dispatch(" 5" + N(13, 4));
	EXPECT_EQ(CurrentFieldName, L"pkzone");
	EXPECT_EQ(ScreenMode, 3);
	EXPECT_EQ(BattleStartFlag2, 0);
	Dispatch(" C" + N(14, 4));
	EXPECT_EQ(OutOfField, 1);
	EXPECT_EQ(LocalPlayerId, 14u);
	CurrentChannelKind = 11;
	Dispatch(" ;");
	EXPECT_EQ(ScreenState, 2);
	EXPECT_EQ(ScreenMode, 4);
	EXPECT_EQ(CurrentChannelKind, 0);
	Dispatch(" -");
	EXPECT_EQ(NoticeText(), T(1450));
	EXPECT_EQ(ScreenState, 2);
	world.tick = 5555;
	Dispatch("U " + N(1700000000, 5));
	EXPECT_EQ(ServerClock, 1700000000u);
	EXPECT_EQ(ServerClockTick, 5555u);
}

TEST_F(SessionTest, BackToTheChannelListPlaysItsSoundOnTheDevice)
{
	AddSound(22);
	soundDevice.AddRef();  // the reference the sound system takes over
	TheSoundSystem().AttachDevice(&soundDevice, nullptr);
	ASSERT_EQ(TheSoundSystem().LoadSound(22).id, 22u);
	Dispatch(" ;");
	const std::vector<fake::Buffer*> copies = soundDevice.LiveCopiesOf(TheSoundSystem().LoadedBuffer(22));
	ASSERT_EQ(copies.size(), 1u);
	EXPECT_EQ(copies[0]->plays, 1);
	EXPECT_TRUE(copies[0]->playing);
	EXPECT_EQ(copies[0]->volume, Config.buttonVolume);  // an interface sound
}

TEST_F(SessionTest, NoticeCodesShowTheirTexts)
{
	struct Case {
		char code;
		std::wstring text;
	};
	const Case cases[] = {
		{'\'', T(1452)}, {'*', T(1459)}, {'1', L"s16"}, {'4', T(1460)}, {'9', T(1283)}, {'A', T(1469)},
		{'D', T(1455)}, {'N', T(2370)},
	};
	for (const Case& c : cases) {
		NoticeObject.Clear();
		world.tick += 10;
		Dispatch(std::string("-") + c.code);
		EXPECT_EQ(NoticeText(), c.text) << c.code;
		EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + 1200) << c.code;
	}
	for (const char silent : {'+', ',', '-', '.', '5', ';', 'C'}) {
		NoticeObject.Clear();
		Dispatch(std::string("-") + silent);
		EXPECT_EQ(NoticeText(), L"") << silent;
	}
}

TEST_F(SessionTest, LeavingOnTheServersWordSendsTheLeaveRequestThenEndsTheBattle)
{
	LoopbackServer game;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	Dispatch(BattleStart("map1", 0));
	RegisterObject(NewTestObject(110001));
	SelectedIds[0] = 110001;
	CursorKind = 3;
	world.tick += 700;
	Dispatch("-O", PacketSource::GameServer);
	EXPECT_EQ(NoticeText(), T(2369));
	EXPECT_EQ(Hex(game.Receive(7, 500)), Hex(std::string("\x9E $!6\x9F", 6) + std::string(1, '\0')));
	EXPECT_EQ(OutOfField, 1);
	EXPECT_EQ(Header(), "MapName: map1\nPlayTime: 700\n");
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	EXPECT_EQ(ObjectCount(), 0u);
	EXPECT_EQ(SelectedIds[0], 0);
	EXPECT_EQ(CursorKind, 0);

	// Off the battle screens leaving only sends the request.
	ScreenState = 2;
	LeaveCurrentPlace();
	EXPECT_EQ(game.Receive(7, 500).substr(4, 1), "6");
	EXPECT_EQ(Header(), "MapName: map1\nPlayTime: 700\n");
}

// battle input: the accepted login allows the battle's tower command.
TEST_F(SessionTest, AcceptanceAllowsTheTowerCommand)
{
	TowerAllowed = 0;
	SetPassword(L"secret");
	Dispatch(Acceptance("Nick", 2, 2, 3));
	EXPECT_EQ(TowerAllowed, 1);
}
