#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FakeTick.h"
#include "Ui/Notice.h"

namespace {

class NoticeTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		NoticeObject.Clear();
	}
	void TearDown() override
	{
		NoticeObject.Clear();
	}
	FakeTick tick;
};

}  // namespace

TEST_F(NoticeTest, ANewNoticeReplacesTheOldOneAndStartsVisible)
{
	FakeTick::now = 0xFFFFFF00;  // across the tick count's wrap
	ShowNotice(1200, L"first");
	ShowNotice(500, L"second");
	EXPECT_EQ(NoticeObject.Text(), L"second");
	EXPECT_TRUE(NoticeObject.Active());
	EXPECT_TRUE(NoticeObject.Visible());
	EXPECT_EQ(NoticeObject.ExpiryTick(), 0xFFFFFF00u + 500);
	ShowNotice(100, nullptr);
	EXPECT_EQ(NoticeObject.Text(), L"");
}

TEST_F(NoticeTest, BlinksAndEndsOnlyDuringAHiddenPhase)
{
	struct Step {
		std::uint32_t at;  // ms after the notice was shown
		bool visible;
		bool active;
	};
	struct Case {
		std::uint32_t durationMs;
		std::vector<Step> steps;
	};
	const Case cases[] = {
		// Expired while visible: it lasts until its visible phase of 700 ms ends.
		{600, {{599, true, true}, {650, true, true}, {700, false, false}}},
		// Expired while hidden (250 ms from 700): it ends at the next update.
		{800, {{700, false, true}, {799, false, true}, {800, false, false}}},
		// Two more visible phases, from 950 and from 1900; it ends when the second one does.
		{2000, {{700, false, true}, {949, false, true}, {950, true, true}, {1650, false, true}, {1900, true, true}, {2600, false, false}}},
		// Shown 700, hidden 250, shown 700 again: it ends with that phase, at 1650.
		{1200, {{699, true, true}, {700, false, true}, {950, true, true}, {1200, true, true}, {1649, true, true}, {1650, false, false}}},
	};
	// Starts before, at and across the tick count's wrap, and across the sign change of a
	// difference: every phase and the expiry must fall where they do from tick 0.
	const std::uint32_t starts[] = {0, 0xFFFFFF00, 0xFFFFFC00, 0xFFFFFFFF, 0x7FFFFE00};
	for (const std::uint32_t start : starts) {
		SCOPED_TRACE(start);
		for (const Case& c : cases) {
			SCOPED_TRACE(c.durationMs);
			FakeTick::now = start;
			ShowNotice(c.durationMs, L"blink");
			for (const Step& step : c.steps) {
				SCOPED_TRACE(step.at);
				FakeTick::now = start + step.at;
				NoticeObject.Update();
				EXPECT_EQ(NoticeObject.Visible(), step.visible);
				EXPECT_EQ(NoticeObject.Active(), step.active);
			}
			// An ended notice stays ended and keeps its text.
			FakeTick::now += 5000;
			NoticeObject.Update();
			EXPECT_FALSE(NoticeObject.Active());
			EXPECT_EQ(NoticeObject.Text(), L"blink");
		}
	}
}

TEST_F(NoticeTest, ANewNoticeIsTimedFromItsOwnCall)
{
	// The second notice of a later frame restarts the blink and may shorten the time.
	FakeTick::now = 0xFFFFFE00;
	ShowNotice(5000, L"long");
	FakeTick::now += 700;
	NoticeObject.Update();
	EXPECT_FALSE(NoticeObject.Visible());
	FakeTick::now += 100;
	ShowNotice(100, L"short");
	EXPECT_TRUE(NoticeObject.Visible());
	FakeTick::now += 699;
	NoticeObject.Update();
	EXPECT_TRUE(NoticeObject.Active());
	EXPECT_TRUE(NoticeObject.Visible());
	FakeTick::now += 1;
	NoticeObject.Update();
	EXPECT_FALSE(NoticeObject.Active());
	EXPECT_EQ(NoticeObject.Text(), L"short");
}

TEST_F(NoticeTest, WithoutADeviceItKeepsItsStateAndIsNotMeasured)
{
	FakeTick::now = 10;
	ShowNotice(1000, L"no device yet");
	NoticeObject.Update();
	NoticeObject.Draw();
	EXPECT_TRUE(NoticeObject.Active());
	EXPECT_TRUE(NoticeObject.Visible());
	EXPECT_EQ(NoticeObject.Width(), 0);
}

TEST_F(NoticeTest, TheOriginalPartRefusalIsShownFor1200Ms)
{
	FakeTick::now = 0xFFFFFFF0;
	ShowOriginalPartNotice();
	EXPECT_EQ(NoticeObject.Text(), L"\uC624\uB9AC\uC9C0\uB0A0 \uC804\uC6A9 \uBD80\uD488\uC740 \uAC15\uD654\uD560 \uC218 "
		L"\uC5C6\uC2B5\uB2C8\uB2E4.");
	EXPECT_EQ(NoticeObject.ExpiryTick(), 0xFFFFFFF0u + 1200);
}

TEST(ServerClockText, YearModHundredTwoDigitTimeMonthAndDayAsTheyAre)
{
	const struct {
		int year, month, day, hour, minute;
		const wchar_t* text;
	} cases[] = {
		{2016, 2, 5, 9, 7, L"16.2.5 09:07"},
		{2026, 12, 26, 23, 59, L"26.12.26 23:59"},
		{2000, 1, 1, 0, 0, L"00.1.1 00:00"},
	};
	for (const auto& c : cases) {
		std::tm time{};
		time.tm_year = c.year - 1900;
		time.tm_mon = c.month - 1;
		time.tm_mday = c.day;
		time.tm_hour = c.hour;
		time.tm_min = c.minute;
		EXPECT_EQ(ServerClockText(time), c.text);
	}
}
