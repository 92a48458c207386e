#pragma once
// The text rules the stall and the two-sided trade share: how a typed amount is read and how
// a shown text is kept in a fixed buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"

// The amount typed into an amount box, read as the chat's number reader reads it (digits,
// and letters as the digits 10 to 35), but in 64 bits and held at the first value past
// maxAmount, so that a long number cannot wrap round into an acceptable one.
std::int64_t ExchangeAmountOfText(kr::RangeW text, std::int32_t maxAmount);

// Copies a text and its NUL into a fixed buffer of size bytes and returns it; a text that
// does not fit throws kr::NotEnoughSpaceException, as the fixed buffers always have.
const char* StoreExchangeText(char* buffer, std::size_t size, const std::string& text);

template <std::size_t N>
const char* StoreExchangeText(char (&buffer)[N], const std::string& text)
{
	return StoreExchangeText(buffer, N, text);
}
