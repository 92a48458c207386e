#pragma once
// The shell's own per-frame steps around the frame loop: the pointer pick, the HUD and
// overlays, and the animated cursor.
#include <cstdint>

#include "Fs/Objects/ObjectList.h"

// The pick result of the frame: what lies under the pointer.
class HitTester : public PickResult {
public:
	void Pick();
};
extern HitTester FrameHitTester;

// The drawn cursor's kind (0 the plain arrow).
extern std::int32_t CursorKind;

void DrawScreenHud();
void DrawOverlays();
void DrawAnimatedCursor();
