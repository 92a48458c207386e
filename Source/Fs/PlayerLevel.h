#pragma once
// The player's level, second rating and luck value as the player-status message writes
// them, and the level's grade band.
#include <cstdint>

extern std::int32_t PlayerLevel;
extern std::int32_t PlayerSecondRating;  // 0 to 25
extern std::int32_t PlayerLuckValue;

// The band of PlayerLevel: 1..10 -> 0, 11..20 -> 1, 21..40 -> 2, 41..60 -> 3, 61..80 -> 4,
// 81..99 -> 5, 100 -> 6, above 100 -> 7, 0 or below -> 1.
std::int32_t GradeOfLevel();
