#include "Screens/ScreenObjects.h"

#include "Core/Shell/ShellTrace.h"
// --- item tables ---
#include "Screens/Items/ItemTables.h"

std::int32_t LabShopBuyCounts[4] = {};
std::int32_t BaseItemCounts[2] = {};

// The part descriptions, the screen objects and the skill decks come with the lab and
// shop screens.
void LoadPartDescriptions()
{
	TraceShellStep("LoadPartDescriptions");
}

void BuildScreenObjects(std::int32_t)
{
	TraceShellStep("BuildScreenObjects");
	// --- item tables: the own inventory starts empty after each login ---
	InitInventoryLists();
}

void ReleaseSkillDeckTextures(std::int32_t)
{
	TraceShellStep("ReleaseSkillDeckTextures");
}
