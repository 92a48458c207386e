/*
 * Checks the global widget list: linking, lookup by id, drawing order, hit tests, focus and the
 * ways a widget leaves the list. Probe widgets write each callback to a shared journal, so a test
 * empties it after its setup and then compares the exact order of calls. The head of the list is
 * drawn first and hit last. Unlink hands the widget to the caller, who must delete it, while
 * Destroy and Clear delete it themselves unless it is marked notOwned.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Ui/Widgets/PictureButton.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using Lines = std::vector<std::string>;

// A bare widget that writes nothing to the journal, for tests that look only at the links.
class Plain : public CIS {
public:
	Plain(std::int32_t widgetId, std::int32_t code)
	{
		id = widgetId;
		typeCode = code;
	}
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

// The picture button as the lobby makes it, when it can be made without a renderer.
template <class Button>
CIS* MakeButton()
{
	// Has to be decided at compile time: with an ordinary if, a class without a default
	// constructor would not compile.
	if constexpr (std::is_default_constructible_v<Button>)
		return new Button();
	else
		return nullptr;
}

// Adds nothing, but is a type of its own, so an exact class check must tell it from its base.
template <class Button>
class Derived : public Button {};

class OtherExt : public CisExt {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

// Swallows the log lines of creations that are expected to fail.
void Silent(const char*) {}

}  // namespace

using WidgetList = WidgetListTest;

TEST_F(WidgetList, FindsUnlinksAndClearsByIdInListOrder)
{
	auto make = [](std::int32_t id) {
		return CConsole::Append(new Plain(id, 32));
	};
	CIS* first = make(7);
	CIS* second = make(7);
	make(9);
	EXPECT_TRUE(first->attached);
	EXPECT_EQ(CConsole::Find(7), first);
	// Two widgets have id 7; the one nearer the head is taken and now belongs to the test.
	EXPECT_EQ(CConsole::Unlink(7), first);
	EXPECT_FALSE(first->attached);
	delete first;
	EXPECT_EQ(CConsole::Find(7), second);
	EXPECT_EQ(CConsole::Find(8), nullptr);
	Plain kept(11, 33);  // not owned by the list: cleared but not deleted
	// The widget lives on the stack, so a delete by the list would be an error.
	kept.notOwned = true;
	CConsole::Append(&kept);
	CConsole::Clear();
	EXPECT_EQ(CConsole::Find(9), nullptr);
	EXPECT_EQ(CConsole::Find(11), nullptr);
	EXPECT_FALSE(kept.attached);
}

TEST_F(WidgetList, TwoWidgetsWithOneIdFindUnlinkAndDestroyTheFirst)
{
	Probe* a = Add("a", 7);
	Probe* b = Add("b", 7);
	Probe* c = Add("c", 7);
	EXPECT_EQ(CConsole::Find(7), a);
	Journal().clear();
	EXPECT_TRUE(CConsole::Destroy(7));
	EXPECT_EQ(Journal(), (Lines{"a:detach", "a:delete"}));
	EXPECT_EQ(CConsole::Find(7), b);
	// Unlike Destroy, this leaves b alive, and the test deletes it below.
	EXPECT_EQ(CConsole::Unlink(7), b);
	EXPECT_EQ(Widgets(), (std::vector<CIS*>{c}));
	delete b;
	EXPECT_TRUE(CConsole::Destroy(7));
	EXPECT_FALSE(CConsole::Destroy(7));
	EXPECT_EQ(CConsole::Unlink(7), nullptr);
	EXPECT_EQ(CConsole::Head(), nullptr);
}

TEST_F(WidgetList, FrontWidgetIsDrawnBelowAllAndHitOnlyWhereUncovered)
{
	Probe* left = Add("left", 1, 0, 0, 100, 100);
	Probe* right = Add("right", 2, 50, 50, 100, 100);
	// Covers both other widgets, so it would win every hit if the head were tested first.
	auto* front = new Probe("front", 3, 0, 0, 300, 300);
	EXPECT_EQ(CConsole::PushFront(front), front);
	EXPECT_TRUE(front->attached);
	Journal().clear();
	SweepAndDrawWidgets();
	EXPECT_EQ(Journal(), (Lines{"front:draw", "left:draw", "right:draw"}));

	struct Case {
		std::int32_t x, y;
		CIS* top;
	};
	// Point (60, 60) lies in all three and goes to right, the last in the list. At (120, 20) left
	// has ended at 100 and right starts only at y 50, so front is hit.
	const Case cases[] = {
		{10, 10, left}, {60, 60, right}, {120, 120, right}, {120, 20, front}, {20, 120, front},
		{299, 299, front}, {300, 10, nullptr}, {-5, 10, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		EXPECT_EQ(CConsole::HitTest(c.x, c.y), c.top);
	}
}

TEST_F(WidgetList, BorderPointIsNotInside)
{
	Probe* widget = Add("w", 1, 10, 20, 30, 40);
	struct Case {
		std::int32_t x, y;
		bool inside;
	};
	// Both edges are outside: with x 10 and width 30 the inner points run from 11 to 39, and with
	// y 20 and height 40 from 21 to 59.
	const Case cases[] = {
		{10, 30, false}, {11, 30, true}, {40, 30, false}, {39, 30, true},
		{20, 20, false}, {20, 21, true}, {20, 60, false}, {20, 59, true},
		{10, 20, false}, {40, 60, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		EXPECT_EQ(widget->Contains(c.x, c.y), c.inside);
		EXPECT_EQ(CConsole::HitTest(c.x, c.y), c.inside ? widget : nullptr);
	}
	Probe* flat = Add("flat", 2, 100, 100, 0, 10);
	EXPECT_EQ(CConsole::HitTest(100, 105), nullptr);
	flat->width = 1;
	EXPECT_EQ(CConsole::HitTest(100, 105), nullptr);  // one pixel wide leaves no inner point
}

TEST_F(WidgetList, MoveFocusFollowsTheRefusalsOfBothWidgets)
{
	struct Case {
		const char* name;
		bool oldGivesUp;
		bool newAccepts;
		bool moved;
		const char* focusAfter;  // "old", "new" or "none"
		Lines calls;
	};
	// The old widget is asked first, and its refusal ends the move before the new one hears of it.
	// If the new one refuses, the old has already let go, so nobody has the focus.
	const Case cases[] = {
		{"both agree", true, true, true, "new", {"old:killfocus", "new:setfocus"}},
		{"old refuses", false, true, false, "old", {"old:killfocus"}},
		{"new refuses", true, false, false, "none", {"old:killfocus", "new:setfocus"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Reset();
		Probe* oldOne = Add("old", 1);
		Probe* newOne = Add("new", 2);
		ASSERT_TRUE(CConsole::MoveFocus(oldOne));
		// Set only once the old widget holds the focus, so the answers affect just the move under
		// test.
		oldOne->givesFocusUp = c.oldGivesUp;
		newOne->acceptsFocus = c.newAccepts;
		Journal().clear();
		EXPECT_EQ(CConsole::MoveFocus(newOne), c.moved);
		EXPECT_EQ(Journal(), c.calls);
		const std::string after = c.focusAfter;
		EXPECT_EQ(CConsole::Focused(), after == "old" ? oldOne : after == "new" ? newOne : nullptr);
	}

	Reset();
	Probe* only = Add("only", 1);
	ASSERT_TRUE(CConsole::MoveFocus(only));
	Journal().clear();
	// Neither call may send a callback, or the widget would lose the focus for a move that does
	// not happen.
	EXPECT_FALSE(CConsole::MoveFocus(only));  // it has the focus already
	EXPECT_FALSE(CConsole::MoveFocus(nullptr));
	EXPECT_TRUE(Journal().empty());
	EXPECT_EQ(CConsole::Focused(), only);
}

TEST_F(WidgetList, ReleaseFocusOnlyFromTheFocusedWidgetThatAgrees)
{
	Probe* focused = Add("focused", 1);
	Probe* other = Add("other", 2);
	ASSERT_TRUE(CConsole::MoveFocus(focused));
	// Asking on behalf of a widget without the focus must not take it from the one that has it.
	EXPECT_FALSE(ReleaseFocus(other));
	EXPECT_FALSE(ReleaseFocus(nullptr));
	focused->givesFocusUp = false;
	EXPECT_FALSE(ReleaseFocus(focused));
	EXPECT_EQ(CConsole::Focused(), focused);
	focused->givesFocusUp = true;
	EXPECT_TRUE(ReleaseFocus(focused));
	EXPECT_EQ(CConsole::Focused(), nullptr);
}

TEST_F(WidgetList, UnlinkTellsKillFocusAndDetachAfterReleasingTheLock)
{
	Probe* widget = Add("w", 5);
	widget->givesFocusUp = false;  // the answer is ignored
	ASSERT_TRUE(CConsole::MoveFocus(widget));
	std::vector<bool> held;
	// Both callbacks note whether the list lock is held at that moment; the two false values below
	// show it has been released.
	widget->onKillFocus = [&held] { held.push_back(ListLockHeld()); };
	widget->onDetach = [&held, widget] {
		held.push_back(ListLockHeld());
		EXPECT_TRUE(widget->attached);  // attached is cleared after OnDetach
	};
	Journal().clear();
	EXPECT_EQ(CConsole::Unlink(5), widget);
	EXPECT_EQ(Journal(), (Lines{"w:killfocus", "w:detach"}));
	EXPECT_EQ(held, (std::vector<bool>{false, false}));
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_FALSE(widget->attached);
	// Unlinked but not destroyed, so the test still owns it.
	delete widget;
}

TEST_F(WidgetList, OnAttachRunsInsideTheLockAndMayUseTheListOperations)
{
	Add("before", 1, 0, 0, 50, 50);
	auto* parent = new Probe("parent", 2, 0, 0, 10, 10);
	bool heldDuringAttach = false;
	// Runs in the middle of Append, when the parent is already linked and can be found. Each call
	// here enters the list lock again on the same thread, so the lock must allow that.
	parent->onAttach = [&] {
		heldDuringAttach = ListLockHeld();
		EXPECT_EQ(CConsole::Find(2), parent);
		// The parent is only 10 by 10, so this point reaches the widget behind it.
		EXPECT_EQ(CConsole::HitTest(20, 20), CConsole::Find(1));
		CConsole::Append(new Probe("child", 3));
		EXPECT_TRUE(CConsole::Destroy(1));
		EXPECT_TRUE(CConsole::MoveFocus(CConsole::Find(3)));
	};
	CConsole::Append(parent);
	EXPECT_TRUE(heldDuringAttach);
	// Parent and child are left, as the first widget was destroyed from inside the callback.
	ASSERT_EQ(Widgets().size(), 2u);
	EXPECT_EQ(Widgets()[0], parent);
	EXPECT_EQ(CConsole::Focused(), CConsole::Find(3));
	EXPECT_FALSE(ListLockHeld());  // every entry was left again
}

TEST_F(WidgetList, ClearTakesTheFocusDetachesNotOwnedAndDeletesTheRest)
{
	Probe* owned = Add("owned", 1);
	Probe kept("kept", 32);
	kept.notOwned = true;
	CConsole::PushFront(&kept);
	owned->givesFocusUp = false;  // taken away all the same
	ASSERT_TRUE(CConsole::MoveFocus(owned));
	Journal().clear();
	CConsole::Clear(true);
	// The focus is taken before any widget goes. Then the list is emptied from the head: the kept
	// widget is told to detach, the owned one is simply deleted.
	EXPECT_EQ(Journal(), (Lines{"owned:killfocus", "kept:detach", "owned:delete"}));
	EXPECT_EQ(CConsole::Head(), nullptr);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_FALSE(kept.attached);
}

TEST_F(WidgetList, ClearSurvivesDestructorsThatDestroyOtherWidgets)
{
	// A window that takes its children with it, one child before it in the list and one
	// after, and a child it deletes directly.
	Add("early child", 11);
	Probe* parent = Add("parent", 10);
	Add("late child", 12);
	Probe* direct = Add("direct", 13);
	// Removes widgets while Clear is still running. A next pointer saved before the parent's
	// delete would point at the late child, which is gone by the time Clear goes on.
	parent->onDelete = [direct] {
		EXPECT_FALSE(CConsole::Destroy(11));  // gone already: the list is cleared from the head
		EXPECT_TRUE(CConsole::Destroy(12));
		delete direct;
	};
	Journal().clear();
	CConsole::Clear();
	// Only the late child gets a detach, because it leaves through Destroy; the others are deleted
	// while still linked.
	EXPECT_EQ(Journal(),
		(Lines{"early child:delete", "parent:delete", "late child:detach", "late child:delete", "direct:delete"}));
	EXPECT_EQ(CConsole::Head(), nullptr);
}

TEST_F(WidgetList, DestroyOnlyLetsGoOfANotOwnedWidget)
{
	Probe kept("kept", 32);
	kept.notOwned = true;
	CConsole::Append(&kept);
	EXPECT_TRUE(CConsole::Destroy(32));
	EXPECT_FALSE(kept.attached);
	// The journal was not emptied, so the attach is there too; what counts is that no delete
	// follows.
	EXPECT_EQ(Journal(), (Lines{"kept:attach", "kept:detach"}));
}

TEST_F(WidgetList, AWidgetThatDiesLeavesNeitherTheListNorTheFocusPointingAtIt)
{
	Add("a", 1);
	Probe* b = Add("b", 2);
	Add("c", 3);
	ASSERT_TRUE(CConsole::MoveFocus(b));
	// Deleted while linked and focused: its destructor has to take it out of both, or the list and
	// the focus would keep a dangling pointer.
	delete b;
	EXPECT_EQ(CConsole::Focused(), nullptr);
	ASSERT_EQ(Widgets().size(), 2u);
	EXPECT_EQ(Widgets()[1], CConsole::Find(3));
}

TEST_F(WidgetList, LinkingAWidgetThatIsInTheListChangesNothing)
{
	Probe* a = Add("a", 1);
	Probe* b = Add("b", 2);
	Journal().clear();
	// A second link would move a to the end, and the next call would move b to the front; the
	// order a, b shows that neither happened.
	EXPECT_EQ(CConsole::Append(a), a);
	EXPECT_EQ(CConsole::PushFront(b), b);
	EXPECT_EQ(CConsole::Append(nullptr), nullptr);
	EXPECT_EQ(CConsole::PushFront(nullptr), nullptr);
	EXPECT_EQ(Widgets(), (std::vector<CIS*>{a, b}));
	EXPECT_TRUE(Journal().empty());
}

TEST_F(WidgetList, CreateOperationsWithoutAClassLeaveTheListAlone)
{
	SetWidgetLogSink(Silent);
	Add("a", 1);
	for (std::int32_t code : {33, 39, 46, 61, 0}) {
		SCOPED_TRACE(code);
		// Codes that can be made are passed over, so the test stays true as classes are added.
		if (const WidgetClass* entry = FindWidgetClass(code); entry != nullptr && entry->make != nullptr)
			continue;  // that class exists now
		EXPECT_EQ(CConsole::CreateAppended(100, code, 1, 2, 3, 4), nullptr);
		EXPECT_EQ(CConsole::CreateAtFront(100, code, 1, 2, 3, 4), nullptr);
		EXPECT_EQ(Widgets().size(), 1u);
	}
	// Takes the silent sink away again, since it is global and would outlive this test.
	SetWidgetLogSink(nullptr);
}

TEST_F(WidgetList, AutomaticIdsCountUpWithTheExtendedWidgetDefaults)
{
	OtherExt first;
	OtherExt second;
	EXPECT_GE(first.id, CisExt::FIRST_AUTOMATIC_ID);
	// Compared with the first id and not with a fixed number, because widgets made earlier may
	// have moved the counter on.
	EXPECT_EQ(second.id, first.id + 1);
	EXPECT_EQ(first.typeCode, 63);
	EXPECT_EQ(first.x, 425);
	EXPECT_EQ(first.y, 257);
	EXPECT_EQ(first.width, 174);
	EXPECT_EQ(first.height, 256);
	EXPECT_FALSE(first.attached || first.closeRequested || first.notOwned);
}

TEST_F(WidgetList, UnlinkFirstButtonTakesOnlyTheExactPictureButtonClass)
{
	Probe* plain = Add("plain", 1);
	CConsole::Append(new OtherExt);
	// Neither a probe nor another extended widget counts as a picture button.
	EXPECT_EQ(CConsole::UnlinkFirstButton(), nullptr);
	EXPECT_EQ(Widgets().size(), 2u);

	CIS* derived = MakeButton<Derived<CUIButton>>();
	CIS* button = MakeButton<CUIButton>();
	CIS* second = MakeButton<CUIButton>();
	// Some of the three may have been made, so all are deleted before skipping; deleting null does
	// nothing.
	if (button == nullptr || derived == nullptr || second == nullptr) {
		delete derived;
		delete button;
		delete second;
		GTEST_SKIP() << "the picture button needs a renderer to be made";
	}
	CConsole::Append(derived);
	CConsole::Append(button);
	CConsole::Append(second);
	ASSERT_TRUE(CConsole::MoveFocus(button));
	// The derived button stands earlier in the list and is passed over.
	EXPECT_EQ(CConsole::UnlinkFirstButton(), button);
	EXPECT_FALSE(button->attached);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	// Slot 1 is the extended widget, whose pointer was not kept, so it is compared with itself;
	// the line checks the other three places.
	EXPECT_EQ(Widgets(), (std::vector<CIS*>{plain, Widgets()[1], derived, second}));
	delete button;
	EXPECT_EQ(CConsole::UnlinkFirstButton(), second);
	delete second;
	// The derived button is still in the list, yet there is nothing left to take.
	EXPECT_EQ(CConsole::UnlinkFirstButton(), nullptr);
}
