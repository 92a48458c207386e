#include "Screens/MenuScreenServices.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/RequestPrompt.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Screens/ShopSelections.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/WidgetList.h"

std::int32_t& UserInfoMode = LeavePromptKind;

// (LabState::Reset and PrepareLabScreen are the lab screen's own.)

// --- item tables: the lab's selections after its part lists are rebuilt (counted only) ---
std::int32_t LabSelectionResets = 0;

void ResetLabSelections()
{
	TraceShellStep("ResetLabSelections");
	++LabSelectionResets;
}

