#pragma once
// What the icon buttons ask of the menu screens: the current screen's help lines
// (Screens/Guild/ScreenHelp.h) and the page the ranking list popup shows.
#include <cstdint>

#include "Screens/Guild/ScreenHelp.h"

// The first rank of the page the ranking list popup (20110) shows: 1 to 181 in steps of
// 20; it outlives the popup.
extern std::int32_t ListPopupPageStart;
