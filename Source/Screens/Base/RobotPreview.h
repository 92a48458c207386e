#pragma once
// The base lab's one preview object: the home base assembled from the view's parts on a robot
// visual, turning in the middle of the screen, and the state of the six slot panels around it
// (which row each shows and selects, whether the slot is equipped), the active and hovered
// slot and the pressed looks. Made once after login (CreateRobotPreview) and kept for the
// run. Main thread only. The window-message entry is BaseLabInput (Screens/ScreenInputs.h);
// this header needs no Windows header.
#include <cstdint>

#include "Screens/Base/BaseUnitConfig.h"
#include "World/Visual/BUVisual.h"

class RobotPreview : public cBUVisual {
public:
	static constexpr std::int32_t BODY_ROWS = 6;    // rows of the BODY panel in view
	static constexpr std::int32_t PART_ROWS = 5;    // rows in view below the other panels' title
	static constexpr std::int32_t LAST_CURSOR = 4;  // the cursor row of every panel: 0 to 4
	static constexpr std::int32_t ROW_PITCH = 22;
	static constexpr std::int32_t PANEL_WIDTH = 150;
	static constexpr std::int32_t PANEL_HEIGHT = 151;
	// The hovered button.
	static constexpr std::int32_t NO_BUTTON = -1;
	static constexpr std::int32_t APPLY_BUTTON = 1;
	static constexpr std::int32_t LINK_AREA = 2;

	struct Panel {
		std::int32_t x = 0;
		std::int32_t y = 0;
		std::int32_t cursor = 0;    // the selected row's place in the panel's window
		std::int32_t selected = 0;  // the selected row of the slot's list
		bool equipped = false;
	};

	RobotPreview();

	// The panels back on row 0, unequipped, the model released, no slot hovered, nothing
	// pressed, BODY active.
	void Reset();
	void Draw();
	// Selects the row of an id in the slot's list and equips the slot; returns the row.
	// An id the list does not hold unequips the slot, puts a non-empty list back on row 0
	// and returns 0.
	std::int32_t SetPart(std::int32_t slot, std::int32_t id);
	// Moves a slot's selection to a row of its list (the cursor row by as much, within 0 to
	// 4); false, and nothing changes, for a row outside the list.
	bool SelectRow(std::int32_t slot, std::int32_t row);
	// The first row a panel shows.
	std::int32_t FirstRow(std::int32_t slot) const;
	// The model again from the view's parts: the first part (BODY first) is the root, the
	// others are mounted on it.
	void RebuildModel();

	// Input; the Tab cycle goes BODY, TOP, ARM, FRONT, BACK, BOOSTER (back with Shift).
	void OnTab(bool backwards);
	void OnMouseMove(std::int32_t x, std::int32_t y);
	void OnMouseDown(std::int32_t x, std::int32_t y);
	void OnMouseUp(std::int32_t x, std::int32_t y);
	void OnWheel(bool forward);
	// The panel whose box holds the point, or -1.
	std::int32_t SlotAt(std::int32_t x, std::int32_t y) const;
	std::int32_t ButtonAt(std::int32_t x, std::int32_t y) const;

	Panel panels[BASE_UNIT_SLOTS];
	std::int32_t activeSlot = BASE_SLOT_BODY;
	std::int32_t hoveredSlot = -1;
	std::int32_t hoveredButton = NO_BUTTON;
	bool applyPressed = false;
	bool upPressed = false;
	bool downPressed = false;
	std::int32_t pointerX = 0;
	std::int32_t pointerY = 0;

private:
	// The arrow a point is on in the active panel: 1 the upper, 2 the lower, 0 none.
	std::int32_t ArrowAt(std::int32_t x, std::int32_t y) const;
	void ClickPanel(std::int32_t slot, std::int32_t x, std::int32_t y);
	void Step(std::int32_t slot, std::int32_t delta);
};

extern RobotPreview* TheRobotPreview;

// Post-login: makes the one preview (TheRobotPreview) with its panel places.
void CreateRobotPreview();
// Entering the base lab: BODY active, nothing hovered, the preview reset, then the view
// loaded from the stored configuration.
void ResetBaseLab();
// One stat line of a summary: its box, icon and value (see the drawing for the formats).
void DrawStatLine(std::int32_t x, std::int32_t y, std::int32_t icon, std::int32_t value, std::int32_t extra);
// The Tab cycle's next slot.
std::int32_t NextBaseSlot(std::int32_t slot, bool backwards);
