#pragma once
// Digit layouts for printing numbers without the C run-time's formatting: a signed 32-bit
// integer (kr::IntDigits) and a float with two decimals (kr::FixedDigits). Portable.
#include <cstdint>

namespace kr {

// Writes `count` digits of value in base right to left into out[0, count): a digit d is
// '0' + d below 10 and 'A' + d - 10 from 10 on. Higher digits beyond count are dropped.
void writeDigits(wchar_t* out, std::uint32_t count, std::uint32_t value, std::uint32_t base);
void writeDigitsA(char* out, std::uint32_t count, std::uint32_t value, std::uint32_t base);

// The layout of a signed 32-bit integer in base 10; the absolute value is taken as an
// unsigned number, so the most negative integer prints correctly.
struct IntDigits {
	std::uint32_t absValue;
	std::uint32_t base;
	std::uint32_t digitCount;  // at least 1
	bool negative;
	std::uint32_t length;  // digitCount, plus 1 for the sign

	explicit IntDigits(std::int32_t value);
	// Writes '-' when negative and the digits; returns length. No terminator.
	std::uint32_t WriteA(char* out) const;
};

// The two-decimal layout of a float: |x| x 100 rounded half away from zero, split into an
// integer part and a fraction of two digits. -0.0 is not negative. NaN lays out as 0, and
// a value whose hundredths exceed 32 bits is held at the largest 32-bit count.
struct FixedDigits {
	static constexpr std::uint32_t FRACTION_WIDTH = 2;

	bool negative;
	std::uint32_t integerPart;
	std::uint32_t fraction;  // 0 to 99
	std::uint32_t integerDigitCount;   // at least 1
	std::uint32_t fractionDigitCount;  // at least 1
	std::uint32_t zeroCount;  // zeros written before the fraction digits
	std::uint32_t fractionWidth;
	std::uint32_t length;  // sign + integer digits + '.' + two fraction digits

	explicit FixedDigits(float x);
	// Writes '-' when negative, the integer digits, '.', and the fraction as exactly two
	// digits; returns length. No terminator.
	std::uint32_t WriteA(char* out) const;
};

}  // namespace kr
