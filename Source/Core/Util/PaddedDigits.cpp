/*
 * Computes a number's layout first and writes it later, so a caller can learn the width before
 * providing the buffer. The writers rely on fillCount never exceeding width.
 */
#include "Core/Util/PaddedDigits.h"

#include "Core/Util/KrDigits.h"

namespace kr {

namespace {

PaddedDigits Layout(std::uint32_t value, std::uint32_t base, std::uint32_t minimumWidth)
{
	std::uint32_t digits = 1;
	// Zero still counts as one digit. For 255 in base 16 with minimum width 4, this finds 2
	// digits, giving width 4 and 2 fill characters.
	for (std::uint32_t rest = value / base; rest != 0; rest /= base)
		++digits;
	const std::uint32_t width = digits > minimumWidth ? digits : minimumWidth;
	return PaddedDigits{value, base, '0', width - digits, width, false};
}

}  // namespace

PaddedDigits HexDigits(std::uint32_t value, std::uint32_t minimumWidth)
{
	return Layout(value, 16, minimumWidth);
}

PaddedDigits DecimalDigits(std::uint16_t value, std::uint32_t minimumWidth)
{
	return Layout(value, 10, minimumWidth);
}

// The caller's buffer must have room for width characters.
std::uint32_t PaddedDigits::WriteA(char* out) const
{
	for (std::uint32_t i = 0; i < fillCount; ++i)
		out[i] = fill;
	writeDigitsA(out + fillCount, width - fillCount, value, base);
	return width;
}

std::uint32_t PaddedDigits::Write(wchar_t* out) const
{
	for (std::uint32_t i = 0; i < fillCount; ++i)
		out[i] = static_cast<wchar_t>(fill);
	writeDigits(out + fillCount, width - fillCount, value, base);
	return width;
}

}  // namespace kr
