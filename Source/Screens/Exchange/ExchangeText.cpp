/*
 * Reads a typed amount into a capped number and keeps a shown text in a fixed buffer; the two
 * functions share no state.
 */
#include "Screens/Exchange/ExchangeText.h"

#include <algorithm>

#include "Core/Util/KrExceptions.h"

std::int64_t ExchangeAmountOfText(kr::RangeW text, std::int32_t maxAmount)
{
	const std::int64_t held = std::int64_t{maxAmount} + 1;
	std::int64_t value = 0;
	for (const wchar_t* p = text.from; p != text.to; ++p) {
		std::int64_t digit;
		if (*p >= L'0' && *p <= L'9')
			digit = *p - L'0';
		else if (*p >= L'a' && *p <= L'z')
			digit = *p - L'a' + 10;
		else if (*p >= L'A' && *p <= L'Z')
			digit = *p - L'A' + 10;
		else
			continue;
		// Letters carry into the tens: "1a" gives 1 x 10 + 10 = 20.
		value = std::min<std::int64_t>(value * 10 + digit, held);
	}
	return value;
}

const char* StoreExchangeText(char* buffer, std::size_t size, const std::string& text)
{
	// Equal sizes are refused too, because the NUL needs a byte of its own.
	if (text.size() >= size)
		throw kr::NotEnoughSpaceException{};
	std::copy(text.begin(), text.end(), buffer);
	buffer[text.size()] = '\0';
	return buffer;
}
