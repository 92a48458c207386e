/*
 * Turns a guild-mark id into a sheet and icon, and draws that icon or a grade icon at 16 px.
 * DrawGuildMark asks GuildMarkSheet for the place, then fetches the matching sheet and draws from
 * it. DrawGradeIcon needs no lookup, as the grade is itself the frame number, but it asks
 * LevelFrameColour whether an outline follows. The two lookups are pure functions of their
 * argument, so other drawing code can share them.
 */
#include "Fs/Roster/GuildMarks.h"

#include <iterator>

#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::int32_t MAX_GRADE = 25;
// Special marks are drawn from the grade-icon sheet, after its 26 grade icons.
constexpr std::int32_t SPECIAL_MARK_BASE = 800000;
constexpr std::int32_t SPECIAL_MARK_COUNT = 4;
// Special marks count from 1, so 800001 gives 1 + 25 = 26, the first icon after grades 0 to 25.
constexpr std::int32_t SPECIAL_ICON_OFFSET = 25;
constexpr std::int32_t LEVEL_FRAME_SIDE = 15;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

// One family of guild-mark sheets: the ids from `first`, `sheets` sheets from `firstSheet`.
struct MarkFamily {
	std::int32_t first;
	std::uint32_t firstSheet;
	std::uint32_t sheets;
};
constexpr MarkFamily FAMILIES[] = {
	{0, 0, 10},
	{10000, 10, 7},
	{20000, 17, 2},
};
static_assert(10 + 7 + 2 == GUILD_MARK_SHEETS, "the families share out every guild-mark sheet");

// The level bands above 100, two levels each, then one colour for the rest.
constexpr std::uint32_t LEVEL_COLOURS[] = {0xFF969696, 0xFFFF2B2B, 0xFF7898F5, 0xFFA08B67, 0xFFD6D6D6};
constexpr std::uint32_t TOP_LEVEL_COLOUR = 0xFFFFD250;

std::uint32_t AlphaWhite(std::uint32_t alpha)
{
	// The mask keeps the low eight bits, so 170 gives 0xAAFFFFFF, while 256 would wrap to fully
	// transparent.
	return ((alpha & 0xFF) << 24) | 0xFFFFFF;
}

}  // namespace

GuildMarkPlace GuildMarkSheet(std::int32_t mark)
{
	GuildMarkPlace place;
	if (mark > SPECIAL_MARK_BASE && mark <= SPECIAL_MARK_BASE + SPECIAL_MARK_COUNT) {
		place.source = GuildMarkSource::GradeSheet;
		place.icon = mark - SPECIAL_MARK_BASE + SPECIAL_ICON_OFFSET;
		return place;
	}
	for (const MarkFamily& family : FAMILIES) {
		const std::int32_t span = static_cast<std::int32_t>(family.sheets * GUILD_MARKS_PER_SHEET);
		if (mark >= family.first && mark < family.first + span) {
			// Mark 10300 has r = 300: sheet 10 + 300 / 256 = 11, icon 300 % 256 = 44.
			const std::int32_t r = mark - family.first;
			place.source = GuildMarkSource::MarkSheet;
			place.sheet = family.firstSheet + static_cast<std::uint32_t>(r) / GUILD_MARKS_PER_SHEET;
			place.icon = r % static_cast<std::int32_t>(GUILD_MARKS_PER_SHEET);
			return place;
		}
	}
	return place;
}

std::uint32_t LevelFrameColour(std::int32_t level)
{
	if (level <= 100)
		return 0;
	// Levels 101 and 102 give band 0, 109 and 110 give band 4, and 111 gives band 5, which is past
	// the table.
	const std::int32_t band = (level - 101) / 2;
	return band < static_cast<std::int32_t>(std::size(LEVEL_COLOURS)) ? LEVEL_COLOURS[band] : TOP_LEVEL_COLOUR;
}

void DrawGradeIcon(std::int32_t grade, std::int32_t level, std::int32_t x, std::int32_t y, std::uint32_t alpha)
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::Emblem16);
	G3D* renderer = DrawingRenderer();
	if (sheet == nullptr || renderer == nullptr || grade < 0 || grade > MAX_GRADE)
		return;
	DrawUiSpriteFrame(sheet, static_cast<std::uint32_t>(grade), x, y, AlphaWhite(alpha));
	if (const std::uint32_t colour = LevelFrameColour(level); colour != 0)
		renderer->DrawRectI(x, y, x + LEVEL_FRAME_SIDE, y + LEVEL_FRAME_SIDE, colour, false, true, BLEND_BY_ALPHA);
}

void DrawGuildMark(std::int32_t mark, std::int32_t x, std::int32_t y, std::uint32_t alpha)
{
	// GuildMarkSheet maps id 0 to a real icon, so "no mark" has to be turned away before the
	// lookup.
	if (mark == 0 || DrawingRenderer() == nullptr)
		return;
	const GuildMarkPlace place = GuildMarkSheet(mark);
	// An uncovered id keeps the default icon -1 and leaves here, before the cast to unsigned could
	// make it a huge frame number.
	if (place.icon < 0)
		return;
	G3DTexture* sheet = nullptr;
	switch (place.source) {
	case GuildMarkSource::MarkSheet:
		sheet = UiSpriteSet.GuildMarks(place.sheet);
		break;
	case GuildMarkSource::GradeSheet:
		sheet = UiSpriteSet.Sheet(UiSheet::Emblem16);
		break;
	case GuildMarkSource::None:
		return;
	}
	DrawUiSpriteFrame(sheet, static_cast<std::uint32_t>(place.icon), x, y, AlphaWhite(alpha));
}
