// What the status panel reads of items and type names: the level bands, the rune icon
// frames and the typed part names with their rune tags, from a text table read from a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/TypeNames.h"

TEST(UnitStateServices, LevelBandsByLevel)
{
	// Pairs of level and expected band, chosen at the band edges: 30 is still band 0 and 31 is
	// band 1, 280 is band 9 and 281 band 10. Zero and negative levels give -1, and 999 stays in
	// band 10.
	const std::pair<std::int32_t, std::int32_t> cases[] = {
		{-5, -1}, {0, -1}, {1, 0}, {30, 0}, {31, 1}, {51, 2}, {100, 3}, {101, 4}, {201, 7}, {280, 9}, {281, 10}, {999, 10}};
	for (const auto& [level, band] : cases) {
		SCOPED_TRACE(level);
		ItemRecord record;
		record.Set(ItemField::Level, level);
		EXPECT_EQ(ItemLevelBand(record), band);
	}
}

TEST(UnitStateServices, RuneIconFrames)
{
	// The frame follows from the code's range: 12 gives 11 (code - 1), 13 and 40 give themselves,
	// 80 gives 6 (code - 74). Code 0 gives frame 0, not -1.
	const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0}, {5, 4}, {12, 11}, {13, 13}, {40, 40}, {74, 0}, {80, 6}, {0, 0}};
	for (const auto& [code, frame] : cases) {
		SCOPED_TRACE(code);
		EXPECT_EQ(ItemTypeIconIndex(code), frame);
	}
}

TEST(UnitStateServices, TypedNamesCarryTheirRuneTags)
{
	std::FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	std::fputs("1620\tFrame\n1740\tBooster\n", file);
	// Writing leaves the position at the end, so without the rewind the table would read no rows.
	std::rewind(file);
	GameTextTable.Read(file);
	std::fclose(file);
	struct Case {
		std::int32_t id;
		std::int32_t code;
		std::wstring name;
	};
	// Id 1000 takes its name from row 1620. Id 1999 has no row, yet code 74 still adds its tag to
	// the empty name.
	const Case cases[] = {
		{1000, 0, L"Frame"}, {1000, 13, L"Frame"}, {1000, 5, L"Frame(XX)"}, {1000, 74, L"Frame(Ar)"},
		{1000, 85, L"Frame(Ps)"}, {1000, 86, L"Frame(XX)"}, {1000, 87, L"Frame"}, {1999, 74, L"(Ar)"},
		{-1, 0, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.code));
		EXPECT_EQ(FormatTypedName(c.id, c.code), c.name);
	}
	const kr::RangeW booster = LookupTypeText(6004);
	EXPECT_EQ(std::wstring(booster.begin(), booster.end()), L"Booster");
	EXPECT_TRUE(LookupTypeText(1999).IsEmpty());
	EXPECT_TRUE(LookupTypeText(-1).IsEmpty());
	std::FILE* empty = std::tmpfile();
	ASSERT_NE(empty, nullptr);
	GameTextTable.Read(empty);
	std::fclose(empty);
}
