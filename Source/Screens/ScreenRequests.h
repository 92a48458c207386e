#pragma once
// What the icon buttons ask of the menu screens: a screen switch for the frame loop to
// run, the current screen's help lines, the widget focus by id, and the page the list
// popup shows. The screens come with the lobby and menu screens; until then these keep
// the state the callers set and read.
#include <cstdint>

// A screen switch asked for by a button, run once by the frame loop: 1 lab shop, 2 lab,
// 3 remodel shop, 4 remodel, 5 guild square, 6 resource shop, 7 base shop, 8 base lab;
// 0 none.
extern std::int32_t PendingScreenRequest;
// The first entry of the page the list popup (20110) keeps: 1 to 181 in steps of 20.
extern std::int32_t ListPopupPageStart;

// Posts the help lines of the current screen into the chat view.
void ShowScreenHelp();
// Moves the widget focus to the widget with the id (the focused widget must give the
// focus up); true when that widget holds the focus afterwards.
bool FocusWindowById(std::int32_t id);
