// Stat lines: the texts of one line, the line's box and label, and the column walk.
#include "Ui/Text/PartStatLines.h"

#include <cstdint>
#include <limits>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrExceptions.h"
#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// Shows an item's stats as small boxes, each with a mark and up to four texts. DrawPartStatLines
// walks the descriptors for the item's kind, reads two values per line and places the lines in two
// columns. For each line DrawPartStatRow asks LayoutPartStatRow for a layout, which needs no
// renderer, and then draws it. The line's mode decides which values appear and how; text offsets
// are relative to the box's left edge.
constexpr std::int32_t BOX_WIDTH = 77;
constexpr std::int32_t FULL_BOX_WIDTH = 158;
constexpr std::int32_t BOX_HEIGHT = 13;
constexpr std::uint32_t BOX_COLOUR = 0x506464F0;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t LABEL_COLOUR = 0xF0FFFFFF;
constexpr std::int32_t TEXT_BASELINE = 12;

constexpr std::uint32_t VALUE_COLOUR = 0xFFF0F0F0;
constexpr std::uint32_t SIGNED_COLOUR = 0xFFDCCD18;
constexpr std::uint32_t BONUS_COLOUR = 0xFF1ACA30;
constexpr std::uint32_t FAMILY_COLOUR = 0xFF858CF9;
constexpr std::uint32_t FAMILY_ALT_COLOUR = 0xFFDF5653;  // sub-kind '!'
constexpr std::uint32_t TYPE_LABEL_COLOUR = 0xFF1ACA30;
constexpr std::uint32_t VALUE_FONT = 1;
constexpr std::uint32_t DETAIL_FONT = 0;

constexpr std::int32_t VALUE_DX = 34;
constexpr std::int32_t FAMILY_DX = 39;
constexpr std::int32_t BONUS_DX = 77;
constexpr std::int32_t DERIVED_DX = 103;
constexpr std::int32_t RATE_DX = 128;
// These widths count fill and digits only; a minus sign comes on top.
constexpr std::uint32_t VALUE_WIDTH = 5;
constexpr std::uint32_t SIGNED_WIDTH = 3;
constexpr std::uint32_t RANGE_WIDTH = 2;

constexpr std::int32_t RANGE_LABEL = 1;
constexpr std::int32_t FAMILY_LABEL = 2;
constexpr std::int32_t FAMILY_KIND = 34;      // '"' parts name their family by a character
constexpr std::int32_t FAMILY_ALT_SUB_KIND = 33;
// Slots in the game text table, not character codes. Slot 0 cannot be used here, because
// DrawPartStatRow takes 0 to mean that the text is held in the layout itself.
constexpr std::uint32_t FAMILY_TEXT_SPACE = 77;   // character ' '
constexpr std::uint32_t FAMILY_TEXT_BANG = 76;    // character '!'
constexpr std::uint32_t FAMILY_TEXT_QUOTE = 78;   // character '"'
constexpr std::uint32_t TYPE_LABEL_SLOT = 924;

// The steps leave 5 pixels between boxes: 82 less the 77 box width, and 18 less the 13 box height.
// A full box of 158 therefore spans nearly both columns, which end at 82 + 77 = 159.
constexpr std::int32_t COLUMN_STEP = 82;
constexpr std::int32_t ROW_STEP = 18;
constexpr std::int32_t LINE_DX = -4;
constexpr std::int32_t LINE_DY = -16;
constexpr std::int32_t TYPE_LABEL_DX = 5;
constexpr std::int32_t TYPE_LABEL_DY = -4;
constexpr std::int32_t LAST_KIND_WITH_TYPE_LABEL = 34;

// Claims the next text entry and returns it for the caller to fill, either with units or with a
// text slot. The reference points into the layout, so it must not outlive it. A full layout throws
// before anything is changed.
PartStatText& AddText(PartStatRowLayout& layout, std::int32_t dx, std::uint32_t colour, std::uint32_t font)
{
	if (layout.textCount == PartStatRowLayout::MAX_TEXTS)
		throw kr::NotEnoughSpaceException{};
	PartStatText& text = layout.texts[layout.textCount++];
	text.dx = dx;
	text.colour = colour;
	text.font = font;
	return text;
}

void AppendPadded(FixedWString128& text, std::int32_t value, std::uint32_t width)
{
	text.Append(kr::PaddedIntDigits(value, width, L' '));
}

// |value| padded to width; the magnitude is unsigned, so the most negative int32 shows
// its true digits.
void AppendMagnitude(FixedWString128& text, std::int32_t value, std::uint32_t width)
{
	kr::PaddedIntDigits digits(value, width, L' ');
	// The padding was counted from the digits alone, so removing the sign only shortens the
	// lengths by one. For -7 at width 3 the length drops from 4 to 3, giving two spaces and the 7.
	// Left at 4, the length would make Append reserve a unit that WriteW does not fill.
	if (digits.digits.negative) {
		digits.digits.negative = false;
		--digits.digits.length;
		--digits.length;
	}
	text.Append(digits);
}

void AppendSigned(FixedWString128& text, std::int32_t value)
{
	// The sign stands before the padding, so -7 becomes a minus, two spaces and 7. Zero would get
	// a plus, but the callers leave zero out.
	text.Append(value < 0 ? L'-' : L'+');
	AppendMagnitude(text, value, SIGNED_WIDTH);
}

bool IsPercentLabel(std::int32_t label)
{
	return label == 15 || label == 18 || label == 20 || label == 21;
}

// Adds in 64 bits and clamps: 2000000000 + 2000000000 gives 2147483647 instead of a negative
// number.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b)
{
	const std::int64_t sum = static_cast<std::int64_t>(a) + b;
	if (sum > std::numeric_limits<std::int32_t>::max())
		return std::numeric_limits<std::int32_t>::max();
	if (sum < std::numeric_limits<std::int32_t>::min())
		return std::numeric_limits<std::int32_t>::min();
	return static_cast<std::int32_t>(sum);
}

void LayoutPlain(PartStatRowLayout& layout, std::int32_t label, std::int32_t value, const ItemRecord& record)
{
	const std::int32_t companion = record.CompanionOf(label);
	// The companion stat is the lower end and is shown first: companion 5 with value 12 reads "
	// 5-12". Without a positive companion the value falls through to the plain number below.
	if (label == RANGE_LABEL && companion > 0) {
		PartStatText& text = AddText(layout, VALUE_DX, VALUE_COLOUR, VALUE_FONT);
		AppendPadded(text.text, companion, RANGE_WIDTH);
		text.text.Append(L'-');
		AppendPadded(text.text, value, RANGE_WIDTH);
		return;
	}
	// Here the value is a character code that selects a wording from the text table, so it must be
	// caught before the numeric layout, which would print the code itself.
	if (label == FAMILY_LABEL && record.Kind() == FAMILY_KIND) {
		const std::uint32_t colour = record.SubKind() == FAMILY_ALT_SUB_KIND ? FAMILY_ALT_COLOUR : FAMILY_COLOUR;
		switch (value) {
		case ' ':
			AddText(layout, FAMILY_DX, colour, VALUE_FONT).textSlot = FAMILY_TEXT_SPACE;
			break;
		case '!':
			AddText(layout, VALUE_DX, colour, VALUE_FONT).textSlot = FAMILY_TEXT_BANG;
			break;
		case '"':
			AddText(layout, FAMILY_DX, colour, VALUE_FONT).textSlot = FAMILY_TEXT_QUOTE;
			break;
		default:
			break;  // no family of that character: the box stays empty
		}
		return;
	}
	// Zero is printed too, unlike in the signed layout.
	AppendPadded(AddText(layout, VALUE_DX, VALUE_COLOUR, VALUE_FONT).text, value, VALUE_WIDTH);
}

void LayoutSigned(PartStatRowLayout& layout, std::int32_t label, std::int32_t value)
{
	// Zero adds no text, yet the box and mark are still drawn and the line keeps its place in the
	// columns.
	if (value == 0)
		return;
	PartStatText& text = AddText(layout, VALUE_DX, SIGNED_COLOUR, VALUE_FONT);
	AppendSigned(text.text, value);
	if (IsPercentLabel(label))
		text.text.Append(L'%');
}

// Adds up to four texts, which MAX_TEXTS must allow for. Value 120, bonus 5, derived 12 and rate
// -25 read "  120", "+  5", "/ 12" and "(25%)"; the rate loses its sign. A zero bonus drops the
// last three texts, whatever derived and rate hold.
void LayoutComparison(PartStatRowLayout& layout, std::int32_t value, std::int32_t bonus, std::int32_t derived,
	std::int32_t rate)
{
	if (value != 0)
		AppendPadded(AddText(layout, VALUE_DX, VALUE_COLOUR, VALUE_FONT).text, value, VALUE_WIDTH);
	if (bonus == 0)
		return;
	AppendSigned(AddText(layout, BONUS_DX, BONUS_COLOUR, DETAIL_FONT).text, bonus);
	PartStatText& derivedText = AddText(layout, DERIVED_DX, SIGNED_COLOUR, DETAIL_FONT);
	derivedText.text.Append(L'/');
	AppendPadded(derivedText.text, derived, SIGNED_WIDTH);
	PartStatText& rateText = AddText(layout, RATE_DX, VALUE_COLOUR, DETAIL_FONT);
	rateText.text.Append(L'(');
	AppendMagnitude(rateText.text, rate, 0);
	rateText.text.Append(L'%');
	rateText.text.Append(L')');
}

}  // namespace

PartStatRowLayout LayoutPartStatRow(std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode, std::int32_t derived, std::int32_t rate)
{
	PartStatRowLayout layout;
	layout.boxWidth = mode == PartStatMode::Comparison ? FULL_BOX_WIDTH : BOX_WIDTH;
	switch (mode) {
	case PartStatMode::Plain:
		LayoutPlain(layout, label, value1, record);
		break;
	case PartStatMode::Signed:
		LayoutSigned(layout, label, value2);
		break;
	case PartStatMode::Comparison:
		LayoutComparison(layout, value1, value2, derived, rate);
		break;
	case PartStatMode::SplitSign: {
		// The sum is taken in 64 bits and held at the int32 limits: two large values must
		// not wrap round to the opposite sign.
		const std::int32_t sum = SaturatedSum(value1, value2);
		// Only a negative sum takes the signed style: -30 and 10 give "- 20", while -10 and 10
		// give a plain 0. The percent sign belongs to the signed style, so a sum of zero or more
		// is shown without it.
		if (sum < 0)
			LayoutSigned(layout, label, sum);
		else
			LayoutPlain(layout, label, sum, record);
		break;
	}
	default:
		break;  // a mode no table uses: box and label only
	}
	return layout;
}

PartStatRowLayout LayoutPartStatRow(std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode)
{
	// Derived and rate are worked out from the record for every mode, though only Comparison shows
	// them.
	return LayoutPartStatRow(label, value1, value2, record, mode, PartDerivedStat(record, label),
		PartRateStat(record, label));
}

void DrawPartStatRow(std::int32_t x, std::int32_t y, std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const PartStatRowLayout layout = LayoutPartStatRow(label, value1, value2, record, mode);
	// The box goes first so that the mark and the texts are drawn over it.
	renderer->DrawRectI(x, y, x + layout.boxWidth, y + BOX_HEIGHT, BOX_COLOUR, true, false, BLEND_BY_ALPHA);
	// A negative label becomes a frame past every table and draws nothing.
	DrawUiSprite(UiSheet::Mark, static_cast<std::uint32_t>(label), x, y, LABEL_COLOUR);
	for (std::uint32_t i = 0; i < layout.textCount; ++i) {
		const PartStatText& text = layout.texts[i];
		// The range only points at its units, so the layout has to stay alive until DrawText has
		// run.
		const kr::RangeW units = text.textSlot != 0 ? GameTextTable.Text(text.textSlot) : text.text.Range();
		renderer->textColor = text.colour;
		renderer->DrawText(x + text.dx, y + TEXT_BASELINE, units.from, units.to, text.font);
	}
}

void DrawPartStatLines(std::int32_t x, std::int32_t y, const ItemRecord& record,
	const PartStatDescriptorTable& descriptors, const PartTypeLabelTable& typeLabels)
{
	G3D* renderer = RendererInstance;
	const std::int32_t kind = record.Kind();
	// The kind becomes an array index below, so the range check must come first.
	if (renderer == nullptr || kind < ITEM_KIND_FIRST || kind > ITEM_KIND_LAST)
		return;
	const auto kindIndex = static_cast<std::uint32_t>(kind - ITEM_KIND_FIRST);
	renderer->Begin2D();

	// Lines fill a left and a right column; a comparison line takes a row of its own.
	std::int32_t column = 0;
	for (const PartStatDescriptor& line : descriptors.kinds[kindIndex]) {
		const std::int32_t value1 = record.Get(line.first);
		const std::int32_t value2 = record.Get(line.second);
		// A skipped line takes no cell, so later lines close up. Values that cancel out, such as 5
		// and -5, are not skipped.
		if (value1 == 0 && value2 == 0)
			continue;
		const bool fullWidth = line.mode == PartStatMode::Comparison;
		if (fullWidth) {
			// If the left cell is already taken, column is 1 and the comparison line first moves
			// down a row; otherwise y stays.
			y += ROW_STEP * column;
			column = 0;
		}
		DrawPartStatRow(x + COLUMN_STEP * column + LINE_DX, y + LINE_DY, line.label, value1, value2, record, line.mode);
		if (fullWidth) {
			y += ROW_STEP;
		} else {
			// y advances only after the right cell. Three narrow lines land at left, right, then
			// left 18 lower; a comparison line after them starts at 36 and leaves y at 54.
			y += ROW_STEP * column;
			column ^= 1;
		}
	}

	// The part type's label under the lines, in the text table's wording.
	if (kind > LAST_KIND_WITH_TYPE_LABEL)
		return;
	// Steps past a row whose left cell alone was filled, so that the label does not land on it.
	y += ROW_STEP * column;
	const std::int32_t typeIndex = PartTypeLabelIndex(record.PartType());
	// A negative index means there is no label for this part type; it must be stopped before the
	// unsigned cast below.
	if (typeIndex < 0)
		return;
	// The table text serves as the pattern into which the label for this type and kind is put. The
	// buffer must last until DrawText, which receives pointers into it.
	kr::TempWString text = kr::TempWString::InitReserved();
	kr::Formatter(GameTextTable.Text(TYPE_LABEL_SLOT), text)
		.PutText(typeLabels.labels[static_cast<std::uint32_t>(typeIndex)][kindIndex])
		.Finish();
	renderer->textColor = TYPE_LABEL_COLOUR;
	renderer->DrawText(x + TYPE_LABEL_DX, y + TYPE_LABEL_DY, text.Data(), text.Data() + text.Count(), DETAIL_FONT);
}
