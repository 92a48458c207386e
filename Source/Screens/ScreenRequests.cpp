#include "Screens/ScreenRequests.h"

#include "Core/Shell/ShellTrace.h"

std::int32_t ListPopupPageStart = 1;

void ShowScreenHelp()
{
	TraceShellStep("ShowScreenHelp");
}
