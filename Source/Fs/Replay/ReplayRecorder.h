#pragma once
// The battle recorder and replay player: one static record that the battle start and end,
// the dispatcher, the leaving of a place, the replay echo and the frame loop drive. It
// records the in-battle messages with their timing as scrambled text lines, and in a replay
// room uploads a replay file's lines at their recorded times for the server to echo. The
// recorded text goes into ReplayHeaderBuffer and ReplayLineBuffer (Core/Data/CLString.h).
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class ReplayMode : std::int32_t {
	Record = 0,  // battles are recorded
	Play = 1,    // a replay room: live in-battle messages give way to the echoed ones
};

enum class ReplayState : std::int32_t {
	Idle = 0,
	Starting = 1,
	Running = 2,
};

// The longest message a replay keeps: a received frame holds at most the receive buffer's
// 4096 bytes less its 5 frame bytes, and its echo adds the 'G' in front, so anything longer
// could never come back.
constexpr std::size_t REPLAY_MESSAGE_LIMIT = 4090;
// A recorded line: the delay (at most 10 digits), a space, the message, a line end (two
// bytes in a file whose line ends were translated) and a NUL.
constexpr std::size_t REPLAY_LINE_BYTES = REPLAY_MESSAGE_LIMIT + 16;
// A playback path of this many CP949 bytes or more is refused.
constexpr std::size_t REPLAY_PATH_BYTES = 256;

class ReplayRecorder {
public:
	static ReplayMode mode;
	static ReplayState state;
	static std::uint32_t startTick;  // milliseconds, when the battle or the playback began
	static std::uint32_t timeStamp;  // deciseconds since the start tick of the current line
	static std::string playbackPath;   // CP949; empty when no replay was opened
	static std::FILE* playbackFile;    // the replay being uploaded, or null
	static char line[REPLAY_LINE_BYTES];  // the current playback line
	static std::uint32_t pendingDelay;    // its delay in deciseconds

	// The battle-start message with its map name bytes: recording starts now (header and
	// lines reset) or, in a replay room, playback starts at the next tick.
	static void BeginBattle(std::string_view mapName);
	// The battle is over (its end message, leaving it, the game server's close): a recorded
	// battle gets its "PlayTime" line, once.
	static void EndBattle();
	// A live message before any scene or handler sees it: records it while a battle is
	// recorded; false when the dispatcher must drop it (a live in-battle message while a
	// replay plays).
	static bool RecordMessage(const std::uint8_t* text, std::size_t length);
	// The end of an echoed replay.
	static void Stop();
	// Once per frame, first: starts playback and uploads the lines that are due.
	static void Tick();

	// The message types a replay carries.
	static bool IsRecordedType(std::uint8_t type);
	// A battle is being recorded: Record mode and not idle.
	static bool IsRecording();
	// A replay is playing: Play mode and not idle.
	static bool IsPlaying();
	// Closes the playback file when one is open.
	static void ClosePlaybackFile();
	// Everything back to the start of the program (the file closed); tests start from it.
	static void Reset();
};

// Scrambles (encode) or restores one NUL-terminated line in place, keyed by the recorder's
// time stamp; only printable bytes (32..126) move or change, and they stay printable.
void ScrambleReplayLine(char* text, bool encode);
