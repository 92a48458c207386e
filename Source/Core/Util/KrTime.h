#pragma once
// Clock readers kept with the value types: millisecond tick time points, compared by their
// signed 32-bit difference so that the 49.7-day wrap of the tick count does no harm, and
// the raw performance counter.
#include <cstdint>

namespace kr {

struct TimeType {
	struct timepoint {
		std::uint32_t ticks = 0;

		// The current tick count in milliseconds (GetTickCount).
		static timepoint now();

		// Milliseconds from other to this, as a signed 32-bit difference.
		std::int32_t operator-(timepoint other) const { return static_cast<std::int32_t>(ticks - other.ticks); }
		timepoint operator+(std::int32_t ms) const { return {ticks + static_cast<std::uint32_t>(ms)}; }
		timepoint operator-(std::int32_t ms) const { return {ticks - static_cast<std::uint32_t>(ms)}; }
		timepoint& operator+=(std::int32_t ms)
		{
			ticks += static_cast<std::uint32_t>(ms);
			return *this;
		}
		bool operator==(timepoint other) const { return ticks == other.ticks; }
		bool operator!=(timepoint other) const { return ticks != other.ticks; }
		bool operator<(timepoint other) const { return (*this - other) < 0; }
		bool operator>(timepoint other) const { return (*this - other) > 0; }
		bool operator<=(timepoint other) const { return (*this - other) <= 0; }
		bool operator>=(timepoint other) const { return (*this - other) >= 0; }
	};
};

struct PerfCounter {
	// The 64-bit performance-counter value (QueryPerformanceCounter).
	static std::int64_t now();
};

}  // namespace kr
