// The frame, group box, colour tag, centred text and buttons the dialog kinds draw with.
#include <cstring>
#include <iterator>

#include "Render/Device/G3D.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// "popup-1.BMP": the 16 x 5 top and bottom edge, the 5 x 16 side, and the 68 x 68 corners.
constexpr std::uint32_t EDGE_FRAME = 8;
constexpr std::uint32_t SIDE_FRAME = 9;
constexpr std::uint32_t TOP_LEFT_FRAME = 4;
constexpr std::uint32_t TOP_RIGHT_FRAME = 5;
constexpr std::uint32_t BOTTOM_LEFT_FRAME = 6;
constexpr std::uint32_t BOTTOM_RIGHT_FRAME = 7;
constexpr std::int32_t CORNER = 68;
constexpr std::int32_t TILE = 16;
// The corners cover 68 pixels at each end: the edge tiles start after the first corner.
constexpr std::int32_t BOTH_CORNERS = 136;

constexpr std::uint32_t TAG_COLOURS[] = {0xFF367BA5, 0xFFA63A35, 0xFF35A635};
constexpr std::uint32_t NEGATIVE_TAG_COLOUR = 0xBF047CF4;

// The 6 pixels a byte of font 0 takes on the 1024-pixel design width.
constexpr std::int32_t CENTRE_X = 512;
constexpr std::int32_t HALF_BYTE_WIDTH = 3;

struct ButtonFrames {
	std::uint32_t normal;
	std::uint32_t hover;
	std::uint32_t pressed;  // hovered and pressed
};
// By DialogButton: Yes, No, OK, Cancel in "창틀-소스.bmp".
constexpr ButtonFrames BUTTON_FRAMES[] = {{9, 11, 13}, {10, 12, 14}, {25, 26, 27}, {16, 18, 20}};
static_assert(std::size(BUTTON_FRAMES) == static_cast<std::size_t>(DialogButton::Cancel) + 1);

constexpr std::int32_t BUTTON_HIT_WIDTH = 40;
constexpr std::int32_t BUTTON_HIT_HEIGHT = 20;

}  // namespace

std::vector<DialogFrameTile> DialogFrameTiles(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	std::vector<DialogFrameTile> tiles;
	// Truncated towards zero, so a side of 121 to 135 pixels still gets its one tile.
	const std::int32_t across = (width - BOTH_CORNERS) / TILE;
	if (across >= 0) {
		for (std::int32_t i = 0; i <= across; ++i) {
			tiles.push_back({EDGE_FRAME, x + CORNER + TILE * i, y + 4});
			tiles.push_back({EDGE_FRAME, x + CORNER + TILE * i, y + height - 7});
		}
	}
	const std::int32_t down = (height - BOTH_CORNERS) / TILE;
	if (down >= 0) {
		for (std::int32_t j = 0; j <= down; ++j) {
			tiles.push_back({SIDE_FRAME, x + 4, y + CORNER + TILE * j});
			tiles.push_back({SIDE_FRAME, x + width - 6, y + CORNER + TILE * j});
		}
	}
	tiles.push_back({TOP_LEFT_FRAME, x, y});
	tiles.push_back({BOTTOM_LEFT_FRAME, x, y + height - CORNER});
	tiles.push_back({TOP_RIGHT_FRAME, x + width - 67, y});
	tiles.push_back({BOTTOM_RIGHT_FRAME, x + width - 67, y + height - CORNER});
	return tiles;
}

void DrawDialogFrame(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t colour)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(x + 6, y + 6, x + width - 5, y + height - 4, colour, true, false, BLEND_BY_ALPHA);
	for (const DialogFrameTile& tile : DialogFrameTiles(x, y, width, height))
		DrawUiSprite(UiSheet::Popup1, tile.frame, tile.x, tile.y, WHITE);
}

void DrawGroupBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t gapX,
	std::int32_t gapWidth, std::uint32_t colour)
{
	DrawLineI(colour, 0, x1, y1, gapX, y1);
	DrawLineI(colour, 0, gapX + gapWidth, y1, x2, y1);
	DrawLineI(colour, 0, x1, y2, x2, y2);
	DrawLineI(colour, 0, x1, y1, x1, y2);
	DrawLineI(colour, 0, x2, y1, x2, y2);
}

void DrawColourTag(std::int32_t x, std::int32_t y, std::int32_t tag)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || tag > 2)
		return;
	const std::uint32_t colour = tag < 0 ? NEGATIVE_TAG_COLOUR : TAG_COLOURS[tag];
	renderer->DrawRectI(x, y, x + 6, y + 12, colour, true, false, BLEND_BY_ALPHA);
}

void DrawCentredText(const char* text, std::int32_t y)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || text == nullptr)
		return;
	const auto length = static_cast<std::int32_t>(std::strlen(text));
	renderer->DrawTextA(CENTRE_X - HALF_BYTE_WIDTH * length, y, text, 0);
}

void DrawDialogButton(DialogButton button, std::int32_t x, std::int32_t y, bool hover, bool pressed)
{
	const ButtonFrames& frames = BUTTON_FRAMES[static_cast<std::size_t>(button)];
	const std::uint32_t frame = !hover ? frames.normal : pressed ? frames.pressed : frames.hover;
	DrawUiSprite(UiSheet::WindowFrame, frame, x, y, WHITE);
}

bool InDialogButton(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y)
{
	return px >= x && px <= x + BUTTON_HIT_WIDTH && py >= y && py <= y + BUTTON_HIT_HEIGHT;
}
