/*
 * Drives number boxes with mouse messages and checks the resulting value, the message result and
 * the side effects on other widgets and on the room settings. OpenBox creates a box through the
 * CConsole factory at its place from PLACES and seeds its fields; the fixture's click helpers then
 * send it points measured from its top left corner. The rules under test depend on globals such as
 * IsRoomMaster, LockedRoomOptions and CurrentQuestStage, so a test sets these before it clicks.
 * Tests that loop over several boxes empty the widget list after each one, because ids repeat
 * between rows.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "FakeTick.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/RoomWidgetFixture.h"

namespace {

struct Place {
	std::int32_t id, x, y, w, h;
};
// 20039 and 20053 share one rectangle, so a test that needs both must open them one after the
// other. 12345 has no rule of its own and serves the row for an ordinary box.
constexpr Place PLACES[] = {
	{20037, 188, 146, 64, 32}, {20039, 443, 342, 47, 32}, {20040, 633, 416, 47, 32}, {20041, 530, 416, 47, 32},
	{20042, 633, 379, 47, 32}, {20043, 530, 379, 47, 32}, {20046, 192, 271, 19, 18}, {20047, 443, 425, 16, 16},
	{20048, 443, 389, 16, 16}, {20051, 245, 311, 19, 18}, {20053, 443, 342, 47, 32}, {20090, 613, 248, 147, 32},
	{12345, 10, 10, 64, 32},
};

// Value and bound are written straight into the fields after creation, so they replace whatever
// creation put there and pass through no range check. The result is null for an id without a
// place, or when the factory yields another class.
CNumBox* OpenBox(std::int32_t id, std::int32_t value, std::int32_t bound)
{
	for (const Place& p : PLACES) {
		if (p.id == id) {
			auto* box = dynamic_cast<CNumBox*>(CConsole::CreateAppended(id, CNumBox::TYPE_CODE, p.x, p.y, p.w, p.h));
			if (box != nullptr) {
				box->value = value;
				box->bound = bound;
			}
			return box;
		}
	}
	return nullptr;
}

// The flags are bits so that one row can combine conditions, as OWNER | LOCKED does to show that
// the lock holds even for the owner.
enum Flag : unsigned { OWNER = 1, LOCKED = 2, MODE_ABOVE_ONE = 4, SPECIAL_LOBBY = 8, STAGE_NINE = 16 };
enum class Button { Left, Right };

}  // namespace

using NumBox = RoomWidgetTest;

// The click point selects the zone: in 20039, (10, 20) hits the number, (35, 5) the upper arrow
// and (35, 20) the lower one. Each row starts from a new box and its own globals, so the order of
// the rows does not matter.
TEST_F(NumBox, ClicksChangeTheValueByTheBoxRules)
{
	struct Case {
		const char* what;
		std::int32_t id, value, bound;
		unsigned flags;
		std::int32_t rating;
		Button button;
		std::int32_t dx, dy;
		std::int32_t expected;
		// The message result is independent of whether the value changed. The grade box at its
		// limit of 24 stays there and still answers 1, while the locked room spinner answers 0.
		int result;
	};
	// The level boxes split their range at the bound: with bound 5, 20041 runs from 1 to 5 and
	// 20040 from 5 to 200. In 20043 the arrows work the other way round: the lower one raises 10
	// to 11, the upper one stops at the rating. The presets step through 0, 2 and 4, so a value of
	// 1 is outside the cycle and stays.
	const Case cases[] = {
		{"players: special lobby cycles 2 to 1", 20039, 2, 0, SPECIAL_LOBBY, 0, Button::Left, 10, 20, 1, 1},
		{"players: special lobby cycles 1 to 2", 20039, 1, 0, SPECIAL_LOBBY, 0, Button::Left, 10, 20, 2, 1},
		{"players: up to 12 then 1", 20039, 12, 0, 0, 0, Button::Left, 10, 20, 1, 1},
		{"players: one up", 20039, 4, 0, 0, 0, Button::Left, 10, 20, 5, 1},
		{"players: upper arrow", 20039, 4, 0, 0, 0, Button::Left, 35, 5, 5, 1},
		{"players: lower arrow", 20039, 4, 0, 0, 0, Button::Left, 35, 20, 3, 1},
		{"players: right on the number 1 gives the highest", 20039, 1, 0, 0, 0, Button::Right, 10, 20, 12, 1},
		{"players: right on the arrows does nothing", 20039, 4, 0, 0, 0, Button::Right, 35, 20, 4, 0},
		{"level from: 1 up to the bound, wrapping", 20041, 5, 5, 0, 0, Button::Left, 10, 20, 1, 1},
		{"level from: down from 1 wraps to the bound", 20041, 1, 5, 0, 0, Button::Right, 10, 20, 5, 1},
		{"level to: up from 200 wraps to the bound", 20040, 200, 5, 0, 0, Button::Left, 10, 20, 5, 1},
		{"level to: down from the bound wraps to 200", 20040, 5, 5, 0, 0, Button::Right, 10, 20, 200, 1},
		{"grade from: the upper arrow stops at the rating", 20043, 10, 0, 0, 10, Button::Left, 35, 5, 10, 1},
		{"grade from: the lower arrow raises it", 20043, 10, 0, 0, 10, Button::Left, 35, 20, 11, 1},
		{"grade from: it stops at 24", 20043, 24, 0, 0, 10, Button::Left, 35, 20, 24, 1},
		{"grade to: a rating below 5 keeps 0 (up)", 20042, 0, 0, 0, 3, Button::Left, 35, 5, 0, 1},
		{"grade to: a rating below 5 keeps 0 (down)", 20042, 0, 0, 0, 3, Button::Left, 35, 20, 0, 1},
		{"grade to: from 0 up to the rating", 20042, 8, 0, 0, 9, Button::Left, 35, 20, 9, 1},
		{"grade to: stops at the rating", 20042, 9, 0, 0, 9, Button::Left, 35, 20, 9, 1},
		{"check mark: the owner toggles it", 20046, 0, 0, OWNER, 0, Button::Left, 5, 5, 1, 1},
		{"check mark: a guest cannot", 20046, 0, 0, 0, 0, Button::Left, 5, 5, 0, 0},
		{"check mark: not after a mode 2 or 3 room", 20046, 0, 0, OWNER | MODE_ABOVE_ONE, 0, Button::Left, 5, 5, 0, 1},
		{"check mark: not in the special lobby", 20051, 1, 0, OWNER | SPECIAL_LOBBY, 0, Button::Left, 5, 5, 1, 1},
		{"check mark: right toggles back", 20051, 1, 0, OWNER, 0, Button::Right, 5, 5, 0, 1},
		{"check mark: right by a guest", 20051, 1, 0, 0, 0, Button::Right, 5, 5, 1, 1},
		{"level check: stage 9 keeps it", 20047, 0, 0, STAGE_NINE, 0, Button::Left, 5, 5, 0, 1},
		{"level check: right does nothing", 20047, 1, 0, 0, 0, Button::Right, 5, 5, 1, 1},
		{"room spinner: a guest may change it", 20037, 0, 0, 0, 0, Button::Left, 10, 20, 1, 1},
		{"room spinner: 8 wraps to 0", 20037, 8, 0, 0, 0, Button::Left, 40, 5, 0, 1},
		{"room spinner: lower arrow", 20037, 3, 0, 0, 0, Button::Left, 40, 20, 2, 1},
		{"room spinner: right on the number", 20037, 0, 0, 0, 0, Button::Right, 10, 20, 8, 1},
		{"room spinner: right on the arrows", 20037, 3, 0, 0, 0, Button::Right, 40, 20, 3, 0},
		{"room spinner: locked for everybody", 20037, 3, 0, OWNER | LOCKED, 0, Button::Left, 10, 20, 3, 0},
		{"presets: 0 to 2", 20090, 0, 0, 0, 0, Button::Left, 50, 20, 2, 1},
		{"presets: 4 to 0", 20090, 4, 0, 0, 0, Button::Left, 50, 20, 0, 1},
		{"presets: a value of 1 stays (left)", 20090, 1, 0, 0, 0, Button::Left, 50, 20, 1, 1},
		{"presets: a value of 1 stays (right)", 20090, 1, 0, 0, 0, Button::Right, 50, 20, 1, 1},
		{"presets: right 0 to 4", 20090, 0, 0, 0, 0, Button::Right, 50, 20, 4, 1},
		{"presets: right 4 to 2", 20090, 4, 0, 0, 0, Button::Right, 50, 20, 2, 1},
		{"presets: right of the number does not step", 20090, 0, 0, 0, 0, Button::Left, 122, 5, 0, 1},
		{"other box: range 0 to 0", 12345, 0, 0, 0, 0, Button::Left, 10, 20, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The reset comes before the row's own settings, so it cannot overwrite them.
		ResetValues();
		IsRoomMaster = (c.flags & OWNER) != 0;
		LockedRoomOptions = (c.flags & LOCKED) != 0;
		RoomModeAboveOne = (c.flags & MODE_ABOVE_ONE) != 0;
		CurrentChannelKind = (c.flags & SPECIAL_LOBBY) != 0 ? 19 : 0;
		CurrentQuestStage = (c.flags & STAGE_NINE) != 0 ? 9 : 0;
		PlayerSecondRating = c.rating;
		CNumBox* box = OpenBox(c.id, c.value, c.bound);
		// A failed ASSERT ends the whole test here, before the null box is used below.
		ASSERT_NE(box, nullptr);
		const int result = c.button == Button::Left ? LeftClick(box, c.dx, c.dy) : RightClick(box, c.dx, c.dy);
		EXPECT_EQ(box->value, c.expected);
		EXPECT_EQ(result, c.result);
		// A finished click must leave neither arrow marked as pressed, whichever zone it hit. That
		// the flags do get set by the button-down message is checked in
		// PressAndHoverFlagsFollowTheArrowZones.
		EXPECT_EQ(box->pressedUp, 0);
		EXPECT_EQ(box->pressedDown, 0);
		CConsole::Clear();
	}
}

// The first click on a check box creates its pair of limit boxes and the second removes them, so
// the same box is clicked twice to see both directions.
TEST_F(NumBox, TheCheckBoxesShowAndHideTheLimitBoxes)
{
	PlayerLevel = 30;
	PlayerSecondRating = 7;
	CNumBox* levels = OpenBox(20047, 0, 0);
	CNumBox* grades = OpenBox(20048, 0, 0);
	LeftClick(levels, 5, 5);
	ASSERT_NE(FindNumBox(20041), nullptr);
	ASSERT_NE(FindNumBox(20040), nullptr);
	// The "from" box starts at the player's level and also takes that level as its bound, so it
	// cannot go above 30 here.
	EXPECT_EQ(FindNumBox(20041)->value, 30);
	EXPECT_EQ(FindNumBox(20041)->bound, 30);
	EXPECT_EQ(FindNumBox(20041)->x, 530);
	EXPECT_EQ(FindNumBox(20040)->x, 633);
	LeftClick(grades, 5, 5);
	ASSERT_NE(FindNumBox(20043), nullptr);
	EXPECT_EQ(FindNumBox(20043)->value, 7);
	// The second grade box starts one below the rating: 7 gives 6.
	EXPECT_EQ(FindNumBox(20042)->value, 6);
	LeftClick(levels, 5, 5);
	LeftClick(grades, 5, 5);
	EXPECT_EQ(FindNumBox(20041), nullptr);
	EXPECT_EQ(FindNumBox(20040), nullptr);
	EXPECT_EQ(FindNumBox(20043), nullptr);
	EXPECT_EQ(FindNumBox(20042), nullptr);
	// A level 0 player still gets level 1 in both boxes.
	PlayerLevel = 0;
	LeftClick(levels, 5, 5);
	EXPECT_EQ(FindNumBox(20041)->value, 1);
	EXPECT_EQ(FindNumBox(20040)->bound, 1);
}

// A click on one of the three room boxes must set the pending flag and record the current tick;
// the other two ids change their value without touching either.
TEST_F(NumBox, TheRoomBoxesMarkTheSettingsDirtyAndTheOthersDoNot)
{
	FakeTick tick;
	for (std::int32_t id : {20037, 20046, 20051, 20039, 20053}) {
		SCOPED_TRACE(id);
		// The check marks ignore guests, so without ownership their clicks would change nothing.
		IsRoomMaster = 1;
		// Two stages with quests give the stage box somewhere to go, so its click is a real change
		// that still must not mark the settings.
		SetStages({1, 1});
		CConsole::roomSettingsPending = 0;
		CConsole::roomSettingsTick = 0;
		// The sum passes the signed 32-bit maximum: for 20037 it is 0x80004E35. The recorded tick
		// must therefore keep all 32 bits, and it differs for each id.
		FakeTick::now = 0x7FFFFFF0u + static_cast<std::uint32_t>(id);
		CNumBox* box = OpenBox(id, 0, 0);
		LeftClick(box, 5, 5);
		const bool room = id == 20037 || id == 20046 || id == 20051;
		EXPECT_EQ(CConsole::roomSettingsPending, room ? 1 : 0);
		EXPECT_EQ(CConsole::roomSettingsTick, room ? FakeTick::now : 0u);
		CConsole::Clear();
	}
}

// Stage 1 is empty, so both buttons must jump over it. A stage change also has to reset the chosen
// quest and resize the open quest list.
TEST_F(NumBox, TheStageBoxVisitsOnlyStagesWithQuests)
{
	SetStages({2, 0, 3});
	CNumBox* stage = OpenBox(20053, 0, 0);
	CIS* selector = CConsole::CreateAppended(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE, 443, 379, 182, 32);
	// The height of 999 fits no row count used here, so the height check passes only if the click
	// resized the list.
	CIS* dropDown = CConsole::CreateAppended(CListBox::QUEST_LIST, CListBox::TYPE_CODE, 443, 408, 158, 999);
	ASSERT_NE(selector, nullptr);
	ASSERT_NE(dropDown, nullptr);
	struct Step {
		Button button;
		std::int32_t stage;
		std::int32_t rows;
	};
	// Left goes from 0 to 2 past the empty stage, then wraps to 0; right wraps back to 2 and then
	// returns to 0. The row counts are those given to SetStages: 3 for stage 2 and 2 for stage 0.
	const Step steps[] = {{Button::Left, 2, 3}, {Button::Left, 0, 2}, {Button::Right, 2, 3}, {Button::Right, 0, 2}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.stage);
		// Both selections are set to 1 before every click, so finding 0 afterwards proves that
		// this click reset them.
		SelectedQuest = 1;
		static_cast<CQuestSel*>(selector)->index = 1;
		if (s.button == Button::Left)
			LeftClick(stage, 10, 20);
		else
			RightClick(stage, 10, 20);
		EXPECT_EQ(stage->value, s.stage);
		EXPECT_EQ(CurrentQuestStage, s.stage);
		EXPECT_EQ(SelectedQuest, 0);
		EXPECT_EQ(static_cast<CQuestSel*>(selector)->index, 0);
		EXPECT_EQ(dropDown->height, 18 * s.rows);
	}
}

// With no stage to land on, the search must end by itself and leave the value, the current stage
// and the selected quest alone. The empty list also covers a current value that lies outside the
// stages.
TEST_F(NumBox, TheStageBoxStopsWhenNoStageHoldsQuests)
{
	struct Case {
		const char* what;
		std::initializer_list<int> stages;
	};
	const Case cases[] = {{"three empty stages", {0, 0, 0}}, {"no stage", {}}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		SetStages(c.stages);
		CurrentQuestStage = 1;
		SelectedQuest = 3;
		CNumBox* stage = OpenBox(20053, 1, 0);
		LeftClick(stage, 10, 20);
		EXPECT_EQ(stage->value, 1);
		RightClick(stage, 10, 20);
		EXPECT_EQ(stage->value, 1);
		LeftClick(stage, 35, 20);
		EXPECT_EQ(stage->value, 1);
		EXPECT_EQ(CurrentQuestStage, 1);
		EXPECT_EQ(SelectedQuest, 3);
		CConsole::Clear();
	}
}

// Stages 0, 20, 21 and 22 hold quests. Going up from 0 reaches 20, the next step wraps to 0
// instead of 21, and going down from 0 lands on 20 instead of 22.
TEST_F(NumBox, TheStageBoxOffersNoStageAbove20)
{
	std::initializer_list<int> stages = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
	SetStages(stages);
	CNumBox* stage = OpenBox(20053, 0, 0);
	LeftClick(stage, 10, 20);
	EXPECT_EQ(stage->value, 20);
	LeftClick(stage, 10, 20);
	EXPECT_EQ(stage->value, 0);
	RightClick(stage, 10, 20);
	EXPECT_EQ(stage->value, 20);
}

TEST_F(NumBox, ThePresetButtonTogglesItsListAndAPickSetsTheValue)
{
	CNumBox* presets = OpenBox(20090, 0, 0);
	EXPECT_EQ(LeftClick(presets, 135, 18), 1);
	CIS* list = CConsole::Find(CListBox::PRESET_LIST);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(CConsole::Head(), list);  // in front of every widget
	EXPECT_EQ(static_cast<CListBox*>(list)->count, 3);
	EXPECT_EQ(presets->value, 0);
	LeftClick(presets, 135, 18);
	EXPECT_EQ(CConsole::Find(CListBox::PRESET_LIST), nullptr);
	LeftClick(presets, 135, 18);
	list = CConsole::Find(CListBox::PRESET_LIST);
	// Rows are 18 pixels high, so y = 2 * 18 + 5 = 41 falls in the third row, whose preset is 4.
	LeftClick(list, 20, 2 * 18 + 5);
	EXPECT_EQ(presets->value, 4);
	// The pick only requests the close; the list still exists at this point, which is why its
	// field can be read.
	EXPECT_TRUE(list->closeRequested);
	Send(presets, WM_MOUSEMOVE, 135, 18);
	EXPECT_EQ(presets->hoverDrop, 1);
	Send(presets, WM_MOUSEMOVE, 128, 18);
	EXPECT_EQ(presets->hoverDrop, 0);
}

// The rows sit on both sides of the zone edges: the room spinner changes arrow between y 14 and
// 15, the side spinner between 15 and 16. Hover is 2 for the upper and 1 for the lower arrow of
// the room spinner, and stays 0 for the others even while an arrow is pressed.
TEST_F(NumBox, PressAndHoverFlagsFollowTheArrowZones)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::int32_t dx, dy;
		std::int32_t hover, pressedUp, pressedDown;
	};
	const Case cases[] = {
		{"room spinner, upper arrow", 20037, 40, 14, 2, 1, 0},
		{"room spinner, lower arrow", 20037, 40, 15, 1, 0, 1},
		{"room spinner, left of the column", 20037, 37, 5, 0, 0, 0},
		{"room spinner, right of the column", 20037, 57, 5, 0, 0, 0},
		{"side spinner, upper arrow", 20039, 31, 15, 0, 1, 0},
		{"side spinner, lower arrow", 20039, 31, 16, 0, 0, 1},
		{"side spinner, the number", 20039, 30, 20, 0, 0, 0},
		{"grade spinner, lower arrow", 20043, 40, 30, 0, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CNumBox* box = OpenBox(c.id, 0, 0);
		EXPECT_EQ(Send(box, WM_MOUSEMOVE, c.dx, c.dy), 1);
		EXPECT_EQ(Send(box, WM_LBUTTONDOWN, c.dx, c.dy), 0);
		EXPECT_EQ(box->hover, c.hover);
		EXPECT_EQ(box->pressedUp, c.pressedUp);
		EXPECT_EQ(box->pressedDown, c.pressedDown);
		EXPECT_EQ(Send(box, WM_LBUTTONDBLCLK, c.dx, c.dy), 0);
		CConsole::Clear();
	}
	// While the options are locked the room spinner takes nothing at all.
	LockedRoomOptions = 1;
	CNumBox* box = OpenBox(20037, 0, 0);
	// The same move answers 1 while unlocked, so the 0 shows that the lock refuses hovering as
	// well as clicks.
	EXPECT_EQ(Send(box, WM_MOUSEMOVE, 40, 5), 0);
	EXPECT_EQ(box->hover, 0);
	EXPECT_EQ(Send(box, WM_RBUTTONDOWN, 10, 5), 0);
}
