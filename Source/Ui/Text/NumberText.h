#pragma once
// Fixed number layouts of the interface: integers with a minimum width and a fill
// character, two-decimal values, and the 128-unit wide buffer that stat lines are put
// together in. Portable.
#include <cstdint>

#include "Core/Util/KrDigits.h"

namespace kr {

// A signed 32-bit integer as '-' when negative, fill characters up to the minimum width,
// then its base-10 digits. The absolute value is taken unsigned, so every int32 lays out.
struct PaddedIntDigits {
	PaddedIntDigits(std::int32_t value, std::uint32_t minimumWidth, wchar_t fill);

	bool negative;
	std::uint32_t absValue;
	std::uint32_t base = 10;
	std::uint32_t digitCount;
	std::uint32_t paddingCount;
	std::uint32_t length;  // sign + padding + digits
	wchar_t fill;

	// Each writes length units (no terminator) and returns length.
	std::uint32_t WriteW(wchar_t* out) const;
	std::uint32_t WriteA(char* out) const;
	// Writes at most capacity - 1 characters and a NUL (nothing for capacity 0); returns
	// the characters written.
	std::uint32_t PrintA(char* out, std::uint32_t capacity) const;
};

// The wide form of FixedDigits::WriteA: '-', integer digits, '.', two fraction digits.
std::uint32_t WriteFixedDigitsW(const FixedDigits& digits, wchar_t* out);

}  // namespace kr

// A wide text of at most 128 units; appending beyond throws kr::NotEnoughSpaceException.
class FixedWString128 {
public:
	static constexpr std::uint32_t CAPACITY = 128;

	void Append(wchar_t unit);
	void Append(const wchar_t* begin, const wchar_t* end);
	void Append(const kr::PaddedIntDigits& digits);
	void Append(const kr::FixedDigits& digits);
	const wchar_t* begin() const { return units; }
	const wchar_t* end() const { return units + count; }
	std::uint32_t size() const { return count; }

private:
	void Reserve(std::uint32_t n) const;
	wchar_t units[CAPACITY] = {};
	std::uint32_t count = 0;
};
