#include "Screens/ScreenSwitch.h"

#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"
#include "Screens/ScreenState.h"

void OnScreenChange(const std::uint8_t*, std::uint32_t) {}

void ShowChannelSelectScreen(int state)
{
	TraceShellStep("ShowChannelSelectScreen");
	ScreenState = state;
	ScreenMode = MODE_MENU;
}

void RunPendingScreenRequest()
{
	TraceShellStep("RunPendingScreenRequest");
}

void DrawScreenBackground()
{
	TraceShellStep("DrawScreenBackground");
	// The lobbies show the chat window on their background; the overlay pass skips it there.
	DrawChatWindowOnLobby();
}
