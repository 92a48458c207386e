// What one stat line says, without a device: the texts of each mode with their places,
// colours and fonts, and every int32 value laid out whole within the line's buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Ui/Text/PartStatLines.h"

namespace {

constexpr std::uint32_t VALUE = 0xFFF0F0F0;
constexpr std::uint32_t SIGNED = 0xFFDCCD18;
constexpr std::uint32_t BONUS = 0xFF1ACA30;
constexpr std::uint32_t FAMILY = 0xFF858CF9;
constexpr std::uint32_t FAMILY_ALT = 0xFFDF5653;

// The expected form of one laid out text. In these cases a text has either literal characters and
// slot 0, or a text table slot and no characters.
struct Text {
	std::int32_t dx;
	std::uint32_t colour;
	std::uint32_t font;
	std::uint32_t slot;
	std::wstring text;
};

// Comparing whole vectors with EXPECT_EQ needs this operator, and a field left out here would no
// longer be tested.
bool operator==(const Text& a, const Text& b)
{
	return a.dx == b.dx && a.colour == b.colour && a.font == b.font && a.slot == b.slot && a.text == b.text;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Text.
// The stream returns to decimal after the colour so that font and slot don't print in hex.
void PrintTo(const Text& t, std::ostream* out)
{
	*out << "{dx " << t.dx << ", colour " << std::hex << t.colour << std::dec << ", font " << t.font << ", slot "
		 << t.slot << ", \"" << ::testing::PrintToString(t.text) << "\"}";
}

// The rows below fill these fields by position, so a new or moved field means changing every
// table. Kind, subKind and companion go into the record, while the values, derived and rate are
// passed as arguments.
struct Case {
	const char* name;
	std::int32_t label;
	std::int32_t value1;
	std::int32_t value2;
	PartStatMode mode;
	std::int32_t kind;
	std::int32_t subKind;
	std::int32_t companion;  // b4
	std::int32_t derived;
	std::int32_t rate;
	std::int32_t boxWidth;
	std::vector<Text> texts;
};

std::vector<Text> TextsOf(const PartStatRowLayout& layout)
{
	std::vector<Text> out;
	// Only the first textCount entries belong to the line, so the rest of the array is not looked
	// at.
	for (std::uint32_t i = 0; i < layout.textCount; ++i) {
		const PartStatText& t = layout.texts[i];
		out.push_back({t.dx, t.colour, t.font, t.textSlot, std::wstring(t.text.begin(), t.text.end())});
	}
	return out;
}

void Check(const Case& c)
{
	SCOPED_TRACE(c.name);
	ItemRecord record;
	record.Set(ItemField::Kind, c.kind);
	record.Set(ItemField::B7, c.subKind);
	record.Set(ItemField::B4, c.companion);
	const PartStatRowLayout layout =
		LayoutPartStatRow(c.label, c.value1, c.value2, record, c.mode, c.derived, c.rate);
	// The width is checked apart from the texts, so a line with no texts must still have its box.
	EXPECT_EQ(layout.boxWidth, c.boxWidth);
	EXPECT_EQ(TextsOf(layout), c.texts);
}

using M = PartStatMode;

TEST(PartStatRow, PlainLinesShowTheFirstValueOrTheRangeOrTheFamily)
{
	// A number is padded to five after its sign, so -7 takes six characters. With a companion
	// above 0, label 1 pads both numbers to two around a dash: 3 and 12 give " 3-12". Label 2 on
	// kind 34 reads the value as a character and picks a slot, but on kind 33 the same ' ' prints
	// as its code, 32.
	const Case cases[] = {
		{"five wide", 11, 42, 0, M::Plain, 32, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"   42"}}},
		{"zero is shown", 11, 0, 9, M::Plain, 32, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"    0"}}},
		{"sign before the fill", 11, -7, 0, M::Plain, 32, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"-    7"}}},
		{"label 1 with its companion", 1, 12, 0, M::Plain, 34, 0, 3, 0, 0, 77, {{34, VALUE, 1, 0, L" 3-12"}}},
		{"companion 0 is no range", 1, 12, 0, M::Plain, 34, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"   12"}}},
		{"negative companion is no range", 1, 12, 0, M::Plain, 34, 0, -2, 0, 0, 77, {{34, VALUE, 1, 0, L"   12"}}},
		{"only label 1 has a companion", 3, 12, 0, M::Plain, 34, 0, 3, 0, 0, 77, {{34, VALUE, 1, 0, L"   12"}}},
		{"family ' '", 2, ' ', 0, M::Plain, 34, 0, 0, 0, 0, 77, {{39, FAMILY, 1, 77, L""}}},
		{"family '!'", 2, '!', 0, M::Plain, 34, 0, 0, 0, 0, 77, {{34, FAMILY, 1, 76, L""}}},
		{"family '\"'", 2, '"', 0, M::Plain, 34, 0, 0, 0, 0, 77, {{39, FAMILY, 1, 78, L""}}},
		{"family of sub-kind '!'", 2, ' ', 0, M::Plain, 34, 33, 0, 0, 0, 77, {{39, FAMILY_ALT, 1, 77, L""}}},
		{"no family of that character", 2, 'A', 0, M::Plain, 34, 33, 0, 0, 0, 77, {}},
		{"label 2 of another kind is a number", 2, ' ', 0, M::Plain, 33, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"   32"}}},
	};
	for (const Case& c : cases)
		Check(c);
}

TEST(PartStatRow, SignedLinesShowTheSecondValueWithSignAndPercentLabels)
{
	// Here the digits are padded to three and a plus is written too, so 70 on label 20 becomes "+
	// 70%". The first value plays no part: 8 with a second value of 0 leaves the box empty.
	const Case cases[] = {
		{"plus", 12, 0, 5, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+  5"}}},
		{"minus", 12, 0, -5, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-  5"}}},
		{"wider than three", 12, 0, 1234, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+1234"}}},
		{"label 15", 15, 0, 7, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+  7%"}}},
		{"label 18", 18, 0, -7, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-  7%"}}},
		{"label 20", 20, 0, 70, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+ 70%"}}},
		{"label 21", 21, 0, 1, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+  1%"}}},
		{"label 19 is no percentage", 19, 0, 1, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+  1"}}},
		{"no second value: box only", 12, 8, 0, M::Signed, 32, 0, 0, 0, 0, 77, {}},
	};
	for (const Case& c : cases)
		Check(c);
}

TEST(PartStatRow, SplitSignLinesShowTheSumSignedOnlyWhenNegative)
{
	// The sign of the sum picks the format. 10 and -3 give 7, shown five wide like a plain value;
	// 3 and -10 give -7, shown three wide in the signed colour. The sum also takes the first
	// value's place in a range, so 2 + 3 with companion 4 reads " 4- 5".
	const Case cases[] = {
		{"positive sum is plain", 9, 10, -3, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"    7"}}},
		{"zero sum is plain", 9, 3, -3, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"    0"}}},
		{"negative sum is signed", 9, 3, -10, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-  7"}}},
		{"negative sum of a percent label", 15, 3, -10, M::SplitSign, 35, 0, 0, 0, 0, 77,
			{{34, SIGNED, 1, 0, L"-  7%"}}},
		{"plain sum keeps the range", 1, 2, 3, M::SplitSign, 34, 0, 4, 0, 0, 77, {{34, VALUE, 1, 0, L" 4- 5"}}},
	};
	for (const Case& c : cases)
		Check(c);
}

TEST(PartStatRow, ComparisonLinesAreFullWidthWithBonusDerivedAndRate)
{
	// A first value of 0 drops only its own text, but a bonus of 0 drops derived and rate as well,
	// even when they are set. The rate is printed without sign or padding, so -20 gives "(20%)".
	const Case cases[] = {
		{"all four", 9, 120, 15, M::Comparison, 32, 0, 0, 40, 12, 158,
			{{34, VALUE, 1, 0, L"  120"}, {77, BONUS, 0, 0, L"+ 15"}, {103, SIGNED, 0, 0, L"/ 40"},
				{128, VALUE, 0, 0, L"(12%)"}}},
		{"negative bonus, derived and rate", 4, 7, -15, M::Comparison, 32, 0, 0, -1, -20, 158,
			{{34, VALUE, 1, 0, L"    7"}, {77, BONUS, 0, 0, L"- 15"}, {103, SIGNED, 0, 0, L"/-  1"},
				{128, VALUE, 0, 0, L"(20%)"}}},
		{"no value", 0, 0, 5, M::Comparison, 32, 0, 0, 3, 0, 158,
			{{77, BONUS, 0, 0, L"+  5"}, {103, SIGNED, 0, 0, L"/  3"}, {128, VALUE, 0, 0, L"(0%)"}}},
		{"no bonus", 9, 50, 0, M::Comparison, 32, 0, 0, 3, 4, 158, {{34, VALUE, 1, 0, L"   50"}}},
	};
	for (const Case& c : cases)
		Check(c);
}

TEST(PartStatRow, EveryInt32LaysOutWholeWithItsTrueDigits)
{
	// INT_MIN is the hard case because its magnitude, 2147483648, does not fit in an int32, yet
	// the rate must show it without a sign. The range of both limits is the longest text here at
	// 22 characters: ten digits, the dash, then a sign and ten digits.
	const Case cases[] = {
		{"plain min", 11, INT_MIN, 0, M::Plain, 32, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"-2147483648"}}},
		{"plain max", 11, INT_MAX, 0, M::Plain, 32, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"2147483647"}}},
		{"range of the limits", 1, INT_MIN, 0, M::Plain, 34, 0, INT_MAX, 0, 0, 77,
			{{34, VALUE, 1, 0, L"2147483647--2147483648"}}},
		{"signed min", 12, 0, INT_MIN, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-2147483648"}}},
		{"signed max percent", 15, 0, INT_MAX, M::Signed, 32, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"+2147483647%"}}},
		// The sum is held at the limits instead of wrapping round to the other sign.
		{"sum above max", 9, INT_MAX, INT_MAX, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, VALUE, 1, 0, L"2147483647"}}},
		{"sum below min", 9, INT_MIN, -1, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-2147483648"}}},
		{"sum of the limits", 9, INT_MIN, INT_MAX, M::SplitSign, 35, 0, 0, 0, 0, 77, {{34, SIGNED, 1, 0, L"-  1"}}},
		{"comparison of the limits", 9, INT_MIN, INT_MIN, M::Comparison, 32, 0, 0, INT_MIN, INT_MIN, 158,
			{{34, VALUE, 1, 0, L"-2147483648"}, {77, BONUS, 0, 0, L"-2147483648"},
				{103, SIGNED, 0, 0, L"/-2147483648"}, {128, VALUE, 0, 0, L"(2147483648%)"}}},
		{"comparison max", 9, INT_MAX, INT_MAX, M::Comparison, 32, 0, 0, INT_MAX, INT_MAX, 158,
			{{34, VALUE, 1, 0, L"2147483647"}, {77, BONUS, 0, 0, L"+2147483647"},
				{103, SIGNED, 0, 0, L"/2147483647"}, {128, VALUE, 0, 0, L"(2147483647%)"}}},
	};
	for (const Case& c : cases)
		Check(c);
}

TEST(PartStatRow, AModeNoTableUsesDrawsBoxAndLabelOnly)
{
	// Both values are nonzero, so the missing texts come from the mode and not from an empty
	// value.
	Check({"mode 7", 9, 5, 5, static_cast<PartStatMode>(7), 32, 0, 0, 0, 0, 77, {}});
}

TEST(PartStatRow, PartTypesMapToTheirLabelIndex)
{
	// Two runs of types share the indexes: 1 to 12 give 0 to 11, and 74 to 86 give 0 to 12, so the
	// second run is one longer. The cases sit at the edges of both runs. INT_MIN must be rejected
	// before anything is subtracted from it, since that would overflow.
	const struct {
		std::int32_t type;
		std::int32_t index;
	} cases[] = {{0, -1}, {1, 0}, {12, 11}, {13, -1}, {73, -1}, {74, 0}, {86, 12}, {87, -1}, {-74, -1},
		{INT_MIN, -1}, {INT_MAX, -1}};
	for (const auto& c : cases)
		EXPECT_EQ(PartTypeLabelIndex(c.type), c.index) << c.type;
}

}  // namespace
