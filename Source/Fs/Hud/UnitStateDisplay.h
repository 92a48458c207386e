#pragma once
// The selected-unit status panel in the bottom right of the battle screen: the focus
// object's portrait, rank, parts, names and main values, a table of its values, or a grid
// of the selected units with their health; clicks on it move the camera, open the table or
// edit the selection. Main thread only.
#include <windows.h>

#include <cstdint>

class cUnitStateDisplay {
public:
	cUnitStateDisplay() = default;
	virtual ~cUnitStateDisplay() = default;

	// Once per frame from the console's draw, after the mode choice.
	void Draw();
	// WM_MOUSEMOVE and WM_LBUTTONUP act; every other message is ignored.
	void HandleInput(UINT message, std::int32_t x, std::int32_t y);
	// The grid cell under the point in the grid modes, or -1.
	std::int32_t CellAt(std::int32_t x, std::int32_t y) const;
	// The console's mode choice before every Draw (the rule of UpdateUnitPanelMode, on this
	// panel's mode and mode tick); foreignFocus when the focus object belongs to
	// another player.
	void ChooseMode(bool foreignFocus);

	std::int32_t mode = 1;         // 1 summary, 2 table, 3, 4, 5 grids of 3, 4 or 5 columns
	std::int32_t sweepStep = 0;    // step counter of the portrait sweep
	std::int32_t hoverCode = 0;    // hovered cell + 100 x mode; 0 none
	std::int32_t shownFocusId = 0;
	std::uint32_t shownFocusTick = 0;
	std::uint32_t modeTick = 0;
	std::uint8_t portraitHover = 0;

private:
	void DrawSummary();
	void DrawTable();
	void DrawGrid();
	void RunSweep(std::int32_t portraitX, std::int32_t portraitY, std::int32_t portraitW);
	void ClickCell(std::int32_t x, std::int32_t y);
};
// The one panel, for the whole program.
extern cUnitStateDisplay UnitStateDisplay;

// Whether a key is held down (GetKeyState) when the panel reads Shift and Ctrl for a click.
// A test may install its own query; null puts the system's back.
using UnitStateKeyQuery = bool (*)(int virtualKey);
void SetUnitStateKeyQuery(UnitStateKeyQuery query);
