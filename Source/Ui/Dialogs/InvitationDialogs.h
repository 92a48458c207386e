#pragma once
// What the room countdown shows for the time left, and what it keeps beyond one dialog:
// the bar's marker, which moves on from where the last countdown left it.
#include <cstdint>

#include "Core/Util/KrRange.h"

// The countdown's line: a text-table slot and, unless the time is up, the minutes and the
// two digits of the seconds within the minute.
struct CountdownLine {
	std::uint32_t slot;
	bool timeUp;
	std::int32_t minutes;
	std::int32_t tens;
	std::int32_t units;
};

// The line for a deadline written in decimal (a tick count; an empty or unreadable text is
// 0) at tick now. The time left is the signed 32-bit distance, so the tick count's wraps
// in between change nothing.
CountdownLine CountdownLineAt(kr::RangeW deadlineText, std::uint32_t now);

// The marker's offset from the bar's start (4 .. 94); read by tests.
std::int32_t CountdownMarkerOffset();
// Back to offset 4, moving right, due at the next draw; for tests.
void ResetCountdownMarker();
