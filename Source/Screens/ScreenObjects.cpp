#include "Screens/ScreenObjects.h"

#include "Core/Shell/ShellTrace.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/RobotPreview.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Items/ResourceShop.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/SkillLab/SkillDeck.h"

std::int32_t LabShopBuyCounts[4] = {};
std::int32_t BaseItemCounts[2] = {};

// The screen objects and the skill decks come with the lab and shop screens (the part
// descriptions load in Screens/Items/PartDescriptions.cpp).
void BuildScreenObjects(std::int32_t)
{
	TraceShellStep("BuildScreenObjects");
	// --- item tables: the own inventory starts empty after each login ---
	InitInventoryLists();
	// --- the base screens: the base lab's preview and the base shop's panel ---
	CreateRobotPreview();
	CreateBaseShopPanel();
	// --- runes: the table of "rune_config.txt" (a missing file leaves it empty) and the
	// resource shop's screen object ---
	LoadRuneConfig();
	CreateResourceShopScreen();
}

// Skill decks: leaving a place gives back the page's tree textures (page 0 for a setting
// outside the pages).
void ReleaseSkillDeckTextures(std::int32_t deck)
{
	TraceShellStep("ReleaseSkillDeckTextures");
	SkillDecks[deck >= 0 && deck < SKILL_DECK_COUNT ? deck : 0].ReleaseTextures();
}
