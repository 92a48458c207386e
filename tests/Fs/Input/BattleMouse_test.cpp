// The battle's mouse: the skill box's drag with its bounds and its buttons, the clock
// buttons, the releases that a widget press, a double click or a waiting skill take, and
// the right click's orders to real robots with their unit AI (queued behind their orders
// with Shift).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "Fs/Input/BattleMouse.h"
#include "Fs/Input/InputTestWorld.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

using namespace input_test;

class BattleMouse : public BattleInputWorld {};

struct DragCase {
	const char* name;
	std::int32_t mode, minBox;
	std::int32_t width;  // client width
	std::int32_t mouseX, mouseY;
	// expected: the box position of the mode and the compact form
	std::int32_t x, y, form;
};

// The box follows the pointer by the drag offsets (here box = mouse - (5, 7)), kept on the
// screen; the compact box turns upright by the right edge and the left bottom corner, and
// flat again by the top and bottom of its upright range.
TEST_F(BattleMouse, TheDraggedSkillBoxStaysWithinItsBounds)
{
	const DragCase cases[] = {
		{"row: free", 1, 1, 1024, 305, 207, 300, 200, 1},
		{"row: left and top edges", 1, 1, 1024, 2, 3, 0, 0, 1},
		{"row: just below 10 snaps to the top", 1, 1, 1024, 100, 16, 95, 0, 1},
		{"row: at 10 stays", 1, 1, 1024, 100, 17, 95, 10, 1},
		{"row: right edge", 1, 1, 1024, 900, 100, 449, 93, 1},
		{"row: wider client", 1, 1, 1280, 900, 100, 705, 93, 1},
		{"row: bottom", 1, 1, 1024, 100, 700, 95, 438, 1},
		{"flat: free", 2, 1, 1024, 305, 207, 300, 200, 1},
		{"flat: right edge turns upright", 2, 1, 1024, 800, 100, 624, 93, 2},
		{"flat: left edge low turns upright", 2, 1, 1024, 10, 100, 19, 51, 2},
		{"flat: left edge high stays flat", 2, 1, 1024, 10, 50, 5, 43, 1},
		{"flat: top", 2, 1, 1024, 300, 10, 295, 0, 1},
		{"flat: bottom", 2, 1, 1024, 300, 700, 295, 465, 1},
		{"upright: free", 2, 2, 1024, 305, 57, 300, 50, 2},
		{"upright: right edge", 2, 2, 1024, 1000, 57, 974, 50, 2},
		{"upright: left edge", 2, 2, 1024, 12, 57, 0, 50, 2},
		{"upright: top lies flat again", 2, 2, 1024, 305, 10, 300, 10, 1},
		{"upright: top at the left edge stays upright", 2, 2, 1024, 20, 10, 15, 10, 2},
		{"upright: bottom lies flat again", 2, 2, 1024, 305, 200, 300, 87, 1},
		{"upright: bottom right of 591 stays upright", 2, 2, 1024, 605, 200, 600, 87, 2},
	};
	for (const DragCase& c : cases) {
		SCOPED_TRACE(c.name);
		ClientSize = {c.width, 768};
		Config.skillBoxMode = c.mode;
		Config.skillMinBox = c.minBox;
		Config.skillBoxX = Config.skillBoxY = Config.skillMinBoxX = Config.skillMinBoxY = -99;
		SkillBoxDragging = 1;
		SkillBoxDragX = -5;
		SkillBoxDragY = -7;
		EXPECT_TRUE(Mouse(WM_MOUSEMOVE, c.mouseX, c.mouseY));
		if (c.mode == 1) {
			EXPECT_EQ(Config.skillBoxX, c.x);
			EXPECT_EQ(Config.skillBoxY, c.y);
		} else {
			EXPECT_EQ(Config.skillMinBoxX, c.x);
			EXPECT_EQ(Config.skillMinBoxY, c.y);
		}
		EXPECT_EQ(Config.skillMinBox, c.form);
	}
}

// A press on the box's handle starts the drag with the offsets; the release drops it
// there and does nothing else; without the drag a move leaves the box alone.
TEST_F(BattleMouse, TheHandlePressStartsTheDragAndTheReleaseDropsIt)
{
	Config.skillBoxMode = 1;
	Config.skillBoxX = 370;
	Config.skillBoxY = 31;
	InputState.leftPress = {395, 40};
	Mouse(WM_LBUTTONDOWN, 395, 40);
	EXPECT_EQ(SkillBoxDragging, 1);
	EXPECT_EQ(SkillBoxDragX, -25);
	EXPECT_EQ(SkillBoxDragY, -9);
	Mouse(WM_MOUSEMOVE, 425, 140);
	EXPECT_EQ(Config.skillBoxX, 400);
	EXPECT_EQ(Config.skillBoxY, 131);
	PendingCommand = 10000;
	Mouse(WM_LBUTTONUP, 425, 140);
	EXPECT_EQ(SkillBoxDragging, 0);
	EXPECT_EQ(PendingCommand, 0);
	Mouse(WM_MOUSEMOVE, 500, 300);
	EXPECT_EQ(Config.skillBoxX, 400);

	// The compact forms' handles.
	const struct {
		std::int32_t form, x, y;
		bool hit;
	} presses[] = {{1, 481, 31, true}, {1, 491, 65, true}, {1, 493, 40, false}, {1, 480, 40, false},
		{2, 470, 42, true}, {2, 503, 53, true}, {2, 504, 45, false}, {2, 475, 41, false}};
	Config.skillBoxMode = 2;
	Config.skillMinBoxX = 470;
	Config.skillMinBoxY = 31;
	for (const auto& p : presses) {
		SCOPED_TRACE(std::to_string(p.form) + ": " + std::to_string(p.x) + ", " + std::to_string(p.y));
		SkillBoxDragging = 0;
		Config.skillMinBox = p.form;
		InputState.leftPress = {p.x, p.y};
		Mouse(WM_LBUTTONDOWN, p.x, p.y);
		EXPECT_EQ(SkillBoxDragging, p.hit ? 1 : 0);
	}
}

TEST_F(BattleMouse, TheSkillBoxButtonsChangeItsLayout)
{
	struct Case {
		const char* name;
		std::int32_t mode, form;
		std::int32_t x, y;
		std::int32_t after;
	};
	// The row box at (370, 31), the compact box at (470, 31), the folded box's button at the
	// right edge.
	const Case cases[] = {
		{"row: fold", 1, 1, 380, 40, 0},
		{"row: compact", 1, 1, 389, 60, 2},
		{"row: left of the buttons", 1, 1, 370, 40, 1},
		{"row: below the buttons", 1, 1, 380, 70, 1},
		{"flat: fold", 2, 1, 475, 35, 0},
		{"flat: row", 2, 1, 481, 50, 1},
		{"upright: fold", 2, 2, 475, 35, 0},
		{"upright: row", 2, 2, 490, 40, 1},
		{"folded: restore", 0, 1, 980, 20, 1},
		{"folded: beside", 0, 1, 1000, 20, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Config.skillBoxMode = c.mode;
		Config.skillMinBox = c.form;
		Config.skillBoxX = 370;
		Config.skillBoxY = 31;
		Config.skillMinBoxX = 470;
		Config.skillMinBoxY = 31;
		InputState.leftPress = {c.x, c.y};
		Mouse(WM_LBUTTONUP, c.x, c.y);
		EXPECT_EQ(Config.skillBoxMode, c.after);
	}
}

TEST_F(BattleMouse, TheClockButtonsTakeHoverAndTheClick)
{
	Mouse(WM_MOUSEMOVE, 50, 20);
	EXPECT_EQ(ClockHovered, 1);
	EXPECT_EQ(IdleTimeHovered, 0);
	Mouse(WM_MOUSEMOVE, 110, 12);
	EXPECT_EQ(ClockHovered, 0);
	EXPECT_EQ(IdleTimeHovered, 1);
	Mouse(WM_MOUSEMOVE, 300, 300);
	EXPECT_EQ(IdleTimeHovered, 0);
	EXPECT_EQ(FrameHitTester.refresh, 1);
	LeftClick(105, 33);
	EXPECT_EQ(ClockPinned, 1);
	LeftClick(44, 14);
	EXPECT_EQ(ClockPinned, 0);
}

// A command key with nothing selected waits; the next release on the field drops it.
TEST_F(BattleMouse, AWaitingCommandWithNothingSelectedEndsWithTheNextRelease)
{
	ExecuteCommand(10000);
	EXPECT_EQ(PendingCommand, 10000);
	EXPECT_EQ(TargetingMode, 2);
	LeftClick(500, 300);
	EXPECT_EQ(PendingCommand, 0);
	EXPECT_EQ(TargetingMode, 0);
}

// The release of a press that a widget took, and the release after a double click, do
// nothing on the field.
TEST_F(BattleMouse, ReleasesOfWidgetPressesAndDoubleClicksAreIgnored)
{
	cObjectBU* robot = AddRobot(110001);
	Select({110001});
	PickGround(30, 40);
	PendingCommand = 10000;
	InputState.leftPress = {-1, -1};
	Mouse(WM_LBUTTONUP, 500, 300);
	DoubleClickHandled = 1;
	PendingCommand = 10003;
	InputState.leftPress = {500, 300};
	Mouse(WM_LBUTTONUP, 500, 300);
	EXPECT_EQ(DoubleClickHandled, 0);
	EXPECT_TRUE(Orders(*robot).empty());
	// The next release gives the waiting patrol.
	PendingCommand = 10003;
	Mouse(WM_LBUTTONUP, 500, 300);
	// A patrol between the clicked cell and the robot's own (3, 3): its way back is last.
	ASSERT_FALSE(Orders(*robot).empty());
	EXPECT_TRUE(SameOrder(Orders(*robot).back(), AiOrder::FromCommand(10003, 3, 3, 0)));
	EXPECT_EQ(PendingCommand, 0);
}

TEST_F(BattleMouse, TheRightButtonCancelsAWaitingSkill)
{
	cObjectBU* robot = AddRobot(110001);
	Select({110001});
	PickGround(30, 40);
	PointSkillTarget = 12003;
	SpecialRangeShown = 1;
	Mouse(WM_RBUTTONUP, 500, 300);
	EXPECT_EQ(PointSkillTarget, -1);
	EXPECT_EQ(ObjectSkillTarget, -1);
	EXPECT_EQ(SpecialRangeShown, 0);
	EXPECT_TRUE(Orders(*robot).empty());
	EXPECT_EQ(FindObject(cObjectEffect::MARKER_ID), nullptr);
}

// Shift with a right click on the ground queues a move behind each selected robot's
// orders (and drops their rally placement); robots of others and robots without an AI get
// nothing.
TEST_F(BattleMouse, ShiftRightClickQueuesTheMoveBehindTheRobotsOrders)
{
	cObjectBU* first = AddRobot(110001);
	cObjectBU* second = AddRobot(110002);
	cObjectBU* foreign = AddRobot(110003, OTHER_PLAYER);
	first->ai->QueueOrder(10000, 5, 6, 0);
	second->ai->QueueOrder(10005, -1, -1, 0);
	const std::vector<AiOrder> before1 = Orders(*first);
	const std::vector<AiOrder> before2 = Orders(*second);
	first->rallyPlacement = 1;
	Select({110001, 110002, 110003, 110099});
	PickGround(21.7f, 33.2f);
	Hold(VK_SHIFT);
	EXPECT_TRUE(Mouse(WM_RBUTTONUP, 500, 300));

	const AiOrder queued = AiOrder::FromCommand(10000, 21, 33, 0);
	for (const auto& [robot, before] : {std::pair{first, before1}, std::pair{second, before2}}) {
		SCOPED_TRACE(robot->id);
		const std::vector<AiOrder> after = Orders(*robot);
		ASSERT_EQ(after.size(), before.size() + 1);
		for (std::size_t i = 0; i < before.size(); ++i)
			EXPECT_TRUE(SameOrder(after[i], before[i])) << i;
		EXPECT_TRUE(SameOrder(after.back(), queued));
	}
	EXPECT_EQ(first->rallyPlacement, 0);
	EXPECT_EQ(foreign->ai, nullptr);
	// The ground click leaves the marker there.
	cObject* marker = FindObject(cObjectEffect::MARKER_ID);
	ASSERT_NE(marker, nullptr);
	EXPECT_EQ(PendingCommand, 0);
	EXPECT_EQ(TargetingMode, 0);
}

namespace right_click {
// The orders the robots are given, recorded before their AI starts on them (a move order
// runs at once and may be done by the time the click returns).
struct Given {
	std::int32_t unit, command, x, y;
	bool operator==(const Given&) const = default;
};
std::vector<Given> given;
void Record(cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t)
{
	given.push_back({ai.owner->id, command, x, y});
}
}  // namespace right_click

// A right click without Shift moves every selected robot.
TEST_F(BattleMouse, ARightClickOnTheGroundMovesEverySelectedRobot)
{
	AddRobot(110001);
	AddRobot(110002);
	Select({110001, 110002});
	PickGround(21, 33);
	RobotOrderCalls calls = RealRobotOrderCalls();
	calls.queueOrder = &right_click::Record;
	right_click::given.clear();
	SetRobotOrderCalls(&calls);
	Mouse(WM_RBUTTONUP, 500, 300);
	SetRobotOrderCalls(nullptr);
	EXPECT_EQ(right_click::given,
		(std::vector<right_click::Given>{{110001, 10000, 21, 33}, {110002, 10000, 21, 33}}));
}

// A right click of another player's selected object, or with a command waiting, gives no
// order; the waiting command is dropped.
TEST_F(BattleMouse, RightClicksThatGiveNoOrder)
{
	cObjectBU* robot = AddRobot(110001);
	AddRobot(110002, OTHER_PLAYER);
	PickGround(21, 33);
	Hold(VK_SHIFT);
	Select({110002, 110001});
	Mouse(WM_RBUTTONUP, 500, 300);
	EXPECT_TRUE(Orders(*robot).empty());

	Select({110001});
	PendingCommand = 10001;
	Mouse(WM_RBUTTONUP, 500, 300);
	EXPECT_TRUE(Orders(*robot).empty());
	EXPECT_EQ(PendingCommand, 0);
	EXPECT_EQ(FindObject(cObjectEffect::MARKER_ID), nullptr);
}

// The right click on a selected base with its rally placement waiting only cancels it, on
// every selected base.
TEST_F(BattleMouse, TheRightButtonCancelsAWaitingRallyPoint)
{
	cObjectMB* base = AddBase(260001);
	base->rallyPlacement = 1;
	Select({260001});
	PickGround(21, 33);
	Mouse(WM_RBUTTONUP, 500, 300);
	EXPECT_EQ(base->rallyPlacement, 0);
	EXPECT_EQ(FindObject(cObjectEffect::MARKER_ID), nullptr);
}

// R arms the rally point: the next release gives the own base the rally command, which
// places its rally point where the click picked the ground.
TEST_F(BattleMouse, TheReleaseAfterRSetsTheOwnBasesRallyPoint)
{
	cObjectMB* base = AddBase(260001);
	HandleBattleKey('R');
	EXPECT_EQ(RallyPending, 1);
	PickGround(21, 33);
	LeftClick(500, 300);
	EXPECT_EQ(RallyPending, 0);
	EXPECT_EQ(base->rallyPlacement, 0);
	EXPECT_EQ(base->rallyCellX, 21);
	EXPECT_EQ(base->rallyCellY, 33);
	EXPECT_EQ(TargetingMode, 0);
}

}  // namespace

namespace {

// A double click on an own robot selects every own robot of its model, in the order of
// their designs, and the release after it selects nothing else.
TEST_F(BattleMouse, ADoubleClickSelectsTheOwnRobotsOfTheClickedModel)
{
	struct Robot {
		std::int32_t id, model, design;
		std::uint32_t owner;
	};
	const Robot robots[] = {{110001, 5, 3, PLAYER}, {110002, 6, 1, PLAYER}, {110003, 5, 1, PLAYER},
		{110004, 5, 2, OTHER_PLAYER}};
	for (const Robot& r : robots) {
		cObjectBU* robot = AddRobot(r.id, r.owner);
		robot->modelKey = r.model;
		robot->assemblyNumber = r.design;
		robot->visual = new cVisual;
	}
	Select({110002});
	// The renderer's pick marked the clicked robot.
	FindObject(110001)->visual->flags |= cVisual::PICKED;
	EXPECT_TRUE(Mouse(WM_LBUTTONDBLCLK, 500, 300));
	EXPECT_EQ(SelectedIds[0], 110003);
	EXPECT_EQ(SelectedIds[1], 110001);
	EXPECT_EQ(SelectedIds[2], 0);
	EXPECT_EQ(DoubleClickHandled, 1);
	InputState.leftPress = {500, 300};
	Mouse(WM_LBUTTONUP, 500, 300);
	EXPECT_EQ(DoubleClickHandled, 0);
	EXPECT_EQ(SelectedIds[0], 110003);

	// A double click on another player's robot changes nothing.
	FindObject(110001)->visual->flags &= ~cVisual::PICKED;
	FindObject(110004)->visual->flags |= cVisual::PICKED;
	Mouse(WM_LBUTTONDBLCLK, 500, 300);
	EXPECT_EQ(SelectedIds[0], 110003);
	EXPECT_EQ(DoubleClickHandled, 0);
}

// A press on the minimap moves the camera to the fine cell under it, unless a command
// waits for an object; a press that a widget took does nothing.
TEST_F(BattleMouse, APressOnTheMinimapMovesTheCamera)
{
	TerrainField.width = 16;
	TerrainField.height = 16;
	const std::int32_t left = HudLayout::MinimapX();
	const std::int32_t top = HudLayout::AnchoredY(HudItem::MinimapY);
	const std::int32_t width = HudLayout::Item(HudItem::MinimapW);
	const std::int32_t height = HudLayout::Item(HudItem::MinimapH);
	const std::int32_t x = left + width / 2;
	const std::int32_t y = top + height / 4;
	const auto cell = TerrainField.MinimapToGrid(x - left, y - top, width, height);
	ASSERT_GE(cell[0], 0.0f);
	CameraJumpTo(10.0f, 10.0f);

	InputState.leftPress = {-1, -1};
	Mouse(WM_LBUTTONDOWN, x, y);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 10.0f);
	TargetingMode = 1;
	InputState.leftPress = {x, y};
	Mouse(WM_LBUTTONDOWN, x, y);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 10.0f);
	TargetingMode = 2;
	Mouse(WM_LBUTTONDOWN, x, y);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], std::max(7.0f, cell[0] * 2.5f / 3.0f));
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], std::max(7.0f, cell[2] * 2.5f / 3.0f));
	TerrainField.width = 0;
	TerrainField.height = 0;
}

// On the guild square a click only follows the picked object and drops the selection's
// first place; no command or skill is used there.
TEST_F(BattleMouse, AClickOnTheGuildSquareTakesNoCommand)
{
	ScreenState = SCREEN_GUILD_SQUARE;
	cObjectBU* robot = AddRobot(110001);
	Select({110001});
	PickGround(5, 5);
	PendingCommand = 10000;
	RallyPending = 1;
	LeftClick(500, 300);
	EXPECT_EQ(SelectedIds[0], 0);
	EXPECT_TRUE(Orders(*robot).empty());
	EXPECT_EQ(RallyPending, 1);
	EXPECT_EQ(FindObject(cObjectEffect::MARKER_ID), nullptr);
}

// A waiting object skill is used only on a picked object, and is dropped either way.
TEST_F(BattleMouse, AWaitingObjectSkillEndsWithTheNextRelease)
{
	cObjectBU* robot = AddRobot(110001);
	Select({110001});
	PendingCommand = 10000;
	ObjectSkillTarget = 12004;
	PickGround(5, 5);
	LeftClick(500, 300);
	EXPECT_EQ(ObjectSkillTarget, -1);
	EXPECT_EQ(PointSkillTarget, -1);
	EXPECT_TRUE(Orders(*robot).empty());
	EXPECT_EQ(FindObject(cObjectEffect::MARKER_ID), nullptr);
}

}  // namespace
