/*
 * Converts between integers and fixed-width base-95 digit bytes, with two general loops that the
 * fixed-width functions call with their own digit count. 96, for example, is 1 * 95 + 1 and
 * travels in two digits as the bytes 33, 33.
 */
#include "Net/Base95.h"

namespace base95 {

std::uint32_t Decode(const std::uint8_t* p, int n)
{
	std::uint32_t value = 0;
	// Each step shifts the earlier digits up one place; unsigned arithmetic makes overflow wrap.
	for (int i = 0; i < n; ++i)
		value = value * RADIX + (static_cast<std::uint32_t>(p[i]) - DIGIT_OFFSET);
	return value;
}

void Encode(std::uint8_t* p, std::uint32_t value, int n)
{
	// Remainders yield the lowest digit first, so filling runs from the last byte back.
	for (int i = n - 1; i >= 0; --i) {
		p[i] = static_cast<std::uint8_t>(value % RADIX + DIGIT_OFFSET);
		value /= RADIX;
	}
}

}  // namespace base95

std::uint16_t DecodeBase95_2(const std::uint8_t* p) { return static_cast<std::uint16_t>(base95::Decode(p, 2)); }
std::uint32_t DecodeBase95_3(const std::uint8_t* p) { return base95::Decode(p, 3); }
std::uint32_t DecodeBase95_4(const std::uint8_t* p) { return base95::Decode(p, 4); }
std::uint32_t DecodeBase95_5(const std::uint8_t* p) { return base95::Decode(p, 5); }

void EncodeBase95_2(std::uint8_t* p, std::uint32_t value) { base95::Encode(p, value, 2); }
void EncodeBase95_3(std::uint8_t* p, std::uint32_t value) { base95::Encode(p, value, 3); }
void EncodeBase95_4(std::uint8_t* p, std::uint32_t value) { base95::Encode(p, value, 4); }
void EncodeBase95_5(std::uint8_t* p, std::uint32_t value) { base95::Encode(p, value, 5); }
