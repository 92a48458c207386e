#pragma once
// What the other layers call of the menu screens: the screen state, the pending local
// screen switch, the channel-select screen, the part descriptions, the screens' long-lived
// objects built when the game starts, and the record counts of the shop lists that the
// join request reports. The screens themselves come with the lobby and
// menu screens; until then these keep the state the callers set and read.
#include <cstdint>

// The current screen and its mode (the crash report names both).
extern int ScreenState;
extern int ScreenMode;
// ScreenState values.
constexpr int SCREEN_CHANNEL_SELECT = 0;
constexpr int SCREEN_BATTLE = 1;
constexpr int SCREEN_LOBBY = 2;
constexpr int SCREEN_WAITING_ROOM = 3;
constexpr int SCREEN_LAB = 4;
constexpr int SCREEN_LAB_SHOP = 5;
constexpr int SCREEN_GUILD_SQUARE = 6;
constexpr int SCREEN_SKILL_LAB = 7;
constexpr int SCREEN_MULTI_EXCHANGE_SHOP = 8;
constexpr int SCREEN_REMODEL = 9;
constexpr int SCREEN_REMODEL_SHOP = 10;
constexpr int SCREEN_GUILD = 11;
constexpr int SCREEN_RESOURCE_SHOP = 12;
constexpr int SCREEN_EXCHANGE_SHOP = 13;
constexpr int SCREEN_BASE_SHOP = 14;
constexpr int SCREEN_BASE_LAB = 15;

// The channel kind the player last chose (0: none).
extern std::int32_t RememberedChannelKind;
// The record counts of the lab shop's four buy lists (kinds 32 to 35) and of the two base
// item lists (42 and 43).
extern std::int32_t LabShopBuyCounts[4];
extern std::int32_t BaseItemCounts[2];

// Per drawn frame: carries out a screen switch requested locally.
void RunPendingScreenRequest();
// The channel-select screen: ScreenState := state, ScreenMode := 4.
void ShowChannelSelectScreen(int state);
// Start-up: reads the part-description table.
void LoadPartDescriptions();
// Builds the screens' long-lived objects in their fixed order when the game starts.
void BuildScreenObjects(std::int32_t curUnitDeck);
// Releases the textures of the given skill deck (leaving the skill lab).
void ReleaseSkillDeckTextures(std::int32_t deck);
