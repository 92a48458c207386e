#include "Net/ReplayRecording.h"

#include <cstdio>
#include <cstring>

#include "Core/Data/CLString.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/ReplayRecorder.h"

namespace {

constexpr std::size_t LINE_SIZE = ReplayRecorderState::LINE_SIZE;  // this size or more is not recorded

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

bool IsInBattleType(std::uint8_t type)
{
	return type != 0 && std::strchr("#%&'()379?O", type) != nullptr;
}

bool RecordInBattleMessage(const std::uint8_t* payload, std::size_t length)
{
	const std::int32_t state = ReplayRecorder.state;
	if (length == 0 || (state != ReplayRecorderState::STARTING && state != ReplayRecorderState::RUNNING)
		|| !IsInBattleType(payload[0]))
		return true;
	if (ReplayRecorder.mode == ReplayRecorderState::MODE_PLAYBACK)
		return payload[0] == '#' || payload[0] == '3';
	if (ReplayRecorder.mode != ReplayRecorderState::MODE_RECORDING || IsLeftOut(payload, length) || length >= LINE_SIZE)
		return true;

	char line[LINE_SIZE];
	std::memcpy(line, payload, length);
	line[length] = '\0';
	if (line[0] == '#')
		line[1] = '1';  // the chat kind a replayed chat line is shown with
	const std::uint32_t decisecond = (kr::world().tickCount() - ReplayRecorder.startTick) / 100;
	const std::uint32_t delta = decisecond - ReplayRecorder.lastDecisecond;
	ReplayRecorder.lastDecisecond = decisecond;
	ScrambleReplayLine(line, 1);

	// The line is a C text: a payload with a NUL byte is recorded up to it.
	char text[LINE_SIZE + 16];
	std::snprintf(text, sizeof text, "%d %s\n", static_cast<int>(delta), line);
	ReplayLineBuffer.Append(text);
	return true;
}
