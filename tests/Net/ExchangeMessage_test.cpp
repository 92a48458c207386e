/*
 * Feeds '@' messages to the dispatcher and checks what they do to the two global screen objects,
 * the direct trade between two players and the stall, and to the widgets, the chat and the name
 * server socket. The helpers build payloads field by field, so a test writes the server's bytes
 * and then reads the resulting state directly. The fixture creates both screen objects after the
 * base set-up and clears the shared globals before and after each test. Within a test the state
 * builds up from message to message, so the order of the Dispatch calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Core/TempFolder.h"
#include "Core/Data/StringTable.h"
#include "NetTestSupport.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDraws.h"
#include "Screens/WindowOps.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// Messages name a user by id. The fixture makes this one the local player, so its messages land on
// the own side and those of PARTNER_ID on the partner's.
constexpr std::uint32_t OWN_ID = 4321;
constexpr std::uint32_t PARTNER_ID = 77;

// One item record as the server writes it: the head, the block of its kind and the tail.
std::string Record(int kind, std::uint32_t id, const std::string& name, std::uint32_t price = 500)
{
	// The fields have no separators: a wrong width here shifts everything behind it. The name is
	// preceded by its length in one digit. The catalogue number travels one higher than it is
	// kept, so 1451 is read back as 1450.
	std::string s = N(id, 2) + D(static_cast<int>(name.size())) + name + N(9, 2) + N(1451, 2) + N(20, 2) + N(30, 2);
	// Kind '#' takes the default branch because its record has no block of its own; the tail
	// follows the head directly.
	switch (kind) {
	case ' ': s += N(1, 2) + N(2, 2) + N(3, 4); break;
	case '!': s += N(11, 3) + N(12, 2) + N(13, 2); break;
	case '"': s += N(1, 2) + N(2, 2) + N(3, 2) + N(4, 2) + N(5, 2) + D(6) + D(7) + N(8, 2) + D(9) + N(0, 2) + N(0, 2); break;
	default: break;
	}
	// The stats count up from 4000 to 4013, so that each position has a value of its own.
	for (int stat = 0; stat < 14; ++stat)
		s += N(4000 + static_cast<std::uint32_t>(stat), 2);
	// The three values 150, 250 and 350 are the rates in hundredths; the first of them is read
	// back as rateA.
	s += N(17, 4) + N(price, 5) + N(12, 2) + N(40, 2) + D(3) + N(150, 3) + N(250, 3) + N(350, 3) + N(0, 5);
	return s;
}

// The name of a record as ASCII.
std::string NameOf(const ItemRecord& record) { return Narrow(std::wstring(record.name.begin(), record.name.end())); }

// The stall's entries as "category:id:price".
std::vector<std::string> Stall(const ExchangeShop& shop)
{
	// Only the first stallCount entries are listed. An entry of category 1, id 7 and price 1500
	// gives "1:7:1500".
	std::vector<std::string> out;
	for (std::int32_t i = 0; i < shop.stallCount; ++i) {
		const ExchangeShop::StallEntry& e = shop.stallEntries[i];
		out.push_back(std::to_string(e.category) + ":" + std::to_string(e.record.id) + ":" + std::to_string(e.price));
	}
	return out;
}

// Owns the two screen objects and the player's item list for one test. The list is filled with
// Own, since a stall entry put up by "@)" names an item by category and id alone.
class ExchangeMessageTest : public NetTest {
protected:
	void SetUp() override
	{
		// The base set-up comes first and the base tear-down last, so the objects made here live
		// entirely inside the base fixture's environment.
		NetTest::SetUp();
		Reset();
		LocalPlayerId = OWN_ID;
		TheMultiExchangeShop = new MultiExchangeShop;
		TheExchangeShop = new ExchangeShop;
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		// Both pointers are set to null after the delete, so that a repeated Reset deletes nothing
		// twice and a test can use Reset to get the state without screen objects.
		CConsole::Clear();
		delete TheExchangeShop;
		TheExchangeShop = nullptr;
		delete TheMultiExchangeShop;
		TheMultiExchangeShop = nullptr;
		// Zeroing the records also frees their slots for Own, which takes an id of 0 as the mark
		// of a free one.
		for (auto& category : OwnItems.records) {
			for (ItemRecord& record : category)
				record = ItemRecord{};
		}
		for (std::int32_t& count : OwnItems.counts)
			count = 0;
		ScreenShotObject.requested = 0;
	}
	static void Own(int kind, std::int32_t id, const char* name)
	{
		// The row is the kind character less 32, so '!' (33) goes to row 1 and '#' (35) to row 3,
		// the same numbers the messages use as category. The id must not be 0, or the slot would
		// still count as free.
		ItemRecord& slot = *std::find_if(std::begin(OwnItems.records[kind - 32]), std::end(OwnItems.records[kind - 32]),
			[](const ItemRecord& r) { return r.id == 0; });
		slot = ItemRecord{};
		slot.kind = kind;
		slot.id = id;
		slot.SetName(name);
		++OwnItems.counts[kind - 32];
	}
	// The strtbl.dat of the tests with text 117 of group 0 replaced, loaded again.
	static void StringTableWithTimeStamp(const std::string& utf8)
	{
		// The table is 274 strings with a zero byte between them and none at the end. Each text
		// but number 117 is "s" and its index, which makes a wrong index visible in a failed
		// comparison.
		std::string strings;
		for (int i = 0; i < 274; ++i) {
			if (i > 0)
				strings.push_back('\0');
			strings += i == 117 ? utf8 : "s" + std::to_string(i);
		}
		testing_support::WriteBytes("kvaro/kr/strtbl.dat", strings);
		// The loaded table is released first, so that the load reads the bytes just written.
		FreeStringTable();
		LoadStringTable();
	}
	MultiExchangeShop& Multi() { return *TheMultiExchangeShop; }
	ExchangeShop& Shop() { return *TheExchangeShop; }
};

TEST_F(ExchangeMessageTest, SlotRecordsGoToTheSideOfTheirUser)
{
	struct Case {
		const char* what;
		char kind;
		std::uint32_t user;
		int slot;
		bool own;
	};
	const Case cases[] = {
		{"a ' ' record of the partner in slot 0", ' ', PARTNER_ID, 0, false},
		{"a '!' record of the player's own in slot 1", '!', OWN_ID, 1, true},
		{"a '\"' record of the partner in slot 2", '"', PARTNER_ID, 2, false},
		{"a '#' record of the player's own in slot 2", '#', OWN_ID, 2, true},
	};
	// Each case gets a new id, 11 to 14, so a record can be told from one left by an earlier case.
	std::int32_t id = 10;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		++id;
		// The sub-code is the kind character itself; the user, the slot digit and the record
		// follow.
		Dispatch(std::string("@") + c.kind + N(c.user, 4) + D(c.slot) + Record(c.kind, static_cast<std::uint32_t>(id), "Blade"));
		const MultiExchangeShop::TradeSlot& slot = (c.own ? Multi().own.slots : Multi().partner.slots)[c.slot];
		EXPECT_TRUE(slot.used);
		EXPECT_EQ(slot.category, c.kind - 32);
		EXPECT_EQ(slot.record.id, id);
		EXPECT_EQ(slot.record.kind, c.kind);
		EXPECT_EQ(NameOf(slot.record), "Blade");
		EXPECT_EQ(slot.record.catalogNo, 1450);
		EXPECT_EQ(slot.record.price, 500);
		// The same slot of the other side must not hold this id. The last two cases both use slot
		// 2, on different sides.
		EXPECT_EQ((c.own ? Multi().partner.slots : Multi().own.slots)[c.slot].record.id == id, false);
	}
	// The kind blocks arrive whole: the '!' record's values and the '"' record's bytes.
	EXPECT_EQ(Multi().own.slots[1].record.a1, 11);
	EXPECT_EQ(Multi().own.slots[1].record.a3, 13);
	EXPECT_EQ(Multi().partner.slots[2].record.b7, 7);
	EXPECT_EQ(Multi().partner.slots[2].record.b9, 9);
	// The rates of kind '#' stay as they came; the others are rounded hundredths.
	EXPECT_EQ(Multi().own.slots[2].record.rateA, 150);
	// 150 hundredths are 1.5, rounded to 2.
	EXPECT_EQ(Multi().partner.slots[0].record.rateA, 2);
}

TEST_F(ExchangeMessageTest, SlotOutsideTheSideAndOverlongNamesAreRefused)
{
	const std::string name22(22, 'n');
	struct Case {
		const char* what;
		std::string payload;
	};
	// Each payload is complete and has one value out of range: a slot, a name length or a
	// category, where 0 to 3 are the valid ones. The cases share the same objects, so anything an
	// earlier one stored would also fail the later checks.
	const Case cases[] = {
		{"slot 3", "@ " + N(PARTNER_ID, 4) + D(3) + Record(' ', 5, "Blade")},
		{"a slot byte below the digits", "@ " + N(PARTNER_ID, 4) + std::string(1, '\x1F') + Record(' ', 5, "Blade")},
		{"a name of 22 units", "@ " + N(PARTNER_ID, 4) + D(0) + Record(' ', 5, name22)},
		{"a stall entry with a name of 22 units", "@," + N(1, 4) + D(0) + N(900, 5) + Record(' ', 5, name22)},
		{"a stall entry of kind digit 4", "@," + N(1, 4) + D(4) + N(900, 5) + Record('#', 5, "Blade")},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Dispatch(c.payload);
		for (int slot = 0; slot < MultiExchangeShop::ITEM_SLOTS; ++slot) {
			EXPECT_FALSE(Multi().partner.slots[slot].used);
			EXPECT_EQ(Multi().ItemNameText(MultiExchangeShop::PARTNER_SIDE, slot), nullptr);
		}
		EXPECT_EQ(Shop().stallCount, 0);
	}
}

TEST_F(ExchangeMessageTest, GoldOffersResetsAndConfirmations)
{
	// The box has the id and place that the own reset further down must restore.
	CEditBox* box = CreateEditBoxById(40, 260, 670, 146);
	ASSERT_NE(box, nullptr);
	// The player's own offer takes the amount box away.
	Dispatch("@$" + N(OWN_ID, 4) + N(123456, 5));
	EXPECT_EQ(Multi().own.amount, 123456);
	EXPECT_TRUE(Multi().own.offerSet);
	EXPECT_EQ(CConsole::Find(40), nullptr);
	Dispatch("@$" + N(PARTNER_ID, 4) + N(99, 5));
	EXPECT_EQ(Multi().partner.amount, 99);
	EXPECT_TRUE(Multi().partner.offerSet);

	Dispatch("@&" + N(PARTNER_ID, 4));
	EXPECT_TRUE(Multi().partner.ready);
	EXPECT_FALSE(Multi().own.ready);
	Dispatch("@&" + N(OWN_ID, 4));
	EXPECT_TRUE(Multi().own.ready);

	// A reset of the partner's side leaves the own side and the amounts.
	Dispatch("@ " + N(OWN_ID, 4) + D(0) + Record(' ', 5, "Own"));
	Dispatch("@ " + N(PARTNER_ID, 4) + D(1) + Record(' ', 6, "Theirs"));
	world.tick = 123000;
	Dispatch("@%" + N(PARTNER_ID, 4));
	// The reset empties the slots and withdraws the offer and the confirmation, but the amount of
	// 99 stays as a plain number.
	EXPECT_FALSE(Multi().partner.slots[1].used);
	EXPECT_EQ(Multi().ItemNameText(MultiExchangeShop::PARTNER_SIDE, 1), nullptr);
	EXPECT_FALSE(Multi().partner.offerSet);
	EXPECT_FALSE(Multi().partner.ready);
	EXPECT_EQ(Multi().partner.amount, 99);
	EXPECT_TRUE(Multi().own.slots[0].used);
	EXPECT_TRUE(Multi().own.offerSet);
	EXPECT_EQ(Multi().resetTick, 123000u);
	// Only a reset of the own side brings the amount box back.
	EXPECT_EQ(CConsole::Find(40), nullptr);

	// The own reset gives the amount box back, at most 10 columns, and closes the trade
	// confirmation.
	ASSERT_NE(CConsole::CreateAppended(20069, CEditBox::TYPE_CODE, 0, 0, 10, 10), nullptr);
	world.tick = 124000;
	Dispatch("@%" + N(OWN_ID, 4));
	EXPECT_FALSE(Multi().own.slots[0].used);
	EXPECT_EQ(Multi().ItemNameText(MultiExchangeShop::OWN_SIDE, 0), nullptr);
	EXPECT_FALSE(Multi().own.offerSet);
	EXPECT_FALSE(Multi().own.ready);
	EXPECT_EQ(Multi().own.amount, 123456);
	EXPECT_EQ(Multi().resetTick, 124000u);
	EXPECT_EQ(CConsole::Find(20069), nullptr);
	auto* again = dynamic_cast<CEditBox*>(CConsole::Find(40));
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->line.limit, 10u);
	EXPECT_EQ(again->x, 260);
	EXPECT_EQ(again->y, 670);
	// A second reset does not make a second box.
	Dispatch("@%" + N(OWN_ID, 4));
	// Find returns a single widget and could not show a duplicate, so the whole list is counted.
	std::size_t boxes = 0;
	for (CIS* w = CConsole::Head(); w != nullptr; w = w->next)
		boxes += w->id == 40;
	EXPECT_EQ(boxes, 1u);
}

TEST_F(ExchangeMessageTest, TheTimeStampAddsOneChatLineAndAsksForAScreenshot)
{
	Dispatch("@'");
	ASSERT_EQ(ChatLines().size(), 1u);
	EXPECT_EQ(ChatLines()[0], "& s117");
	EXPECT_EQ(ScreenShotObject.requested, 1);

	// The date and time fill the text's placeholders in order.
	SceneChatView::ClearMessages();
	StringTableWithTimeStamp("Y\x11\x01-M\x11\x01-D\x11\x01 \x11\x01:\x11\x01.");
	// The time is taken before the dispatch and only year and month are compared, since the day
	// and the clock could move on between the two readings.
	const std::time_t before = std::time(nullptr);
	Dispatch("@'");
	std::tm local = {};
	localtime_s(&local, &before);
	ASSERT_EQ(ChatLines().size(), 1u);
	const std::string line = ChatLines()[0];
	// tm_year counts from 1900 and tm_mon from 0, hence the additions.
	EXPECT_EQ(line.rfind("& Y" + std::to_string(local.tm_year + 1900) + "-M" + std::to_string(local.tm_mon + 1) + "-D", 0), 0u) << line;
	EXPECT_EQ(line.back(), '.');

	// A text longer than the stamp's 256-unit buffer is cut to it.
	SceneChatView::ClearMessages();
	StringTableWithTimeStamp(std::string(300, 'x') + "\x11\x01");
	Dispatch("@'");
	ASSERT_EQ(ChatLines().size(), 1u);
	// One of the 256 units is the terminator, which leaves 255 characters; the placeholder behind
	// them is cut off too.
	EXPECT_EQ(ChatLines()[0], "& " + std::string(255, 'x'));
}

TEST_F(ExchangeMessageTest, TheStallTakesEntriesUpToFifteenAndShowsTheLastEight)
{
	Own('!', 7, "Arm");
	Own('#', 9, "Stone");
	// This form carries only category, id and price; the record is taken from the player's own
	// items.
	Dispatch("@)" + D(1) + N(7, 2) + N(1500, 5));
	Dispatch("@)" + D(3) + N(9, 2) + N(70, 5));
	// Not owned, another category, or no category at all: nothing.
	Dispatch("@)" + D(1) + N(8, 2) + N(1, 5));
	Dispatch("@)" + D(0) + N(7, 2) + N(1, 5));
	Dispatch("@)" + D(4) + N(9, 2) + N(1, 5));
	EXPECT_EQ(Stall(Shop()), (std::vector<std::string>{"1:7:1500", "3:9:70"}));
	EXPECT_EQ(NameOf(Shop().stallEntries[0].record), "Arm");
	EXPECT_TRUE(Shop().stallEntries[0].used);

	// This form brings the whole record, so the item need not be owned. With the two entries
	// above, six more fill the view of eight exactly.
	for (std::uint32_t n = 0; n < 6; ++n)
		Dispatch("@," + N(1, 4) + D(2) + N(100 + n, 5) + Record('"', 20 + n, "Gun"));
	EXPECT_EQ(Shop().stallCount, 8);
	EXPECT_EQ(Shop().stallFirst, 0);
	EXPECT_EQ(Shop().stallEnd, 8);
	EXPECT_EQ(Shop().stallEntries[2].record.kind, '"');
	EXPECT_EQ(Shop().stallEntries[2].category, 2);
	// The ninth entry moves the view to the last eight.
	Dispatch("@," + N(1, 4) + D(0) + N(5, 5) + Record(' ', 40, "Body"));
	EXPECT_EQ(Shop().stallFirst, 1);
	EXPECT_EQ(Shop().stallEnd, 9);
	for (std::uint32_t n = 0; n < 10; ++n)
		Dispatch("@," + N(1, 4) + D(0) + N(5, 5) + Record(' ', 50 + n, "Body"));
	// Nine entries are there already, so ids 50 to 55 fill indices 9 to 14 and the last four
	// messages are dropped. The view then starts at 15 - 8 = 7.
	EXPECT_EQ(Shop().stallCount, 15);
	EXPECT_EQ(Shop().stallEntries[14].record.id, 55);
	EXPECT_EQ(Shop().stallFirst, 7);
	EXPECT_EQ(Shop().stallEnd, 15);
}

TEST_F(ExchangeMessageTest, RemovingEntriesAndTheSoldOutStall)
{
	// A local listener takes the place of the name server, so that the leave message can be read
	// from the socket.
	LoopbackServer name;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
	ASSERT_TRUE(name.Accept());
	Dispatch("@," + N(1, 4) + D(0) + N(5, 5) + Record(' ', 4, "A"));
	Dispatch("@," + N(1, 4) + D(1) + N(6, 5) + Record('!', 4, "B"));
	Dispatch("@," + N(1, 4) + D(0) + N(7, 5) + Record(' ', 4, "C"));
	Dispatch("@.");
	EXPECT_TRUE(Shop().stallOpen);
	Shop().owner = true;
	// The last entry of the category and id goes; others of the id stay.
	Dispatch("@*" + D(0) + N(4, 2));
	// Entries 0 and 2 both match category 0 and id 4; the one with price 7 goes and its slot is
	// cleared.
	EXPECT_EQ(Stall(Shop()), (std::vector<std::string>{"0:4:5", "1:4:6"}));
	EXPECT_EQ(Shop().stallEnd, 2);
	EXPECT_EQ(Shop().stallEntries[2].record.id, 0);
	// Category 2 has no entry and 9 is no category, so neither removes anything.
	Dispatch("@*" + D(2) + N(4, 2));
	Dispatch("@*" + D(9) + N(4, 2));
	EXPECT_EQ(Shop().stallCount, 2);
	Dispatch("@*" + D(0) + N(4, 2));
	// One entry is left, so nothing may have been sent yet.
	EXPECT_EQ(name.Receive(1, 200), "");
	// Sold out while open: the owner leaves the room.
	Dispatch("@*" + D(1) + N(4, 2));
	EXPECT_EQ(Shop().stallCount, 0);
	// A zero byte follows the frame and is counted in the length to receive.
	const std::string leave = Frame('$', "6") + std::string(1, '\0');
	EXPECT_EQ(Hex(name.Receive(leave.size())), Hex(leave));
	Dispatch("@/");
	EXPECT_FALSE(Shop().stallOpen);
	NameServerConnection.Close();
}

TEST_F(ExchangeMessageTest, WithoutTheScreenObjectsAndCutShortNothingChanges)
{
	Own('!', 7, "Arm");
	const std::vector<std::string> payloads = {
		"@ " + N(PARTNER_ID, 4) + D(0) + Record(' ', 5, "Blade"),
		"@#" + N(OWN_ID, 4) + D(1) + Record('#', 5, "Blade"),
		"@$" + N(OWN_ID, 4) + N(123, 5),
		"@%" + N(OWN_ID, 4),
		"@&" + N(OWN_ID, 4),
		"@)" + D(1) + N(7, 2) + N(1500, 5),
		"@," + N(1, 4) + D(0) + N(5, 5) + Record(' ', 4, "A"),
	};
	// Cut short, each changes nothing.
	for (const std::string& payload : payloads) {
		// The first cut leaves only the type and the sub-code, and the bound keeps the whole
		// payload out. The owned item above matters here: without it "@)" would be refused even if
		// complete.
		for (std::size_t cut = 2; cut < payload.size(); cut += 3) {
			SCOPED_TRACE(payload.substr(0, 2) + " cut at " + std::to_string(cut));
			Dispatch(payload.substr(0, cut));
			EXPECT_FALSE(Multi().partner.slots[0].used);
			EXPECT_FALSE(Multi().own.slots[1].used);
			EXPECT_FALSE(Multi().own.offerSet);
			EXPECT_FALSE(Multi().own.ready);
			EXPECT_EQ(Multi().resetTick, 0u);
			EXPECT_EQ(Shop().stallCount, 0);
		}
	}
	// Without the screen objects, nothing happens at all.
	Reset();
	// Reset has emptied the item list as well, so the item is added again and only the missing
	// screen objects can stop "@)".
	Own('!', 7, "Arm");
	for (const std::string& payload : payloads)
		Dispatch(payload);
	Dispatch("@.");
	Dispatch("@*" + D(1) + N(7, 2));
	// The own "@%" in the list would otherwise have created this box.
	EXPECT_EQ(CConsole::Find(40), nullptr);
	// Other sub-codes do nothing either.
	TheMultiExchangeShop = new MultiExchangeShop;
	// New objects are needed here, so that the two sub-codes have something they could change.
	TheExchangeShop = new ExchangeShop;
	Dispatch("@(" + N(OWN_ID, 4));
	Dispatch("@0");
	EXPECT_EQ(Shop().stallCount, 0);
	EXPECT_FALSE(Shop().stallOpen);
	EXPECT_TRUE(ChatLines().empty());
}

}  // namespace
