// The level's meanings: the experience percentage (with the levels whose need is not
// positive), the grade band, the aliases of the profile's values, and bonus time from the
// server clock.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/SessionMessages.h"

namespace {

struct ScriptedClock {
	static inline std::uint32_t now = 0;
	ScriptedClock()
	{
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
	}
	~ScriptedClock()
	{
		kr::setWorldCalls(nullptr);
		ServerClock = 0;
		ServerClockTick = 0;
	}
	kr::WorldCalls calls{};
};

// The seconds of a local calendar time.
std::uint64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second)
{
	std::tm tm{};
	tm.tm_year = year - 1900;
	tm.tm_mon = month - 1;
	tm.tm_mday = day;
	tm.tm_hour = hour;
	tm.tm_min = minute;
	tm.tm_sec = second;
	tm.tm_isdst = -1;
	return static_cast<std::uint64_t>(std::mktime(&tm));
}

}  // namespace

TEST(PlayerLevel, ExperiencePercentFollowsTheCurve)
{
	struct Case {
		std::int32_t level, experience;
		double percent;
	};
	const Case cases[] = {
		{100, 5000, 50.0},
		{0, 123456, 0.0},
		{0, -5, 0.0},
		{1, 11213233, 100.0},
		{99, 29227985, 100.0},
		{110, 1210000, 100.0},
		{1, 111132, 111132.0 / 11213233.0 * 100.0},
		{-59, 183793, 100.0},  // the last negative level whose need is positive
		{-60, 100, 0.0},       // need -31: no division by a negative or zero need
		{-100, 100, 0.0},
		{std::numeric_limits<std::int32_t>::min(), 100, 0.0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.level);
		const double p = ExpPercentOf(c.level, c.experience);
		EXPECT_TRUE(std::isfinite(p));
		EXPECT_NEAR(p, c.percent, 1e-4);
	}
	UserProfileRecord saved = UserProfile;
	UserProfile.experience = 5000;
	EXPECT_NEAR(ExpPercent(100), 50.0, 1e-9);
	UserProfile = saved;
}

TEST(PlayerLevel, RealsAreCutTowardZeroWithinRange)
{
	EXPECT_EQ(TruncateReal(0.99), 0);
	EXPECT_EQ(TruncateReal(-0.99), 0);
	EXPECT_EQ(TruncateReal(50.9), 50);
	EXPECT_EQ(TruncateReal(1e30), std::numeric_limits<std::int32_t>::max());
	EXPECT_EQ(TruncateReal(-1e30), std::numeric_limits<std::int32_t>::min());
	EXPECT_EQ(TruncateReal(std::nan("")), 0);
}

TEST(PlayerLevel, GradeBandsAndTheAliasesReadTheProfile)
{
	const std::pair<std::int32_t, std::int32_t> cases[] = {
		{99, 5}, {100, 6}, {101, 7}, {0, 1}, {-3, 1}, {1, 0}, {10, 0}, {11, 1}, {40, 2}, {41, 3}, {80, 4}, {81, 5}};
	const UserProfileRecord saved = UserProfile;
	for (const auto& [level, grade] : cases) {
		SCOPED_TRACE(level);
		UserProfile.level = level;
		EXPECT_EQ(GradeOfLevel(), grade);
		EXPECT_EQ(PlayerLevel, level);
	}
	PlayerSecondRating = 17;
	PlayerLuckValue = 4;
	EXPECT_EQ(UserProfile.secondRating, 17);
	EXPECT_EQ(UserProfile.luck, 4);
	UserProfile = saved;
}

TEST(PlayerLevel, BonusTimeByTheServerClock)
{
	ScriptedClock clock;
	struct Case {
		const char* what;
		int year, month, day, hour, minute;
		bool bonus;
	};
	const Case cases[] = {
		{"weekday 22:09", 2027, 1, 6, 22, 9, true},  // a Wednesday
		{"weekday 22:10", 2027, 1, 6, 22, 10, false},
		{"weekday 13:59", 2027, 1, 6, 13, 59, false},
		{"weekday 14:00", 2027, 1, 6, 14, 0, true},
		{"25 December, morning", 2026, 12, 25, 8, 0, true},  // a Friday
		{"24 December, morning", 2026, 12, 24, 8, 0, false},
		{"Saturday morning", 2027, 1, 9, 3, 0, true},
		{"Sunday night", 2027, 1, 10, 23, 30, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ServerClock = LocalSeconds(c.year, c.month, c.day, c.hour, c.minute, 0);
		ScriptedClock::now = 5000;
		ServerClockTick = 5000;
		EXPECT_EQ(IsBonusTime(), c.bonus);
	}
	// The time moves on from the message's arrival: 22:09:59 plus 1.5 s is 22:10:00.
	ServerClock = LocalSeconds(2027, 1, 6, 22, 9, 59);
	ServerClockTick = 0xFFFFFF00u;  // the tick count wraps in between
	ScriptedClock::now = 0xFFFFFF00u + 999;
	EXPECT_TRUE(IsBonusTime());
	ScriptedClock::now = 0xFFFFFF00u + 1500;
	EXPECT_FALSE(IsBonusTime());
}
