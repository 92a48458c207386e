#pragma once
// The skill lab screen over the current skill deck page: its hit areas, the deck-page tabs
// and the screen's input entry (the page draws and handles the rest). Main thread only.
#include <windows.h>

#include <cstdint>

// The equipped slot 0..11 under a screen position; -1 for none.
std::int32_t SkillSlotAtPoint(std::int32_t x, std::int32_t y);
// The deck-page tab under a screen position as 10, 11 or 12; 0 for none and for the tab of
// the current page.
std::int32_t DeckTabAtPoint(std::int32_t x, std::int32_t y);
// Switches to page code - 10 and loads its textures; page 3 without three granted pages
// opens the notice 20119 instead and keeps the page.
void SwitchSkillDeck(std::int32_t code);

// The input of the skill lab screen on the current page: key-down with the codes 32..40 and
// the mouse messages 512..517; 1 when handled.
int SkillLabInput(UINT message, WPARAM wParam, LPARAM lParam);
