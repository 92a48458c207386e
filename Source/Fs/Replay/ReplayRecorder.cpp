#include "Fs/Replay/ReplayRecorder.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "Core/Data/CLString.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Replay/ReplayFileStore.h"
#include "Net/BattleStateMessages.h"
#include "Net/RoomState.h"

ReplayMode ReplayRecorder::mode = ReplayMode::Record;
ReplayState ReplayRecorder::state = ReplayState::Idle;
std::uint32_t ReplayRecorder::startTick = 0;
std::uint32_t ReplayRecorder::timeStamp = 0;
std::string ReplayRecorder::playbackPath;
std::FILE* ReplayRecorder::playbackFile = nullptr;
char ReplayRecorder::line[REPLAY_LINE_BYTES] = {};
std::uint32_t ReplayRecorder::pendingDelay = 0;

static_assert(REPLAY_MESSAGE_LIMIT <= MAX_REPLAY_LINE, "every recorded message must fit one upload frame");

namespace {

constexpr int PRINTABLE_LOW = 32;
constexpr int PRINTABLE_COUNT = 95;
// The head of a replay file: the identification line, the header lines and the empty line
// that ends them; playback skips at most this many lines.
constexpr int MAX_HEAD_LINES = 15;
constexpr std::size_t EMPTY_LINE_BYTES = 5;  // a line this short ends the head
constexpr std::size_t HEAD_LINE_BYTES = 256;

std::uint32_t Deciseconds()
{
	return (kr::world().tickCount() - ReplayRecorder::startTick) / 100;
}

bool IsPrintable(char c)
{
	const int value = static_cast<unsigned char>(c);
	return value >= PRINTABLE_LOW && value < PRINTABLE_LOW + PRINTABLE_COUNT;
}

// Messages of the recorded types that carry nothing a replay needs.
bool IsLeftOut(const std::uint8_t* text, std::size_t length)
{
	const auto byteIs = [&](std::size_t at, char c) { return at < length && text[at] == static_cast<std::uint8_t>(c); };
	switch (text[0]) {
	case '&': return byteIs(15, ' ');                   // the move mode
	case '(': return byteIs(5, '$') || byteIs(5, '#');  // the attack mode
	case ')': return byteIs(5, '\'');                   // the state sub-code
	case '#': return !byteIs(1, ' ');                   // every chat mode but the room's
	default: return false;
	}
}

// The substitution of the printable range: a fixed permutation of its 95 values, and its
// inverse, made once from a small generator.
struct Substitution {
	std::array<std::uint8_t, PRINTABLE_COUNT> forward{};
	std::array<std::uint8_t, PRINTABLE_COUNT> backward{};

	Substitution()
	{
		for (int i = 0; i < PRINTABLE_COUNT; ++i)
			forward[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
		std::uint32_t seed = 0x2F6B1D05u;
		for (int i = PRINTABLE_COUNT - 1; i > 0; --i) {
			seed = seed * 1103515245u + 12345u;
			const int j = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(i + 1));
			std::swap(forward[static_cast<std::size_t>(i)], forward[static_cast<std::size_t>(j)]);
		}
		for (int i = 0; i < PRINTABLE_COUNT; ++i)
			backward[forward[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(i);
	}
};

const Substitution& TheSubstitution()
{
	static const Substitution table;
	return table;
}

// Swaps neighbouring printable bytes pairwise within every run of printable bytes; its own
// inverse, and it leaves every other byte where it is.
void Reorder(char* text, std::size_t length)
{
	std::size_t i = 0;
	while (i < length) {
		if (!IsPrintable(text[i])) {
			++i;
			continue;
		}
		std::size_t end = i;
		while (end < length && IsPrintable(text[end]))
			++end;
		for (; i + 1 < end; i += 2)
			std::swap(text[i], text[i + 1]);
		i = end;
	}
}

int Shift(std::size_t position, std::uint32_t key)
{
	return static_cast<int>((position * 31u + key * 17u + 7u) % PRINTABLE_COUNT);
}

// Reads one line of the playback file into the line buffer. A line longer than the buffer
// (no message is that long) is skipped whole, so that no part of it is taken for a line.
bool ReadWholeLine()
{
	std::FILE* file = ReplayRecorder::playbackFile;
	char* buffer = ReplayRecorder::line;
	for (;;) {
		if (std::fgets(buffer, static_cast<int>(REPLAY_LINE_BYTES), file) == nullptr)
			return false;
		const std::size_t n = std::strlen(buffer);
		if (n > 0 && buffer[n - 1] == '\n')
			return true;
		if (n + 1 < REPLAY_LINE_BYTES)
			return true;  // the file's last line, without its line feed
		int c;
		while ((c = std::fgetc(file)) != EOF && c != '\n') {
		}
		if (c == EOF)
			return false;
	}
}

// The next recorded line: its delay and its text. False at the end of the data, or at a
// line that does not start with its delay.
bool ReadPendingLine()
{
	if (!ReadWholeLine())
		return false;
	const char* digits = ReplayRecorder::line;
	if (*digits < '0' || *digits > '9')
		return false;
	char* end = nullptr;
	const unsigned long delay = std::strtoul(digits, &end, 10);
	ReplayRecorder::pendingDelay = static_cast<std::uint32_t>(delay);
	return true;
}

// The text of the pending line: after the delay and its one space, without its line end.
char* PendingText()
{
	char* text = ReplayRecorder::line;
	text[REPLAY_LINE_BYTES - 1] = '\0';
	std::size_t n = std::strlen(text);
	for (int k = 0; k < 2 && n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'); ++k)
		text[--n] = '\0';
	while (*text >= '0' && *text <= '9')
		++text;
	if (*text == ' ')
		++text;
	return text;
}

void EndOfData()
{
	SendReplayLine("I", 1, false);
	ReplayRecorder::state = ReplayState::Idle;
}

// Skips the head of the playback file; false when the file ends inside it. The
// identification line is always skipped, however short its text.
bool SkipHead()
{
	char head[HEAD_LINE_BYTES];
	if (std::fgets(head, sizeof head, ReplayRecorder::playbackFile) == nullptr)
		return false;
	for (int count = 1; count < MAX_HEAD_LINES; ++count) {
		if (std::fgets(head, sizeof head, ReplayRecorder::playbackFile) == nullptr)
			return false;
		if (std::strlen(head) <= EMPTY_LINE_BYTES)
			return true;
	}
	return true;
}

void StartPlayback()
{
	ReplayRecorder::state = ReplayState::Running;
	ReplayRecorder::startTick = kr::world().tickCount();
	ReplayRecorder::timeStamp = 0;
	ReplayRecorder::ClosePlaybackFile();
	// Guests only receive the master's upload.
	if (IsRoomMaster == 0)
		return;
	if (ReplayRecorder::playbackPath.empty()) {
		ReplayRecorder::state = ReplayState::Idle;
		return;
	}
	if (ReplayRecorder::playbackPath.size() < REPLAY_PATH_BYTES)
		ReplayRecorder::playbackFile = OpenReplayFileForReading(ReplayRecorder::playbackPath);
	if (ReplayRecorder::playbackFile == nullptr || !SkipHead() || !ReadPendingLine()) {
		EndOfData();
		return;
	}
}

void SendDueLines()
{
	const std::uint32_t now = Deciseconds();
	while (now > ReplayRecorder::timeStamp + ReplayRecorder::pendingDelay) {
		ReplayRecorder::timeStamp += ReplayRecorder::pendingDelay;
		char* text = PendingText();
		ScrambleReplayLine(text, false);
		SendReplayLine(text, std::strlen(text), false);
		if (!ReadPendingLine()) {
			EndOfData();
			return;
		}
	}
}

}  // namespace

void ReplayRecorder::BeginBattle(std::string_view mapName)
{
	state = ReplayState::Starting;
	startTick = kr::world().tickCount();
	timeStamp = 0;
	if (mode != ReplayMode::Record)
		return;
	// The buffer takes C texts, so a name with a NUL byte is kept up to it; its line still ends.
	std::string head = "MapName: ";
	head.append(mapName.substr(0, mapName.find('\0')));
	head.push_back('\n');
	ReplayHeaderBuffer.Reset();
	ReplayHeaderBuffer.Append(head.c_str());
	ReplayLineBuffer.Reset();
	state = ReplayState::Running;
}

void ReplayRecorder::EndBattle()
{
	// Only a battle whose start began the recording has a header to end, and only once: a
	// plaza entry is a battle screen too but never wrote its map name, and the end message
	// may be followed by the leaving of the battle.
	if (IsRecording()) {
		char text[32];
		std::snprintf(text, sizeof text, "PlayTime: %d\n", static_cast<int>(kr::world().tickCount() - startTick));
		ReplayHeaderBuffer.Append(text);
	}
	state = ReplayState::Idle;
}

bool ReplayRecorder::RecordMessage(const std::uint8_t* text, std::size_t length)
{
	if (length == 0 || (state != ReplayState::Starting && state != ReplayState::Running) || !IsRecordedType(text[0]))
		return true;
	// Only the echoed copies move objects during a replay; the live chat stays.
	if (mode == ReplayMode::Play)
		return text[0] == '#' || text[0] == '3';
	if (IsLeftOut(text, length) || length > REPLAY_MESSAGE_LIMIT)
		return true;

	char copy[REPLAY_MESSAGE_LIMIT + 1];
	std::memcpy(copy, text, length);
	copy[length] = '\0';
	if (copy[0] == '#')
		copy[1] = '1';  // the chat mode a replayed chat line is shown with
	const std::uint32_t now = Deciseconds();
	const std::uint32_t delay = now - timeStamp;
	timeStamp = now;
	ScrambleReplayLine(copy, true);

	// The line is a C text: a message with a NUL byte is recorded up to it.
	char formatted[REPLAY_LINE_BYTES];
	std::snprintf(formatted, sizeof formatted, "%u %s\n", static_cast<unsigned>(delay), copy);
	ReplayLineBuffer.Append(formatted);
	return true;
}

void ReplayRecorder::Stop()
{
	state = ReplayState::Idle;
}

void ReplayRecorder::Tick()
{
	TraceShellStep("ReplayRecorder::Tick");
	switch (state) {
	case ReplayState::Starting:
		if (mode == ReplayMode::Play) {
			StartPlayback();
			break;
		}
		// A recording set starting from elsewhere than the battle start runs from now, on
		// fresh lines.
		state = ReplayState::Running;
		startTick = kr::world().tickCount();
		timeStamp = 0;
		ReplayLineBuffer.Reset();
		break;
	case ReplayState::Idle:
		ClosePlaybackFile();
		break;
	case ReplayState::Running:
		if (mode == ReplayMode::Play && playbackFile != nullptr)
			SendDueLines();
		break;
	}
}

bool ReplayRecorder::IsRecordedType(std::uint8_t type)
{
	return type != 0 && std::strchr("#%&'()379?O", type) != nullptr;
}

bool ReplayRecorder::IsRecording()
{
	return mode == ReplayMode::Record && state != ReplayState::Idle;
}

bool ReplayRecorder::IsPlaying()
{
	return mode == ReplayMode::Play && state != ReplayState::Idle;
}

void ReplayRecorder::ClosePlaybackFile()
{
	if (playbackFile != nullptr)
		std::fclose(playbackFile);
	playbackFile = nullptr;
}

void ReplayRecorder::Reset()
{
	ClosePlaybackFile();
	mode = ReplayMode::Record;
	state = ReplayState::Idle;
	startTick = 0;
	timeStamp = 0;
	playbackPath.clear();
	std::memset(line, 0, sizeof line);
	pendingDelay = 0;
}

void ScrambleReplayLine(char* text, bool encode)
{
	const Substitution& table = TheSubstitution();
	const std::uint32_t key = ReplayRecorder::timeStamp;
	const std::size_t length = std::strlen(text);
	if (encode)
		Reorder(text, length);
	for (std::size_t i = 0; i < length; ++i) {
		if (!IsPrintable(text[i]))
			continue;
		const int shift = Shift(i, key);
		const int value = static_cast<unsigned char>(text[i]) - PRINTABLE_LOW;
		const int changed = encode ? table.forward[static_cast<std::size_t>((value + shift) % PRINTABLE_COUNT)]
								   : (table.backward[static_cast<std::size_t>(value)] - shift + PRINTABLE_COUNT) % PRINTABLE_COUNT;
		text[i] = static_cast<char>(changed + PRINTABLE_LOW);
	}
	if (!encode)
		Reorder(text, length);
}
