// Own robots on a small generated field, driven tick by tick on a fake clock with the
// server's moves answered as the move message would: the AI's paths and its end states.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fs/Ai/AiTestWorld.h"

namespace {

using ai_test::World;

constexpr std::int32_t TICK_MS = 25;
constexpr std::uint32_t SEEDS[] = {1, 7, 4242, 12345, 99991};

class AiScenario : public World {
protected:
	struct Walk {
		std::vector<std::pair<std::int32_t, std::int32_t>> cells;  // every cell the robot was moved to
		bool legal = true;  // every move went to a free cell one short step away
	};

	// Runs ticks until done() or the limit, answering every move request the tick sent.
	template <class Done>
	Walk Drive(cObjectBU& robot, std::int32_t ticks, Done done)
	{
		Walk walk;
		for (std::int32_t i = 0; i < ticks && !done(); ++i) {
			now += TICK_MS;
			sent.clear();
			robot.ai->Update();
			for (const ai_test::Sent& s : sent) {
				if (s.kind != 'm' || s.unit != robot.id)
					continue;
				const std::int32_t dx = s.x - robot.cellX;
				const std::int32_t dy = s.y - robot.cellY;
				// Speed 50 steps at most two cells (|dx| + |dy|), so no wall is jumped over.
				if (std::abs(dx) + std::abs(dy) > 2 || !FieldPassability.InField(s.x, s.y) ||
					(FieldPassability.Cell(0, s.x, s.y) & PassabilityField::TERRAIN_BLOCK) != 0)
					walk.legal = false;
				ServerMove(robot, s.x, s.y);
				walk.cells.emplace_back(s.x, s.y);
			}
		}
		return walk;
	}
};

// A wall across most of the field: the robot ordered to a cell beyond it walks around its
// end and arrives, never entering the wall, and then guards the cell.
TEST_F(AiScenario, RobotWalksAroundAWallToItsGoal)
{
	std::vector<std::string> rows(20, std::string(20, '.'));
	for (std::size_t row = 0; row < 16; ++row)
		rows[row][10] = '#';
	LoadField(rows);
	// Several random sequences: the random drops and retries change when the steps go, not
	// where the robot gets.
	for (const std::uint32_t randomSeed : SEEDS) {
		SCOPED_TRACE(randomSeed);
		lcg = true;
		seed = randomSeed;
		cObjectBU* robot = AddRobot(110001, 13, 13);
		const std::int32_t goalX = 46;
		const std::int32_t goalY = 13;
		robot->ai->QueueOrder(10000, goalX, goalY, 0);
		// The move order ends on arrival and leaves a guard of the goal behind (which only a
		// random drop of the plan, one tick in fifty, ends later).
		const auto guarding = [&] { return robot->ai->orders.size() == 1 && robot->ai->orders.back().type == AI_GUARD; };
		const Walk walk = Drive(*robot, 40000, guarding);
		ASSERT_TRUE(guarding()) << "at " << robot->cellX << ", " << robot->cellY;
		EXPECT_EQ(robot->ai->orders.back().x, goalX) << robot->ai->orders.back().type;
		EXPECT_EQ(robot->ai->orders.back().y, goalY);
		// Arrived: within 2 cells, or, for a robot blocked on the way, within the wider
		// tolerance its last steps then close further.
		EXPECT_LT(robot->ai->CellDistance(goalX, goalY), 5) << "at " << robot->cellX << ", " << robot->cellY;
		EXPECT_TRUE(walk.legal);
		EXPECT_GT(walk.cells.size(), 20u);
		bool aroundTheEnd = false;
		for (const auto& [x, y] : walk.cells) {
			// The wall's terrain cells: fine columns 30 to 32, rows 0 to 47.
			EXPECT_FALSE(x >= 30 && x <= 32 && y < 48) << x << ", " << y;
			if (x >= 29 && x <= 33)
				aroundTheEnd = aroundTheEnd || y >= 48;
		}
		EXPECT_TRUE(aroundTheEnd);
		ClearWorld();
	}
}

// A patrol goes back and forth between the clicked cell and the cell of the command.
TEST_F(AiScenario, PatrolAlternatesBetweenItsTwoPoints)
{
	lcg = true;
	LoadOpenField(20);
	cObjectBU* robot = AddRobot(110001, 10, 30);
	robot->ai->QueueOrder(10003, 40, 30, 0);
	std::int32_t visits[2] = {};
	std::int32_t last = 0;  // the end visited last, 1 the clicked cell, 2 the start
	Drive(*robot, 20000, [&] {
		const std::int32_t at = robot->ai->CellDistance(40, 30) < 3 ? 1 : robot->ai->CellDistance(10, 30) < 3 ? 2 : 0;
		if (at != 0 && at != last) {
			++visits[at - 1];
			last = at;
		}
		return visits[0] >= 3 && visits[1] >= 3;
	});
	EXPECT_GE(visits[0], 3);
	EXPECT_GE(visits[1], 3);
	// The pair stays at the bottom of the list.
	ASSERT_GE(robot->ai->orders.size(), 2u);
	EXPECT_EQ(robot->ai->orders.back().type, AI_PATROL);
	EXPECT_EQ(std::prev(robot->ai->orders.end(), 2)->type, AI_PATROL);
}

// An attack move ends idle at its goal; an enemy coming into range there is chased and shot.
TEST_F(AiScenario, AttackMoveEndsIdleAndChases)
{
	lcg = true;
	LoadOpenField(20);
	SeeEverything(20);
	cObjectBU* robot = AddRobot(110001, 10, 30);
	robot->ai->QueueOrder(10001, 30, 30, 0);
	const auto idle = [&] { return robot->ai->orders.size() == 1 && robot->ai->orders.back().type == AI_IDLE; };
	Drive(*robot, 20000, idle);
	ASSERT_TRUE(idle()) << "at " << robot->cellX << ", " << robot->cellY;
	EXPECT_LT(robot->ai->CellDistance(30, 30), 3);
	AddRobot(110002, robot->cellX + 5, robot->cellY, ai_test::OTHER_PLAYER);
	// Once the last move is over (the server's move answer holds shots back as well).
	bool shot = false;
	for (int i = 0; i < 200 && !shot; ++i) {
		sent.clear();
		now += TICK_MS;
		robot->ai->Update();
		for (const ai_test::Sent& s : sent) {
			EXPECT_EQ(s.kind, 't');
			EXPECT_EQ(s.target, 110002);
			shot = true;
		}
	}
	EXPECT_TRUE(shot);
}

// A robot that cannot move gives up a step toward a goal at once: the whole list goes and
// its range window narrows by one.
TEST_F(AiScenario, RobotsThatCannotMoveDropTheirStepsAndNarrow)
{
	LoadOpenField(20);
	cObjectBU* robot = AddRobot(110001, 10, 30);
	robot->speed = 0;
	robot->ai->orders.push_back(AiOrder{AI_STEP_TOWARD, 20, 30, 0});
	robot->ai->orders.push_back(AiOrder{AI_ATTACK_TARGET, 20, 30, 110005});
	robot->ai->Update();
	EXPECT_TRUE(robot->ai->orders.empty());
	EXPECT_EQ(robot->ai->maxRange, 7);
	EXPECT_EQ(robot->ai->minRange, 1);
	EXPECT_TRUE(sent.empty());
}

}  // namespace
