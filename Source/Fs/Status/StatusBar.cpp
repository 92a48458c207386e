/*
 * Draws the player's values along the top of the menus and the item rows of two base screens, all
 * through the renderer that TextRenderer returns; without one, nothing is drawn. The text colour
 * is state of that renderer, so each drawer sets it before its first text and leaves it set
 * afterwards. Real amounts, the experience percentage and a scaled price, pass through
 * TruncateReal before they become pixels or digits.
 */
#include "Fs/Status/StatusBar.h"

#include <cstdio>
#include <string>

#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/FrameMeters.h"
// After the headers above, which may bring the Windows headers that rename DrawText.
#include "Render/Device/G3D.h"

namespace {

constexpr std::uint32_t STATUS_TEXT_COLOUR = 0xFF9AA8BB;
constexpr std::uint32_t ROW_TEXT_COLOUR = 0xFFDCCD18;
constexpr std::uint32_t EXPERIENCE_BAR_COLOUR = 0xA0FF6478;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t STATUS_FONT = 2;
constexpr std::uint32_t LABEL_FONT = 1;

constexpr std::int32_t BAR_LEFT = 62, BAR_TOP = 42, BAR_BOTTOM = 47;
constexpr std::int32_t BAR_FULL_WIDTH = 900;  // a whole level
constexpr std::size_t TEXT_LIMIT = 128;       // bytes of one value text

// Draws one number at a fixed place. The format must hold exactly one int conversion; its width
// pads short numbers with blanks on the left, so 42 under "%4d" takes four characters.
void DrawValue(G3DFont& font, const char* format, std::int32_t value, std::int32_t x, std::int32_t y)
{
	char text[TEXT_LIMIT];
	if (std::snprintf(text, sizeof text, format, static_cast<int>(value)) > 0)
		font.DrawTextAI(x, y, text);
}

}  // namespace

std::int32_t ExperienceBarWidth(double percent)
{
	const std::int32_t whole = TruncateReal(percent);
	if (whole <= 0)
		return 0;
	if (whole >= 100)
		return BAR_FULL_WIDTH;
	// Cut to whole percents before scaling: 57.9 becomes 57 and gives 513 pixels, not 521. Here
	// whole is 1..99, so the product cannot overflow.
	return whole * BAR_FULL_WIDTH / 100;
}

void DrawStatusBar()
{
	const double percent = ExpPercent(UserProfile.level);
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	// Set before the early return below, because the header promises this colour even when the bar
	// itself is not drawn.
	renderer->textColor = STATUS_TEXT_COLOUR;
	if (UserProfile.statusLoaded == 0 || ScreenState == SCREEN_CHANNEL_SELECT)
		return;

	G3DFont& font = renderer->GetFont(STATUS_FONT);
	DrawValue(font, "%10d", UserProfile.money, 407, 23);
	const std::int32_t width = ExperienceBarWidth(percent);
	if (width > 0)
		renderer->DrawRectI(BAR_LEFT, BAR_TOP, BAR_LEFT + width, BAR_BOTTOM, EXPERIENCE_BAR_COLOUR, true, false,
			BLEND_BY_ALPHA);
	DrawValue(font, "%10d", UserProfile.extraAmount, 570, 23);
	DrawValue(font, "%3d", UserProfile.level, 720, 23);
	DrawValue(font, "%3d", UserProfile.tallyA, 930, 23);
	DrawValue(font, "%4d",
		CurrentChannelKind == SPECIAL_CHANNEL_KIND ? UserProfile.specialRating : UserProfile.secondRating, 811, 23);
	DrawValue(font, "%6d", UserProfile.luck, 278, 23);
	DrawIdleMeter(990, 19);
}

void DrawStatBar(const ItemRecord& record, const StatBarLayout& layout)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = ROW_TEXT_COLOUR;
	// The product is made in double and cut afterwards: a price of 1001 with factor 0.75 is 750.75
	// and shows as 750.
	const double scaled = static_cast<double>(ItemRecordPrice(record)) * layout.factor;
	const std::int32_t value = TruncateReal(scaled);
	// The highlight goes first so that the name and the price are drawn over it.
	if (layout.selected != 0)
		DrawUiSprite(UiSheet::ListSel, 0, layout.x + layout.highlightOffset, layout.y - 2, WHITE,
			layout.highlightScaleX, 1.0f);
	G3DFont& font = renderer->GetFont(layout.font);
	const kr::RangeW name = ItemRecordName(record);
	if (!name.IsEmpty())
		font.DrawTextI(layout.x + layout.nameOffset, layout.y + 15, name.from, name.to);
	const std::wstring digits = std::to_wstring(value);
	font.DrawTextRight(layout.x + layout.valueOffset, layout.y + 15, digits.data(), digits.data() + digits.size());
}

void DrawIconLabel(const ItemRecord& record, bool selected, std::int32_t x, std::int32_t y)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = ROW_TEXT_COLOUR;
	G3DFont& font = renderer->GetFont(LABEL_FONT);
	if (selected)
		DrawUiSprite(UiSheet::ListSel, 0, x - 9, y - 2, WHITE, 1.0f, 1.0f);
	const kr::RangeW name = ItemRecordName(record);
	if (!name.IsEmpty())
		font.DrawTextCentered(x + 65, y + 15, name.from, name.to);
}
