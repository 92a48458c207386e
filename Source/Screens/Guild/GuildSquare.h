#pragma once
// The guild square's overlay over the world view (ScreenState GuildSquare): the two lines
// of the status bar, the tooltip of the building under the pointer, its highlight, the
// click that asks for a building's service or opens the guild screen from the player's own
// house, and the status bar's twelve image buttons. Portable: no Windows header (the
// window-message entry is in GuildInputs.h). Main thread only.
#include <cstdint>

// The building under the pointer: -1 none, 0..19 the houses, 20, 95, 96, 107, 108 and 109
// the other buildings (any other field object's index is kept but means nothing), and the
// tick of the last hover check.
struct SquareHoverState {
	static constexpr std::int32_t NONE = -1;
	static constexpr std::uint32_t CHECK_INTERVAL_MS = 50;

	std::int32_t index = NONE;
	std::uint32_t lastCheck = 0;
	bool checked = false;  // a first check is never held back
};
extern SquareHoverState SquareHover;

// The lobby action a building's click sends, or 0 for an index that is not one of the six
// other buildings.
char SquareBuildingAction(std::int32_t index);
// Whether the pointer (x, y) lies inside the minimap (edges excluded).
bool InSquareMinimap(std::int32_t x, std::int32_t y);

// A pointer move to (x, y) at tick now: at most once per 50 ms, the building under the
// pointer becomes the hover index and is highlighted, the one before loses its highlight;
// over the minimap nothing is hovered.
void StatusScreenHover(std::int32_t x, std::int32_t y, std::uint32_t now);
// A left release: the hovered building's service is asked for, or, on a house of the
// player's own guild, the guild screen opens. A house without a guild (guild id 0) opens
// nothing, also for a player without a guild.
void StatusScreenClick();

// The overlay after the world view: the status bar's lines and the hovered building's
// tooltip.
void DrawStatusScreen();

// The status bar's twelve image buttons 20016..20027 in the HUD's button row, each made
// and linked at the head of the widget list. False when one cannot be made (the ones
// before it stay).
bool CreateStatusBarButtons();
