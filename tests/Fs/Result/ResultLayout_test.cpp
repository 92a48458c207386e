// The result pages' fixed rules: the pointer's hit codes, the stamp texts a record makes and
// the counting numbers' places, widths, speeds and colours.
#include <gtest/gtest.h>

#include <string>

#include "Fs/Result/ResultLayout.h"

using namespace result_layout;

TEST(ResultLayout, HitCodesCoverTheButtonsAndTabsWithTheGapsBetweenThem)
{
	struct Case {
		std::int32_t x, y;
		HitCode hit;
	};
	const Case cases[] = {
		{789, 588, HIT_CLOSE}, {915, 667, HIT_CLOSE}, {788, 600, HIT_NONE}, {900, 668, HIT_NONE},
		{135, 591, HIT_SAVE}, {293, 664, HIT_SAVE}, {294, 600, HIT_NONE},
		{84, 86, HIT_PAGE_1}, {185, 140, HIT_PAGE_1}, {186, 100, HIT_NONE},  // between the first two tabs
		{187, 100, HIT_PAGE_2}, {300, 100, HIT_PAGE_2}, {301, 100, HIT_PAGE_3}, {391, 100, HIT_PAGE_3},
		{392, 100, HIT_NONE}, {100, 85, HIT_NONE}, {100, 141, HIT_NONE}, {83, 100, HIT_NONE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
		EXPECT_EQ(HitCodeAt(c.x, c.y), c.hit);
	}
}

TEST(ResultLayout, StampTextsOfTheRecordsNumbers)
{
	struct Case {
		std::int32_t mode, level, experience;
		const wchar_t* text;
	};
	const Case cases[] = {
		{0, 120, 55, L"55"},       // the top levels of a normal battle show the bare number
		{0, 100, 1000, L"1000"},
		{0, 99, 1000, L"Lvl Up"},
		{0, 99, 55, L"55%"},
		{2, 120, 55, L"55%"},      // another mode shows the percent at any level
		{2, 120, 1000, L"Lvl Up"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.level) + " " + std::to_string(c.experience));
		EXPECT_EQ(ExperienceText(c.mode, c.level, c.experience), c.text);
	}
	EXPECT_EQ(GradeLetter(1), L'S');
	EXPECT_EQ(GradeLetter(2), L'A');
	EXPECT_EQ(GradeLetter(6), L'F');
	EXPECT_EQ(GradeLetter(0), 0);
	EXPECT_EQ(GradeLetter(7), 0);
	const wchar_t* bonus[] = {L"0%", L"30%", L"25%", L"20%", L"15%", L"10%", L"8%", L"5%", L"5%", L"0%"};
	for (int rank = 0; rank <= 9; ++rank)
		EXPECT_EQ(BonusText(rank), bonus[rank]) << rank;
	EXPECT_EQ(PenaltyText(0), L"0%");
	EXPECT_EQ(PenaltyText(3), L"-30%");
}

TEST(ResultLayout, CountingNumbersGrowWithTheirShareOfTheColumnsMaximum)
{
	struct Case {
		std::int32_t width, value, max;
		std::int32_t numberX, boxWidth, interval;
		std::uint32_t endColour;
	};
	const Case cases[] = {
		{87, 100, 100, 482 - 9 + 43, 87, 50, 0xFF3C3CAA},   // the maximum: full width, blue
		{87, 50, 100, 482 - 9 + 43, 43, 25, 0xFF733C73},    // half: k = 55
		{87, 1, 100, 482 - 9 + 43, 3, 0, 0xFFA83C3E},       // at least 3 pixels, k = 108.9 -> 108
		{51, 0, 0, 482 - 3 + 25, 3, 0, 0xFFAA3C3C},         // a column of zeros counts as ones
		{94, 1, 1000000, 482 - 18 + 47, 3, 0, 0xFFA93C3D},  // seven digits shift as six
		{2000, 5, 5, 482 - 3 + 1000, 1024, 50, 0xFF3C3CAA}, // never wider than the screen
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.value) + "/" + std::to_string(c.max));
		const CounterPlacement p = PlaceCounter(c.width, c.value, 482, 211, c.max);
		EXPECT_EQ(p.numberX, c.numberX);
		EXPECT_EQ(p.numberY, 227);
		EXPECT_EQ(p.boxX, 482);
		EXPECT_EQ(p.boxY, 211);
		EXPECT_EQ(p.boxWidth, c.boxWidth);
		EXPECT_EQ(p.interval, c.interval);
		EXPECT_EQ(p.startColour, 0x00AA3C3Cu);
		EXPECT_EQ(p.endColour, c.endColour);
	}
}
