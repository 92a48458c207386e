#pragma once
// Fixed number layouts of the interface: integers with a minimum width and a fill
// character, two-decimal values, and the 128-unit wide buffer that stat lines are put
// together in. Portable.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrDigits.h"

namespace kr {

// A signed 32-bit integer as '-' when negative, fill characters up to the minimum width,
// then its base-10 digits (the layout of IntDigits, so every int32 lays out).
struct PaddedIntDigits {
	PaddedIntDigits(std::int32_t value, std::uint32_t minimumWidth, wchar_t fill);

	IntDigits digits;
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

// A wide text of at most 128 units (kr::FixedWString): appending beyond throws
// kr::NotEnoughSpaceException and leaves the text as it was.
class FixedWString128 : public kr::FixedWString<128> {
public:
	using kr::FixedWString<128>::Append;
	void Append(wchar_t unit) { PushBack(unit); }
	void Append(const wchar_t* begin, const wchar_t* end) { Append(kr::RangeW(begin, end)); }
	void Append(const kr::PaddedIntDigits& digits) { digits.WriteW(Extend(digits.length)); }
	void Append(const kr::FixedDigits& digits) { kr::WriteFixedDigitsW(digits, Extend(digits.length)); }
	std::uint32_t size() const { return Count(); }
};
