#include "Core/Data/CLString.h"

#include <cstdlib>
#include <cstring>

CLString ReplayHeaderBuffer;
CLString ReplayLineBuffer;

CLString::~CLString()
{
	std::free(buffer);
}

void CLString::Reset()
{
	std::free(buffer);
	buffer = static_cast<char*>(std::malloc(GROW_STEP));
	capacity = buffer != nullptr ? GROW_STEP : 0;
	length = 0;
}

bool CLString::Append(const char* text)
{
	const std::size_t n = std::strlen(text);

	// Signed 64-bit arithmetic: a buffer never reset has capacity 0, where an unsigned
	// capacity - SLACK would wrap and let the text be written through a null block. A
	// text longer than one step keeps growing the block until it fits.
	const std::int64_t needed = std::int64_t(length) + std::int64_t(n);
	std::int64_t newCapacity = capacity;
	if (newCapacity - std::int64_t(SLACK) < needed) {
		const std::int64_t shortfall = needed + SLACK - newCapacity;
		newCapacity += (shortfall + GROW_STEP - 1) / GROW_STEP * GROW_STEP;
	}
	if (newCapacity > std::int64_t(UINT32_MAX))
		return false;

	if (newCapacity != capacity) {
		char* grown = static_cast<char*>(std::malloc(std::size_t(newCapacity)));
		if (grown == nullptr)
			return false;
		if (length != 0)
			std::memcpy(grown, buffer, length);
		std::free(buffer);
		buffer = grown;
		capacity = std::uint32_t(newCapacity);
	}
	if (n != 0)
		std::memcpy(buffer + length, text, n);
	length += std::uint32_t(n);
	return true;
}
