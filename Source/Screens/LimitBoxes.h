#pragma once
// The level and grade limit boxes of the room-creation popups, shown and hidden by the
// popups' check boxes.
#include <cstdint>

// destroy: removes number boxes 20041 and 20040; else creates 20041 at (530, 416) and
// 20040 at (633, 416), 47 x 32, each with value and bound max(1, player level).
void ShowLevelLimitBoxes(bool destroy);
// destroy: removes number boxes 20043 and 20042; else creates 20043 at (530, 379) with
// value and bound the second rating, and 20042 at (633, 379) with value and bound the
// second rating - 1 when it is above 4, else 0; both 47 x 32.
void ShowSecondLimitBoxes(bool destroy);
