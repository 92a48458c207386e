/*
 * Turns a component's size, and for the scroll bar also its state, into sprite draws.
 * DialogFrame::Paint lays down a backdrop, then the edge tiles, then the corners; later draws
 * overlap earlier ones, so the order is part of the look. ScrollBar::Paint hands its height and
 * state to PaintScrollBar at (0, 0), while other callers give that function their own position.
 * Without a renderer or the scroll bar's sheet, the painter concerned draws nothing.
 */
#include "Ui/Components/Painters.h"

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Sprites/UiSprites.h"

DialogFrame DialogFramePainter;
ScrollBar ScrollBarPainter;

namespace {

constexpr std::uint32_t BACKDROP_COLOUR = 0xF0141E27;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
// popup-1.BMP frames of the dialog border.
constexpr std::uint32_t FRAME_TOP_LEFT = 4;
constexpr std::uint32_t FRAME_TOP_RIGHT = 5;
constexpr std::uint32_t FRAME_BOTTOM_LEFT = 6;
constexpr std::uint32_t FRAME_BOTTOM_RIGHT = 7;
constexpr std::uint32_t FRAME_EDGE_ACROSS = 8;
constexpr std::uint32_t FRAME_EDGE_DOWN = 9;
constexpr std::int32_t CORNER = 68;   // the edge tiles start after the corner pieces
constexpr std::int32_t TILE = 16;     // length of one edge tile
// waitingroom-bt.BMP frames of the scroll bar.
constexpr std::uint32_t FRAME_BAR_TOP = 22;
constexpr std::uint32_t FRAME_BAR_BOTTOM = 23;
constexpr std::uint32_t BAR_BASE_ALPHA = 151;
constexpr std::uint32_t BAR_ALPHA_STEP = 52;
constexpr std::uint32_t PRESSED_STATE = 2;

}  // namespace

void DialogFrame::Paint(std::uint32_t width, std::uint32_t height)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	const auto w = static_cast<std::int32_t>(width);
	const auto h = static_cast<std::int32_t>(height);
	renderer->DrawRect(BACKDROP_COLOUR, true, false, BLEND_BY_ALPHA, 6, 6, static_cast<float>(w - 5),
		static_cast<float>(h - 4));
	// Signed counts: a frame narrower than its two corners draws no more than one tile.
	for (std::int32_t i = 0; i <= (w - 2 * CORNER) / TILE; ++i) {
		DrawUiSprite(UiSheet::Popup1, FRAME_EDGE_ACROSS, CORNER + TILE * i, 4);
		DrawUiSprite(UiSheet::Popup1, FRAME_EDGE_ACROSS, CORNER + TILE * i, h - 7);
	}
	for (std::int32_t i = 0; i <= (h - 2 * CORNER) / TILE; ++i) {
		DrawUiSprite(UiSheet::Popup1, FRAME_EDGE_DOWN, 4, CORNER + TILE * i);
		DrawUiSprite(UiSheet::Popup1, FRAME_EDGE_DOWN, w - 6, CORNER + TILE * i);
	}
	// Corners go last because the tile runs reach under them. At width 284 the last tile across (i
	// = 9) spans x 212 to 228, while the right corners start at 217.
	DrawUiSprite(UiSheet::Popup1, FRAME_TOP_LEFT, 0, 0);
	DrawUiSprite(UiSheet::Popup1, FRAME_BOTTOM_LEFT, 0, h - CORNER);
	DrawUiSprite(UiSheet::Popup1, FRAME_TOP_RIGHT, w - (CORNER - 1), 0);
	DrawUiSprite(UiSheet::Popup1, FRAME_BOTTOM_RIGHT, w - (CORNER - 1), h - CORNER);
}

void ScrollBar::Paint(std::uint32_t state, std::uint32_t /*width*/, std::uint32_t height)
{
	PaintScrollBar(0, 0, static_cast<std::int32_t>(height), state);
}

void PaintScrollBar(std::int32_t x, std::int32_t y, std::int32_t height, std::uint32_t state)
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::WaitingRoomBt);
	if (sheet == nullptr)
		return;
	// States above 2 count as pressed. Unclamped, state 3 would give 307, which no longer fits the
	// eight alpha bits and would wrap to a faint 51.
	const std::uint32_t alpha = BAR_BASE_ALPHA + BAR_ALPHA_STEP * (state < PRESSED_STATE ? state : PRESSED_STATE);
	const std::uint32_t colour = alpha << 24 | 0xFFFFFF;
	DrawUiSpriteFrame(sheet, FRAME_BAR_TOP, x - 1, y, colour);
	// The track fills the gap between the caps: at height 100 it starts at y + 4 and runs 93
	// pixels, ending at y + 97 where the bottom cap begins.
	const float track[4] = {static_cast<float>(x - 1), static_cast<float>(y + 4), 22, static_cast<float>(height - 7)};
	sheet->DrawFrame24Scaled(0, track, colour);
	DrawUiSpriteFrame(sheet, FRAME_BAR_BOTTOM, x - 1, y + height - 3, colour);
}
