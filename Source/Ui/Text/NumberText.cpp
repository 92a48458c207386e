// Number layouts and the fixed wide buffer.
#include "Ui/Text/NumberText.h"

#include "Core/Util/KrExceptions.h"

namespace kr {

PaddedIntDigits::PaddedIntDigits(std::int32_t value, std::uint32_t minimumWidth, wchar_t fillUnit)
	: negative(value < 0), fill(fillUnit)
{
	const auto bits = static_cast<std::uint32_t>(value);
	absValue = negative ? 0u - bits : bits;
	digitCount = 1;
	for (std::uint32_t v = absValue; v >= base; v /= base)
		++digitCount;
	paddingCount = minimumWidth > digitCount ? minimumWidth - digitCount : 0;
	length = (negative ? 1 : 0) + paddingCount + digitCount;
}

std::uint32_t PaddedIntDigits::WriteW(wchar_t* out) const
{
	wchar_t* p = out;
	if (negative)
		*p++ = L'-';
	for (std::uint32_t i = 0; i < paddingCount; ++i)
		*p++ = fill;
	writeDigits(p, digitCount, absValue, base);
	return length;
}

std::uint32_t PaddedIntDigits::WriteA(char* out) const
{
	char* p = out;
	if (negative)
		*p++ = '-';
	for (std::uint32_t i = 0; i < paddingCount; ++i)
		*p++ = static_cast<char>(fill);
	writeDigitsA(p, digitCount, absValue, base);
	return length;
}

std::uint32_t PaddedIntDigits::PrintA(char* out, std::uint32_t capacity) const
{
	if (capacity == 0)
		return 0;
	char digits[10];  // an int32's absolute value has at most 10 digits
	writeDigitsA(digits, digitCount, absValue, base);
	std::uint32_t n = 0;
	for (std::uint32_t i = 0; i < length && n + 1 < capacity; ++i) {
		const std::uint32_t digitsFrom = length - digitCount;
		if (negative && i == 0)
			out[n++] = '-';
		else if (i < digitsFrom)
			out[n++] = static_cast<char>(fill);
		else
			out[n++] = digits[i - digitsFrom];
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

void FixedWString128::Reserve(std::uint32_t n) const
{
	if (n > CAPACITY - count)
		throw kr::NotEnoughSpaceException{};
}

void FixedWString128::Append(wchar_t unit)
{
	Reserve(1);
	units[count++] = unit;
}

void FixedWString128::Append(const wchar_t* b, const wchar_t* e)
{
	const auto n = static_cast<std::uint32_t>(e - b);
	Reserve(n);
	for (std::uint32_t i = 0; i < n; ++i)
		units[count++] = b[i];
}

void FixedWString128::Append(const kr::PaddedIntDigits& digits)
{
	Reserve(digits.length);
	count += digits.WriteW(units + count);
}

void FixedWString128::Append(const kr::FixedDigits& digits)
{
	Reserve(digits.length);
	count += kr::WriteFixedDigitsW(digits, units + count);
}
