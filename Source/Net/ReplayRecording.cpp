#include "Net/ReplayRecording.h"

#include <cstdio>
#include <cstring>

#include "Net/NetHooks.h"

ReplayRecorderState ReplayRecorder;

namespace {

constexpr std::size_t LINE_SIZE = 256;  // a payload of this size or more is not recorded
constexpr int PRINTABLE_LOW = 32;
constexpr int PRINTABLE_COUNT = 95;

// Whether a byte of the payload (offset 0 is the type) equals c; an absent byte does not.
bool ByteIs(const std::uint8_t* payload, std::size_t length, std::size_t offset, char c)
{
	return offset < length && payload[offset] == static_cast<std::uint8_t>(c);
}

// Messages of the in-battle types that carry nothing a replay needs.
bool IsLeftOut(const std::uint8_t* payload, std::size_t length)
{
	switch (payload[0]) {
	case '&': return ByteIs(payload, length, 15, ' ');
	case '(': return ByteIs(payload, length, 5, '$') || ByteIs(payload, length, 5, '#');
	case ')': return ByteIs(payload, length, 5, '\'');
	case '#': return !ByteIs(payload, length, 1, ' ');
	default: return false;
	}
}

}  // namespace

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

bool IsInBattleType(std::uint8_t type)
{
	return std::strchr("#%&'()379?O", type) != nullptr && type != 0;
}

bool RecordInBattleMessage(const std::uint8_t* payload, std::size_t length)
{
	if (length == 0 || (ReplayRecorder.state != 1 && ReplayRecorder.state != 2) || !IsInBattleType(payload[0]))
		return true;
	if (ReplayRecorder.mode == REPLAY_PLAYBACK)
		return payload[0] == '#' || payload[0] == '3';
	if (ReplayRecorder.mode != REPLAY_RECORDING || IsLeftOut(payload, length) || length >= LINE_SIZE)
		return true;

	char line[LINE_SIZE];
	std::memcpy(line, payload, length);
	line[length] = '\0';
	if (line[0] == '#')
		line[1] = '1';  // the chat kind a replayed chat line is shown with
	const std::uint32_t decisecond = (Hooks().TickCount() - ReplayRecorder.startTick) / 100;
	const std::uint32_t delta = decisecond - ReplayRecorder.lastDecisecond;
	ReplayRecorder.lastDecisecond = decisecond;
	ScrambleReplayLine(line, 1);

	char text[LINE_SIZE + 16];
	const int n = std::snprintf(text, sizeof text, "%d %s\n", static_cast<int>(delta), line);
	if (n > 0)
		Hooks().AppendReplayLine({text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1});
	return true;
}
