#include "Screens/ScreenServices.h"

#include "Core/Shell/ShellTrace.h"

int ScreenState = 0;
int ScreenMode = 0;

int RouteScreenMessage(UINT, WPARAM, LPARAM)
{
	TraceShellStep("RouteScreenMessage");
	return 0;
}

void RunPendingScreenRequest()
{
	TraceShellStep("RunPendingScreenRequest");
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
