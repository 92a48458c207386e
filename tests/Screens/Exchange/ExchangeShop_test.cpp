// The exchange shop through its input entry and its operations: the stall's view and scroll
// thumb, the own columns, the registration and button checks with their notices, the GOLD
// texts, and the exchange requests the buttons and confirmations send to a fake game server
// on a real socket, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../../Net/NetTestSupport.h"
#include "Core/Shell/GameWindow.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/Exchange/ExchangeShop.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenInputs.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::N;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

int Click(int x, int y)
{
	ExchangeShopInput(WM_LBUTTONDOWN, 0, At(x, y));
	return ExchangeShopInput(WM_LBUTTONUP, 0, At(x, y));
}

int Key(WPARAM key) { return ExchangeShopInput(WM_KEYDOWN, key, 0); }

// Button 1 and button 2, and a point on the entry list's row k (0-based within the view).
constexpr int B1X = 500, B1Y = 280, B2X = 500, B2Y = 330;
int EntryRowY(int k) { return 407 + 24 * k + 5; }
// Row k (1 to 5) of own column c; row 0 is the column's header line.
int ColumnX(int c) { return 110 + 220 * c; }
int OwnRowY(int k) { return 96 + 22 * k + 5; }

ItemRecord Record(int kind, std::int32_t id, const char* name = "Part")
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.level = 40;
	r.SetName(name);
	return r;
}

std::string Sent(const std::string& body) { return Frame('$', body) + std::string(1, '\0'); }

class ExchangeShopTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ClearOwn();
		CreateExchangeShop();
		OwnNickname.Set("me", [] { return 7; });
		IsRoomMaster = 0;
		ClientSize = {1024, 768};
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		ClearOwn();
		IsRoomMaster = 0;
		NetTest::TearDown();
	}
	static void ClearOwn()
	{
		for (auto& category : OwnItems.records)
			for (ItemRecord& record : category)
				record = ItemRecord{};
		for (std::int32_t& count : OwnItems.counts)
			count = 0;
	}
	// Appends an own record to its category.
	static ItemRecord& Own(int kind, std::int32_t id, const char* name = "Part")
	{
		const int c = kind - 32;
		ItemRecord& r = OwnItems.records[c][OwnItems.counts[c]++];
		r = Record(kind, id, name);
		return r;
	}
	static ExchangeShop& Shop() { return *TheExchangeShop; }
	void Fill(std::int32_t entries)
	{
		for (std::int32_t i = 0; i < entries; ++i)
			Shop().AddEntry(i % 4, Record(32 + i % 4, 100 + i), 1000 + i);
	}
	// The amount box with a typed text.
	static void TypeAmount(const wchar_t* text)
	{
		CConsole::Destroy(40);
		CEditBox* box = AddEditBox(40, 260, 670, 146, 32);
		ASSERT_NE(box, nullptr);
		box->line.limit = 10;
		box->line.Assign(kr::RangeW(text));
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
	}
	static CDlgBox* Dialog(std::int32_t id) { return dynamic_cast<CDlgBox*>(CConsole::Find(id)); }
	void Confirm(std::int32_t id)
	{
		CDlgBox* dialog = Dialog(id);
		ASSERT_NE(dialog, nullptr);
		// The yes area; Enter does not confirm a trade.
		dialog->OnMessage(mainWindow.Window(), WM_LBUTTONUP, 0, MAKELPARAM(dialog->x + 10, dialog->y + 60));
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(ExchangeShopTest, EntriesFromTheNinthOnShowTheLastEightAndASixteenthIsDropped)
{
	struct Case {
		std::int32_t entries, first, end;
	};
	for (const Case& c : {Case{1, 0, 1}, Case{8, 0, 8}, Case{9, 1, 9}, Case{15, 7, 15}, Case{16, 7, 15}}) {
		SCOPED_TRACE(c.entries);
		Shop().Reset();
		Fill(c.entries);
		EXPECT_EQ(Shop().stallCount, std::min(c.entries, 15));
		EXPECT_EQ(Shop().stallFirst, c.first);
		EXPECT_EQ(Shop().stallEnd, c.end);
	}
	// The ninth entry puts the thumb at the bottom of the track.
	Shop().Reset();
	Fill(8);
	EXPECT_FALSE(Shop().PlaceThumb()) << "eight entries have no thumb";
	Fill(1);
	ASSERT_TRUE(Shop().PlaceThumb());
	EXPECT_EQ(Shop().thumbTop, 400 + 190 / 9);
	EXPECT_EQ(Shop().thumbBottom, 588);
	// A category outside 0..3 is dropped.
	Shop().AddEntry(4, Record(36, 7), 10);
	Shop().AddEntry(-1, Record(31, 7), 10);
	EXPECT_EQ(Shop().stallCount, 9);
}

TEST_F(ExchangeShopTest, RemovingAnEntryKeepsTheViewAndOnlyTheOwnerOfAnOpenStallLeavesWhenSoldOut)
{
	// The last matching entry goes; the entries behind it move up.
	Fill(10);
	Shop().stallSelected = 9;
	Shop().RemoveEntry(1, 105);
	ASSERT_EQ(Shop().stallCount, 9);
	EXPECT_EQ(Shop().stallEntries[5].record.id, 106);
	EXPECT_EQ(Shop().stallEntries[9].record.id, 0);
	EXPECT_FALSE(Shop().stallEntries[9].used);
	EXPECT_EQ(Shop().stallEnd, 9) << "the view showed the end";
	EXPECT_EQ(Shop().stallSelected, 8) << "a selection at the end moves back";
	Shop().RemoveEntry(1, 999);  // none: nothing
	Shop().RemoveEntry(2, 101);  // the id in another category: nothing
	EXPECT_EQ(Shop().stallCount, 9);
	ExpectSent("");

	struct Case {
		const char* what;
		bool owner, open;
		bool leaves;
	};
	const Case cases[] = {
		{"owner of an open stall", true, true, true},
		{"owner of a closed stall", true, false, false},
		{"visitor of an open stall", false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Shop().Reset();
		Shop().owner = c.owner;
		Shop().stallOpen = c.open;
		Fill(2);
		Shop().RemoveEntry(0, 100);
		ExpectSent("");
		Shop().RemoveEntry(1, 101);
		EXPECT_EQ(Shop().stallCount, 0);
		ExpectSent(c.leaves ? Sent("6") : "");
	}
}

TEST_F(ExchangeShopTest, TheEntryListMovesItsViewWithTheKeysTheWheelTheArrowsAndTheThumb)
{
	Fill(12);  // view 4..12
	EXPECT_EQ(Click(600, EntryRowY(0)), 1);
	EXPECT_EQ(Shop().listMode, 1);
	EXPECT_EQ(Shop().stallSelected, 4);
	// Up at the first row moves the view.
	EXPECT_EQ(Key(VK_UP), 1);
	EXPECT_EQ(Shop().stallSelected, 3);
	EXPECT_EQ(Shop().stallFirst, 3);
	EXPECT_EQ(Shop().stallEnd, 11);
	for (int i = 0; i < 10; ++i)
		Key(VK_UP);
	EXPECT_EQ(Shop().stallSelected, 0);
	EXPECT_EQ(Shop().stallFirst, 0);
	EXPECT_EQ(Shop().stallEnd, 8);
	// Down to the end, by the wheel and by the lower scroll arrow.
	for (int i = 0; i < 7; ++i)
		ExchangeShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(-120 << 16), 0);
	EXPECT_EQ(Shop().stallSelected, 7);
	EXPECT_EQ(Shop().stallFirst, 0);
	EXPECT_EQ(Click(915, 600), 0);
	EXPECT_EQ(Shop().stallSelected, 8);
	EXPECT_EQ(Shop().stallFirst, 1);
	EXPECT_EQ(Shop().stallEnd, 9);
	EXPECT_EQ(Shop().arrowHover, 2);
	EXPECT_EQ(Click(915, 390), 0);
	EXPECT_EQ(Shop().stallSelected, 7);
	// A click below the last row in view selects nothing new.
	Click(600, EntryRowY(0));
	EXPECT_EQ(Shop().stallSelected, 1);

	// The thumb: grabbed, dragged to the top and past the bottom of the track.
	ASSERT_TRUE(Shop().PlaceThumb());
	const std::int32_t top = Shop().thumbTop;
	const std::int32_t length = Shop().thumbLength;
	ExchangeShopInput(WM_LBUTTONDOWN, 0, At(920, top + 10));
	EXPECT_EQ(Shop().scrollPress, ExchangeShop::PRESS_THUMB);
	EXPECT_EQ(Shop().grabY, 10);
	// The pointer moves in small steps, so that it stays on the thumb that follows it.
	for (int y = top + 10; y >= 380; y -= 4)
		ExchangeShopInput(WM_MOUSEMOVE, 0, At(920, y));
	EXPECT_EQ(Shop().thumbTop, 399);
	EXPECT_EQ(Shop().stallFirst, 0);
	EXPECT_EQ(Shop().stallEnd, 8);
	for (int y = Shop().thumbTop + 10; y <= 620; y += 4)
		ExchangeShopInput(WM_MOUSEMOVE, 0, At(920, y));
	EXPECT_EQ(Shop().thumbBottom, 589);
	EXPECT_EQ(Shop().thumbTop, 589 - length);
	EXPECT_EQ(Shop().stallFirst, 4);
	EXPECT_EQ(Shop().stallEnd, 12);
	ExchangeShopInput(WM_LBUTTONUP, 0, At(600, 700));
	EXPECT_EQ(Shop().scrollPress, 0);
}

TEST_F(ExchangeShopTest, TheOwnColumnsSelectWithinTheirRecordsAndAHeaderLineHidesTheSelection)
{
	for (int i = 0; i < 8; ++i)
		Own('!', 10 + i);
	Own('"', 30);
	// Row 3 of column 1.
	EXPECT_EQ(Click(ColumnX(1), OwnRowY(3)), 1);
	EXPECT_EQ(Shop().ownCategory, 1);
	EXPECT_EQ(ExchangeCursor.ownCategory, 1);
	EXPECT_FALSE(Shop().noOwnSelection);
	EXPECT_EQ(Shop().ownSelection[1], 2);
	EXPECT_EQ(Shop().ownRow[1], 2);
	ASSERT_NE(Shop().SelectedOwnRecord(), nullptr);
	EXPECT_EQ(Shop().SelectedOwnRecord()->id, 12);
	// Down to the last: the row position stops at 4.
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(Key(VK_DOWN), 1);
	EXPECT_EQ(Shop().ownSelection[1], 7);
	EXPECT_EQ(Shop().ownRow[1], 4);
	EXPECT_EQ(ExchangeCursor.rememberedRow[1], 7);
	// Right moves to column 2, whose one record keeps its selection 0.
	EXPECT_EQ(Key(VK_RIGHT), 1);
	EXPECT_EQ(Shop().ownCategory, 2);
	EXPECT_EQ(Shop().SelectedOwnRecord()->id, 30);
	Key(VK_RIGHT);
	Key(VK_RIGHT);
	EXPECT_EQ(Shop().ownCategory, 3);
	EXPECT_EQ(Shop().SelectedOwnRecord(), nullptr) << "an empty column";
	// A row below column 2's records is refused.
	Click(ColumnX(2), OwnRowY(4));
	EXPECT_EQ(Shop().ownSelection[2], 0);

	// The header line: nothing selected, and the keys move nothing in the own columns.
	EXPECT_EQ(Click(ColumnX(1), OwnRowY(0)), 1);
	EXPECT_TRUE(Shop().noOwnSelection);
	EXPECT_EQ(Shop().SelectedOwnRecord(), nullptr);
	for (WPARAM key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
		EXPECT_EQ(Key(key), 1);
	EXPECT_EQ(Shop().ownCategory, 1);
	EXPECT_EQ(Shop().ownSelection[1], 7);
	EXPECT_EQ(Shop().ownRow[1], 4);
}

TEST_F(ExchangeShopTest, ARemovedOwnRecordPullsASelectionPastTheEndBackAndHidesIt)
{
	for (int i = 0; i < 3; ++i)
		Own(' ', 10 + i);
	Shop().SelectOwnIndex(0, 2);
	ExchangeCursor.rememberedRow[0] = 2;
	OwnItems.records[0][2] = ItemRecord{};
	OwnItems.counts[0] = 2;
	Shop().OnOwnItemRemoved(' ');
	EXPECT_EQ(Shop().ownSelection[0], 1);
	EXPECT_EQ(ExchangeCursor.rememberedRow[0], 1);
	EXPECT_TRUE(Shop().noOwnSelection);
	// A category character outside ' ' to '#' changes nothing.
	Shop().noOwnSelection = false;
	Shop().OnOwnItemRemoved('$');
	Shop().OnOwnItemRemoved(0);
	EXPECT_FALSE(Shop().noOwnSelection);
}

TEST_F(ExchangeShopTest, RegisteringChecksTheItemTheAmountAndTheStallBeforeItAsks)
{
	Shop().owner = true;
	struct Case {
		const char* what;
		void (*prepare)(ItemRecord& own, ExchangeShop& shop);
		const wchar_t* amount;
		std::wstring notice;
		bool asks;
	};
	const Case cases[] = {
		{"time-limited", [](ItemRecord& r, ExchangeShop&) { r.expiry = 1001; }, L"500", L"t2384", false},
		{"in use", [](ItemRecord& r, ExchangeShop&) { r.inUse = 1; }, L"500", L"t854", false},
		{"with a rune", [](ItemRecord& r, ExchangeShop&) { r.rune = 12; }, L"500", L"t855", false},
		{"an untradable name", [](ItemRecord& r, ExchangeShop&) { r.SetName("t858"); }, L"500", L"t860", false},
		{"already registered", [](ItemRecord& r, ExchangeShop& s) { s.AddEntry(1, r, 10); }, L"500", L"t846", false},
		{"above the largest price", [](ItemRecord&, ExchangeShop&) {}, L"2000000001", L"t847", false},
		{"so long it would wrap round", [](ItemRecord&, ExchangeShop&) {}, L"5000000000", L"t847", false},
		{"a full stall", [](ItemRecord&, ExchangeShop& s) {
			 for (int i = 0; i < 15; ++i)
				 s.AddEntry(0, Record(' ', 200 + i), 1);
		 }, L"500", L"t848", false},
		{"an empty amount", [](ItemRecord&, ExchangeShop&) {}, L"", L"t849", false},
		{"a rune code 74 is no refusal", [](ItemRecord& r, ExchangeShop&) { r.rune = 74; }, L"2000000000", L"", true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::Clear();
		NoticeObject.Clear();
		ClearOwn();
		Shop().Reset();
		Shop().owner = true;
		ItemRecord& own = Own('!', 33, "Sword");
		c.prepare(own, Shop());
		Click(ColumnX(1), OwnRowY(1));
		TypeAmount(c.amount);
		EXPECT_EQ(Click(B1X, B1Y), c.asks ? 0 : 0);
		EXPECT_EQ(NoticeText(), c.notice);
		EXPECT_EQ(Dialog(20070) != nullptr, c.asks);
		ExpectSent("");
	}
	// The confirmation sends the registration: category 1, id 33, the amount in 5 digits.
	EXPECT_EQ(Shop().offerAmount, 2000000000);
	ASSERT_NE(FindEditBox(40), nullptr) << "the box is there again, empty";
	EXPECT_EQ(FindEditBox(40)->GetText().to - FindEditBox(40)->GetText().from, 0);
	Confirm(20070);
	ExpectSent(Sent("?)" + D(1) + N(33, 2) + N(2000000000u, 5)));

	// Without an own record (a header line chosen) the button asks nothing and sends nothing.
	CConsole::Clear();
	Click(ColumnX(1), OwnRowY(0));
	TypeAmount(L"500");
	Click(B1X, B1Y);
	EXPECT_EQ(Dialog(20070), nullptr);
	Shop().SendRegisterItem();
	ExpectSent("");
}

TEST_F(ExchangeShopTest, TheButtonsWithdrawBuyOpenAndCloseByRoleAndStallState)
{
	// Visitors: button 2 does nothing; button 1 in the entry list asks to buy.
	Fill(3);
	Shop().owner = false;
	Click(600, EntryRowY(1));
	EXPECT_EQ(Click(B2X, B2Y), 1);
	EXPECT_EQ(CConsole::Find(20071), nullptr);
	EXPECT_EQ(NoticeText(), L"");
	Click(B1X, B1Y);
	ASSERT_NE(Dialog(20074), nullptr);
	EXPECT_EQ(Dialog(20074)->x, 437);
	EXPECT_EQ(Dialog(20074)->y, 325);
	Confirm(20074);
	ExpectSent(Sent("?+" + D(1) + N(101, 2)));
	CConsole::Clear();
	// A visitor's button 1 in the own columns does nothing.
	Click(ColumnX(0), OwnRowY(0));
	Click(B1X, B1Y);
	EXPECT_EQ(CConsole::Find(20074), nullptr);

	// The owner: the closed stall's entry goes back at once; the open stall's asks first.
	Shop().owner = true;
	Click(600, EntryRowY(2));
	Click(B1X, B1Y);
	ExpectSent(Sent("?*" + D(2) + N(102, 2)));
	Shop().stallOpen = true;
	Click(B1X, B1Y);
	ExpectSent("");
	Confirm(20072);
	ExpectSent(Sent("?*" + D(2) + N(102, 2)));
	CConsole::Clear();
	// Button 2 opens (closed) or closes (open) the stall, after asking.
	Click(B2X, B2Y);
	ASSERT_NE(Dialog(20073), nullptr);
	EXPECT_EQ(Dialog(20073)->y, 309);
	Confirm(20073);
	ExpectSent(Sent("?,"));
	CConsole::Clear();
	Shop().stallOpen = false;
	Click(B2X, B2Y);
	ASSERT_NE(Dialog(20071), nullptr);
	CConsole::Clear();

	// No entries: button 2 refuses with its notice, button 1 sends nothing for id 0.
	Shop().Reset();
	Shop().owner = true;
	EXPECT_EQ(Click(B2X, B2Y), 0);
	EXPECT_EQ(NoticeText(), L"t850");
	EXPECT_EQ(CConsole::Find(20071), nullptr);
	Shop().listMode = 1;
	Click(B1X, B1Y);
	Shop().owner = false;
	Click(B1X, B1Y);
	EXPECT_EQ(CConsole::Find(20074), nullptr);
	Shop().SendStarRequest();
	Shop().SendPlusRequest();
	ExpectSent("");
}

TEST_F(ExchangeShopTest, TheInviteButtonIsTheRoomMastersAndTheNamePlateOpensTheUserPopup)
{
	EXPECT_EQ(Click(750, 740), 0);
	EXPECT_EQ(NoticeText(), L"t851");
	EXPECT_EQ(CConsole::Find(46), nullptr);
	IsRoomMaster = 1;
	Click(750, 740);
	ASSERT_NE(FindEditBox(46), nullptr);
	EXPECT_EQ(FindEditBox(46)->line.limit, 22u);
	CConsole::Clear();

	// The visitor's plate: only for the owner and another player.
	Shop().OnUserJoined(55, "me", 0, 0, 0, 0, 0, 0);
	EXPECT_FALSE(Shop().otherUserPresent) << "oneself is no visitor";
	Shop().OnUserJoined(55, "carl", 1, 2, 3, 4, 5, 6);
	ASSERT_TRUE(Shop().otherUserPresent);
	EXPECT_EQ(Shop().otherUser.place, -1) << "drawn bright";
	UserPopupTarget = UserPopupTargetState{};
	Click(700, 320);
	EXPECT_EQ(UserPopupTarget.pending, 0) << "a visitor does not act on the owner";
	Shop().owner = true;
	Click(700, 320);
	EXPECT_EQ(UserPopupTarget.pending, 1);
	EXPECT_EQ(UserPopupTarget.userId, 55);
	EXPECT_STREQ(UserPopupTarget.name, "carl");
	Shop().OnUserLeft("me");
	EXPECT_TRUE(Shop().otherUserPresent);
	Shop().OnUserLeft("carl");
	EXPECT_FALSE(Shop().otherUserPresent);
	// Reset keeps the owner flag and the user's record, not its presence.
	Shop().otherUserPresent = true;
	Shop().Reset();
	EXPECT_TRUE(Shop().owner);
	EXPECT_FALSE(Shop().otherUserPresent);
	EXPECT_STREQ(Shop().otherUser.name, "carl");
	EXPECT_TRUE(Shop().noOwnSelection);
	EXPECT_EQ(Shop().listMode, 0);
}

TEST_F(ExchangeShopTest, GoldTextsAndTheirColoursFollowTheAmount)
{
	struct Case {
		std::int32_t amount;
		const char* price;  // the selected entry's price text (the test table's slot texts)
		const char* offer;
		std::uint32_t colour;
	};
	const Case cases[] = {
		{1000, "1000 GOLD", "1000 GOLD", 0xFFFFFFFF},
		{9999, "9999 GOLD", "9999 GOLD", 0xFFFFFFFF},
		{10000, "t864", "10,000 GOLD", 0xFF7391DF},
		{123456, "t865", "123,456 GOLD", 0xFF20EE87},
		{1234567, "t865", "1,234,567 GOLD", 0xFFE4F85A},
		{99999999, "t865", "99,999,999 GOLD", 0xFFD59C5E},
		{100000000, "t869", "100,000,000 GOLD", 0xFFFF0000},
		{100000001, "t867", "100,000,001 GOLD", 0xFFFF0000},
		{100010000, "t868", "100,010,000 GOLD", 0xFFFF0000},
		{100010001, "t866", "100,010,001 GOLD", 0xFFFF0000},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.amount);
		Shop().Reset();
		Shop().AddEntry(0, Record(' ', 5), c.amount);
		Shop().offerAmount = c.amount;
		ASSERT_NE(Shop().FormatSelectedPrice(), nullptr);
		EXPECT_STREQ(Shop().FormatSelectedPrice(), c.price);
		EXPECT_EQ(Shop().selectedPriceColour, c.colour);
		EXPECT_STREQ(Shop().FormatOfferGold(), c.offer);
		EXPECT_EQ(Shop().offerColour, c.colour);
	}
	Shop().Reset();
	EXPECT_EQ(Shop().FormatSelectedPrice(), nullptr);
	EXPECT_EQ(Shop().FormatOfferGold(), nullptr);
	// The names with their level; the owner buys nothing of his own.
	Shop().AddEntry(0, Record(' ', 5, "Shield"), 10);
	EXPECT_STREQ(Shop().SelectedItemNameText(), "Shield (40%)");
	Shop().owner = true;
	EXPECT_EQ(Shop().SelectedItemNameText(), nullptr);
	EXPECT_EQ(Shop().OwnItemNameText(), nullptr);
}
