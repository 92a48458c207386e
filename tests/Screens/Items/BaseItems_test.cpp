/*
 * Covers the two pairs of global lists selected by '*' and '+': the shop's offer, which only
 * appends, and the own lists, which replace a record by id or group new ones by name. It also
 * covers the record copies and the reading of one message entry into the offer. Since the lists
 * outlive a test, the fixture empties them before and after each one. The list calls answer with a
 * character: ' ' means stored, '"' means not stored, and UpdateBaseItem gives '!' for a list it
 * does not know.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Net/MessageHandlers.h"
#include "Net/NetTestSupport.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/ScreenObjects.h"

namespace {

using net_test::D;
using net_test::N;

// Sets just the id and the name; the other fields keep their defaults, so a test that checks one
// must set it first.
BaseItemRecord Part(std::int32_t id, const char* name)
{
	BaseItemRecord record;
	record.id = id;
	record.SetName(name);
	return record;
}

std::string NameOf(const BaseItemRecord& record) { return Narrow(std::wstring(record.name.begin(), record.name.end())); }

// A list as "id:name" up to its count.
std::vector<std::string> Rows(const BaseItemList& list)
{
	std::vector<std::string> rows;
	for (std::int32_t i = 0; i < list.count; ++i)
		rows.push_back(std::to_string(list.records[i].id) + ":" + NameOf(list.records[i]));
	return rows;
}

class BaseItemsTest : public ::testing::Test {
protected:
	void SetUp() override { Reset(); }
	void TearDown() override { Reset(); }
	static void Reset()
	{
		// The own lists are emptied here by hand; ResetBaseItemLists then clears the shop's offer
		// and BaseItemCounts, as the first test checks.
		for (BaseItemList& list : OwnBaseItems) {
			for (BaseItemRecord& record : list.records)
				record = BaseItemRecord{};
			list.count = 0;
		}
		ResetBaseItemLists();
	}
};

TEST_F(BaseItemsTest, TheShopOfferFillsFreeSlotsUpToItsCapacity)
{
	struct Case {
		std::int32_t list;
		int index;
		std::int32_t capacity;
	};
	for (const Case& c : {Case{'*', 0, 10}, Case{'+', 1, 50}}) {
		SCOPED_TRACE(c.list);
		EXPECT_EQ(BaseListCapacity(c.list), c.capacity);
		// The ids differ but the name is shared, so an offer that grouped by name as the own lists
		// do would still have to end in arrival order.
		for (std::int32_t id = 1; id <= c.capacity; ++id)
			ASSERT_EQ(AddBaseItem(c.list, Part(id, "Same")), ' ');
		// The next one is dropped: an 11th body, a 51st part.
		EXPECT_EQ(AddBaseItem(c.list, Part(99, "More")), '"');
		EXPECT_EQ(ShopBaseItems[c.index].count, c.capacity);
		EXPECT_EQ(BaseItemCounts[c.index], c.capacity);
		// The slot just past the capacity must stay empty: for '*' that is records[10], which a
		// dropped 11th body must not have touched.
		EXPECT_EQ(ShopBaseItems[c.index].records[c.capacity].id, 0);
		// The offer keeps the order it came in, and the same id twice.
		EXPECT_EQ(ShopBaseItems[c.index].records[0].id, 1);
		EXPECT_EQ(ShopBaseItems[c.index].records[c.capacity - 1].id, c.capacity);
	}
	// An unknown list has capacity 0, so adding to it gets the same answer as adding to a full
	// one.
	EXPECT_EQ(BaseListCapacity('!'), 0);
	EXPECT_EQ(AddBaseItem('!', Part(1, "x")), '"');
	ResetBaseItemLists();
	EXPECT_EQ(ShopBaseItems[0].count, 0);
	EXPECT_EQ(ShopBaseItems[1].records[0].id, 0);
	EXPECT_EQ(BaseItemCounts[0], 0);
	EXPECT_EQ(BaseItemCounts[1], 0);
	// After a reset, filling starts again at slot 0.
	EXPECT_EQ(AddBaseItem('*', Part(3, "x")), ' ');
	EXPECT_EQ(ShopBaseItems[0].records[0].id, 3);
}

TEST_F(BaseItemsTest, OwnPartsAreReplacedByIdOrStandTogetherByName)
{
	EXPECT_EQ(UpdateBaseItem('+', Part(1, "Arm")), ' ');
	EXPECT_EQ(UpdateBaseItem('+', Part(2, "Top")), ' ');
	// A new name moves to the top; a known name stays right behind the first of its name.
	EXPECT_EQ(UpdateBaseItem('+', Part(3, "Back")), ' ');
	EXPECT_EQ(Rows(OwnBaseItems[1]), (std::vector<std::string>{"3:Back", "2:Top", "1:Arm"}));
	EXPECT_EQ(UpdateBaseItem('+', Part(4, "Top")), ' ');
	EXPECT_EQ(Rows(OwnBaseItems[1]), (std::vector<std::string>{"3:Back", "2:Top", "4:Top", "1:Arm"}));

	// A known id: replaced in place, its mounted mark kept.
	OwnBaseItems[1].records[2].mounted = 1;
	// "Topper" is a name the list does not hold, so a lookup by name would move the record to the
	// top. The id is matched first, which keeps it at index 2.
	BaseItemRecord changed = Part(4, "Topper");
	changed.price = 300;
	changed.type = 5;
	changed.s1 = 8;
	changed.mounted = 0;
	EXPECT_EQ(UpdateBaseItem('+', changed), ' ');
	EXPECT_EQ(Rows(OwnBaseItems[1]), (std::vector<std::string>{"3:Back", "2:Top", "4:Topper", "1:Arm"}));
	const BaseItemRecord& kept = OwnBaseItems[1].records[2];
	EXPECT_EQ(kept.mounted, 1);
	EXPECT_EQ(kept.price, 300);
	EXPECT_EQ(kept.type, 5);
	EXPECT_EQ(kept.s1, 8);

	// The two refusals differ: '#' names no own list and gives '!', while id 0 in a valid list
	// gives '"'. Neither changes the count of 4.
	EXPECT_EQ(UpdateBaseItem('#', Part(5, "x")), '!');
	EXPECT_EQ(UpdateBaseItem('+', Part(0, "Nothing")), '"');
	EXPECT_EQ(OwnBaseItems[1].count, 4);
	EXPECT_EQ(FindOwnBaseItem('+', 1), &OwnBaseItems[1].records[3]);
	// Empty slots carry id 0, so a search for 0 must find nothing rather than an unused record.
	EXPECT_EQ(FindOwnBaseItem('+', 0), nullptr);
	EXPECT_EQ(FindOwnBaseItem('*', 1), nullptr);
	EXPECT_EQ(FindOwnBaseItem('#', 1), nullptr);
}

TEST_F(BaseItemsTest, OwnListsHoldTheirCapacity)
{
	// One shared name sends each new record after the first through the grouping path, so the
	// limit is tested there too.
	for (std::int32_t id = 1; id <= 10; ++id)
		ASSERT_EQ(UpdateBaseItem('*', Part(id, "Body")), ' ');
	EXPECT_EQ(UpdateBaseItem('*', Part(11, "Body")), '"');
	for (std::int32_t id = 1; id <= 50; ++id)
		ASSERT_EQ(UpdateBaseItem('+', Part(id, "Part")), ' ');
	EXPECT_EQ(UpdateBaseItem('+', Part(51, "Part")), '"');
	EXPECT_EQ(OwnBaseItems[0].count, 10);
	EXPECT_EQ(OwnBaseItems[1].count, 50);
	// A full list still takes a known id.
	EXPECT_EQ(UpdateBaseItem('+', Part(50, "Renamed")), ' ');
	EXPECT_EQ(NameOf(*FindOwnBaseItem('+', 50)), "Renamed");
}

TEST_F(BaseItemsTest, CopiesCarryTheNameAndTheValues)
{
	BaseItemRecord source = Part(7, "Twenty-one units name");
	source.price = 1;
	source.b6 = 2;
	source.catalogNo = 3;
	source.kind = 4;
	source.type = 5;
	source.s1 = 6;
	source.mounted = 1;
	BaseItemRecord head;
	// The shorter copy takes the name, price, b6 and catalogNo but leaves type and mounted at
	// their defaults.
	head.CopyNamedStats(source);
	EXPECT_EQ(NameOf(head), "Twenty-one units name");
	EXPECT_EQ(head.price, 1);
	EXPECT_EQ(head.b6, 2);
	EXPECT_EQ(head.catalogNo, 3);
	EXPECT_EQ(head.type, 0);
	EXPECT_EQ(head.mounted, 0);
	BaseItemRecord whole;
	// The longer copy also takes mounted, whereas UpdateBaseItem keeps the mark of the record it
	// replaces.
	whole.CopyNamedStatsEx(source);
	EXPECT_EQ(whole.kind, 4);
	EXPECT_EQ(whole.type, 5);
	EXPECT_EQ(whole.s1, 6);
	EXPECT_EQ(whole.mounted, 1);
	BaseItemRecord tooLong;
	// The 21 units of the earlier name fit; 22 throw, and the name is left empty instead of cut
	// off.
	EXPECT_THROW(tooLong.SetName("Twenty-two units name!"), kr::NotEnoughSpaceException);
	EXPECT_EQ(tooLong.name.Count(), 0u);
}

// The item list message's entry: a shop record read in append mode from the reader's
// cursor, as the '4' '*' and '4' '+' messages hand it over.
TEST_F(BaseItemsTest, TheAppendEntryReadsOneRecordIntoTheOffer)
{
	const std::string body = N(5, 2) + D(4) + "Core" + N(0, 2) + N(801, 2) + N(3001, 2) + N(40, 2) + N(300, 3)
		+ N(9000, 4) + N(77777, 5) + N(25, 2);
	kr::PacketReader reader(reinterpret_cast<const std::uint8_t*>(body.data()),
		reinterpret_cast<const std::uint8_t*>(body.data() + body.size()));
	ReadBaseItemList(reader, false, true);
	EXPECT_EQ(reader.Remaining(), 0u);
	ASSERT_EQ(ShopBaseItems[0].count, 1);
	EXPECT_EQ(ShopBaseItems[0].records[0].baseValue, -999);
	// The body carries 801 and the record holds 800, one lower.
	EXPECT_EQ(ShopBaseItems[0].records[0].catalogNo, 800);
	EXPECT_EQ(OwnBaseItems[0].count, 0);
	// Cut short it throws and adds nothing.
	kr::PacketReader shortReader(reinterpret_cast<const std::uint8_t*>(body.data()),
		reinterpret_cast<const std::uint8_t*>(body.data() + body.size() - 1));
	EXPECT_THROW(ReadBaseItemList(shortReader, false, true), kr::NotEnoughSourceException);
	EXPECT_EQ(ShopBaseItems[0].count, 1);
}

}  // namespace
