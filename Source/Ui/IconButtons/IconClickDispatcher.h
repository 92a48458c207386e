#pragma once
// What a click on an icon button does: the press sound, and on the release one table per
// kind of screen (the battle, the guild square and guild, every other menu screen) that
// sends the button's request, opens its dialog or widgets, asks for a screen switch or
// shows a notice. Main thread only (the window procedure).
#include <windows.h>

#include <cstdint>

class CIconBttn;

// Left-button down: pressed := 1 and the click sound of the id; false (not handled).
bool OnIconButtonPress(CIconBttn& button);
// Left-button up: pressed := 0, the command-click flag cleared, then the table of the
// current screen. The result is the old-UI stage's "handled" answer: false lets the
// message go on to the battle input.
bool OnIconButtonRelease(CIconBttn& button, HWND window);

// The sound a press on the id plays (26, 19 or 1), or -1 for none.
std::int32_t IconButtonClickSound(std::int32_t id);
