#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "NetTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "UnixTools.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"

// The login road against the scripted fake servers of tools/: greeting, scrambled login
// (descrambled by the fake with its own code), acceptance with a profile, redirect, join
// handshake, 'S' answer, clock and ping.
namespace {

constexpr std::uint32_t CLOCK = 1700000000;

using unix_tools::ReadFile;
using unix_tools::StartFake;
using unix_tools::StartTool;
using unix_tools::Wide;
using unix_tools::WinePath;
using unix_tools::WriteFile;

bool WaitForLog(const std::string& log, const std::string& what, DWORD waitMs = 8000)
{
	return unix_tools::WaitForText(log, what, waitMs);
}

void SetLogin(const std::wstring& id, const std::wstring& password)
{
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(id.data(), id.data() + id.size()));
	Config.password = kr::WString::FromRangeZ(kr::RangeW(password.data(), password.data() + password.size()));
}

class FakeServers : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		Config.curUnitDeck = 1;
		const DWORD pid = GetCurrentProcessId();
		fakes = "/tmp/zelt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
			+ std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(WinePath(fakes).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		// Ports of this process only, below 32768 as the fakes require.
		namePort = static_cast<std::uint16_t>(20000 + (pid % 3000) * 4 + (++testNumber % 2) * 2);
		gamePort = static_cast<std::uint16_t>(namePort + 1);
	}
	// Starts both fakes; accountJson is the name server's "account" member.
	void StartFakes(const std::string& accountJson)
	{
		WriteFile(fakes + "/name.json", "{\"key\": 4660, \"account\": " + accountJson + ","
			" \"profile\": {\"nickname\": \"Nick\", \"unit_decks\": 3, \"skill_decks\": 2},"
			" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
			" \"lifetime\": 10, \"stop_when_idle\": true}");
		WriteFile(fakes + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": " + std::to_string(CLOCK)
			+ ", \"lifetime\": 10, \"stop_when_idle\": true}");
		DeleteFileW(WinePath(fakes + "/name.log").c_str());
		DeleteFileW(WinePath(fakes + "/game.log").c_str());
		ASSERT_TRUE(StartFake("fake_name_server.py", namePort, fakes + "/name.json", fakes + "/name.log"));
		ASSERT_TRUE(StartFake("fake_game_server.py", gamePort, fakes + "/game.json", fakes + "/game.log"));
		ASSERT_TRUE(WaitForLog(fakes + "/name.log", "\"listening\""));
		ASSERT_TRUE(WaitForLog(fakes + "/game.log", "\"listening\""));
	}

	// Pumps until done() or a few seconds have passed. Entering the game on the acceptance
	// sends the first probe.
	template <typename Done>
	void PumpUntil(Done done)
	{
		const DWORD until = GetTickCount() + 8000;
		while (!done() && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = world.tick + 50;
			PumpNetwork();
		}
	}

	std::string fakes;
	std::uint16_t namePort = 0;
	std::uint16_t gamePort = 0;
	static inline int testNumber = 0;
};

}  // namespace

TEST_F(FakeServers, TheNameServersDescramblerPassesTheFixedVectors)
{
	// The same vectors that Login_test has the client's scrambler write.
	const std::string log = fakes + "/self-test.log";
	DeleteFileW(WinePath(log).c_str());
	ASSERT_TRUE(StartTool("fake_name_server.py", L"--self-test --log " + Wide(log)));
	ASSERT_TRUE(WaitForLog(log, "\"self_test\"")) << ReadFile(log);
	EXPECT_NE(ReadFile(log).find("\"ok\": true"), std::string::npos) << ReadFile(log);
}

TEST_F(FakeServers, TheLoginRoadFromGreetingToTheServerClock)
{
	SetLogin(L"tester", L"secret");
	StartFakes("{\"id\": \"tester\", \"password\": \"secret\"}");
	// The counter moves on at every read, so the probe's round trip is a whole number of
	// steps above 0 whenever its reply is matched with its stamp.
	world.counterStep = 100;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
	PumpUntil([] { return ServerClock == CLOCK && PingTime != 0; });

	EXPECT_EQ(ServerClock, CLOCK);
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_TRUE(GameServerConnection.IsConnected());
	EXPECT_EQ(OwnNickname.Plain(), "Nick");
	EXPECT_GT(PingTime, 0);
	EXPECT_EQ(PingTime % 100, 0);
	EXPECT_NE(SceneRegistry.slots[0], nullptr);  // the game was entered
	EXPECT_EQ(ScreenState, SCREEN_CHANNEL_SELECT);
	EXPECT_EQ(ScreenMode, 4);
	// The one message is the channel-select picture's, which this test gives neither a file
	// nor a device to load it.
	EXPECT_EQ(modal.Shown().size(), 1u);
	const std::string nameLog = ReadFile(fakes + "/name.log");
	const std::string gameLog = ReadFile(fakes + "/game.log");
	EXPECT_NE(nameLog.find("\"id\": \"tester\", \"password_ok\": true"), std::string::npos) << nameLog;
	EXPECT_EQ(nameLog.find("secret"), std::string::npos);
	EXPECT_NE(nameLog.find("\"event\": \"ping\""), std::string::npos) << nameLog;
	EXPECT_NE(gameLog.find("\"well_formed\": true, \"token_ok\": true"), std::string::npos) << gameLog;
	EXPECT_NE(gameLog.find("\"nickname\": \"Nick\""), std::string::npos) << gameLog;
	EXPECT_NE(gameLog.find("\"unit_deck\": 1"), std::string::npos) << gameLog;
	EXPECT_NE(gameLog.find("\"ok\": true, \"event\": \"m_reply\""), std::string::npos) << gameLog;
}

TEST_F(FakeServers, AHangulIdTravelsAsCp949AndAWrongPasswordIsRefused)
{
	// "테스터" in the fake's account; the client sends it converted to code page 949.
	SetLogin(L"\xD14C\xC2A4\xD130", L"wrong");
	StartFakes("{\"id\": \"\\ud14c\\uc2a4\\ud130\", \"password\": \"secret\"}");
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
	PumpUntil([this] { return !modal.Shown().empty(); });

	const std::string nameLog = ReadFile(fakes + "/name.log");
	EXPECT_NE(nameLog.find("\"id\": \"\\ud14c\\uc2a4\\ud130\", \"password_ok\": false"), std::string::npos) << nameLog;
	EXPECT_EQ(modal.Shown(), std::vector<std::string>{"Error t1380"});
	EXPECT_EQ(world.sleeps, std::vector<std::uint32_t>{3000});
	EXPECT_EQ(Config.password.Count(), 0u);
	EXPECT_EQ(LoginState, Greeted);
	EXPECT_TRUE(NameServerConnection.IsConnected());
}
