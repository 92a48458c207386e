// The two-sided trade through its input entry and the exchange messages: the offer checks,
// the offer and withdraw frames read byte for byte on a fake game server's socket, the lock
// of a standing offer, the header line, the received items, the reset and ready rules, and
// the server's slots and categories checked before use.
#include <gtest/gtest.h>

#include <string>

#include "../../Net/NetTestSupport.h"
#include "../Items/ItemWire.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/Exchange/MultiExchangeShop.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Screens/WindowOps.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// A record of a kind with an id and a name as the server writes it.
std::string Wire(int kind, std::uint32_t id, const char* recordName)
{
	item_wire::WireItem r;
	r.id = id;
	r.name = recordName;
	return item_wire::Record(r, kind);
}

constexpr std::uint32_t OWN_ID = 4242;
constexpr std::uint32_t PARTNER_ID = 777;
constexpr std::int32_t TRADE_DIALOG = 20069;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

int Click(int x, int y)
{
	MultiExchangeShopInput(WM_LBUTTONDOWN, 0, At(x, y));
	return MultiExchangeShopInput(WM_LBUTTONUP, 0, At(x, y));
}

int Key(WPARAM key) { return MultiExchangeShopInput(WM_KEYDOWN, key, 0); }

// Where the own columns' rows and the buttons are.
constexpr int COLUMN_X[] = {150, 370, 590, 810};
int RowY(int row) { return 86 + 22 * row + 11; }  // row 0 is the header line
constexpr int BUTTON1_X = 500, BUTTON1_Y = 250;
constexpr int BUTTON2_X = 500, BUTTON2_Y = 300;
int SlotY(int k) { return 277 + 135 * k + 60; }

class MultiExchangeShopTest : public NetTest {
public:
	std::uint32_t& Tick() { return world.tick; }

protected:
	void SetUp() override
	{
		NetTest::SetUp();
		LocalPlayerId = OWN_ID;
		OwnNickname.Set("me", [] { return 7; });
		ClearOwnItems();
		CreateMultiExchangeShop();
		ScreenState = SCREEN_MULTI_EXCHANGE_SHOP;
		// The screen's amount box, as its builder opens it.
		ASSERT_NE(CreateEditBoxById(40, 260, 670, 146), nullptr);
		// Long after any reset.
		world.tick = 1000000;
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		ClearOwnItems();
		NetTest::TearDown();
	}
	static void ClearOwnItems()
	{
		for (auto& category : OwnItems.records)
			for (ItemRecord& record : category)
				record = ItemRecord{};
		for (std::int32_t& count : OwnItems.counts)
			count = 0;
	}
	// Appends an own record to category c.
	static ItemRecord& Own(int c, std::int32_t id, const char* recordName = "Part")
	{
		ItemRecord& r = OwnItems.records[c][OwnItems.counts[c]++];
		r.kind = 32 + c;
		r.id = id;
		r.catalogNo = 1000 + id;
		r.SetName(recordName);
		return r;
	}
	static void Type(const wchar_t* amount)
	{
		CEditBox* box = FindEditBox(40);
		ASSERT_NE(box, nullptr);
		box->line.limit = 20;
		box->line.Assign(kr::RangeW(amount));
	}
	// Chooses own record `row` (1-based screen row) of column c into slot k.
	static void Choose(int k, int c, int row)
	{
		Click(200, SlotY(k));
		Click(COLUMN_X[c], RowY(row));
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
		EXPECT_EQ(Hex(name.Receive(1, 10)), "");
	}
	static std::string Frame0(const std::string& payload) { return Frame('$', payload) + std::string(1, '\0'); }
	static MultiExchangeShop& Shop() { return *TheMultiExchangeShop; }

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(MultiExchangeShopTest, TheOfferIsSentByteForByteWithTheIdsTheInventoryHasNow)
{
	Own(0, 11);
	Own(0, 12);
	Own(2, 300);
	Choose(0, 0, 2);  // category 0, index 1: id 12
	Choose(2, 2, 1);  // category 2, index 0: id 300
	EXPECT_EQ(Shop().own.slots[0].id, 12);
	EXPECT_EQ(Shop().own.slots[2].category, 2);
	EXPECT_FALSE(Shop().own.slots[1].used);
	Type(L"1234");
	EXPECT_EQ(Click(BUTTON1_X, BUTTON1_Y), 0);
	// '(' then per slot the category + 32 and the id in 4 digits, then the amount in 5.
	ExpectSent(Frame0("?(" + D(0) + N(12, 4) + D(0) + N(0, 4) + D(2) + N(300, 4) + N(1234, 5)));
	const std::string sent = Frame0("?(" + D(0) + N(12, 4) + D(0) + N(0, 4) + D(2) + N(300, 4) + N(1234, 5));
	// 21 bytes after the type: the length field says 22, high digit 0 and low digit 22.
	ASSERT_EQ(sent.size(), 5u + 21u + 2u);
	EXPECT_EQ(sent.substr(0, 6), std::string("\x9E $6?(", 6));

	// The item of slot 0 was sold meanwhile: its place now holds another id, which goes.
	OwnItems.records[0][1].id = 13;
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(0) + N(13, 4) + D(0) + N(0, 4) + D(2) + N(300, 4) + N(1234, 5)));
	// The record left altogether: the slot sends no id.
	OwnItems.records[0][1] = ItemRecord{};
	OwnItems.counts[0] = 1;
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(0) + N(0, 4) + D(0) + N(0, 4) + D(2) + N(300, 4) + N(1234, 5)));

	// Once the server reports the offer, button 1 takes it back with the hand-built frame.
	Dispatch("@$" + N(OWN_ID, 4) + N(1234, 5));
	EXPECT_TRUE(Shop().own.offerSet);
	EXPECT_EQ(FindEditBox(40), nullptr);
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(std::string("\x9E\x20\x24\x22\x3F\x25\x9F\x00", 8));
}

TEST_F(MultiExchangeShopTest, TheOfferChecksRefuseWithTheirNoticesAndSendNothing)
{
	struct Case {
		const char* what;
		void (*prepare)(MultiExchangeShopTest&);
		const wchar_t* amount;
		int notice;  // 0: nothing shown
	};
	const Case cases[] = {
		{"within 5000 ms of a reset", [](MultiExchangeShopTest& t) { t.Shop().resetTick = t.Tick() - 4999; }, L"5", 845},
		{"a time-limited item", [](MultiExchangeShopTest&) { OwnItems.records[0][0].expiry = 1001; }, L"5", 2384},
		{"a mounted item", [](MultiExchangeShopTest&) { OwnItems.records[0][0].inUse = 1; }, L"5", 892},
		{"an item with a rune of code 12", [](MultiExchangeShopTest&) { OwnItems.records[0][0].rune = 12; }, L"5", 893},
		{"an item of a name that is never traded", [](MultiExchangeShopTest&) { OwnItems.records[0][0].SetName("t858"); }, L"5", 898},
		{"the same item in two slots", [](MultiExchangeShopTest&) { Choose(1, 0, 1); }, L"5", 887},
		{"an amount above 2000000000", [](MultiExchangeShopTest&) {}, L"2000000001", 847},
		{"an amount that would wrap round to a small one", [](MultiExchangeShopTest&) {}, L"4294967301", 847},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ClearOwnItems();
		CreateMultiExchangeShop();
		NoticeObject.Clear();
		Own(0, 21);
		Choose(0, 0, 1);
		c.prepare(*this);
		Type(c.amount);
		EXPECT_EQ(Click(BUTTON1_X, BUTTON1_Y), 0);
		EXPECT_EQ(Narrow(NoticeText()), Narrow(T(c.notice)));
		ExpectSent("");
	}
	// A rune code above 12 is no refusal, nor is a single empty slot beside a used one; an
	// offer of exactly 2000000000 goes.
	ClearOwnItems();
	CreateMultiExchangeShop();
	Own(0, 21).rune = 74;
	Choose(0, 0, 1);
	Type(L"2000000000");
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(0) + N(21, 4) + D(0) + N(0, 4) + D(0) + N(0, 4) + N(2000000000u, 5)));
	// Nothing chosen and no GOLD: there is nothing to offer and no frame with only id 0 goes.
	CreateMultiExchangeShop();
	Type(L"");
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent("");
	// Without the amount box the GOLD is 0; the item still goes.
	Choose(0, 0, 1);
	CConsole::Destroy(40);
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(0) + N(21, 4) + D(0) + N(0, 4) + D(0) + N(0, 4) + N(0, 5)));
}

TEST_F(MultiExchangeShopTest, AStandingOfferLocksEveryOwnChoice)
{
	Own(0, 1);
	Own(0, 2);
	Own(1, 3);
	Choose(0, 0, 1);
	Dispatch("@$" + N(OWN_ID, 4) + N(10, 5));
	const MultiExchangeShop::TradeSlot before = Shop().own.slots[0];
	for (const WPARAM key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
		SCOPED_TRACE(key);
		NoticeObject.Clear();
		EXPECT_EQ(Key(key), 1);
		EXPECT_EQ(Narrow(NoticeText()), "t861");
	}
	NoticeObject.Clear();
	EXPECT_EQ(Click(COLUMN_X[1], RowY(1)), 0);
	EXPECT_EQ(Narrow(NoticeText()), "t861");
	EXPECT_EQ(Shop().ownCategory, 0);
	EXPECT_EQ(Shop().selection[0], 0);
	EXPECT_EQ(Shop().currentSlot, 0);
	EXPECT_EQ(Shop().own.slots[0].id, before.id);
	ExpectSent("");
}

TEST_F(MultiExchangeShopTest, TheKeysMoveTheSelectionIntoTheCurrentSlotAndTheHeaderLineStopsThem)
{
	Own(0, 1);
	Own(0, 2);
	Own(1, 3);
	// Nothing selected at first: the keys do nothing.
	EXPECT_EQ(Key(VK_DOWN), 1);
	EXPECT_FALSE(Shop().own.slots[0].used);
	Choose(1, 0, 1);
	EXPECT_EQ(Shop().currentSlot, 1);
	Key(VK_DOWN);
	EXPECT_EQ(Shop().selection[0], 1);
	EXPECT_EQ(Shop().rowPosition[0], 1);
	EXPECT_EQ(Shop().own.slots[1].id, 2);
	Key(VK_DOWN);  // past the end: refused
	EXPECT_EQ(Shop().selection[0], 1);
	Key(VK_RIGHT);
	EXPECT_EQ(Shop().ownCategory, 1);
	EXPECT_EQ(MultiExchangeCursor.category, 1);
	EXPECT_EQ(Shop().own.slots[1].id, 3);
	EXPECT_EQ(Shop().own.slots[1].category, 1);
	Key(VK_RIGHT);  // an empty column has nothing to put up
	EXPECT_EQ(Shop().ownCategory, 2);
	EXPECT_EQ(Shop().own.slots[1].id, 3);
	Key(VK_RIGHT);
	Key(VK_RIGHT);
	EXPECT_EQ(Shop().ownCategory, 3);  // kept within the four columns

	// A click on a column's header line empties the current slot and hides the selection.
	Click(COLUMN_X[0], RowY(0));
	EXPECT_TRUE(Shop().noOwnSelection);
	EXPECT_FALSE(Shop().own.slots[1].used);
	Key(VK_UP);
	Key(VK_LEFT);
	EXPECT_EQ(Shop().ownCategory, 0);
	EXPECT_EQ(Shop().selection[0], 1);
	EXPECT_FALSE(Shop().own.slots[1].used);
	// The slots: a y on the border of two picks the later one.
	Click(200, 277 + 135);
	EXPECT_EQ(Shop().currentSlot, 1);
	Click(200, 682);
	EXPECT_EQ(Shop().currentSlot, 2);
}

TEST_F(MultiExchangeShopTest, TheTradeDialogNeedsBothOffersAndNoOwnReadyMark)
{
	NoticeObject.Clear();
	EXPECT_EQ(Click(BUTTON2_X, BUTTON2_Y), 1);
	EXPECT_EQ(Narrow(NoticeText()), "t852");
	Dispatch("@$" + N(PARTNER_ID, 4) + N(99, 5));
	NoticeObject.Clear();
	Click(BUTTON2_X, BUTTON2_Y);
	EXPECT_EQ(Narrow(NoticeText()), "t852");
	EXPECT_EQ(CConsole::Find(TRADE_DIALOG), nullptr);
	Dispatch("@$" + N(OWN_ID, 4) + N(5, 5));
	EXPECT_TRUE(Shop().BothOffersSet());
	Click(BUTTON2_X, BUTTON2_Y);
	CIS* dialog = CConsole::Find(TRADE_DIALOG);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->x, 437);
	EXPECT_EQ(dialog->y, 309);
	CConsole::Destroy(TRADE_DIALOG);
	// The own ready mark: the dialog does not open again.
	Dispatch("@&" + N(OWN_ID, 4));
	EXPECT_TRUE(Shop().own.ready);
	EXPECT_FALSE(Shop().partner.ready);
	Click(BUTTON2_X, BUTTON2_Y);
	EXPECT_EQ(CConsole::Find(TRADE_DIALOG), nullptr);
	Dispatch("@&" + N(PARTNER_ID, 4));
	EXPECT_TRUE(Shop().partner.ready);
	ExpectSent("");
}

TEST_F(MultiExchangeShopTest, ResetsClearTheSidesButKeepTheAmountsAndPauseTheNextOffer)
{
	Own(0, 1);
	Choose(0, 0, 1);
	Dispatch("@ " + N(OWN_ID, 4) + D(0) + Wire(' ', 1, "Own"));
	Dispatch("@!" + N(PARTNER_ID, 4) + D(2) + Wire('!', 9, "Theirs"));
	Dispatch("@$" + N(OWN_ID, 4) + N(500, 5));
	Dispatch("@$" + N(PARTNER_ID, 4) + N(70000, 5));
	Dispatch("@&" + N(PARTNER_ID, 4));
	ASSERT_TRUE(Shop().partner.slots[2].used);
	EXPECT_STREQ(Shop().ItemNameText(MultiExchangeShop::PARTNER_SIDE, 2), "Theirs (0%)");
	EXPECT_STREQ(Shop().FormatSideGold(MultiExchangeShop::PARTNER_SIDE), "t864");  // 7 units of ten thousand
	EXPECT_EQ(Shop().SideGoldColour(MultiExchangeShop::PARTNER_SIDE), 0xFF7391DFu);
	EXPECT_STREQ(Shop().FormatSideGold(MultiExchangeShop::OWN_SIDE), "500 GOLD");

	// The partner takes its offer back: its side goes, the own stays.
	world.tick = 2000000;
	Dispatch("@%" + N(PARTNER_ID, 4));
	EXPECT_FALSE(Shop().partner.slots[2].used);
	EXPECT_FALSE(Shop().partner.offerSet);
	EXPECT_FALSE(Shop().partner.ready);
	EXPECT_EQ(Shop().partner.amount, 70000);
	EXPECT_TRUE(Shop().own.offerSet);
	EXPECT_EQ(Shop().resetTick, 2000000u);
	EXPECT_EQ(FindEditBox(40), nullptr);

	// The own reset: the trade dialog goes and the amount box comes back once.
	ASSERT_NE(CConsole::CreateAppended(TRADE_DIALOG, 43, 437, 309, 64, 32), nullptr);
	Dispatch("@%" + N(OWN_ID, 4));
	EXPECT_EQ(CConsole::Find(TRADE_DIALOG), nullptr);
	EXPECT_FALSE(Shop().own.slots[0].used);
	EXPECT_FALSE(Shop().own.offerSet);
	EXPECT_EQ(Shop().own.amount, 500);
	CEditBox* box = FindEditBox(40);
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->line.limit, 10u);
	// A new offer within 5000 ms of the reset is refused.
	Choose(0, 0, 1);
	world.tick = 2004999;
	NoticeObject.Clear();
	Click(BUTTON1_X, BUTTON1_Y);
	EXPECT_EQ(Narrow(NoticeText()), "t845");
	ExpectSent("");
	world.tick = 2005000;
	Type(L"1");
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(0) + N(1, 4) + D(0) + N(0, 4) + D(0) + N(0, 4) + N(1, 5)));

	// Entering the screen again clears the sides and marks but keeps the amounts.
	Dispatch("@$" + N(PARTNER_ID, 4) + N(3, 5));
	Shop().Reset();
	EXPECT_FALSE(Shop().partner.offerSet);
	EXPECT_EQ(Shop().partner.amount, 3);
	EXPECT_EQ(Shop().own.amount, 500);
	EXPECT_TRUE(Shop().noOwnSelection);
	EXPECT_FALSE(Shop().own.slots[0].used);
}

TEST_F(MultiExchangeShopTest, TheReceivedItemsFillTheSlotAreaUntilTheFirstOwnAction)
{
	Own(0, 1);
	Choose(0, 0, 1);
	for (std::int32_t id = 50; id < 54; ++id) {
		ItemRecord r;
		r.kind = '"';
		r.id = id;
		ApplyItemRecord(r, 0, 0, 0);
	}
	EXPECT_EQ(Shop().receivedCount, 3);  // a fourth is not listed
	EXPECT_TRUE(Shop().receivedShown);
	EXPECT_EQ(Shop().received[2].id, 52);
	EXPECT_EQ(Shop().received[2].category, 2);
	EXPECT_NE(FindOwnItem('"', 53), nullptr);  // but it is owned
	// A record of no category is not listed either.
	EXPECT_EQ(Shop().AddReceivedRecord(40, ItemRecord{}), 0);
	EXPECT_EQ(Shop().receivedCount, 3);
	// The first key clears them and the own slots; the current slot then takes the
	// selection, which followed the last record stored.
	EXPECT_EQ(Shop().ownCategory, 2);
	Key(VK_UP);
	EXPECT_FALSE(Shop().receivedShown);
	EXPECT_EQ(Shop().receivedCount, 0);
	EXPECT_EQ(Shop().own.slots[0].category, 2);
	EXPECT_FALSE(Shop().own.slots[1].used);
}

TEST_F(MultiExchangeShopTest, ASoldRecordMovesTheSelectionUpWhenTheRememberedRowIsGone)
{
	Own(1, 1);
	Own(1, 2);
	Own(1, 3);
	Click(COLUMN_X[1], RowY(3));
	EXPECT_EQ(Shop().selection[1], 2);
	EXPECT_EQ(MultiExchangeCursor.rememberedRow[1], 2);
	OwnItems.records[1][2] = ItemRecord{};
	OwnItems.counts[1] = 2;
	Shop().OnOwnItemRemoved('!');
	EXPECT_EQ(Shop().selection[1], 1);
	EXPECT_EQ(Shop().own.slots[0].id, 2);
	// Categories outside the four, and a row still inside the category, change nothing.
	Shop().OnOwnItemRemoved('!' + 10);
	Shop().OnOwnItemRemoved(0);
	MultiExchangeCursor.rememberedRow[1] = 0;
	Shop().OnOwnItemRemoved('!');
	EXPECT_EQ(Shop().selection[1], 1);
}

TEST_F(MultiExchangeShopTest, ServerSlotsAndCategoriesAreCheckedBeforeUse)
{
	Shop().OnItemRecord(ItemRecord{}, 0, static_cast<std::int32_t>(PARTNER_ID), 3);
	Shop().OnItemRecord(ItemRecord{}, 0, static_cast<std::int32_t>(PARTNER_ID), -1);
	Shop().OnItemRecord(ItemRecord{}, 4, static_cast<std::int32_t>(PARTNER_ID), 0);
	Shop().OnItemRecord(ItemRecord{}, -1, static_cast<std::int32_t>(PARTNER_ID), 0);
	for (const auto& slot : Shop().partner.slots)
		EXPECT_FALSE(slot.used);
	Shop().OnOwnItemStored(7, 0);
	Shop().OnOwnItemStored(-1, 0);
	EXPECT_TRUE(Shop().noOwnSelection);
	// An own slot whose index the inventory no longer has is neither drawn nor sent.
	Shop().own.slots[0] = {};
	Shop().own.slots[0].used = true;
	Shop().own.slots[0].category = 3;
	Shop().own.slots[0].index = 300;
	Type(L"1");
	Click(BUTTON1_X, BUTTON1_Y);
	ExpectSent(Frame0("?(" + D(3) + N(0, 4) + D(0) + N(0, 4) + D(0) + N(0, 4) + N(1, 5)));
	// The partner's name plate opens nothing for the player who is not the room master.
	Shop().OnUserJoined(9, "carl", 1, 2, 3, 4, 5, 6);
	EXPECT_TRUE(Shop().partnerPresent);
	EXPECT_EQ(Shop().partnerUser.place, -1);  // a bright line
	Shop().OnUserJoined(10, "me", 1, 2, 3, 4, 5, 6);
	EXPECT_EQ(Shop().partnerUser.id, 9);
	Click(700, 240);
	EXPECT_EQ(UserPopupTarget.pending, 0);
	Shop().OnUserLeft("me");
	EXPECT_TRUE(Shop().partnerPresent);
	Shop().OnUserLeft("carl");
	EXPECT_FALSE(Shop().partnerPresent);
}

TEST_F(MultiExchangeShopTest, TheGoldTextsOfTheTradeDialog)
{
	struct Case {
		std::int32_t amount;
		const char* text;  // null: no line
		std::uint32_t colour;
	};
	const Case cases[] = {
		{0, nullptr, 0},
		{-5, nullptr, 0},
		{9999, "9999 GOLD", 0xFFFFFFFF},
		{10000, "t864", 0xFF7391DF},
		{10001, "t865", 0xFF7391DF},
		{1234567, "t865", 0xFFE4F85A},
		{100000000, "t869", 0xFFFF0000},
		{100000001, "t867", 0xFFFF0000},
		{100010000, "t868", 0xFFFF0000},
		{100010001, "t866", 0xFFFF0000},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.amount);
		Shop().partner.amount = c.amount;
		const char* text = Shop().FormatSideGold(MultiExchangeShop::PARTNER_SIDE);
		if (c.text == nullptr) {
			EXPECT_EQ(text, nullptr);
			continue;
		}
		EXPECT_STREQ(text, c.text);
		EXPECT_EQ(Shop().SideGoldColour(MultiExchangeShop::PARTNER_SIDE), c.colour);
	}
	// The dialog's item lines: the name and the level as a percentage; none for an empty
	// slot or one outside the three.
	MultiExchangeShop::TradeSlot& slot = Shop().own.slots[0];
	slot.used = true;
	slot.record.SetName("Kit");
	slot.record.level = 7;
	EXPECT_STREQ(Shop().OwnSlotItemText(0), "Kit (7%)");
	EXPECT_EQ(Shop().OwnSlotItemText(1), nullptr);
	EXPECT_EQ(Shop().ItemNameText(MultiExchangeShop::OWN_SIDE, 3), nullptr);
}
