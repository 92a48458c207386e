/*
 * Checks the battle request senders by the bytes that reach two loopback servers, one standing for
 * the game server and one for the name server. The fixture connects both before each test, so a
 * frame on the wrong connection shows as well as a wrong byte. One test compares complete frames,
 * one checks that out-of-range arguments send nothing, and the last covers routing: the game
 * connection is preferred, and the name connection takes over once it is closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetTestSupport.h"
#include "../Fs/TestObjects.h"
#include "Core/Data/ClientConfig.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/BattleRequests.h"
#include "Net/BattleStateMessages.h"
#include "Net/XSocket.h"

namespace {

using net_test::D;
using net_test::N;

// The frame a sender must write: class '$', payload, end byte and NUL.
std::string Expect(const std::string& payload) { return Frame('$', payload) + std::string(1, '\0'); }

class BattleRequestsTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		// Connect comes before Accept because both run on this thread, and Accept needs a pending
		// connection to take.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
		// An object the target orders aim at: x 100 and z 50.5 are fine cells 120 and 60.
		TestObject* target = NewTestObject(110005);
		// Positions are scaled by 1.2 and cut to whole cells: 100 gives 120, and 50.5 gives 60.6,
		// sent as 60. The target orders pass 3 and 4 as their point, so 120 and 60 in the frame
		// prove that the object's own place was used.
		target->x = 100.0f;
		target->z = 50.5f;
		RegisterObject(target);
	}
	// What the game server got, checking that the name server got nothing.
	std::string Game(std::size_t expected)
	{
		// A refused request has no bytes to wait for, so silence is judged after a shorter wait
		// than a frame is allowed.
		const std::string got = game.Receive(expected, expected == 0 ? 150 : 2000);
		EXPECT_EQ(Hex(name.Receive(1, 20)), "");
		return got;
	}

	// gtest builds a new fixture for each test, so neither server holds bytes from an earlier one.
	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(BattleRequestsTest, EveryRequestByteExact)
{
	// The skill frame ends with this deck number, the D(2) in its expected bytes.
	Config.curSkillDeck = 2;
	struct Case {
		const char* what;
		std::function<void()> send;
		std::string frame;
	};
	// The expected frames are built with the table, while the senders run later in the loop. A
	// bare point is cut without scaling, 33.7 to 33, whereas the skill's 10.4 becomes 12.
	// Following sends the id less 1000001, so 1000097 goes out as 96.
	const Case cases[] = {
		{"move", [] { SendMoveOrder(5, 0, 0); }, Expect("(" + N(5, 4) + N(0, 3) + N(0, 3))},
		{"move far", [] { SendMoveOrder(110004, 383, 97); }, Expect("(" + N(110004, 4) + N(383, 3) + N(97, 3))},
		{"target object", [] { SendTargetOrder(7, ' ', 9, 0, 0, 'x'); }, Expect(")" + N(7, 4) + "   x" + N(9, 4))},
		{"target at its place", [] { SendTargetOrder(7, '!', 110005, 3, 4, 'y'); },
			Expect(")" + N(7, 4) + "  !y" + N(120, 3) + N(60, 3) + N(110005, 4))},
		{"target at its place by '\"'", [] { SendTargetOrder(7, '"', 110005, 3, 4, 'y'); },
			Expect(")" + N(7, 4) + "  \"y" + N(120, 3) + N(60, 3) + N(110005, 4))},
		{"point", [] { SendTargetOrder(7, '"', 0, 33.7f, 44.2f, 'z'); },
			Expect(")" + N(7, 4) + "  !z" + N(33, 3) + N(44, 3) + N(0, 4))},
		{"unit order", [] { SendUnitOrder(7, 9, 10, 20, 5, '%'); },
			Expect(")" + N(7, 4) + " " + D(5) + "%%" + N(10, 3) + N(20, 3) + N(9, 4))},
		{"self order", [] { SendUnitOrder(7, 7, 0, 0, 94, ' '); }, Expect(")" + N(7, 4) + " " + D(94) + "  " + N(0, 6) + N(7, 4))},
		{"produce", [] { SendProduceUnit(30); }, Expect("," + D(30))},
		{"skill", [] { SendSkillUse(11, 110005, 100.0f, 10.4f); },
			Expect("=#!!" + D(11) + " " + N(110005, 4) + N(120, 3) + N(12, 3) + D(2))},
		{"follow", [] { SendFollowObject(1000001); }, Expect(";!" + N(0, 4))},
		{"follow 96", [] { SendFollowObject(1000097); }, Expect(";!" + N(96, 4))},
		{"replay line", [] { SendReplayLine("!\"#", 3, false); }, Expect("D!\"#")},
		{"replay line 259", [] { SendReplayLine(std::string(259, 'r').c_str(), 259, false); },
			Expect("D" + std::string(259, 'r'))},
		{"replay line 4090", [] { SendReplayLine(std::string(4090, 'r').c_str(), 4090, false); },
			Expect("D" + std::string(4090, 'r'))},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.send();
		EXPECT_EQ(Hex(Game(c.frame.size())), Hex(c.frame));
	}
	// The lengths the frames announce: 11 for a move, 6 for following.
	const std::string move = Frame('$', "(" + N(5, 4) + N(0, 3) + N(0, 3));
	// Bytes 1 and 3 carry the high and low digit of the payload length, here 1 + 4 + 3 + 3 = 11.
	// The empty string in front makes + join the characters instead of adding their codes.
	EXPECT_EQ(std::string() + move[1] + move[3], D(0) + D(11));
	const std::string follow = Frame('$', ";!" + N(0, 4));
	EXPECT_EQ(std::string() + follow[1] + follow[3], D(0) + D(6));
	const std::string target = Frame('$', ")" + N(7, 4) + "   x" + N(9, 4));
	EXPECT_EQ(std::string() + target[1] + target[3], D(0) + D(13));
}

TEST_F(BattleRequestsTest, RefusedRequestsSendNothing)
{
	Config.curSkillDeck = 0;
	// Several entries lie one past a value that the byte-exact test sends: command 95 after 94,
	// design 31 after 30, slot 12 after 11, and 4091 characters after 4090. Moving a limit means
	// changing both tests.
	const std::function<void()> refused[] = {
		[] { SendMoveOrder(5, -1, 10); },
		[] { SendMoveOrder(5, 10, -1); },
		[] { SendTargetOrder(7, ' ', 7, 0, 0, 'x'); },           // at itself
		[] { SendTargetOrder(7, '!', 110099, 0, 0, 'x'); },      // a target no one knows
		[] { SendTargetOrder(7, ' ', 0, 1, 1, 'x'); },           // an object order without one
		[] { SendTargetOrder(7, '#', 9, 1, 1, 'x'); },           // no such order
		[] { SendUnitOrder(7, 9, 1, 1, 95, ' '); },              // a command past one digit
		[] { SendUnitOrder(7, 9, 1, 1, -1, ' '); },
		[] { SendProduceUnit(0); },                               // designs are 1..30
		[] { SendProduceUnit(31); },
		[] { SendSkillUse(12, 0, 1, 1); },                        // skill slots are 0..11
		[] { SendSkillUse(-1, 0, 1, 1); },
		[] { Config.curSkillDeck = 95; SendSkillUse(0, 0, 1, 1); Config.curSkillDeck = 0; },
		[] { SendFollowObject(1000000); },                        // would wrap to another number
		[] { SendReplayLine(std::string(4091, 'r').c_str(), 4091, false); },
		[] { SendReplayLine(std::string(4100, 'r').c_str(), 3, false); },  // its text too long
	};
	for (std::size_t i = 0; i < std::size(refused); ++i) {
		SCOPED_TRACE(i);
		refused[i]();
		EXPECT_EQ(Hex(Game(0)), "");
	}
}

TEST_F(BattleRequestsTest, GameServerFirstThenNameServer)
{
	// The replay line can be sent to the name server on purpose.
	SendReplayLine("I", 1, true);
	EXPECT_EQ(Hex(name.Receive(8, 2000)), Hex(Expect("DI")));
	// Game() can't be used here, since it requires the name server to stay silent.
	EXPECT_EQ(Hex(game.Receive(1, 50)), "");

	GameServerConnection.Close();
	SendProduceUnit(1);
	SendMoveOrder(5, 1, 2);
	// Both frames are compared as one string, so their order is checked too.
	const std::string both = Expect("," + D(1)) + Expect("(" + N(5, 4) + N(1, 3) + N(2, 3));
	EXPECT_EQ(Hex(name.Receive(both.size(), 2000)), Hex(both));
}
