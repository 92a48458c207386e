#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/CLString.h"
#include "Fs/Replay/ReplayFiles.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/BattleStateMessages.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/PacketReader.h"
#include "Net/RoomState.h"
#include "Net/XSocket.h"
#include "UnixTools.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"

// Playback through the fake game server over a real socket: the master's client uploads the
// lines of a replay file when they are due, the fake echoes each one back as 'G', and the
// client dispatches the echo as if it had come live.
namespace {

using unix_tools::ReadFile;
using unix_tools::StartFake;
using unix_tools::WinePath;
using unix_tools::WriteFile;

constexpr std::int32_t REPLAY_END_DIALOG = 20068;

// Every message the scenes are offered, as its type and its length.
std::vector<std::string> Offered;

class OfferProbe : public Scene<OfferProbe, 5> {
public:
	bool HandlePacket(std::uint8_t type, kr::PacketReader& reader) override
	{
		// The session's own messages (challenges, the clock) are not the replay's.
		if (type == 'G' || ReplayRecorder::IsRecordedType(type))
			Offered.push_back(std::string(1, static_cast<char>(type)) + std::to_string(reader.Remaining() + 1));
		return false;
	}
};

std::string Hexed(const std::string& bytes)
{
	static const char DIGITS[] = "0123456789abcdef";
	std::string out;
	for (const char c : bytes) {
		out.push_back(DIGITS[static_cast<unsigned char>(c) >> 4]);
		out.push_back(DIGITS[static_cast<unsigned char>(c) & 15]);
	}
	return out;
}

class ReplayPlaybackTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		Offered.clear();
		const DWORD pid = GetCurrentProcessId();
		fakes = "/tmp/zelt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
			+ std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(WinePath(fakes).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		// A port of this process's own block, below 32768 as the fakes require.
		port = static_cast<std::uint16_t>(20000 + (pid % 3000) * 4 + (++testNumber % 4));
		WriteFile(fakes + "/game.json", "{\"challenge\": 77, \"lifetime\": 20, \"stop_when_idle\": true}");
		DeleteFileW(WinePath(fakes + "/game.log").c_str());
		ASSERT_TRUE(StartFake("fake_game_server.py", port, fakes + "/game.json", fakes + "/game.log"));
		ASSERT_TRUE(unix_tools::WaitForText(fakes + "/game.log", "\"listening\"", 8000));
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", port));
		// The name server is a silent socket of the test's: the description goes there.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		(new OfferProbe)->Register();
	}
	void TearDown() override
	{
		IsRoomMaster = 0;
		GameServerConnection.Close();
		NameServerConnection.Close();
		NetTest::TearDown();
	}
	std::string Log() const { return ReadFile(fakes + "/game.log"); }
	// The texts the fake received as replay uploads, in hex.
	std::string Uploads() const
	{
		std::string texts;
		const std::string log = Log();
		for (std::size_t at = log.find("\"replay_line\""); at != std::string::npos; at = log.find("\"replay_line\"", at + 1)) {
			const std::size_t start = log.rfind("\"text\": \"", at) + 9;
			texts += log.substr(start, log.find('"', start) - start) + ";";
		}
		return texts;
	}
	// Pumps the connection for a while, or until done().
	template <typename Done>
	void PumpUntil(Done done, DWORD waitMs = 5000)
	{
		const DWORD until = GetTickCount() + waitMs;
		while (!done() && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = world.tick + 20;
			PumpNetwork();
		}
	}
	// Records a battle on map m with the messages at their ms and saves it as "r1".
	void RecordAndSave(const std::vector<std::pair<std::uint32_t, std::string>>& messages)
	{
		ReplayRecorder::mode = ReplayMode::Record;
		const std::uint32_t start = world.tick;
		ReplayRecorder::BeginBattle("m");
		for (const auto& [ms, message] : messages) {
			world.tick = start + ms;
			ReplayRecorder::RecordMessage(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
		}
		world.tick = start + 1000;
		ReplayRecorder::EndBattle();
		ASSERT_TRUE(SaveReplay(L"r1"));
	}
	// The replay room's battle start, with the replay r1 opened by this client.
	void StartPlayback(bool master)
	{
		IsRoomMaster = master ? 1 : 0;
		ReplayRecorder::mode = ReplayMode::Play;
		OpenReplay("r1");
		ASSERT_FALSE(ReplayRecorder::playbackPath.empty());
		EXPECT_EQ(name.Receive(20).substr(4, 14), "DHMapName: m\n`");
		ReplayRecorder::BeginBattle("m");
		start = world.tick;
	}
	// A frame at ms after the playback start.
	void FrameAt(std::uint32_t ms)
	{
		world.tick = start + ms;
		ReplayRecorder::Tick();
	}

	LoopbackServer name;
	std::string fakes;
	std::uint16_t port = 0;
	std::uint32_t start = 0;
	static inline int testNumber = 0;
};

}  // namespace

TEST_F(ReplayPlaybackTest, DueLinesGoUpAtTheirDecisecondsAndComeBackAsIfLive)
{
	const std::string move = "&" + std::string(14, '!') + "!";
	const std::string chat = "# #Bob \"hi";
	const std::string spawn = "%" + std::string(299, 's');
	RecordAndSave({{350, move}, {610, chat}, {900, spawn}});
	StartPlayback(true);
	FrameAt(0);
	ASSERT_NE(ReplayRecorder::playbackFile, nullptr);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Running);

	// 3 deciseconds are due only once more than 3 have passed.
	FrameAt(350);
	PumpUntil([] { return false; }, 300);
	EXPECT_EQ(Uploads(), "");
	FrameAt(400);
	PumpUntil([] { return !Offered.empty() && Offered.back() == "&16"; });
	EXPECT_EQ(Uploads(), Hexed(move) + ";");

	// While the replay plays, a live move is dropped and a live chat line is shown.
	Offered.clear();
	net_test::Dispatch(move);
	net_test::Dispatch("#\"#Amy \"yo");
	EXPECT_EQ(Offered, (std::vector<std::string>{"#10"}));

	FrameAt(650);  // 6 deciseconds: the chat line (3 + 3) is not due yet
	FrameAt(700);
	FrameAt(1000);  // the 300-byte line, then the end of the data
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	PumpUntil([] { return CConsole::Find(REPLAY_END_DIALOG) != nullptr; });
	EXPECT_NE(CConsole::Find(REPLAY_END_DIALOG), nullptr);
	EXPECT_EQ(Uploads(), Hexed(move) + ";" + Hexed("#1#Bob \"hi") + ";" + Hexed(spawn) + ";" + Hexed("I") + ";");
	// Each echo is offered as 'G', then dispatched as the message it carries, whole.
	EXPECT_EQ(Offered, (std::vector<std::string>{"#10", "G11", "#10", "G301", "%300", "G2"}));
	bool replayedChat = false;
	for (const std::string& line : ChatLines())
		replayedChat = replayedChat || (line.find("[R]") != std::string::npos && line.find("hi") != std::string::npos);
	EXPECT_TRUE(replayedChat) << testing::PrintToString(ChatLines());
	ReplayRecorder::Tick();
	EXPECT_EQ(ReplayRecorder::playbackFile, nullptr);  // closed by the next frame
}

TEST_F(ReplayPlaybackTest, AGuestNeverOpensTheFileAndPlaysOnlyTheEchoes)
{
	RecordAndSave({{350, "%one"}});
	StartPlayback(false);
	FrameAt(0);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Running);
	EXPECT_EQ(ReplayRecorder::playbackFile, nullptr);
	FrameAt(5000);
	PumpUntil([] { return false; }, 300);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Running);
	EXPECT_EQ(Uploads(), "");

	// The master's lines come back to every client; the end stops the guest too.
	SendReplayLine("%two", 4, false);
	SendReplayLine("I", 1, false);
	PumpUntil([] { return CConsole::Find(REPLAY_END_DIALOG) != nullptr; });
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	EXPECT_EQ(Offered, (std::vector<std::string>{"G5", "%4", "G2"}));
}

TEST_F(ReplayPlaybackTest, AFileWithOnlyItsHeadEndsAtOnce)
{
	RecordAndSave({});
	StartPlayback(true);
	FrameAt(0);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	PumpUntil([] { return CConsole::Find(REPLAY_END_DIALOG) != nullptr; });
	EXPECT_EQ(Uploads(), Hexed("I") + ";");
	EXPECT_EQ(Offered, (std::vector<std::string>{"G2"}));
}
