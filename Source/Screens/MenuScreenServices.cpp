#include "Screens/MenuScreenServices.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Screens/ShopSelections.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/WidgetList.h"

std::int32_t UserInfoMode = 0;
std::int32_t StatusScreenSelection = -1;

namespace {

constexpr std::int32_t IMAGE_BUTTON = 34;
constexpr std::int32_t STATUS_BAR_FIRST = 20016;
constexpr std::int32_t STATUS_BAR_BUTTONS = 12;
constexpr std::int32_t STATUS_BAR_Y = 710, STATUS_BAR_SIDE = 35;  // x: the HUD button row
constexpr std::int32_t GUILD_FIRST = 20029;
constexpr std::int32_t GUILD_BUTTONS = 6;
constexpr std::int32_t GUILD_X = 86, GUILD_Y = 623, GUILD_SIDE = 36, GUILD_PITCH = 44;
constexpr std::int32_t DESIGN_HEIGHT = 768;

}  // namespace

// (LabState::Reset and PrepareLabScreen are the lab screen's own.)

// --- item tables: the lab's selections after its part lists are rebuilt (counted only) ---
std::int32_t LabSelectionResets = 0;

void ResetLabSelections()
{
	TraceShellStep("ResetLabSelections");
	++LabSelectionResets;
}


bool CreateStatusBarButtons()
{
	const std::int32_t y = STATUS_BAR_Y + ClientSize.height - DESIGN_HEIGHT;
	for (std::int32_t i = 0; i < STATUS_BAR_BUTTONS; ++i) {
		const std::int32_t x = HudLayout::ButtonX(i);
		if (CConsole::CreateAtFront(STATUS_BAR_FIRST + i, IMAGE_BUTTON, x, y, STATUS_BAR_SIDE, STATUS_BAR_SIDE) == nullptr)
			return false;
	}
	return true;
}

bool CreateGuildButtons()
{
	for (std::int32_t i = 0; i < GUILD_BUTTONS; ++i)
		if (CConsole::CreateAtFront(GUILD_FIRST + i, IMAGE_BUTTON, GUILD_X + GUILD_PITCH * i, GUILD_Y, GUILD_SIDE,
				GUILD_SIDE) == nullptr)
			return false;
	return true;
}
