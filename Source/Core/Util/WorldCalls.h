#pragma once
// The few calls into the world outside the program that a test must be able to replace:
// the tick count, the performance counter, the C run-time random generator, the process
// id, sleeping and the timed wait for handles and window messages. Every layer reads them
// through kr::world(); the defaults are the system's own calls, and a test installs its
// own table for as long as it runs. Main thread only.
#include <cstdint>

namespace kr {

struct WorldCalls {
	std::uint32_t (*tickCount)();          // milliseconds (GetTickCount)
	std::int64_t (*performanceCounter)();  // counter ticks (QueryPerformanceCounter)
	int (*random)();                       // std::rand
	std::uint32_t (*processId)();          // GetCurrentProcessId
	void (*sleep)(std::uint32_t ms);       // Sleep
	// Waits on count handles until the tick deadline, dispatching window messages through
	// the translator chain (kr::MessageLoop::WaitUntil): the index of a signalled handle,
	// 0x102 on timeout, or a failure value.
	std::uint32_t (*waitUntil)(void* const* handles, std::uint32_t count, std::uint32_t deadline);
};

// The system's calls.
const WorldCalls& systemWorld();
// The installed calls (the system's unless a test installed others).
const WorldCalls& world();
// Installs calls; every pointer must be set. Null puts the system's back.
void setWorldCalls(const WorldCalls* calls);

}  // namespace kr
