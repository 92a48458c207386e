#pragma once
// The menu screens' stage of the game window's chain as far as it stands: Enter submits
// or opens the chat input line, every other message goes to the widget list's modal
// routing. The screens' own input handlers, the Tab cycle, the lobby searches and the
// pointer's focus moves come with the screens.
#include <windows.h>

#include <cstdint>

// The third stage of the game window's chain: non-zero when a screen took the message.
int RouteScreenMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Whether the chat input line may open now: always while it is open; never while the
// system menu or the item search is open, nor on the channel-select screen; always on the
// world screens and the lobbies; elsewhere not while a blocking dialog is open.
bool CanOpenChatInput();
// Enter: sends an open chat line, else opens it where the screen allows it.
void SubmitFocusedInput();
