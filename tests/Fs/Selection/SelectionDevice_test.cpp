// The selection on the real device: picks and boxes with and without Shift, the base key,
// control groups with their second-press timing on a fake clock, the design-slot fallback,
// members that died, and the orders a field click gives the selected units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Fs/Path/PassabilityField.h"
#include "Fs/Path/PathTestSupport.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "SelectionWorld.h"
#include "../../Screens/Lab/TestDesigns.h"

using namespace selection_test;

namespace {

using Ids = std::vector<std::int32_t>;

class SelectionTest : public SelectionWorld {};

}  // namespace

TEST_F(SelectionTest, APickSelectsOwnRobotsInDesignOrderElseTheOwnBaseElseOnlyShowsTheFirstObject)
{
	cObjectBU* robotD = AddRobot(110004, LOCAL, 2, 25, 10);  // the same design as robot B
	struct Case {
		const char* what;
		std::vector<cObject*> picked;
		std::int32_t candidates;
		Ids selected;
		std::int32_t focus;
	} cases[] = {
		{"own robots and the base", {base, robotC, robotA, robotB}, 3, {110001, 110002, 110003}, 0},
		{"equal design numbers keep the pick order", {robotD, robotC, robotB, robotA}, 4, {110001, 110004, 110002, 110003}, 0},
		{"the base and enemies", {enemy, base, monster}, 1, {260001}, 0},
		{"enemies alone", {enemy, monster}, 1, {}, 120001},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		PickResult pick;
		pick.hits.Clear();
		for (cObject* object : c.picked)
			pick.hits.PushBack(object);
		pick.flags = PickResult::PICKED_OBJECTS;
		EXPECT_EQ(SelectPicked(pick), c.candidates);
		EXPECT_EQ(Selection(), c.selected);
		EXPECT_EQ(FocusObjectId, c.focus);
		EXPECT_EQ(CurrentGroup, 0);
		// Exactly the selection, or the shown object, carries a mark.
		for (cObject* object : std::vector<cObject*>{robotA, robotB, robotC, robotD, base, enemy, monster}) {
			const bool expected = std::count(c.selected.begin(), c.selected.end(), object->id) != 0 || object->id == c.focus;
			EXPECT_EQ(Marked(object), expected) << object->id;
		}
	}
}

TEST_F(SelectionTest, APickOfNothingSelectableChangesNothing)
{
	PickResult pick;
	PickOf(pick, {robotA});
	ASSERT_EQ(SelectPicked(pick), 1);
	PickResult empty;
	PickOf(empty, {});
	EXPECT_EQ(SelectPicked(empty), 0);
	EXPECT_EQ(Selection(), Ids{110001});
	EXPECT_TRUE(Marked(robotA));
}

TEST_F(SelectionTest, ShiftAddsNewObjectsAndUnselectsAPickOfSelectedOnes)
{
	PickResult pick;
	PickOf(pick, {robotA});
	ASSERT_EQ(SelectPicked(pick), 1);

	// A box over a selected and a new robot (and an enemy) adds only the new one.
	PickOf(pick, {robotA, enemy, robotB});
	EXPECT_EQ(AddPickedToSelection(pick), 1);
	EXPECT_EQ(Selection(), (Ids{110001, 110002}));
	EXPECT_TRUE(Marked(robotB));
	EXPECT_FALSE(Marked(enemy));

	// The base is of another class than the first selected object.
	PickOf(pick, {base});
	EXPECT_EQ(AddPickedToSelection(pick), 0);
	EXPECT_EQ(Selection(), (Ids{110001, 110002}));

	// A click on a selected robot unselects it.
	CurrentGroup = 4;
	PickOf(pick, {robotB});
	EXPECT_EQ(AddPickedToSelection(pick), -1);
	EXPECT_EQ(Selection(), Ids{110001});
	EXPECT_FALSE(Marked(robotB));
	EXPECT_EQ(CurrentGroup, 0);
}

TEST_F(SelectionTest, TheBaseKeySelectsTheBaseAloneAndMovesTheCameraOnTheSecondPress)
{
	PickResult pick;
	PickOf(pick, {robotA, robotB});
	SelectPicked(pick);
	const float lookAt[2] = {Camera.currentLookAt[0], Camera.currentLookAt[1]};

	EXPECT_EQ(SelectOwnBase(), base);
	EXPECT_EQ(Selection(), Ids{260001});
	EXPECT_EQ(FocusObjectId, 260001);
	EXPECT_EQ(CurrentGroup, BASE_GROUP);
	EXPECT_TRUE(Marked(base));
	EXPECT_FALSE(Marked(robotA));
	EXPECT_EQ(Camera.currentLookAt[0], lookAt[0]);
	EXPECT_EQ(Camera.currentLookAt[1], lookAt[1]);

	FakeTick::now += 60000;  // however long after
	EXPECT_EQ(SelectOwnBase(), base);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 15.0f);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], 30.0f);
}

TEST_F(SelectionTest, AGroupKeyPressedTwiceSoonMovesTheCameraToAMemberAndAnotherKeyLeavesNoFocus)
{
	PickResult pick;
	PickOf(pick, {robotA, robotB});
	SelectPicked(pick);
	EXPECT_EQ(StoreControlGroup(1), 2);
	EXPECT_EQ(Group(1), (Ids{110001, 110002}));
	EXPECT_EQ(CurrentGroup, 1);

	PickOf(pick, {robotC});
	SelectPicked(pick);
	const float lookAt[2] = {Camera.currentLookAt[0], Camera.currentLookAt[1]};

	// The first press selects the group: its first member is the focus.
	FakeTick::now = 200000;
	RecallControlGroup(1);
	EXPECT_EQ(Selection(), (Ids{110001, 110002}));
	EXPECT_EQ(FocusObjectId, 110001);
	EXPECT_EQ(LastGroupTick, 200000u);
	EXPECT_TRUE(Marked(robotA));
	EXPECT_TRUE(Marked(robotB));
	EXPECT_FALSE(Marked(robotC));
	EXPECT_EQ(Camera.currentLookAt[0], lookAt[0]);

	// The second within 300 ms: the camera stands on the member that became the focus.
	FakeTick::now += 299;
	RecallControlGroup(1);
	const cObject* focus = FindObject(FocusObjectId);
	ASSERT_TRUE(focus == robotA || focus == robotB);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], focus->x);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], focus->z);

	// Group 2 is empty: its key selects design slot 2's robots; soon after another key
	// there is no focus.
	FakeTick::now += 100;
	RecallControlGroup(2);
	EXPECT_EQ(Selection(), Ids{110002});
	EXPECT_EQ(FocusObjectId, 0);
	EXPECT_EQ(CurrentGroup, 2);

	// Later, the first member again.
	FakeTick::now += 300;
	RecallControlGroup(1);
	EXPECT_EQ(FocusObjectId, 110001);
	EXPECT_EQ(CurrentGroup, 1);
}

TEST_F(SelectionTest, AnEmptyGroupSelectsTheRobotsOfItsDesignSlotInTheCurrentSet)
{
	cObjectBU* later = AddRobot(110011, LOCAL, 12, 12, 12);  // design slot 2 of the second set
	cObjectBU* lifted = AddRobot(110012, LOCAL, 12, 14, 12);
	lifted->kind = 5;  // only the robots of kind 2 are selected
	cObjectBU* foreign = AddRobot(120012, ENEMY, 12, 16, 12);
	PickResult pick;
	PickOf(pick, {robotA});
	SelectPicked(pick);

	struct Case {
		const char* what;
		std::int32_t set;
		std::int32_t key;
		Ids selected;
	} cases[] = {
		{"no robot of the slot: the selection stays", 0, 5, {110001}},
		{"slot 2 of the first set", 0, 2, {110002}},
		{"slot 2 of the second set", 1, 2, {110011}},
		{"a set outside the designs: nothing", 7, 2, {110011}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Config.curUnitDeck = c.set;
		FakeTick::now += 1000;
		RecallControlGroup(c.key);
		EXPECT_EQ(Selection(), c.selected);
	}
	EXPECT_TRUE(Marked(later));
	EXPECT_FALSE(Marked(lifted));
	EXPECT_FALSE(Marked(foreign));
	EXPECT_EQ(CurrentGroup, 12);
}

TEST_F(SelectionTest, RecallingAGroupWhoseMembersDiedClearsTheButtonsAndEmptiesTheGroup)
{
	PickResult pick;
	PickOf(pick, {robotA, robotB});
	SelectPicked(pick);
	StoreControlGroup(3);
	ASSERT_FALSE(ButtonIds().empty());
	// A dead object keeps its place in the list under its id + 1000000.
	robotA->id += 1000000;
	robotB->id += 1000000;
	FakeTick::now += 1000;
	RecallControlGroup(3);
	EXPECT_TRUE(Selection().empty());
	EXPECT_TRUE(Group(3).empty());
	// The buttons of units no longer selected would command the dead: they go.
	EXPECT_TRUE(ButtonIds().empty());
	EXPECT_EQ(CConsole::Find(10000), nullptr);
	EXPECT_EQ(CurrentGroup, 3);

	// The next press falls back to design slot 3.
	FakeTick::now += 1000;
	RecallControlGroup(3);
	EXPECT_EQ(Selection(), Ids{110003});

	// A group with one survivor keeps only it.
	ControlGroups[4][0] = 110001;
	ControlGroups[4][1] = 110003;
	ControlGroups[4][2] = 0;
	RecallControlGroup(4);
	EXPECT_EQ(Group(4), Ids{110003});
	EXPECT_EQ(Selection(), Ids{110003});
}

TEST_F(SelectionTest, StoringAGroupOutsideTheRowsDoesNothing)
{
	PickResult pick;
	PickOf(pick, {robotA});
	SelectPicked(pick);
	for (std::int32_t n : {-1, CONTROL_GROUP_ROWS, 1000}) {
		SCOPED_TRACE(n);
		EXPECT_EQ(StoreControlGroup(n), 0);
		RecallControlGroup(n);
		EXPECT_EQ(Selection(), Ids{110001});
	}
}

TEST_F(SelectionTest, FieldClickOrdersReachTheUnitAI)
{
	struct Case {
		const char* what;
		void (*issue)(cObjectBU*);
		bool ground;
		bool object;
		std::vector<QueuedOrder> orders;
	} cases[] = {
		{"move to the ground", &IssueMove, true, false, {{110001, 10000, 12, 8, 0}}},
		{"move to an object", &IssueMove, true, true, {{110001, 10000, 48, 48, 0}}},
		{"move to nothing", &IssueMove, false, false, {}},
		{"attack an object", &IssueAttack, false, true, {{110001, 10001, 48, 48, 120001}}},
		{"attack the ground", &IssueAttack, true, false, {{110001, 10001, 12, 8, 0}}},
		{"ground attack", &IssueGroundAttack, true, true, {{110001, 10007, 48, 48, 0}}},
		{"special at the ground", &IssueSpecial, true, false, {{110001, 10006, 12, 8, 0}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Orders.clear();
		ResetPick();
		if (c.ground)
			PickGround(12.7f, 8.2f, c.object ? enemy : nullptr);
		else if (c.object)
			PickObject(enemy);
		c.issue(robotA);
		EXPECT_EQ(Orders, c.orders);
	}
	// No unit: nothing.
	Orders.clear();
	IssueMove(nullptr);
	EXPECT_TRUE(Orders.empty());
}

TEST_F(SelectionTest, ASpecialOfALiftingRobotLiftsAndEveryOneHidesTheRange)
{
	PickGround(3, 4);
	robotB->kind = 5;
	SpecialRangeShown = 1;
	IssueSpecial(robotB);
	EXPECT_EQ(Orders, (std::vector<QueuedOrder>{{110002, 11011, 3, 4, 0}}));
	EXPECT_EQ(SpecialRangeShown, 0);
	SpecialRangeShown = 1;
	ResetPick();
	Orders.clear();
	IssueSpecial(robotB);
	EXPECT_TRUE(Orders.empty());
	EXPECT_EQ(SpecialRangeShown, 0);
}

TEST_F(SelectionTest, ATowerNeedsAnOwnedTowerItemInTheRobotsDesign)
{
	PickGround(6, 7);
	IssueTower(robotB);
	EXPECT_TRUE(Orders.empty());
	test_designs::ClearAll();
	ItemRecord& item = test_designs::AddOwnPart('#', 21);
	test_designs::MountDesign(2, 0, 0, 0, item.id);
	IssueTower(robotB);
	EXPECT_TRUE(Orders.empty());
	item.assemblyNo = 3;
	IssueTower(robotB);
	EXPECT_EQ(Orders, (std::vector<QueuedOrder>{{110002, 10008, 6, 7, 0}}));
	// An item the player no longer owns builds no tower.
	Orders.clear();
	item.id = 0;
	IssueTower(robotB);
	EXPECT_TRUE(Orders.empty());
	test_designs::ClearAll();
}

TEST_F(SelectionTest, AFormationMoveKeepsEachUnitsPlaceAndClampsItToTheField)
{
	path_test::ReadGrid(FieldPassability, std::vector<std::string>(10, std::string(10, '.')));
	const std::int32_t width = FieldPassability.Width();
	const std::int32_t height = FieldPassability.Height();
	ASSERT_GT(width, 0);

	PickResult pick;
	PickOf(pick, {robotA, robotB, enemy});
	SelectPicked(pick);
	const SelectionPoint centre = SelectionCentre();  // (10, 10) and (20, 10)
	EXPECT_FLOAT_EQ(centre.x, 15.0f);
	EXPECT_FLOAT_EQ(centre.z, 10.0f);

	// Robot A stands 6 cells left of the centre, robot B 6 right: near the edges their
	// targets leave the field and are clamped.
	PickGround(3, 4);
	IssueFormationMove(robotA, centre.x, centre.z);
	PickGround(static_cast<float>(width - 2), static_cast<float>(height - 1));
	IssueFormationMove(robotB, centre.x, centre.z);
	ResetPick();
	IssueFormationMove(robotB, centre.x, centre.z);  // no ground: nothing
	EXPECT_EQ(Orders, (std::vector<QueuedOrder>{{110001, 10000, 0, 4, 0}, {110002, 10000, width, height - 1, 0}}));
	FieldPassability.Release();

	// Only living robots count for the centre.
	robotB->id += 1000000;
	const SelectionPoint alone = SelectionCentre();
	EXPECT_FLOAT_EQ(alone.x, 10.0f);
	ClearSelectionMarks();
	SelectedIds[0] = 0;
	EXPECT_FLOAT_EQ(SelectionCentre().x, 0.0f);
}

TEST_F(SelectionTest, TheRallyPointIsPlacedOnlyWhileTheBaseWaitsForIt)
{
	struct Case {
		const char* what;
		bool ground;
		cObject* object;
		std::int32_t x;
		std::int32_t y;
	} cases[] = {
		{"the ground", true, nullptr, 7, 9},
		{"an object", true, robotC, 36, 24},
		{"the base itself and the ground", true, base, 7, 9},
		{"the base alone", false, base, -1, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		base->rallyCellX = base->rallyCellY = 100;
		base->rallyPlacement = 0;
		if (c.ground)
			PickGround(7.5f, 9.9f, c.object);
		else
			PickObject(c.object);
		PlaceRallyPoint(base);
		EXPECT_EQ(base->rallyCellX, 100);
		base->rallyPlacement = 1;
		PlaceRallyPoint(base);
		EXPECT_EQ(base->rallyCellX, c.x);
		EXPECT_EQ(base->rallyCellY, c.y);
		EXPECT_EQ(base->rallyPlacement, 0);
	}
}

TEST_F(SelectionTest, AllianceTablesAndTheResetOfTheBattleSelection)
{
	std::int32_t ids[110] = {};
	ids[0] = 77;
	ids[1] = static_cast<std::int32_t>(LOCAL);
	for (std::int32_t index : {-1, 11, 200})
		SetAllianceTable(index, ids);
	EXPECT_EQ(LocalAlliance, 1);
	SetAllianceTable(4, ids);
	EXPECT_EQ(LocalAlliance, 4);
	EXPECT_EQ(AllianceTables[4][1], static_cast<std::int32_t>(LOCAL));
	ids[1] = 0;
	ids[2] = static_cast<std::int32_t>(LOCAL);  // behind the end of the table
	SetAllianceTable(6, ids);
	EXPECT_EQ(LocalAlliance, 4);

	PickResult pick;
	PickOf(pick, {robotA});
	SelectPicked(pick);
	StoreControlGroup(2);
	CurrentGroup = 5;
	ResetBattleSelection();
	EXPECT_EQ(LocalPlayerId, 0u);
	EXPECT_EQ(LocalAlliance, 0);
	EXPECT_EQ(CurrentGroup, 0);
	EXPECT_TRUE(Selection().empty());
	EXPECT_TRUE(Group(2).empty());
	EXPECT_EQ(AllianceTables[4][0], 0);
}
