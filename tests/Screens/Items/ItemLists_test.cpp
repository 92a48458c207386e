// The tables built from the own inventory (the lab part lists with their mount marks, the
// resource list), the mount marks of the designs, and the routing of a received record by
// target and screen.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Screens/Items/ItemTables.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"

namespace {

ItemRecord Rec(std::int32_t kind, std::int32_t id, std::int32_t levelReq = 1, std::int32_t type = 0)
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.levelReq = levelReq;
	r.type = type;
	r.name.AssignRange(kr::RangeW(L"P"));
	return r;
}

void ClearDesigns()
{
	for (RobotAssembly& design : RobotAssemblies)
		design = RobotAssembly{};
	AssemblySet = 0;
}

class ItemListsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ScreenState = SCREEN_LOBBY;
		InitInventoryLists();
		ResetLabPartLists();
		ResetResourceList();
		ClearDesigns();
		LabShop::lists = {};
		RemodelShop::lists = {};
		for (std::int32_t& n : LabShop::lists.counts)
			n = 0;
		InitRemodelGlobals();
	}
	void TearDown() override
	{
		TheMultiExchangeShop = nullptr;
		TheExchangeShop = nullptr;
		ExchangeCursor = ExchangeCursorState{};
		ClearDesigns();
		ScreenState = SCREEN_CHANNEL_SELECT;
	}
	static const ItemRecord* Lab(std::int32_t kind, std::int32_t id)
	{
		const std::int32_t c = kind - ' ';
		for (std::int32_t i = 0; i < LabParts.counts[c]; ++i)
			if (LabParts.records[c][i].id == id)
				return &LabParts.records[c][i];
		return nullptr;
	}
};

}  // namespace

TEST_F(ItemListsTest, ResetLeavesEveryLabRecordEmptyWithItsLabFlag)
{
	LabParts.records[1][200].id = 4;
	LabParts.counts[1] = 7;
	ResetLabPartLists();
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
		EXPECT_EQ(LabParts.counts[c], 0);
		for (const ItemRecord& r : LabParts.records[c]) {
			ASSERT_EQ(r.id, 0);
			ASSERT_EQ(r.labFlag, 1);
		}
	}
}

TEST_F(ItemListsTest, TheLabListsMarkThePartsOfTheCurrentSetsDesigns)
{
	for (std::int32_t id = 1; id <= 3; ++id) {
		UpsertOwnItem(' ', Rec(' ', id));
		UpsertOwnItem('!', Rec('!', id));
		UpsertOwnItem('"', Rec('"', id));
	}
	UpsertOwnItem('#', Rec('#', 1, 1, 5));
	UpsertOwnItem('#', Rec('#', 2, 1, 7));
	UpsertOwnItem('#', Rec('#', 3, 1, RUNE_ITEM_TYPE));
	UpsertOwnItem('#', Rec(' ', 4, 1, RUNE_ITEM_TYPE));  // filed under '#' by the resource shop
	OwnItems.records[0][0].inUse = 1;  // a stale mark the lab copy does not take
	// Design 1 mounts ' ' 1, '!' 2 and '"' 3; design 4 mounts ' ' 2 and '#' 1; design 12 (the
	// next set) mounts ' ' 3.
	RobotAssemblies[0].partId[0] = 1;
	RobotAssemblies[0].partId[1] = 2;
	RobotAssemblies[0].partId[2] = 3;
	RobotAssemblies[3].partId[0] = 2;
	RobotAssemblies[3].partId[3] = 1;
	RobotAssemblies[11].partId[0] = 3;
	const std::int32_t resets = LabSelectionResets;

	ResetLabPartLists();
	BuildLabPartLists();

	EXPECT_EQ(LabSelectionResets, resets + 1);
	EXPECT_EQ(LabParts.counts[0], 3);
	EXPECT_EQ(LabParts.counts[1], 3);
	EXPECT_EQ(LabParts.counts[2], 3);
	EXPECT_EQ(LabParts.counts[3], 4);
	struct Expect {
		std::int32_t kind, id, assemblyNo, inUse, labFlag;
	};
	const Expect expected[] = {
		{' ', 1, 1, 1, 0},
		{' ', 2, 4, 1, 0},
		{' ', 3, 0, 0, 1},  // mounted only by a design of another set
		{'!', 1, 0, 0, 1},
		{'!', 2, 1, 1, 0},
		{'"', 3, 1, 1, 0},
		{'#', 1, 4, 1, 0},
		{'#', 2, 0, 0, 0},  // a consumable is not picked in the lab
		{'#', 3, 0, 0, 0},  // nor is a rune
		{'#', 4, 0, 0, 0},  // whatever kind the record says
	};
	for (const Expect& e : expected) {
		SCOPED_TRACE(testing::Message() << static_cast<char>(e.kind) << e.id);
		const ItemRecord* r = Lab(e.kind, e.id);
		ASSERT_NE(r, nullptr);
		EXPECT_EQ(r->assemblyNo, e.assemblyNo);
		EXPECT_EQ(r->inUse, e.inUse);
		EXPECT_EQ(r->labFlag, e.labFlag);
	}
	// The own inventory's mount marks cover all 30 designs.
	EXPECT_EQ(FindOwnItem(' ', 1)->inUse, 1);
	EXPECT_EQ(FindOwnItem(' ', 3)->inUse, 1);
	EXPECT_EQ(FindOwnItem('!', 1)->inUse, 0);
	EXPECT_EQ(FindOwnItem('#', 1)->inUse, 1);
	EXPECT_EQ(FindOwnItem('#', 2)->inUse, 0);
	// The empty records after the live ones keep the flag of an empty entry.
	EXPECT_EQ(LabParts.records[0][3].labFlag, 1);
}

TEST_F(ItemListsTest, TheLabListsFollowTheCurrentSet)
{
	UpsertOwnItem(' ', Rec(' ', 5));
	RobotAssemblies[0].partId[0] = 5;
	RobotAssemblies[25].partId[0] = 5;
	for (const std::int32_t set : {0, 2, 7}) {
		SCOPED_TRACE(set);
		AssemblySet = set;
		ResetLabPartLists();
		BuildLabPartLists();
		EXPECT_EQ(Lab(' ', 5)->assemblyNo, set == 2 ? 26 : 1);  // a set outside the three is set 0
	}
}

TEST_F(ItemListsTest, AWeaponOfCatalogueNumber3502TakesItsClassFromTheBody)
{
	struct Case {
		std::int32_t catalogNo;
		bool body;
		std::int32_t s3;
		std::int32_t b6;
	};
	const Case cases[] = {
		{3502, true, 9, ' '},
		{3502, true, 10, '"'},
		{3502, true, 0, ' '},
		{3502, false, 0, 7},  // no body: unchanged
		{3501, true, 20, 7},  // another weapon: unchanged
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.catalogNo << " " << c.s3);
		InitInventoryLists();
		ClearDesigns();
		ItemRecord body = Rec(' ', 1);
		body.s3 = c.s3;
		if (c.body)
			UpsertOwnItem(' ', body);
		ItemRecord weapon = Rec('"', 2);
		weapon.catalogNo = c.catalogNo;
		weapon.b6 = 7;
		UpsertOwnItem('"', weapon);
		RobotAssemblies[17].partId[0] = 1;
		RobotAssemblies[17].partId[2] = 2;
		MarkMountedParts();
		EXPECT_EQ(FindOwnItem('"', 2)->b6, c.b6);
		EXPECT_EQ(FindOwnItem('"', 2)->inUse, 1);
	}
}

TEST_F(ItemListsTest, TheResourceListHoldsTheOwnRunesInOrder)
{
	UpsertOwnItem('#', Rec('#', 1, 1, RUNE_ITEM_TYPE));
	UpsertOwnItem('#', Rec('#', 2, 2, 5));
	UpsertOwnItem('#', Rec('#', 3, 3, RUNE_ITEM_TYPE));
	UpsertOwnItem(' ', Rec(' ', 4, 1, RUNE_ITEM_TYPE));  // not a '#' item
	ResourceList.count = 9;
	ResourceList.records[8].id = 99;
	ResetResourceList();
	EXPECT_EQ(ResourceList.count, 0);
	EXPECT_EQ(ResourceList.records[8].id, 0);
	BuildResourceList();
	ASSERT_EQ(ResourceList.count, 2);
	EXPECT_EQ(ResourceList.records[0].id, 1);
	EXPECT_EQ(ResourceList.records[1].id, 3);
}

TEST_F(ItemListsTest, AnOwnRecordGoesWhereTheShownScreenWantsIt)
{
	// Any other screen: the own inventory under the record's kind.
	ApplyItemRecord(Rec('!', 8), 0, 0, 0);
	EXPECT_NE(FindOwnItem('!', 8), nullptr);

	// The remodel screen works on a copy; the inventory is left alone.
	ScreenState = SCREEN_REMODEL;
	ItemRecord held = Rec('"', 9);
	held.price = 5;
	ApplyItemRecord(held, 0, 0, 0);
	EXPECT_EQ(FindOwnItem('"', 9), nullptr);
	EXPECT_EQ(RemodelWorkingKind, '"');
	ASSERT_EQ(RemodelWorkingCopies.size(), 1u);
	EXPECT_EQ(RemodelWorkingCopies[0].price, 5);

	// The resource shop: under '#' whatever the kind; runes also join the resource list.
	ScreenState = SCREEN_RESOURCE_SHOP;
	ResourceList.count = -4;
	ApplyItemRecord(Rec(' ', 10, 1, RUNE_ITEM_TYPE), 0, 0, 0);
	ApplyItemRecord(Rec('!', 11, 1, 5), 0, 0, 0);
	EXPECT_NE(FindOwnItem('#', 10), nullptr);
	EXPECT_NE(FindOwnItem('#', 11), nullptr);
	EXPECT_EQ(FindOwnItem(' ', 10), nullptr);
	EXPECT_EQ(ResourceList.count, 1);
	EXPECT_EQ(ResourceList.records[0].id, 10);
	ResourceList.count = static_cast<std::int32_t>(ITEM_TABLE_RECORDS);
	ApplyItemRecord(Rec('#', 12, 1, RUNE_ITEM_TYPE), 0, 0, 0);
	EXPECT_EQ(ResourceList.count, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));  // full: nothing more
}

TEST_F(ItemListsTest, TheTradeScreensSeeTheOwnRecordsAndFollowThem)
{
	MultiExchangeShop multi;
	TheMultiExchangeShop = &multi;
	MultiExchangeCursor = MultiExchangeCursorState{};
	ScreenState = SCREEN_MULTI_EXCHANGE_SHOP;
	UpsertOwnItem(' ', Rec(' ', 1, 1));
	UpsertOwnItem(' ', Rec(' ', 2, 9));
	multi.selection[0] = 0;
	multi.rowPosition[0] = 3;
	multi.ownCategory = 2;
	multi.noOwnSelection = true;
	ApplyItemRecord(Rec(' ', 3, 5), 0, 0, 0);  // sinks to position 1
	ASSERT_EQ(multi.receivedCount, 1);
	EXPECT_TRUE(multi.receivedShown);
	EXPECT_EQ(multi.received[0].id, 3);
	EXPECT_EQ(multi.received[0].category, 0);
	EXPECT_EQ(multi.selection[0], 1);
	EXPECT_EQ(multi.rowPosition[0], 4);
	EXPECT_EQ(multi.ownCategory, 0);
	EXPECT_FALSE(multi.noOwnSelection);
	EXPECT_EQ(MultiExchangeCursor.rememberedRow[0], 1);
	ApplyItemRecord(Rec(' ', 4, 0), 0, 0, 0);  // to position 0: the first row stays within 0
	EXPECT_EQ(multi.selection[0], 0);
	EXPECT_EQ(multi.rowPosition[0], 3);
	EXPECT_EQ(MultiExchangeCursor.rememberedRow[0], 1);  // 0 is not remembered
	ASSERT_EQ(multi.receivedCount, 2);

	ExchangeShop shop;
	TheExchangeShop = &shop;
	ScreenState = SCREEN_EXCHANGE_SHOP;
	ApplyItemRecord(Rec('"', 5, 3), 0, 0, 0);
	ApplyItemRecord(Rec('"', 6, 1), 0, 0, 0);
	// The new record is selected where it landed.
	EXPECT_EQ(shop.ownCategory, 2);
	EXPECT_EQ(shop.ownSelection[2], 0);
	EXPECT_FALSE(shop.noOwnSelection);
	ApplyItemRecord(Rec('"', 7, 2), 0, 0, 0);
	EXPECT_EQ(shop.ownSelection[2], 1);
	EXPECT_EQ(shop.ownRow[2], 1);
	ASSERT_NE(shop.SelectedOwnRecord(), nullptr);
	EXPECT_EQ(shop.SelectedOwnRecord()->id, 7);
	EXPECT_EQ(ExchangeCursor.rememberedRow[2], 1);
	EXPECT_NE(FindOwnItem('"', 7), nullptr);

	// Without their screens the records only go into the inventory.
	TheMultiExchangeShop = nullptr;
	TheExchangeShop = nullptr;
	ApplyItemRecord(Rec('#', 8), 0, 0, 0);
	ScreenState = SCREEN_MULTI_EXCHANGE_SHOP;
	ApplyItemRecord(Rec('#', 9), 0, 0, 0);
	EXPECT_NE(FindOwnItem('#', 8), nullptr);
	EXPECT_NE(FindOwnItem('#', 9), nullptr);
}

TEST_F(ItemListsTest, TheOtherTargetsFeedTheShopsAndThePartnerSide)
{
	MultiExchangeShop multi;
	ExchangeShop shop;
	TheMultiExchangeShop = &multi;
	TheExchangeShop = &shop;
	ItemRecord original = Rec('!', 2);
	original.catalogNo = 1450;  // of the original line: no shop takes it

	ApplyItemRecord(Rec('!', 1), 1, 0, 0);
	ApplyItemRecord(original, 1, 0, 0);
	EXPECT_EQ(LabShop::lists.counts[1], 1);
	EXPECT_EQ(LabShop::lists.records[1][0].id, 1);

	// The partner's side takes it with the partner's id and the slot.
	ApplyItemRecord(Rec('!', 1), 2, 6, 2);
	EXPECT_TRUE(multi.partner.slots[2].used);
	EXPECT_EQ(multi.partner.slots[2].category, 1);
	EXPECT_EQ(multi.partner.slots[2].record.id, 1);

	ApplyItemRecord(Rec('#', 3), 3, 0, 0);
	ApplyItemRecord(original, 3, 0, 0);
	EXPECT_EQ(RemodelShop::lists.counts[3], 1);
	EXPECT_EQ(RemodelShop::lists.counts[1], 0);

	ApplyItemRecord(Rec('"', 4), 4, 0, 900);
	ASSERT_EQ(shop.stallCount, 1);
	EXPECT_EQ(shop.stallEntries[0].category, 2);
	EXPECT_EQ(shop.stallEntries[0].price, 900);

	ApplyItemRecord(Rec(' ', 5), 5, 0, 0);
	ApplyItemRecord(Rec(' ', 6), -1, 0, 0);
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c)
		EXPECT_EQ(OwnItems.counts[c], 0);
}
