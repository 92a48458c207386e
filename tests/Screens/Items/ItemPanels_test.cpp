// The item panels' texts without a device: rune tags, the detail name, the shown price of a
// row, the expiry line around its 30-day mark, the summary box of each kind of record and
// the description a record finds.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemPanelTables.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Items/RuneTable.h"

namespace {

// Fields not set here keep the record's defaults, so a test names just those its case turns on.
ItemRecord Record(const wchar_t* name, std::int32_t kind = 32)
{
	ItemRecord record;
	record.name.Append(kr::RangeW(name));
	record.kind = kind;
	record.id = 1;
	return record;
}

class ItemPanelTexts : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The tables are global and filled before each test of the fixture. No two wordings are
		// alike, so an expected line also tells which slot it came from.
		item_panel_tables::SetTextSlots({{120, "other one"}, {121, "other two"}, {2371, "until %02d-%02d-%02d %02dh"},
			{2380, "long lasting"}});
		item_panel_tables::SetStringSlots({{102, "original only"}, {103, "rune detail"}, {104, "bonus %d%%"},
			{105, "level %d"}, {110, "bonus detail"}, {111, "rune: %s"}, {112, "runes: %s/%s/%s"},
			{113, "hp %d dmg %d watt %d"}, {114, "consumable"}});
	}
	void TearDown() override
	{
		item_panel_tables::SetTextSlots({});
		item_panel_tables::SetStringSlots({});
		// The summary test writes rune entries 3 and 4 of a global table. Without this reset their
		// effect lines would reach later tests in the same process, where Append would add to
		// them.
		for (RuneInfo& rune : RuneTable)
			rune = RuneInfo();
	}
};

}  // namespace

TEST(ItemPanels, RuneTagsAndTheDetailName)
{
	// A code without a tag of its own gives (XX) rather than null or an empty text, and that holds
	// for 0 and negative codes too.
	const std::pair<std::int32_t, const wchar_t*> tags[] = {{74, L"(Ar)"}, {79, L"(Vi)"}, {85, L"(Ps)"}, {86, L"(XX)"},
		{5, L"(XX)"}, {0, L"(XX)"}, {-1, L"(XX)"}};
	for (const auto& [code, tag] : tags) {
		SCOPED_TRACE(code);
		EXPECT_STREQ(RuneTag(code), tag);
	}
	struct Case {
		std::int32_t rune;
		const wchar_t* name;
	};
	// The detail name decides for itself whether a tag is added. Code 5 gets the (XX) of an
	// unknown rune, while 0, 13 and 87 leave the bare name. RuneTag alone would give (XX) for 0,
	// so the name can't simply append its result.
	const Case names[] = {{0, L"Arm"}, {74, L"Arm(Ar)"}, {5, L"Arm(XX)"}, {86, L"Arm(XX)"}, {13, L"Arm"}, {87, L"Arm"}};
	for (const Case& c : names) {
		SCOPED_TRACE(c.rune);
		ItemRecord record = Record(L"Arm");
		record.rune = c.rune;
		EXPECT_EQ(ItemDetailName(record), c.name);
	}
}

TEST(ItemPanels, ShownPriceOfARow)
{
	struct Case {
		std::int32_t price, expiry;
		double rate;
		std::int32_t shown;
	};
	// The price is multiplied by the rate and then cut: 999 x 0.5 = 499.5 shows 499. Expiry values
	// up to 1000 count as none, so 1000 keeps the price and 1001 turns it to 0. 2000000000 x 3 is
	// 6000000000, beyond 32 bits, and ends at the nearest limit instead of wrapping.
	const Case cases[] = {
		{1000, 0, 1.0, 1000},
		{1000, 0, 0.5, 500},
		{999, 0, 0.5, 499},  // cut, not rounded
		{1000, 1000, 1.0, 1000},
		{1000, 1001, 1.0, 0},  // an item with an expiry shows 0
		{2000000000, 0, 3.0, 2147483647},  // held within the 32-bit range
		{-2000000000, 0, 3.0, -2147483647 - 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.price << " x " << c.rate << " expiry " << c.expiry);
		ItemRecord record = Record(L"Row");
		record.price = c.price;
		record.expiry = c.expiry;
		EXPECT_EQ(ItemShownPrice(record, c.rate), c.shown);
	}
	EXPECT_EQ(PreviewSlotOffset(0), 0);
	EXPECT_EQ(PreviewSlotOffset(1), 60);
	EXPECT_EQ(PreviewSlotOffset(2), 70);
	// Slots other than 0, 1 and 2 share the offset 50, negative ones included.
	EXPECT_EQ(PreviewSlotOffset(3), 50);
	EXPECT_EQ(PreviewSlotOffset(-1), 50);
}

TEST_F(ItemPanelTexts, TheExpiryLineAroundThirtyDays)
{
	// The current time is handed to ItemExpiryText, so the results don't depend on the day the
	// test runs. The sums below stay under 2147483647 and fit the 32-bit expiry.
	const std::time_t now = 1800000000;
	const std::int32_t day = 86400;
	auto dated = [](std::time_t moment) {
		const std::tm* t = std::localtime(&moment);
		char text[64];
		// The expected text goes through localtime, so it follows the time zone of the machine.
		// tm_year counts from 1900 and tm_mon from 0: the year 2027 is 127, and 127 % 100 gives
		// 27.
		std::snprintf(text, sizeof text, "until %02d-%02d-%02d %02dh", t->tm_year % 100, t->tm_mon + 1, t->tm_mday, t->tm_hour);
		return std::string(text);
	};
	struct Case {
		const char* what;
		std::int32_t expiry;
		std::string text;
	};
	// The date is shown up to and including 30 days ahead, and the long-lasting text starts beyond
	// that. A moment already past still shows its date. As with the price, 1000 is the highest
	// value that means no expiry.
	const Case cases[] = {
		{"no expiry", 0, ""},
		{"1000 is no expiry", 1000, ""},
		{"29 days", static_cast<std::int32_t>(now + 29 * day), dated(now + 29 * day)},
		{"exactly 30 days", static_cast<std::int32_t>(now + 30 * day), dated(now + 30 * day)},
		{"31 days", static_cast<std::int32_t>(now + 31 * day), "long lasting"},
		{"already expired", static_cast<std::int32_t>(now - 10), dated(now - 10)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ItemRecord record = Record(L"Rented");
		record.expiry = c.expiry;
		EXPECT_EQ(ItemExpiryText(record, now), c.text);
	}
}

TEST_F(ItemPanelTexts, AFormatFromTheTextTableIsFilledSafelyAndBounded)
{
	// A wording with conversions the panel gives no text for, and one far longer than the
	// panel's buffer.
	item_panel_tables::SetTextSlots({{2371, "%s %n %d %d %d %d %d"}});
	ItemRecord record = Record(L"Rented");
	record.expiry = 1800000000;
	// Ten seconds before the expiry is well inside the 30 days, so the dated wording of slot 2371
	// is used.
	const std::string text = ItemExpiryText(record, 1800000000 - 10);
	// Passing this wording straight to printf would read a pointer for %s and write through one
	// for %n. Both must come out as plain characters.
	EXPECT_EQ(text.substr(0, 6), "%s %n ");
	item_panel_tables::SetTextSlots({{2371, std::string(1000, 'w') + "%d"}});
	// The size has to be strictly below the buffer's, which leaves a byte for the terminating NUL.
	EXPECT_LT(ItemExpiryText(record, 1800000000 - 10).size(), ITEM_PANEL_TEXT_BYTES);
}

TEST_F(ItemPanelTexts, TheSummaryOfEachKindOfRecord)
{
	// Catalog number 6703 leads to entry 3 and 6704 to entry 4. Entry 3 is marked as single line
	// and takes the wording with one placeholder; entry 4 fills the one with three.
	RuneTable[3].effectLines[0].Append(kr::RangeW(L"one"));
	RuneTable[3].singleLine = 1;
	RuneTable[4].effectLines[0].Append(kr::RangeW(L"a"));
	RuneTable[4].effectLines[1].Append(kr::RangeW(L"b"));
	RuneTable[4].effectLines[2].Append(kr::RangeW(L"c"));
	struct Case {
		const char* what;
		std::int32_t type, catalogNo, load, levelReq;
		bool detailed;
		std::int32_t dx, dy;
		std::vector<std::string> lines;
	};
	// Type, catalog number and the detailed flag choose the box, and dx and dy are its distance
	// from the anchor (100, 200). The bonus is the load above 500: 510 gives 10%, 599 gives 99%,
	// and 600 gives no bonus line.
	const Case cases[] = {
		{"original only", 7, 1450, 0, 0, true, 42, 57, {"original only"}},
		{"consumable", 7, 100, 0, 0, false, 36, 40, {"hp 11 dmg 22 watt 33"}},
		{"consumable with a bonus", 12, 100, 510, 0, false, 36, 40, {"hp 11 dmg 22 watt 33", "bonus 10%"}},
		{"consumable in detail", 8, 100, 599, 120, true, 48, 40,
			{"consumable", "hp 11 dmg 22 watt 33", "bonus 99%", "bonus detail", "level 120"}},
		{"consumable, load 600 is no bonus", 11, 100, 600, 100, true, 48, 40, {"consumable", "hp 11 dmg 22 watt 33"}},
		{"rune of one line", 70, 6703, 0, 0, false, 36, 40, {"rune: one"}},
		{"rune of three lines in detail", 70, 6704, 0, 0, true, 48, 37, {"runes: a/b/c", "rune detail"}},
		{"rune outside the table", 70, 6726, 0, 0, false, 42, 57, {"other one", "other two"}},
		{"any other record", 3, 100, 0, 0, false, 42, 57, {"other one", "other two"}},
		{"any other record in detail", 3, 100, 0, 0, true, 0, 0, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ItemRecord record = Record(L"Summary", 35);
		record.type = c.type;
		record.catalogNo = c.catalogNo;
		record.load = c.load;
		record.levelReq = c.levelReq;
		record.stats[STAT_HP] = 11;
		record.stats[STAT_DAMAGE] = 22;
		record.stats[STAT_WATT] = 33;
		const ItemSummaryLayout layout = LayoutItemSummary(100, 200, record, c.detailed);
		EXPECT_EQ(layout.lines, c.lines);
		// A box without lines has nothing to place, so its position is left unchecked.
		if (!c.lines.empty()) {
			EXPECT_EQ(layout.x, 100 + c.dx);
			EXPECT_EQ(layout.y, 200 + c.dy);
		}
	}
}

TEST(ItemPanels, TheDescriptionIsLineZeroOrElseLineOne)
{
	PartDescriptions.Reset();
	// The tab-separated parts are the number, the line index, the name and the text. Number 3
	// belongs to records whose catalogNo is 2, one less.
	PartDescriptions.AddLine(kr::RangeA("3\t0\tBoth\tfirst"));
	PartDescriptions.AddLine(kr::RangeA("3\t1\tBoth\tsecond"));
	PartDescriptions.AddLine(kr::RangeA("3\t1\tSecond\tonly"));
	ItemRecord both = Record(L"Both");
	both.catalogNo = 2;
	ItemRecord second = Record(L"Second");
	second.catalogNo = 2;
	// This record shares its number with the other two and differs by name alone, so finding
	// nothing shows that the name must match as well.
	ItemRecord none = Record(L"None");
	none.catalogNo = 2;
	ASSERT_NE(ItemDescriptionText(both), nullptr);
	EXPECT_EQ(*ItemDescriptionText(both), L"first");
	ASSERT_NE(ItemDescriptionText(second), nullptr);
	EXPECT_EQ(*ItemDescriptionText(second), L"only");
	EXPECT_EQ(ItemDescriptionText(none), nullptr);
	PartDescriptions.Reset();
}
