#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"

namespace {

std::uint32_t Parse(const std::string& text)
{
	const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
	return ParseIntA(p, p + text.size(), 10);
}

class PumpTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetNetworkState();
		hooks.realWait = true;
		hooks.loginId = L"tester";
		hooks.loginPassword = L"secret";
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}
	void TearDown() override { ResetNetworkState(); }

	// One pump turn that waits up to ms for socket events.
	void Pump(std::uint32_t ms = 150)
	{
		NetworkDeadline = hooks.tick + ms;
		PumpNetwork();
	}

	RecordingHooks hooks;
	LoopbackServer name;
};

}  // namespace

TEST(ParseIntA, ScalesAfterEveryCharacterThatAdded)
{
	EXPECT_EQ(Parse("1234"), 1234u);
	EXPECT_EQ(Parse("1234\n"), 12340u);
	EXPECT_EQ(Parse("12 34"), 1234u);  // the blank adds nothing and scales nothing
	EXPECT_EQ(Parse("a"), 10u);
	EXPECT_EQ(Parse(""), 0u);
	EXPECT_EQ(Parse("4294967296"), 0u);  // wraps modulo 2^32
}

TEST_F(PumpTest, AValidGreetingSendsTheLoginAndLaterFramesAreDispatched)
{
	name.Send("U R Connected 2 NS 1.6.4660");
	Pump();
	EXPECT_EQ(LoginState, Greeted);
	EXPECT_EQ(LoginKey, 4660u);
	const std::string login = name.Receive(60, 500);
	ASSERT_GE(login.size(), 57u);
	EXPECT_EQ(login.substr(0, 1), "\x9E");
	EXPECT_EQ(login.substr(2, 1), "\"");
	EXPECT_EQ(login.substr(4, 1), " ");

	// A short message between two good ones costs only itself.
	std::string clock = "U " + std::string(5, ' ');
	EncodeBase95_5(reinterpret_cast<std::uint8_t*>(clock.data() + 2), 99);
	name.Send(Frame('$', "S") + '\0' + Frame('$', "U") + Frame('$', clock));
	Pump();
	EXPECT_EQ(ServerClock, 99u);
	EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(PumpTest, GreetingsThatAreNotUsable)
{
	struct Case {
		std::string greeting;
		std::string call;
		bool asksToClose;
	};
	const Case cases[] = {
		{"U R Connected 2 NS 1.5.4660", "Box text:2066 / text:2067", true},
		{"Hello 1.6.4660", "Box text:2068 / \"No Server Found\"", false},
		{"U R Connected 2 NS 1.6", "Box text:2066 / text:2067", true},  // the last '.' makes the version "1"
		{"U R Connected 2 NS", "Box text:2068 / \"No Server Found\"", false},
		{"xU R Connected 2 NS 1.6.5", "Box text:2068 / \"No Server Found\"", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.greeting);
		hooks.calls.clear();
		name.Send(c.greeting);
		Pump();
		EXPECT_EQ(LoginState, NotGreeted);
		EXPECT_TRUE(hooks.Called(c.call));
		EXPECT_EQ(hooks.Called("PostClose"), c.asksToClose);
		EXPECT_TRUE(NameServerConnection.IsConnected());
	}
	EXPECT_EQ(name.Receive(1, 100), "");
}

TEST_F(PumpTest, LosingTheNameServerIsFatalLosingTheGameServerIsNot)
{
	name.Send("U R Connected 2 NS 1.6.77");
	Pump();
	ASSERT_EQ(LoginState, Greeted);
	LoopbackServer game;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	game.Send(Frame('$', "U !!!!!"));
	game.ClosePeer();
	Pump();
	EXPECT_FALSE(GameServerConnection.IsConnected());
	EXPECT_NE(ServerClock, 0u);  // what came before the close was still dispatched
	EXPECT_TRUE(hooks.calls.empty());

	name.ClosePeer();
	Pump();
	EXPECT_TRUE(hooks.Called("Fatal text:1390"));
}

TEST_F(PumpTest, PingGoesToTheNameServerAndItsReplySetsPingTime)
{
	LoopbackServer game;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	PingSequence = 93;
	hooks.counter = 1000;
	SendPing();
	SendPing();
	SendPing();
	const std::string frames = name.Receive(24, 500);
	EXPECT_EQ(Hex(frames), "9E 20 22 22 26 7D 9F 00 9E 20 22 22 26 7E 9F 00 9E 20 22 22 26 20 9F 00 ");
	EXPECT_EQ(game.Receive(1, 100), "");
	LoginState = LoggedIn;
	hooks.counter = 1700;
	name.Send(Frame('#', "$~"));
	Pump();
	EXPECT_EQ(PingTime, 700);
	name.Send(Frame('#', "$\x7F"));  // a sequence outside 0..94 is ignored
	Pump();
	EXPECT_EQ(PingTime, 700);
}
