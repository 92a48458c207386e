#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Net/MessageHandlers.h"
#include "Net/PacketReader.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// One base record as the server writes it; listB adds the base-lab statistics.
struct Wire {
	std::uint32_t id = 5;
	std::string name = "Core";
	std::uint32_t type = 2;
	std::uint32_t catalog = 801;  // as sent: stored one lower
	std::uint32_t baseValue = 3001;
	std::uint32_t load = 40;
	std::uint32_t a1 = 300;
	std::uint32_t stats[8] = {11, 12, 13, 14, 15, 16, 17, 18};  // a2 a3 b1 b2 b3 b4 b5 s2
	int b6 = 33, b7 = 34;
	std::uint32_t s1 = 9000, price = 77777, levelReq = 25;

	std::string Record(bool listB) const
	{
		std::string s = N(id, 2) + D(static_cast<int>(name.size())) + name + N(type, 2) + N(catalog, 2) + N(baseValue, 2)
			+ N(load, 2) + N(a1, 3);
		if (listB) {
			for (std::uint32_t v : stats)
				s += N(v, 2);
			s += D(b6) + D(b7);
		}
		return s + N(s1, 4) + N(price, 5) + N(levelReq, 2);
	}
};

std::string NameOf(const BaseItemRecord& record) { return Narrow(std::wstring(record.name.begin(), record.name.end())); }

// The ids of a list up to its count.
std::vector<std::int32_t> Ids(const BaseItemList& list)
{
	std::vector<std::int32_t> ids;
	for (std::int32_t i = 0; i < list.count; ++i)
		ids.push_back(list.records[i].id);
	return ids;
}

class BaseItemMessagesTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		for (BaseItemList& list : OwnBaseItems) {
			for (BaseItemRecord& record : list.records)
				record = BaseItemRecord{};
			list.count = 0;
		}
		ResetBaseItemLists();
		StoredBaseUnit = BaseUnitConfig{};
		BaseLabView = BaseUnitConfig{};
	}
};

TEST_F(BaseItemMessagesTest, BodiesAndPartsArriveWithTheirValues)
{
	const Wire body;
	Dispatch("M" + body.Record(false));
	ASSERT_EQ(OwnBaseItems[0].count, 1);
	const BaseItemRecord& b = OwnBaseItems[0].records[0];
	EXPECT_EQ(b.id, 5);
	EXPECT_EQ(NameOf(b), "Core");
	EXPECT_EQ(b.type, 2);
	EXPECT_EQ(b.catalogNo, 800);
	EXPECT_EQ(b.baseValue, -999);  // 3001 is a negative value sent with 4000 added
	EXPECT_EQ(b.load, 40);
	EXPECT_EQ(b.a1, 300);
	EXPECT_EQ(b.s1, 9000);
	EXPECT_EQ(b.price, 77777);
	EXPECT_EQ(b.levelReq, 25);
	EXPECT_EQ(b.a2, 0);  // a body has no base-lab statistics
	EXPECT_EQ(OwnBaseItems[1].count, 0);

	Wire part;
	part.id = 6;
	part.name = "Arm";
	part.baseValue = 3000;
	Dispatch("N" + part.Record(true));
	ASSERT_EQ(OwnBaseItems[1].count, 1);
	const BaseItemRecord& p = OwnBaseItems[1].records[0];
	EXPECT_EQ(NameOf(p), "Arm");
	EXPECT_EQ(p.baseValue, 3000);
	const std::int32_t stats[] = {p.a2, p.a3, p.b1, p.b2, p.b3, p.b4, p.b5, p.s2};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(stats[i], 11 + i) << "statistic " << i;
	EXPECT_EQ(p.b6, 33);
	EXPECT_EQ(p.b7, 34);
	EXPECT_EQ(p.s1, 9000);
	EXPECT_EQ(p.price, 77777);
	EXPECT_EQ(p.levelReq, 25);
	// The own lists are not the shop's offer.
	EXPECT_EQ(ShopBaseItems[0].count, 0);
	EXPECT_EQ(BaseItemCounts[1], 0);
}

TEST_F(BaseItemMessagesTest, AKnownIdIsReplacedAndKeepsItsMountedMark)
{
	Wire first;
	Dispatch("M" + first.Record(false));
	Wire other;
	other.id = 8;
	other.name = "Hull";
	Dispatch("M" + other.Record(false));
	FindOwnBaseItem('*', 5)->mounted = 1;
	Wire again = first;
	again.name = "Core2";
	again.price = 12;
	Dispatch("M" + again.Record(false));
	EXPECT_EQ(Ids(OwnBaseItems[0]), (std::vector<std::int32_t>{8, 5}));
	const BaseItemRecord* replaced = FindOwnBaseItem('*', 5);
	ASSERT_NE(replaced, nullptr);
	EXPECT_EQ(NameOf(*replaced), "Core2");
	EXPECT_EQ(replaced->price, 12);
	EXPECT_EQ(replaced->mounted, 1);
	EXPECT_EQ(OwnBaseItems[0].count, 2);
}

TEST_F(BaseItemMessagesTest, CutShortOrOverlongNamesChangeNothing)
{
	Wire part;
	part.id = 6;
	const std::string whole = "N" + part.Record(true);
	for (std::size_t cut = 1; cut < whole.size(); ++cut) {
		SCOPED_TRACE("cut at " + std::to_string(cut));
		Dispatch(whole.substr(0, cut));
		EXPECT_EQ(OwnBaseItems[1].count, 0);
		EXPECT_EQ(OwnBaseItems[1].records[0].id, 0);
	}
	Wire longName;
	longName.name = std::string(22, 'n');
	Dispatch("M" + longName.Record(false));
	Dispatch("N" + longName.Record(true));
	EXPECT_EQ(OwnBaseItems[0].count, 0);
	EXPECT_EQ(OwnBaseItems[1].count, 0);
	// 21 units fit.
	longName.name = std::string(21, 'n');
	Dispatch("M" + longName.Record(false));
	EXPECT_EQ(OwnBaseItems[0].count, 1);
}

TEST_F(BaseItemMessagesTest, TheBaseConfigurationMountsItsPartsAndSumsThem)
{
	Wire body;
	body.id = 1;
	body.load = 10;
	body.a1 = 100;
	Dispatch("M" + body.Record(false));
	// The parts of the slots ARM, BACK, BOOSTER, FRONT and TOP, and one left unmounted.
	for (std::uint32_t id = 2; id <= 7; ++id) {
		Wire part;
		part.id = id;
		part.name = "P" + std::to_string(id);
		part.type = id - 1;
		part.load = id;
		part.baseValue = 10 * id;
		part.a1 = id;
		Dispatch("N" + part.Record(true));
	}
	ScreenState = SCREEN_BASE_SHOP;
	Dispatch("L" + N(1, 2) + N(2, 2) + N(3, 2) + N(4, 2) + N(5, 2) + N(6, 2));
	EXPECT_EQ(NoticeText(), L"");
	const std::int32_t ids[] = {1, 2, 3, 4, 5, 6};
	for (int slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		EXPECT_EQ(StoredBaseUnit.partIds[slot], ids[slot]);
		EXPECT_EQ(BaseLabView.partIds[slot], ids[slot]);
	}
	EXPECT_EQ(FindOwnBaseItem('*', 1)->mounted, 1);
	for (std::int32_t id = 2; id <= 6; ++id)
		EXPECT_EQ(FindOwnBaseItem('+', id)->mounted, 1) << id;
	EXPECT_EQ(FindOwnBaseItem('+', 7)->mounted, 0);
	// load of every part; a1 of the body and the arm; baseValue of the back and the front;
	// s2 of the booster (18); a2 of the top (11).
	const BaseItemRecord& sum = StoredBaseUnit.summary;
	EXPECT_EQ(sum.load, 10 + 2 + 3 + 4 + 5 + 6);
	EXPECT_EQ(sum.a1, 100 + 2);
	EXPECT_EQ(sum.baseValue, 30 + 50);
	EXPECT_EQ(sum.s2, 18);
	EXPECT_EQ(sum.a2, 11);
	EXPECT_EQ(sum.b2, 14);
	EXPECT_EQ(sum.b6, 33);

	// A new configuration moves the marks; on the base lab the notice tells it.
	ScreenState = SCREEN_BASE_LAB;
	Dispatch("L" + N(1, 2) + N(7, 2) + N(0, 2) + N(0, 2) + N(0, 2) + N(0, 2));
	EXPECT_EQ(NoticeText(), T(1544));
	EXPECT_EQ(FindOwnBaseItem('+', 2)->mounted, 0);
	EXPECT_EQ(FindOwnBaseItem('+', 7)->mounted, 1);
	EXPECT_EQ(BaseLabView.partIds[BASE_SLOT_ARM], 7);
	EXPECT_EQ(StoredBaseUnit.summary.load, 10 + 7);

	// Cut short, the configuration stays.
	Dispatch("L" + N(9, 2) + N(9, 2) + N(9, 2) + N(9, 2) + N(9, 2) + std::string(1, ' '));
	EXPECT_EQ(StoredBaseUnit.partIds[BASE_SLOT_BODY], 1);
}

// The item list message hands its base records on from its second byte: a payload that
// begins with '*' or '+' instead of 'M' or 'N' is the shop's offer.
TEST_F(BaseItemMessagesTest, APayloadBeginningWithTheListCodeIsTheShopOffer)
{
	Wire body;
	const std::string bodies = "*" + body.Record(false);
	OnBaseItemListA(Payload(reinterpret_cast<const std::uint8_t*>(bodies.data()), bodies.size()));
	OnBaseItemListA(Payload(reinterpret_cast<const std::uint8_t*>(bodies.data()), bodies.size()));
	Wire part;
	part.id = 9;
	const std::string parts = "+" + part.Record(true);
	OnBaseItemListB(Payload(reinterpret_cast<const std::uint8_t*>(parts.data()), parts.size()));
	EXPECT_EQ(Ids(ShopBaseItems[0]), (std::vector<std::int32_t>{5, 5}));
	EXPECT_EQ(Ids(ShopBaseItems[1]), (std::vector<std::int32_t>{9}));
	EXPECT_EQ(BaseItemCounts[0], 2);
	EXPECT_EQ(BaseItemCounts[1], 1);
	EXPECT_EQ(OwnBaseItems[0].count, 0);
	EXPECT_EQ(OwnBaseItems[1].count, 0);
}

// The shop's offer comes through the item list message ('4' '*' and '4' '+'), which hands
// the record to ReadBaseItemList in append mode.
TEST_F(BaseItemMessagesTest, TheShopOfferComesThroughTheItemListMessage)
{
	Wire body;
	Dispatch("4*" + body.Record(false));
	Dispatch("4*" + body.Record(false));
	Wire part;
	part.id = 9;
	Dispatch("4+" + part.Record(true));
	EXPECT_EQ(Ids(ShopBaseItems[0]), (std::vector<std::int32_t>{5, 5}));
	EXPECT_EQ(Ids(ShopBaseItems[1]), (std::vector<std::int32_t>{9}));
	EXPECT_EQ(BaseItemCounts[0], 2);
	EXPECT_EQ(BaseItemCounts[1], 1);
	// The same record coming as 'M' is an own part.
	Dispatch("M" + body.Record(false));
	EXPECT_EQ(Ids(OwnBaseItems[0]), (std::vector<std::int32_t>{5}));
	EXPECT_EQ(ShopBaseItems[0].count, 2);
}

}  // namespace
