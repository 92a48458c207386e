#pragma once
// The menu screens' stage of the game window's chain: the current screen's input handler
// first, then Tab over the screens' fixed groups of windows, Enter as the screen's action
// (send or open the chat line, search or join rooms, search items), F10, the close
// command's exit question, and the pointer's messages to the window under it.
#include <windows.h>

#include <cstdint>

// The third stage of the game window's chain: non-zero when a screen took the message.
int RouteScreenMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Mouse messages: the open input windows that take every pointer message first, else the
// focus follows the pointer (not away from an edit box on moves and right clicks). The
// result of the window that got the message, else 0.
int RouteClickToWindows(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the chat input line may open now: always while it is open; never while the
// system menu or the item search is open, nor on the channel-select screen; always on the
// world screens and the lobbies; elsewhere not while a blocking dialog is open.
bool CanOpenChatInput();
// Enter: sends an open chat line; on the lobbies the focused search box's search or join
// and the password retry; else opens the chat line where the screen allows it. A search
// text of more than 30 units ends it with the screen as it was.
void SubmitFocusedInput();
