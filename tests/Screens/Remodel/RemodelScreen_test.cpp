// The remodel screen through its real entries: the list selection and input rules, the
// remodel button's rules with their notices and confirmations, the requests as a server
// receives them, the five-second effect on a test clock and the commit of what arrived,
// at the effect's end and whenever the screen is left early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Ui/Dialogs/ConfirmDialogTest.h"
#include "Core/Sound/SoundSystem.h"
#include "Net/DispatchPacket.h"
#include "Net/RoomRequests.h"
#include "Net/ShopRequests.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Items/ItemWire.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/Remodel/RemodelScreen.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Notice.h"

using net_test::Dispatch;
using net_test::N;

namespace {

constexpr std::int32_t BUTTON_X = 500, BUTTON_Y = 280;

ItemRecord Record(std::int32_t kind, std::int32_t id)
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.catalogNo = 201 + id;
	r.price = 100 + id;
	return r;
}

// Puts records into an own category in order, its count following.
void Own(std::int32_t kind, const std::vector<ItemRecord>& records)
{
	const std::int32_t c = kind - ITEM_KIND_FIRST;
	for (ItemRecord& r : OwnItems.records[c])
		r = ItemRecord{};
	for (std::size_t i = 0; i < records.size(); ++i)
		OwnItems.records[c][i] = records[i];
	OwnItems.counts[c] = static_cast<std::int32_t>(records.size());
}

std::vector<ItemRecord> Many(std::int32_t kind, std::int32_t n)
{
	std::vector<ItemRecord> out;
	for (std::int32_t i = 1; i <= n; ++i)
		out.push_back(Record(kind, i));
	return out;
}

class RemodelTest : public ConfirmDialogTest {
protected:
	void SetUp() override
	{
		ConfirmDialogTest::SetUp();
		InitInventoryLists();
		InitRemodelGlobals();
		CreateRemodelScreen();
		ItemDescriptionView = ItemDescriptionState{};
		ScreenState = SCREEN_REMODEL;
		world.tick = 1000;
	}
	void TearDown() override
	{
		InitInventoryLists();
		InitRemodelGlobals();
		TheRemodelScreen = nullptr;
		ItemDescriptionView = ItemDescriptionState{};
		ScreenState = 0;
		ConfirmDialogTest::TearDown();
	}
	static RemodelScreen& Screen() { return *TheRemodelScreen; }
	static int Mouse(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam = 0)
	{
		return RemodelInput(message, wParam, MAKELPARAM(x, y));
	}
	static int Click(std::int32_t x, std::int32_t y)
	{
		Mouse(WM_LBUTTONDOWN, x, y);
		return Mouse(WM_LBUTTONUP, x, y);
	}
	static int Key(WPARAM key) { return RemodelInput(WM_KEYDOWN, key, 0); }
	static CDlgBox* Dialog(std::int32_t id) { return dynamic_cast<CDlgBox*>(CConsole::Find(id)); }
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
	// The remodel request as the server receives it.
	static std::string Request(char kind, std::int32_t part, std::int32_t item)
	{
		return Expected('$', std::string("B") + kind + N(static_cast<std::uint32_t>(part), 4) +
			N(static_cast<std::uint32_t>(item), 4));
	}
	// A successful item action on the '#' item (the used-up report).
	static std::string UsedUp(std::int32_t id)
	{
		return std::string("5!#") + N(static_cast<std::uint32_t>(id), 4) + " " + N(1, 5) + N(0, 4);
	}
};

}  // namespace

TEST_F(RemodelTest, RowsMoveOnlyWithinTheirListAndTheWindowFollows)
{
	Own(' ', Many(' ', 10));
	Own('#', Many('#', 30));
	RemodelScreen& s = Screen();

	// A row outside the category is refused and changes nothing.
	EXPECT_FALSE(s.SelectPartRow(0, 10));
	EXPECT_FALSE(s.SelectPartRow(0, -1));
	EXPECT_FALSE(s.SelectPartRow(1, 0)) << "kind '!' holds nothing";
	EXPECT_EQ(s.selection[0], 0);
	// The window row moves with the selection and stays within the six rows in view.
	EXPECT_TRUE(s.SelectPartRow(0, 8));
	EXPECT_EQ(s.selection[0], 8);
	EXPECT_EQ(s.windowRow[0], 5);
	EXPECT_TRUE(s.SelectPartRow(0, 6));
	EXPECT_EQ(s.windowRow[0], 3);
	EXPECT_TRUE(s.SelectItemRow(25));
	EXPECT_EQ(s.windowRow[3], 18);

	// A click at y 160 of the '#' list names the row above the window, which moves up with it.
	s.selection[3] = 5;
	s.windowRow[3] = 2;
	EXPECT_EQ(Click(800, 161), 1);
	EXPECT_EQ(s.selection[3], 3) << "y 161 is still the first row in view";
	s.selection[3] = 5;
	s.windowRow[3] = 2;
	EXPECT_EQ(Click(800, 160), 1);
	EXPECT_EQ(s.selection[3], 2);
	EXPECT_EQ(s.windowRow[3], 0);
	EXPECT_EQ(s.listFocus, 1);

	// A click into the third part list makes it the page; its empty rows are refused.
	EXPECT_EQ(Click(600, 96 + 22 * 2), 1);
	EXPECT_EQ(s.page, 2);
	EXPECT_EQ(s.listFocus, 0);
	EXPECT_EQ(s.selection[2], 0);

	// Up at the first row and Down at the last change nothing but collapse the description.
	s.page = 0;
	s.SelectPartRow(0, 0);
	ItemDescriptionView.expanded = true;
	EXPECT_EQ(Key(VK_UP), 1);
	EXPECT_EQ(s.selection[0], 0);
	EXPECT_FALSE(ItemDescriptionView.expanded);
	s.SelectPartRow(0, 9);
	ItemDescriptionView.expanded = true;
	EXPECT_EQ(Key(VK_DOWN), 1);
	EXPECT_EQ(s.selection[0], 9);
	EXPECT_FALSE(ItemDescriptionView.expanded);

	// The wheel moves the focused list; the pages stop at their ends; Tab is taken.
	Mouse(WM_MOUSEWHEEL, 0, 0, static_cast<WPARAM>(120) << 16);
	EXPECT_EQ(s.selection[0], 8);
	Mouse(WM_MOUSEWHEEL, 0, 0, static_cast<WPARAM>(static_cast<std::uint16_t>(-120)) << 16);
	EXPECT_EQ(s.selection[0], 9);
	EXPECT_EQ(Key(VK_LEFT), 1);
	EXPECT_EQ(s.page, 0);
	Key(VK_RIGHT);
	Key(VK_RIGHT);
	Key(VK_RIGHT);
	EXPECT_EQ(s.page, 2);
	EXPECT_EQ(Key(VK_TAB), 1);
	EXPECT_EQ(Key(VK_SPACE), 0);
}

TEST_F(RemodelTest, ThePointerFindsTheControlsAndTheArrowsOfTheFocusedList)
{
	Own('!', Many('!', 4));
	RemodelScreen& s = Screen();
	struct Case {
		std::int32_t x, y, hover;
	};
	for (const Case& c : {Case{470, 269, 1}, Case{544, 303, 1}, Case{545, 303, 0}, Case{393, 768, 2}, Case{313, 584, 5},
			 Case{403, 604, 5}, Case{404, 604, 0}}) {
		SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
		EXPECT_EQ(Mouse(WM_MOUSEMOVE, c.x, c.y), 0);
		EXPECT_EQ(s.hoverCode, c.hover);
		EXPECT_EQ(ItemDescriptionView.toggleColour, c.hover == 5 ? 0xFFE4F85Au : 0xFF20EE87u);
	}
	// The part list's arrows move with the page; their bounds are excluded.
	s.page = 1;
	EXPECT_EQ(s.ArrowAt(449, 150), 0);
	EXPECT_EQ(s.ArrowAt(450, 150), 1);
	EXPECT_EQ(s.ArrowAt(496, 172), 2);
	EXPECT_EQ(s.ArrowAt(497, 172), 0);
	s.listFocus = 1;
	EXPECT_EQ(s.ArrowAt(899, 218), 1);
	EXPECT_EQ(s.ArrowAt(917, 219), 2);
	s.listFocus = 0;
	// A press on an arrow only marks it; the release moves the row.
	EXPECT_EQ(Mouse(WM_LBUTTONDOWN, 460, 180), 0);
	EXPECT_EQ(s.downPressed, 1);
	EXPECT_EQ(Mouse(WM_LBUTTONUP, 460, 180), 0);
	EXPECT_EQ(s.downPressed, 0);
	EXPECT_EQ(s.selection[1], 1);
	// The detail toggle flips the description.
	EXPECT_EQ(Click(350, 590), 0);
	EXPECT_TRUE(ItemDescriptionView.expanded);
}

TEST_F(RemodelTest, TheButtonChecksTheRulesBeforeItAsks)
{
	const std::wstring originalNotice = L"오리지날 전용 부품은 강화할 수 없습니다.";
	struct Case {
		std::string what;
		ItemRecord part;
		ItemRecord item;
		std::wstring notice;     // empty: none
		std::int32_t dialog;     // 0: none
		std::string message;     // the dialog's text
		std::int32_t mode;
	};
	auto part = [](std::int32_t rune, std::int32_t expiry, std::int32_t catalogNo = 1203) {
		ItemRecord r = Record('"', 300);
		r.rune = rune;
		r.expiry = expiry;
		r.catalogNo = catalogNo;
		return r;
	};
	auto item = [](std::int32_t type, std::int32_t catalogNo, std::int32_t expiry = 0, std::int32_t levelReq = 3,
					const wchar_t* name = L"Oil") {
		ItemRecord r = Record('#', 7);
		r.type = type;
		r.catalogNo = catalogNo;
		r.expiry = expiry;
		r.levelReq = levelReq;
		r.name.Append(kr::RangeW(name));
		return r;
	};
	ItemRecord emptyItem;
	const std::int32_t LATER = 1900000000;
	const std::vector<Case> cases = {
		{"remover without a rune", part(0, 0), item(70, 6712), L"t1860", 0, "", 1},
		{"remover takes the rune off", part(76, 0), item(70, 6712), L"", 20059, "", 3},
		{"a rune on a part with one", part(3, 0), item(70, 6705), L"t1861", 0, "", 1},
		{"a rune put on", part(0, 0), item(70, 6705), L"", 20059, "", 2},
		{"a time-limited special item", part(0, 0), item(7, 5000, LATER), L"t2385", 0, "", 1},
		{"a special item on a time-limited part", part(0, LATER), item(8, 5000), L"", 20059, "", 4},
		{"an ordinary item on a time-limited part", part(0, LATER), item(1, 5000), L"t2382", 0, "", 1},
		{"an original-only part", part(0, 0, 1450), item(1, 5000), originalNotice, 0, "", 1},
		{"an original-only item", part(0, 0), item(1, 3401), originalNotice, 0, "", 1},
		{"a high level wins over the name", part(0, 0), item(1, 5000, 0, 101, L"Oil-100"), L"", 20121, "", 1},
		{"a name with -100", part(0, 0), item(1, 5000, 0, 3, L"Oil-100"), L"", 20059, "t460", 1},
		{"a risky catalogue number", part(0, 0), item(1, 6503), L"", 20059, "t460", 1},
		{"type 12", part(0, 0), item(12, 5000), L"", 20122, "t460", 4},
		{"an ordinary enhancement", part(0, 0), item(1, 5000), L"", 20059, "", 1},
		// Nothing to name: the empty '#' list asks nothing and sends nothing.
		{"an empty '#' list", part(0, 0), emptyItem, L"", 0, "", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		NoticeObject.Clear();
		RemodelMode = REMODEL_ENHANCE;
		Own('"', {c.part});
		if (c.item.id != 0)
			Own('#', {c.item});
		else
			Own('#', {});
		Screen().page = 2;
		EXPECT_EQ(Screen().OnClick(BUTTON_X, BUTTON_Y), c.dialog != 0 ? 2 : 0);
		EXPECT_EQ(NoticeText(), c.notice);
		for (const std::int32_t id : {20059, 20121, 20122}) {
			CDlgBox* dialog = Dialog(id);
			EXPECT_EQ(dialog != nullptr, id == c.dialog) << id;
			if (dialog != nullptr) {
				EXPECT_EQ(dialog->x, 445);
				EXPECT_EQ(dialog->y, 334);
				EXPECT_EQ(dialog->typeCode, 43);
				EXPECT_EQ(Narrow(std::wstring(dialog->text.Range().from, dialog->text.Range().to)), c.message);
			}
		}
		EXPECT_EQ(RemodelMode, c.mode);
		if (c.dialog != 0) {
			EXPECT_EQ(RemodelRequest.partId, 300);
			EXPECT_EQ(RemodelRequest.itemId, 7);
			EXPECT_EQ(RemodelRequest.itemCatalogNo, c.item.catalogNo);
			EXPECT_EQ(RemodelRequest.kind, '"');
		}
		CConsole::Clear();
		EXPECT_EQ(Hex(Sent()), "");
	}
}

TEST_F(RemodelTest, TheConfirmedRuneRequestsReachTheServerByteForByte)
{
	// Putting a rune on the second '!' part, then taking it off with the remover.
	std::vector<ItemRecord> parts = Many('!', 2);
	parts[1].id = 8101;  // an id of all four digits
	Own('!', parts);
	ItemRecord rune = Record('#', 95);
	rune.type = RUNE_ITEM_TYPE;
	rune.catalogNo = 6703;
	ItemRecord remover = Record('#', 4);
	remover.type = RUNE_ITEM_TYPE;
	remover.catalogNo = RUNE_REMOVER_CATALOG_NO;
	Own('#', {rune, remover});
	RemodelScreen& s = Screen();

	Key(VK_RIGHT);
	Key(VK_DOWN);
	EXPECT_EQ(Click(BUTTON_X, BUTTON_Y), 1);
	CDlgBox* dialog = Dialog(20059);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(RemodelMode, REMODEL_RUNE_ON);
	EXPECT_EQ(Hex(Sent()), "") << "nothing goes before the confirmation";
	Release(*dialog, 10, 60);
	EXPECT_EQ(Hex(Sent()), Hex(Request('!', 8101, 95)));
	EXPECT_EQ(RemodelMode, REMODEL_ENHANCE);
	CConsole::Clear();

	// The server put the rune on; the remover now applies.
	OwnItems.records[1][1].rune = 78;
	s.listFocus = 1;
	Key(VK_DOWN);
	EXPECT_EQ(Click(BUTTON_X, BUTTON_Y), 1);
	dialog = Dialog(20059);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(RemodelMode, REMODEL_RUNE_OFF);
	Release(*dialog, 10, 60);
	EXPECT_EQ(Hex(Sent()), Hex(Request('!', 8101, 4)));
	CConsole::Clear();

	// A cancelled question sends nothing and sets the mode back.
	OwnItems.records[1][1].rune = 0;
	s.selection[3] = 0;
	Click(BUTTON_X, BUTTON_Y);
	dialog = Dialog(20059);
	ASSERT_NE(dialog, nullptr);
	Release(*dialog, 100, 80);
	EXPECT_EQ(Hex(Sent()), "");
	EXPECT_EQ(RemodelMode, REMODEL_ENHANCE);

	// A request that names no part or item never goes, whoever sends it.
	RemodelRequest = {0, 95, 6703, '!'};
	SendRemodelRequest();
	RemodelRequest = {8101, 0, 6703, '!'};
	SendRemodelRequest();
	EXPECT_EQ(Hex(Sent()), "");
}

TEST_F(RemodelTest, TheEffectRunsFiveSecondsThenCommitsEveryRecordThatArrived)
{
	LoadSounds({23, 29});
	Own('!', {Record('!', 5)});
	Own(' ', {Record(' ', 6)});
	ItemRecord oil = Record('#', 9);
	oil.type = 1;
	Own('#', {oil, Record('#', 10)});

	// The server's answers to a remodel: the improved part and a second changed record,
	// the used-up item, then the result.
	item_wire::WireItem improved;
	improved.id = 5;
	improved.price = 777;
	improved.catalogNo = 207;
	Dispatch(item_wire::RecordMessage(improved, '!'));
	item_wire::WireItem other;
	other.id = 6;
	other.price = 555;
	other.catalogNo = 208;
	Dispatch(item_wire::RecordMessage(other, ' '));
	Dispatch(UsedUp(9));
	EXPECT_EQ(FindOwnItem('!', 5)->price, 105) << "the inventory keeps the old record meanwhile";
	EXPECT_NE(FindOwnItem('#', 9), nullptr) << "an item that is no rune waits for the effect";
	ASSERT_EQ(RemodelWorkingCopies.size(), 2u);
	EXPECT_EQ(RemodelConsumedId, 9);

	Dispatch("E     ");
	EXPECT_EQ(Plays(23), 1);
	RemodelScreen& s = Screen();
	EXPECT_EQ(s.effectEndTick, 6000u);
	EXPECT_EQ(s.effectSuccess, 1);

	// The progress over the five seconds; the mouse waits, the keys do not.
	EXPECT_FLOAT_EQ(s.AdvanceEffect(1000), 0.0f);
	EXPECT_FLOAT_EQ(s.AdvanceEffect(3500), 0.5f);
	EXPECT_NEAR(s.AdvanceEffect(5999), 1.0f, 0.001f);
	EXPECT_EQ(Click(800, 182 + 22), 0);
	EXPECT_EQ(s.selection[3], 0);
	Key(VK_DOWN);
	EXPECT_EQ(s.selection[0], 0) << "one ' ' part: Down has nowhere to go";
	EXPECT_EQ(Plays(29), 0);
	EXPECT_EQ(FindOwnItem('!', 5)->price, 105);

	// The end: the closing sound and notice, then both records and the removal at once.
	EXPECT_LT(s.AdvanceEffect(6000), 0.0f);
	EXPECT_EQ(Plays(29), 1);
	EXPECT_EQ(NoticeText(), L"t1858");
	EXPECT_EQ(FindOwnItem('!', 5)->price, 777);
	EXPECT_EQ(FindOwnItem(' ', 6)->price, 555);
	EXPECT_EQ(FindOwnItem('#', 9), nullptr);
	EXPECT_NE(FindOwnItem('#', 10), nullptr);
	EXPECT_EQ(OwnItems.counts[3], 1);
	EXPECT_EQ(RemodelWorkingKind, -1);
	EXPECT_TRUE(RemodelWorkingCopies.empty());
	EXPECT_EQ(s.effectRunning, 0);
	EXPECT_EQ(s.effectEndTick, 0u);
	// Nothing more happens on later frames; a failure shows its own notice.
	EXPECT_LT(s.AdvanceEffect(7000), 0.0f);
	EXPECT_EQ(Plays(29), 1);
	world.tick = 8000;
	Dispatch("E    !");
	s.AdvanceEffect(13000);
	EXPECT_EQ(NoticeText(), L"t1859");
}

TEST_F(RemodelTest, ARuneIsCommittedAsSoonAsItsUseIsReported)
{
	Own('"', {Record('"', 3)});
	ItemRecord rune = Record('#', 12);
	rune.type = RUNE_ITEM_TYPE;
	Own('#', {rune});
	item_wire::WireItem withRune;
	withRune.id = 3;
	withRune.price = 42;
	Dispatch(item_wire::RecordMessage(withRune, '"'));
	EXPECT_EQ(FindOwnItem('"', 3)->price, 103);
	Dispatch(UsedUp(12));
	EXPECT_EQ(FindOwnItem('"', 3)->price, 42);
	EXPECT_EQ(FindOwnItem('#', 12), nullptr);
	EXPECT_EQ(RemodelWorkingKind, -1);
}

TEST_F(RemodelTest, WaitingRecordsAreKeptBoundedAndNeverLost)
{
	ItemRecord bad = Record('$', 4);  // no inventory kind
	KeepRemodelRecord(bad);
	KeepRemodelRecord(Record('!', 0));
	EXPECT_EQ(RemodelWorkingKind, -1);
	EXPECT_TRUE(RemodelWorkingCopies.empty());
	// The same record twice waits once, as it last arrived.
	ItemRecord first = Record('!', 4);
	KeepRemodelRecord(first);
	first.price = 9;
	KeepRemodelRecord(first);
	ASSERT_EQ(RemodelWorkingCopies.size(), 1u);
	EXPECT_EQ(RemodelWorkingCopies[0].price, 9);
	// Past the bound the oldest goes into the inventory at once.
	for (std::int32_t id = 100; id < 100 + static_cast<std::int32_t>(MAX_REMODEL_WORKING_COPIES); ++id)
		KeepRemodelRecord(Record('#', id));
	EXPECT_EQ(RemodelWorkingCopies.size(), MAX_REMODEL_WORKING_COPIES);
	ASSERT_NE(FindOwnItem('!', 4), nullptr);
	EXPECT_EQ(FindOwnItem('!', 4)->price, 9);
	RemodelRefreshItem();
	EXPECT_EQ(OwnItems.counts[3], static_cast<std::int32_t>(MAX_REMODEL_WORKING_COPIES));
}

TEST_F(RemodelTest, LeavingTheScreenEarlyCommitsThePendingResult)
{
	struct Way {
		std::string what;
		void (*leave)();
		bool screenChanges;  // the back button only asks the server to change it
	};
	const Way ways[] = {
		{"the server changes the screen", [] {
			 const std::uint8_t lobby[] = {'.', ' ', ' ', ' '};
			 OnScreenChange(lobby, sizeof lobby);
		 },
			true},
		{"a screen button", [] {
			 PendingScreenRequest = 6;
			 RunPendingScreenRequest();
		 },
			true},
		{"the back button", [] { SendRoomRequest(20005, 0, 0, 8); }, false},
	};
	for (const Way& way : ways) {
		SCOPED_TRACE(way.what);
		InitInventoryLists();
		ScreenState = SCREEN_REMODEL;
		ResetRemodelScreen();
		Own('!', {Record('!', 5)});
		Own('#', {Record('#', 9)});
		item_wire::WireItem improved;
		improved.id = 5;
		improved.price = 777;
		Dispatch(item_wire::RecordMessage(improved, '!'));
		Dispatch(UsedUp(9));
		Dispatch("E     ");
		ASSERT_NE(Screen().effectEndTick, 0u);
		way.leave();
		if (!way.screenChanges)
			ScreenState = SCREEN_LOBBY;  // as the server's answer would
		EXPECT_NE(ScreenState, SCREEN_REMODEL);
		EXPECT_EQ(FindOwnItem('!', 5)->price, 777);
		EXPECT_EQ(FindOwnItem('#', 9), nullptr);
		EXPECT_EQ(RemodelWorkingKind, -1);
		// A record that arrives after leaving goes straight into the inventory (on a screen
		// that keeps the kinds apart).
		ScreenState = SCREEN_LOBBY;
		improved.price = 778;
		Dispatch(item_wire::RecordMessage(improved, '!'));
		EXPECT_EQ(FindOwnItem('!', 5)->price, 778);
		CConsole::Clear();
		Sent();
	}
}
