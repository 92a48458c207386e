#pragma once
// Small drawing and number routines that the frame overlays and the room popup call: the
// centred two-line status box, the battle's drag-selection rectangle, the status bar's hover
// boxes and the first room number of a block of 20. Main thread only.
#include <cstdint>

// The first number of n's block of 20 room numbers: n / 20 x 20 + 1, so 1..19 give 1 and
// 20..39 give 21; -1 for 0 and for 201..219, which no block starts.
std::int32_t RoomBlockStart(std::int32_t n);

// The centred two-line message box: its backdrop, its frame and the texts of TextTable
// slots 3 and 4.
void DrawStatusMessageBox();
// The inner box of the message box and its border of "popup-1.BMP" sprites.
void DrawMessageBoxFrame();

// True while the battle's box selection is being dragged: the left button held since its
// press, no command waiting for a target and no skill box dragged, and not on the guild
// square.
bool DragSelectInProgress();
// The rectangle between the drag's press point and the pointer, while DragSelectInProgress.
void DrawDragSelectRect();

// The HUD's status area and its hover mark, which the battle HUD reads.
struct HudHoverArea {
	std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // edges included
	bool hovered = false;
};
extern HudHoverArea HudStatusArea;

// The hover boxes of the status bar: in battle the status area's hover mark; over the idle
// meter the idle time; over the experience button the experience percentage and the
// field-state value.
void DrawLevelIndicator();
// The experience percentage of a level for an experience amount (ExpPercentOf of the
// player status).
double ExperiencePercent(std::int32_t level, std::int32_t experience);
