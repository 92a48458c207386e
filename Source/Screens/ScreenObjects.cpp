#include "Screens/ScreenObjects.h"

#include "Core/Shell/ShellTrace.h"
#include "Screens/Exchange/MultiExchangeShop.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/RobotPreview.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Exchange/ExchangeShop.h"
#include "Screens/Items/ResourceShop.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/Remodel/RemodelScreen.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/SkillLab/SkillDeck.h"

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
	// --- the remodel screen: nothing waits from an earlier session ---
	InitRemodelGlobals();
	CreateRemodelScreen();
	CreateResourceShopScreen();
	// --- the two-sided trade's screen object ---
	CreateMultiExchangeShop();
	// --- the exchange shop: one object for the run ---
	CreateExchangeShop();
	// --- the lab shop and the remodel shop: their panels, kept for the run ---
	CreateLabShopPanel();
	CreateRemodelShopPanel();
}

// Skill decks: leaving a place gives back the page's tree textures (page 0 for a setting
// outside the pages).
void ReleaseSkillDeckTextures(std::int32_t deck)
{
	TraceShellStep("ReleaseSkillDeckTextures");
	SkillDecks[deck >= 0 && deck < SKILL_DECK_COUNT ? deck : 0].ReleaseTextures();
}
