#pragma once
// An unsigned number laid out with a minimum width and fill characters, as the crash
// report and the renderer print hexadecimal values and two-digit date parts. Portable.
#include <cstdint>

namespace kr {

struct PaddedDigits {
	std::uint32_t value;
	std::uint32_t base;       // 10 or 16
	char fill;                // '0'
	std::uint32_t fillCount;  // fill characters before the digits
	std::uint32_t width;      // the larger of the digit count and the minimum width
	bool negative;            // left clear by the makers

	// Writes the fill characters, then the digits (upper-case from 10 on); returns width.
	// No terminator.
	std::uint32_t WriteA(char* out) const;
	std::uint32_t Write(wchar_t* out) const;
};

// The base-16 layout of a 32-bit value with at least minimumWidth digits.
PaddedDigits HexDigits(std::uint32_t value, std::uint32_t minimumWidth);
// The base-10 layout of a 16-bit value with at least minimumWidth digits.
PaddedDigits DecimalDigits(std::uint16_t value, std::uint32_t minimumWidth);

}  // namespace kr
