#pragma once
// The shell's own per-frame steps around the frame loop: the pointer pick with its hover
// highlight, the menu-screen HUD and the overlays, and the game's animated cursor. Main
// thread, once per drawn frame.
#include <cstdint>

#include "Fs/Objects/ObjectList.h"

// The pick result of the frame: what lies under the pointer.
class HitTester : public PickResult {
public:
	// Picks under the pointer; in a frame whose refresh flag is set it also gives the
	// previously hovered object its normal colouring back and highlights the object now
	// under the pointer (friendly 0xFF6C96FF, other 0xFFFF7A52; none in state 50).
	void Pick();
};
extern HitTester FrameHitTester;

// The drawn cursor's kind: 0 the plain arrow, 1 to 4 animated, 5 and 6 fixed frames.
extern std::int32_t CursorKind;
// The animation of the cursor: the index within the kind's sequence and the tick of its
// last change.
extern std::uint32_t CursorFrameIndex;
extern std::uint32_t CursorFrameTick;
// The object whose highlight the pick set last (0 before any).
extern std::int32_t HoveredObjectId;
// Non-zero while the status message box is to be drawn over the frame.
extern std::int32_t StatusMessageBoxFlag;

// The cursor sheet's frame for a kind and an animation index, with the offset from the
// pointer; false for the fixed kinds 5 and 6 and for a kind outside 0..6.
struct CursorFrame {
	std::uint32_t frame;
	std::int32_t dx, dy;
};
bool AnimatedCursorFrame(std::int32_t kind, std::uint32_t index, CursorFrame& out);

// By ScreenState: nothing in channel select; the clock in a battle; elsewhere the status
// picture, the status bar, the clock, the pressed experience button and the level
// indicator's hover boxes.
void DrawScreenHud();
// The battle timer, the chat window (not in the lobby modes 6 to 8 outside the waiting
// room) and the status message box while its flag is set.
void DrawOverlays();
// The cursor of CursorKind at the pointer; the animated kinds step at most once a frame,
// after more than 50 ms.
void DrawAnimatedCursor();
