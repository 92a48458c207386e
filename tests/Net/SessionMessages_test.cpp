#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/DispatchPacket.h"
#include "Net/NetworkPump.h"
#include "Net/ProtocolConstants.h"
#include "Net/ReplayRecording.h"
#include "Net/SessionMessages.h"

namespace {

void Dispatch(const std::string& payload, PacketSource source = PacketSource::NameServer)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), source);
}

std::string N(std::uint32_t v, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	base95::Encode(reinterpret_cast<std::uint8_t*>(out.data()), v, digits);
	return out;
}

// A login acceptance: level 7, money 5000, the given nickname and deck counts.
std::string Acceptance(const std::string& nickname, int unitDecks, int skillDecks, int guildState = 0)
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
	body.replace(79 + n, 1, N(static_cast<std::uint32_t>(skillDecks), 1));
	body.replace(86 + n, 2, N(9000, 2));
	return body;
}

class SessionTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetNetworkState();
		LoginState = Greeted;
	}
	void TearDown() override { ResetNetworkState(); }
	RecordingHooks hooks;
};

}  // namespace

TEST_F(SessionTest, EachRefusalShowsItsTextAndKeepsOrClosesTheWindow)
{
	struct Case {
		char reason;
		std::vector<std::string> calls;
	};
	const std::vector<std::string> errorClose = {};
	auto closing = [](int slot) { return std::vector<std::string>{"Error text:" + std::to_string(slot), "Close"}; };
	const Case cases[] = {
		{' ', closing(1368)},
		{'!', {"Sleep 3000", "DestroyConnectingDialog", "Error text:1370", "SelectId", "Focus"}},
		{'"', {"NoticeDialog text:1372", "Close"}},
		{'#', closing(1374)},
		{'$', {"Error text:1376"}},
		{'%', closing(1378)},
		{'&', {"Sleep 3000", "DestroyConnectingDialog", "Error text:1380", "ClearPasswordField", "Focus"}},
		{'\'', closing(1382)},
		{')', closing(1384)}, {'*', closing(1386)}, {'+', closing(1388)},
		{',', {"Error text:1390", "PostClose"}},
		{'.', closing(1392)}, {'/', closing(1394)}, {'0', closing(1396)}, {'1', closing(1398)},
		{'2', closing(1400)}, {'3', closing(1402)}, {'4', closing(1404)},
		{'5', {"NoticeDialog string:8", "Close"}},
		{'6', closing(1406)}, {'7', closing(1408)}, {'8', closing(3248)}, {'9', closing(3290)},
		{'(', {}}, {'-', {}}, {'z', {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(1, c.reason));
		hooks.calls.clear();
		hooks.loginWindow = true;
		hooks.loginPassword = L"secret";
		Dispatch(std::string("  ") + c.reason);
		std::vector<std::string> expected = {"WipePassword"};
		std::vector<std::string> rest = c.calls;
		// Every refusal closes the connecting dialog; the two slow ones pause first.
		if (rest.empty() || rest[0] != "Sleep 3000")
			expected.push_back("DestroyConnectingDialog");
		expected.insert(expected.end(), rest.begin(), rest.end());
		EXPECT_EQ(hooks.calls, expected);
		EXPECT_TRUE(hooks.loginPassword.empty());
		EXPECT_EQ(LoginState, Greeted);
	}
}

TEST_F(SessionTest, AcceptanceEntersTheGameAndAppliesTheProfile)
{
	hooks.curUnitDeck = 3;
	hooks.curSkillDeck = 1;
	Dispatch(Acceptance("Nick", 2, 2, 3));
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"WipePassword", "DestroyLoginWindow", "Focus", "EnterGame",
							   "ApplyProfile", "ChannelSelect 0"}));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(hooks.profile.status[0], 7);
	EXPECT_EQ(hooks.profile.status[2], 5000);
	EXPECT_EQ(hooks.profile.status[9], 123456);
	EXPECT_EQ(hooks.profile.status[11], -1);
	EXPECT_EQ(hooks.profile.status[30], 0);
	EXPECT_EQ(hooks.profile.decks[0], 2);
	EXPECT_EQ(hooks.profile.decks[6], 9000);
	EXPECT_EQ(GuildState, 3);
	EXPECT_EQ(OwnNickname.Plain(), "Nick");
	EXPECT_EQ(OwnNickname.FromShifted(), "Nick");
	EXPECT_EQ(hooks.curUnitDeck, 0);  // 3 is not below 2 unit decks
	EXPECT_EQ(hooks.curSkillDeck, 1);
}

TEST_F(SessionTest, ProfilesThatCannotBeKept)
{
	// A nickname above 20 bytes: logged in, nothing of the profile applied.
	Dispatch(Acceptance(std::string(21, 'n'), 2, 2));
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_FALSE(hooks.Called("ApplyProfile"));
	EXPECT_EQ(OwnNickname.Length(), 0u);
	// A truncated acceptance does nothing at all.
	LoginState = Greeted;
	hooks.calls.clear();
	const std::string whole = Acceptance("Nick", 2, 2);
	for (std::size_t cut : {std::size_t{2}, std::size_t{50}, whole.size() - 1}) {
		Dispatch(whole.substr(0, cut));
		EXPECT_TRUE(hooks.calls.empty()) << cut;
		EXPECT_EQ(LoginState, Greeted);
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
	hooks.curUnitDeck = 1;
	hooks.labShopCounts[0] = 2;
	hooks.labShopCounts[3] = 300;  // kept to 8 bits: 332 & 0xFF
	hooks.baseCounts[1] = 5;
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
	hooks.calls.clear();
	Dispatch("\"\" " + N(5, 2));
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"Box text:1484 / text:1485"}));
	Dispatch("\",");
	Dispatch("\"-");
	EXPECT_TRUE(hooks.Called("Notice 1200 text:1483"));
	EXPECT_TRUE(hooks.Called("Notice 1200 text:1450"));
}

TEST_F(SessionTest, BattleStartAndEndDriveTheRecorderAndTheField)
{
	hooks.openWidget = 20092;
	const std::string map = "map1";
	// Player 77, map "map1", mode 3, byte 8+n unread, flags '!' and ' '.
	Dispatch(" #" + N(77, 4) + N(4, 1) + map + N(3, 1) + "x" + "! ");
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_EQ(LocalPlayerId, 77u);
	EXPECT_EQ(BattleStartFlag1, 1);
	EXPECT_EQ(BattleStartFlag2, 0);
	EXPECT_EQ(ReplayRecorder.state, 2);
	EXPECT_EQ(hooks.replayHeader, (std::vector<std::string>{"MapName: map1\n"}));
	EXPECT_TRUE(hooks.Called("ResetKillCounters"));
	EXPECT_TRUE(hooks.Called("TeamChatOff"));
	EXPECT_TRUE(hooks.Called("StartBattleField map1 2"));

	hooks.screenState = SCREEN_BATTLE;
	hooks.screenMode = 2;
	hooks.tick += 4321;
	Dispatch(" .");
	EXPECT_TRUE(hooks.Called("Notice 1200 text:1451"));
	EXPECT_TRUE(hooks.Called("DisplayResult"));
	EXPECT_TRUE(hooks.Called("DestroyAllObjects"));
	EXPECT_EQ(hooks.replayHeader.back(), "PlayTime: 4321\n");
	EXPECT_EQ(ReplayRecorder.state, 0);

	// Outside a battle the end only shows its notice.
	hooks.calls.clear();
	hooks.screenState = 2;
	Dispatch(" .");
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"Notice 1200 text:1451"}));
}

TEST_F(SessionTest, BattleStartDuringPlaybackLeavesTheReplayAlone)
{
	ReplayRecorder.mode = REPLAY_PLAYBACK;
	hooks.replayHeader = {"kept"};
	Dispatch(" #" + N(77, 4) + N(2, 1) + "ab" + N(1, 1) + "x" + "!!");
	EXPECT_EQ(LocalPlayerId, 0u);
	EXPECT_EQ(ReplayRecorder.state, 1);
	EXPECT_EQ(hooks.replayHeader, (std::vector<std::string>{"kept"}));
	EXPECT_EQ(BattleStartFlag2, 1);
	EXPECT_TRUE(hooks.Called("StartBattleField ab 0"));
}

TEST_F(SessionTest, PlacesChannelsAndTheClock)
{
	Dispatch(" ," + N(12, 4));
	EXPECT_TRUE(hooks.Called("StartBattleField square96 1"));
	EXPECT_EQ(LocalPlayerId, 12u);
	BattleStartFlag2 = 1;
	Dispatch(" 5" + N(13, 4));
	EXPECT_TRUE(hooks.Called("StartBattleField pkzone 3"));
	EXPECT_EQ(BattleStartFlag2, 0);
	Dispatch(" C" + N(14, 4));
	EXPECT_EQ(OutOfField, 1);
	EXPECT_EQ(LocalPlayerId, 14u);
	hooks.calls.clear();
	Dispatch(" ;");
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"ChannelSelect 2", "ResetChannelKind", "Sound 22"}));
	hooks.calls.clear();
	Dispatch(" -");
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"Notice 1200 text:1450", "ChannelSelect 2"}));
	hooks.tick = 5555;
	Dispatch("U " + N(1700000000, 5));
	EXPECT_EQ(ServerClock, 1700000000u);
	EXPECT_EQ(ServerClockTick, 5555u);
}

TEST_F(SessionTest, NoticeCodesShowTheirTexts)
{
	struct Case {
		char code;
		std::string call;
	};
	const Case cases[] = {
		{'\'', "Notice 1200 text:1452"}, {'*', "Notice 1200 text:1459"}, {'1', "Notice 1200 string:16"},
		{'4', "Notice 1200 text:1460"}, {'9', "Notice 1200 text:1283"}, {'A', "Notice 1200 text:1469"},
		{'D', "Notice 1200 text:1455"}, {'N', "Notice 1200 text:2370"},
	};
	for (const Case& c : cases) {
		hooks.calls.clear();
		Dispatch(std::string("-") + c.code);
		EXPECT_EQ(hooks.calls, std::vector<std::string>{c.call}) << c.code;
	}
	for (const char silent : {'+', ',', '-', '.', '5', ';', 'C'}) {
		hooks.calls.clear();
		Dispatch(std::string("-") + silent);
		EXPECT_TRUE(hooks.calls.empty()) << silent;
	}
	hooks.calls.clear();
	Dispatch("-O");
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"Notice 1200 text:2369", "LeaveCurrentPlace"}));
}
