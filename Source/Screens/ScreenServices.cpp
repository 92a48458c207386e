#include "Screens/ScreenServices.h"

#include "Core/Shell/ShellTrace.h"

int ScreenState = 0;
int ScreenMode = 0;
std::int32_t RememberedChannelKind = 0;
std::int32_t LabShopBuyCounts[4] = {};
std::int32_t BaseItemCounts[2] = {};

namespace {
constexpr int MENU_SCREEN_MODE = 4;
}

void RunPendingScreenRequest()
{
	TraceShellStep("RunPendingScreenRequest");
}

// The channel icons, the background, the notice board and the channel-select scene come
// with the screens; the screen state is set here.
void ShowChannelSelectScreen(int state)
{
	TraceShellStep("ShowChannelSelectScreen");
	ScreenState = state;
	ScreenMode = MENU_SCREEN_MODE;
}

void LoadPartDescriptions()
{
	TraceShellStep("LoadPartDescriptions");
}

void BuildScreenObjects(std::int32_t)
{
	TraceShellStep("BuildScreenObjects");
}

void ReleaseSkillDeckTextures(std::int32_t)
{
	TraceShellStep("ReleaseSkillDeckTextures");
}
