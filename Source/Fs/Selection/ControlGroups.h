#pragma once
// The nine control groups, the design-slot shortcuts and the second-press timing that
// moves the camera to a member. Main thread only.
#include <cstdint>

// Ctrl with a group key: the number of ids stored in row n.
std::int32_t StoreControlGroup(std::int32_t n);
// A group key alone.
void RecallControlGroup(std::int32_t n);
// The own kind-2 robots of design slot n (1..9) of the current set.
void SelectDeckRobots(std::int32_t n);

