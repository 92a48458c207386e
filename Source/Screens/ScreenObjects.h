#pragma once
// The menu screens' long-lived objects and tables that the game start sets up: the part
// descriptions, the screen objects made once after login, the skill deck pictures, and
// the record counts of the base lists that the game-server join reports.
#include <cstdint>

// The record counts of the two base item lists (42 and 43); the lab shop's are those of its
// catalogue (LabShop::lists, Screens/Shops/LabShops.h).
extern std::int32_t BaseItemCounts[2];

// Start-up: reads the part-description table.
void LoadPartDescriptions();
// Builds the screens' long-lived objects in their fixed order when the game starts.
void BuildScreenObjects(std::int32_t curUnitDeck);
// Releases the textures of the given skill deck (leaving the skill lab).
void ReleaseSkillDeckTextures(std::int32_t deck);
