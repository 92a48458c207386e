#pragma once
// The window-message entries of the guild square's overlay and the guild screen, which the
// screen routing gives each message of their screen states.
#include <windows.h>

// The guild square: pointer moves hover the buildings, the left release clicks the hovered
// one. Never reports a message as taken.
int StatusScreenInput(UINT message, WPARAM wParam, LPARAM lParam);
// The guild screen's page arrows; a release over an arrow is taken (non-zero).
int GuildScreenInput(UINT message, WPARAM wParam, LPARAM lParam);
