#pragma once
// The second base of the controllable classes (robots and bases): the command list the
// command buttons show and the unit AI of the local player's units.
#include <cstdint>

class cBUAI;

class cObjectCanBeControled {
public:
	cObjectCanBeControled() = default;
	// Deletes the unit AI.
	virtual ~cObjectCanBeControled();
	cObjectCanBeControled(const cObjectCanBeControled&) = delete;
	cObjectCanBeControled& operator=(const cObjectCanBeControled&) = delete;

	std::int32_t rallyPlacement = 0;  // set by the rally command until the point is placed; 0 after every copy
	std::int32_t commands[24] = {};  // command ids 10000..12047, 0-terminated
	cBUAI* ai = nullptr;             // owned; only the local player's units have one
};
