#pragma once
// The replay recorder: one set of plain globals that the battle start and end, the
// dispatcher, the leaving of a place and the frame loop read and set, the per-frame tick,
// and the per-line scrambling of recorded messages. The recorded text itself goes into
// ReplayHeaderBuffer and ReplayLineBuffer (Core/Data/CLString.h). Main thread only.
#include <cstdint>
#include <cstdio>
#include <string>

struct ReplayRecorderState {
	static constexpr std::int32_t IDLE = 0;
	static constexpr std::int32_t STARTING = 1;
	static constexpr std::int32_t RUNNING = 2;
	static constexpr std::int32_t MODE_RECORDING = 0;
	static constexpr std::int32_t MODE_PLAYBACK = 1;
	static constexpr std::size_t LINE_SIZE = 256;

	std::int32_t state = IDLE;
	std::int32_t mode = MODE_RECORDING;
	std::uint32_t startTick = 0;  // milliseconds
	std::uint32_t lastDecisecond = 0;
	std::string playbackPath;           // narrow; empty when no replay was opened
	std::FILE* playbackFile = nullptr;  // the open playback file, or null
	char line[LINE_SIZE] = {};          // the current playback line
	std::uint32_t delay = 0;            // its delay in deciseconds

	// Per frame. Starting: the recorder runs from now; recording gets a fresh line buffer,
	// playing back closes a file left open. Idle: a playback file left open is closed.
	void Tick();
	// A battle is being recorded: recording mode and not idle.
	bool IsRecording() const { return mode == MODE_RECORDING && state != IDLE; }
	// Closes the playback file when one is open.
	void ClosePlaybackFile();
};
extern ReplayRecorderState ReplayRecorder;

// Scrambles (direction 1) or restores (direction 0) one NUL-terminated line in place, keyed
// by the recorder's last decisecond; only printable bytes change, and they stay printable.
void ScrambleReplayLine(char* line, int direction);

// Appends "PlayTime: %d\n" with the milliseconds since the start tick to the replay header
// while a battle is being recorded; nothing otherwise, so a header never holds a play time
// without the map name of its own battle's start.
void AppendReplayPlayTime();
