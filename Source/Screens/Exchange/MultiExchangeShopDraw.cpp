// The two-sided trade's drawing: the own columns, the buttons, both sides' slots with their
// item headers, stat panels and turning models, the GOLD amounts and the user lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Render/Device/G3D.h"
#include "Screens/Exchange/MultiExchangeShop.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/Lab/RobotPreview.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Text/UiColors.h"
#include "World/View/TransformState.h"

namespace {

// The sheets the screen draws from.
constexpr UiSheet ROW_HIGHLIGHT = UiSheet::ListSel;
constexpr UiSheet ARROWS = UiSheet::RoomCreatePopup;
constexpr UiSheet EXCHANGE_BUTTONS = UiSheet::ExShopBt;
constexpr UiSheet INVITE_BUTTON = UiSheet::LobbyAddBt;
constexpr UiSheet SLOT_MARK = UiSheet::ShopSelectBar;
constexpr UiSheet BADGES = UiSheet::PartInUse;
constexpr UiSheet RUNES = UiSheet::RuneMark;
constexpr UiSheet ORIGINAL_MARK = UiSheet::OriginalMark;
constexpr UiSheet STARS = UiSheet::Number;
constexpr UiSheet STAT_ICONS = UiSheet::Mark;
constexpr UiSheet EXIT_HIGHLIGHT = UiSheet::GlowPress;

// Left edges of the own columns lie this far apart: the headers start at 142, 362, 582 and 802.
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::uint32_t HEADER_TEXT = 839;
constexpr std::uint32_t IN_USE_TEXT = 86;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t HEADER_COLOUR = 0xFFC2D9FE;
constexpr std::uint32_t STAT_BOX = 0x506464F0;
constexpr std::uint32_t STAT_VALUE = 0xFFF0F0F0;
constexpr std::uint32_t STAT_BONUS = 0xFFDCCD18;
constexpr std::uint32_t STAT_GAIN = 0xFF1ACA30;
constexpr std::uint32_t STAT_ICON = 0xF0FFFFFF;
constexpr std::uint32_t NOTE_COLOUR = 0xFFA3CBFA;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t FULL_STAR = 28;
constexpr std::uint32_t HALF_STAR = 133;
constexpr std::uint32_t NAME_UNITS = 128;
// Both sides space their slots by this: rows at 295, 426 and 557, slot marks at 270, 401 and 532.
constexpr std::int32_t SLOT_STEP = 131;
constexpr std::int32_t RUNE_ITEM = 70;
constexpr std::int32_t SECOND_MATRIX_SLOT = 587;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

// White with the given alpha, so a sprite keeps its own colours: Alpha(240) is 0xF0FFFFFF. Values
// above 255 would lose their high bits in the shift.
std::uint32_t Alpha(std::uint32_t a) { return (a << 24) | 0xFFFFFF; }

// Text needs the text renderer, sprites do not. Callers test this around their text alone, so the
// pictures still appear without it.
bool CanWrite() { return TextRenderer() != nullptr; }

void Text(G3D& r, std::int32_t x, std::int32_t y, const std::string& text, std::uint32_t colour, std::uint32_t font)
{
	if (!CanWrite())
		return;
	r.textColor = colour;
	r.DrawTextA(x, y, text.c_str(), font);
}

// Formats with a single placeholder simply ignore b. Output past 31 characters is cut by snprintf,
// so a longer format needs a larger buffer.
std::string Printf(const char* format, std::int32_t a, std::int32_t b = 0)
{
	char buffer[32];
	std::snprintf(buffer, sizeof buffer, format, a, b);
	return buffer;
}

// One stat line; true when it drew.
bool DrawTradeStatLine(G3D& r, const ItemRecord& record, std::int32_t x, std::int32_t y, std::int32_t icon,
	std::int32_t value, std::int32_t bonus, std::int32_t style)
{
	// Style 1 shows a bare bonus. A zero bonus draws nothing and returns false, which lets the
	// caller keep the row for the next stat.
	if (style == 1 && bonus == 0)
		return false;
	// The width follows the bonus alone, whatever the style: 76 pixels without one, 155 with one.
	r.DrawRect(STAT_BOX, true, false, BLEND_BY_ALPHA, static_cast<float>(x), static_cast<float>(y),
		static_cast<float>(x + (bonus == 0 ? 76 : 155)), static_cast<float>(y + 14));
	const auto frame = static_cast<std::uint32_t>(icon);
	if (style == 1) {
		DrawUiSprite(STAT_ICONS, frame, x, y, Alpha(240));
		// The sign sits in the format, so the magnitude is passed: a bonus of -5 prints as " -
		// 5".
		Text(r, x + 34, y + 13, Printf(bonus > 0 ? " +%3d" : " -%3d", bonus > 0 ? bonus : -bonus), STAT_BONUS, 1);
		return true;
	}
	DrawUiSprite(STAT_ICONS, frame, x, y, STAT_ICON);
	// Icon 1 in style 0 becomes a span when b4 is set: b4 3 and value 7 print " 3- 7". Otherwise
	// the value stands alone, padded to five places.
	if (style == 0 && icon == 1 && record.b4 > 0)
		Text(r, x + 34, y + 13, Printf("%2d-%2d", record.b4, value), STAT_VALUE, 1);
	else
		Text(r, x + 34, y + 13, Printf("%5d", value), STAT_VALUE, 1);
	// Style 2 adds three texts to the right of the value: the signed bonus, the derived stat after
	// a slash and the rate in percent. They need the wide box, which a nonzero bonus has already
	// chosen above.
	if (style == 2 && bonus != 0) {
		Text(r, x + 77, y + 13, Printf(bonus > 0 ? "+%3d" : "-%3d", bonus > 0 ? bonus : -bonus), STAT_GAIN, 0);
		Text(r, x + 103, y + 13, Printf("/%3d", PartDerivedStat(record, icon)), STAT_BONUS, 0);
		Text(r, x + 128, y + 13, Printf("(%d%%)", PartRateStat(record, icon)), STAT_VALUE, 0);
	}
	return true;
}

// The name with its rune tag in the name colour, and the level stars behind it.
void DrawTradeNameLine(G3D& r, std::int32_t x, std::int32_t y, const ItemRecord& record)
{
	// A copy, because the rune tag is appended to it and the record is const.
	std::wstring name(record.name.Range().from, record.name.Range().to);
	if (IsRuneCode(record.rune))
		name += RuneTag(record.rune);
	// The limit counts the tag too. A longer name throws before any of the line is drawn.
	if (name.size() > NAME_UNITS)
		throw kr::NotEnoughSpaceException();
	// Stays 0 when no text can be written; the stars then start at x + 2.
	std::int32_t width = 0;
	if (CanWrite()) {
		r.textColor = ItemNameColourValue(record);
		r.DrawText(x, y, name.data(), name.data() + name.size(), 1);
		width = static_cast<std::int32_t>(r.MeasureText(1, name.data(), name.data() + name.size()));
	}
	// Two bands make one full star and an odd band adds a half: band 5 gives two full stars and a
	// half one, 12 pixels apart. Below 1 there are none.
	const std::int32_t band = ItemLevelBand(record);
	if (band < 1)
		return;
	std::int32_t sx = x + width + 2;
	for (std::int32_t i = 0; i < band / 2; ++i, sx += 12)
		DrawUiSprite(STARS, FULL_STAR, sx, y - 12, STAR_COLOUR);
	if (band % 2 != 0)
		DrawUiSprite(STARS, HALF_STAR, sx, y - 12, WHITE);
}

// A text-table slot filled with one number, in the note colour.
void DrawNote(G3D& r, std::int32_t x, std::int32_t y, std::uint32_t slot, std::int32_t value)
{
	Text(r, x, y, FormatTextSlot(slot, {value}), NOTE_COLOUR, 0);
}

void DrawRuneNote(G3D& r, std::int32_t x, std::int32_t y, const ItemRecord& record)
{
	// The rune is found by the item's name, not by its rune code as in DrawTradeStats. A name that
	// is not in the table draws nothing.
	const std::int32_t index = FindRuneByName(record.name.Range());
	if (index < 0 || !CanWrite())
		return;
	const RuneInfo& rune = RuneTable[index];
	kr::TempWString text;
	// The two formats differ in their number of arguments: text 111 is given one effect line, text
	// 112 three. Change a format and its PutText calls together.
	if (rune.singleLine != 0) {
		kr::Formatter f(GameStringTable.Text(0, 111), text);
		f.PutText(rune.effectLines[0].Range());
		f.Finish();
	} else {
		kr::Formatter f(GameStringTable.Text(0, 112), text);
		f.PutText(rune.effectLines[0].Range()).PutText(rune.effectLines[1].Range()).PutText(rune.effectLines[2].Range());
		f.Finish();
	}
	r.textColor = NOTE_COLOUR;
	TextWriter writer(r.GetFont(0), x, y + 26);
	writer.Write(text.Data(), text.Data() + text.Count());
}

// The kind picks the rows. The first three kinds end in the shared compared rows and go on to the
// rune effect line; '#' and unknown kinds return from the switch. Rows are 18 pixels apart, and
// the second column starts 80 pixels to the right.
void DrawTradeStats(G3D& r, std::int32_t x, std::int32_t y, std::int32_t kind, const ItemRecord& record)
{
	DrawTradeNameLine(r, x, y, record);
	const std::int32_t px = x - 20;
	const std::int32_t py = y + 8;
	const std::int32_t* s = record.stats;
	auto line = [&](std::int32_t dx, std::int32_t row, std::int32_t icon, std::int32_t value, std::int32_t bonus,
					std::int32_t style) { return DrawTradeStatLine(r, record, px + dx, py + 18 * row, icon, value, bonus, style); };
	// Rows 2 to 4 are the same for the three part kinds, so the cases fill only rows 0 and 1
	// themselves.
	auto compared = [&]() {
		line(0, 2, 9, record.baseValue, s[STAT_WATT], 2);
		line(0, 3, 4, record.a1, s[STAT_HP], 2);
		line(0, 4, 0, record.b2, s[STAT_DAMAGE], 2);
	};
	switch (kind) {
	case ' ':
		line(0, 0, 11, record.levelReq, 0, 0);
		line(80, 0, 7, record.s1, s[STAT_13], 0);
		line(0, 1, 6, record.s2, s[STAT_SPEED], 0);
		compared();
		break;
	case '!':
		line(0, 0, 11, record.levelReq, 0, 0);
		line(80, 0, 8, record.load, 0, 0);
		line(0, 1, 5, record.a3, 0, 0);
		line(80, 1, 12, record.a2, 0, 0);
		compared();
		break;
	case '"':
		line(0, 0, 11, record.levelReq, 0, 0);
		line(80, 0, 8, record.load, 0, 0);
		line(0, 1, 1, record.b3, s[STAT_RANGE], 0);
		line(80, 1, 3, record.b1, s[STAT_DELAY], 0);
		compared();
		break;
	case '#':
		if (record.type == RUNE_ITEM) {
			DrawRuneNote(r, x, y, record);
		} else if (record.type == 7 || record.type == 8 || record.type == 11 || record.type == 12) {
			std::uint32_t slot = 0;
			std::int32_t value = 0;
			// The loop has no break, so the last nonzero entry wins: with STAT_HP 5 and STAT_WATT
			// 3 the note is slot 918 with 3. With all three at zero, slot stays 0 and this note is
			// left out.
			const std::pair<std::uint32_t, std::int32_t> notes[] = {{125, s[STAT_HP]}, {126, s[STAT_DAMAGE]}, {918, s[STAT_WATT]}};
			for (const auto& [textSlot, v] : notes)
				if (v != 0) {
					slot = textSlot;
					value = v;
				}
			if (slot != 0)
				DrawNote(r, x, y + 26, slot, value);
			// These catalogue numbers, both ends included, show 100 in the second note instead of
			// the value computed from the record.
			const bool fixed = record.catalogNo >= 6500 && record.catalogNo <= 6505;
			DrawNote(r, x, y + 44, 128, fixed ? 100 : ItemEnhanceValue(record));
		} else {
			line(0, 0, 11, record.levelReq, 0, 0);
			// With a STAT_WATT bonus the line uses style 1, which prints the bonus and not
			// baseValue; without one, style 0 prints baseValue.
			if (s[STAT_WATT] != 0)
				line(0, 1, 9, record.baseValue, s[STAT_WATT], 1);
			else
				line(0, 1, 9, record.baseValue, 0, 0);
			line(0, 2, 8, record.load, 0, 0);
			// Only nonzero bonuses take a row, so the right column has no gaps: with just STAT_HP
			// and STAT_SPEED set, they land in rows 0 and 1. The order here is the order on
			// screen.
			const std::pair<std::int32_t, std::int32_t> bonuses[] = {{0, s[STAT_DAMAGE]}, {4, s[STAT_HP]}, {12, s[STAT_AC]},
				{6, s[STAT_SPEED]}, {3, s[STAT_DELAY]}, {1, s[STAT_RANGE]}, {5, s[STAT_SRANGE]}};
			std::int32_t row = 0;
			for (const auto& [icon, bonus] : bonuses)
				if (line(80, row, icon, 0, bonus, 1))
					++row;
		}
		// Leaves before the rune effect line, whose index is made for the part kinds only.
		return;
	default:
		return;
	}
	// The rune's effect line for the part's kind.
	const std::int32_t rune = RuneIndexOfCode(record.rune);
	// Only ' ', '!' and '"' get here, which bounds the effectLines index below. A new case that
	// breaks out of the switch must have an effect line of its own.
	if (rune >= 0 && CanWrite()) {
		const std::string effect = Cp949Of(RuneTable[rune].effectLines[kind - ITEM_KIND_FIRST].Range());
		Text(r, px + 2, py + 100, FormatTextSlot(924, {std::string_view(effect)}), STAT_GAIN, 0);
	}
}

void DrawItemHeader(G3D& r, std::int32_t x, std::int32_t y, const ItemRecord& record)
{
	// Two code ranges share the sheet's frames: 1 to 12 map to frames 0 to 11, and 74 to 86 to
	// frames 0 to 12, so codes 3 and 76 both show frame 2. Other codes give -1, no mark.
	const std::int32_t runeFrame = record.rune >= 1 && record.rune <= 12 ? record.rune - 1
		: (record.rune >= 74 && record.rune <= 86 ? record.rune - 74 : -1);
	if (record.inUse != 0) {
		DrawUiSprite(BADGES, 0, x, y, 0x80FFFFFF);
		if (CanWrite()) {
			r.textColor = HEADER_COLOUR;
			r.DrawText(x - 2, y + 45, GameTextTable.Text(IN_USE_TEXT).from, GameTextTable.Text(IN_USE_TEXT).to, 0);
		}
		// The in-use badge holds the corner, so the rune mark moves 49 pixels down; without the
		// badge it takes the corner itself.
		if (runeFrame >= 0)
			DrawUiSprite(RUNES, static_cast<std::uint32_t>(runeFrame), x, y + 49, 0xAAFFFFFF);
	} else if (runeFrame >= 0) {
		DrawUiSprite(RUNES, static_cast<std::uint32_t>(runeFrame), x, y, 0xAAFFFFFF);
	}
	struct Badge {
		std::int32_t category;
		std::uint32_t frame;
		std::uint32_t text;
	};
	constexpr Badge BADGE_OF[] = {{' ', 3, 832}, {'!', 1, 833}, {'"', 2, 834}};
	// The category comes from the catalogue number, not from record.kind. One that is not in
	// BADGE_OF gets no badge.
	const std::int32_t category = ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.catalogNo)));
	for (const Badge& b : BADGE_OF) {
		if (b.category != category)
			continue;
		DrawUiSprite(BADGES, b.frame, x + 50, y, Alpha(0x80));
		if (CanWrite()) {
			r.textColor = HEADER_COLOUR;
			const kr::RangeW text = GameTextTable.Text(b.text);
			r.DrawText(x + 50, y + 45, text.from, text.to, 0);
		}
	}
	DrawItemExpiry(record, x, y - 8);
}

// A slot's item: header, original mark (own side), stat panel and model.
void DrawSlotItem(G3D& r, std::int32_t left, std::int32_t y, std::int32_t category, const ItemRecord& record,
	bool originalMark)
{
	// A record without a catalogue number counts as empty and leaves the slot blank.
	if (record.catalogNo <= 0)
		return;
	DrawItemHeader(r, left + 22, y, record);
	if (originalMark && IsOriginalOnly(record))
		DrawUiSprite(ORIGINAL_MARK, 0, left + 32, y + 19, Alpha(160));
	// The panel goes by the record's own kind, while the category passed in serves only the model
	// preview below.
	DrawTradeStats(r, left + 153, y - 7, record.kind, record);
	const std::int32_t model = PartModelId(record.catalogNo);
	// Without a template frame only the model is missing; the header and stats are already drawn.
	if (G3DFrame* frame = r.GetTemplateFrame(model)) {
		// The one catalogue model drawn under the second preview matrix, the tilt alone,
		// stands still.
		const float angle = model == SECOND_MATRIX_SLOT ? 0.0f : PreviewSpinAngle;
		DrawPartPreview(left, y - 18, 118, 118, category, frame, angle);
	}
}

void DrawAmount(G3D& r, std::int32_t amount, bool own)
{
	const std::string text = InsertThousandsSeparators(std::to_string(amount));
	const auto length = static_cast<std::int32_t>(text.size());
	// Each character moves the start 3 pixels left, which keeps the text centred near 327 or 685
	// for glyphs about 6 pixels wide. Nine characters start at 300 on the own side and at 658 on
	// the partner's.
	const std::int32_t x = own ? 3 * (109 - length) : 685 - 3 * length;
	// Negative amounts are coloured as 0, since the unsigned cast would turn them into huge ones.
	Text(r, x, 686, text, ColorForAmount(static_cast<std::uint32_t>(amount > 0 ? amount : 0)), 0);
}

// Own slots are looked up in OwnItems on every draw, so the picture follows the inventory and not
// the slot's stored record. Null means an unused slot or a position that no longer exists. The
// pointer leads into the table, so use it at once and do not keep it.
const ItemRecord* OwnRecord(const MultiExchangeShop::TradeSlot& slot)
{
	if (!slot.used || slot.category < 0 || slot.category >= MultiExchangeShop::CATEGORIES)
		return nullptr;
	// The count is clamped to the table size before it bounds the index, so a wrong count cannot
	// lead past the array.
	const std::int32_t count = std::clamp(OwnItems.counts[slot.category], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
	if (slot.index < 0 || slot.index >= count)
		return nullptr;
	return &OwnItems.records[slot.category][slot.index];
}

}  // namespace

// Draws from the current state and changes little of it: only the shared spin angle and the exit
// highlight's step and tick advance here. Later sprites cover earlier ones, so the order of the
// blocks matters.
void MultiExchangeShop::Draw()
{
	TraceShellStep("MultiExchangeShop::Draw");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	// Scaled by the frame time, so the speed does not depend on the frame rate. It advances once
	// per draw, and the slot models share the angle and turn together.
	PreviewSpinAngle += 0.8f * FrameSeconds;
	const std::uint32_t now = GetTickCount();

	// The own line and the own columns.
	ownUser.Draw(131, 229);
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		// While nothing is selected, the highlight lies behind the header of each column instead
		// of on a row.
		const std::int32_t x0 = 142 + COLUMN_PITCH * c;
		if (noOwnSelection)
			DrawUiSprite(ROW_HIGHLIGHT, 0, x0 - 46, 85);
		if (CanWrite()) {
			r.textColor = WHITE;
			const kr::RangeW header = GameTextTable.Text(HEADER_TEXT);
			r.DrawText(x0, 101, header.from, header.to, 0);
		}
	}
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		const std::int32_t count = std::clamp(OwnItems.counts[c], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
		for (std::int32_t k = 0; k < VISIBLE_ROWS; ++k) {
			// The selection sits at rowPosition and the rows around it follow: selection 7 at
			// position 2 shows records 5 to 9. Indexes outside the list and records with id 0
			// leave their row blank.
			const std::int32_t i = selection[c] - rowPosition[c] + k;
			if (i < 0 || i >= count || OwnItems.records[c][i].id == 0)
				continue;
			ItemRowLayout layout;
			layout.x = 104 + COLUMN_PITCH * c;
			layout.y = 108 + 22 * k;
			// Each column remembers its selection, but only the one in the current category is
			// highlighted.
			layout.selected = c == ownCategory && i == selection[c] && !noOwnSelection;
			layout.font = 1;
			layout.highlightOffset = -9;
			layout.nameOffset = -3;
			layout.priceOffset = 0x81;
			layout.rate = 1.0;
			DrawItemPriceRow(OwnItems.records[c][i], layout);
		}
		Text(r, 252 + COLUMN_PITCH * c, 110, Printf("%2d", count), WHITE, 1);
	}
	const std::int32_t arrowX = 246 + COLUMN_PITCH * std::clamp(ownCategory, 0, CATEGORIES - 1);
	DrawUiSprite(ARROWS, arrowUpPressed ? 19 : 18, arrowX, 142);
	DrawUiSprite(ARROWS, arrowDownPressed ? 21 : 20, arrowX, 171);

	// The invitation and the two buttons.
	if (hover == 9)
		DrawUiSprite(INVITE_BUTTON, invitePressed ? 1 : 0, 718, 719);
	// The standing offer comes first, then the pause after a reset, then plain hover. The pause is
	// measured as a difference of ticks, which stays right when the millisecond clock wraps. In
	// the pause frame 6 shows even without hover, the same frame as a pressed button.
	if (own.offerSet)
		DrawUiSprite(EXCHANGE_BUTTONS, hover == 1 ? (button1Pressed ? 11 : 10) : 9, 470, 235);
	else if (static_cast<std::int32_t>(now - resetTick) < static_cast<std::int32_t>(OFFER_PAUSE_MS))
		DrawUiSprite(EXCHANGE_BUTTONS, 6, 470, 235);
	else if (hover == 1)
		DrawUiSprite(EXCHANGE_BUTTONS, button1Pressed ? 6 : 5, 470, 235);
	// Button 2 appears only under the mouse and once both offers stand.
	if (BothOffersSet() && hover == 2)
		DrawUiSprite(EXCHANGE_BUTTONS, button2Pressed ? 8 : 7, 477, 285);
	DrawUiSprite(SLOT_MARK, 0, 89, 270 + SLOT_STEP * std::clamp(currentSlot, 0, ITEM_SLOTS - 1));

	// The own side.
	if (own.offerSet) {
		DrawAmount(r, own.amount, true);
		if (own.ready)
			DrawUiSprite(EXCHANGE_BUTTONS, 1, 373, 669);
		for (std::int32_t k = 0; k < ITEM_SLOTS; ++k) {
			const std::int32_t y = 295 + SLOT_STEP * k;
			DrawUiSprite(BADGES, 4, 135, y, Alpha(0x80));
			if (const ItemRecord* record = OwnRecord(own.slots[k]))
				DrawSlotItem(r, 113, y, own.slots[k].category, *record, true);
		}
	} else {
		// Before the offer, the slots show the received items while receivedShown is set,
		// otherwise the player's choices. With no selection the current slot is skipped first, so
		// it stays blank in both cases.
		for (std::int32_t k = 0; k < ITEM_SLOTS; ++k) {
			if (noOwnSelection && k == currentSlot)
				continue;
			const std::int32_t y = 295 + SLOT_STEP * k;
			if (receivedShown) {
				if (k < receivedCount && received[k].used)
					DrawSlotItem(r, 113, y, received[k].category, received[k].record, true);
			} else if (const ItemRecord* record = OwnRecord(own.slots[k])) {
				DrawSlotItem(r, 113, y, own.slots[k].category, *record, true);
			}
		}
	}

	// The partner's side, once its offer stands.
	if (partner.offerSet) {
		DrawAmount(r, partner.amount, false);
		if (partner.ready)
			DrawUiSprite(EXCHANGE_BUTTONS, 1, 614, 669);
		for (std::int32_t k = 0; k < ITEM_SLOTS; ++k) {
			const std::int32_t y = 295 + SLOT_STEP * k;
			DrawUiSprite(BADGES, 4, 639, y + 2, Alpha(0x80));
			// The partner's items are not in OwnItems, so the reported record itself is drawn,
			// without the original mark.
			if (partner.slots[k].used)
				DrawSlotItem(r, 617, y, partner.slots[k].category, partner.slots[k].record, false);
		}
	}
	if (partnerPresent)
		partnerUser.Draw(613, 229);

	// The exit highlight runs upwards, one place every 50 ms.
	if (hover == 3 && UiSpriteSet.Sheet(EXIT_HIGHLIGHT) != nullptr) {
		// One step per draw at most: after a long gap the run goes on from where it stood and does
		// not catch up.
		if (now - exitTick > 50) {
			exitStep = (exitStep + 1) % 12;
			exitTick = now;
		}
		// Places climb 14 pixels each, from 647 to 507 at k 10; the last is set apart at 498, only
		// 9 higher.
		auto place = [](std::int32_t k) { return k <= 10 ? 647 - 14 * k : 498; };
		// The current place is bright and its neighbours are dimmed. The run does not wrap around,
		// so at step 0 only places 0 and 1 are drawn.
		for (std::int32_t k = exitStep - 1; k <= exitStep + 1; ++k)
			if (k >= 0 && k < 12)
				DrawUiSprite(EXIT_HIGHLIGHT, static_cast<std::uint32_t>(k), 483, place(k), k == exitStep ? WHITE : 0x7DFFFFFF);
	}
}
