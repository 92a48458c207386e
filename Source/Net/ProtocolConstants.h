#pragma once
// Values the client and the servers must agree on beyond the frame layout: the login
// scrambler's steps, the join token, the answer to the server's 'S' challenge and the
// shift of the stored nickname. They keep the protocol's shape, not its secrecy.
//
// The fake servers in tools/ read this file: keep one "constexpr <type> NAME = value;"
// per line (decimal or 0x hexadecimal) and brace lists on one line.
#include <cstdint>

namespace protocol {

// The random number of a login is rand() % LOGIN_RANDOM_RANGE; it must stay below 95 so
// that it travels as one digit inside the inserted bytes.
constexpr std::uint32_t LOGIN_RANDOM_RANGE = 95;
// Grid cells hold random filler bytes in LOGIN_FILLER_LOW..LOGIN_FILLER_HIGH.
constexpr std::uint32_t LOGIN_FILLER_LOW = 33;
constexpr std::uint32_t LOGIN_FILLER_HIGH = 126;
// Header byte: 32 + (length * LOGIN_HEADER_MUL + random + key) % 95.
constexpr std::uint32_t LOGIN_HEADER_MUL = 17;
// Text byte i goes to cell (start + i * step) % 49, start = (key + random * LOGIN_START_MUL) % 49,
// step = LOGIN_GRID_STEPS[(key + random) % 4]; every step is prime to 49.
constexpr std::uint32_t LOGIN_START_MUL = 3;
constexpr std::uint32_t LOGIN_GRID_STEPS[] = {5, 11, 18, 23};
// After block byte j (0..49) one byte is inserted when (j + key) % LOGIN_INSERT_PERIOD == 0;
// its value is 32 + (random + key * LOGIN_INSERT_KEY_MUL + block[j]) % 95.
constexpr std::uint32_t LOGIN_INSERT_PERIOD = 9;
constexpr std::uint32_t LOGIN_INSERT_KEY_MUL = 7;

// Join token: high digit pid % 95, low digit (challenge * JOIN_TOKEN_MUL + JOIN_TOKEN_ADD) % 95.
constexpr std::uint32_t JOIN_TOKEN_MUL = 37;
constexpr std::uint32_t JOIN_TOKEN_ADD = 29;

// The 'S' challenge is answered with 'M' and the challenge XOR this value.
constexpr std::uint32_t SERVER_CHALLENGE_XOR = 0x5A3C96E1;

// The second form of the own nickname adds this to every byte (8-bit arithmetic).
constexpr std::uint32_t NICKNAME_SHIFT = 0x4D;

}  // namespace protocol
