#include <gtest/gtest.h>

#include <string>

#include "Core/Data/ClientConfig.h"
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

class PumpTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"tester"));
		Config.password = kr::WString::FromRangeZ(kr::RangeW(L"secret"));
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}

	// One pump turn that waits up to ms for socket events; false when it ended in the
	// fatal stop.
	bool Pump(std::uint32_t ms = 150)
	{
		NetworkDeadline = world.tick + ms;
		try {
			PumpNetwork();
		} catch (const ModalCapture::FatalStop&) {
			return false;
		}
		return true;
	}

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
	EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(PumpTest, GreetingsThatAreNotUsable)
{
	struct Case {
		std::string greeting;
		std::string call;
		bool asksToClose;
	};
	const Case cases[] = {
		{"U R Connected 2 NS 1.5.4660", "Box t2066 / t2067", true},
		{"Hello 1.6.4660", "Box t2068 / No Server Found", false},
		{"U R Connected 2 NS 1.6", "Box t2066 / t2067", true},  // the last '.' makes the version "1"
		{"U R Connected 2 NS", "Box t2068 / No Server Found", false},
		{"xU R Connected 2 NS 1.6.5", "Box t2068 / No Server Found", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.greeting);
		modal.Clear();
		mainWindow.ResetCloses();
		name.Send(c.greeting);
		Pump();
		EXPECT_EQ(LoginState, NotGreeted);
		EXPECT_EQ(modal.Shown(), std::vector<std::string>{c.call});
		EXPECT_EQ(mainWindow.Closes(), c.asksToClose ? 1 : 0);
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
	EXPECT_TRUE(modal.Shown().empty());

	name.ClosePeer();
	EXPECT_FALSE(Pump());
	EXPECT_EQ(modal.Shown(), std::vector<std::string>{"Fatal t1390"});
}

TEST_F(PumpTest, PingGoesToTheNameServerAndItsReplySetsPingTime)
{
	LoopbackServer game;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	PingSequence = 93;
	world.counter = 1000;
	SendPing();
	SendPing();
	SendPing();
	const std::string frames = name.Receive(24, 500);
	EXPECT_EQ(Hex(frames), "9E 20 22 22 26 7D 9F 00 9E 20 22 22 26 7E 9F 00 9E 20 22 22 26 20 9F 00 ");
	EXPECT_EQ(game.Receive(1, 100), "");
	LoginState = LoggedIn;
	world.counter = 1700;
	name.Send(Frame('#', "$~"));
	Pump();
	EXPECT_EQ(PingTime, 700);
	name.Send(Frame('#', "$\x7F"));  // a sequence outside 0..94 is ignored
	Pump();
	EXPECT_EQ(PingTime, 700);
}
