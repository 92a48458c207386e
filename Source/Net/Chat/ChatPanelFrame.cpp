/*
 * Draws a vertical bar of variable length from three frames of one sheet: a fixed top, a one-pixel
 * row stretched over the gap and a fixed bottom.
 */
#include "Net/Chat/ChatPanelFrame.h"

#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// "waitingroom-bt.BMP": the bar's top (4 high), its bottom (3 high) and a one-pixel middle
// row that is stretched between them.
constexpr std::uint32_t TOP_FRAME = 22;
constexpr std::uint32_t BOTTOM_FRAME = 23;
constexpr std::uint32_t MIDDLE_FRAME = 24;
constexpr std::int32_t TOP_HEIGHT = 4;
constexpr std::int32_t BOTTOM_HEIGHT = 3;
constexpr std::uint32_t BRIGHT = 0xFFFFFFFF;
constexpr std::uint32_t DIM = 0x96FFFFFF;

}  // namespace

void DrawChatPanelFrame(std::int32_t x, std::int32_t y, std::int32_t length, bool highlighted)
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::WaitingRoomBt);
	if (sheet == nullptr || DrawingRenderer() == nullptr)
		return;
	const std::uint32_t colour = highlighted ? BRIGHT : DIM;
	DrawUiSpriteFrame(sheet, TOP_FRAME, x - 1, y, colour);
	const std::int32_t middle = length - TOP_HEIGHT - BOTTOM_HEIGHT;
	// A length of 50 stretches the row over 50 - 4 - 3 = 43 pixels. At 7 or less there is no gap
	// and only the two ends are drawn.
	if (middle > 0)
		DrawUiSpriteFrame(sheet, MIDDLE_FRAME, x - 1, y + TOP_HEIGHT, colour, 1, static_cast<float>(middle));
	DrawUiSpriteFrame(sheet, BOTTOM_FRAME, x - 1, y + length - BOTTOM_HEIGHT, colour);
}
