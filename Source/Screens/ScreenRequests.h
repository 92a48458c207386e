#pragma once
// What the icon buttons ask of the menu screens: a screen switch for the frame loop to
// run, the current screen's help lines, the widget focus by id, and the page the list
// popup shows. The screens come with the lobby and menu screens; until then these keep
// the state the callers set and read.
#include <cstdint>

// The first entry of the page the list popup (20110) keeps: 1 to 181 in steps of 20.
extern std::int32_t ListPopupPageStart;

// Posts the help lines of the current screen into the chat view.
void ShowScreenHelp();
// Moves the widget focus to the widget with the id (the focused widget must give the
// focus up); true when that widget holds the focus afterwards.
bool FocusWindowById(std::int32_t id);
