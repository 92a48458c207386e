/*
 * Computes a number's layout first, so its text length is known before any character is written.
 * The constructors do the arithmetic and store digit counts and length; WriteA replays that layout
 * into a caller's buffer, which must hold length characters. The narrow and wide digit writers
 * share one template.
 */
#include "Core/Util/KrDigits.h"

#include <cmath>
#include <cstdint>

namespace kr {

namespace {

template <typename C>
void WriteDigitsOf(C* out, std::uint32_t count, std::uint32_t value, std::uint32_t base)
{
	// The index is tested before it is decremented, so the unsigned count stops at 0. Surplus
	// positions become leading zeros: value 5 with count 3 gives 005.
	for (std::uint32_t i = count; i-- > 0;) {
		const std::uint32_t d = value % base;
		out[i] = static_cast<C>(d < 10 ? '0' + d : 'A' + d - 10);
		value /= base;
	}
}

std::uint32_t DigitCount(std::uint32_t value, std::uint32_t base)
{
	std::uint32_t n = 1;
	while (value >= base) {
		value /= base;
		++n;
	}
	return n;
}

}  // namespace

void writeDigits(wchar_t* out, std::uint32_t count, std::uint32_t value, std::uint32_t base)
{
	WriteDigitsOf(out, count, value, base);
}

void writeDigitsA(char* out, std::uint32_t count, std::uint32_t value, std::uint32_t base)
{
	WriteDigitsOf(out, count, value, base);
}

// Subtracting from 0u negates without signed overflow: -2147483648 becomes 2147483648, ten digits
// and length 11. The initializers depend on the member declaration order, absValue before
// digitCount before length.
IntDigits::IntDigits(std::int32_t value)
	: absValue(value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value)),
	  base(10),
	  digitCount(DigitCount(absValue, 10)),
	  negative(value < 0),
	  length(digitCount + (value < 0 ? 1 : 0))
{
}

std::uint32_t IntDigits::WriteA(char* out) const
{
	if (negative) *out++ = '-';
	writeDigitsA(out, digitCount, absValue, base);
	return length;
}

FixedDigits::FixedDigits(float x)
{
	// Hundredths rounded half away from zero, computed in double from the float's exact
	// value; NaN counts as 0 and values beyond 32 bits are held at the top.
	const double magnitude = std::isnan(x) ? 0.0 : std::fabs(static_cast<double>(x));
	const double hundredths = std::round(magnitude * 100.0);
	const std::uint32_t value = hundredths >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(hundredths);
	negative = x < 0;  // -0.0 is not below 0; a tiny negative value writes -0.00
	integerPart = value / 100;
	fraction = value % 100;
	integerDigitCount = DigitCount(integerPart, 10);
	fractionDigitCount = DigitCount(fraction, 10);
	// 3.05 gives 305 hundredths, so fraction 5 has one digit and needs one zero. A fraction of 0
	// also counts as one digit, which yields 00.
	zeroCount = FRACTION_WIDTH - fractionDigitCount;
	fractionWidth = FRACTION_WIDTH;
	length = (negative ? 1 : 0) + integerDigitCount + 3;
}

std::uint32_t FixedDigits::WriteA(char* out) const
{
	char* p = out;
	if (negative) *p++ = '-';
	writeDigitsA(p, integerDigitCount, integerPart, 10);
	p += integerDigitCount;
	*p++ = '.';
	for (std::uint32_t i = 0; i < zeroCount; ++i) *p++ = '0';
	writeDigitsA(p, fractionDigitCount, fraction, 10);
	return length;
}

}  // namespace kr
