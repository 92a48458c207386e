#include "Screens/ScreenRequests.h"

#include "Core/Shell/ShellTrace.h"
#include "Ui/Widgets/WidgetList.h"

std::int32_t ListPopupPageStart = 1;

void ShowScreenHelp()
{
	TraceShellStep("ShowScreenHelp");
}

bool FocusWindowById(std::int32_t id)
{
	CIS* widget = CConsole::Find(id);
	if (widget == nullptr)
		return false;
	CConsole::MoveFocus(widget);
	return CConsole::Focused() == widget;
}
