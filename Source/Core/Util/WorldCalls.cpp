/*
 * Routes outside calls through one table of function pointers; replacing the installed pointer
 * redirects every caller of world() at once.
 */
#include "Core/Util/WorldCalls.h"

#include <windows.h>

#include <cstdlib>

#include "Core/Util/MessageLoop.h"

namespace kr {

namespace {

std::uint32_t SystemTickCount() { return GetTickCount(); }

std::int64_t SystemPerformanceCounter()
{
	LARGE_INTEGER value;
	QueryPerformanceCounter(&value);
	return value.QuadPart;
}

int SystemRandom() { return std::rand(); }

std::uint32_t SystemProcessId() { return GetCurrentProcessId(); }

void SystemSleep(std::uint32_t ms) { Sleep(ms); }

std::uint32_t SystemWaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline)
{
	return MessageLoop::WaitUntil(reinterpret_cast<const HANDLE*>(handles), count, deadline);
}

// Filled by position, so keep the order of the struct's fields: tickCount and processId share a
// type, and swapping them would still compile.
const WorldCalls SYSTEM_WORLD = {&SystemTickCount, &SystemPerformanceCounter, &SystemRandom, &SystemProcessId,
	&SystemSleep, &SystemWaitUntil};
const WorldCalls* installed = &SYSTEM_WORLD;

}  // namespace

const WorldCalls& systemWorld() { return SYSTEM_WORLD; }

const WorldCalls& world() { return *installed; }

// Keeps the pointer, not a copy: the table must outlive its installation.
void setWorldCalls(const WorldCalls* calls) { installed = calls != nullptr ? calls : &SYSTEM_WORLD; }

}  // namespace kr
