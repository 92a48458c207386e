#pragma once
// What the icon buttons ask of the menu screens: the current screen's help lines and the
// page the ranking list popup shows.
#include <cstdint>

// The first rank of the page the ranking list popup (20110) shows: 1 to 181 in steps of
// 20; it outlives the popup.
extern std::int32_t ListPopupPageStart;

// Posts the help lines of the current screen into the chat view.
void ShowScreenHelp();
