#pragma once
// The 26 runes a part can carry: their names, effect texts and effect lines, and the rune
// a part's rune code selects. Filled at game entry; until then every entry is empty.
// Portable: no Windows header; the file is opened at the loader's edge (LoadRuneConfig).
#include <cstdint>
#include <cstdio>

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

// True for the rune codes 1 to 12 and 74 to 86.
bool IsRuneCode(std::int32_t code);

// The rune index (0 to 25) of the first entry whose name has the same units, or -1.
std::int32_t FindRuneByName(kr::RangeW name);

// The rune index of an item catalogue number: 6700 + k is rune index k; -1 outside 0 to 25.
constexpr std::int32_t FIRST_RUNE_CATALOGUE_NUMBER = 6700;
std::int32_t RuneIndexOfCatalogue(std::int32_t catalogNo);

// What one read of "rune_config.txt" did with its records.
struct RuneConfigReport {
	std::int32_t stored = 0;          // records that replaced a table entry
	std::int32_t outOfRange = 0;      // records whose "Num" was outside 1 to 26
	std::int32_t withoutNumber = 0;   // records without a "Num" line: refused
	std::int32_t cutByEnd = 0;        // a record the end of the file cut off (0 or 1)
};

// Reads "rune_config.txt" text from a stream opened in text mode into the table (which is
// not emptied first), in lines of at most 255 bytes: one or more "#Rune" header lines and a
// spare line, then "RUNE" records closed by ';' up to "#End" or the end of the stream. The
// format's easy losses are mended: a last line without a line end keeps its last character,
// a file that begins with "RUNE" keeps that record, and a record without "Num" is refused
// instead of taking the previous record's number. "Nick" and "Effect" values are cut at a
// character boundary to fit their fields; "EfDesc" pieces after the third are ignored. A
// "Name" over 20 units in all or an "EfDesc" piece over 30 units throws
// kr::NotEnoughSpaceException; the entries stored before it stay.
RuneConfigReport ReadRuneConfig(std::FILE* file, RuneInfo (&table)[RUNE_COUNT]);

// Game entry: empties RuneTable and reads "rune_config.txt" through the data-file lookup.
// 0, or -1 when the file cannot be opened (the table then stays empty). Refused and dropped
// records are written to the debugger output. Throws as ReadRuneConfig; the file is closed.
std::int32_t LoadRuneConfig();
