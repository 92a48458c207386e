// What the lab's value column and load gauge show for a design: the limited and raised
// totals beside their bases, the stars by level bands, and the gauge's bars by load.
#include <gtest/gtest.h>

#include <cstdint>

#include "Screens/Lab/LabDraw.h"

TEST(LabValues, TotalsAreLimitedOrRaisedAndShowTheirBase)
{
	ItemRecord s;
	s.s2 = 100;
	s.stats[STAT_SPEED] = 40;
	s.b1 = 30;
	s.a3 = 25;
	s.stats[STAT_SRANGE] = 10;
	s.a2 = -5;
	s.a1 = 100;
	s.stats[STAT_HP] = 20;
	s.stats[STAT_15] = 10;
	struct Case {
		std::int32_t row, icon, base, total;
		bool bonus;
	};
	const Case cases[] = {
		{0, 9, 0, 0, false},      // no watt bonus
		{1, 4, 100, 132, true},   // HP 20 + (100 + 20) x 10 %
		{2, 6, 100, 120, true},   // speed at most 120
		{3, 3, 30, 50, true},     // delay at least 50, even without a bonus
		{5, 5, 25, 30, true},     // short range at most 30
		{7, 12, 0, 0, false},     // armour never below 0
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.row);
		const LabStatValue v = LabStatRow(s, c.row);
		EXPECT_EQ(v.icon, c.icon);
		EXPECT_EQ(v.base, c.base);
		EXPECT_EQ(v.total, c.total);
		EXPECT_EQ(v.bonus, c.bonus);
	}
}

TEST(LabValues, StarsFollowTheSumOfBands)
{
	const std::int32_t expected[][2] = {{-3, 0}, {0, 0}, {1, 1}, {6, 1}, {7, 2}, {13, 3}, {19, 4}, {24, 4}, {25, 5}, {40, 5}};
	for (const auto& e : expected)
		EXPECT_EQ(LabStarCount(e[0]), e[1]) << e[0];
}

TEST(LabValues, TheGaugeCountsLoadsOnAndAHeavyItemDrawsNoBars)
{
	LabGaugeBar bars[LAB_GAUGE_MAX_BARS];
	// Capacity 4 bars; body 10 (2 bars), top 15 (3 bars), item 150 (none): one bar over.
	const std::int32_t loads[3] = {10, 15, 150};
	ASSERT_EQ(LabGaugeBars(4, loads, bars), 5);
	const std::int32_t frames[] = {0, 0, 0, 0, 1};
	const std::int32_t ys[] = {647, 641, 633, 627, 621};  // the second group 2 pixels higher
	for (int i = 0; i < 5; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(bars[i].frame, frames[i]);
		EXPECT_EQ(bars[i].y, ys[i]);
	}
	// Free capacity fills up with frame 2.
	const std::int32_t light[3] = {5, 0, 0};
	ASSERT_EQ(LabGaugeBars(3, light, bars), 3);
	EXPECT_EQ(bars[0].frame, 0);
	EXPECT_EQ(bars[1].frame, 2);
	EXPECT_EQ(bars[2].frame, 2);
	// Absurd loads from the server stay within the bars' room.
	const std::int32_t huge[3] = {99999, 99999, 0};
	EXPECT_EQ(LabGaugeBars(1000, huge, bars), LAB_GAUGE_MAX_BARS);
}
