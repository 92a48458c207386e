#include "World/View/MinimapAlerts.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/Camera.h"
#include "World/Terrain/G3DField.h"

cAlert MinimapAlerts;

namespace {

// The frames of "alert.bmp" each slot draws: its ring and its marker.
constexpr std::uint32_t RING_FRAME[cAlert::SLOT_COUNT] = {1, 3, 5, 1};
constexpr std::uint32_t MARKER_FRAME[cAlert::SLOT_COUNT] = {0, 2, 4, 0};

// Ring waves: eight waves over 40 ms steps, each running eleven steps, one starting every
// five, each smaller than the one before.
constexpr std::int32_t WAVE_STEP_MS = 40;
constexpr int WAVE_COUNT = 8;
constexpr int WAVE_SPACING = 5;
constexpr int WAVE_LENGTH = 10;
// The pulsing dot: twelve blocks of ten 40 ms steps after the waves.
constexpr int DOT_FIRST_STEP = 46;
constexpr int DOT_BLOCKS = 12;
constexpr int DOT_BLOCK_STEPS = 10;
constexpr float DOT_SCALE = 0.45f;
// The marker: 136 steps of 60 ms from one second after the start.
constexpr std::int32_t MARKER_START_MS = 1000;
constexpr std::int32_t MARKER_STEP_MS = 60;
constexpr int MARKER_STEPS = 136;
constexpr int MARKER_ZOOM_STEPS = 26;
constexpr int MARKER_FADE_FROM = 86;
constexpr float MARKER_TURN_PER_STEP = 8.0f;  // radians, as the rotated draw takes them

// A ping's centre sits this far right of and below the mapped point.
constexpr std::int32_t PING_OFFSET = 4;
// World units to field cells.
constexpr float CELLS_PER_UNIT = 0.4f;

// Whether the closed window [begin, begin + length] holds elapsed.
bool Holds(std::int32_t elapsed, std::int32_t begin, std::int32_t length)
{
	return begin <= elapsed && elapsed <= begin + length;
}

}  // namespace

bool cAlert::PlaceFromMessage(char kind, std::int32_t x, std::int32_t y, std::uint32_t tick)
{
	int index = -1;
	switch (kind) {
	case '"': index = 0; break;
	case '!': index = 1; break;
	case ' ': index = 2; break;
	case '#':
		// The base-attack slot flashes only when the base-attack reaction sets its tick.
		slots[BASE_ATTACK_SLOT].x = x;
		slots[BASE_ATTACK_SLOT].y = y;
		return true;
	default: return false;
	}
	slots[index].x = x;
	slots[index].y = y;
	slots[index].startTick = tick;
	return true;
}

int cAlert::PlanSlot(int index, const Slot& slot, std::uint32_t now, AlertDraw* out)
{
	if (slot.startTick == 0 || index < 0 || index >= SLOT_COUNT)
		return 0;
	// Ticks compare by their signed difference; a start in the future draws nothing.
	const auto elapsed = static_cast<std::int32_t>(now - slot.startTick);
	if (elapsed < 0 || elapsed > static_cast<std::int32_t>(ANIMATION_MS))
		return 0;
	const auto x = static_cast<float>(slot.x);
	const auto y = static_cast<float>(slot.y);
	int count = 0;
	auto add = [&](std::uint32_t frame, float px, float py, float angle, std::uint32_t alpha, float scale) {
		if (count < MAX_DRAWS_PER_SLOT)
			out[count++] = AlertDraw{frame, px, py, angle, alpha, scale};
	};

	// Ring waves.
	for (int w = 0; w < WAVE_COUNT; ++w) {
		for (int j = WAVE_SPACING * w; j <= WAVE_SPACING * w + WAVE_LENGTH; ++j) {
			if (Holds(elapsed, WAVE_STEP_MS * j, WAVE_STEP_MS))
				add(RING_FRAME[index], x, y, 0.0f, static_cast<std::uint32_t>(255 - 25 * (j - WAVE_SPACING * w)),
					1.2f - 0.1f * static_cast<float>(w));
		}
	}

	// Pulsing dot: swells in during even blocks and out during odd ones.
	for (int k = 0; k < DOT_BLOCKS; ++k) {
		for (int m = 0; m < DOT_BLOCK_STEPS; ++m) {
			const int j = DOT_FIRST_STEP + DOT_BLOCK_STEPS * k + m;
			if (Holds(elapsed, WAVE_STEP_MS * j, WAVE_STEP_MS))
				add(RING_FRAME[index], x, y, 0.0f, static_cast<std::uint32_t>(k % 2 == 0 ? 75 + 20 * m : 235 - 20 * m),
					DOT_SCALE);
		}
	}

	// Marker: zooms in while fading in, stays, fades out.
	for (int k = 0; k < MARKER_STEPS; ++k) {
		if (!Holds(elapsed, MARKER_START_MS + MARKER_STEP_MS * k, MARKER_STEP_MS))
			continue;
		std::uint32_t alpha = 255;
		float scale = 0.5f;
		if (k < MARKER_ZOOM_STEPS) {
			alpha = static_cast<std::uint32_t>(10 * k < 255 ? 10 * k : 255);
			scale = 2.2f - 0.068f * static_cast<float>(k);
		} else if (k >= MARKER_FADE_FROM) {
			alpha = 255u - static_cast<std::uint32_t>((5 * k + 82) % 256);
		}
		add(MARKER_FRAME[index], x + 1.0f, y + 1.0f, MARKER_TURN_PER_STEP * static_cast<float>(k), alpha, scale);
	}
	return count;
}

void cAlert::Draw()
{
	TraceShellStep("cAlert::Draw");
	// The system tick, read once: the pings keep time with the interface, not the world.
	const std::uint32_t now = kr::world().tickCount();
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::Alert);
	for (int i = 0; i < SLOT_COUNT; ++i) {
		if (slots[i].startTick == 0)
			continue;
		scratch = slots[i];
		AlertDraw draws[MAX_DRAWS_PER_SLOT];
		const int n = PlanSlot(i, scratch, now, draws);
		if (sheet == nullptr)
			continue;
		for (int d = 0; d < n; ++d) {
			const AlertDraw& a = draws[d];
			sheet->DrawFrameRotated(a.frame, a.x, a.y, a.angle, (a.alpha << 24) | 0x00FFFFFFu, a.scale, a.scale);
		}
	}
}

bool MinimapPixelOf(float x, float z, std::int32_t& pixelX, std::int32_t& pixelY)
{
	const std::int32_t w = TerrainField.width;
	const std::int32_t h = TerrainField.height;
	if (w <= 0 || h <= 0)
		return false;
	const float cx = x * CELLS_PER_UNIT;
	const float cz = z * CELLS_PER_UNIT;
	const auto mw = static_cast<float>(HudLayout::Item(HudItem::MinimapW));
	const auto mh = static_cast<float>(HudLayout::Item(HudItem::MinimapH));
	const std::int32_t top = ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::MinimapY);
	const auto fw = static_cast<float>(w);
	const auto fh = static_cast<float>(h);
	if (w == h) {
		// The square map's left edge follows only the centred and the right-aligned modes.
		const std::int32_t mode = HudLayout::Item(HudItem::AnchorMode);
		std::int32_t left = HudLayout::Item(HudItem::MinimapX);
		if (mode == HudLayout::ANCHOR_CENTRED || mode == HudLayout::ANCHOR_RIGHT)
			left += HudLayout::AnchorShift(mode, ClientSize.width);
		pixelX = left + static_cast<std::int32_t>(mw / fw * cx);
		pixelY = top + static_cast<std::int32_t>(mh / fh * cz);
	} else if (w > h) {
		const auto band = static_cast<std::int32_t>((mh - mh * fh / fw) * 0.5f);
		pixelX = HudLayout::MinimapX() + static_cast<std::int32_t>(mw / fw * cx);
		pixelY = top + band + static_cast<std::int32_t>((mh - 2.0f * static_cast<float>(band)) / fh * cz);
	} else {
		const auto band = static_cast<std::int32_t>((mw - mw * fw / fh) * 0.5f);
		pixelX = HudLayout::MinimapX() + band + static_cast<std::int32_t>((mw - 2.0f * static_cast<float>(band)) / fw * cx);
		pixelY = top + static_cast<std::int32_t>(mh / fh * cz);
	}
	return true;
}

void PlaceAlertPing(char kind, float x, float z, bool glide)
{
	if (glide)
		CameraSetTarget(x, z);
	std::int32_t px = 0, py = 0;
	if (!MinimapPixelOf(x, z, px, py))
		return;
	MinimapAlerts.PlaceFromMessage(kind, px + PING_OFFSET, py + PING_OFFSET, kr::world().tickCount());
}
