#pragma once
// The 26 runes a part can carry: their names, effect texts and effect lines, and the rune
// a part's rune code selects. Filled at game entry; until then every entry is empty.
// Portable: no Windows header.
#include <cstdint>

#include "Core/Util/KrArray.h"

constexpr std::uint32_t RUNE_COUNT = 26;
constexpr std::uint32_t RUNE_NAME_UNITS = 20;
constexpr std::uint32_t RUNE_NICK_BYTES = 10;    // CP949, NUL-terminated
constexpr std::uint32_t RUNE_EFFECT_BYTES = 30;  // CP949, NUL-terminated
constexpr std::uint32_t RUNE_EFFECT_LINE_UNITS = 30;
constexpr std::uint32_t RUNE_EFFECT_LINES = 3;  // on a part of kind ' ', '!' and '"'
constexpr std::uint32_t RUNE_RESOURCES = 5;

struct RuneInfo {
	std::int32_t number = 0;
	kr::FixedWString<RUNE_NAME_UNITS> name;
	char nick[RUNE_NICK_BYTES] = {};
	// The bonus a part with this rune adds to a design: a keyword and up to three integers,
	// "%s %d,%d,%d".
	char effect[RUNE_EFFECT_BYTES] = {};
	kr::FixedWString<RUNE_EFFECT_LINE_UNITS> effectLines[RUNE_EFFECT_LINES];
	std::int32_t resources[RUNE_RESOURCES] = {};
	std::uint8_t singleLine = 0;
};

// Rune index k holds the rune numbered k + 1.
extern RuneInfo RuneTable[RUNE_COUNT];

// The rune index a part's rune code selects: 74 to 86 give 0 to 12, 1 to 12 give 13 to 24;
// -1 for any other code.
std::int32_t RuneIndexOfCode(std::int32_t code);
