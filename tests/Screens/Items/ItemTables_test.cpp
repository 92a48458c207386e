// The own inventory's upkeep: the level order of new records, replacement in place, the
// capacities, removal and lookup, the refusal of kinds outside the four, and the shared
// payload cursor.
#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/ScreenState.h"

namespace {

// The name has a default because it takes part in the sorting: records with equal level and equal
// name keep their order of arrival. The kind inside the record is separate from the kind passed to
// UpsertOwnItem, so tests of other categories give both.
ItemRecord Rec(std::int32_t id, std::int32_t levelReq, const wchar_t* name = L"P", std::int32_t kind = ' ')
{
	ItemRecord r;
	r.id = id;
	r.kind = kind;
	r.levelReq = levelReq;
	r.name.AssignRange(kr::RangeW(name, name + std::wcslen(name)));
	return r;
}

// The category of a kind as "id:levelReq" entries up to its count.
std::vector<std::string> Listed(std::int32_t kind)
{
	std::vector<std::string> out;
	// The four kinds are consecutive characters from the space on, so the difference is the
	// category index 0 to 3.
	const std::int32_t c = kind - ' ';
	for (std::int32_t i = 0; i < OwnItems.counts[c]; ++i)
		out.push_back(std::to_string(OwnItems.records[c][i].id) + ":" + std::to_string(OwnItems.records[c][i].levelReq));
	return out;
}

class ItemTablesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ScreenState = SCREEN_LOBBY;
		// The inventory is global, so records of an earlier test would otherwise still be owned
		// here.
		InitInventoryLists();
	}
};

}  // namespace

TEST_F(ItemTablesTest, ANewRecordSinksBelowGreaterKeysAndOtherNamesOfItsKey)
{
	struct Case {
		const wchar_t* newName;
		std::vector<std::string> expected;
		std::int32_t position;
	};
	const Case cases[] = {
		// another name: below the existing 5 "X"
		{L"Y", {"1:3", "9:5", "2:5", "3:7"}, 1},
		// the same name: it stops right behind the existing "X"
		{L"X", {"1:3", "2:5", "9:5", "3:7"}, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.position);
		InitInventoryLists();
		// The returned character is a result code, not a kind: a space means stored or replaced,
		// and " means the record was not taken.
		ASSERT_EQ(UpsertOwnItem(' ', Rec(1, 3)), ' ');
		ASSERT_EQ(UpsertOwnItem(' ', Rec(2, 5, L"X")), ' ');
		ASSERT_EQ(UpsertOwnItem(' ', Rec(3, 7)), ' ');
		// The record enters at index 3 and moves up past 3:7. At 2:5 the keys are equal: the name
		// Y passes it and ends at index 1, the name X stops behind it at index 2.
		EXPECT_EQ(UpsertOwnItem(' ', Rec(9, 5, c.newName)), ' ');
		EXPECT_EQ(Listed(' '), c.expected);
		EXPECT_EQ(OwnItems.counts[0], 4);
	}
}

TEST_F(ItemTablesTest, SortReturnsTheFinalPositionAndHoldsTheCountWithinTheTable)
{
	UpsertOwnItem('#', Rec(1, 4, L"A", '#'));
	UpsertOwnItem('#', Rec(2, 8, L"B", '#'));
	// The record and the count are written directly, because UpsertOwnItem would already sort. Key
	// 1 then moves from index 2 past 8 and 4 to index 0.
	OwnItems.records[3][2] = Rec(3, 1, L"C", '#');
	OwnItems.counts[3] = 3;
	EXPECT_EQ(SortNewOwnItem(3, 2), 0);
	EXPECT_EQ(Listed('#'), (std::vector<std::string>{"3:1", "1:4", "2:8"}));

	// A count beyond the table is held at 301 before the pass: no record past it is touched.
	OwnItems.counts[3] = 5000;
	// Index 300 is the last slot of the table. It and its neighbour are both empty, with equal key
	// and name, so nothing moves and the index comes back unchanged.
	EXPECT_EQ(SortNewOwnItem(3, 300), 300);
	EXPECT_EQ(OwnItems.counts[3], 301);
	// A category outside the table changes nothing.
	EXPECT_EQ(SortNewOwnItem(4, 7), 7);
	EXPECT_EQ(SortNewOwnItem(-1, 7), 7);
}

TEST_F(ItemTablesTest, AReceivedRecordWithAnOwnedIdReplacesItInPlaceKeepingItsMountMark)
{
	UpsertOwnItem('!', Rec(1, 3, L"P", '!'));
	UpsertOwnItem('!', Rec(2, 5, L"P", '!'));
	UpsertOwnItem('!', Rec(3, 7, L"P", '!'));
	OwnItems.records[1][1].inUse = 1;
	// The update arrives with inUse at its default, so the 1 found afterwards can only come from
	// the record it replaced.
	ItemRecord update = Rec(2, 5, L"New", '!');
	update.price = 77;
	EXPECT_EQ(UpsertOwnItem('!', update), ' ');
	EXPECT_EQ(Listed('!'), (std::vector<std::string>{"1:3", "2:5", "3:7"}));
	EXPECT_EQ(OwnItems.records[1][1].price, 77);
	EXPECT_EQ(OwnItems.records[1][1].inUse, 1);
	EXPECT_EQ(OwnItems.counts[1], 3);
}

TEST_F(ItemTablesTest, AReplacementWithAnotherLevelKeyIsSortedAgain)
{
	for (std::int32_t id = 1; id <= 4; ++id)
		UpsertOwnItem('"', Rec(id, id * 10, L"P", '"'));
	OwnItems.records[2][0].inUse = 1;
	// The new key 35 takes record 1 from index 0 down past 20 and 30. The next replacement goes
	// the other way, with key 5 moving from the last index to the first, so sorting again has to
	// work in both directions.
	EXPECT_EQ(UpsertOwnItem('"', Rec(1, 35, L"P", '"')), ' ');
	EXPECT_EQ(Listed('"'), (std::vector<std::string>{"2:20", "3:30", "1:35", "4:40"}));
	// The mount mark moves with its record to index 2 and does not stay at the old place.
	EXPECT_EQ(OwnItems.records[2][2].inUse, 1);
	EXPECT_EQ(UpsertOwnItem('"', Rec(4, 5, L"P", '"')), ' ');
	EXPECT_EQ(Listed('"'), (std::vector<std::string>{"4:5", "2:20", "3:30", "1:35"}));
	EXPECT_EQ(OwnItems.counts[2], 4);
}

TEST_F(ItemTablesTest, EachCategoryTakesItsCapacityAndDropsTheNextRecord)
{
	struct Case {
		std::int32_t kind;
		std::int32_t capacity;
	};
	// With equal keys and names no record moves, so id n lies at index n - 1 and the refused one
	// would have landed at index capacity.
	for (const Case c : {Case{' ', 150}, Case{'!', 150}, Case{'"', 150}, Case{'#', 300}}) {
		SCOPED_TRACE(c.kind);
		EXPECT_EQ(CategoryCapacity(c.kind), c.capacity);
		for (std::int32_t id = 1; id <= c.capacity; ++id)
			ASSERT_EQ(UpsertOwnItem(c.kind, Rec(id, 1, L"P", c.kind)), ' ');
		EXPECT_EQ(UpsertOwnItem(c.kind, Rec(c.capacity + 1, 1, L"P", c.kind)), '"');
		EXPECT_EQ(OwnItems.counts[c.kind - ' '], c.capacity);
		EXPECT_EQ(FindOwnItem(c.kind, c.capacity + 1), nullptr);
		// The slot behind a full category stays empty. FindOwnItem stops at the first empty
		// record, so this slot ends its search.
		EXPECT_EQ(OwnItems.records[c.kind - ' '][c.capacity].id, 0);
		// A record already owned is still replaced in a full category.
		EXPECT_EQ(UpsertOwnItem(c.kind, Rec(c.capacity, 1, L"Q", c.kind)), ' ');
	}
	EXPECT_EQ(CategoryCapacity(31), 0);
	EXPECT_EQ(CategoryCapacity(36), 0);
}

TEST_F(ItemTablesTest, KindsOutsideTheFourAreRefused)
{
	// Id 5 is owned in the last category. A refused kind that fell back to a real category could
	// find, replace or remove it there.
	UpsertOwnItem('#', Rec(5, 1, L"P", '#'));
	const std::vector<std::int32_t> before(std::begin(OwnItems.counts), std::end(OwnItems.counts));
	// 31 and 36 lie directly beside the valid range. The others would give indexes far outside the
	// table, such as 0 - 32 = -32.
	for (const std::int32_t kind : {0, 31, 36, 255, -1, 0x7FFFFFFF}) {
		SCOPED_TRACE(kind);
		EXPECT_EQ(UpsertOwnItem(kind, Rec(5, 1)), '"');
		EXPECT_EQ(FindOwnItem(kind, 5), nullptr);
		// Removal returns nothing, so its lack of effect is checked after the loop through the
		// counts and the owned record.
		RemoveOwnItem(kind, 5);
	}
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c)
		EXPECT_EQ(OwnItems.counts[c], before[c]);
	EXPECT_EQ(OwnItems.records[3][0].id, 5);
}

TEST_F(ItemTablesTest, RemovalMovesTheLaterRecordsUp)
{
	for (std::int32_t id = 1; id <= 4; ++id)
		UpsertOwnItem(' ', Rec(id, id));
	RemoveOwnItem(' ', 2);
	EXPECT_EQ(Listed(' '), (std::vector<std::string>{"1:1", "3:3", "4:4"}));
	// The slot freed at the end has to be cleared; otherwise record 4 would be there twice.
	EXPECT_EQ(OwnItems.records[0][3].id, 0);
	EXPECT_EQ(FindOwnItem(' ', 2), nullptr);
	// An id not owned, and id 0, change nothing.
	RemoveOwnItem(' ', 99);
	// Id 0 marks an empty slot. Matching it like any other id would hit the first free slot and
	// lower the count from 3 to 2.
	RemoveOwnItem(' ', 0);
	EXPECT_EQ(OwnItems.counts[0], 3);
}

TEST_F(ItemTablesTest, RemovingTheLastLiveRecordLeavesAnEmptyCategory)
{
	ItemRecord only = Rec(7, 1);
	// A second field with a value shows that removal clears the record and not just its id.
	only.catalogNo = 1234;
	UpsertOwnItem(' ', only);
	RemoveOwnItem(' ', 7);
	EXPECT_EQ(OwnItems.counts[0], 0);
	EXPECT_EQ(OwnItems.records[0][0].id, 0);
	EXPECT_EQ(OwnItems.records[0][0].catalogNo, 0);
	// The count never falls below 0.
	OwnItems.records[0][0] = Rec(8, 1);
	// The record is present although the count says 0. Removal finds it by id, clears it and
	// leaves the count at 0 instead of making it -1.
	OwnItems.counts[0] = 0;
	RemoveOwnItem(' ', 8);
	EXPECT_EQ(OwnItems.counts[0], 0);
	EXPECT_EQ(OwnItems.records[0][0].id, 0);
}

TEST_F(ItemTablesTest, FindStopsAtTheFirstEmptyRecordAndNeverFindsIdZero)
{
	UpsertOwnItem('"', Rec(4, 1, L"P", '"'));
	UpsertOwnItem('"', Rec(6, 2, L"P", '"'));
	ASSERT_NE(FindOwnItem('"', 6), nullptr);
	EXPECT_EQ(FindOwnItem('"', 6)->levelReq, 2);
	EXPECT_EQ(FindOwnItem('"', 0), nullptr);
	EXPECT_EQ(FindOwnItem(' ', 6), nullptr);
	// A record behind an empty one is not live.
	OwnItems.records[2][5] = Rec(9, 1, L"P", '"');
	EXPECT_EQ(FindOwnItem('"', 9), nullptr);
}

TEST_F(ItemTablesTest, InitialisationEmptiesEveryCategory)
{
	UpsertOwnItem(' ', Rec(1, 1));
	// The last slot lies beyond the count of 0, so emptying just the counted records would miss
	// it.
	OwnItems.records[3][300].id = 3;
	EmptyItemRecord.id = 5;
	InitInventoryLists();
	EXPECT_EQ(EmptyItemRecord.id, 0);
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
		EXPECT_EQ(OwnItems.counts[c], 0);
		for (const ItemRecord& r : OwnItems.records[c])
			ASSERT_EQ(r.id, 0);
	}
}

TEST(ItemCursor, ReadsNumbersAndRefusesReadsPastThePayload)
{
	// Each character is a base-95 digit counted from the space: ! is 1 and " is 2. The payload
	// holds numbers of two, four and five digits, 11 bytes in all.
	const std::string bytes = std::string("!\"") + "  !!" + "~~~~~";
	SharedItemCursor = {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0};
	EXPECT_EQ(ReadCursorNumber2(), 97u);  // 1 * 95 + 2
	EXPECT_EQ(ReadCursorNumber4(), 96u);
	// Five times the highest digit, 94, is 95^5 - 1 = 7737809374. That exceeds 32 bits and wraps
	// to 3442842078 without an error.
	EXPECT_EQ(ReadCursorNumber5(), static_cast<std::uint32_t>(7737809374ull % 4294967296ull));
	EXPECT_EQ(SharedItemCursor.index, 11u);
	EXPECT_THROW(ReadCursorNumber2(), kr::NotEnoughSourceException);
	// A refused read leaves the index where it was.
	EXPECT_EQ(SharedItemCursor.index, 11u);
	// Three bytes remain, one too few for a number of four digits.
	SharedItemCursor.index = 8;
	EXPECT_THROW(ReadCursorNumber4(), kr::NotEnoughSourceException);
	// In unsigned arithmetic 11 - 50 is a huge number, so a check on the bytes left has to deal
	// with an index past the end.
	SharedItemCursor.index = 50;  // an index already past the end
	EXPECT_THROW(ReadCursorNumber2(), kr::NotEnoughSourceException);
	// An empty cursor has no payload, so the read must be refused before a byte is fetched. This
	// also drops the global cursor's pointer into the local string.
	SharedItemCursor = {};
	EXPECT_THROW(ReadCursorNumber5(), kr::NotEnoughSourceException);
}
