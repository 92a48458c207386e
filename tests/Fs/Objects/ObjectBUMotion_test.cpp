// The robot's stepped moves on a fake clock: the speed table, the step schedule of a walk
// and a jump, positions after n steps, the closing stop, early arrival, the landing, a
// stunned robot's postponed steps, what cancelling a move keeps, and the AI tick restarted
// after an upgrade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FakeTick.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"

namespace {

constexpr float C = CELL_SIZE;

// A ground robot of nobody in particular at a cell, standing.
void PlaceRobot(cObjectBU& robot, std::int32_t cellX, std::int32_t cellY, std::int32_t speed)
{
	robot.id = 110001;
	robot.owner = 77;
	robot.unitFlags = UNIT_GROUND;
	robot.cellX = cellX;
	robot.cellY = cellY;
	robot.x = static_cast<float>(cellX) * C;
	robot.z = static_cast<float>(cellY) * C;
	robot.speed = speed;
}

// The due ticks of the pending actions with this handler, in order.
std::vector<std::int32_t> DueTicks(cObjectBU& robot, ActionHandler handler)
{
	std::vector<std::int32_t> ticks;
	for (int i = 0; i < robot.actions.GetCount(); ++i) {
		if (robot.actions[i].handler == handler)
			ticks.push_back(robot.actions[i].due);
	}
	return ticks;
}

std::int32_t Count(cObjectBU& robot, ActionHandler handler)
{
	return static_cast<std::int32_t>(DueTicks(robot, handler).size());
}

void RunAt(cObjectBU& robot, std::uint32_t tick)
{
	FakeTick::now = tick;
	robot.RunDueActions();
}

const ActionHandler STEP = ActionOf(&cObjectBU::MoveStep);
const ActionHandler LAND = ActionOf(&cObjectBU::Land);

class RobotMotion : public ::testing::Test {
protected:
	void SetUp() override { FakeTick::now = 1000; }
	void TearDown() override { DestroyAllObjects(); }
	FakeTick clock;
};

}  // namespace

TEST(RobotSpeedTable, MillisecondsBetweenSteps)
{
	const struct {
		std::int32_t speed;
		float interval;
	} cases[] = {
		{-5, 500}, {0, 500}, {4, 500}, {5, 430}, {10, 210}, {15, 136.6667f}, {50, 34}, {55, 30}, {100, 12},
		{110, 10}, {119, 9.3478f}, {120, 8.75f}, {124, 8.75f}, {125, 8.75f}, {1000, 8.75f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.speed);
		EXPECT_FLOAT_EQ(cObjectBU::StepInterval(c.speed), c.interval);
	}
}

TEST_F(RobotMotion, AMoveToTheCurrentCellDoesNothing)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.MoveTo(10, 10, 1);
	EXPECT_EQ(robot.actions.GetCount(), 0);
	EXPECT_EQ(robot.moving, 0);
	EXPECT_EQ(robot.animState, ANIM_IDLE);
	robot.removed = 1;
	robot.MoveTo(13, 10, 1);
	EXPECT_EQ(robot.cellX, 10);
}

TEST_F(RobotMotion, AWalkStepsAtThePaceOfItsSpeedAndStopsAfterTheLastStep)
{
	// Held by the AI, the walk runs to its end: 40 steps 34 ms apart, the stop 300 ms after.
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.ai = new cBUAI(&robot);
	robot.ai->orders.push_back({AI_HOLD, -1, -1, 0});
	robot.MoveTo(13, 10, 1);
	EXPECT_EQ(robot.cellX, 13);
	EXPECT_EQ(robot.stepTotal, 40);
	EXPECT_EQ(robot.stepCountdown, 40);
	EXPECT_EQ(robot.moving, 1);
	EXPECT_EQ(robot.animState, ANIM_WALK);
	std::vector<std::int32_t> expected;
	for (int i = 0; i < 40; ++i)
		expected.push_back(1000 + i * 34);
	expected.push_back(1000 + 40 * 34 + 300);
	EXPECT_EQ(DueTicks(robot, STEP), expected);

	const float start = 10 * C;
	const float target = 13 * C;
	for (std::int32_t n : {1, 2, 10, 28, 39, 40}) {
		SCOPED_TRACE(n);
		RunAt(robot, 1000 + static_cast<std::uint32_t>((n - 1) * 34));
		// Each step closes 1 / (countdown + 1) of what is left: linear over 41 parts.
		EXPECT_NEAR(robot.x, start + (target - start) * static_cast<float>(n) / 41.0f, 1e-4f);
		EXPECT_FLOAT_EQ(robot.z, 10 * C);
		EXPECT_EQ(robot.stepCountdown, 40 - n);
		EXPECT_EQ(robot.animState, ANIM_WALK);
	}
	RunAt(robot, 1000 + 40 * 34 + 299);
	EXPECT_EQ(robot.animState, ANIM_WALK);
	RunAt(robot, 1000 + 40 * 34 + 300);
	EXPECT_EQ(robot.animState, ANIM_STOP);
	EXPECT_EQ(robot.moving, 0);
	EXPECT_EQ(Count(robot, STEP), 0);
}

TEST_F(RobotMotion, AWalkEndsEarlyWithinACellOfItsTarget)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.MoveTo(13, 10, 1);
	// After 27 steps 2.5 x 14 / 41 is left, more than a cell; after 28 steps 2.5 x 13 / 41, less.
	RunAt(robot, 1000 + 27 * 34);
	EXPECT_EQ(robot.stepCountdown, 12);
	EXPECT_EQ(robot.animState, ANIM_WALK);
	const float before = robot.x;
	RunAt(robot, 1000 + 28 * 34);
	EXPECT_FLOAT_EQ(robot.x, before);
	EXPECT_EQ(robot.animState, ANIM_STOP);
	EXPECT_EQ(robot.stepCountdown, 0);
	EXPECT_EQ(Count(robot, STEP), 0);  // the rest of the walk and its stop are gone
}

TEST_F(RobotMotion, ARobotOfSpeedZeroWalksAtTheSpeedTenPace)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 0);
	robot.MoveTo(10, 12, 1);
	const std::vector<std::int32_t> ticks = DueTicks(robot, STEP);
	ASSERT_GE(ticks.size(), 3u);
	EXPECT_EQ(ticks[1] - ticks[0], 210);
	EXPECT_EQ(ticks.back(), 1000 + static_cast<std::int32_t>(static_cast<float>(robot.stepTotal) * 210 + 300));
}

TEST_F(RobotMotion, AStunnedRobotsStepsWait)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.MoveTo(13, 10, 1);
	robot.stunCountdown = 1300;
	RunAt(robot, 1000);
	EXPECT_FLOAT_EQ(robot.x, 10 * C);
	EXPECT_EQ(robot.stepCountdown, 40);
	// The step comes back after the countdown's worth of steps; the rest keep their ticks.
	const std::vector<std::int32_t> ticks = DueTicks(robot, STEP);
	EXPECT_EQ(ticks.size(), 41u);
	EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 1000 + 40 * 34), 1);
	EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 1000), 0);
}

TEST_F(RobotMotion, AJumpTakesTenQuickStepsAndLandsOnTheTarget)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.MoveTo(13, 10, 2);
	EXPECT_EQ(robot.stepCountdown, 10);
	EXPECT_FLOAT_EQ(robot.stepDx, 2.5f * 0.1f);
	std::vector<std::int32_t> steps;
	for (int i = 0; i < 10; ++i)
		steps.push_back(1000 + 300 + i * 30);
	steps.push_back(1000 + 600);
	EXPECT_EQ(DueTicks(robot, STEP), steps);
	EXPECT_EQ(DueTicks(robot, LAND), std::vector<std::int32_t>{1000 + 700});

	RunAt(robot, 1299);
	EXPECT_FLOAT_EQ(robot.x, 10 * C);
	for (std::int32_t n : {1, 5, 8}) {
		SCOPED_TRACE(n);
		RunAt(robot, 1000 + 300 + static_cast<std::uint32_t>((n - 1) * 30));
		EXPECT_NEAR(robot.x, 10 * C + 2.5f * static_cast<float>(n) / 11.0f, 1e-4f);
	}
	// Within a cell: the jump stops, but the landing stays.
	RunAt(robot, 1000 + 300 + 8 * 30);
	EXPECT_EQ(robot.animState, ANIM_STOP);
	EXPECT_EQ(Count(robot, STEP), 0);
	EXPECT_EQ(Count(robot, LAND), 1);
	RunAt(robot, 1000 + 700);
	EXPECT_FLOAT_EQ(robot.x, 13 * C);
	EXPECT_FLOAT_EQ(robot.z, 10 * C);
	EXPECT_EQ(Count(robot, LAND), 0);
}

TEST_F(RobotMotion, CancellingAMoveKeepsStatusEffectsBlinkFadesAndTheLanding)
{
	const struct {
		ActionHandler handler;
		std::int32_t kind;
		bool kept;
	} pending[] = {
		{ActionOf(&cObjectEnergized::ApplyStatusEffect), ACTION_STATUS, true},
		{ActionOf(&cObjectEnergized::EndStatusEffect), ACTION_STATUS, true},
		{ActionOf(&cObjectEnergized::EndBlink), ACTION_STATUS, true},
		{ActionOf(&cObjectEnergized::SetEffectColour), ACTION_STATUS, true},
		{ActionOf(&cObjectBU::Land), ACTION_ROBOT, true},
		{ActionOf(&cObjectBU::MoveStep), ACTION_ROBOT, false},
		{ActionOf(&cObjectBU::AiTick), ACTION_ROBOT, false},
		{ActionOf(&cObjectBU::IdleMotion), ACTION_ROBOT, false},
		{ActionOf(&cObjectEffect::Expire), ACTION_EFFECT, false},
	};
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	for (int round = 0; round < 2; ++round) {
		for (const auto& p : pending)
			robot.ScheduleAction(500, 1, 2, 3, 4, p.kind, 0, p.handler);
	}
	robot.stepCountdown = 7;
	robot.CancelPendingActions();
	EXPECT_EQ(robot.stepCountdown, 0);
	for (const auto& p : pending) {
		const std::int32_t n = Count(robot, p.handler);
		// The idle motion starts again at once and goes on.
		const std::int32_t expected = p.handler == ActionOf(&cObjectBU::IdleMotion) ? 1 : (p.kept ? 2 : 0);
		EXPECT_EQ(n, expected);
	}

	// An own robot with an AI gets its AI tick back 100 ms later.
	cObjectBU own;
	PlaceRobot(own, 10, 10, 50);
	own.own = 1;
	own.ai = new cBUAI(&own);
	own.CancelPendingActions();
	EXPECT_EQ(DueTicks(own, ActionOf(&cObjectBU::AiTick)), std::vector<std::int32_t>{1000 + 100});
}

TEST_F(RobotMotion, AnUpgradeKeepsAnOwnRobotsAiTicking)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.own = 1;
	robot.ai = new cBUAI(&robot);
	robot.ScheduleAction(25, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
	robot.ScheduleAction(50, 0, 0, 0, 0, ACTION_ROBOT, 0, STEP);
	SPAWNINFO record{};
	record.hitPoints = 80;
	record.maxHitPoints = 90;
	record.firstPartModel = 1001;
	robot.ApplyUpgrade(record);
	EXPECT_EQ(robot.animState, ANIM_UPGRADE);
	EXPECT_EQ(robot.statusKinds[4], 162);
	EXPECT_EQ(robot.hitPoints, 80);
	EXPECT_EQ(robot.maxHitPoints, 90);
	EXPECT_EQ(Count(robot, STEP), 0);
	EXPECT_EQ(Count(robot, ActionOf(&cObjectEnergized::SetEffectColour)), 20);
	EXPECT_EQ(DueTicks(robot, ActionOf(&cObjectBU::AiTick)), std::vector<std::int32_t>{1000 + 25});
	EXPECT_EQ(Count(robot, ActionOf(&cObjectBU::IdleMotion)), 1);
}

TEST_F(RobotMotion, IdleMotionPacesByLevelAndCountsStunSteps)
{
	cObjectBU robot;
	PlaceRobot(robot, 10, 10, 50);
	robot.levelValue = 56;  // sqrt(256) x 2 = 32 ms
	robot.IdleMotion(0, 0, 0, 0);
	EXPECT_EQ(robot.idleCounter, 1);
	EXPECT_EQ(DueTicks(robot, ActionOf(&cObjectBU::IdleMotion)), std::vector<std::int32_t>{1000 + 32});

	robot.stunCountdown = 64;
	robot.stunKind = 1;
	RunAt(robot, 1032);
	EXPECT_EQ(robot.stunCountdown, 32);
	EXPECT_EQ(robot.stunSteps, 1);
	EXPECT_EQ(robot.idleCounter, 0);
	RunAt(robot, 1064);
	EXPECT_EQ(robot.stunCountdown, 0);
	EXPECT_EQ(robot.stunSteps, 2);

	// Towers stand still.
	cObjectBU tower;
	tower.kind = 5;
	tower.IdleMotion(0, 0, 0, 0);
	EXPECT_EQ(tower.actions.GetCount(), 0);
}
