/*
 * Derives display and bonus values from the player's profile and the server clock: a grade from
 * the level, the experience as a percentage of the level's need, and whether bonus time is
 * running. The calculations proper take plain arguments, and thin wrappers feed them the profile
 * or the clock.
 */
#include "Fs/Status/PlayerLevel.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/SessionMessages.h"

// References into UserProfile, not copies: a write through either name changes the same value.
std::int32_t& PlayerLevel = UserProfile.level;
std::int32_t& PlayerSecondRating = UserProfile.secondRating;
std::int32_t& PlayerLuckValue = UserProfile.luck;

namespace {

// The cumulative experience curve below level 100: a L^2 + b L.
constexpr long double CURVE_A = 91912.0L;
constexpr long double CURVE_B = 11121321.0L;
constexpr std::int32_t CURVE_END_LEVEL = 100;
constexpr long double HIGH_LEVEL_STEP = 10000.0L;  // the need of level L >= 100 is this x (L - 99)^2

constexpr int BONUS_FIRST_HOUR = 14;
// The window runs from 14:00 to 22:09 inclusive.
constexpr int BONUS_LAST_HOUR = 22;
constexpr int BONUS_LAST_MINUTE = 9;  // in the last hour
// Month x 100 + day of the holidays that are bonus time all day.
constexpr int BONUS_DAYS[] = {301, 524, 606, 717, 815, 924, 925, 926, 1003, 1225};

}  // namespace

// A level of 0 or below shares grade 1 with levels 11 to 20, while levels 1 to 10 have grade 0.
std::int32_t GradeOfLevel()
{
	const std::int32_t level = UserProfile.level;
	if (level <= 0) return 1;
	if (level <= 10) return 0;
	if (level <= 20) return 1;
	if (level <= 40) return 2;
	if (level <= 60) return 3;
	if (level <= 80) return 4;
	if (level <= 99) return 5;
	if (level == 100) return 6;
	return 7;
}

double ExpPercentOf(std::int32_t level, std::int32_t experience)
{
	if (level == 0)
		return 0.0;
	const long double l = level;
	// Below 100 the need is the difference of two curve values: level 1 needs 91912 + 11121321 =
	// 11213233. Level 100 needs 10000 and level 105 needs 36 x 10000 = 360000. The result is not
	// capped at 100.
	const long double need = level < CURVE_END_LEVEL
		? l * (CURVE_A * l + CURVE_B) - (l - 1) * (CURVE_A * (l - 1) + CURVE_B)
		: HIGH_LEVEL_STEP * (l - 99) * (l - 99);
	// From level -60 down the step of the curve is 0 or negative: no level needs that.
	if (!(need > 0))
		return 0.0;
	return static_cast<double>(static_cast<long double>(experience) / need * 100);
}

double ExpPercent(std::int32_t level)
{
	return ExpPercentOf(level, UserProfile.experience);
}

std::int32_t TruncateReal(double percent)
{
	// Written as a negation so that NaN enters this branch too and gives 0. The limits are tested
	// first because casting a double outside the integer's range is undefined.
	if (!(percent > std::numeric_limits<std::int32_t>::min()))
		return percent < 0 ? std::numeric_limits<std::int32_t>::min() : 0;
	if (percent >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
		return std::numeric_limits<std::int32_t>::max();
	return static_cast<std::int32_t>(percent);
}

bool IsBonusCalendarTime(int weekday, int month, int dayOfMonth, int hour, int minute)
{
	// Weekdays count from Sunday as 0, so 0 and 6 are the weekend.
	if (weekday == 0 || weekday == 6)
		return true;
	const int day = month * 100 + dayOfMonth;
	for (const int listed : BONUS_DAYS)
		if (day == listed)
			return true;
	return (hour >= BONUS_FIRST_HOUR && hour < BONUS_LAST_HOUR)
		|| (hour == BONUS_LAST_HOUR && minute >= 0 && minute <= BONUS_LAST_MINUTE);
}

bool IsBonusTime()
{
	// Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
	// 32 ms.
	const std::uint32_t elapsed = kr::world().tickCount() - ServerClockTick;
	const std::time_t seconds = static_cast<std::time_t>(ServerClock + elapsed / 1000);
	const std::tm* local = std::localtime(&seconds);
	if (local == nullptr)
		return false;
	// tm_mon counts from 0, while the listed days use months from 1.
	return IsBonusCalendarTime(local->tm_wday, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min);
}
