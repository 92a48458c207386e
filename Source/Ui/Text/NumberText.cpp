// Number layouts and the fixed wide buffer.
#include "Ui/Text/NumberText.h"


namespace kr {

// Lays out padded integers and two-decimal values in caller-supplied buffers. The constructor
// settles the padding and total length, and the writers then follow those counts. The minimum
// width covers fill and digits but not the sign: -42 at width 5 gets 3 fills and length 6. Members
// initialise in declaration order, so digits must stay ahead of the counts derived from it.
PaddedIntDigits::PaddedIntDigits(std::int32_t value, std::uint32_t minimumWidth, wchar_t fillUnit)
	: digits(value),
	  paddingCount(minimumWidth > digits.digitCount ? minimumWidth - digits.digitCount : 0),
	  length(digits.length + paddingCount),
	  fill(fillUnit)
{
}

std::uint32_t PaddedIntDigits::WriteW(wchar_t* out) const
{
	wchar_t* p = out;
	if (digits.negative)
		*p++ = L'-';
	for (std::uint32_t i = 0; i < paddingCount; ++i)
		*p++ = fill;
	writeDigits(p, digits.digitCount, digits.absValue, digits.base);
	return length;
}

std::uint32_t PaddedIntDigits::WriteA(char* out) const
{
	char* p = out;
	if (digits.negative)
		*p++ = '-';
	for (std::uint32_t i = 0; i < paddingCount; ++i)
		*p++ = static_cast<char>(fill);
	writeDigitsA(p, digits.digitCount, digits.absValue, digits.base);
	return length;
}

// Cuts from the right when space runs out: -42 at width 5 with capacity 4 gives the sign, two
// fills and the NUL, and returns 3.
std::uint32_t PaddedIntDigits::PrintA(char* out, std::uint32_t capacity) const
{
	if (capacity == 0)
		return 0;
	char digitText[10];  // an int32's absolute value has at most 10 digits
	writeDigitsA(digitText, digits.digitCount, digits.absValue, digits.base);
	const std::uint32_t digitsFrom = length - digits.digitCount;
	std::uint32_t n = 0;
	for (std::uint32_t i = 0; i < length && n + 1 < capacity; ++i) {
		if (digits.negative && i == 0)
			out[n++] = '-';
		else if (i < digitsFrom)
			out[n++] = static_cast<char>(fill);
		else
			out[n++] = digitText[i - digitsFrom];
	}
	out[n] = '\0';
	return n;
}

std::uint32_t WriteFixedDigitsW(const FixedDigits& digits, wchar_t* out)
{
	char narrow[32];
	const std::uint32_t n = digits.WriteA(narrow);
	for (std::uint32_t i = 0; i < n; ++i)
		out[i] = static_cast<wchar_t>(narrow[i]);
	return n;
}

}  // namespace kr
