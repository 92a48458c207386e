// The battle's keys and the message table of the battle input: the command keys and the
// targeting they leave waiting, the refusals on the plaza and the player-fight field, the
// group keys, the setting keys with their notice, the Alt skill rows, the camera reset of
// the Home key and the middle button, and the wheel's zoom and field of view.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Fs/Input/BattleMouse.h"
#include "Fs/Input/InputTestWorld.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/MinimapAlerts.h"
#include "World/Terrain/G3DField.h"

namespace {

using namespace input_test;

class BattleKeys : public BattleInputWorld {
protected:
	void TearDown() override
	{
		CConsole::DetachChatField();
		CConsole::ScreenCode = 0;
		BattleInputWorld::TearDown();
	}
	static void OpenChat()
	{
		CConsole::ScreenCode = '\'';  // the battle screen, where the chat line may open
		ASSERT_TRUE(CUIChatField::Instance().Open());
		ASSERT_TRUE(CUIChatField::Instance().IsOpen());
	}
	// A scroll speed notice format in text-table slot 2015.
	static void SetSpeedFormat(const char* line)
	{
		std::FILE* stream = std::tmpfile();
		ASSERT_NE(stream, nullptr);
		std::fputs(line, stream);
		std::rewind(stream);
		GameTextTable.Read(stream);
		std::fclose(stream);
	}
};

struct CommandKeyCase {
	std::uint32_t key;
	std::int32_t pending;    // the command left waiting for a click (0: done at once)
	std::int32_t targeting;  // 1 an object, 2 a point
	std::int32_t applied;    // the command the key applied
};

// With nothing selected every command key leaves its command waiting when it needs a
// target; the others are done at once.
TEST_F(BattleKeys, CommandKeysSetTheWaitingCommandAndItsTargeting)
{
	const CommandKeyCase cases[] = {
		{'A', 10001, 1, 10001},
		{'C', 10006, 1, 10006},
		{'D', 10007, 1, 10007},
		{'F', 10002, 2, 10002},
		{'H', 0, 0, 10005},
		{'L', 11011, 1, 11011},
		{'M', 10000, 2, 10000},
		{'P', 10003, 2, 10003},
		{'S', 0, 0, 10004},
		{'T', 10008, 1, 10008},
	};
	for (const CommandKeyCase& c : cases) {
		SCOPED_TRACE(static_cast<char>(c.key));
		ClearInputState();
		EXPECT_TRUE(KeyDown(c.key));
		EXPECT_EQ(PendingCommand, c.pending);
		EXPECT_EQ(TargetingMode, c.targeting);
		EXPECT_EQ(LastBattleCommand, c.applied);
	}
	// R waits for the rally point.
	ClearInputState();
	KeyDown('R');
	EXPECT_EQ(TargetingMode, 2);
	EXPECT_EQ(RallyPending, 1);
	EXPECT_EQ(PendingCommand, 0);
}

// Ground attack and towers have no place on the plaza (mode 1) and the player-fight field
// (mode 3), and towers need the login's permission; attack and special stay.
TEST_F(BattleKeys, GroundAttackAndTowerAreRefusedWhereTheFieldHasNone)
{
	struct Case {
		int mode;
		std::uint8_t towers;
		std::uint32_t key;
		std::int32_t pending;
	};
	const Case cases[] = {
		{1, 1, 'D', 0}, {3, 1, 'D', 0}, {1, 1, 'T', 0}, {3, 1, 'T', 0}, {0, 0, 'T', 0}, {2, 0, 'T', 0},
		{2, 1, 'T', 10008}, {2, 1, 'D', 10007}, {1, 1, 'A', 10001}, {3, 1, 'C', 10006},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.mode) + " " + static_cast<char>(c.key) + " towers " + std::to_string(c.towers));
		ClearInputState();
		ScreenMode = c.mode;
		TowerAllowed = c.towers;
		KeyDown(c.key);
		EXPECT_EQ(PendingCommand, c.pending);
		EXPECT_EQ(LastBattleCommand, c.pending);
	}
}

// Battle keys act only on the battle field and while the chat line is closed; each key
// first drops a waiting command.
TEST_F(BattleKeys, KeysDoNothingOffTheBattleFieldOrWhileTheChatLineIsOpen)
{
	ScreenState = SCREEN_GUILD_SQUARE;
	KeyDown('M');
	EXPECT_EQ(PendingCommand, 0);
	EXPECT_EQ(LastBattleCommand, 0);

	ScreenState = SCREEN_BATTLE;
	OpenChat();
	KeyDown('M');
	KeyDown(VK_F2);
	EXPECT_EQ(PendingCommand, 0);
	EXPECT_EQ(UnitOverlayHidden, 0);
	CConsole::DetachChatField();

	KeyDown('M');
	EXPECT_EQ(PendingCommand, 10000);
	KeyDown('Z');  // no command key
	EXPECT_EQ(PendingCommand, 0);
}

// The group keys store the selection with Ctrl: Q, W and E are the groups of 7, 8 and 9.
// The stored row is the selection helper's StoreControlGroup: this case passes once it is
// merged.
TEST_F(BattleKeys, CtrlWithQWEStoresTheGroupsOfSevenEightAndNine)
{
	AddRobot(110001);
	AddRobot(110002);
	Hold(VK_CONTROL);
	const std::pair<std::uint32_t, int> keys[] = {{'1', 1}, {'9', 9}, {'Q', 7}, {'W', 8}, {'E', 9}, {'7', 7}};
	for (const auto& [key, row] : keys) {
		SCOPED_TRACE(static_cast<char>(key));
		std::memset(ControlGroups, 0, sizeof ControlGroups);
		Select({110002, 110001});
		KeyDown(key);
		EXPECT_EQ(ControlGroups[row][0], 110002);
		EXPECT_EQ(ControlGroups[row][1], 110001);
		EXPECT_EQ(ControlGroups[row][2], 0);
		for (int other = 0; other < CONTROL_GROUP_ROWS; ++other) {
			if (other != row) {
				EXPECT_EQ(ControlGroups[other][0], 0) << "row " << other;
			}
		}
	}
}

TEST_F(BattleKeys, SettingKeysToggleAndCycle)
{
	KeyDown(VK_F2);
	EXPECT_EQ(UnitOverlayHidden, 1);
	KeyDown(VK_F2);
	EXPECT_EQ(UnitOverlayHidden, 0);

	Config.skillBoxMode = 0;
	for (int expected : {1, 2, 0, 1}) {
		KeyDown(VK_F4);
		EXPECT_EQ(Config.skillBoxMode, expected);
	}

	SkillGridShown = 0;
	KeyDown('K');
	EXPECT_EQ(SkillGridShown, 1);
	KeyDown('K');
	EXPECT_EQ(SkillGridShown, 0);
}

TEST_F(BattleKeys, ScrollSpeedKeysStayWithinZeroAndFortyAndShowTheNewSpeed)
{
	SetSpeedFormat("2015\tScroll speed %d\n");
	struct Case {
		std::uint32_t key;
		std::int32_t before;
		std::int32_t after;
		const wchar_t* notice;  // null: none shown
	};
	const Case cases[] = {
		{VK_F5, 10, 9, L"Scroll speed 9"},
		{VK_F6, 10, 11, L"Scroll speed 11"},
		{VK_F5, 1, 0, L"Scroll speed 0"},
		{VK_F6, 39, 40, L"Scroll speed 40"},
		{VK_F5, 0, 0, nullptr},
		{VK_F6, 40, 40, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.before) + (c.key == VK_F5 ? " F5" : " F6"));
		NoticeObject.Clear();
		Config.scrollSpeed = c.before;
		KeyDown(c.key);
		EXPECT_EQ(Config.scrollSpeed, c.after);
		if (c.notice == nullptr) {
			EXPECT_FALSE(NoticeObject.Active());
		} else {
			EXPECT_TRUE(NoticeObject.Active());
			EXPECT_EQ(NoticeObject.Text(), c.notice);
		}
	}
}

// The notice's text comes from a data file: only its "%d" takes the number, any other
// printf sequence is shown as written instead of reading arguments that are not there.
TEST_F(BattleKeys, TheScrollSpeedTextIsNoPrintfFormat)
{
	SetSpeedFormat("2015\t%s %x %d%%\n");
	Config.scrollSpeed = 5;
	KeyDown(VK_F6);
	EXPECT_EQ(NoticeObject.Text(), L"%s %x 6%%");
}

// Alt with a character uses a skill row of the current deck, on the battle field and the
// guild square; the system menu is not handled (the chain goes on) and no command waits.
TEST_F(BattleKeys, AltWithACharacterUsesTheSkillRowOfTheCurrentDeck)
{
	const std::pair<wchar_t, int> rows[] = {
		{'1', 0}, {'9', 8}, {'Q', 6}, {'q', 6}, {'w', 7}, {'E', 8}, {'r', 9}, {'T', 10}, {'y', 11}, {'Y', 11},
		{'0', -1}, {'a', -1}, {'Z', -1},
	};
	Config.curSkillDeck = 1;
	for (const auto& [character, row] : rows) {
		SCOPED_TRACE(static_cast<char>(character));
		SkillDecks[1].usedSlot = -1;
		PendingCommand = 10000;
		EXPECT_FALSE(HandleBattleInput(WM_SYSCOMMAND, SC_KEYMENU, character));
		EXPECT_EQ(SkillDecks[1].usedSlot, row);
		EXPECT_EQ(PendingCommand, 0);
	}
	// A deck setting outside the three decks uses deck 0.
	Config.curSkillDeck = 7;
	HandleBattleInput(WM_SYSCOMMAND, SC_KEYMENU, 'e');
	EXPECT_EQ(SkillDecks[0].usedSlot, 8);
	// Elsewhere, or another system command: no skill.
	SkillDecks[0].usedSlot = -1;
	ScreenState = SCREEN_GUILD_SQUARE;
	HandleBattleInput(WM_SYSCOMMAND, SC_KEYMENU, '2');
	EXPECT_EQ(SkillDecks[0].usedSlot, 1);
	SkillDecks[0].usedSlot = -1;
	ScreenState = SCREEN_LOBBY;
	HandleBattleInput(WM_SYSCOMMAND, SC_KEYMENU, '2');
	ScreenState = SCREEN_BATTLE;
	HandleBattleInput(WM_SYSCOMMAND, SC_CLOSE, '2');
	EXPECT_EQ(SkillDecks[0].usedSlot, -1);
}

TEST_F(BattleKeys, OnlyTheBattleMessagesAreHandled)
{
	EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, 10, 10));
	EXPECT_TRUE(Mouse(WM_LBUTTONDBLCLK, 10, 10));
	EXPECT_TRUE(Mouse(WM_MOUSEWHEEL, 10, 10, MAKEWPARAM(0, 0)));
	EXPECT_FALSE(HandleBattleInput(WM_CHAR, 'a', 0));
	EXPECT_FALSE(HandleBattleInput(WM_MBUTTONDOWN, 0, 0));
	EXPECT_FALSE(HandleBattleInput(WM_SIZE, 0, 0));
}

// On the menu screens the field's input takes nothing: a click where the skill box's fold
// button stands in a battle leaves the box, keys go on to the system.
TEST_F(BattleKeys, MenuScreensPassEveryMessageOn)
{
	ScreenState = SCREEN_LOBBY;
	Config.skillBoxMode = 1;
	Config.skillBoxX = 370;
	Config.skillBoxY = 31;
	InputState.leftPress = {380, 40};
	EXPECT_FALSE(Mouse(WM_LBUTTONUP, 380, 40));
	EXPECT_EQ(Config.skillBoxMode, 1);
	EXPECT_FALSE(Mouse(WM_LBUTTONUP, 50, 20));
	EXPECT_EQ(ClockPinned, 0);
	EXPECT_FALSE(KeyDown('M'));
	EXPECT_FALSE(Mouse(WM_MOUSEWHEEL, 10, 10, MAKEWPARAM(0, 120)));
	ScreenState = SCREEN_GUILD_SQUARE;
	EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 10, 10));
}

// Space moves the camera to the last alert once.
TEST_F(BattleKeys, SpaceJumpsToTheArmedAlertOnce)
{
	TerrainField.width = 40;
	TerrainField.height = 40;
	MinimapAlerts.lastAlert = {30.0f, 20.0f, 1};
	KeyDown(VK_SPACE);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 30.0f);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], 20.0f);
	EXPECT_EQ(MinimapAlerts.lastAlert.pending, 0);
	CameraJumpTo(50.0f, 50.0f);
	KeyDown(VK_SPACE);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 50.0f);
	TerrainField.width = 0;
	TerrainField.height = 0;
	MinimapAlerts.lastAlert = {};
}

class CameraReset : public BattleKeys {
protected:
	void SetUp() override
	{
		BattleKeys::SetUp();
		Camera.mode = CameraState::FAR_VIEW;
		Turn();
	}
	static void Turn()
	{
		Camera.modes[CameraState::FAR_VIEW].targetPitch = 0.8f;
		Camera.modes[CameraState::FAR_VIEW].targetYaw = 1.5f;
	}
	static bool WasReset()
	{
		const CameraMode& m = Camera.modes[CameraState::FAR_VIEW];
		return m.targetPitch == CameraState::START_PITCH && m.targetYaw == 0.0f;
	}
};

TEST_F(CameraReset, HomeReleasedResetsTheCurrentModesPitchAndYaw)
{
	EXPECT_TRUE(KeyUp(VK_HOME));
	EXPECT_TRUE(WasReset());
	// The other modes keep theirs.
	Camera.modes[CameraState::NEAR_VIEW].targetYaw = 0.5f;
	Turn();
	KeyUp(VK_HOME);
	EXPECT_FLOAT_EQ(Camera.modes[CameraState::NEAR_VIEW].targetYaw, 0.5f);
	// Other keys released reset nothing.
	Turn();
	KeyUp(VK_END);
	EXPECT_FALSE(WasReset());
}

TEST_F(CameraReset, TheLockedCameraAndTheOpenChatLineKeepTheView)
{
	Config.cameraFix = true;
	KeyUp(VK_HOME);
	InputState.middlePress = {100, 100};
	Mouse(WM_MBUTTONUP, 100, 100);
	EXPECT_FALSE(WasReset());

	Config.cameraFix = false;
	OpenChat();
	KeyUp(VK_HOME);
	EXPECT_FALSE(WasReset());
	// The middle button does not care about the chat line.
	Mouse(WM_MBUTTONUP, 100, 100);
	EXPECT_TRUE(WasReset());
}

TEST_F(CameraReset, TheMiddleButtonResetsWhenReleasedWithinTenPixelsOfItsPress)
{
	struct Case {
		std::int32_t x, y;
		bool reset;
	};
	const Case cases[] = {{100, 100, true}, {105, 105, true}, {93, 100, true}, {110, 100, false}, {106, 108, false},
		{100, 90, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
		Turn();
		InputState.middlePress = {100, 100};
		EXPECT_TRUE(Mouse(WM_MBUTTONUP, c.x, c.y));
		EXPECT_EQ(WasReset(), c.reset);
	}
}

TEST_F(BattleKeys, TheWheelZoomsAndWithShiftWidensTheFieldOfViewWithinTenAndOneHundredTwentyDegrees)
{
	constexpr float DEGREE = 3.14159265f / 180.0f;
	struct Case {
		float before;  // degrees
		std::int16_t delta;
		float after;
	};
	const Case cases[] = {
		{30, 120, 40}, {30, -120, 20}, {30, 360, 60}, {120, 120, 120}, {115, 120, 120}, {10, -120, 10}, {15, -240, 10},
	};
	Hold(VK_SHIFT);
	const float distance = CameraTargetDistance(Camera.mode);
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.before) + " by " + std::to_string(c.delta));
		Config.zoomFov = c.before * DEGREE;
		Mouse(WM_MOUSEWHEEL, 10, 10, MAKEWPARAM(0, static_cast<WORD>(c.delta)));
		EXPECT_NEAR(Config.zoomFov, c.after * DEGREE, 1e-5f);
		EXPECT_LE(Config.zoomFov, ZOOM_FOV_MAX);
		EXPECT_GE(Config.zoomFov, ZOOM_FOV_MIN);
	}
	EXPECT_EQ(CameraTargetDistance(Camera.mode), distance);

	// Without Shift: 4 units of zoom a notch, towards the view for a forward turn.
	Hold(VK_SHIFT, false);
	Camera.mode = CameraState::NEAR_VIEW;
	CameraTargetDistance(Camera.mode) = 80.0f;
	const float fov = Config.zoomFov;
	Mouse(WM_MOUSEWHEEL, 10, 10, MAKEWPARAM(0, 240));
	EXPECT_FLOAT_EQ(CameraTargetDistance(Camera.mode), 72.0f);
	Mouse(WM_MOUSEWHEEL, 10, 10, MAKEWPARAM(0, static_cast<WORD>(-120)));
	EXPECT_FLOAT_EQ(CameraTargetDistance(Camera.mode), 76.0f);
	EXPECT_EQ(Config.zoomFov, fov);
}

// The commands on a selection: hold and stop go to the robots at once, a special of a
// ranged kind shows its range and waits, and a unit command stops at a selected base.
TEST_F(BattleKeys, CommandsGoToTheSelectedRobotsAndStopAtABase)
{
	cObjectBU* first = AddRobot(110001);
	cObjectBU* second = AddRobot(110002);
	Select({110001, 110002});
	ExecuteCommand(10005);
	EXPECT_EQ(PendingCommand, 0);
	ASSERT_EQ(Orders(*first).size(), 1u);
	EXPECT_TRUE(SameOrder(Orders(*first)[0], AiOrder::FromCommand(10005, -1, -1, 0)));
	ASSERT_EQ(Orders(*second).size(), 1u);

	first->ai->ClearOrders();
	second->ai->ClearOrders();
	first->specialKind = 9;
	second->specialKind = 3;
	ExecuteCommand(10006);
	EXPECT_EQ(PendingCommand, 10006);
	EXPECT_EQ(TargetingMode, 1);
	// The last robot's kind counts.
	EXPECT_EQ(CurrentSpecialKind, 3);
	EXPECT_EQ(SpecialRangeShown, 1);
	second->specialKind = 2;
	ExecuteCommand(10006);
	EXPECT_EQ(SpecialRangeShown, 0);

	// A base first in the selection: the robots behind it get no unit command.
	AddBase(260001);
	Select({260001, 110001});
	first->ai->ClearOrders();
	ExecuteCommand(10004);
	EXPECT_TRUE(Orders(*first).empty());
	EXPECT_EQ(LastBattleCommand, 10004);
}

}  // namespace
