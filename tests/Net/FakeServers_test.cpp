#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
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

class FakeServers : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetNetworkState();
		hooks.realWait = true;
		hooks.curUnitDeck = 1;
		const DWORD pid = GetCurrentProcessId();
		folder = "/tmp/zelt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
			+ std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(WinePath(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		// Ports of this process only, below 32768 as the fakes require.
		namePort = static_cast<std::uint16_t>(20000 + (pid % 3000) * 4 + (++testNumber % 2) * 2);
		gamePort = static_cast<std::uint16_t>(namePort + 1);
	}
	void TearDown() override { ResetNetworkState(); }

	// Starts both fakes; accountJson is the name server's "account" member.
	void StartFakes(const std::string& accountJson)
	{
		WriteFile(folder + "/name.json", "{\"key\": 4660, \"account\": " + accountJson + ","
			" \"profile\": {\"nickname\": \"Nick\", \"unit_decks\": 3, \"skill_decks\": 2},"
			" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
			" \"lifetime\": 10, \"stop_when_idle\": true}");
		WriteFile(folder + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": " + std::to_string(CLOCK)
			+ ", \"lifetime\": 10, \"stop_when_idle\": true}");
		DeleteFileW(WinePath(folder + "/name.log").c_str());
		DeleteFileW(WinePath(folder + "/game.log").c_str());
		ASSERT_TRUE(StartFake("fake_name_server.py", namePort, folder + "/name.json", folder + "/name.log"));
		ASSERT_TRUE(StartFake("fake_game_server.py", gamePort, folder + "/game.json", folder + "/game.log"));
		ASSERT_TRUE(WaitForLog(folder + "/name.log", "\"listening\""));
		ASSERT_TRUE(WaitForLog(folder + "/game.log", "\"listening\""));
	}

	// Pumps until done() or a few seconds have passed; sends the first probe once logged
	// in, as the game window does when it is entered.
	template <typename Done>
	void PumpUntil(Done done)
	{
		bool pinged = false;
		const DWORD until = GetTickCount() + 8000;
		while (!done() && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = hooks.tick + 50;
			PumpNetwork();
			if (LoginState == LoggedIn && !pinged) {
				SendPing();
				pinged = true;
			}
		}
	}

	RecordingHooks hooks;
	std::string folder;
	std::uint16_t namePort = 0;
	std::uint16_t gamePort = 0;
	static inline int testNumber = 0;
};

}  // namespace

TEST_F(FakeServers, TheNameServersDescramblerPassesTheFixedVectors)
{
	// The same vectors that Login_test has the client's scrambler write.
	const std::string log = folder + "/self-test.log";
	DeleteFileW(WinePath(log).c_str());
	ASSERT_TRUE(StartTool("fake_name_server.py", L"--self-test --log " + Wide(log)));
	ASSERT_TRUE(WaitForLog(log, "\"self_test\"")) << ReadFile(log);
	EXPECT_NE(ReadFile(log).find("\"ok\": true"), std::string::npos) << ReadFile(log);
}

TEST_F(FakeServers, TheLoginRoadFromGreetingToTheServerClock)
{
	hooks.loginId = L"tester";
	hooks.loginPassword = L"secret";
	StartFakes("{\"id\": \"tester\", \"password\": \"secret\"}");
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
	PumpUntil([] { return ServerClock == CLOCK; });
	hooks.counter += 100;
	PumpUntil([] { return PingTime != 0; });

	EXPECT_EQ(ServerClock, CLOCK);
	EXPECT_EQ(LoginState, LoggedIn);
	EXPECT_TRUE(GameServerConnection.IsConnected());
	EXPECT_EQ(OwnNickname.Plain(), "Nick");
	EXPECT_EQ(PingTime, 100);
	EXPECT_TRUE(hooks.Called("EnterGame"));
	EXPECT_TRUE(hooks.Called("ChannelSelect 0"));
	const std::string nameLog = ReadFile(folder + "/name.log");
	const std::string gameLog = ReadFile(folder + "/game.log");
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
	hooks.loginId = L"\xD14C\xC2A4\xD130";
	hooks.loginPassword = L"wrong";
	StartFakes("{\"id\": \"\\ud14c\\uc2a4\\ud130\", \"password\": \"secret\"}");
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
	PumpUntil([this] { return hooks.Called("Focus"); });

	const std::string nameLog = ReadFile(folder + "/name.log");
	EXPECT_NE(nameLog.find("\"id\": \"\\ud14c\\uc2a4\\ud130\", \"password_ok\": false"), std::string::npos) << nameLog;
	EXPECT_EQ(hooks.calls, (std::vector<std::string>{"WipePassword", "Sleep 3000", "DestroyConnectingDialog",
							   "Error text:1380", "ClearPasswordField", "Focus"}));
	EXPECT_EQ(LoginState, Greeted);
	EXPECT_TRUE(NameServerConnection.IsConnected());
}
