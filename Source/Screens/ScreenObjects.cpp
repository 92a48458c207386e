#include "Screens/ScreenObjects.h"

#include "Core/Shell/ShellTrace.h"

std::int32_t LabShopBuyCounts[4] = {};
std::int32_t BaseItemCounts[2] = {};

// The screen objects and the skill decks come with the lab and shop screens (the part
// descriptions load in Screens/Items/PartDescriptions.cpp).
void BuildScreenObjects(std::int32_t)
{
	TraceShellStep("BuildScreenObjects");
}

void ReleaseSkillDeckTextures(std::int32_t)
{
	TraceShellStep("ReleaseSkillDeckTextures");
}
