/*
 * Draws the lab screen, where a robot design is put together from owned parts. DrawLabScreen is
 * the entry for a frame: it lets LabScreen::Draw paint the controls, the design grid, the previews
 * and the kind rows, then lays the rune marks, error line, panels and design values over them.
 * Both read the choice and the edited design from LabState, and the hover and press state from the
 * screen object. LabStatRow, LabStarCount and LabGaugeBars work out numbers without drawing.
 * Drawing also changes state: the turning angle, the description toggles and the edit preview's
 * tints.
 */
#include "Screens/Lab/LabDraw.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/VoiceSet.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Lab/LabScreen.h"
#include "Screens/Lab/RobotPreview.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/PartStatLines.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/TransformState.h"

namespace {

using F = ItemField;
using M = PartStatMode;

// An entry holds the label, the first field, the second field and the mode that joins them. The
// number in the list's name is the kind it serves.
constexpr PartStatDescriptor PART_LINES_0[] = {{11, F::LevelReq, F::None, M::Plain}, {7, F::S1, F::None, M::Plain},
	{6, F::S2, F::None, M::Plain}, {12, F::None, F::Ac, M::Signed}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
constexpr PartStatDescriptor PART_LINES_1[] = {{11, F::LevelReq, F::None, M::Plain}, {8, F::Load, F::None, M::Plain},
	{5, F::A3, F::None, M::Plain}, {12, F::A2, F::Ac, M::SplitSign}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
constexpr PartStatDescriptor PART_LINES_2[] = {{11, F::LevelReq, F::None, M::Plain}, {8, F::Load, F::None, M::Plain},
	{1, F::B3, F::None, M::Plain}, {3, F::B1, F::None, M::Plain}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
constexpr PartStatDescriptor PART_LINES_3[] = {{11, F::LevelReq, F::None, M::Plain},
	{9, F::BaseValue, F::Watt, M::SplitSign}, {8, F::Load, F::None, M::Plain}, {0, F::None, F::Damage, M::Signed},
	{4, F::None, F::Hp, M::Signed}, {12, F::None, F::Ac, M::Signed}, {6, F::None, F::Speed, M::Signed},
	{3, F::None, F::Delay, M::Signed}, {1, F::None, F::Range, M::Signed}, {5, F::None, F::SRange, M::Signed}};

// These lists feed the hover information panel. Their order is the order of its rows, and a row
// whose two fields are both zero is left out.
constexpr PartStatDescriptor EXTRA_LINES_0[] = {{1, F::None, F::Range, M::Signed}, {5, F::None, F::SRange, M::Signed},
	{3, F::None, F::Delay, M::Signed}, {18, F::None, F::Stat6, M::Signed}, {15, F::None, F::Regen, M::Signed},
	{21, F::None, F::Stat15, M::Signed}, {20, F::None, F::PDamage, M::Signed}};
constexpr PartStatDescriptor EXTRA_LINES_1[] = {{1, F::None, F::Range, M::Signed}, {3, F::None, F::Delay, M::Signed},
	{6, F::None, F::Speed, M::Signed}, {18, F::None, F::Stat6, M::Signed}, {15, F::None, F::Regen, M::Signed},
	{21, F::None, F::Stat15, M::Signed}, {20, F::None, F::PDamage, M::Signed}};
constexpr PartStatDescriptor EXTRA_LINES_2[] = {{2, F::B6, F::None, M::Plain}, {13, F::B5, F::None, M::Plain},
	{5, F::None, F::SRange, M::Signed}, {6, F::None, F::Speed, M::Signed}, {12, F::None, F::Ac, M::Signed},
	{18, F::None, F::Stat6, M::Signed}, {15, F::None, F::Regen, M::Signed}, {21, F::None, F::Stat15, M::Signed},
	{20, F::None, F::PDamage, M::Signed}};

const PartStatDescriptorTable PART_LINES = {{PART_LINES_0, PART_LINES_1, PART_LINES_2, PART_LINES_3}};
// Kind 3 has an empty list, so HasExtraLine is false for it and it gets neither a hover panel nor
// the mark for one.
const PartStatDescriptorTable EXTRA_LINES = {{EXTRA_LINES_0, EXTRA_LINES_1, EXTRA_LINES_2, {}}};
const PartTypeLabelTable NO_TYPE_LABELS = {};

// Colours.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t ERROR_COLOUR = 0xFFED1BE8;
constexpr std::uint32_t INFO_COLOUR = 0xFFA3CBFA;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t MARK_TINT = 0xFFE4F85A;
constexpr std::uint32_t BOX_COLOUR = 0x506464F0;
constexpr std::uint32_t ICON_COLOUR = 0xF0FFFFFF;
constexpr std::uint32_t TOTAL_COLOUR = 0xFFDCCD18;
constexpr std::uint32_t BASE_COLOUR = 0xFFF0F0F0;
constexpr std::uint32_t CURRENT_DESIGN_COLOUR = 0x500000FF;
constexpr std::uint32_t CLOSED_SLOT_COLOUR = 0xC8640032;
constexpr std::uint32_t BLEND_BY_ALPHA = 1;

// Sprite frames.
constexpr std::uint32_t STAR = 28, HALF_STAR = 133;
constexpr std::int32_t STAR_PITCH = 12;
constexpr std::int32_t PART_ROBOT_MODEL = 587;  // a part whose model is a whole robot
constexpr std::int32_t PART_LARGE_MODEL = 553;  // a part drawn larger
constexpr std::int32_t SLOT_VALUE_WITHOUT_TENTH = 9;

// The turning angle advances by 0.8 x the frame time a draw.
constexpr float TURN_PER_SECOND = 0.8f;

// Puts the opacity in the top byte over white: 170 gives 0xAAFFFFFF. The argument must stay within
// 0 to 255, as higher bits are shifted out.
std::uint32_t Alpha(std::uint32_t alpha) { return alpha << 24 | 0xFFFFFF; }

// Text needs the fonts; the sprites, shapes and previews draw without them.
bool CanWrite() { return TextRenderer() != nullptr; }

// DrawText takes no colour, so it is set on the renderer first. It stays set afterwards, and code
// that calls DrawText directly must choose its own.
void Text(G3D& r, std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t colour)
{
	if (!CanWrite())
		return;
	r.textColor = colour;
	r.DrawText(x, y, text.from, text.to, 0);
}

void Text(G3D& r, std::int32_t x, std::int32_t y, const std::wstring& text, std::uint32_t colour)
{
	Text(r, x, y, kr::RangeW(text.data(), text.size()), colour);
}

// The same codes for which RuneIndexOfCode finds a rune; both the icon and the name's rune tag
// depend on this test.
bool HasRuneIcon(std::int32_t code) { return (code >= 1 && code <= 12) || (code >= 74 && code <= 86); }

// Records of these types get no rune tag after their name, and two fixed lines of text in place of
// their stat lines.
bool ItemOfSpecialType(const ItemRecord& record)
{
	switch (record.type) {
	case 7:
	case 8:
	case 11:
	case 12:
	case 70: return true;
	default: return false;
	}
}

// Codes without an icon draw nothing, so callers pass a record's rune code unchecked.
void DrawRuneIcon(std::int32_t code, std::int32_t x, std::int32_t y)
{
	if (HasRuneIcon(code))
		DrawUiSprite(UiSheet::RuneMark, static_cast<std::uint32_t>(ItemTypeIconIndex(code)), x, y, Alpha(170));
}

// Whether the chosen row may go on the design now, and the player can use it.
bool RowUsable(const ItemRecord& row) { return row.labFlag != 0 && PlayerLevel >= row.levelReq; }

// Uses the same both-zero test as the row loop of DrawInfoPanel, so a panel is opened when it has
// at least one row to show.
bool HasExtraLine(std::int32_t kind, const ItemRecord& record)
{
	for (const PartStatDescriptor& line : EXTRA_LINES.kinds[kind])
		if (record.Get(line.first) != 0 || record.Get(line.second) != 0)
			return true;
	return false;
}

// One such part among the edited kinds is enough: the preview then gives way to a mark, and the
// design's values to a text. Ids without an owned item are passed over.
bool EditedHasOriginalOnlyPart()
{
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		if (const ItemRecord* own = FindOwnItem(ITEM_KIND_FIRST + k, LabState::partIds[k]); own != nullptr && IsOriginalOnly(*own))
			return true;
	return false;
}

// ---- the part line of a chosen record (y: the row's top + 91) ----

void DrawPartLine(G3D& r, const ItemRecord& record, std::int32_t y)
{
	// 1. The name and its rune tag.
	ItemNameColour(record);
	// A copy, because the rune tag may be appended to it.
	std::wstring name(record.name.Range().from, record.name.Count());
	if (!ItemOfSpecialType(record) && HasRuneIcon(record.rune))
		name += RuneTagText(record.rune);
	// Calls DrawText directly because the stars need the width it returns. Without fonts the width
	// is 0 and the stars start at 226.
	const std::int32_t width = CanWrite() ? r.DrawText(224, y - 74, name.data(), name.data() + name.size(), 0) : 0;
	// 2. Level stars after it.
	const std::int32_t band = ItemLevelBand(record);
	// Two bands make one star and an odd band adds a half: band 5 draws two stars and a half one
	// 24 pixels after the first. A negative band draws none.
	if (band >= 0) {
		std::int32_t x = width + 226;
		for (std::int32_t i = 0; i < band / 2; ++i, x += STAR_PITCH)
			DrawUiSprite(UiSheet::Number, STAR, x, y - 86, STAR_COLOUR);
		if (band % 2 != 0)
			DrawUiSprite(UiSheet::Number, HALF_STAR, x, y - 86, STAR_COLOUR);
	}
	// 3. In use, and the rune icon.
	if (record.inUse != 0) {
		// The in-use sprite takes the place at y - 74, so the rune icon moves 52 pixels down,
		// below the caption.
		DrawUiSprite(UiSheet::PartInUse, 0, 87, y - 74, Alpha(128));
		Text(r, 87, y - 26, GameTextTable.Text(86), WHITE);
		DrawRuneIcon(record.rune, 87, y - 22);
	} else {
		DrawRuneIcon(record.rune, 87, y - 74);
	}
	// 4. The family mark.
	struct Family {
		// The sprite's frame, the caption's text slot and the caption's left edge; the sprite
		// itself is at 137 for each family.
		std::uint32_t frame, slot;
		std::int32_t x;
	};
	const std::int32_t family = PartFamily(record);
	const Family marks[] = {{3, 832, 144}, {1, 833, 144}, {2, 834, 127}};
	// The characters ' ', '!' and '"' have consecutive codes, so subtracting ' ' gives index 0 to
	// 2. Another family draws no mark, and the test keeps the index inside the array.
	if (family >= ' ' && family <= '"') {
		const Family& mark = marks[family - ' '];
		DrawUiSprite(UiSheet::PartInUse, mark.frame, 137, y - 74, Alpha(128));
		Text(r, mark.x, y - 26, GameTextTable.Text(mark.slot), WHITE);
	}
}

// ---- the kind panel of kind k at (x, y) ----

void DrawKindPanel(G3D& r, LabScreen& screen, std::int32_t k, std::int32_t x, std::int32_t y)
{
	// The cases run from the most general to the ordinary one, and each returns. The null test has
	// to come first, since the later cases read the row.
	const ItemRecord* row = LabState::ChosenRow(k);
	if (LabState::hasPart[k] == 0 || row == nullptr) {
		for (std::int32_t i = 0; i < 3; ++i)
			Text(r, x + 10, y + 19 + 18 * i, GameTextTable.Text(1181 + static_cast<std::uint32_t>(i)), WHITE);
		return;
	}
	if (IsOriginalOnly(*row)) {
		Text(r, x, y, std::wstring(L"Zelt2207"), INFO_COLOUR);
		Text(r, x, y + 18, GameTextTable.Text(884), INFO_COLOUR);
		Text(r, x, y + 36, GameTextTable.Text(1180), INFO_COLOUR);
		return;
	}
	if (ItemOfSpecialType(*row)) {
		// The place is fixed and ignores x and y. It lies 10 pixels right of and 15 below (196,
		// 584), the point DrawLabScreen passes for kind 3.
		Text(r, 206, 599, GameTextTable.Text(878), INFO_COLOUR);
		Text(r, 206, 617, GameTextTable.Text(879), INFO_COLOUR);
		return;
	}
	// A part with a description offers its toggle; while on, the description takes the
	// place of the stat lines. Without one the toggle turns off.
	LabDescriptionToggle& toggle = screen.toggles[k];
	const std::wstring* description = ItemDescriptionText(*row);
	// DrawLabScreen reads the toggles for the hover panels before it draws the kind panels, so a
	// toggle turned off here affects those panels from the next frame on.
	if (description == nullptr)
		toggle.on = false;
	if (description != nullptr && CanWrite()) {
		// Hides the file's constant of the same name, which is 1; the toggle's box is drawn with
		// 2.
		constexpr std::uint32_t BLEND_BY_ALPHA = 2;
		constexpr std::uint32_t CAPTION_ON = 2202, CAPTION_OFF = 2201;
		constexpr std::int32_t DESCRIPTION_LINE = 17, DESCRIPTION_WRAP = 170;
		const std::int32_t boxX = x - 4, boxY = y - 37;
		r.DrawRectI(boxX, boxY, boxX + LabDescriptionToggle::WIDTH, boxY + LabDescriptionToggle::HEIGHT, toggle.Colour(),
			true, false, BLEND_BY_ALPHA);
		Text(r, boxX + 2, boxY + 13, GameTextTable.Text(toggle.on ? CAPTION_ON : CAPTION_OFF), WHITE);
		if (toggle.on) {
			r.textColor = DescriptionLayout.colour1;
			TextWriter writer(r.GetFont(0), x - 3, y);
			writer.lineStep = DESCRIPTION_LINE;
			writer.wrap = true;
			// Measured from the writer's own line start, so the text column is 170 pixels wide
			// wherever the panel stands.
			writer.rightLimit = writer.lineStartX + DESCRIPTION_WRAP;
			writer.Write(description->data(), description->data() + description->size());
			return;
		}
	}
	if (CanWrite())
		DrawPartStatLines(x, y, *row, PART_LINES, NO_TYPE_LABELS);
}

// ---- the hover information panel of kind k at (x, y) ----

void DrawInfoPanel(LabScreen& screen, std::int32_t k, std::int32_t x, std::int32_t y, const ItemRecord& row)
{
	// The shown kind gets its own panel sprite. Another kind gets a different one, with the first
	// laid over it at opacity 150 when its row is not usable.
	if (k == screen.shownKind) {
		DrawUiSprite(UiSheet::LabList1, 1, x, y);
	} else {
		DrawUiSprite(UiSheet::LabBt3, 4, x, y);
		if (!RowUsable(row))
			DrawUiSprite(UiSheet::LabList1, 1, x, y, Alpha(150));
	}
	std::int32_t lineY = y + 28;
	for (const PartStatDescriptor& line : EXTRA_LINES.kinds[k]) {
		const std::int32_t v = row.Get(line.first), w = row.Get(line.second);
		// Skipped rows do not advance lineY, so the rows that remain close up without gaps.
		if ((v == 0 && w == 0) || !CanWrite())
			continue;
		DrawPartStatRow(x - 5, lineY, line.label, v, w, row, line.mode);
		lineY += 18;
	}
}

// ---- the design's summed values ----

void DrawStatRows(G3D& r, const ItemRecord& summary)
{
	constexpr std::int32_t X = 812;
	for (std::int32_t i = 0; i < LAB_STAT_ROWS; ++i) {
		const LabStatValue value = LabStatRow(summary, i);
		const std::int32_t y = 491 + 20 * i;
		r.DrawRectI(X + 23, y - 16, X + 118, y - 3, BOX_COLOUR, true, false, BLEND_BY_ALPHA);
		DrawUiSprite(UiSheet::Mark, static_cast<std::uint32_t>(value.icon), X - 4, y - 16, ICON_COLOUR);
		// Room for the longest text: an int takes at most 11 characters, and the brackets and the
		// NUL add three.
		char text[32];
		if (!CanWrite())
			continue;
		// With a bonus the total comes first and the base follows in brackets, so base 100 and
		// total 120 read 120 (100). Without one the base stands alone.
		if (value.bonus) {
			std::snprintf(text, sizeof text, "%4d", static_cast<int>(value.total));
			r.textColor = TOTAL_COLOUR;
			r.DrawTextA(X + 41, y - 4, text, 0);
			std::snprintf(text, sizeof text, "(%4d)", static_cast<int>(value.base));
			r.textColor = BASE_COLOUR;
			r.DrawTextA(X + 72, y - 4, text, 0);
		} else {
			std::snprintf(text, sizeof text, "%4d", static_cast<int>(value.base));
			r.textColor = BASE_COLOUR;
			r.DrawTextA(X + 41, y - 4, text, 0);
		}
	}
}

void DrawStars()
{
	// Sums the level bands of the edited parts, leaving out the carried item. An id with no owned
	// item adds nothing.
	std::int32_t bandSum = 0;
	for (std::int32_t k = 0; k < LAB_KIND_ITEM; ++k)
		if (const ItemRecord* own = FindOwnItem(ITEM_KIND_FIRST + k, LabState::partIds[k]))
			bandSum += ItemLevelBand(*own);
	const std::int32_t n = LabStarCount(bandSum);
	// Blue falls by 42 with each band point inside a star count, so the stars go from near white
	// to yellow before another star is added. Sum 7 has two stars and gives 504 - 294 + 45 = 255;
	// sum 12 gives 45. The mask keeps the value in one byte, so that adding it cannot carry into
	// green.
	const std::uint32_t blue = bandSum <= 0 ? 0 : static_cast<std::uint32_t>((n * 252 - bandSum * 42 + 45) & 0xFF);
	const std::uint32_t colour = 0xC8FFFF00 + blue;
	// Centres the row on 868, where the design's name is centred too: three stars start at 850.
	std::int32_t x = 818 + 50 - n * STAR_PITCH / 2;
	for (std::int32_t i = 0; i < n; ++i, x += STAR_PITCH)
		DrawUiSprite(UiSheet::Number, STAR, x, 434, colour);
}

void DrawGauge()
{
	// The body part's s1 sets the capacity, one bar for five units. Without an owned body the
	// capacity is 0, and the bars of the loads are then all over it.
	const ItemRecord* root = FindOwnItem(' ', LabState::partIds[LAB_KIND_BODY]);
	std::int32_t loads[3] = {};
	for (std::int32_t k = 1; k < LAB_KINDS; ++k) {
		const ItemRecord* own = FindOwnItem(ITEM_KIND_FIRST + k, LabState::partIds[k]);
		// Kinds 1 to 3 fill loads 0 to 2, the groups that LabGaugeBars stacks from the bottom up.
		loads[k - 1] = own != nullptr ? own->load : 0;
	}
	LabGaugeBar bars[LAB_GAUGE_MAX_BARS];
	const std::int32_t n = LabGaugeBars(root != nullptr ? root->s1 / 5 : 0, loads, bars);
	for (std::int32_t i = 0; i < n; ++i)
		DrawUiSprite(UiSheet::LabBt3, static_cast<std::uint32_t>(bars[i].frame), 472, bars[i].y);
}

// ---- the edit preview's mark of the shown kind ----

void MarkShownKind(LabScreen& screen)
{
	cBUVisual& preview = screen.editPreview;
	if (preview.rootFrame == nullptr)
		return;
	const std::int32_t k = screen.shownKind;
	const ItemRecord* row = LabState::ChosenRow(k);
	// Marks a chosen row that is neither in use nor allowed on the design.
	const bool marked = row != nullptr && row->inUse == 0 && row->labFlag == 0;
	// The preview lives on between frames, so the opacity, highlight and tints are cleared before
	// a mark is set. Without this the mark of an earlier choice would stay after the choice
	// changes.
	preview.SetAlpha(255);
	preview.SetHighlight(nullptr);
	for (std::int32_t slot = 0; slot < cBUVisual::PART_SLOTS; ++slot)
		preview.SetPartTint(slot, nullptr);
	if (!marked || k == LAB_KIND_ITEM)
		return;
	const std::uint32_t tint = MARK_TINT;
	if (k == LAB_KIND_BODY || k == LAB_KIND_ARM) {
		// The kind names and slot names differ here: the body kind is the LEGS slot, and the arm
		// kind is the BODY slot.
		const std::int32_t slot = k == LAB_KIND_BODY ? cBUVisual::LEGS : cBUVisual::BODY;
		if (preview.parts[slot] != nullptr)
			preview.parts[slot]->SetAlpha(170, nullptr, 1);
		preview.SetPartTint(slot, &tint);
		return;
	}
	// For the remaining kind the whole robot is faded and highlighted first, and then the legs and
	// body are put back to normal, which leaves the mark on the other parts. The order matters:
	// done the other way round, the first two calls would cover the restored slots again.
	preview.SetAlpha(170);
	preview.SetHighlight(&tint);
	for (const std::int32_t slot : {cBUVisual::LEGS, cBUVisual::BODY}) {
		if (preview.parts[slot] != nullptr)
			preview.parts[slot]->SetAlpha(255, nullptr, 1);
		preview.SetPartTint(slot, nullptr);
	}
}

// ---- one kind row of kind k ----

void DrawKindRow(G3D& r, LabScreen& screen, std::int32_t k)
{
	// Rows stand 142 pixels apart, the same step DrawLabScreen uses for its panels.
	const std::int32_t y = 118 + 142 * k;
	const bool shown = k == screen.shownKind;
	const bool takesPart = LabState::hasPart[k] != 0;
	const ItemRecord* row = LabState::ChosenRow(k);
	// The pressed frames follow the normal ones, 19 after 18 and 21 after 20. Just the shown kind
	// passes true, so a press does not show on the other rows' arrows.
	auto arrows = [&](bool pressedLooks) {
		DrawUiSprite(UiSheet::RoomCreatePopup, 18 + (pressedLooks && screen.upPressed ? 1 : 0), 46, y + 38);
		DrawUiSprite(UiSheet::RoomCreatePopup, 20 + (pressedLooks && screen.downPressed ? 1 : 0), 46, y + 74);
	};
	// Such a part gets its text line and a mark, but no model and no expiry.
	if (takesPart && row != nullptr && IsOriginalOnly(*row)) {
		if (shown) {
			DrawUiSprite(UiSheet::LabList2, 0, 43, y);
			arrows(true);
		} else {
			arrows(false);
		}
		DrawPartLine(r, *row, y + 91);
		DrawUiSprite(UiSheet::OriginalMark, 0, 99, y + 40, Alpha(160));
		return;
	}
	const bool usable = row != nullptr && RowUsable(*row);
	if (shown) {
		// LabList2 is the background of a kind that takes a part whose row is missing or not
		// usable. A kind that takes no part keeps LabList1.
		DrawUiSprite(usable ? UiSheet::LabList1 : (takesPart ? UiSheet::LabList2 : UiSheet::LabList1), 0, 43, y);
		arrows(true);
	} else {
		if (takesPart && !usable)
			DrawUiSprite(UiSheet::LabList2, 0, 43, y, Alpha(150));
		arrows(false);
	}
	if (!takesPart || row == nullptr)
		return;
	DrawPartLine(r, *row, y + 91);
	G3DFrame* model = r.GetTemplateFrame(PartModelId(row->catalogNo));
	const std::int32_t modelId = PartModelId(row->catalogNo);
	if (modelId == PART_ROBOT_MODEL)
		RenderPreview(model, 71, y + 5, 115, 115, PreviewFraming::Robot, PreviewSpinAngle);
	else if (modelId == PART_LARGE_MODEL)
		RenderPreview(model, 51, y - 54, 160, 160, PreviewFraming::Part, PreviewSpinAngle);
	else
		RenderPreview(model, 71, y + 5, 115, 115, PreviewFraming::Part, PreviewSpinAngle);
	if (CanWrite())
		DrawItemExpiry(*row, 72, y + 15);
}

}  // namespace

const PartStatDescriptorTable& LabPartLines() { return PART_LINES; }
const PartStatDescriptorTable& LabExtraLines() { return EXTRA_LINES; }

// Gives the icon, base, bonus flag and total of one row of the summed design; an index outside 0
// to 6 gives the last kind of row. The bonus is kept in 64 bits, so the percentage products and
// the sums cannot overflow before the total is clamped.
LabStatValue LabStatRow(const ItemRecord& s, std::int32_t i)
{
	LabStatValue v;
	std::int64_t bonus = 0;
	switch (i) {
	case 0:
		v.icon = 9;
		v.base = s.baseValue;
		bonus = s.stats[STAT_WATT];
		break;
	case 1:
		v.icon = 4;
		v.base = s.a1;
		// The percentage applies to the base and flat bonus together: a1 200, flat 50 and 10
		// percent give 50 + 25 = 75, a total of 275. The division drops the fraction.
		bonus = s.stats[STAT_HP] + (static_cast<std::int64_t>(s.a1) + s.stats[STAT_HP]) * s.stats[STAT_15] / 100;
		break;
	case 2:
		v.icon = 6;
		v.base = s.s2;
		bonus = s.stats[STAT_SPEED];
		// The cap is put on the bonus, so the total follows from it: base 110 with bonus 20 keeps
		// 10 and ends at 120. A base above 120 gets a negative bonus.
		if (v.base + bonus > 120)
			bonus = 120 - static_cast<std::int64_t>(v.base);
		break;
	case 3:
		v.icon = 3;
		v.base = s.b1;
		bonus = s.stats[STAT_DELAY];
		// This value has a floor instead of a cap: base 60 with bonus -20 keeps -10 and ends at
		// 50. A base below 50 is raised to it.
		if (v.base + bonus < 50)
			bonus = 50 - static_cast<std::int64_t>(v.base);
		break;
	case 4:
		v.icon = 1;
		v.base = s.b3;
		bonus = s.stats[STAT_RANGE];
		break;
	case 5:
		v.icon = 5;
		v.base = s.a3;
		bonus = s.stats[STAT_SRANGE];
		if (v.base + bonus > 30)
			bonus = 30 - static_cast<std::int64_t>(v.base);
		break;
	case 6:
		v.icon = 0;
		v.base = s.b2;
		bonus = s.stats[STAT_DAMAGE] +
			(static_cast<std::int64_t>(s.b2) + s.stats[STAT_DAMAGE]) * s.stats[STAT_PDAMAGE] / 100;
		break;
	default:
		v.icon = 12;
		// A negative a2 counts as 0 before the bonus is added.
		v.base = s.a2 < 0 ? 0 : s.a2;
		bonus = s.stats[STAT_AC];
		break;
	}
	const std::int64_t total = v.base + bonus;
	v.total = total < 0 ? 0 : (total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total));
	// Judged after the caps: a base of 120 in row 2 with a positive speed bonus has none left, and
	// DrawStatRows then writes the base alone.
	v.bonus = bonus != 0;
	return v;
}

std::int32_t LabStarCount(std::int32_t b)
{
	// A star covers six band points: 1 to 6 give one, 7 to 12 two, and 25 or more five. The blue
	// formula in DrawStars rests on this width, as its 252 is 6 x 42, so the two must change
	// together.
	if (b >= 25)
		return 5;
	if (b >= 19)
		return 4;
	if (b >= 13)
		return 3;
	if (b >= 7)
		return 2;
	return b >= 1 ? 1 : 0;
}

std::int32_t LabGaugeBars(std::int32_t capacity, const std::int32_t loads[3], LabGaugeBar bars[LAB_GAUGE_MAX_BARS])
{
	constexpr std::int32_t BOTTOM = 647, PITCH = 6, GAP = 2;
	constexpr std::int32_t ITEM_LOAD_LIMIT = 150;  // a carried item this heavy draws no bars
	// Capacity 10 with loads 20, 15 and 0 gives four bars at 647 to 629, a gap, three at 621 to
	// 609, then three free ones at 603 to 591, and returns 10.
	std::int32_t n = 0;
	std::int32_t y = BOTTOM;
	bool firstGroup = true;
	for (std::int32_t g = 0; g < 3; ++g) {
		if (g == 2 && loads[g] >= ITEM_LOAD_LIMIT)
			continue;
		// One bar for five full units, so a load of 14 gives two bars and a load below 5 none.
		const std::int32_t count = loads[g] > 0 ? loads[g] / 5 : 0;
		if (count == 0)
			continue;
		// The gap goes between groups that have bars; an empty group leaves no space.
		if (!firstGroup)
			y -= GAP;
		firstGroup = false;
		for (std::int32_t i = 0; i < count && n < LAB_GAUGE_MAX_BARS; ++i, ++n, y -= PITCH)
			bars[n] = {n < capacity ? 0 : 1, y};
	}
	// Capacity that is left over is filled with frame 2. When the loads reach the capacity this
	// loop adds nothing.
	for (; n < capacity && n < LAB_GAUGE_MAX_BARS; ++n, y -= PITCH)
		bars[n] = {2, y};
	return n;
}

void LabScreen::Draw()
{
	// Without a renderer the turning angle does not advance either.
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	// 1. The turning angle.
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;
	// A deck number outside 0 to 2 falls back to set 0, because the set selects which previews are
	// read below.
	const std::int32_t set = Config.curUnitDeck >= 0 && Config.curUnitDeck < 3 ? Config.curUnitDeck : 0;
	// While the parts list is open, the design grid and the hovered list button are left out.
	const bool panelOpen = CConsole::Find(PARTS_LIST_PANEL) != nullptr;

	// 2. Pressed and hovered controls.
	if (hoverCode == 1)
		DrawUiSprite(UiSheet::LabBt1, 3 + (dismantlePressed ? 1 : 0), 628, 331);
	if (hoverCode == 2)
		DrawUiSprite(UiSheet::LabBt1, 1 + (savePressed ? 1 : 0), 548, 328);
	if (hoverCode == 5) {
		DrawUiSprite(UiSheet::LabBt1, 14, 848, 366);
		DrawUiSprite(UiSheet::LabBt1, 8 + (voicePressed ? 1 : 0), 812, 366);
	}
	if (set == 1)
		DrawUiSprite(UiSheet::LabBt1, 7, 942, 344);
	if (set == 2) {
		DrawUiSprite(UiSheet::LabBt1, 21, 942, 344);
		DrawUiSprite(UiSheet::LabBt1, 20, 980, 344);
	}
	// Drawn after the current set's tab sprites, so the hovered look lies on top of them.
	if (hoverCode == 3) {
		if (hoveredTab == 0)
			DrawUiSprite(UiSheet::LabBt1, 6, 942, 344);
		else if (hoveredTab == 1)
			DrawUiSprite(UiSheet::LabBt1, 5, 942, 375);
		else if (hoveredTab == 2)
			DrawUiSprite(UiSheet::LabBt1, 19, 980, 344);
	}
	if (hoverCode == 6)
		DrawUiSprite(UiSheet::LabBt1, 0, 393, 691);
	if (hoverCode == 7 && !panelOpen)
		DrawUiSprite(UiSheet::PartListBt, 8 + (listPressed ? 1 : 0), 321, 76);

	// 3. The design grid.
	if (!panelOpen) {
		for (std::int32_t s = 0; s < DESIGN_SLOTS; ++s) {
			// The grid shows one set: slots 0 to 4 form the upper row and the rest the lower one,
			// in columns 111 pixels apart.
			const std::int32_t design = set * ROBOTS_PER_SET + s;
			const std::int32_t column = s % 5;
			const bool upper = s < 5;
			if (design == currentDesign)
				DrawUiSprite(UiSheet::LabBt2, 2, 438 + 111 * column, upper ? 77 : 197, CURRENT_DESIGN_COLOUR);
			if (HasOriginalOnlyPart(design))
				DrawUiSprite(UiSheet::OriginalMark, 0, 460 + 111 * column, upper ? 110 : 240, Alpha(160));
			else if (previews[design].rootFrame != nullptr)
				RenderPreview(previews[design].rootFrame, 435 + 111 * column, upper ? 70 : 200, 112, 124,
					PreviewFraming::Robot, PreviewSpinAngle);
		}
		// Tints the last cell of the lower row, slot 9: its left edge is 438 + 111 x 4 = 882.
		if (ProfileSlotValue == SLOT_VALUE_WITHOUT_TENTH)
			DrawUiSprite(UiSheet::LabBt2, 2, 882, 197, CLOSED_SLOT_COLOUR);
	}

	// 4. The voice.
	const std::int32_t design = currentDesign >= 0 && currentDesign < ROBOT_ASSEMBLY_COUNT ? currentDesign : 0;
	// The voice line appears when the current design has a preview; an index out of range was
	// replaced by design 0 above.
	if (previews[design].rootFrame != nullptr)
		Text(r, 720, 381, GameStringTable.Slot(123 + static_cast<std::uint32_t>(LabState::VoiceIndex())).Range(), WHITE);

	// 5. The edit preview's pose and the mark of the shown kind.
	editPreview.SetAnimationTime(PreviewSpinAngle, cBUVisual::ALL_PARTS, 10);
	// Comes before the edited design is rendered, so that the tints show in the same frame.
	MarkShownKind(*this);

	// 6. The edited design.
	if (EditedHasOriginalOnlyPart())
		DrawUiSprite(UiSheet::OriginalMark, 0, 625, 519, Alpha(160));
	else
		RenderPreview(editPreview.rootFrame, 534, 431, 245, 245, PreviewFraming::Robot, PreviewSpinAngle);

	// 7. The kind title.
	if (shownKind >= 1 && shownKind <= 3)
		DrawUiSprite(UiSheet::LabBt1, static_cast<std::uint32_t>(shownKind + 9), 176, 74);

	// 8. The kind rows.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		DrawKindRow(r, *this, k);
}

void DrawLabScreen()
{
	TraceShellStep("DrawLabScreen");
	LabScreen* screen = LabState::labScreen;
	G3D* renderer = DrawingRenderer();
	if (screen == nullptr || renderer == nullptr)
		return;
	G3D& r = *renderer;
	// 1. The screen object.
	screen->Draw();
	// Starts 2D drawing again, since Draw has rendered model previews in between.
	r.Begin2D();
	// 2. Rune marks of the chosen parts.
	for (std::int32_t k = 0; k < LAB_KIND_ITEM; ++k)
		if (const ItemRecord* own = FindOwnItem(ITEM_KIND_FIRST + k, LabState::partIds[k]))
			DrawRuneIcon(own->rune, 560, 451 + 40 * k);
	// 3. The error line.
	if (LabState::errorText[0] != 0 && CanWrite()) {
		// DrawTextA takes its colour from the renderer, as DrawText does.
		r.textColor = ERROR_COLOUR;
		r.DrawTextA(433, 365, LabState::errorText, 0);
	}
	// 4. The hover information panels, or their marks.
	for (std::int32_t j = 0; j < LAB_KINDS; ++j) {
		const std::int32_t y = 132 + 142 * j;
		const ItemRecord* row = LabState::ChosenRow(j);
		// The null test stands before the calls that read the row. A kind whose description is on
		// gets no hover panel.
		if (screen->toggles[j].on || LabState::hasPart[j] == 0 || row == nullptr || IsOriginalOnly(*row) ||
			!HasExtraLine(j, *row))
			continue;
		// The hovered kind opens its panel; the other kinds with extra lines show a small mark
		// instead.
		if (LabState::hoverKind == j)
			DrawInfoPanel(*screen, j, 356, y - 17, *row);
		else
			DrawUiSprite(UiSheet::LabBt3, 3, 386, y);
	}
	// 5. The kind panels.
	for (std::int32_t k = 0; k < LAB_KINDS; ++k)
		DrawKindPanel(r, *screen, k, 196, 158 + 142 * k);
	// 6. The design's name and values.
	const std::wstring& name = LabState::editCopy.name;
	// The name is then written from a fixed left edge and string 116 replaces the values. The
	// return leaves out the stars, the stat rows and the gauge.
	if (EditedHasOriginalOnlyPart()) {
		Text(r, 818, 466, name, WHITE);
		const kr::RangeW lines = GameStringTable.Slot(116).Range();
		if (CanWrite())
			r.GetFont(0).DrawTextLines(812, 485, 0, 18, lines.from, lines.to);
		return;
	}
	DrawStars();
	const std::int32_t width =
		CanWrite() ? static_cast<std::int32_t>(r.MeasureText(0, name.data(), name.data() + name.size())) : 0;
	// Half the measured width to the left of 868 centres the name under the stars: a width of 80
	// starts it at 828.
	Text(r, 868 - width / 2, 466, name, WHITE);
	DrawStatRows(r, LabState::editCopy.summary);
	DrawGauge();
}
