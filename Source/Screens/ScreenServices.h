#pragma once
// What the shell calls of the menu screens: the screen state, the screens' window input,
// the pending local screen switch, the part descriptions and the screens' long-lived
// objects built when the game starts.
#include <windows.h>

#include <cstdint>

// The current screen and its mode (the crash report names both).
extern int ScreenState;
extern int ScreenMode;

// The third stage of the game window's chain: non-zero when a screen took the message.
int RouteScreenMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Per drawn frame: carries out a screen switch requested locally.
void RunPendingScreenRequest();
// Start-up: reads the part-description table.
void LoadPartDescriptions();
// Builds the screens' long-lived objects in their fixed order when the game starts.
void BuildScreenObjects(std::int32_t curUnitDeck);
// Releases the textures of the given skill deck (leaving the skill lab).
void ReleaseSkillDeckTextures(std::int32_t deck);
