#pragma once
// Stands in for the GX model renderer (reader, frame drawing, pick pass) until it arrives:
// a frame whose model cannot be loaded, which is every model for now, is drawn and picked
// as a flat disc of its colour at its place on the menu ring.
#include <cstdint>

class G3D;
class G3DFrame;
struct G3DPointI;

// An orthographic view: the view units seen from left to right and bottom to top, and the
// depth range. The menu ring's view is 135 units wide, centred on the screen.
struct G3DOrthoView {
	float left = 0;
	float right = 0;
	float bottom = 0;
	float top = 0;
	float zNear = 0;
	float zFar = 0;
};

// The ring places in view units: slot i (0..7) at -45 x i degrees from the top, slot 8 the
// centre, with the radius of each stand-in disc.
constexpr float RING_STAND_IN_RADIUS = 16.5f;
constexpr float RING_STAND_IN_ICON_DISC = 2.5f;
constexpr float RING_STAND_IN_CENTRE_DISC = 6.0f;
constexpr int RING_STAND_IN_PLACES = 9;

// Loads a GX model into a frame. There is no GX reader yet: always false, and the frame
// is prepared as an empty model of 0 keys.
bool LoadFrameModel(G3DFrame& frame, const char* fileName);

// Clears the picked bit of every frame, draws frames[0..count) (at most 9: the ring places
// in order) with the view when a renderer is given, and sets the picked bit of the frame
// whose disc holds the pointer (screen pixels of a screen of the given size). A null frame
// is skipped.
void RenderAndPickRingFrames(G3D* renderer, G3DFrame* const* frames, int count, const G3DOrthoView& view,
	std::int32_t pointerX, std::int32_t pointerY, std::int32_t screenWidth, std::int32_t screenHeight);

// The screen pixel at the centre of ring place `slot` (8: the centre model) for the view on
// a screen of the given size; for tests and demonstrations that point at an icon.
G3DPointI RingSlotScreenCentre(std::int32_t slot, const G3DOrthoView& view, std::int32_t screenWidth,
	std::int32_t screenHeight);

// The colour a stand-in disc is drawn in: its own grey modulated by the frame's colour
// (alpha included), then the added glow's colour scaled by the glow's alpha added on top.
std::uint32_t RingStandInColour(const G3DFrame& frame, bool centre);
