#pragma once
// The battle input tests' world: the battle screen of the local player with a fake clock and
// random source, the settings, the shared key and button state, the selection and the
// frame's pick put back after each test, own robots with their unit AI and an own base in
// the world list, and window messages built as the game window receives them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "World/View/Camera.h"

namespace input_test {

constexpr std::uint32_t PLAYER = 7;
constexpr std::uint32_t OTHER_PLAYER = 9;

class BattleInputWorld : public ::testing::Test {
public:
	static inline std::uint32_t now = 1000;
	static inline int fixedRandom = 7;  // random mod 10 = 7: every unit's voice plays

protected:
	void SetUp() override
	{
		savedConfig = SavedSettings::Take();
		savedCamera = Camera;
		savedClient = ClientSize;
		now = 1000;
		fixedRandom = 7;
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		calls.random = [] { return fixedRandom; };
		kr::setWorldCalls(&calls);
		ScreenState = SCREEN_BATTLE;
		ScreenMode = 0;
		LocalPlayerId = PLAYER;
		ClientSize = {1024, 768};
		InputState = SharedInputState{};
		MousePosition = {500, 300};
		ClearInputState();
		NoticeObject.Clear();
	}

	void TearDown() override
	{
		DestroyAllObjects();
		ClearInputState();
		kr::setWorldCalls(nullptr);
		InputState = SharedInputState{};
		savedConfig.Restore();
		Camera = savedCamera;
		ClientSize = savedClient;
		ScreenState = 0;
		ScreenMode = 0;
		LocalPlayerId = 0;
		NoticeObject.Clear();
	}

	static void ClearInputState()
	{
		PendingCommand = 0;
		TargetingMode = 0;
		ResetBattleInput();
		RallyPending = 0;
		SpecialRangeShown = 0;
		CurrentSpecialKind = 0;
		DoubleClickHandled = 0;
		SkillBoxDragging = 0;
		SkillBoxDragX = 0;
		SkillBoxDragY = 0;
		UnitOverlayHidden = 0;
		LastBattleCommand = 0;
		TowerAllowed = 1;
		ClockPinned = 0;
		ClockHovered = 0;
		IdleTimeHovered = 0;
		std::memset(SelectedIds, 0, sizeof SelectedIds);
		std::memset(ControlGroups, 0, sizeof ControlGroups);
		FocusObjectId = 0;
		CurrentGroup = 0;
		SkillGridShown = 0;
		FrameHitTester.hits.Clear();
		FrameHitTester.flags = 0;
		FrameHitTester.refresh = 0;
		for (float& v : FrameHitTester.point)
			v = 0;
		for (SkillDeck& deck : SkillDecks)
			deck.usedSlot = -1;
	}

	// An own robot (with its unit AI) or another player's, registered in the world list.
	static cObjectBU* AddRobot(std::int32_t id, std::uint32_t owner = PLAYER)
	{
		auto* robot = new cObjectBU();
		robot->id = id;
		robot->owner = owner;
		robot->cellX = 3;
		robot->cellY = 3;
		robot->hitPoints = robot->maxHitPoints = 100;
		RegisterObject(robot);
		if (owner == PLAYER) {
			robot->own = 1;
			robot->ai = new cBUAI(robot);
		}
		return robot;
	}

	static cObjectMB* AddBase(std::int32_t id, std::uint32_t owner = PLAYER)
	{
		auto* base = new cObjectMB();
		base->id = id;
		base->owner = owner;
		base->hitPoints = base->maxHitPoints = 1000;
		RegisterObject(base);
		return base;
	}

	static void Select(const std::vector<std::int32_t>& ids)
	{
		std::memset(SelectedIds, 0, sizeof SelectedIds);
		for (std::size_t i = 0; i < ids.size(); ++i)
			SelectedIds[i] = ids[i];
	}

	static void Hold(std::uint32_t key, bool down = true)
	{
		const std::uint32_t bit = 1u << (key & 31);
		if (down)
			InputState.keyMap[key >> 5] |= bit;
		else
			InputState.keyMap[key >> 5] &= ~bit;
	}

	// The frame's pick: the ground at a fine cell, and optionally an object over it.
	static void PickGround(float cellX, float cellY)
	{
		FrameHitTester.flags |= PickResult::PICKED_POINT;
		FrameHitTester.point[0] = cellX;
		FrameHitTester.point[2] = cellY;
	}
	static void PickObject(cObject* object)
	{
		FrameHitTester.flags |= PickResult::PICKED_OBJECTS;
		FrameHitTester.hits.PushBack(object);
	}

	// The key messages carry the key's scan code, which the battle input reads.
	static LPARAM KeyParam(std::uint32_t virtualKey)
	{
		return static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) << 16 | 1);
	}
	static bool KeyDown(std::uint32_t virtualKey) { return HandleBattleInput(WM_KEYDOWN, virtualKey, KeyParam(virtualKey)); }
	static bool KeyUp(std::uint32_t virtualKey) { return HandleBattleInput(WM_KEYUP, virtualKey, KeyParam(virtualKey)); }
	static bool Mouse(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam = 0)
	{
		return HandleBattleInput(message, wParam, MAKELPARAM(x, y));
	}
	// A left press the field took (no widget) and its release.
	static void LeftClick(std::int32_t x, std::int32_t y)
	{
		InputState.leftPress = {x, y};
		Mouse(WM_LBUTTONDOWN, x, y);
		Mouse(WM_LBUTTONUP, x, y);
	}

	static std::vector<AiOrder> Orders(const cObjectBU& robot)
	{
		return {robot.ai->orders.begin(), robot.ai->orders.end()};
	}

private:
	kr::WorldCalls calls{};
	// The settings the battle input reads and writes.
	struct SavedSettings {
		float zoom, zoomFar, zoomFov;
		bool cameraFix;
		std::int32_t scrollSpeed, curSkillDeck, skillBoxMode, skillBoxX, skillBoxY, skillMinBox, skillMinBoxX,
			skillMinBoxY;
		static SavedSettings Take()
		{
			const ClientConfig& c = Config;
			return {c.zoom, c.zoomFar, c.zoomFov, c.cameraFix, c.scrollSpeed, c.curSkillDeck, c.skillBoxMode, c.skillBoxX,
				c.skillBoxY, c.skillMinBox, c.skillMinBoxX, c.skillMinBoxY};
		}
		void Restore() const
		{
			ClientConfig& c = Config;
			c.zoom = zoom;
			c.zoomFar = zoomFar;
			c.zoomFov = zoomFov;
			c.cameraFix = cameraFix;
			c.scrollSpeed = scrollSpeed;
			c.curSkillDeck = curSkillDeck;
			c.skillBoxMode = skillBoxMode;
			c.skillBoxX = skillBoxX;
			c.skillBoxY = skillBoxY;
			c.skillMinBox = skillMinBox;
			c.skillMinBoxX = skillMinBoxX;
			c.skillMinBoxY = skillMinBoxY;
		}
	};
	SavedSettings savedConfig{};
	CameraState savedCamera;
	WindowSize savedClient{};
};

inline bool SameOrder(const AiOrder& a, const AiOrder& b)
{
	return a.type == b.type && a.x == b.x && a.y == b.y && a.target == b.target;
}

}  // namespace input_test
