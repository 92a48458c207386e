#include <gtest/gtest.h>

#include <string>

#include "Core/Data/CLString.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "NetTestSupport.h"
#include "Net/DispatchPacket.h"
#include "Net/NetworkPump.h"
#include "Net/PacketReader.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Notice.h"

namespace {

void Dispatch(const std::string& payload, PacketSource source = PacketSource::NameServer)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), source);
}

// A registered scene whose packet hook notes what it was offered and takes the message
// when told to; it reads one byte of what it takes, as a scene's own reading does.
std::string offeredTo;
std::size_t remainingSeen = 0;

template <std::uint32_t N>
class ProbeScene : public Scene<ProbeScene<N>, N> {
public:
	explicit ProbeScene(bool takes) : takes(takes) {}
	bool HandlePacket(std::uint8_t type, kr::PacketReader& reader) override
	{
		offeredTo += std::to_string(N) + static_cast<char>(type);
		if (takes) {
			remainingSeen = reader.Remaining();
			reader.GetDigit();
		}
		return takes;
	}
	bool takes;
};

// The recorded lines of ReplayLineBuffer, each ending in its newline.
std::vector<std::string> RecordedLines()
{
	const std::string text(ReplayLineBuffer.Data() != nullptr ? ReplayLineBuffer.Data() : "", ReplayLineBuffer.Length());
	std::vector<std::string> lines;
	for (std::size_t start = 0; start < text.size();) {
		const std::size_t end = text.find('\n', start);
		lines.push_back(text.substr(start, end - start + 1));
		start = end + 1;
	}
	return lines;
}

class DispatcherTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		offeredTo.clear();
	}
};

}  // namespace

TEST_F(DispatcherTest, TheRegisteredScenesSeeTheMessageFirstHighestIdFirst)
{
	// Scene 6 does not take the message, scene 5 takes it, so scene 4 never sees it; slots
	// 0 to 3 stay empty. The clock handler runs all the same, after scene 5 read one byte:
	// in-place handlers read the payload whatever a scene consumed.
	(new ProbeScene<4>(false))->Register();
	(new ProbeScene<5>(true))->Register();
	(new ProbeScene<6>(false))->Register();
	ASSERT_EQ(SceneRegistry.count, 7u);
	Dispatch("U !!!!!");
	EXPECT_EQ(offeredTo, "6U5U");
	EXPECT_EQ(remainingSeen, 6u);  // the reader starts after the type byte
	EXPECT_EQ(ServerClock, 95u * 95 * 95 * 95 + 95 * 95 * 95 + 95 * 95 + 95 + 1);

	// With the taking scene gone the walk reaches the lowest.
	SceneRegistry.Close(5);
	offeredTo.clear();
	Dispatch("-'");
	EXPECT_EQ(offeredTo, "6-4-");
	EXPECT_EQ(NoticeText(), T(1452));
}

// A scene whose hook stops every message it is offered.
class StoppingScene : public Scene<StoppingScene, 2> {
public:
	bool HandlePacket(std::uint8_t type, kr::PacketReader&) override
	{
		offeredTo += "stop" + std::string(1, static_cast<char>(type));
		throw kr::ThrowAbort{};
	}
};

TEST_F(DispatcherTest, AHookThatAbortsEndsOnlyThatMessage)
{
	(new ProbeScene<4>(false))->Register();
	(new StoppingScene)->Register();
	(new ProbeScene<1>(false))->Register();
	// The abort ends the walk and the message's handler, and stays inside the dispatch: the
	// frame reader would take it for an empty socket and leave the next frames waiting.
	EXPECT_NO_THROW(Dispatch("U !!!!!"));
	EXPECT_EQ(offeredTo, "4Ustop" "U");
	EXPECT_EQ(ServerClock, 0u);
	SceneRegistry.Close(2);
	offeredTo.clear();
	Dispatch("U !!!!!");
	EXPECT_EQ(offeredTo, "4U1U");
	EXPECT_NE(ServerClock, 0u);
}

TEST_F(DispatcherTest, ShortAndUnknownMessagesAreDroppedQuietly)
{
	ScreenState = SCREEN_BATTLE;
	const std::string messages[] = {
		"", " ", "  ", "-", "U", "U ", "U !!", "S!!", "\"\"", "$", "!", "!#ab", ";", "O",
		" #!!!!", " !", "+abc", "8", "=", "\xFF", "]", "-P", "U!!!!!!",
	};
	for (const std::string& m : messages) {
		SCOPED_TRACE(m);
		EXPECT_NO_THROW(Dispatch(m));
	}
	EXPECT_EQ(ServerClock, 0u);
	EXPECT_FALSE(GameServerConnection.IsConnected());
	// None of them reached a handler that acts: no notice, no dialog, no screen change.
	EXPECT_EQ(NoticeText(), L"");
	EXPECT_TRUE(modal.Shown().empty());
	EXPECT_EQ(ScreenState, SCREEN_BATTLE);
	EXPECT_EQ(LoginState, NotGreeted);
}

TEST_F(DispatcherTest, LoginResultsRedirectsAndPingRepliesOnlyFromTheNameServer)
{
	PingStamps[3] = 1000;
	world.counter = 1500;
	const std::string refusal = "  $";
	for (const PacketSource source : {PacketSource::GameServer, PacketSource::Replay}) {
		Dispatch(refusal, source);
		Dispatch("$#", source);
		Dispatch("!)127.0.0.1 ! !", source);
	}
	EXPECT_TRUE(modal.Shown().empty());
	EXPECT_EQ(NoticeText(), L"");
	EXPECT_EQ(PingTime, 0);
	Dispatch("$#");
	EXPECT_EQ(PingTime, 500);
	Dispatch(refusal);
	EXPECT_TRUE(modal.Saw("Error t1376"));
	// Other session messages may come from either server.
	Dispatch(" ;", PacketSource::GameServer);
	EXPECT_EQ(ScreenState, 2);
}

TEST_F(DispatcherTest, RecordsInBattleMessagesIntoTheReplayLineBuffer)
{
	ReplayLineBuffer.Reset();
	ReplayRecorder::state = ReplayState::Running;
	ReplayRecorder::mode = ReplayMode::Record;
	ReplayRecorder::startTick = world.tick;
	world.tick += 1234;  // 12 deciseconds later
	const std::string move = "&" + std::string(14, '!') + "!";
	Dispatch(move);
	world.tick += 500;
	Dispatch("&" + std::string(14, '!') + " ");  // byte 15 ' ': left out
	Dispatch("# hello");                            // chat kind ' ': recorded as kind '1'
	Dispatch("#!hello");                            // another kind: left out
	Dispatch("(1234$");                             // '(' with byte 5 '$': left out
	Dispatch(")1234'");                             // ')' with byte 5 '\'': left out
	Dispatch("U !!!!!");                            // not an in-battle type
	const std::string spawn = "%" + std::string(299, '!');
	Dispatch(spawn);                                // 300 bytes: recorded whole
	Dispatch("%" + std::string(4090, '!'));         // longer than any echo can carry
	Dispatch("'", PacketSource::Replay);            // replayed: never recorded again
	const std::vector<std::string> lines = RecordedLines();
	ASSERT_EQ(lines.size(), 3u);

	auto restore = [](const std::string& line, std::uint32_t decisecond) {
		const std::size_t blank = line.find(' ');
		std::string text = line.substr(blank + 1, line.size() - blank - 2);
		ReplayRecorder::timeStamp = decisecond;
		ScrambleReplayLine(text.data(), 0);
		return line.substr(0, blank) + "|" + text;
	};
	EXPECT_EQ(restore(lines[0], 12), "12|" + move);
	EXPECT_EQ(restore(lines[1], 17), "5|#1hello");
	EXPECT_EQ(restore(lines[2], 17), "0|" + spawn);
	EXPECT_NE(lines[1], "5 #1hello\n");  // the text is scrambled
}

TEST_F(DispatcherTest, PlaybackDropsLiveInBattleMessagesButChatAndAlliance)
{
	(new ProbeScene<4>(false))->Register();
	ReplayLineBuffer.Reset();
	ReplayRecorder::state = ReplayState::Running;
	ReplayRecorder::mode = ReplayMode::Play;
	Dispatch("%abc");
	Dispatch("'abc");
	EXPECT_EQ(offeredTo, "");
	Dispatch("#abc");
	Dispatch("3abc");
	Dispatch("%abc", PacketSource::Replay);  // the replay's own stream goes through
	EXPECT_EQ(offeredTo, "4#434%");
	EXPECT_EQ(ReplayLineBuffer.Length(), 0u);
}

TEST_F(DispatcherTest, ConditionalTypes)
{
	// 'O' only in battle; '-' only with byte 1 in '\''..'O'; ';' only with '!'; 'U' only with ' '.
	Dispatch("-'");
	EXPECT_EQ(NoticeText(), T(1452));
	NoticeObject.Clear();
	Dispatch("-&");
	Dispatch("-P");
	Dispatch("-+");
	EXPECT_EQ(NoticeText(), L"");
	Dispatch("U!!!!!!");
	EXPECT_EQ(ServerClock, 0u);
}
