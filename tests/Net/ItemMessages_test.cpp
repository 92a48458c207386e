// The item messages through the real dispatcher: the four record messages, the shop lists
// ('4'), the trade results ('5'), the search notes ('X') and the search results with the
// item removal ('['); a bad message is dropped whole and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Sound/SoundSystem.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/TestObjects.h"
#include "NetTestSupport.h"
#include "Net/DispatchPacket.h"
#include "Net/OwnMarkedObject.h"
#include "Net/SessionMessages.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Items/ItemWire.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"
#include "Ui/Notice.h"
#include "World/Visual/Visual.h"

using item_wire::WireItem;
using net_test::D;
using net_test::Dispatch;
using net_test::N;

namespace {

WireItem Item(std::uint32_t id, const std::string& name = "Part")
{
	WireItem w;
	w.id = id;
	w.name = name;
	w.levelReq = 3;
	w.price = 4500;
	w.rateA = 149;
	w.rateB = 251;
	w.rateC = 50;
	return w;
}

// The own inventory's counts, for "nothing changed".
std::vector<std::int32_t> Counts()
{
	return std::vector<std::int32_t>(std::begin(OwnItems.counts), std::end(OwnItems.counts));
}

class ItemMessagesTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ScreenState = SCREEN_LOBBY;
		InitInventoryLists();
		LabShop::lists = {};
		RemodelShop::lists = {};
		for (std::int32_t& n : LabShop::lists.counts)
			n = 0;
		for (RobotAssembly& design : RobotAssemblies)
			design = RobotAssembly{};
		SearchResults = ItemSearchList{};
		InitRemodelGlobals();
		for (BaseItemList& list : OwnBaseItems)
			list = BaseItemList{};
	}
	void TearDown() override
	{
		for (RobotAssembly& design : RobotAssemblies)
			design = RobotAssembly{};
		ScreenState = SCREEN_CHANNEL_SELECT;
		NetTest::TearDown();
	}
	// The sounds a test counts, loaded on the fake device.
	void LoadSounds(std::initializer_list<std::uint32_t> ids)
	{
		for (const std::uint32_t id : ids)
			AddSound(id);
		soundDevice.AddRef();  // the reference the sound system takes over
		TheSoundSystem().AttachDevice(&soundDevice, nullptr);
		for (const std::uint32_t id : ids)
			ASSERT_EQ(TheSoundSystem().LoadSound(id).id, id);
	}
	int Plays(std::uint32_t id) const
	{
		int plays = 0;
		for (const fake::Buffer* copy : soundDevice.CopiesOf(TheSoundSystem().LoadedBuffer(id)))
			plays += copy->plays;
		return plays;
	}
};

}  // namespace

TEST_F(ItemMessagesTest, EachRecordMessageStoresAnOwnRecordOfItsKind)
{
	for (const std::int32_t kind : {32, 33, 34, 35}) {
		SCOPED_TRACE(kind);
		WireItem w = Item(100 + static_cast<std::uint32_t>(kind));
		w.s3 = 7;
		w.a1 = 8;
		w.b8 = 9;
		Dispatch(item_wire::RecordMessage(w, kind));
		const ItemRecord* r = FindOwnItem(kind, 100 + kind);
		ASSERT_NE(r, nullptr);
		EXPECT_EQ(r->kind, kind);
		EXPECT_EQ(r->price, 4500);
		EXPECT_EQ(r->levelReq, 3);
		EXPECT_EQ(r->s3, kind == 32 ? 7 : 0);
		EXPECT_EQ(r->a1, kind == 33 ? 8 : 0);
		EXPECT_EQ(r->b8, kind == 34 ? 9 : 0);
		// Hundredths rounded, but kind '#' keeps the wire values.
		EXPECT_EQ(r->rateA, kind == 35 ? 149 : 1);
		EXPECT_EQ(r->rateB, kind == 35 ? 251 : 3);
		EXPECT_EQ(r->rateC, kind == 35 ? 50 : 1);
		EXPECT_EQ(OwnItems.counts[kind - 32], 1);
	}
}

TEST_F(ItemMessagesTest, ABadRecordMessageIsDroppedWhole)
{
	Dispatch(item_wire::RecordMessage(Item(1), 32));
	const std::vector<std::int32_t> before = Counts();
	// A name of 22 units.
	for (const std::int32_t kind : {32, 33, 34, 35})
		Dispatch(item_wire::RecordMessage(Item(2, std::string(22, 'N')), kind));
	EXPECT_EQ(Counts(), before);
	// A payload cut anywhere: the record is never applied half read.
	const std::string whole = item_wire::RecordMessage(Item(3), 34);
	for (std::size_t cut = 1; cut < whole.size(); ++cut)
		Dispatch(whole.substr(0, cut));
	EXPECT_EQ(Counts(), before);
	EXPECT_EQ(FindOwnItem('"', 3), nullptr);
	// The dispatcher goes on with the next message.
	Dispatch(item_wire::RecordMessage(Item(4), 34));
	EXPECT_NE(FindOwnItem('"', 4), nullptr);
}

TEST_F(ItemMessagesTest, TheListMessageFeedsTheLabShopAndTheRemodelShop)
{
	struct Case {
		char code;
		std::int32_t kind;
		bool lab;
	};
	const Case cases[] = {
		{' ', 32, true}, {'!', 33, true}, {'"', 34, true}, {'#', 35, true},
		{'%', 32, false}, {'&', 33, false}, {'\'', 34, false}, {'(', 35, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.code);
		const std::int32_t cat = c.kind - 32;
		const std::int32_t labBefore = LabShop::lists.counts[cat];
		const std::int32_t remodelBefore = RemodelShop::lists.counts[cat];
		Dispatch(std::string("4") + c.code + item_wire::Record(Item(7), c.kind));
		WireItem original = Item(8);
		original.catalogNo = 1451;  // 1450 once stored: the original line
		Dispatch(std::string("4") + c.code + item_wire::Record(original, c.kind));
		EXPECT_EQ(LabShop::lists.counts[cat], labBefore + (c.lab ? 1 : 0));
		EXPECT_EQ(RemodelShop::lists.counts[cat], remodelBefore + (c.lab ? 0 : 1));
		const ItemTable& lists = c.lab ? LabShop::lists : RemodelShop::lists;
		EXPECT_EQ(lists.records[cat][0].id, 7);
		EXPECT_EQ(lists.records[cat][0].kind, c.kind);
		EXPECT_EQ(lists.records[cat][1].id, 0);
	}
	// The own inventory keeps an original-line record all the same.
	WireItem original = Item(9);
	original.catalogNo = 1451;
	Dispatch(item_wire::RecordMessage(original, 33));
	EXPECT_NE(FindOwnItem('!', 9), nullptr);
	// Other sub-codes, a short message and a too-long name change nothing.
	Dispatch("4");
	Dispatch(std::string("4$") + item_wire::Record(Item(10), 32));
	Dispatch(std::string("4)") + item_wire::Record(Item(10), 32));
	Dispatch(std::string("4 ") + item_wire::Record(Item(11, std::string(22, 'N')), 32));
	EXPECT_EQ(LabShop::lists.counts[0], 1);
	EXPECT_EQ(RemodelShop::lists.counts[0], 1);
}

TEST_F(ItemMessagesTest, TradeResultsUpdateTheStatusAndNameTheRefusal)
{
	LoadSounds({9, 10, 29});
	struct Case {
		char result;
		char list;
		std::string notice;
	};
	const Case cases[] = {
		{'!', ' ', "t1379"}, {'"', ' ', "t1361"}, {'#', '!', "t1362"}, {'#', '4', "t2850"},
		{'$', ' ', "t1363"}, {'%', ' ', "t1364"}, {'&', ' ', "t1365"}, {'\'', ' ', "t1366"},
		{'(', ' ', "t1367"}, {')', ' ', ""}, {'~', ' ', ""},
	};
	int refusals = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.result);
		NoticeObject.Clear();
		UserProfile.money = 0;
		Dispatch(std::string("5 ") + c.list + N(3, 4) + c.result + N(777, 5) + N(12, 4));
		EXPECT_EQ(UserProfile.money, 777);
		EXPECT_EQ(UserProfile.luck, 12);
		refusals += c.notice.empty() ? 0 : 1;
		EXPECT_EQ(Plays(29), refusals);
		EXPECT_EQ(Narrow(NoticeText()), c.notice);
	}
}

TEST_F(ItemMessagesTest, ASuccessfulSaleRemovesTheOwnItemWhereTheScreenSays)
{
	LoadSounds({9, 10, 29});
	Dispatch(item_wire::RecordMessage(Item(5), 33));
	Dispatch(item_wire::RecordMessage(Item(6), 35));
	ASSERT_NE(FindOwnItem('!', 5), nullptr);
	// Sale result ' ' only sounds; '!' removes the item of the list's kind.
	Dispatch(std::string("5 !") + N(5, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(Plays(9), 1);
	EXPECT_NE(FindOwnItem('!', 5), nullptr);
	Dispatch(std::string("5!!") + N(5, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(FindOwnItem('!', 5), nullptr);
	EXPECT_EQ(Plays(10), 1);
	// A list beyond the inventory's kinds names no category: nothing is removed.
	Dispatch(std::string("5!$") + N(6, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_NE(FindOwnItem('#', 6), nullptr);
	// A list outside ' ' to '4' stops before any of it.
	Dispatch(std::string("5!5") + N(6, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(Plays(10), 2);  // '$' still sounded as a sale
	EXPECT_NE(FindOwnItem('#', 6), nullptr);

	// On the remodel screen a changed '#' item is remembered.
	ScreenState = SCREEN_REMODEL;
	Dispatch(std::string("5!#") + N(6, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(RemodelConsumedId, 6);
	EXPECT_NE(FindOwnItem('#', 6), nullptr);

	// The base shop takes only its two lists.
	ScreenState = SCREEN_BASE_SHOP;
	BaseItemRecord basePart;
	basePart.id = 6;
	basePart.type = 1;
	ASSERT_EQ(UpdateBaseItem('+', basePart), ' ');
	Dispatch(std::string("5!#") + N(6, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(OwnBaseItems[1].count, 1);
	Dispatch(std::string("5!+") + N(6, 4) + " " + N(1, 5) + N(0, 4));
	EXPECT_EQ(OwnBaseItems[1].count, 0);
	EXPECT_EQ(FindOwnBaseItem('+', 6), nullptr);

	// A short status message changes nothing.
	UserProfile.money = 5;
	Dispatch(std::string("5!!") + N(5, 4) + " " + N(1, 5) + N(0, 3));
	EXPECT_EQ(UserProfile.money, 5);
}

TEST_F(ItemMessagesTest, TheRemovalMessageNotesTheItemAndClearsItsDesign)
{
	Dispatch(item_wire::RecordMessage(Item(5), 32));
	Dispatch(item_wire::RecordMessage(Item(6), 32));
	Dispatch(item_wire::RecordMessage(Item(7), 35));
	RobotAssemblies[2].name = L"Alpha";
	RobotAssemblies[2].partId[0] = 5;
	RobotAssemblies[3].partId[0] = 6;  // a design without a name is not in use
	RobotAssemblies[4].name = L"Beta";
	RobotAssemblies[4].partId[3] = 7;

	Dispatch(std::string("[#@") + D(5) + D(3));
	EXPECT_EQ(FindOwnItem(' ', 5), nullptr);
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t2569", "& t2570"}));
	EXPECT_TRUE(RobotAssemblies[2].name.empty());
	EXPECT_EQ(RobotAssemblies[2].partId[0], 0);

	Dispatch(std::string("[#@") + D(6) + D(4));
	EXPECT_EQ(FindOwnItem(' ', 6), nullptr);
	EXPECT_EQ(ChatLines().size(), 3u);
	EXPECT_EQ(RobotAssemblies[3].partId[0], 6);

	// A '#' item never clears its design.
	Dispatch(std::string("[#C") + D(7) + D(5));
	EXPECT_EQ(FindOwnItem('#', 7), nullptr);
	EXPECT_EQ(ChatLines().size(), 4u);
	EXPECT_EQ(RobotAssemblies[4].name, L"Beta");

	// An item not owned, a kind outside the four and design numbers outside the table add
	// nothing.
	Dispatch(item_wire::RecordMessage(Item(8), 33));
	Dispatch(std::string("[#@") + D(8) + D(3));
	Dispatch(std::string("[#?") + D(8) + D(3));
	Dispatch(std::string("[#D") + D(8) + D(3));
	EXPECT_EQ(ChatLines().size(), 4u);
	RobotAssemblies[0].name = L"Gamma";
	Dispatch(std::string("[#A") + D(8) + D(31));
	EXPECT_EQ(FindOwnItem('!', 8), nullptr);
	EXPECT_EQ(ChatLines().size(), 5u);
	EXPECT_EQ(RobotAssemblies[0].name, L"Gamma");
	Dispatch(std::string("[#A") + D(8));  // short
	EXPECT_EQ(ChatLines().size(), 5u);
}

TEST_F(ItemMessagesTest, TheSearchNoteTakesItsSlotByTheByteAfterTheText)
{
	Dispatch(std::string("X&") + D(3) + "abc ");
	Dispatch(std::string("X&") + D(3) + "abc!");
	Dispatch(std::string("X&") + D(0) + "!");
	Dispatch(std::string("X!") + D(3) + "abc ");  // another sub-code
	Dispatch(std::string("X&") + D(5) + "abc ");  // the text runs past the end
	Dispatch(std::string("X&") + D(3) + "abc");   // no byte after it
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t2566", "& t2565", "& t2565"}));
}

TEST_F(ItemMessagesTest, SearchResultsGoToTheSearchWindowOrSetTheMoney)
{
	const auto hit = [](std::uint32_t room, const std::string& name) {
		return std::string("[*") + N(room, 2) + "?" + D(static_cast<int>(name.size())) + name + N(12, 2) + N(4567, 5) +
			N(89, 5) + N(1000, 3) + N(65000, 5);
	};
	Dispatch(hit(21, "Sword"));
	ASSERT_EQ(SearchResults.hits.size(), 1u);
	const ItemSearchResult& r = SearchResults.hits[0];
	EXPECT_STREQ(r.name, "Sword");
	EXPECT_EQ(r.roomNo, 21);
	EXPECT_EQ(r.level, 12);
	EXPECT_EQ(r.price, 65000);
	EXPECT_EQ(r.hpRate, 45);
	EXPECT_EQ(r.attackRate, 0);
	EXPECT_EQ(r.wattRate, 10);

	UserProfile.money = 1;
	Dispatch(hit(0, "x"));
	EXPECT_EQ(SearchResults.hits.size(), 1u);
	EXPECT_EQ(SearchResults.total, 12);
	EXPECT_EQ(UserProfile.money, 65000);

	// A name of 29 bytes fits whole; a longer one is cut to 29; a short message changes
	// nothing.
	Dispatch(hit(3, std::string(29, 'n')));
	ASSERT_EQ(SearchResults.hits.size(), 2u);
	Dispatch(hit(3, std::string(30, 'm')));
	ASSERT_EQ(SearchResults.hits.size(), 3u);
	EXPECT_EQ(std::string(SearchResults.hits[2].name), std::string(29, 'm'));
	const std::string whole = hit(4, "abc");
	Dispatch(whole.substr(0, whole.size() - 1));
	EXPECT_EQ(SearchResults.hits.size(), 3u);
}

TEST_F(ItemMessagesTest, AMarkedObjectShowsItsMarkAndTheOwnOneMarksTheBattle)
{
	LocalPlayerId = 5;
	OwnMarkedObjectFlag = 0;
	cVisual otherVisual;
	cVisual ownVisual;
	TestObject* other = NewTestObject(110003);
	other->owner = 6;
	other->visual = &otherVisual;
	RegisterObject(other);
	Dispatch(std::string("[)") + N(123, 4));  // no such object
	Dispatch("[)");                           // short
	Dispatch(std::string("[)") + N(110003, 4));
	EXPECT_NE(otherVisual.flags & cVisual::SEEN_ONCE, 0u);
	EXPECT_EQ(OwnMarkedObjectFlag, 0);

	TestObject* own = NewTestObject(110004);
	own->owner = 5;
	own->visual = &ownVisual;
	RegisterObject(own);
	Dispatch(std::string("[)") + N(110004, 4));
	EXPECT_NE(ownVisual.flags & cVisual::SEEN_ONCE, 0u);
	EXPECT_EQ(OwnMarkedObjectFlag, 1);
	DestroyAllObjects();
	OwnMarkedObjectFlag = 0;
}
