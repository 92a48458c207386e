#pragma once
// The selection tests' small battle on the real device: three own robots of different
// design numbers, an own base, an enemy robot and a monster, each a real object of its
// class with a real visual, so that the selection marks are the visuals' own effects. The
// unit AI's order queue is recorded instead of run, and the tick count is the test's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "FakeTick.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"

namespace selection_test {

constexpr std::uint32_t LOCAL = 5001;
constexpr std::uint32_t ENEMY = 5002;
constexpr std::int32_t SELECTION_MARK = 17;

// One order the unit AI was given.
struct QueuedOrder {
	std::int32_t unit;
	std::int32_t command;
	std::int32_t x;
	std::int32_t y;
	std::int32_t target;
	bool operator==(const QueuedOrder&) const = default;
};
inline std::vector<QueuedOrder> Orders;

inline void RecordOrder(cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target)
{
	Orders.push_back({ai.owner->id, command, x, y, target});
}
inline bool NoValidTarget(const cBUAI&, const cObject*) { return false; }
inline void NoUnitOrder(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, char) {}

inline std::vector<std::string> TraceLines;
inline void RecordTrace(const char* text) { TraceLines.emplace_back(text); }

class SelectionWorld : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		ClearEffects(1);
		DestroyAllObjects();
		CConsole::Clear();
		savedState = ScreenState;
		ScreenState = SCREEN_BATTLE;
		ClientSize = {1024, 768};
		ResetBattleSelection();
		LocalPlayerId = LOCAL;
		AllianceTables[1][0] = static_cast<std::int32_t>(LOCAL);
		LocalAlliance = 1;
		FocusObjectId = 0;
		LastGroupTick = 0;
		SkillGridShown = 0;
		CommandButtonIds[0] = 0;
		savedConfig = Config;
		Config.curUnitDeck = 0;
		Config.curSkillDeck = 0;
		// A 40 x 40 terrain (100 world units), so that the camera's clamp leaves the
		// fixture's positions as they are.
		TerrainField = G3DField();
		TerrainField.width = 40;
		TerrainField.height = 40;
		Camera = CameraState();
		ResetPick();
		orderCalls = RealRobotOrderCalls();
		orderCalls.queueOrder = &RecordOrder;
		orderCalls.queueOrderBack = &RecordOrder;
		orderCalls.isValidTarget = &NoValidTarget;
		orderCalls.sendUnitOrder = &NoUnitOrder;
		SetRobotOrderCalls(&orderCalls);
		Orders.clear();
		TraceLines.clear();
		SetObjectTraceSink(&RecordTrace);
		FakeTick::now = 100000;

		// Made oldest first: the world list holds the newest first.
		robotC = AddRobot(110003, LOCAL, 3, 30, 20);
		robotA = AddRobot(110001, LOCAL, 1, 10, 10);
		robotB = AddRobot(110002, LOCAL, 2, 20, 10);
		base = AddBase(260001, LOCAL, 15, 30);
		enemy = AddRobot(120001, ENEMY, 1, 40, 40);
		monster = AddMonster(200001, 50, 50);
	}
	void TearDown() override
	{
		CConsole::Clear();
		DestroyAllObjects();
		ClearEffects(1);
		SetRobotOrderCalls(nullptr);
		SetObjectTraceSink(nullptr);
		ResetBattleSelection();
		SkillGridShown = 0;
		CommandButtonIds[0] = 0;
		FocusObjectId = 0;
		Config = savedConfig;
		TerrainField = G3DField();
		Camera = CameraState();
		ResetPick();
		ScreenState = savedState;
		RendererTest::TearDown();
	}

	// The visual every object gets: a real one, whose effects hold its marks.
	static void GiveVisual(cObject* object, std::int32_t relation)
	{
		object->visual = TryNew<cVisual>();
		ASSERT_NE(object->visual, nullptr);
		object->visual->relation = relation;
	}
	cObjectBU* AddRobot(std::int32_t id, std::uint32_t owner, std::int32_t number, float x, float z)
	{
		auto* robot = new cObjectBU;
		robot->id = id;
		robot->owner = owner;
		robot->assemblyNumber = number;
		robot->kind = 2;
		robot->x = x;
		robot->z = z;
		robot->unitFlags = UNIT_GROUND;
		const std::int32_t commands[] = {10000, 10001, 10002, 10003, 10004, 10005, 0};
		std::copy(std::begin(commands), std::end(commands), robot->commands);
		if (owner == LOCAL)
			robot->ai = new cBUAI(robot);
		GiveVisual(robot, owner == LOCAL ? cVisual::RELATION_OWN : cVisual::RELATION_OTHER);
		RegisterObject(robot);
		return robot;
	}
	cObjectMB* AddBase(std::int32_t id, std::uint32_t owner, float x, float z)
	{
		auto* made = new cObjectMB;
		made->id = id;
		made->owner = owner;
		made->x = x;
		made->z = z;
		const std::int32_t commands[] = {11000, 11001, 11010, 0};
		std::copy(std::begin(commands), std::end(commands), made->commands);
		GiveVisual(made, owner == LOCAL ? cVisual::RELATION_OWN : cVisual::RELATION_OTHER);
		RegisterObject(made);
		return made;
	}
	cObjectMOB* AddMonster(std::int32_t id, float x, float z)
	{
		auto* made = new cObjectMOB;
		made->id = id;
		made->owner = 0;
		made->x = x;
		made->z = z;
		made->unitFlags = UNIT_GROUND;
		GiveVisual(made, cVisual::RELATION_ENEMY_BASE);
		RegisterObject(made);
		return made;
	}

	static bool Marked(const cObject* object) { return FindOwnedEffect(object->visual, SELECTION_MARK) != nullptr; }
	static std::vector<std::int32_t> Selection()
	{
		std::vector<std::int32_t> ids;
		for (std::int32_t i = 0; i < SELECTION_PLACES && SelectedIds[i] != 0; ++i)
			ids.push_back(SelectedIds[i]);
		return ids;
	}
	static std::vector<std::int32_t> Group(std::int32_t n)
	{
		std::vector<std::int32_t> ids;
		for (std::int32_t i = 0; i < SELECTION_PLACES && ControlGroups[n][i] != 0; ++i)
			ids.push_back(ControlGroups[n][i]);
		return ids;
	}
	static std::vector<std::int32_t> ButtonIds()
	{
		std::vector<std::int32_t> ids;
		for (std::int32_t i = 0; i <= COMMAND_LIST_PLACES && CommandButtonIds[i] != 0; ++i)
			ids.push_back(CommandButtonIds[i]);
		return ids;
	}
	// A pick of objects in order.
	static void PickOf(PickResult& pick, std::initializer_list<cObject*> objects)
	{
		pick.hits.Clear();
		for (cObject* object : objects)
			pick.hits.PushBack(object);
		pick.flags = objects.size() != 0 ? PickResult::PICKED_OBJECTS : 0;
	}
	static void ResetPick()
	{
		FrameHitTester.hits.Clear();
		FrameHitTester.flags = 0;
		FrameHitTester.point[0] = FrameHitTester.point[1] = FrameHitTester.point[2] = 0;
	}
	// The frame's pick: the ground at a fine cell, and an object when given.
	static void PickGround(float cellX, float cellY, cObject* object = nullptr)
	{
		ResetPick();
		FrameHitTester.flags = PickResult::PICKED_POINT;
		FrameHitTester.point[0] = cellX;
		FrameHitTester.point[2] = cellY;
		if (object != nullptr) {
			FrameHitTester.hits.PushBack(object);
			FrameHitTester.flags |= PickResult::PICKED_OBJECTS;
		}
	}
	static void PickObject(cObject* object)
	{
		ResetPick();
		FrameHitTester.hits.PushBack(object);
		FrameHitTester.flags = PickResult::PICKED_OBJECTS;
	}

	FakeTick clock;
	ClientConfig savedConfig;
	RobotOrderCalls orderCalls{};
	int savedState = 0;
	cObjectBU* robotA = nullptr;  // design 1
	cObjectBU* robotB = nullptr;  // design 2
	cObjectBU* robotC = nullptr;  // design 3
	cObjectMB* base = nullptr;
	cObjectBU* enemy = nullptr;
	cObjectMOB* monster = nullptr;
};

}  // namespace selection_test
