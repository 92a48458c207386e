#pragma once
// The battle input's mouse over the field: presses and releases of the buttons (skill box
// handles and buttons, the minimap, rally points, waiting skills and commands, selection by
// box and by double click, right-click orders), pointer moves with the skill box drag, and
// the wheel's zoom. Points are client pixels. Main thread only.
#include <cstdint>

void OnLeftButtonDown(std::int32_t x, std::int32_t y);
void OnLeftButtonUp(std::int32_t x, std::int32_t y);
void OnLeftDoubleClick(std::int32_t x, std::int32_t y);
// Acts on the frame's pick under the pointer.
void OnRightButtonUp();
// Also tells whether the pointer is over the client area (PointerInClient).
void OnBattleMouseMove(std::int32_t x, std::int32_t y);
// The last pointer move the battle input saw lay inside the client area; clear before the
// first, so that the pointer position of before any move (0, 0) does not count as an edge.
extern std::uint8_t PointerInClient;
// delta: the wheel's signed amount, 120 a notch. With Shift the field of view ("zoomFov")
// changes by 10 degrees a notch within 10 to 120 degrees; otherwise the camera zooms.
void OnBattleWheel(std::int32_t delta);

// The skill box while it is dragged: its position (the row box's in mode 1, the compact
// box's in mode 2) follows the pointer by the drag offsets, kept on the screen, and the
// compact box turns upright or flat near the screen's edges (the buttons are rebuilt then).
void DragSkillBox(std::int32_t mouseX, std::int32_t mouseY);
// The limits of the field of view that Shift with the wheel keeps (radians).
constexpr float ZOOM_FOV_MIN = 0.17453294f;  // 10 degrees
constexpr float ZOOM_FOV_MAX = 2.0943952f;   // 120 degrees
