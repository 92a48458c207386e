/*
 * Checks two number rules with tables of cases placed at the edges of each range. One turns a
 * guild mark id into a source, a sheet and an icon; the other turns a level into a frame colour,
 * with 0 for levels up to 100.
 */
#include <gtest/gtest.h>

#include "Fs/Roster/GuildMarks.h"

TEST(GuildMarks, MarkIdsNameTheirSheetAndIcon)
{
	// Sheets hold 256 icons. Ids from 10000 go on at sheet 10 and ids from 20000 at sheet 17:
	// 11791 - 10000 = 1791 = 6 * 256 + 255, so sheet 16, icon 255.
	struct Case {
		std::int32_t mark;
		GuildMarkSource source;
		std::uint32_t sheet;
		std::int32_t icon;
	} cases[] = {
		{0, GuildMarkSource::MarkSheet, 0, 0},
		{255, GuildMarkSource::MarkSheet, 0, 255},
		{256, GuildMarkSource::MarkSheet, 1, 0},
		{2559, GuildMarkSource::MarkSheet, 9, 255},
		{2560, GuildMarkSource::None, 0, -1},
		{9999, GuildMarkSource::None, 0, -1},
		{10000, GuildMarkSource::MarkSheet, 10, 0},
		{11791, GuildMarkSource::MarkSheet, 16, 255},
		{11792, GuildMarkSource::None, 0, -1},
		{20000, GuildMarkSource::MarkSheet, 17, 0},
		{20511, GuildMarkSource::MarkSheet, 18, 255},
		{20512, GuildMarkSource::None, 0, -1},
		{800000, GuildMarkSource::None, 0, -1},
		{800001, GuildMarkSource::GradeSheet, 0, 26},
		{800002, GuildMarkSource::GradeSheet, 0, 27},
		{800004, GuildMarkSource::GradeSheet, 0, 29},
		{800005, GuildMarkSource::None, 0, -1},
		{-1, GuildMarkSource::None, 0, -1},
		{-256, GuildMarkSource::None, 0, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mark);
		const GuildMarkPlace place = GuildMarkSheet(c.mark);
		EXPECT_EQ(place.source, c.source);
		EXPECT_EQ(place.icon, c.icon);
		// The sheet is compared only for mark sheets; for the other sources the table's 0 is a
		// filler.
		if (c.source == GuildMarkSource::MarkSheet) {
			EXPECT_EQ(place.sheet, c.sheet);
		}
	}
}

TEST(GuildMarks, LevelsAbove100HaveAFrameColourByBandsOfTwo)
{
	struct Case {
		std::int32_t level;
		std::uint32_t colour;
	} cases[] = {{0, 0}, {100, 0}, {101, 0xFF969696}, {102, 0xFF969696}, {103, 0xFFFF2B2B}, {104, 0xFFFF2B2B},
		{105, 0xFF7898F5}, {106, 0xFF7898F5}, {107, 0xFFA08B67}, {108, 0xFFA08B67}, {109, 0xFFD6D6D6},
		{110, 0xFFD6D6D6}, {111, 0xFFFFD250}, {500, 0xFFFFD250}, {-5, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.level);
		EXPECT_EQ(LevelFrameColour(c.level), c.colour);
	}
}
