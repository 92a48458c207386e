/*
 * Holds three player values and grades the level by testing ascending upper bounds.
 */
#include "Fs/PlayerLevel.h"

std::int32_t PlayerLevel = 0;
std::int32_t PlayerSecondRating = 0;
std::int32_t PlayerLuckValue = 0;

std::int32_t GradeOfLevel()
{
	const std::int32_t level = PlayerLevel;
	// Must precede the next test, which would give a level of 0 grade 0.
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
