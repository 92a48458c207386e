#pragma once
// For tests of code that reads the tick count through kr::world(): while a FakeTick lives,
// the world is the system's except for the tick count, which is FakeTick::now and moves
// only when the test sets it. One at a time, on the main thread.
#include <cstdint>

#include "Core/Util/WorldCalls.h"

class FakeTick {
public:
	static inline std::uint32_t now = 0;  // milliseconds

	FakeTick()
	{
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
	}
	~FakeTick() { kr::setWorldCalls(nullptr); }
	FakeTick(const FakeTick&) = delete;
	FakeTick& operator=(const FakeTick&) = delete;

private:
	kr::WorldCalls calls{};
};
