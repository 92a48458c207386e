/*
 * Reads two system clocks: milliseconds that wrap at 32 bits, and raw counts in
 * QueryPerformanceFrequency units.
 */
#include "Core/Util/KrTime.h"

#include <windows.h>

namespace kr {

TimeType::timepoint TimeType::timepoint::now()
{
	return {static_cast<std::uint32_t>(GetTickCount())};
}

std::int64_t PerfCounter::now()
{
	LARGE_INTEGER value;
	QueryPerformanceCounter(&value);
	return value.QuadPart;
}

}  // namespace kr
