#pragma once
// The unit AI tests' world: a fake clock and random source, a passability field read from a
// text grid through a real ".pas" file, own robots registered in the world list with their
// AI, and recorders of the requests the AI sends. One test at a time, main thread only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/TempFolder.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Path/PassabilityField.h"
#include "Fs/Path/PathTestSupport.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "World/Terrain/G3DField.h"

namespace ai_test {

constexpr std::uint32_t PLAYER = 7;
constexpr std::uint32_t OTHER_PLAYER = 9;
// A small ground robot: plans on layer 0.
constexpr std::uint32_t GROUND_SMALL = UNIT_GROUND | 0x1000;

// One request the AI sent.
struct Sent {
	char kind;  // 'm' move, 't' target, 'u' unit order
	std::int32_t unit;
	std::int32_t target;
	std::int32_t x;
	std::int32_t y;
	std::int32_t value;  // the unit order's command; the target order's order byte
	char mode;
};

class World : public ::testing::Test {
public:
	static inline std::uint32_t now = 1000;
	// A fixed random number (every likely branch taken, every unlikely one not), or, with
	// lcg set, a reproducible sequence.
	static inline int fixedRandom = 1;
	static inline bool lcg = false;
	static inline std::uint32_t seed = 12345;
	static inline std::vector<Sent> sent;

protected:
	void SetUp() override
	{
		now = 1000;
		fixedRandom = 1;
		lcg = false;
		seed = 12345;
		sent.clear();
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		calls.random = [] {
			if (!lcg)
				return fixedRandom;
			seed = seed * 1103515245u + 12345u;
			return static_cast<int>((seed >> 16) & 0x7FFF);
		};
		kr::setWorldCalls(&calls);
		senders.moveOrder = [](std::int32_t unit, std::int32_t x, std::int32_t y) {
			sent.push_back(Sent{'m', unit, 0, x, y, 0, 0});
		};
		senders.targetOrder = [](std::int32_t unit, char order, std::int32_t target, float x, float y, char mode) {
			sent.push_back(Sent{'t', unit, target, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), order, mode});
		};
		senders.unitOrder = [](std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y,
								std::int32_t command, char mode) { sent.push_back(Sent{'u', unit, target, x, y, command, mode}); };
		SetAiRequestSenders(&senders);
		savedMode = ScreenMode;
		ScreenMode = 6;
		savedPlayer = LocalPlayerId;
		LocalPlayerId = PLAYER;
		BattleNoUnitTargets = 0;
	}

	void TearDown() override
	{
		DestroyAllObjects();
		SetAiRequestSenders(nullptr);
		kr::setWorldCalls(nullptr);
		FieldPassability.Release();
		TerrainField.width = 0;
		TerrainField.height = 0;
		TerrainField.seen.clear();
		ScreenMode = savedMode;
		LocalPlayerId = savedPlayer;
		BattleNoUnitTargets = 0;
	}

	// The passability layers from text rows of terrain cells ('#' blocked).
	void LoadField(const std::vector<std::string>& rows) { path_test::ReadGrid(FieldPassability, rows); }
	void LoadOpenField(std::size_t side) { LoadField(std::vector<std::string>(side, std::string(side, '.'))); }
	// Every terrain cell seen by the fog of war, so that objects there may be targets.
	void SeeEverything(std::int32_t cells)
	{
		TerrainField.width = cells;
		TerrainField.height = cells;
		TerrainField.seen.assign(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells), 1);
	}

	// Places an object at a fine cell (world position of the cell's corner).
	static void Place(cObject& object, std::int32_t cellX, std::int32_t cellY)
	{
		object.cellX = cellX;
		object.cellY = cellY;
		object.x = static_cast<float>(cellX) * CELL_SIZE;
		object.z = static_cast<float>(cellY) * CELL_SIZE;
	}

	// A robot standing (stamped) on a fine cell, registered in the world list unless told
	// otherwise (then the caller owns it); own robots get their AI.
	static cObjectBU* AddRobot(std::int32_t id, std::int32_t cellX, std::int32_t cellY, std::uint32_t owner = PLAYER,
		bool registered = true)
	{
		auto* robot = new cObjectBU();
		robot->id = id;
		robot->owner = owner;
		Place(*robot, cellX, cellY);
		robot->unitFlags = GROUND_SMALL;
		robot->speed = 50;
		robot->hitPoints = robot->maxHitPoints = 100;
		robot->attack = 20;
		robot->baseValues[1] = 20;
		robot->defence = 5;
		robot->maxRange = 8;
		robot->minRange = 0;
		robot->targetClass = '!';
		robot->attackStyle = ' ';
		robot->styleParameter = 40;
		robot->attackPeriod = 100;
		robot->levelValue = 100;
		robot->footprintWeight = PassabilityField::STANDING_GROUND;
		robot->stampedCellX = cellX;
		robot->stampedCellY = cellY;
		StampFootprint(robot->unitFlags, cellX, cellY, true, robot->footprintWeight);
		if (registered)
			RegisterObject(robot);
		if (owner == PLAYER) {
			robot->own = 1;
			robot->ai = new cBUAI(robot);
		}
		return robot;
	}

	// Answers a move request as the server's move message would: the robot's stamp moves to
	// the new cell (as moving), the AI hears the move is running.
	static void ServerMove(cObjectBU& robot, std::int32_t x, std::int32_t y)
	{
		const std::int32_t dx = x - robot.cellX;
		const std::int32_t dy = y - robot.cellY;
		const auto cells = static_cast<std::int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
		StampFootprint(robot.unitFlags, robot.stampedCellX, robot.stampedCellY, false, robot.footprintWeight);
		Place(robot, x, y);
		robot.footprintWeight = PassabilityField::MOVING_GROUND;
		robot.stampedCellX = x;
		robot.stampedCellY = y;
		StampFootprint(robot.unitFlags, x, y, true, robot.footprintWeight);
		// 34 ms between steps at speed 50, ten steps a cell.
		robot.ai->OnOrderResult(10000, true, 340 * cells);
	}

	// Takes every robot's stamp off the layers and destroys the objects, so that the next
	// case starts on a clean field (the robots' own destructors leave the layers alone).
	static void ClearWorld()
	{
		LockObjectList();
		for (cObject* o = FirstObject(); o != nullptr; o = o->next) {
			if ((o->classFlags & OBJECT_ROBOT) == 0)
				continue;
			auto* robot = static_cast<cObjectBU*>(o);
			if (robot->stampedCellX != -1)
				StampFootprint(robot->unitFlags, robot->stampedCellX, robot->stampedCellY, false, robot->footprintWeight);
			robot->stampedCellX = -1;
		}
		UnlockObjectList();
		DestroyAllObjects();
	}

	static std::vector<AiOrder> Orders(cBUAI& ai) { return {ai.orders.begin(), ai.orders.end()}; }

private:
	kr::WorldCalls calls{};
	AiRequestSenders senders{};
	testing_support::TempFolder folder;
	int savedMode = 0;
	std::uint32_t savedPlayer = 0;
};

}  // namespace ai_test
