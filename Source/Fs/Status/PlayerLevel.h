#pragma once
// What the profile's level and experience mean: the experience percentage of a level, the
// level's grade band, the bonus-time rule of the server's clock, and the old names of the
// profile's level, second rating and luck that some screens still use. Main thread only.
// Portable: no Windows header.
#include <cstdint>

// The profile's level, secondRating and luck under the names the room, guild and base
// code reads them by; they are the profile's fields, not copies.
extern std::int32_t& PlayerLevel;
extern std::int32_t& PlayerSecondRating;
extern std::int32_t& PlayerLuckValue;

// The band of the profile's level: 1..10 -> 0, 11..20 -> 1, 21..40 -> 2, 41..60 -> 3,
// 61..80 -> 4, 81..99 -> 5, 100 -> 6, above 100 -> 7, 0 or below -> 1.
std::int32_t GradeOfLevel();

// The experience percentage of a level for an experience amount: 0 at level 0; below
// 100 the amount over the step of the cumulative curve 91912 L^2 + 11121321 L; from 100 on
// the amount over 10000 (L - 99)^2. A level whose need is not positive (absurd negative
// levels) gives 0 rather than a division by zero or a sign flip.
double ExpPercentOf(std::int32_t level, std::int32_t experience);
// The same for the profile's experience.
double ExpPercent(std::int32_t level);
// A real cut toward zero, held within the 32-bit range (NaN gives 0).
std::int32_t TruncateReal(double percent);

// Whether the server's local time is bonus time: weekends, the listed holidays, and 14:00
// to 22:09. The server time is the last clock message's seconds plus the milliseconds
// since it arrived (rounded down to seconds); before any clock message it counts from 0.
bool IsBonusTime();
// The same rule for a calendar time (weekday 0 is Sunday, month 1 is January).
bool IsBonusCalendarTime(int weekday, int month, int dayOfMonth, int hour, int minute);
