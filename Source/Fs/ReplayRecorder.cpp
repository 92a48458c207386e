#include "Fs/ReplayRecorder.h"

#include "Core/Data/CLString.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"

ReplayRecorderState ReplayRecorder;

namespace {

constexpr int PRINTABLE_LOW = 32;
constexpr int PRINTABLE_COUNT = 95;

}  // namespace

// The playback half (skipping the header, feeding each line to the server when its delay
// has passed) needs the room master flag and the replay-line request, which come with the
// room and battle-state messages; until then a starting playback only closes a file left
// open, as it does for a player who is not the room master.
void ReplayRecorderState::Tick()
{
	TraceShellStep("ReplayRecorder::Tick");
	switch (state) {
	case STARTING:
		state = RUNNING;
		startTick = kr::world().tickCount();
		lastDecisecond = 0;
		if (mode == MODE_RECORDING)
			ReplayLineBuffer.Reset();
		else if (mode == MODE_PLAYBACK)
			ClosePlaybackFile();
		break;
	case IDLE:
		ClosePlaybackFile();
		break;
	default:
		break;
	}
}

void ReplayRecorderState::ClosePlaybackFile()
{
	if (playbackFile != nullptr)
		std::fclose(playbackFile);
	playbackFile = nullptr;
}

void ScrambleReplayLine(char* line, int direction)
{
	const std::uint32_t key = ReplayRecorder.lastDecisecond;
	for (std::size_t i = 0; line[i] != '\0'; ++i) {
		const int c = static_cast<unsigned char>(line[i]);
		if (c < PRINTABLE_LOW || c >= PRINTABLE_LOW + PRINTABLE_COUNT)
			continue;
		const int shift = static_cast<int>((key + i) % PRINTABLE_COUNT);
		const int offset = c - PRINTABLE_LOW;
		const int moved = direction ? (offset + shift) % PRINTABLE_COUNT : (offset - shift + PRINTABLE_COUNT) % PRINTABLE_COUNT;
		line[i] = static_cast<char>(moved + PRINTABLE_LOW);
	}
}

void AppendReplayPlayTime()
{
	if (!ReplayRecorder.IsRecording())
		return;
	char text[32];
	std::snprintf(text, sizeof text, "PlayTime: %d\n", static_cast<int>(kr::world().tickCount() - ReplayRecorder.startTick));
	ReplayHeaderBuffer.Append(text);
}
