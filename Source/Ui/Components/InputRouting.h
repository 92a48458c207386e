#pragma once
// The first interface stage of the game window: the shared pointer and key state that the
// widgets, the menu screens and the battle input read, and the routing of keys, presses,
// moves and the wheel to the component tree.
#include <windows.h>

#include <cstdint>

#include "Ui/Components/Component.h"

// The pointer position in client pixels, written on pointer moves and button presses.
struct MousePoint {
	std::int32_t x;
	std::int32_t y;
};
extern MousePoint MousePosition;

// The shared input state besides the pointer position.
struct SharedInputState {
	std::uint32_t keyMap[8] = {};  // one bit per virtual key, set while it is down
	MousePoint leftPress = {0, 0};
	MousePoint rightPress = {0, 0};
	MousePoint middlePress = {0, 0};
	bool leftHeld = false;
	bool rightHeld = false;
	bool middleHeld = false;

	bool KeyDown(std::uint32_t key) const { return key < 256 && (keyMap[key >> 5] >> (key & 31) & 1) != 0; }
};
extern SharedInputState InputState;

// True when a component took the message (the window procedure then returns 0).
bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam);
bool RouteKeyDown(std::uint32_t key);
bool RouteKeyUp(std::uint32_t key);
void RouteMouseMove(std::int32_t x, std::int32_t y);
bool OnLButtonDownRouted(std::int32_t x, std::int32_t y);
bool OnRButtonDownRouted(std::int32_t x, std::int32_t y);
bool OnLButtonDoubleClick(std::int32_t x, std::int32_t y);
bool OnLButtonUpRouted(std::int32_t x, std::int32_t y);
bool OnRButtonUpRouted(std::int32_t x, std::int32_t y);
bool OnMouseWheelRouted(std::int32_t delta, std::int32_t x, std::int32_t y);
// The target of a button event: the captured component, or a fresh hit test from the root
// that captures what it hits.
bool HitTestFromCaptured(HitTest& record, std::int32_t x, std::int32_t y);
// Ends the capture once both capture bits are clear.
void ReleaseComponentCapture(std::int32_t x, std::int32_t y);
