#pragma once
// MD5 message digest (RFC 1321) with an incremental interface; the daily chat log tags
// every line with one. Portable: bytes in, 16 digest bytes out.
#include <cstdint>

struct MD5Context {
	std::uint32_t count[2];    // bytes hashed so far: low word, high word
	std::uint32_t state[4];    // the chaining words A, B, C, D
	std::uint8_t buffer[64];   // bytes of the incomplete block (count mod 64 of them)
};

constexpr int MD5_BLOCK_SIZE = 64;
constexpr int MD5_DIGEST_SIZE = 16;

// Sets the count to 0 and the RFC 1321 initial chaining words.
void MD5Init(MD5Context& context);
// Adds `length` bytes; any length (0 included) and any number of calls.
void MD5Update(MD5Context& context, const void* bytes, std::uint32_t length);
// Pads the message as RFC 1321 prescribes and writes the 16-byte digest. The context is
// left as the padding made it, not reset: call MD5Init before hashing another message.
void MD5Final(MD5Context& context, std::uint8_t digest[MD5_DIGEST_SIZE]);
// Runs the RFC 1321 compression of one 64-byte block into the chaining words.
void MD5Transform(MD5Context& context, const std::uint8_t block[MD5_BLOCK_SIZE]);
