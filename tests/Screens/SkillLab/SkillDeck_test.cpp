// The skill deck pages through their real entries: the '<' messages from base-95 payloads
// through the dispatcher, the skill lab's learn, forget, equip, swap and clear requests as
// the fake game server receives them, and the refusals with their notices.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../Net/NetTestSupport.h"
#include "Core/Data/ClientConfig.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/XSocket.h"
#include "Screens/ScreenPrompts.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/SkillLab/SkillLab.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// A skill deck request as the server must receive it: the 13 bytes with the final NUL.
std::string Request(char sub, int tree, int skill, int slot, int page)
{
	const std::string payload = std::string("=") + sub + D(tree) + D(skill) + (slot < 0 ? " " : D(slot)) + " " + D(page);
	return Frame('$', payload) + std::string(1, '\0');
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The screen position of the middle of skill k (0-based) of tree t (1..5), and of slot s.
struct Pos {
	int x, y;
};
Pos SkillPos(int t, int k) { return {SkillOf(t, k + 1).treeX + 21, SkillOf(t, k + 1).treeY + 21}; }
Pos SlotPos(int s) { return {612 + 54 * (s % 6) + 20, (s < 6 ? 584 : 638) + 20}; }

class SkillDeckTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		for (SkillDeck& deck : SkillDecks)
			deck = SkillDeck();
		SkillSwapFlags = {};
		SkillConfirmPending = 0;
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		for (SkillDeck& deck : SkillDecks)
			deck = SkillDeck();
		SkillSwapFlags = {};
		SkillConfirmPending = 0;
		NetTest::TearDown();
	}
	// What the game server got while waiting for the expected bytes (a short wait when
	// nothing is expected), as hex; the name server must have got nothing.
	std::string Got(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(name.Receive(1, 10)), "");
		return Hex(got);
	}
	// The game server got exactly these frames (nothing for "").
	void ExpectSent(const std::string& expected) { EXPECT_EQ(Got(expected), Hex(expected)); }
	static void Mouse(UINT message, Pos p) { SkillLabInput(message, 0, At(p.x, p.y)); }
	static void Click(Pos p)
	{
		Mouse(WM_LBUTTONDOWN, p);
		Mouse(WM_LBUTTONUP, p);
	}
	static void Drag(Pos from, Pos to)
	{
		Mouse(WM_LBUTTONDOWN, from);
		Mouse(WM_MOUSEMOVE, {from.x + 5, from.y + 5});
		Mouse(WM_LBUTTONUP, to);
	}
	// Learns skills 1..n (1-based) of tree t on the page, as the server would report them.
	static void Learn(SkillDeck& deck, int t, std::initializer_list<int> skills)
	{
		for (const int s : skills)
			deck.learned |= std::uint64_t{1} << GlobalSkillIndex(t, s);
	}

	LoopbackServer name;
	LoopbackServer game;
};

std::string WholePage(int points, int shared, const std::vector<std::uint32_t>& masks,
	const std::vector<std::pair<int, int>>& slots, int page)
{
	std::string p = std::string("< ") + N(static_cast<std::uint32_t>(points), 3) + N(static_cast<std::uint32_t>(shared), 3);
	for (const std::uint32_t m : masks)
		p += N(m, 3);
	for (const auto& [tree, skill] : slots)
		p += D(tree) + D(skill);
	return p + D(page);
}

}  // namespace

TEST_F(SkillDeckTest, AWholePageTakesItsMasksWithinEachTreeAndOnlySlotsOfTheTrees)
{
	// Tree 1 learns skills 1 and 3; tree 5's mask also sets bits 8 and 11, past its 8 skills;
	// tree 3 sets bit 10 past its 10 skills.
	std::vector<std::pair<int, int>> slots(12, {0, 0});
	slots[0] = {1, 3};
	slots[1] = {5, 8};
	slots[2] = {5, 9};   // beyond tree 5
	slots[3] = {6, 1};   // no tree 6
	slots[4] = {-5, 2};  // a byte below ' '
	Dispatch(WholePage(17, 250, {0x005, 0, 0x400 | 0x001, 0, 0x900 | 0x080}, slots, 1));
	const SkillDeck& deck = SkillDecks[1];
	EXPECT_EQ(deck.skillPoints, 17);
	EXPECT_EQ(SharedSkillPoints(), 250);
	EXPECT_EQ(UserProfile.sharedPoints, 250);
	const std::uint64_t expected = std::uint64_t{1} << 0 | std::uint64_t{1} << 2 | std::uint64_t{1} << 24
		| std::uint64_t{1} << (46 + 7);
	EXPECT_EQ(deck.learned, expected);
	EXPECT_EQ(deck.slots[0].tree, 1);
	EXPECT_EQ(deck.slots[0].skill, 3);
	EXPECT_EQ(deck.slots[1].tree, 5);
	for (int s = 2; s < 12; ++s) {
		SCOPED_TRACE(s);
		EXPECT_TRUE(deck.slots[s].Empty());
	}
	// The battle reads the slots through the real entries.
	EXPECT_EQ(deck.SlotSkillIndex(0), 2);
	EXPECT_EQ(deck.SlotSkillIndex(1), 53);
	EXPECT_EQ(deck.SlotSp(1), 20);
	EXPECT_EQ(deck.SlotWatt(0), 100);
	EXPECT_EQ(deck.SkillPointsAt(2), 0);
	EXPECT_TRUE(SkillDecks[0].slots[0].Empty());
	// The page of the setting got its textures (none exist here, but it may be drawn).
	EXPECT_TRUE(SkillDecks[0].texturesLoaded);
}

TEST_F(SkillDeckTest, EachSubCodeChangesItsPageAndAPageOutsideTheTableChangesNothing)
{
	std::vector<std::pair<int, int>> full(12, {2, 2});
	struct Case {
		const char* what;
		std::function<void()> before;
		std::string payload;
		std::function<void(const SkillDeck&)> check;
		std::string sent;
	};
	const Case cases[] = {
		{"learned: marked and equipped into the first empty slot",
			[] { SkillDecks[2].slots[0] = {1, 1}; }, "<!" + N(9, 3) + N(300, 3) + D(2) + D(5) + D(2),
			[](const SkillDeck& d) {
				EXPECT_TRUE(d.IsLearned(2, 5));
				EXPECT_EQ(d.skillPoints, 9);
				EXPECT_EQ(SharedSkillPoints(), 300);
			},
			Request('%', 2, 5, 1, 0)},
		{"learned with every slot taken: marked, no request",
			[full] {
				for (int i = 0; i < 12; ++i)
					SkillDecks[2].slots[i] = {2, 2};
			},
			"<!" + N(9, 3) + N(300, 3) + D(2) + D(5) + D(2), [](const SkillDeck& d) { EXPECT_TRUE(d.IsLearned(2, 5)); },
			""},
		{"learned outside the tree: only the points", [] {}, "<!" + N(4, 3) + N(5, 3) + D(3) + D(11) + D(2),
			[](const SkillDeck& d) {
				EXPECT_EQ(d.learned, 0u);
				EXPECT_EQ(d.skillPoints, 4);
				EXPECT_EQ(SharedSkillPoints(), 5);
			},
			""},
		{"forgotten", [] { SkillDecks[2].learned = 0xFFFF; }, "<\"" + N(8, 3) + N(7, 3) + D(1) + D(4) + D(2),
			[](const SkillDeck& d) {
				EXPECT_EQ(d.learned, 0xFFFFu & ~(1u << 3));
				EXPECT_EQ(d.skillPoints, 8);
			},
			""},
		{"forgotten in no tree", [] { SkillDecks[2].learned = 0xFFFF; }, "<\"" + N(8, 3) + N(7, 3) + D(0) + D(4) + D(2),
			[](const SkillDeck& d) { EXPECT_EQ(d.learned, 0xFFFFu); }, ""},
		{"slot set", [] {}, "<%" + D(4) + D(10) + D(11) + D(2),
			[](const SkillDeck& d) {
				EXPECT_EQ(d.slots[11].tree, 4);
				EXPECT_EQ(d.slots[11].skill, 10);
				EXPECT_EQ(d.SlotSkillIndex(11), 43);
			},
			""},
		{"slot set beyond the tree", [] {}, "<%" + D(5) + D(9) + D(0) + D(2),
			[](const SkillDeck& d) { EXPECT_TRUE(d.slots[0].Empty()); }, ""},
		{"slot 12 set", [] {}, "<%" + D(1) + D(1) + D(12) + D(2), [](const SkillDeck& d) {
			 for (const EquippedSkill& s : d.slots)
				 EXPECT_TRUE(s.Empty());
		 }, ""},
		{"slot cleared", [] { SkillDecks[2].slots[3] = {1, 2}; }, "<&" + D(9) + D(9) + D(3) + D(2),
			[](const SkillDeck& d) { EXPECT_TRUE(d.slots[3].Empty()); }, ""},
		{"page 3", [] { SkillDecks[2].slots[3] = {1, 2}; }, "<&" + D(1) + D(2) + D(3) + D(3),
			[](const SkillDeck& d) { EXPECT_FALSE(d.slots[3].Empty()); }, ""},
		{"page -1 learning", [] {}, "<!" + N(9, 3) + N(300, 3) + D(2) + D(5) + D(-1),
			[](const SkillDeck& d) { EXPECT_EQ(d.skillPoints, 0); }, ""},
		{"page 95 of a whole page", [] {}, WholePage(9, 9, {1, 1, 1, 1, 1}, full, 95),
			[](const SkillDeck& d) { EXPECT_EQ(d.learned, 0u); }, ""},
		{"another sub-code", [] {}, "<#" + N(9, 3) + N(300, 3) + D(2) + D(5) + D(2),
			[](const SkillDeck& d) { EXPECT_EQ(d.skillPoints, 0); }, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		for (SkillDeck& deck : SkillDecks)
			deck = SkillDeck();
		UserProfile.sharedPoints = 0;
		c.before();
		Dispatch(c.payload);
		c.check(SkillDecks[2]);
		// The other pages are never touched.
		EXPECT_EQ(SkillDecks[0].learned, 0u);
		EXPECT_EQ(SkillDecks[1].skillPoints, 0);
		ExpectSent(c.sent);
	}
}

TEST_F(SkillDeckTest, LearnForgetAndEquipSendTheirFramesByteExact)
{
	Config.curSkillDeck = 1;
	SkillDeck& deck = SkillDecks[1];
	UserProfile.level = 20;
	UserProfile.sharedPoints = 100;
	deck.skillPoints = 10;
	// Learn: skill 1 of tree 2 (its tab), shown by the button the last frame drew.
	Click({68 + 78 * 1 + 10, 150});
	EXPECT_EQ(deck.tree, 1);
	deck.buttonMode = deck.ButtonModeForSelection();
	ASSERT_EQ(deck.buttonMode, 2);
	Click({850, 490});
	ExpectSent(Request('!', 2, 1, -1, 1));

	// Learned skill 1 dropped on slot 4 is equipped there, moved or not.
	Learn(deck, 2, {1});
	Mouse(WM_LBUTTONDOWN, SkillPos(2, 0));
	Mouse(WM_LBUTTONUP, SlotPos(4));
	ExpectSent(Request('%', 2, 1, 4, 1));
	EXPECT_EQ(deck.selectedSlot, 0);  // the equip returns before the slot is selected
	// A double click on a skill equips the selected skill into the selected slot.
	Click(SlotPos(7));
	EXPECT_EQ(deck.selectedSlot, 7);
	Mouse(WM_LBUTTONDBLCLK, SkillPos(2, 0));
	ExpectSent(Request('%', 2, 1, 7, 1));

	// Forget: the last skill of a tree; the question is asked first, and its answer sends.
	Learn(deck, 2, {2, 3, 6, 7, 10});
	Click(SkillPos(2, 9));
	EXPECT_EQ(deck.selected, 9);
	deck.buttonMode = deck.ButtonModeForSelection();
	ASSERT_EQ(deck.buttonMode, 1);
	Click({680, 490});
	ExpectSent("");
	EXPECT_EQ(SkillConfirmPending, 1);
	EXPECT_EQ(PendingSkillTree, 1);
	EXPECT_EQ(PendingSkillIndex, 9);
	ASSERT_NE(CConsole::Find(20054), nullptr);
	CDlgBox* question = dynamic_cast<CDlgBox*>(CConsole::Find(20054));
	ASSERT_NE(question, nullptr);
	question->OnMessage(mainWindow.Window(), WM_KEYDOWN, VK_RETURN, 0);
	ExpectSent(Request('"', 2, 10, -1, 1));
	EXPECT_EQ(SkillConfirmPending, 0);

	// Right-releasing over a slot clears it, empty or not, naming the dragged skill if any.
	Mouse(WM_RBUTTONUP, SlotPos(11));
	ExpectSent(Request('&', 2, 0, 11, 1));
	Mouse(WM_LBUTTONDOWN, SkillPos(2, 2));
	Mouse(WM_RBUTTONUP, SlotPos(0));
	ExpectSent(Request('&', 2, 3, 0, 1));
}

TEST_F(SkillDeckTest, MovingASlotSwapsWithAnOccupiedOneAndClearsBehindIntoAnEmptyOne)
{
	SkillDeck& deck = SkillDecks[0];
	deck.slots[0] = {1, 4};
	deck.slots[1] = {3, 2};
	// Onto an occupied slot: two equips, no clear; both halves of the swap wait.
	Drag(SlotPos(0), SlotPos(1));
	ExpectSent(Request('%', 1, 4, 1, 0) + Request('%', 3, 2, 0, 0));
	EXPECT_EQ(SkillSwapFlags.swapFirstHalf, 1);
	EXPECT_EQ(SkillSwapFlags.swapSecondHalf, 1);
	EXPECT_EQ(deck.selectedSlot, 1);
	// The server's answers put the pair in place and end both halves.
	Dispatch("<%" + D(1) + D(4) + D(1) + D(0));
	Dispatch("<%" + D(3) + D(2) + D(0) + D(0));
	EXPECT_EQ(SkillSwapFlags.swapFirstHalf, 0);
	EXPECT_EQ(SkillSwapFlags.swapSecondHalf, 0);
	EXPECT_EQ(deck.slots[0].tree, 3);
	EXPECT_EQ(deck.slots[1].tree, 1);

	// Onto an empty slot: an equip into it, then a clear of the source.
	Drag(SlotPos(1), SlotPos(9));
	ExpectSent(Request('%', 1, 4, 9, 0) + Request('&', 1, 4, 1, 0));
	// Onto itself, or from an empty slot: nothing.
	Drag(SlotPos(0), SlotPos(0));
	Drag(SlotPos(5), SlotPos(0));
	ExpectSent("");
}

TEST_F(SkillDeckTest, RefusalsSendNothingAndTheThirdPageNeedsThreePages)
{
	SkillDeck& deck = SkillDecks[0];
	UserProfile.level = 99;
	UserProfile.sharedPoints = 999;
	deck.skillPoints = 99;
	struct ButtonCase {
		const char* what;
		int tree, selected;
		std::initializer_list<int> learned;
		int mode;
	};
	const ButtonCase buttons[] = {
		{"not learned, no prerequisite", 0, 0, {}, 2},
		{"learned first skill, nothing after it", 0, 0, {1}, 1},
		{"learned first skill with another learned", 0, 0, {1, 2}, 0},
		{"prerequisite missing", 0, 1, {}, 0},
		{"skill 10 needs 2, 3, 6 and 7", 0, 9, {1, 2, 3, 6}, 0},
		{"skill 10 with all four", 0, 9, {1, 2, 3, 6, 7}, 2},
		{"skill 2 while 10 depends on it", 0, 1, {1, 2, 3, 6, 7, 10}, 0},
		{"tree 3 skill 8 needs 2, 3 and 6", 2, 7, {1, 2, 3, 6}, 2},
		{"tree 5 any skill", 4, 5, {}, 2},
		{"tree 5 learned: forget", 4, 5, {6}, 1},
	};
	for (const ButtonCase& c : buttons) {
		SCOPED_TRACE(c.what);
		deck.learned = 0;
		deck.tree = c.tree;
		deck.selected = c.selected;
		Learn(deck, c.tree + 1, c.learned);
		EXPECT_EQ(deck.ButtonModeForSelection(), c.mode);
	}
	// Short of level, deck points or shared points: no learn button.
	deck.learned = 0;
	deck.tree = 0;
	deck.selected = 11;
	Learn(deck, 1, {10, 11});
	for (const auto& lower : std::vector<std::function<void()>>{[] { UserProfile.level = 70; },
			 [&deck] { deck.skillPoints = 14; }, [] { UserProfile.sharedPoints = 199; }}) {
		UserProfile.level = 99;
		UserProfile.sharedPoints = 999;
		deck.skillPoints = 99;
		EXPECT_EQ(deck.ButtonModeForSelection(), 2);
		lower();
		EXPECT_EQ(deck.ButtonModeForSelection(), 0);
	}
	// With no button drawn the button's place does nothing.
	deck.buttonMode = 0;
	Click({850, 490});
	Click({680, 490});
	ExpectSent("");

	// The current page's own tab does nothing; page 3 with two pages opens the notice.
	UserProfile.leading[PROFILE_SKILL_DECK_COUNT] = 2;
	Click({735, 560});
	EXPECT_EQ(Config.curSkillDeck, 0);
	EXPECT_EQ(CConsole::Find(20119), nullptr);
	Click({795, 560});
	EXPECT_EQ(Config.curSkillDeck, 0);
	ASSERT_NE(CConsole::Find(20119), nullptr);
	CConsole::Clear();
	Click({765, 560});
	EXPECT_EQ(Config.curSkillDeck, 1);
	EXPECT_EQ(CConsole::Find(20119), nullptr);
	UserProfile.leading[PROFILE_SKILL_DECK_COUNT] = 3;
	Click({795, 560});
	EXPECT_EQ(Config.curSkillDeck, 2);
	ExpectSent("");
}

TEST_F(SkillDeckTest, SpaceCyclesTheTreesKeepingTheSelectionWithinEach)
{
	SkillDeck& deck = SkillDecks[0];
	deck.selected = 11;
	const int shown[] = {1, 2, 3, 4, 0, 1};
	const int selected[] = {11, 9, 9, 7, 7, 7};
	for (int i = 0; i < 6; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(SkillLabInput(WM_KEYDOWN, VK_SPACE, 0), 1);
		EXPECT_EQ(deck.tree, shown[i]);
		EXPECT_EQ(deck.selected, selected[i]);
	}
	// Arrows are taken and do nothing; page keys and the wheel are not taken.
	EXPECT_EQ(SkillLabInput(WM_KEYDOWN, VK_LEFT, 0), 1);
	EXPECT_EQ(SkillLabInput(WM_KEYDOWN, VK_PRIOR, 0), 0);
	EXPECT_EQ(SkillLabInput(WM_MOUSEWHEEL, 0, 0), 0);
	EXPECT_EQ(deck.tree, 1);
}

TEST_F(SkillDeckTest, TheBattleUsesTheRealSlotsAndAnEmptySlotSendsNothing)
{
	SkillDeck& deck = SkillDecks[0];
	deck.slots[0] = {1, 1};   // at once
	deck.slots[1] = {1, 2};   // on a point
	deck.slots[2] = {4, 10};  // on an object through targeting
	deck.UseSkill(0);
	ExpectSent(Frame('$', "=#!!" + D(0) + " " + N(0, 4) + N(0, 3) + N(0, 3) + D(0)) + std::string(1, '\0'));
	deck.UseSkill(1);
	EXPECT_EQ(TargetingMode, 4);
	EXPECT_EQ(PointSkillTarget, 12001);
	deck.UseSkill(2);
	EXPECT_EQ(TargetingMode, 1);
	EXPECT_EQ(PointSkillTarget, -1);
	EXPECT_EQ(ObjectSkillTarget, 12002);
	// An empty slot wants an object, and nothing is selected.
	deck.UseSkill(5);
	EXPECT_EQ(TargetingMode, 0);
	EXPECT_EQ(ObjectSkillTarget, -1);
	ExpectSent("");
	// Out of range slots read the empty entry.
	for (int slot : {-12001, -1, 12, 1000}) {
		EXPECT_EQ(deck.SlotSkillIndex(slot), 0);
		EXPECT_EQ(deck.SlotSp(slot), 0);
	}
}
