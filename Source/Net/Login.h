#pragma once
// The login request, scrambled with the greeting's key, and the redirect to the game
// server. The scrambler's constants are shared with the servers (ProtocolConstants.h).
#include <cstddef>
#include <cstdint>
#include <string>

// Cells of the scramble grid: the longest login text (CP949 bytes, strings with their
// length bytes and the closing "! ") that can be sent.
constexpr std::size_t LOGIN_GRID_CELLS = 49;
// The scrambled block is the header byte and the grid; insertions add at most this many.
constexpr std::size_t LOGIN_BLOCK_SIZE = LOGIN_GRID_CELLS + 1;
constexpr std::size_t LOGIN_SCRAMBLED_MAX = LOGIN_BLOCK_SIZE + 8;

// Whether an id and password (UTF-16) make a login text that fits the grid; the login
// window refuses the others before connecting.
bool LoginTextFits(const std::wstring& id, const std::wstring& password);

// Sends the scrambled login of the stored id and password, game-first. Nothing is sent
// (false) when the text does not fit the grid or no connection is open; a text that does
// not fit also closes the connecting dialog and tells the player (LOGIN_TEXT_TOO_LONG_TEXT).
bool SendLogin();

// What the player is told when the id and password make a login text too long to send.
extern const wchar_t* const LOGIN_TEXT_TOO_LONG_TEXT;

// Scrambles the NUL-terminated login text with key LoginKey and the random number
// (0..LOGIN_RANDOM_RANGE-1, filler from kr::world().random()) into out, which must hold
// LOGIN_SCRAMBLED_MAX bytes. Returns the bytes written, or 0 for a text longer than
// the grid.
std::size_t ScrambleLogin(std::uint32_t random, const std::uint8_t* text, std::uint8_t* out);
