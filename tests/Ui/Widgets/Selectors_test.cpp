/*
 * Clicks the quest and room mode selectors and checks the value that each click leaves. The
 * selectors and their drop-downs are made in the one CConsole widget list, where a drop-down is
 * found by its id, so a pick in a list made by hand still reaches the selector. Selected quest,
 * stage sizes and channel kind are shared globals: a test sets them first, then clicks, then reads
 * both the widget and the global. The drop-down tests rely on rows 18 pixels high.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Screens/ScreenState.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/RoomWidgetFixture.h"

namespace {

// Null when the factory makes nothing and also when it makes some other class.
CQuestSel* OpenQuestSelector()
{
	return dynamic_cast<CQuestSel*>(CConsole::CreateAppended(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE, 443, 379, 182, 32));
}

// The mode is written after creation, so it replaces whatever the new widget started with.
CWRoomMode* OpenModeSelector(std::int32_t mode)
{
	auto* selector = dynamic_cast<CWRoomMode*>(CConsole::CreateAppended(CWRoomMode::ROOM_MODE, CWRoomMode::TYPE_CODE, 443, 452, 85, 32));
	if (selector != nullptr)
		selector->mode = mode;
	return selector;
}

// Click points count from the widget's own corner, not the screen: the quest selector is 182 wide,
// so x 50 hits the name and x 170 the arrow.
constexpr std::int32_t ON_NAME_X = 50, ON_NAME_Y = 20;
constexpr std::int32_t ON_QUEST_ARROW_X = 170, ON_QUEST_ARROW_Y = 20;
constexpr std::int32_t ON_LABEL_X = 30, ON_LABEL_Y = 20;
constexpr std::int32_t ON_MODE_ARROW_X = 70, ON_MODE_ARROW_Y = 15;

}  // namespace

using Selectors = RoomWidgetTest;

TEST_F(Selectors, QuestClicksStepThroughTheStageAndSelectTheShownQuest)
{
	SetStages({3});
	CQuestSel* selector = OpenQuestSelector();
	ASSERT_NE(selector, nullptr);
	// A leftover choice, so that the 0 below can only come from Init.
	SelectedQuest = 2;
	selector->Init(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE);
	EXPECT_EQ(SelectedQuest, 0);
	std::vector<std::int32_t> shown;
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(LeftClick(selector, ON_NAME_X, ON_NAME_Y), 1);
		shown.push_back(selector->index);
		EXPECT_EQ(SelectedQuest, selector->index);
	}
	// With three quests the steps from 0 are 1, 2, back round to 0, then 1.
	EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 0, 1}));
	selector->index = 0;
	EXPECT_EQ(RightClick(selector, ON_NAME_X, ON_NAME_Y), 1);
	EXPECT_EQ(selector->index, 2);
	EXPECT_EQ(SelectedQuest, 2);
}

// With no quests, a plain wrap backwards from 0 would land on count - 1, which is -1.
TEST_F(Selectors, AStageWithoutQuestsNeverSelectsMinusOne)
{
	SetStages({0});
	CQuestSel* selector = OpenQuestSelector();
	// Starts with a right click because stepping back is the direction that could reach -1.
	for (bool left : {false, true, false}) {
		SCOPED_TRACE(left);
		if (left)
			LeftClick(selector, ON_NAME_X, ON_NAME_Y);
		else
			RightClick(selector, ON_NAME_X, ON_NAME_Y);
		EXPECT_EQ(selector->index, 0);
		EXPECT_EQ(SelectedQuest, 0);
		EXPECT_EQ(SelectedQuestInfo(), nullptr);
	}
	selector->SetIndex(0);
	EXPECT_EQ(selector->index, 0);
}

TEST_F(Selectors, TheQuestArrowTogglesTheDropDownAndTheNameClosesIt)
{
	SetStages({3});
	CQuestSel* selector = OpenQuestSelector();
	Send(selector, WM_MOUSEMOVE, ON_QUEST_ARROW_X, ON_QUEST_ARROW_Y);
	EXPECT_EQ(selector->hover, 1);
	// Button down and up are sent apart so that the pressed flag can be seen between them.
	Send(selector, WM_LBUTTONDOWN, ON_QUEST_ARROW_X, ON_QUEST_ARROW_Y);
	EXPECT_EQ(selector->pressed, 1);
	Send(selector, WM_LBUTTONUP, ON_QUEST_ARROW_X, ON_QUEST_ARROW_Y);
	EXPECT_EQ(selector->pressed, 0);
	CIS* list = CConsole::Find(CListBox::QUEST_LIST);
	ASSERT_NE(list, nullptr);
	// Three quests at 18 pixels a row.
	EXPECT_EQ(list->height, 54);
	EXPECT_EQ(list->x, 443);
	// Three pixels above the selector's bottom edge, 379 + 32 = 411.
	EXPECT_EQ(list->y, 408);
	EXPECT_EQ(selector->index, 0);
	// While it is open a click on the name closes it without stepping.
	LeftClick(selector, ON_NAME_X, ON_NAME_Y);
	EXPECT_EQ(CConsole::Find(CListBox::QUEST_LIST), nullptr);
	EXPECT_EQ(selector->index, 0);
	// The first click opens the list and the second closes it again.
	LeftClick(selector, ON_QUEST_ARROW_X, ON_QUEST_ARROW_Y);
	LeftClick(selector, ON_QUEST_ARROW_X, ON_QUEST_ARROW_Y);
	EXPECT_EQ(CConsole::Find(CListBox::QUEST_LIST), nullptr);
	// The description panel takes nothing.
	CIS* panel = CConsole::CreateAtFront(CQuestSel::QUEST_PANEL, CQuestSel::TYPE_CODE, 121, 179, 262, 32);
	EXPECT_EQ(LeftClick(panel, 10, 10), 0);
	EXPECT_EQ(RightClick(panel, 10, 10), 0);
}

TEST_F(Selectors, AQuestDropDownPickSelectsTheRowAndAPickBelowTheLastChangesNothing)
{
	SetStages({3});
	CQuestSel* selector = OpenQuestSelector();
	struct Case {
		std::int32_t row;
		std::int32_t index;
	};
	// The order matters, since the index carries over: row 3 lies past the last quest and must
	// leave the 2 picked just before.
	for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{0, 0}}) {
		SCOPED_TRACE(c.row);
		// Four rows high instead of the 54 pixels the arrow would give, so a click on row 3 still
		// falls inside the list.
		CIS* list = CConsole::CreateAppended(CListBox::QUEST_LIST, CListBox::TYPE_CODE, 443, 408, 158, 72);
		LeftClick(list, 20, 18 * c.row + 9);
		EXPECT_EQ(selector->index, c.index);
		EXPECT_EQ(SelectedQuest, c.index);
		EXPECT_TRUE(list->closeRequested);
		// A pick only asks for closing, so the list is removed here before the next one with the
		// same id is made.
		CConsole::Destroy(CListBox::QUEST_LIST);
	}
}

TEST_F(Selectors, TheRoomModeCyclesBothWaysAndStaysInTheSpecialLobby)
{
	CWRoomMode* selector = OpenModeSelector(0);
	std::vector<std::int32_t> modes;
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(LeftClick(selector, ON_LABEL_X, ON_LABEL_Y), 1);
		modes.push_back(selector->mode);
	}
	EXPECT_EQ(modes, (std::vector<std::int32_t>{1, 2, 3, 0}));
	modes.clear();
	for (int i = 0; i < 4; ++i) {
		RightClick(selector, ON_LABEL_X, ON_LABEL_Y);
		modes.push_back(selector->mode);
	}
	EXPECT_EQ(modes, (std::vector<std::int32_t>{3, 2, 1, 0}));
	// In this channel kind the selector ignores label and arrow alike: clicks return 0 and no list
	// opens.
	CurrentChannelKind = 19;
	selector->mode = 2;
	EXPECT_EQ(LeftClick(selector, ON_LABEL_X, ON_LABEL_Y), 0);
	EXPECT_EQ(RightClick(selector, ON_LABEL_X, ON_LABEL_Y), 0);
	EXPECT_EQ(LeftClick(selector, ON_MODE_ARROW_X, ON_MODE_ARROW_Y), 0);
	EXPECT_EQ(selector->mode, 2);
	EXPECT_EQ(CConsole::Find(CListBox::MODE_LIST), nullptr);
}

TEST_F(Selectors, TheModeArrowTogglesItsDropDownAndTheLabelClosesIt)
{
	CWRoomMode* selector = OpenModeSelector(1);
	LeftClick(selector, ON_MODE_ARROW_X, ON_MODE_ARROW_Y);
	CIS* list = CConsole::Find(CListBox::MODE_LIST);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->width, 61);
	EXPECT_EQ(list->height, 72);
	LeftClick(selector, ON_LABEL_X, ON_LABEL_Y);
	EXPECT_EQ(CConsole::Find(CListBox::MODE_LIST), nullptr);
	// The click that closed the list did not also step the mode to 2.
	EXPECT_EQ(selector->mode, 1);
}

TEST_F(Selectors, AModeDropDownPickStoresTheModeShownOnTheRow)
{
	struct Case {
		const char* what;
		std::int32_t channelKind;
		std::int32_t row;
		std::int32_t mode;  // from mode 2
	};
	// Starting from mode 2 makes a pick that does nothing distinct from one that stores 0, 1 or 3.
	const Case cases[] = {
		{"battle lobby, row 1", 11, 1, 1},
		{"battle lobby, row 3", 11, 3, 3},
		{"channel kind 1, row 0", 1, 0, 0},
		{"other channel, row 0 shows mode 0", 0, 0, 0},
		{"other channel, row 1 shows mode 3", 0, 1, 3},
		{"other channel, a blank row picks nothing", 0, 2, 2},
		{"other channel, the last blank row", 5, 3, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CurrentChannelKind = c.channelKind;
		CWRoomMode* selector = OpenModeSelector(2);
		CIS* list = CConsole::CreateAppended(CListBox::MODE_LIST, CListBox::TYPE_CODE, 443, 480, 61, 72);
		// A blank row still handles the click and asks for closing; only the mode is left alone.
		EXPECT_EQ(LeftClick(list, 20, 18 * c.row + 9), 1);
		EXPECT_EQ(selector->mode, c.mode);
		EXPECT_TRUE(list->closeRequested);
		CConsole::Clear();
	}
	// The channel kind is still 5 from the last case, which has two rows; row numbers on either
	// side of them give -1.
	EXPECT_EQ(RoomModeRowCount(), 2);
	EXPECT_EQ(RoomModeOfRow(-1), -1);
	EXPECT_EQ(RoomModeOfRow(2), -1);
}
