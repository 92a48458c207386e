// The small values that the screens derive from a record: the comparison line's derived
// stat and rate, the level band, the enhancement value, the sale confirmation, the name
// colour and the original-line mark; and the catalogue category of a text slot.
#include <gtest/gtest.h>

#include "Screens/Items/ItemTables.h"

namespace {

// The three rates get distinct values so that a rate check shows which field was read. The
// parameters a1 and b2 default to 0 and are passed only where a formula uses them.
ItemRecord Rec(std::int32_t kind, std::int32_t baseValue, std::int32_t a1 = 0, std::int32_t b2 = 0)
{
	ItemRecord r;
	r.kind = kind;
	r.baseValue = baseValue;
	r.a1 = a1;
	r.b2 = b2;
	r.rateA = 11;
	r.rateB = 22;
	r.rateC = 33;
	return r;
}

}  // namespace

TEST(ItemDerivedValues, TheDerivedStatOfEachLabel)
{
	struct Case {
		ItemRecord record;
		std::int32_t label;
		std::int32_t derived;
	};
	// The label picks the formula and the kind picks its source field. Divisions drop the
	// remainder: 41 / 4 + 3 is 13 and 101 / 30 is 3. Under label 4, '!' works from a1, while the
	// other kinds use the part of baseValue above 70, so 110 gives 40 / 4 + 50 = 60. Labels
	// without a formula give -1.
	const Case cases[] = {
		{Rec('"', 500, 0, 41), 0, 13},  // b2 / 4 + 3
		{Rec(' ', 101), 0, 3},          // baseValue / 30
		{Rec(' ', 300), 0, 10},
		{Rec('!', 100), 0, 3},
		{Rec('!', 500, 41), 4, 60},     // a1 / 4 + 50
		{Rec(' ', 71), 4, 50},          // (71 - 70) / 4 + 50
		{Rec('#', 110), 4, 60},
		{Rec('"', 70), 4, 50},
		{Rec(' ', 43), 9, 10},          // baseValue / 4
		{Rec('!', 43), 1, -1},
		{Rec('!', 43), 5, -1},
		{Rec('!', 43), -1, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.record.kind << " " << c.record.baseValue << " label " << c.label);
		EXPECT_EQ(PartDerivedStat(c.record, c.label), c.derived);
	}
	const ItemRecord r = Rec(' ', 0);
	// The labels do not follow the field order: 0 reads rateB, 4 reads rateA and 9 reads rateC.
	// Another label gives -1.
	EXPECT_EQ(PartRateStat(r, 0), 22);
	EXPECT_EQ(PartRateStat(r, 4), 11);
	EXPECT_EQ(PartRateStat(r, 9), 33);
	EXPECT_EQ(PartRateStat(r, 3), -1);
}

TEST(ItemDerivedValues, LevelBands)
{
	struct Case {
		std::int32_t level;
		std::int32_t band;
	};
	// Each band includes its upper bound: 30 is still band 0 and 31 starts band 1. Levels of 0 or
	// less have no band, and band 10 is open upwards from 281.
	const Case cases[] = {{-5, -1}, {0, -1}, {1, 0}, {30, 0}, {31, 1}, {50, 1}, {51, 2}, {71, 3}, {101, 4},
		{131, 5}, {161, 6}, {201, 7}, {241, 8}, {261, 9}, {280, 9}, {281, 10}, {9024, 10}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.level);
		ItemRecord r;
		r.level = c.level;
		EXPECT_EQ(ItemLevelBand(r), c.band);
	}
}

TEST(ItemDerivedValues, EnhancementConfirmationAndColour)
{
	struct Case {
		std::int32_t load, type, level, expiry;
		std::uint8_t grade;
		std::int32_t enhance;
		bool confirm;
		std::uint32_t colour;
	};
	// A load above 500 gives the enhancement as load - 500 and outranks the type: 501 with type 7
	// gives 1, but 500 with type 7 falls back to that type's 60. Enhancement alone asks for no
	// confirmation, as load 599 shows; a grade, band 2 or certain types do. For the colour, type
	// 70 outranks grade 'B'.
	const Case cases[] = {
		{0, 0, 0, 0, 0, 0, false, 0xFFA3CBFA},
		{0, 0, 1, 0, 0, 0, false, 0xFFDCCD18},
		{0, 0, 51, 0, 0, 0, true, 0xFFDCCD18},  // band 2
		{0, 0, 31, 0, 0, 0, false, 0xFFDCCD18},
		{0, 0, 0, 0, 'A', 0, true, 0xFF80FF40},
		{501, 7, 0, 0, 0, 1, true, 0xFFD59C5E},
		{599, 0, 0, 0, 0, 99, false, 0xFFA3CBFA},
		{500, 7, 0, 0, 0, 60, true, 0xFFD59C5E},
		{0, 8, 0, 0, 0, 40, true, 0xFFD59C5E},
		{0, 11, 0, 0, 0, 30, true, 0xFFD59C5E},
		{0, 12, 0, 0, 0, 100, true, 0xFFD59C5E},
		{0, 10, 0, 0, 0, 0, true, 0xFFEA7D06},
		{0, 70, 0, 0, 'B', 0, true, 0xFF1ACA30},
		{0, 70, 0, 1001, 0, 0, true, 0xFFFF0000},  // an expiry outranks the type
		{0, 0, 0, 1000, 0, 0, false, 0xFFA3CBFA},  // 1000 is no expiry
		{0, 9, 0, 0, 0, 0, false, 0xFFA3CBFA},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.load << " " << c.type << " " << c.level << " " << c.expiry);
		ItemRecord r;
		r.load = c.load;
		r.type = c.type;
		r.level = c.level;
		r.expiry = c.expiry;
		r.grade = c.grade;
		EXPECT_EQ(ItemEnhanceValue(r), c.enhance);
		EXPECT_EQ(ItemNeedsConfirm(r), c.confirm);
		EXPECT_EQ(ItemNameColourValue(r), c.colour);
	}
}

TEST(ItemDerivedValues, TheOriginalLineIsCatalogueNumbers400To499OfEachThousand)
{
	struct Case {
		std::int32_t catalogNo;
		bool original;
	};
	// The remainder by 1000 decides: 1450 leaves 450 and matches, 3502 leaves 502 and does not. In
	// C++ -550 keeps the negative remainder -550, so it stays outside; a remainder wrapped to 450
	// would match wrongly.
	const Case cases[] = {{399, false}, {400, true}, {499, true}, {500, false}, {1450, true}, {3502, false},
		{-1, false}, {-550, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.catalogNo);
		ItemRecord r;
		r.catalogNo = c.catalogNo;
		EXPECT_EQ(IsOriginalOnly(r), c.original);
	}
}

TEST(ItemDerivedValues, TheCatalogueCategoryOfATextSlot)
{
	struct Case {
		std::uint32_t slot;
		std::int32_t kind;
	};
	// Only particular slots map to ' ', '!' or '"'; the rest fall back to '#', including
	// neighbours such as 200 and 345 and the largest unsigned value.
	const Case cases[] = {{0, '#'}, {200, '#'}, {201, ' '}, {202, '!'}, {203, '"'}, {229, '#'}, {310, '#'},
		{334, '#'}, {343, ' '}, {344, ' '}, {345, '#'}, {0xFFFFFFFF, '#'}, {342, '!'}, {339, '"'}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.slot);
		EXPECT_EQ(ItemCategoryOfType(c.slot), c.kind);
	}
}
