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

std::int32_t RemodelShopListCount = 0;
std::int32_t UserInfoMode = 0;

// (LabState::Reset and PrepareLabScreen are the lab screen's own.)

// --- item tables: the lab's selections after its part lists are rebuilt (counted only) ---
std::int32_t LabSelectionResets = 0;

void ResetLabSelections()
{
	TraceShellStep("ResetLabSelections");
	++LabSelectionResets;
}

void ResetLabShopLists()
{
	TraceShellStep("ResetLabShopLists");
	for (std::int32_t& count : LabShopBuyCounts)
		count = 0;
}

void ResetLabShopSelection()
{
	TraceShellStep("ResetLabShopSelection");
	LabShopSelection = {};
}

void ResetRemodelShopLists()
{
	TraceShellStep("ResetRemodelShopLists");
	RemodelShopListCount = 0;
}

void ResetRemodelShopSelection()
{
	TraceShellStep("ResetRemodelShopSelection");
	RemodelShopSelection = {};
}

void ResetRemodelScreen()
{
	TraceShellStep("ResetRemodelScreen");
	if (TheRemodelScreen == nullptr)
		return;
	TheRemodelScreen->resultTimer = 0;
	TheRemodelScreen->resultBytes[0] = 0;
	TheRemodelScreen->resultBytes[1] = 0;
}

void ResetBaseShopSelection()
{
	TraceShellStep("ResetBaseShopSelection");
	BaseShop = {};
}

void ResetBaseLab() { TraceShellStep("ResetBaseLab"); }
void PrepareBaseLabView() { TraceShellStep("PrepareBaseLabView"); }
