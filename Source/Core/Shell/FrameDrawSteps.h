#pragma once
// The shell's own per-frame steps around the frame loop: the pointer pick, the HUD and
// overlays, and the animated cursor.
#include <cstdint>

// The pick result of the frame: what lies under the pointer.
class HitTester {
public:
	void Pick();
	std::uint8_t flags = 0;
	std::uint8_t refresh = 0;
};
extern HitTester PickResult;

// The drawn cursor's kind (0 the plain arrow).
extern std::int32_t CursorKind;

void DrawScreenHud();
void DrawOverlays();
void DrawAnimatedCursor();
