// The item panels: the texts each piece shows, laid out first, then drawn through the
// renderer, the UI sheets and the stat lines.
#include "Screens/Items/ItemPanels.h"

// The thousands separators come with the widget list's Windows header: it goes first, so
// that the renderer's header can take back the name DrawText.
#include "Screens/Items/ItemSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Items/RuneTable.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/PartStatLines.h"
#include "Ui/Text/TextWriter.h"
#include "World/View/TransformState.h"

// Kept between draws: DrawItemDetail collapses it when the catalogue number changes, and
// DrawDescriptionToggle takes its text and box colour from it.
ItemDescriptionState ItemDescriptionView;

namespace {

constexpr std::uint32_t NAME_UNITS = 128;
constexpr std::uint32_t FONT = 0;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t FULL_STAR = 28;
constexpr std::uint32_t HALF_STAR = 133;
constexpr std::int32_t STAR_STEP = 12;
constexpr std::uint32_t INFO_COLOUR = 0xFFA3CBFA;
constexpr std::uint32_t EXPIRY_COLOUR = 0xFFFF0000;
constexpr std::uint32_t TOGGLE_TEXT_COLOUR = 0xFF101010;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::int32_t LINE_STEP = 18;
constexpr std::int32_t NO_EXPIRY = 1000;  // expiries up to this value mean none
constexpr std::time_t EXPIRY_WARNING_SECONDS = 2592000;  // 30 days
constexpr std::int32_t RUNE_TYPE = 70;
constexpr std::int32_t FIRST_RUNE_CATALOGUE = 6700;
constexpr std::int32_t LAST_RUNE_CATALOGUE = 6725;
constexpr std::int32_t DESCRIPTION_WRAP = 170;
constexpr std::uint32_t MODULATE = 4;  // the texture stage's colour operation the scene expects

// String-table slots.
constexpr std::uint32_t HIDDEN_ITEM_TEXT = 40;
constexpr std::uint32_t ORIGINAL_ONLY_TEXT = 102;
constexpr std::uint32_t RUNE_DETAIL_TEXT = 103;
constexpr std::uint32_t BONUS_TEXT = 104;
constexpr std::uint32_t LEVEL_TEXT = 105;
constexpr std::uint32_t BONUS_DETAIL_TEXT = 110;
constexpr std::uint32_t RUNE_ONE_LINE_TEXT = 111;
constexpr std::uint32_t RUNE_THREE_LINES_TEXT = 112;
constexpr std::uint32_t CONSUMABLE_TEXT = 113;
constexpr std::uint32_t CONSUMABLE_TITLE_TEXT = 114;
// Text-table slots.
constexpr std::uint32_t OTHER_ITEM_TEXTS[2] = {120, 121};
constexpr std::uint32_t EXPANDED_TEXT = 2198;
constexpr std::uint32_t COLLAPSED_TEXT = 2199;
constexpr std::uint32_t EXPIRY_DATE_TEXT = 2371;
constexpr std::uint32_t EXPIRY_LATER_TEXT = 2380;
constexpr std::uint32_t REMODEL_HP_TEXTS[2] = {155, 156};
constexpr std::uint32_t REMODEL_TEXTS[4] = {157, 159, 160, 161};


kr::RangeW StringSlot(std::uint32_t n)
{
	// A slot past the table gives an empty range, so a panel shows an empty text instead of
	// reading outside the table.
	return n < StringTable::SLOT_COUNT ? GameStringTable.Slot(n).Range() : kr::RangeW();
}

std::string Cp949Of(kr::RangeW text)
{
	// The buffer is sized by measuring first, then cut to what the conversion really wrote. An
	// empty text skips the conversion.
	std::string out(kr::textconv::MeasureCP949FromWide(text), '\0');
	if (!out.empty())
		out.resize(kr::textconv::ConvertCP949FromWide(text, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

// A table text with its printf-style placeholders filled, never handed to printf.
std::string Fill(kr::RangeW templateText, std::initializer_list<TextArg> args)
{
	return FormatTemplateCP949(Cp949Of(templateText), args, ITEM_PANEL_TEXT_BYTES);
}

// ItemNameColour tests the same four types on its own, so a type added here alone would get this
// layout without the matching name colour.
bool IsConsumable(std::int32_t type)
{
	return type == 7 || type == 8 || type == 11 || type == 12;
}

// Wider than the set of codes with a tag of their own: 1 to 12 and 86 pass and get "(XX)" from
// RuneTagText.
bool HasRuneTag(std::int32_t code)
{
	return (code >= 1 && code <= 12) || (code >= 74 && code <= 86);
}

void DrawStars(std::int32_t band, std::int32_t x, std::int32_t y)
{
	if (band <= 0)
		return;
	// Two bands make one full star and an odd one adds a half: band 7 draws full stars at x, x +
	// 12 and x + 24 and the half at x + 36.
	for (std::int32_t i = 0; i < band / 2; ++i, x += STAR_STEP)
		DrawUiSprite(UiSheet::Number, FULL_STAR, x, y, STAR_COLOUR);
	if (band % 2 != 0)
		DrawUiSprite(UiSheet::Number, HALF_STAR, x, y, STAR_COLOUR);
}

// Lines of a text cut at its line feeds, 18 pixels apart.
void DrawLines(G3D& renderer, std::int32_t x, std::int32_t y, kr::RangeW text)
{
	const wchar_t* start = text.from;
	// The end is tested before the character is read, so text.to is never dereferenced. The piece
	// after the last line feed is drawn too, even when it is empty.
	for (const wchar_t* p = text.from;; ++p) {
		if (p == text.to || *p == L'\n') {
			renderer.DrawText(x, y, start, p, FONT);
			y += LINE_STEP;
			if (p == text.to)
				break;
			start = p + 1;
		}
	}
}

using F = ItemField;
using M = PartStatMode;
// The part lines of each kind: level, the part's own values, then the comparison lines.
constexpr PartStatDescriptor SPACE_LINES[] = {{11, F::LevelReq, F::None, M::Plain}, {7, F::S1, F::None, M::Plain},
	{6, F::S2, F::None, M::Plain}, {12, F::None, F::Ac, M::Signed}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
// The last three lines, labels 9, 4 and 0, are the same comparison lines in the ' ', '!' and '"'
// tables; a change to one of them is usually wanted in all three.
constexpr PartStatDescriptor BANG_LINES[] = {{11, F::LevelReq, F::None, M::Plain}, {8, F::Load, F::None, M::Plain},
	{5, F::A3, F::None, M::Plain}, {12, F::A2, F::Ac, M::SplitSign}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
constexpr PartStatDescriptor QUOTE_LINES[] = {{11, F::LevelReq, F::None, M::Plain}, {8, F::Load, F::None, M::Plain},
	{1, F::B3, F::None, M::Plain}, {3, F::B1, F::None, M::Plain}, {9, F::BaseValue, F::Watt, M::Comparison},
	{4, F::A1, F::Hp, M::Comparison}, {0, F::B2, F::Damage, M::Comparison}};
// Seven of these ten lines have no first field: a '#' item shows them as signed bonuses where the
// other kinds compare a value with its bonus.
constexpr PartStatDescriptor HASH_LINES[] = {{11, F::LevelReq, F::None, M::Plain},
	{9, F::BaseValue, F::Watt, M::SplitSign}, {8, F::Load, F::None, M::Plain}, {0, F::None, F::Damage, M::Signed},
	{4, F::None, F::Hp, M::Signed}, {12, F::None, F::Ac, M::Signed}, {6, F::None, F::Speed, M::Signed},
	{3, F::None, F::Delay, M::Signed}, {1, F::None, F::Range, M::Signed}, {5, F::None, F::SRange, M::Signed}};

// The order has to be ' ', '!', '"', '#', because the table is indexed by kind - 32.
const PartStatDescriptorTable DEFAULT_LINES{{SPACE_LINES, BANG_LINES, QUOTE_LINES, HASH_LINES}};
const PartTypeLabelTable NO_TYPE_LABELS{};

}  // namespace

// DrawItemDetail follows both pointers without a test, so whatever is put here must not be null
// and must live as long as panels are drawn.
ItemDetailLineTables ItemDetailLines{&DEFAULT_LINES, &NO_TYPE_LABELS};

// Gives the built-in lines even while ItemDetailLines points to another table.
const PartStatDescriptorTable& DefaultItemDetailLines()
{
	return DEFAULT_LINES;
}

const wchar_t* RuneTag(std::int32_t code) { return RuneTagText(code); }

std::wstring ItemDetailName(const ItemRecord& record)
{
	const kr::RangeW name = record.name.Range();
	// The name is cut to 128 units before the tag is added, so a long name cannot push the tag
	// out.
	std::wstring out(name.from, name.from + std::min(name.Size(), NAME_UNITS));
	if (HasRuneTag(record.rune))
		out += RuneTag(record.rune);
	return out;
}

// Gives the first description that is not empty, lines[0] before lines[1]. Null, for no entry or
// two empty texts, also keeps the toggle from being drawn. The pointer leads into the found entry,
// not to a copy.
const std::wstring* ItemDescriptionText(const ItemRecord& record)
{
	const PartDescription* entry = FindPartDescription(record.catalogNo, record.name.Range());
	if (entry == nullptr)
		return nullptr;
	if (!entry->lines[0].empty())
		return &entry->lines[0];
	return entry->lines[1].empty() ? nullptr : &entry->lines[1];
}

void DrawItemDetail(const ItemRecord* record, std::int32_t x, std::int32_t y, std::int32_t nameX, std::int32_t nameY)
{
	G3D* renderer = RendererInstance;
	if (record == nullptr || renderer == nullptr)
		return;
	// Several steps below write the renderer's shared text colour, so it is kept here and put back
	// at the end.
	const std::uint32_t savedColour = renderer->textColor;

	// The name with its rune tag, and the level stars after it.
	ItemNameColour(*record);
	const std::wstring name = ItemDetailName(*record);
	// The returned width places the stars: with nameX 100 and a name 60 pixels wide they start at
	// 182, which is 100 + 10 + 60 + 12. The colour has already been set by ItemNameColour.
	const std::int32_t nameWidth = renderer->DrawText(nameX + 10, nameY, name.data(), name.data() + name.size(), FONT);
	DrawStars(ItemLevelBand(*record), nameX + 10 + nameWidth + STAR_STEP, nameY - 12);

	// The description: collapsed for a record of another catalogue number.
	ItemDescriptionState& view = ItemDescriptionView;
	// Only the catalogue number is compared, so going to another record with the same number keeps
	// the description open.
	if (record->catalogNo != view.shownCatalogNo) {
		view.expanded = false;
		view.shownCatalogNo = record->catalogNo;
	}
	if (const std::wstring* text = ItemDescriptionText(*record)) {
		const PartDescriptionLayout& layout = DescriptionLayout;
		DrawDescriptionToggle(313 + layout.boxOffsetX, 584 + layout.boxOffsetY);
		if (view.expanded) {
			// Set after the toggle is drawn, because DrawDescriptionToggle leaves its own text
			// colour in the renderer.
			renderer->textColor = layout.colour1;
			TextWriter writer(renderer->GetFont(FONT), 305 + layout.boxOffsetX, 410 + layout.boxOffsetY);
			writer.lineStep = layout.values[2];
			writer.wrap = true;
			// Measured from the writer's own line start, so the text keeps its width of 170
			// wherever the layout moves the box.
			writer.rightLimit = writer.lineStartX + DESCRIPTION_WRAP;
			writer.Write(text->data(), text->data() + text->size());
		}
	}

	// The stat lines, or the notice of an item not yet identified.
	static const std::wstring HIDDEN_NAME = L"??????";
	const kr::RangeW own = record->name.Range();
	if (record->kind == ITEM_KIND_LAST && std::wstring(own.from, own.to) == HIDDEN_NAME) {
		renderer->textColor = INFO_COLOUR;
		DrawLines(*renderer, x + 20, y + 50, StringSlot(HIDDEN_ITEM_TEXT));
	} else {
		DrawPartStatLines(x, y + 16, *record, *ItemDetailLines.lines, *ItemDetailLines.typeLabels);
	}
	renderer->textColor = savedColour;
}

void DrawDescriptionToggle(std::int32_t x, std::int32_t y)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// The box is 90 by 20 pixels and its text starts inside it. The text colour set below is not
	// restored here; DrawItemDetail does that after its last step.
	renderer->DrawRectI(x, y, x + 90, y + 20, ItemDescriptionView.toggleColour, true, false, BLEND_BY_ALPHA);
	const kr::RangeW text = GameTextTable.Text(ItemDescriptionView.expanded ? EXPANDED_TEXT : COLLAPSED_TEXT);
	renderer->textColor = TOGGLE_TEXT_COLOUR;
	renderer->DrawText(x + 5, y + 15, text.from, text.to, FONT);
}

// Chooses the texts and their start without drawing, so it needs no renderer. The cases are tried
// in order and the first match returns: the original-only notice, consumables, runes, then the two
// general texts. A detailed view of any other item gives no lines and leaves the position at its
// default.
ItemSummaryLayout LayoutItemSummary(std::int32_t x, std::int32_t y, const ItemRecord& record, bool detailed)
{
	ItemSummaryLayout out;
	// Tested before the type, so a consumable with catalogue number 3450 (450 after the modulo,
	// within 400 to 499) shows this notice and nothing else.
	if (IsOriginalOnly(record)) {
		out.x = x + 42;
		out.y = y + 57;
		out.lines.push_back(Cp949Of(StringSlot(ORIGINAL_ONLY_TEXT)));
		return out;
	}
	if (IsConsumable(record.type)) {
		out.x = x + (detailed ? 48 : 36);
		out.y = y + 40;
		if (detailed)
			out.lines.push_back(Cp949Of(StringSlot(CONSUMABLE_TITLE_TEXT)));
		out.lines.push_back(Fill(StringSlot(CONSUMABLE_TEXT),
			{record.stats[STAT_HP], record.stats[STAT_DAMAGE], record.stats[STAT_WATT]}));
		// For a consumable, a load of 501 to 599 carries a bonus of 1 to 99: 520 is shown as 20.
		// Any other load adds no bonus line.
		if (record.load >= 501 && record.load <= 599) {
			out.lines.push_back(Fill(StringSlot(BONUS_TEXT), {record.load - 500}));
			if (detailed)
				out.lines.push_back(Cp949Of(StringSlot(BONUS_DETAIL_TEXT)));
		}
		// The level line appears from 101 upwards, and in the detailed view alone.
		if (detailed && record.levelReq > 100)
			out.lines.push_back(Fill(StringSlot(LEVEL_TEXT), {record.levelReq}));
		return out;
	}
	// The range test also bounds the table index, 6700 giving 0 and 6725 giving 25. A type 70
	// record outside it is handled as an ordinary item below.
	if (record.type == RUNE_TYPE && record.catalogNo >= FIRST_RUNE_CATALOGUE && record.catalogNo <= LAST_RUNE_CATALOGUE) {
		const RuneInfo& rune = RuneTable[record.catalogNo - FIRST_RUNE_CATALOGUE];
		out.x = x + (detailed ? 48 : 36);
		out.y = y + (detailed ? 37 : 40);
		// Kept in a named string because the argument given to Fill is a view of it and must stay
		// valid during the call.
		const std::string first = Cp949Of(rune.effectLines[0].Range());
		if (rune.singleLine != 0) {
			out.lines.push_back(Fill(StringSlot(RUNE_ONE_LINE_TEXT), {std::string_view(first)}));
		} else {
			const std::string second = Cp949Of(rune.effectLines[1].Range());
			const std::string third = Cp949Of(rune.effectLines[2].Range());
			out.lines.push_back(Fill(StringSlot(RUNE_THREE_LINES_TEXT),
				{std::string_view(first), std::string_view(second), std::string_view(third)}));
		}
		if (detailed)
			out.lines.push_back(Cp949Of(StringSlot(RUNE_DETAIL_TEXT)));
		return out;
	}
	if (!detailed) {
		out.x = x + 42;
		out.y = y + 57;
		for (const std::uint32_t slot : OTHER_ITEM_TEXTS)
			out.lines.push_back(Cp949Of(GameTextTable.Text(slot)));
	}
	return out;
}

void DrawItemSummary(std::int32_t x, std::int32_t y, const ItemRecord& record, std::int32_t nameX, bool detailed)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t savedColour = renderer->textColor;
	// The lines are laid out first and then drawn 18 pixels apart, all in the information colour.
	const ItemSummaryLayout layout = LayoutItemSummary(x, y, record, detailed);
	renderer->textColor = INFO_COLOUR;
	std::int32_t lineY = layout.y;
	for (const std::string& line : layout.lines) {
		renderer->DrawTextA(layout.x, lineY, line.c_str(), FONT);
		lineY += LINE_STEP;
	}
	// An original-only item shows its notice without a name. For the others the colour changes
	// here, after the lines, and the name is drawn without a rune tag.
	if (!IsOriginalOnly(record)) {
		ItemNameColour(record);
		const kr::RangeW name = record.name.Range();
		renderer->GetFont(FONT).DrawTextCentered(nameX + 70, 337, name.from, name.to);
	}
	renderer->textColor = savedColour;
}

std::int32_t ItemShownPrice(const ItemRecord& record, double rate)
{
	// An item with an expiry is shown with price 0, whatever its own price and the rate are.
	if (record.expiry > NO_EXPIRY)
		return 0;
	// The fraction is dropped toward zero: 999 at a rate of 0.5 gives 499. The tests below are
	// written as negations so that a NaN fails the first one and gives the lowest value instead of
	// reaching the cast, where it would be undefined.
	const double shown = std::trunc(static_cast<double>(record.price) * rate);
	// A factor or price out of the usual range must not overflow the conversion.
	if (!(shown > static_cast<double>(std::numeric_limits<std::int32_t>::min())))
		return std::numeric_limits<std::int32_t>::min();
	if (!(shown < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
		return std::numeric_limits<std::int32_t>::max();
	return static_cast<std::int32_t>(shown);
}

void DrawItemPriceRow(const ItemRecord& record, const ItemRowLayout& layout)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t savedColour = renderer->textColor;
	ItemNameColour(record);
	// The highlight is drawn before the texts so that it lies behind them.
	if (layout.selected)
		DrawUiSprite(UiSheet::ListSel, 0, layout.x + layout.highlightOffset, layout.y);
	G3DFont& font = renderer->GetFont(layout.font);
	const kr::RangeW name = record.name.Range();
	font.DrawTextI(layout.x + layout.nameOffset, layout.y + 15, name.from, name.to);
	const std::string digits = InsertThousandsSeparators(std::to_string(ItemShownPrice(record, layout.rate)));
	// Widens byte by byte, which suits digits, a sign and separators but would break a CP949 text.
	const std::wstring price(digits.begin(), digits.end());
	font.DrawTextRight(layout.x + layout.priceOffset, layout.y + 15, price.data(), price.data() + price.size());
	renderer->textColor = savedColour;
}

// Sets four members of the layout; the offsets and the font keep the defaults of ItemRowLayout.
void DrawItemRow(const ItemRecord& record, bool selected, std::int32_t x, std::int32_t y, double rate)
{
	ItemRowLayout layout;
	layout.x = x;
	layout.y = y;
	layout.selected = selected;
	layout.rate = rate;
	DrawItemPriceRow(record, layout);
}

std::string ItemExpiryText(const ItemRecord& record, std::time_t now)
{
	if (record.expiry <= NO_EXPIRY)
		return std::string();
	const auto moment = static_cast<std::time_t>(record.expiry);
	// Exactly 30 days left still shows the date, and one second more gives the later text. A
	// moment already past makes the difference negative and shows its date too.
	if (moment - now > EXPIRY_WARNING_SECONDS)
		return Cp949Of(GameTextTable.Text(EXPIRY_LATER_TEXT));
	// The result lies in storage that the C library reuses on its next call, so it is read at
	// once. Null means the moment cannot be expressed as a local time.
	const std::tm* local = std::localtime(&moment);
	if (local == nullptr)
		return Cp949Of(GameTextTable.Text(EXPIRY_LATER_TEXT));
	// tm_year counts from 1900 and tm_mon from 0: a tm_year of 125 is shown as 25, and a tm_mon of
	// 0 as month 1.
	return Fill(GameTextTable.Text(EXPIRY_DATE_TEXT),
		{local->tm_year % 100, local->tm_mon + 1, local->tm_mday, local->tm_hour});
}

void DrawItemExpiry(const ItemRecord& record, std::int32_t x, std::int32_t y)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::string text = ItemExpiryText(record, std::time(nullptr));
	// Returns before the colour is touched, so an item without an expiry changes nothing in the
	// renderer.
	if (text.empty())
		return;
	const std::uint32_t savedColour = renderer->textColor;
	renderer->textColor = EXPIRY_COLOUR;
	renderer->DrawTextA(x, y, text.c_str(), FONT);
	renderer->textColor = savedColour;
}

void DrawItemLines(const ItemRecord& record)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t savedColour = renderer->textColor;
	renderer->textColor = INFO_COLOUR;
	const kr::RangeW name = record.name.Range();
	// Centres the name in 100 pixels from 116, taking 6 pixels a unit: 10 units start at 136, 20
	// units at 106. The cast to signed matters, as the difference goes below 0 from 17 units on.
	renderer->DrawText(116 + (100 - 6 * static_cast<std::int32_t>(name.Size())) / 2, 338, name.from, name.to, FONT);
	std::int32_t y = 409;
	// The two HP texts stand at 409 and 427, and the four fixed ones continue from 445 to 499 with
	// the same running y.
	for (const std::uint32_t slot : REMODEL_HP_TEXTS) {
		renderer->DrawTextA(291, y, Fill(GameTextTable.Text(slot), {record.stats[STAT_HP]}).c_str(), FONT);
		y += LINE_STEP;
	}
	for (const std::uint32_t slot : REMODEL_TEXTS) {
		const kr::RangeW text = GameTextTable.Text(slot);
		renderer->DrawText(291, y, text.from, text.to, FONT);
		y += LINE_STEP;
	}
	renderer->textColor = savedColour;
}

// The offset is subtracted from the preview's y. Slot 3 takes the default of 50.
std::int32_t PreviewSlotOffset(std::int32_t slot)
{
	switch (slot) {
	case 0: return 0;
	case 1: return 60;
	case 2: return 70;
	default: return 50;
	}
}

void DrawPartPreview(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t slot,
	G3DFrame* model, float angle)
{
	if (slot > 3 || model == nullptr)
		return;
	float saved[16];
	// Copied before SetOrthoProjection replaces it, and put back at the end even if
	// RenderVisualPreview returns early.
	std::memcpy(saved, TransformState.projection, sizeof saved);
	// Slot 3 sees a volume 5 units wide and high, the others 3.6, so the same model appears at
	// 0.72 of the size there.
	if (slot == 3)
		SetOrthoProjection(-2.5f, 2.5f, -1.5f, 3.5f, -5.0f, 5.0f);
	else
		SetOrthoProjection(-1.8f, 1.8f, -1.2f, 2.4f, -5.0f, 5.0f);
	RenderVisualPreview(x, y - PreviewSlotOffset(slot), width, height, model, angle);
	SetProjection(saved);
}

// Draws with whatever projection is current, so the caller sets that first, as DrawPartPreview
// does. The viewport and model view are changed for the one model and put back afterwards.
void RenderVisualPreview(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, G3DFrame* model,
	float angle)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || model == nullptr)
		return;
	renderer->Begin3D();
	float savedModelView[16];
	std::memcpy(savedModelView, TransformState.modelView, sizeof savedModelView);
	const G3DRect screen = renderer->GetViewport();
	G3DRect rect;
	rect.x = x;
	rect.y = y;
	rect.width = width;
	rect.height = height;
	renderer->SetViewport(rect);
	// Turned about the vertical axis.
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	// An angle of 0 gives the identity matrix; other angles mix x and z and leave y as it is.
	const float spin[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
	std::memcpy(TransformState.modelView, spin, sizeof spin);
	// The matrix was written directly, so the combined one has to be renewed before the model is
	// drawn.
	UpdateCombined();
	renderer->RenderFrameTree(model, G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS, true);
	renderer->SetViewport(screen);
	// Set to a fixed value, not to the one found on entry.
	renderer->SetColorOp(MODULATE);
	std::memcpy(TransformState.modelView, savedModelView, sizeof savedModelView);
	// Needed a second time: without it later drawing would still use the preview's rotation from
	// the combined matrix.
	UpdateCombined();
}
