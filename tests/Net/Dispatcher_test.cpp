#include <gtest/gtest.h>

#include <string>

#include "Core/Util/KrExceptions.h"
#include "NetTestSupport.h"
#include "Net/DispatchPacket.h"
#include "Net/NetworkPump.h"
#include "Net/PacketReader.h"
#include "Net/ReplayRecording.h"
#include "Net/SessionMessages.h"

namespace {

void Dispatch(const std::string& payload, PacketSource source = PacketSource::NameServer)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), source);
}

class DispatcherTest : public ::testing::Test {
protected:
	void SetUp() override { ResetNetworkState(); }
	void TearDown() override { ResetNetworkState(); }
	RecordingHooks hooks;
};

}  // namespace

TEST_F(DispatcherTest, ScenesSeeTheMessageFirstHighestSlotFirst)
{
	std::string seenBy;
	hooks.scenes = {
		[&](std::uint8_t, kr::PacketReader&) { seenBy += "0"; return false; },
		nullptr,  // an empty slot
		[&](std::uint8_t type, kr::PacketReader& reader) {
			seenBy += "2";
			EXPECT_EQ(type, 'U');
			EXPECT_EQ(reader.Remaining(), 6u);
			return true;
		},
		[&](std::uint8_t, kr::PacketReader&) { seenBy += "3"; return false; },
	};
	Dispatch("U !!!!!");
	EXPECT_EQ(seenBy, "32");  // slot 2 took it, so slot 0 never saw it
	// The type handler ran all the same: the clock was set.
	EXPECT_EQ(ServerClock, 95u * 95 * 95 * 95 + 95 * 95 * 95 + 95 * 95 + 95 + 1);
}

TEST_F(DispatcherTest, ShortAndUnknownMessagesAreDroppedQuietly)
{
	hooks.screenState = SCREEN_BATTLE;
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
	// None of them reached a handler that acts: no notice, no screen, no field.
	for (const std::string& call : hooks.calls)
		EXPECT_EQ(call.rfind("Scene", 0), 0u) << call;
}

TEST_F(DispatcherTest, LoginResultsRedirectsAndPingRepliesOnlyFromTheNameServer)
{
	PingStamps[3] = 1000;
	hooks.counter = 1500;
	const std::string refusal = "  $";
	for (const PacketSource source : {PacketSource::GameServer, PacketSource::Replay}) {
		Dispatch(refusal, source);
		Dispatch("$#", source);
		Dispatch("!)127.0.0.1 ! !", source);
	}
	EXPECT_TRUE(hooks.calls.empty());
	EXPECT_EQ(PingTime, 0);
	Dispatch("$#");
	EXPECT_EQ(PingTime, 500);
	Dispatch(refusal);
	EXPECT_TRUE(hooks.Called("Error text:1376"));
	// Other session messages may come from either server.
	hooks.calls.clear();
	Dispatch(" ;", PacketSource::GameServer);
	EXPECT_TRUE(hooks.Called("ChannelSelect 2"));
}

TEST_F(DispatcherTest, RecordsInBattleMessagesWhileRecording)
{
	ReplayRecorder.state = 2;
	ReplayRecorder.mode = REPLAY_RECORDING;
	ReplayRecorder.startTick = hooks.tick;
	hooks.tick += 1234;  // 12 deciseconds later
	const std::string move = "&" + std::string(14, '!') + "!";
	Dispatch(move);
	hooks.tick += 500;
	Dispatch("&" + std::string(14, '!') + " ");  // byte 15 ' ': left out
	Dispatch("# hello");                            // chat kind ' ': recorded as kind '1'
	Dispatch("#!hello");                            // another kind: left out
	Dispatch("(1234$");                             // '(' with byte 5 '$': left out
	Dispatch(")1234'");                             // ')' with byte 5 '\'': left out
	Dispatch("U !!!!!");                            // not an in-battle type
	Dispatch("%" + std::string(300, '!'));          // too long to record
	Dispatch("'", PacketSource::Replay);            // replayed: never recorded again
	ASSERT_EQ(hooks.replayLines.size(), 2u);

	auto restore = [](const std::string& line, std::uint32_t decisecond) {
		const std::size_t blank = line.find(' ');
		std::string text = line.substr(blank + 1, line.size() - blank - 2);
		ReplayRecorder.lastDecisecond = decisecond;
		ScrambleReplayLine(text.data(), 0);
		return line.substr(0, blank) + "|" + text;
	};
	EXPECT_EQ(restore(hooks.replayLines[0], 12), "12|" + move);
	EXPECT_EQ(restore(hooks.replayLines[1], 17), "5|#1hello");
	EXPECT_EQ(hooks.replayLines[1].back(), '\n');
	EXPECT_NE(hooks.replayLines[1], "5 #1hello\n");  // the text is scrambled
}

TEST_F(DispatcherTest, PlaybackDropsLiveInBattleMessagesButChatAndAlliance)
{
	int offered = 0;
	hooks.scenes = {[&](std::uint8_t, kr::PacketReader&) { ++offered; return false; }};
	ReplayRecorder.state = 2;
	ReplayRecorder.mode = REPLAY_PLAYBACK;
	Dispatch("%abc");
	Dispatch("'abc");
	EXPECT_EQ(offered, 0);
	Dispatch("#abc");
	Dispatch("3abc");
	Dispatch("%abc", PacketSource::Replay);  // the replay's own stream goes through
	EXPECT_EQ(offered, 3);
	EXPECT_TRUE(hooks.replayLines.empty());
}

TEST_F(DispatcherTest, ConditionalTypes)
{
	// 'O' only in battle; '-' only with byte 1 in '\''..'O'; ';' only with '!'; 'U' only with ' '.
	Dispatch("-'");
	EXPECT_TRUE(hooks.Called("Notice 1200 text:1452"));
	hooks.calls.clear();
	Dispatch("-&");
	Dispatch("-P");
	Dispatch("-+");
	EXPECT_TRUE(hooks.calls.empty());
	Dispatch("U!!!!!!");
	EXPECT_EQ(ServerClock, 0u);
}
