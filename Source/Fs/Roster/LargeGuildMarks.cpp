/*
 * Draws guild marks and grade icons at 24 px, taking the id lookup and the level colours from the
 * small forms so that both sizes agree. A special mark keeps the same icon number but comes from
 * the large grade-icon sheet, while other marks are enlarged from their small sheet. A grade icon
 * is drawn at full size without a frame, or shrunk after its frame has been drawn.
 */
#include "Fs/Roster/LargeGuildMarks.h"

#include "Fs/Roster/GuildMarks.h"
#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::int32_t MAX_GRADE = 25;
constexpr float MARK_SCALE = 1.5f;         // 16 px marks drawn at the large icons' 24 px
constexpr float FRAMED_ICON_SCALE = 0.9167f;  // 22 of 24 px, inside the level frame
constexpr std::int32_t LARGE_SIDE = 24;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

}  // namespace

void DrawGuildMarkLarge(std::int32_t mark, std::int32_t x, std::int32_t y)
{
	if (mark == 0 || DrawingRenderer() == nullptr)
		return;
	const GuildMarkPlace place = GuildMarkSheet(mark);
	switch (place.source) {
	case GuildMarkSource::GradeSheet:
		if (place.icon > 0)
			DrawUiSprite(UiSheet::Emblem, static_cast<std::uint32_t>(place.icon), x, y);
		break;
	case GuildMarkSource::MarkSheet:
		if (place.icon >= 0)
			DrawUiSpriteFrame(UiSpriteSet.GuildMarks(place.sheet), static_cast<std::uint32_t>(place.icon), x, y, WHITE,
				MARK_SCALE, MARK_SCALE);
		break;
	case GuildMarkSource::None:
		break;
	}
}

void DrawGradeIconLarge(std::int32_t grade, std::int32_t level, std::int32_t x, std::int32_t y)
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::Emblem);
	G3D* renderer = DrawingRenderer();
	if (sheet == nullptr || renderer == nullptr || grade < 0 || grade > MAX_GRADE)
		return;
	const std::uint32_t frame = LevelFrameColour(level);
	// Colour 0 means a level up to 100: the icon then fills the whole square at its own size.
	if (frame == 0) {
		DrawUiSpriteFrame(sheet, static_cast<std::uint32_t>(grade), x, y);
		return;
	}
	// Two outlines, the second one pixel further in, make the two-pixel frame. The icon comes
	// after them and starts at x + 2, y + 2, just inside their top left corner.
	renderer->DrawRectI(x, y, x + LARGE_SIDE, y + LARGE_SIDE, frame, false, true, BLEND_BY_ALPHA);
	renderer->DrawRectI(x + 1, y + 1, x + LARGE_SIDE - 1, y + LARGE_SIDE - 1, frame, false, true, BLEND_BY_ALPHA);
	DrawUiSpriteFrame(sheet, static_cast<std::uint32_t>(grade), x + 2, y + 2, WHITE, FRAMED_ICON_SCALE,
		FRAMED_ICON_SCALE);
}
