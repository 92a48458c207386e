// The lab's rules through its real entries, with the game-server connection on a real
// socket: the save request and the order of its refusals, dismantling and swapping by a
// drag, the mount rules' error line and family marks, the design grid's hit cells against
// its drawn cells, the parts list panel's pages, and the bounds the screen keeps on the
// indexes, design numbers and texts it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Net/NetTestSupport.h"
#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/TempFolder.h"
#include "Core/Sound/VoiceSet.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/Lab/LabScreen.h"
#include "Screens/Lab/PartsList.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

// Catalogue numbers by the family their text slot gives: ' ' for 201, 204, 211, 343 (the
// number 3504 lands on slot 343), '!' for 202.
constexpr std::int32_t BODY_CATALOG = 201;
constexpr std::int32_t ARM_CATALOG = 204;
constexpr std::int32_t TOP_CATALOG = 211;
constexpr std::int32_t OTHER_FAMILY_CATALOG = 202;
constexpr std::int32_t ITEM_CATALOG = 229;

// What the save request must write: class '$', type '7'.
std::string SaveFrame(std::int32_t number, std::int32_t body, std::int32_t arm, std::int32_t top, std::int32_t item,
	const std::string& name, std::int32_t voice)
{
	const std::string gap(16, ' ');
	const std::string payload = "7" + N(number, 4) + N(body, 4) + N(arm, 4) + N(top, 4) + gap + N(item, 4) + gap +
		std::string(1, static_cast<char>(name.size() + 32)) + name + N(voice, 2);
	return Frame('$', payload) + std::string(1, '\0');
}

ItemRecord Part(std::int32_t kind, std::int32_t id, std::int32_t catalog, const wchar_t* name)
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.catalogNo = catalog;
	r.name.AssignRange(kr::RangeW(name));
	return r;
}

class LabTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
		ClearTables();
		ScreenState = SCREEN_LAB;
		PlayerLevel = 50;
		ProfileSlotValue = 10;
		CreateLabScreen();
		ASSERT_NE(LabState::labScreen, nullptr);
		screen = LabState::labScreen;
	}
	void TearDown() override
	{
		DestroyLabScreen();
		ClearTables();
		LabState::keepChoice = 0;
		LabState::applied = 0;
		LabState::errorText[0] = 0;
		LabSwallowNextRelease = 0;
		ProfileSlotValue = 0;
		PlayerLevel = 0;
		ScreenState = 0;
		GameServerConnection.Close();
		NetTest::TearDown();
	}
	static void ClearTables()
	{
		for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
			for (ItemRecord& r : OwnItems.records[c])
				r = ItemRecord();
			for (ItemRecord& r : LabParts.records[c])
				r = ItemRecord();
			OwnItems.counts[c] = 0;
			LabParts.counts[c] = 0;
		}
		for (RobotAssembly& a : RobotAssemblies)
			a = RobotAssembly();
	}
public:
	// An own part, copied into the lab list of its kind; returns the lab row.
	static std::int32_t Own(const ItemRecord& part)
	{
		const std::int32_t c = part.kind - 32;
		OwnItems.records[c][OwnItems.counts[c]++] = part;
		const std::int32_t row = LabParts.counts[c]++;
		LabParts.records[c][row] = part;
		return row;
	}
	// A design whose parts are owned: root 11 (s1 100), body 12 (load 10), top 13 (load 10),
	// item 14 (load 10); the lab shows it with every kind taking part and chosen.
	void ChooseWholeDesign(std::int32_t design)
	{
		ItemRecord body = Part(' ', 11, BODY_CATALOG, L"Root");
		body.s1 = 100;
		ItemRecord arm = Part('!', 12, ARM_CATALOG, L"Body");
		arm.load = 40;
		ItemRecord top = Part('"', 13, TOP_CATALOG, L"Top");
		top.load = 10;
		ItemRecord item = Part('#', 14, ITEM_CATALOG, L"Item");
		item.load = 10;
		for (const ItemRecord& r : {body, arm, top, item})
			Own(r);
		RobotAssembly& a = RobotAssemblies[design];
		a.number = design + 1;
		a.name = L"Saved";
		a.partId[0] = 11;
		a.partId[1] = 12;
		a.partId[2] = 13;
		a.partId[3] = 14;
		a.voiceSet = 3;
		Config.curUnitDeck = design / 10;
		screen->currentDesign = design;
		LabState::Load();
	}
	ItemRecord& LabRow(std::int32_t kind, std::int32_t row) { return LabParts.records[kind][row]; }
	ItemRecord& OwnRow(std::int32_t kind, std::int32_t id) { return *FindOwnItem(kind + 32, id); }
	// Everything the game server received within a short wait.
	std::string Sent(std::size_t expected) { return game.Receive(expected, 1000); }
	static LPARAM At(std::int32_t x, std::int32_t y) { return MAKELPARAM(x, y); }

	LoopbackServer game;
	LabScreen* screen = nullptr;
};

}  // namespace

TEST_F(LabTest, SavingTheDefaultNameSavesUnderTheTopPartsNameByteExact)
{
	ChooseWholeDesign(4);
	// No name box: the name is the default one, so the top part names the design.
	ASSERT_TRUE(LabState::SaveDesign());
	const std::string frame = SaveFrame(5, 11, 12, 13, 14, "Top", 3);
	EXPECT_EQ(Hex(Sent(frame.size())), Hex(frame));
	EXPECT_EQ(NoticeText(), L"");
}

TEST_F(LabTest, SavingTakesTheNameBoxText)
{
	ChooseWholeDesign(0);
	CEditBox* box = dynamic_cast<CEditBox*>(CConsole::CreateAppended(LAB_NAME_BOX, 33, 718, 330, 192, 32));
	ASSERT_NE(box, nullptr);
	const std::wstring name = L"Mine";
	box->SetText(name.data(), name.data() + name.size());
	// A new design without a voice gets one of its body's family (' ': 2, 5 or 7 by r).
	RobotAssemblies[0].voiceSet = 0;
	CurrentVoiceSet = GetVoiceSet(0);
	LabState::applied = 1;
	world.randoms = {1};
	ASSERT_TRUE(LabState::SaveDesign());
	const std::string frame = SaveFrame(1, 11, 12, 13, 14, "Mine", 5);
	EXPECT_EQ(Hex(Sent(frame.size())), Hex(frame));
	CConsole::Clear();
}

TEST_F(LabTest, SaveRefusalsComeInTheirOrderAndSendNothing)
{
	// Each case breaks its own rule and every later one: its own notice shows.
	using Setup = std::function<void(LabTest&)>;
	const Setup noTop = [](LabTest&) { LabState::partIds[2] = 0; };
	const Setup otherFamily = [](LabTest& t) { t.OwnRow(2, 13).catalogNo = OTHER_FAMILY_CATALOG; };
	const Setup heavyTop = [](LabTest& t) {
		t.OwnRow(2, 13).catalogNo = 3504;
		t.OwnRow(1, 12).load = 20;
	};
	const Setup otherDesign = [](LabTest& t) { t.LabRow(1, 0).assemblyNo = 9; };
	const Setup tooHigh = [](LabTest& t) { t.LabRow(3, 0).levelReq = 51; };
	const Setup notPlain = [](LabTest& t) { t.OwnRow(3, 14).type = 7; };
	const Setup overload = [](LabTest& t) {
		t.OwnRow(0, 11).s1 = 10;
		t.screen->shownKind = 1;
	};
	const Setup noName = [](LabTest&) {
		auto* box = dynamic_cast<CEditBox*>(CConsole::CreateAppended(LAB_NAME_BOX, 33, 718, 330, 192, 32));
		box->SetText(L"", L"");
	};
	struct Case {
		std::uint32_t slot;
		std::vector<Setup> breaks;
	};
	const std::vector<Case> cases = {
		{1256, {noTop, otherFamily, otherDesign, tooHigh, notPlain, overload, noName}},
		{1258, {otherFamily, otherDesign, tooHigh, notPlain, overload, noName}},
		{2143, {heavyTop, otherDesign, tooHigh, notPlain, overload, noName}},
		{1259, {otherDesign, tooHigh, notPlain, overload, noName}},
		{1260, {tooHigh, notPlain, overload, noName}},
		{1261, {notPlain, overload, noName}},
		{1167, {overload, noName}},
		{1265, {noName}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.slot);
		ClearTables();
		CConsole::Clear();
		ChooseWholeDesign(2);
		screen->shownKind = 0;
		for (const Setup& s : c.breaks)
			s(*this);
		EXPECT_FALSE(LabState::SaveDesign());
		EXPECT_EQ(NoticeText(), T(static_cast<int>(c.slot)));
	}
	CConsole::Clear();
	EXPECT_EQ(Sent(1), "") << "no refusal sends anything";
}

TEST_F(LabTest, AHeavyTopPartNeedsACarryingBodyAndNoHeavyItem)
{
	ChooseWholeDesign(0);
	OwnRow(2, 13).catalogNo = 3504;
	OwnRow(3, 14).catalogNo = 6046;
	EXPECT_FALSE(LabState::SaveDesign());
	EXPECT_EQ(NoticeText(), T(2144));
}

TEST_F(LabTest, ABodyOfTenRefusesLoadsOfFourFourAndThreeWhenTheShownRowBreaksIt)
{
	ChooseWholeDesign(0);
	OwnRow(0, 11).s1 = 10;
	OwnRow(1, 12).load = 4;
	OwnRow(2, 13).load = 4;
	OwnRow(3, 14).load = 3;
	screen->shownKind = 3;
	EXPECT_FALSE(LabState::SaveDesign());
	EXPECT_EQ(NoticeText(), T(1167));
}

TEST_F(LabTest, DismantleSendsAnEmptyDesignAndKeepsTheChoice)
{
	ChooseWholeDesign(5);
	LabMouse(WM_LBUTTONDOWN, 0, At(650, 350));
	LabMouse(WM_LBUTTONUP, 0, At(650, 350));
	const std::string frame = SaveFrame(6, 0, 0, 0, 0, "t1254", 0);
	EXPECT_EQ(Hex(Sent(frame.size())), Hex(frame));
	EXPECT_EQ(LabState::keepChoice, 1);
	// The design comes back empty: the chosen rows stay chosen, so saving restores it.
	RobotAssemblies[5] = RobotAssembly();
	LabState::Load();
	EXPECT_EQ(LabState::hasPart[0], 1);
	EXPECT_EQ(LabState::chosenRows[2], 0);
	// Any other click clears the mark.
	LabMouse(WM_LBUTTONUP, 0, At(5, 5));
	EXPECT_EQ(LabState::keepChoice, 0);
}

TEST_F(LabTest, DraggingDesignThreeOntoSevenOfSetOneSwapsThem)
{
	Config.curUnitDeck = 1;
	RobotAssemblies[13].name = L"Three";
	RobotAssemblies[13].partId[0] = 1;
	RobotAssemblies[13].partId[1] = 2;
	RobotAssemblies[13].partId[2] = 3;
	RobotAssemblies[13].partId[3] = 4;
	RobotAssemblies[13].voiceSet = 2;
	RobotAssemblies[17].name = L"Seven";
	RobotAssemblies[17].partId[0] = 5;
	RobotAssemblies[17].voiceSet = 9;
	// Slot 3 is upper column 3, slot 7 lower column 2, pressed and released in their cells.
	LabMouse(WM_LBUTTONDOWN, 0, At(435 + 111 * 3 + 56, 130));
	LabMouse(WM_MOUSEMOVE, MK_LBUTTON, At(435 + 111 * 2 + 56, 260));
	LabMouse(WM_LBUTTONUP, 0, At(435 + 111 * 2 + 56, 260));
	const std::string frames = SaveFrame(18, 1, 2, 3, 4, "Three", 2) + SaveFrame(14, 5, 0, 0, 0, "Seven", 9);
	EXPECT_EQ(Hex(Sent(frames.size())), Hex(frames));
	EXPECT_EQ(screen->currentDesign, 17);
}

TEST_F(LabTest, ReleasingOnThePressedDesignSelectsItWithoutASwap)
{
	LabMouse(WM_LBUTTONDOWN, 0, At(435 + 111 * 4 + 10, 300));
	LabMouse(WM_LBUTTONUP, 0, At(435 + 111 * 4 + 10, 300));
	EXPECT_EQ(screen->currentDesign, 9);
	EXPECT_EQ(Sent(1), "");
}

TEST_F(LabTest, TheTenthDesignOpensItsDialogWithoutTheFullSlotValue)
{
	ProfileSlotValue = 9;
	screen->currentDesign = 2;
	LabMouse(WM_LBUTTONDOWN, 0, At(435 + 111 * 4 + 56, 260));
	LabMouse(WM_LBUTTONUP, 0, At(435 + 111 * 4 + 56, 260));
	EXPECT_NE(CConsole::Find(LAB_TENTH_DESIGN_DIALOG), nullptr);
	EXPECT_EQ(screen->currentDesign, 2);
	CConsole::Clear();
}

TEST_F(LabTest, AThirdSetThatCannotBeUsedOpensItsDialog)
{
	AssemblySetUsable[2] = false;
	LabMouse(WM_LBUTTONUP, 0, At(990, 350));
	EXPECT_NE(CConsole::Find(LAB_THIRD_SET_DIALOG), nullptr);
	EXPECT_EQ(Config.curUnitDeck, 0);
	AssemblySetUsable[2] = true;
	CConsole::Clear();
	LabMouse(WM_LBUTTONUP, 0, At(990, 350));
	EXPECT_EQ(Config.curUnitDeck, 2);
	EXPECT_EQ(screen->currentDesign, 20);
}

TEST_F(LabTest, ATopOfAnotherFamilyLeavesTheOldPartsAndGreysTheMismatches)
{
	ChooseWholeDesign(0);
	const std::int32_t other = Own(Part('"', 15, OTHER_FAMILY_CATALOG, L"Other"));
	screen->shownKind = 2;
	screen->SetRow(other);
	EXPECT_STREQ(LabState::errorText, "t1169");
	EXPECT_EQ(LabState::partIds[2], 13) << "the old top stays mounted";
	// The family marks: the other family's top is not mountable beside the chosen body.
	LabState::MarkMountable(true);
	EXPECT_EQ(LabState::kindMatch[2][other], 0);
	EXPECT_EQ(LabRow(2, other).labFlag, 0);
	EXPECT_EQ(LabState::kindMatch[2][0], 1);
	EXPECT_EQ(LabRow(2, 0).labFlag, 1);
}

TEST_F(LabTest, ApplyingMountsTheChosenRowsAndWarnsOfALevelTooHigh)
{
	ChooseWholeDesign(0);
	const std::int32_t row = Own(Part('"', 16, TOP_CATALOG, L"Next"));
	LabRow(2, row).levelReq = 60;
	screen->shownKind = 2;
	LabState::NextRowOfKind();  // row 0 -> row 1
	ASSERT_EQ(row, 1);
	EXPECT_EQ(LabState::partIds[2], 16);
	EXPECT_EQ(LabState::applied, 1);
	EXPECT_STREQ(LabState::errorText, "t1172");
}

TEST_F(LabTest, AnOriginalOnlyRowIsRefusedWithItsNotice)
{
	ChooseWholeDesign(0);
	const std::int32_t row = Own(Part('!', 17, 1450, L"Orig"));
	screen->shownKind = 1;
	screen->SetRow(row);
	EXPECT_EQ(NoticeText(), T(1168));
	EXPECT_EQ(LabState::partIds[1], 12);
}

TEST_F(LabTest, TheErrorLineIsCutAtAWholeCharacter)
{
	// A long text in the slot: twelve Korean letters, 24 CP949 bytes.
	std::string tables;
	for (int slot = 0; slot < 3500; ++slot) {
		std::string text = "t" + std::to_string(slot);
		if (slot == 1169) {
			text.clear();
			for (int i = 0; i < 12; ++i)
				text += "\xEA\xB0\x80";  // U+AC00, B0 A1 in CP949
		}
		tables += std::to_string(slot) + "\t" + text + "\n";
	}
	testing_support::WriteBytes("kvaro/kr/zttext.dat", tables);
	ASSERT_TRUE(GameTextTable.Load());
	LabState::SetError(1169);
	EXPECT_EQ(std::strlen(LabState::errorText), 18u) << "nine letters and the terminator fit in 20 bytes";
	for (std::size_t i = 0; i < 18; i += 2)
		EXPECT_EQ(static_cast<unsigned char>(LabState::errorText[i]), 0xB0) << i;
}

TEST_F(LabTest, TheDesignGridHitsEveryDrawnCellWhereItShows)
{
	for (std::int32_t slot = 0; slot < 10; ++slot) {
		SCOPED_TRACE(slot);
		// The drawn cell: 112 x 124 from (435 + 111 column, 70 upper or 200 lower).
		const std::int32_t left = 435 + 111 * (slot % 5);
		const std::int32_t top = slot < 5 ? 70 : 200;
		for (const std::int32_t x : {left + 1, left + 56, left + 110})
			for (const std::int32_t y : {top + 10, top + 62, top + 120})
				EXPECT_EQ(LabScreen::DesignGridHit(x, y), slot) << x << "," << y;
	}
	EXPECT_EQ(LabScreen::DesignGridHit(434, 100), -1);
	EXPECT_EQ(LabScreen::DesignGridHit(990, 100), -1);
	EXPECT_EQ(LabScreen::DesignGridHit(700, 198), -1);
}

TEST_F(LabTest, KindRowsAndSetTabsFollowTheirAreas)
{
	struct Case {
		std::int32_t x, y, kind;
	};
	for (const Case c : {Case{100, 119, 0}, Case{100, 247, 0}, Case{100, 250, -1}, Case{100, 260, 1}, Case{100, 531, 2},
			 Case{396, 600, 3}, Case{397, 600, -1}}) {
		SCOPED_TRACE(c.y);
		EXPECT_EQ(LabScreen::KindRowAt(c.x, c.y), c.kind);
	}
	EXPECT_EQ(LabScreen::SetTabAt(950, 350, 1), 0);
	EXPECT_EQ(LabScreen::SetTabAt(950, 350, 0), -1) << "never the current set";
	EXPECT_EQ(LabScreen::SetTabAt(950, 380, 0), 1);
	EXPECT_EQ(LabScreen::SetTabAt(990, 350, 0), 2);
}

TEST_F(LabTest, BadKindsAndDesignNumbersTouchNothing)
{
	EXPECT_EQ(LabScreen::FindRow(7, 1), 0);
	EXPECT_EQ(LabScreen::FindRow(-1, 1), 0);
	EXPECT_EQ(LabState::ChosenRow(4), nullptr);
	EXPECT_EQ(LabState::ChosenRow(-1), nullptr);
	EXPECT_TRUE(LabState::PartsMatch(9, 1)) << "a kind outside the lists finds no part to refuse";
	EXPECT_FALSE(HasOriginalOnlyPart(30));
	// A design number outside 1 to 30 is never sent.
	SwapDesigns(29, 30);
	SwapDesigns(-1, 3);
	// A set setting outside 0 to 2 edits the first set.
	Config.curUnitDeck = 7;
	EXPECT_EQ(LabCurrentDesign(), 0);
	LabMouse(WM_LBUTTONDOWN, 0, At(435 + 56, 130));
	LabMouse(WM_LBUTTONUP, 0, At(435 + 56, 130));
	EXPECT_EQ(screen->currentDesign, 0);
	Config.curUnitDeck = 0;
	EXPECT_EQ(Sent(1), "");
}

// ---- the parts list panel ----

TEST_F(LabTest, APanelOfSeventyPartsShowsTwoPages)
{
	for (std::int32_t i = 0; i < 70; ++i)
		Own(Part(' ', 100 + i, BODY_CATALOG, L"P"));
	CPartsListPanel panel;
	panel.x = 430;
	panel.y = 61;
	panel.width = 535;
	panel.height = 248;
	panel.category = 0;
	panel.Init(PARTS_LIST_PANEL, 57);
	EXPECT_EQ(panel.EntryCount(), 71);
	EXPECT_EQ(panel.LastPage(), 1);
	// Page 0: the no-part entry at position 0, part 65 at position 65 (column 5, row 10).
	EXPECT_EQ(panel.EntryAt(430 + 19 + 5, 61 + 38 + 5), 0);
	EXPECT_EQ(panel.EntryAt(430 + 19 + 90 * 5 + 5, 61 + 38 + 18 * 10 + 5), 65);
	// The left arrow on page 0 does nothing; the right one turns the page.
	auto press = [&](std::int32_t x, std::int32_t y) {
		panel.OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(x, y));
		panel.OnMessage(nullptr, WM_LBUTTONUP, 0, At(x, y));
	};
	press(430 + 110, 61 + 20);
	EXPECT_EQ(panel.page, 0);
	press(430 + 455, 61 + 20);
	EXPECT_EQ(panel.page, 1);
	// Page 1 holds parts 66 to 70 only.
	EXPECT_EQ(panel.EntryAt(430 + 19 + 5, 61 + 38 + 5), 66);
	EXPECT_EQ(panel.EntryAt(430 + 19 + 5, 61 + 38 + 18 * 4 + 5), 70);
	EXPECT_EQ(panel.EntryAt(430 + 19 + 5, 61 + 38 + 18 * 5 + 5), -1);
	// The right arrow on the last page does nothing.
	press(430 + 455, 61 + 20);
	EXPECT_EQ(panel.page, 1);
}

TEST_F(LabTest, EveryRecordOfAFullKindCanBePagedTo)
{
	for (std::int32_t i = 0; i < 300; ++i)
		Own(Part('#', 1 + i, ITEM_CATALOG, L"I"));
	CPartsListPanel panel;
	panel.category = 3;
	EXPECT_EQ(panel.EntryCount(), 301);
	EXPECT_EQ(panel.LastPage(), 4);
	panel.page = panel.LastPage();
	// Entry 300 (the last record) is at position 300 - 264 = 36: column 3, row 3.
	EXPECT_EQ(panel.EntryAt(19 + 90 * 3 + 5, 38 + 18 * 3 + 5), 300);
}

TEST_F(LabTest, APanelEntryShowsItsDesignsSlotAndPicksItsRow)
{
	ChooseWholeDesign(0);
	ItemRecord mounted = Part('"', 20, TOP_CATALOG, L"Held");
	mounted.assemblyNo = 13;
	const std::int32_t row = Own(mounted);
	CPartsListPanel panel;
	panel.category = 2;
	EXPECT_EQ(panel.EntryText(row + 1), L"3 Held");
	EXPECT_EQ(panel.EntryText(1), L"  Top");
	// A double click picks the entry; the next click on it closes the panel.
	screen->shownKind = 2;
	const std::int32_t position = row + 1;
	const LPARAM at = At(19 + 90 * (position / 11) + 5, 38 + 18 * (position % 11) + 5);
	panel.OnMessage(nullptr, WM_LBUTTONDBLCLK, 0, at);
	EXPECT_TRUE(panel.closeOnClick);
	EXPECT_FALSE(panel.closeRequested);
	panel.OnMessage(nullptr, WM_LBUTTONUP, 0, at);
	EXPECT_TRUE(panel.closeRequested);
	EXPECT_EQ(screen->rows[2], row);
	// Entry 0 takes the part off.
	panel.OnMessage(nullptr, WM_LBUTTONUP, 0, At(19 + 5, 38 + 5));
	EXPECT_FALSE(screen->kindEnabled[2]);
}

TEST_F(LabTest, APanelOfAKindOutsideTheTablesOffersOnlyTheNoPartEntry)
{
	CPartsListPanel panel;
	panel.category = 9;
	EXPECT_EQ(panel.EntryCount(), 1);
	EXPECT_EQ(panel.EntryText(1), L"");
	panel.category = -1;
	EXPECT_EQ(panel.EntryCount(), 1);
}

TEST_F(LabTest, TheLabTakesNoInputWhileTheBlockingDialogIsOpen)
{
	ChooseWholeDesign(0);
	ASSERT_NE(CConsole::CreateAppended(LAB_BLOCKING_DIALOG, 43, 451, 354, 64, 32), nullptr);
	EXPECT_EQ(LabInput(WM_LBUTTONUP, 0, At(650, 350)), 0);
	EXPECT_EQ(LabInput(WM_KEYDOWN, VK_SPACE, 0), 0);
	CConsole::Clear();
	// Without it, the keys move through the kinds and Page Up is not the lab's.
	EXPECT_EQ(LabInput(WM_KEYDOWN, VK_DOWN, 0), 1);
	EXPECT_EQ(screen->shownKind, 1);
	EXPECT_EQ(LabInput(WM_KEYDOWN, VK_PRIOR, 0), 0);
	EXPECT_EQ(Sent(1), "");
}

// A click over one of the screen's widgets (here a button over the dismantle button) is
// the widget's: the lab does not use it, so the routing goes on to the widget.
TEST_F(LabTest, ClicksOverAWidgetGoToTheWidget)
{
	ChooseWholeDesign(5);
	ASSERT_NE(CConsole::CreateAppended(20005, 34, 600, 300, 120, 120), nullptr);
	EXPECT_EQ(LabInput(WM_MOUSEMOVE, 0, At(650, 350)), 0);
	EXPECT_EQ(LabInput(WM_LBUTTONDOWN, 0, At(650, 350)), 0);
	EXPECT_EQ(LabInput(WM_LBUTTONUP, 0, At(650, 350)), 0);
	EXPECT_EQ(Sent(1), "") << "no dismantle";
	CConsole::Clear();
	EXPECT_EQ(LabInput(WM_LBUTTONDOWN, 0, At(650, 350)), 1);
	EXPECT_EQ(LabInput(WM_LBUTTONUP, 0, At(650, 350)), 1);
	const std::string frame = SaveFrame(6, 0, 0, 0, 0, "t1254", 0);
	EXPECT_EQ(Hex(Sent(frame.size())), Hex(frame));
}
