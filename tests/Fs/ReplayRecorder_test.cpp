/*
 * Drives the recorder's state object directly: the tests set its mode, state and fields by hand,
 * move the clock through FakeTick::now, and look at what Tick, AppendReplayPlayTime and
 * ScrambleReplayLine leave behind. The object and its two text buffers are globals, so the fixture
 * resets them before each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Data/CLString.h"
#include "FakeTick.h"
#include "Fs/ReplayRecorder.h"

namespace {

class ReplayRecorderTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ReplayRecorder = ReplayRecorderState{};
		ReplayHeaderBuffer.Reset();
		ReplayLineBuffer.Reset();
	}
	void TearDown() override
	{
		// The file has to be closed before the state is replaced, since the assignment would lose
		// the only pointer to it.
		ReplayRecorder.ClosePlaybackFile();
		ReplayRecorder = ReplayRecorderState{};
	}
	static std::string Header() { return std::string(ReplayHeaderBuffer.Data(), ReplayHeaderBuffer.Length()); }
	FakeTick tick;
};

}  // namespace

TEST_F(ReplayRecorderTest, AStartingRecordingRunsFromNowWithAFreshLineBuffer)
{
	ReplayLineBuffer.Append("stale\n");
	ReplayRecorder.state = ReplayRecorderState::STARTING;
	ReplayRecorder.lastDecisecond = 77;
	FakeTick::now = 123456;
	ReplayRecorder.Tick();
	EXPECT_EQ(ReplayRecorder.state, ReplayRecorderState::RUNNING);
	EXPECT_EQ(ReplayRecorder.startTick, 123456u);
	EXPECT_EQ(ReplayRecorder.lastDecisecond, 0u);
	EXPECT_EQ(ReplayLineBuffer.Length(), 0u);
	// One growth step shows that the buffer was allocated anew, not just emptied.
	EXPECT_EQ(ReplayLineBuffer.Capacity(), CLString::GROW_STEP);
	// Running: a tick changes nothing.
	FakeTick::now += 1000;
	ReplayRecorder.Tick();
	EXPECT_EQ(ReplayRecorder.startTick, 123456u);
}

TEST_F(ReplayRecorderTest, PlaybackFilesAreClosedWhenStartingAndWhenIdle)
{
	for (const std::int32_t state : {ReplayRecorderState::STARTING, ReplayRecorderState::IDLE}) {
		SCOPED_TRACE(state);
		ReplayRecorder.mode = ReplayRecorderState::MODE_PLAYBACK;
		ReplayRecorder.state = state;
		ReplayRecorder.playbackFile = std::tmpfile();
		ASSERT_NE(ReplayRecorder.playbackFile, nullptr);
		// Without this the second pass would find the first one's line and count 10 bytes instead
		// of 5.
		ReplayLineBuffer.Reset();
		ReplayLineBuffer.Append("kept\n");
		ReplayRecorder.Tick();
		EXPECT_EQ(ReplayRecorder.playbackFile, nullptr);
		EXPECT_EQ(ReplayLineBuffer.Length(), 5u);  // playing back leaves the recorded lines alone
	}
}

TEST_F(ReplayRecorderTest, PlayTimeOnlyWhileABattleIsRecorded)
{
	ReplayHeaderBuffer.Append("MapName: m\n");
	ReplayRecorder.startTick = 1000;
	FakeTick::now = 3500;
	struct Case {
		std::int32_t mode;
		std::int32_t state;
		bool written;
	};
	// The cases share one header buffer, so the single PlayTime line at the end proves that the
	// first two wrote nothing. Its value is 3500 - 1000 = 2500 ms.
	const Case cases[] = {
		{ReplayRecorderState::MODE_RECORDING, ReplayRecorderState::IDLE, false},
		{ReplayRecorderState::MODE_PLAYBACK, ReplayRecorderState::RUNNING, false},
		{ReplayRecorderState::MODE_RECORDING, ReplayRecorderState::RUNNING, true},
	};
	for (const Case& c : cases) {
		ReplayRecorder.mode = c.mode;
		ReplayRecorder.state = c.state;
		AppendReplayPlayTime();
	}
	EXPECT_EQ(Header(), "MapName: m\nPlayTime: 2500\n");
}

TEST_F(ReplayRecorderTest, ScramblingIsUndoneWithTheSameKeyAndStaysPrintable)
{
	// The last two bytes lie outside the printable range 32 to 126, so the loop below stops before
	// them and they are compared separately.
	const std::string original = std::string("#1hello ~!") + "\x7F\x9E";
	for (const std::uint32_t key : {0u, 1u, 94u, 95u, 123456u}) {
		SCOPED_TRACE(key);
		ReplayRecorder.lastDecisecond = key;
		std::string line = original;
		ScrambleReplayLine(line.data(), 1);
		for (std::size_t i = 0; i + 2 < line.size(); ++i)
			EXPECT_TRUE(line[i] >= 32 && line[i] < 127) << i;
		EXPECT_EQ(line.substr(line.size() - 2), "\x7F\x9E");  // other bytes stay as they are
		ScrambleReplayLine(line.data(), 0);
		EXPECT_EQ(line, original);
	}
}
