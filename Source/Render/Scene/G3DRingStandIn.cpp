/*
 * Draws a ring of icons as plain discs and finds the one under the pointer. Slots are placed
 * around the origin in view units, where y points up; drawing and the screen-centre query both map
 * them to pixels, where y points down, while picking converts the pointer the other way and
 * compares in view units. Disc colours come from the frame's own colour and glow, and the pick
 * result is left as a flag on the frame.
 */
#include "Render/Scene/G3DRingStandIn.h"

#include <cmath>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"

namespace {

constexpr float DEGREES_PER_SLOT = 45.0f;
constexpr float PI = 3.14159265f;
constexpr int DISC_POINTS = 32;
constexpr std::int32_t CENTRE_SLOT = 8;
// The stand-in models' own colours: light grey icons, a darker centre.
constexpr std::uint32_t ICON_GREY = 0xFFC0C0C0;
constexpr std::uint32_t CENTRE_GREY = 0xFF808080;

struct ViewPoint {
	float x;
	float y;
};

ViewPoint PlaceOf(std::int32_t slot)
{
	if (slot == CENTRE_SLOT)
		return {0, 0};
	// -45 x i degrees from the top: clockwise on the screen.
	const float angle = DEGREES_PER_SLOT * static_cast<float>(slot) * PI / 180.0f;
	// Sine gives x and cosine y, so slot 0 sits at the top, slot 2 (90 degrees) at the right and
	// slot 4 at the bottom.
	return {RING_STAND_IN_RADIUS * std::sin(angle), RING_STAND_IN_RADIUS * std::cos(angle)};
}

float DiscRadius(std::int32_t slot) { return slot == CENTRE_SLOT ? RING_STAND_IN_CENTRE_DISC : RING_STAND_IN_ICON_DISC; }

// Pixels per view unit. The view needs a width other than zero, since it is the divisor.
float ScaleX(const G3DOrthoView& view, std::int32_t width) { return static_cast<float>(width) / (view.right - view.left); }
float ScaleY(const G3DOrthoView& view, std::int32_t height) { return static_cast<float>(height) / (view.top - view.bottom); }

std::uint32_t Channel(std::uint32_t argb, int shift) { return argb >> shift & 0xFF; }

}  // namespace

bool LoadFrameModel(G3DFrame& frame, const char* /*fileName*/)
{
	// An empty model: prepared like a loaded one, so that it keeps the keys it is given.
	frame.Prepare();
	return false;
}

std::uint32_t RingStandInColour(const G3DFrame& frame, bool centre)
{
	const std::uint32_t own = centre ? CENTRE_GREY : ICON_GREY;
	const std::uint32_t glowAlpha = Channel(frame.addedGlow, 24);
	std::uint32_t out = 0;
	for (int shift = 0; shift <= 16; shift += 8) {
		// Integer arithmetic: 192 tinted by 128 gives 96, and a glow of 255 at alpha 128 adds 128,
		// making 224.
		std::uint32_t c = Channel(own, shift) * Channel(frame.colour, shift) / 255;
		c += Channel(frame.addedGlow, shift) * glowAlpha / 255;
		// Without the cap a sum such as 351 would spill into the next channel.
		out |= (c > 255 ? 255 : c) << shift;
	}
	// Alpha takes the frame's alpha only; the glow adds nothing to it.
	return out | Channel(own, 24) * Channel(frame.colour, 24) / 255 << 24;
}

G3DPointI RingSlotScreenCentre(std::int32_t slot, const G3DOrthoView& view, std::int32_t screenWidth,
	std::int32_t screenHeight)
{
	const ViewPoint p = PlaceOf(slot);
	G3DPointI out;
	out.x = static_cast<std::int32_t>(std::lround((p.x - view.left) * ScaleX(view, screenWidth)));
	out.y = static_cast<std::int32_t>(std::lround((view.top - p.y) * ScaleY(view, screenHeight)));
	return out;
}

void RenderAndPickRingFrames(G3D* renderer, G3DFrame* const* frames, int count, const G3DOrthoView& view,
	std::int32_t pointerX, std::int32_t pointerY, std::int32_t screenWidth, std::int32_t screenHeight)
{
	if (frames == nullptr || screenWidth <= 0 || screenHeight <= 0 || view.right == view.left || view.top == view.bottom)
		return;
	if (count > RING_STAND_IN_PLACES)
		count = RING_STAND_IN_PLACES;
	const float sx = ScaleX(view, screenWidth);
	const float sy = ScaleY(view, screenHeight);
	// The pointer in view units (pixel centres).
	const float px = view.left + (static_cast<float>(pointerX) + 0.5f) / sx;
	const float py = view.top - (static_cast<float>(pointerY) + 0.5f) / sy;
	// Cleared on all the frames first, so the last pick disappears even when the pointer is now
	// over no disc.
	for (int i = 0; i < count; ++i) {
		if (frames[i] != nullptr)
			frames[i]->flags &= ~G3DFrame::FLAG_PICKED;
	}
	bool picked = false;
	for (int i = 0; i < count; ++i) {
		G3DFrame* frame = frames[i];
		if (frame == nullptr)
			continue;
		const ViewPoint centre = PlaceOf(i);
		const float radius = DiscRadius(i);
		// Picking below still runs without a renderer.
		if (renderer != nullptr) {
			G3DVector4 points[DISC_POINTS];
			for (int k = 0; k < DISC_POINTS; ++k) {
				const float a = 2.0f * PI * static_cast<float>(k) / DISC_POINTS;
				points[k].x = (centre.x + radius * std::cos(a) - view.left) * sx;
				points[k].y = (view.top - (centre.y + radius * std::sin(a))) * sy;
			}
			const std::uint32_t colour = RingStandInColour(*frame, i == CENTRE_SLOT);
			renderer->DrawPolygon(DISC_POINTS, points, colour);
		}
		const float dx = px - centre.x;
		const float dy = py - centre.y;
		// Squared distances spare the root, and the edge counts as inside. Where discs overlap the
		// lowest slot wins, so at most one frame is flagged.
		if (!picked && dx * dx + dy * dy <= radius * radius) {
			frame->flags |= G3DFrame::FLAG_PICKED;
			picked = true;
		}
	}
}
