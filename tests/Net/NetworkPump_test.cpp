#include <gtest/gtest.h>

#include <winsock2.h>

#include <algorithm>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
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

namespace {

const std::uint8_t* Bytes(const std::string& text)
{
	return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

TEST_F(PumpTest, ASendThatCannotGoOutWholeDropsTheConnectionAsAServerCloseWould)
{
	name.Send("U R Connected 2 NS 1.6.77");
	Pump();
	ASSERT_EQ(LoginState, Greeted);
	name.Receive(60, 500);  // the login request
	const std::string frame = Frame('$', "Z" + std::string(3000, 'x')) + '\0';
	const struct {
		const char* what;
		bool nameServer;
		const char* report;  // what the pump shows, or nothing
	} cases[] = {
		{"game server", false, nullptr},
		{"name server", true, "Fatal t1390"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		LoopbackServer game;
		if (!c.nameServer) {
			ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
			ASSERT_TRUE(game.Accept());
		}
		XSocket& connection = c.nameServer ? NameServerConnection : GameServerConnection;
		LoopbackServer& peer = c.nameServer ? name : game;
		modal.Clear();
		// A small socket buffer on our side; the peer reads nothing until a send gives up.
		const int small = 8192;
		setsockopt(static_cast<SOCKET>(connection.Socket()), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small),
			sizeof small);
		constexpr int MAX_FRAMES = 20000;  // far more than the socket buffers on both sides hold
		int whole = 0;
		while (whole < MAX_FRAMES && connection.Send(Bytes(frame), frame.size()))
			++whole;
		ASSERT_LT(whole, MAX_FRAMES);
		EXPECT_FALSE(connection.IsConnected());
		EXPECT_FALSE(connection.Send(Bytes(frame), frame.size()));

		// The pump reports the drop once, as it reports a close by the server.
		Pump();
		Pump();
		if (c.report != nullptr) {
			const std::vector<std::string> shown = modal.Shown();
			EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(c.report)), 1);
		} else {
			EXPECT_TRUE(modal.Shown().empty());
		}

		// The peer gets the accepted frames whole, then perhaps a cut one, then the close.
		const std::string got = peer.Receive(static_cast<std::size_t>(MAX_FRAMES + 1) * frame.size(), 10000);
		ASSERT_GE(got.size(), whole * frame.size());
		EXPECT_LT(got.size(), (whole + 1) * frame.size());
		for (int i = 0; i < whole; ++i) {
			if (got.compare(i * frame.size(), frame.size(), frame) != 0) {
				ADD_FAILURE() << "frame " << i << " is not whole";
				break;
			}
		}
		if (!c.nameServer) {
			// Later game-first requests go to the name server, as after any game-server loss.
			const std::string next = Frame('$', "Anext") + '\0';
			SendGameFirst(Bytes(next), next.size());
			EXPECT_EQ(name.Receive(next.size(), 2000), next);
		}
	}
}
