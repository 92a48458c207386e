#pragma once
// The printable fixed-width numbers of the frame format: n digit bytes, most significant
// first, each digit x travelling as x + 32. These work in place without bounds checks;
// the caller makes sure the bytes exist (received payloads go through Payload instead).
#include <cstdint>

// Values of 2..5 digit bytes (unsigned bytes minus 32); the 5-digit value modulo 2^32.
std::uint16_t DecodeBase95_2(const std::uint8_t* p);
std::uint32_t DecodeBase95_3(const std::uint8_t* p);
std::uint32_t DecodeBase95_4(const std::uint8_t* p);
std::uint32_t DecodeBase95_5(const std::uint8_t* p);

// Write value as 2..5 digits; no clamp, so 95^n or more keeps only its low n digits.
void EncodeBase95_2(std::uint8_t* p, std::uint32_t value);
void EncodeBase95_3(std::uint8_t* p, std::uint32_t value);
void EncodeBase95_4(std::uint8_t* p, std::uint32_t value);
void EncodeBase95_5(std::uint8_t* p, std::uint32_t value);

namespace base95 {
constexpr std::uint32_t DIGIT_OFFSET = 32;
constexpr std::uint32_t RADIX = 95;
// Decodes n digits (1..5) modulo 2^32.
std::uint32_t Decode(const std::uint8_t* p, int n);
// Encodes the low n digits (1..5) of value.
void Encode(std::uint8_t* p, std::uint32_t value, int n);
}  // namespace base95
