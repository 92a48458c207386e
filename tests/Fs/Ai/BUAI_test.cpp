#include <gtest/gtest.h>

#include <memory>

#include "Fs/Ai/AiTestWorld.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/TestObjects.h"
#include "World/View/MinimapAlerts.h"

namespace {

using ai_test::PLAYER;
using ai_test::OTHER_PLAYER;
using ai_test::World;

class BUAI : public World {};

TEST_F(BUAI, CommandsMapToOrderTypes)
{
	const struct {
		std::int32_t command;
		std::int32_t type;
	} cases[] = {{10000, AI_MOVE}, {10002, AI_MOVE}, {10001, AI_ATTACK_MOVE}, {10003, AI_PATROL},
		{10009, AI_ATTACK_TARGET}, {10008, AI_TOWER}, {10006, AI_SPECIAL}, {11011, AI_LIFT_LAND}, {10004, AI_STOP},
		{10005, AI_HOLD}, {10007, AI_GROUND_ATTACK}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.command);
		const AiOrder order = AiOrder::FromCommand(c.command, 3, 4, 5);
		EXPECT_EQ(order.type, c.type);
		EXPECT_EQ(order.x, 3);
		EXPECT_EQ(order.y, 4);
		EXPECT_EQ(order.target, 5);
	}
}

// The orders a command leaves at the bottom of the list once its first tick pushed its
// steps on top: the patrol pair, a near move as FollowPath over Move without a coarse path,
// a far move as one Move with a coarse path.
TEST_F(BUAI, QueueOrderBuildsTheOrderList)
{
	const struct {
		const char* name;
		std::int32_t command;
		std::int32_t x, y;
		std::vector<AiOrder> tail;  // the last entries of the list, in list order
		bool coarse;                // a coarse path was planned
		bool fine;                  // a fine path was planned
	} cases[] = {
		{"patrol", 10003, 40, 12, {{AI_PATROL, 40, 12, 0}, {AI_PATROL, 10, 12, 0}}, true, false},
		{"near move", 10000, 20, 12, {{AI_FOLLOW_PATH, 20, 12, 0}, {AI_MOVE, 20, 12, 0}}, false, true},
		{"far move", 10000, 40, 12, {{AI_MOVE, 40, 12, 0}}, true, false},
		{"force move is never near", 10002, 20, 12, {{AI_MOVE, 20, 12, 0}}, true, false},
	};
	LoadOpenField(20);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		cObjectBU* robot = AddRobot(110001, 10, 12);
		robot->ai->QueueOrder(c.command, c.x, c.y, 0);
		const std::vector<AiOrder> orders = Orders(*robot->ai);
		ASSERT_GE(orders.size(), c.tail.size());
		// Only the steps the first tick pushed lie above the command's orders.
		for (std::size_t i = 0; i + c.tail.size() < orders.size(); ++i)
			EXPECT_TRUE(orders[i].type == AI_STEP_TOWARD || orders[i].type == AI_MOVE_REQUEST) << orders[i].type;
		for (std::size_t i = 0; i < c.tail.size(); ++i) {
			const AiOrder& got = orders[orders.size() - c.tail.size() + i];
			EXPECT_EQ(got.type, c.tail[i].type) << i;
			EXPECT_EQ(got.x, c.tail[i].x) << i;
			EXPECT_EQ(got.y, c.tail[i].y) << i;
		}
		EXPECT_EQ(robot->ai->coarseRequest[0] != -1, c.coarse);
		EXPECT_EQ(robot->ai->fineRequest[0] != -1, c.fine);
		ClearWorld();
	}
}

TEST_F(BUAI, MovingCommandsRestampAsMovingAndStopAsStanding)
{
	LoadOpenField(20);
	cObjectBU* robot = AddRobot(110001, 10, 12);
	const auto cell = [] { return static_cast<std::uint32_t>(FieldPassability.Cell(0, 10, 12)); };
	EXPECT_EQ(cell() & PassabilityField::STANDING_GROUND, static_cast<std::uint32_t>(PassabilityField::STANDING_GROUND));
	robot->ai->QueueOrder(10001, 40, 12, 0);
	EXPECT_EQ(robot->footprintWeight, static_cast<std::uint32_t>(PassabilityField::MOVING_GROUND));
	// The plus footprint, each cell widened by the plus of layer 0, covers the centre 5 times.
	EXPECT_EQ(cell() & 0x0FFF0000u, 5u * PassabilityField::MOVING_GROUND);
	robot->ai->QueueOrder(10005, -1, -1, 0);
	EXPECT_EQ(robot->footprintWeight, static_cast<std::uint32_t>(PassabilityField::STANDING_GROUND));
	EXPECT_EQ(cell() & 0x0FFF0000u, 5u * PassabilityField::STANDING_GROUND);
	// The stamp comes off again without a trace.
	StampFootprint(robot->unitFlags, 10, 12, false, robot->footprintWeight);
	EXPECT_EQ(cell() & 0xFFFF0000u, 0u);
	robot->stampedCellX = -1;
}

TEST_F(BUAI, QueueOrderBackAppendsAndClearOrdersEmpties)
{
	LoadOpenField(20);
	cObjectBU* robot = AddRobot(110001, 10, 12);
	robot->ai->QueueOrderBack(10000, 30, 30, 0);
	robot->ai->QueueOrderBack(10009, 31, 31, 160001);
	const std::vector<AiOrder> orders = Orders(*robot->ai);
	ASSERT_EQ(orders.size(), 2u);
	EXPECT_EQ(orders[0].type, AI_MOVE);
	EXPECT_EQ(orders[1].type, AI_ATTACK_TARGET);
	EXPECT_EQ(orders[1].target, 160001);
	robot->ai->ClearOrders();
	EXPECT_TRUE(robot->ai->orders.empty());
}

TEST_F(BUAI, OrderResultsPopRequestsAndHoldTheNextOnesBack)
{
	const struct {
		const char* name;
		std::int32_t front;
		std::int32_t command;
		bool accepted;
		std::int32_t duration;
		std::int32_t attackPeriod;
		bool popped;
		std::uint32_t nextMove, nextFire;
		std::int32_t preferred;
		std::int32_t minRange, maxRange;
	} cases[] = {
		// now 1000; the AI's range window starts narrowed to 1..7 of the robot's 0..8.
		{"move accepted", AI_MOVE_REQUEST, 10000, true, 340, 100, true, 1240, 1240, 0, 1, 7},
		{"long move waits 1500 at most", AI_MOVE_REQUEST, 10000, true, 9000, 100, true, 2400, 2400, 0, 1, 7},
		{"shot accepted", AI_FIRE_REQUEST, 10001, true, 0, 100, true, 0, 1900, 123, 0, 8},
		{"slow shooter waits 5000 at most", AI_FIRE_REQUEST, 10001, true, 0, 900, true, 0, 5900, 123, 0, 8},
		{"other answer to a move", AI_MOVE_REQUEST, 10001, true, 340, 100, true, 0, 0, 0, 1, 7},
		{"tower accepted", AI_TOWER_REQUEST, 10008, true, 0, 100, true, 0, 0, 0, 1, 7},
		{"shot refused narrows", AI_FIRE_REQUEST, 10001, false, 0, 100, true, 0, 0, 0, 2, 6},
		{"move refused", AI_MOVE_REQUEST, 10000, false, 0, 100, false, 0, 0, 0, 1, 7},
		{"no request in front", AI_STEP_TOWARD, 10000, true, 340, 100, false, 0, 0, 0, 1, 7},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		cObjectBU robot;
		robot.maxRange = 8;
		robot.minRange = 0;
		robot.attackPeriod = c.attackPeriod;
		robot.cellX = robot.cellY = 5;
		cBUAI ai(&robot);
		ai.minRange = 1;
		ai.maxRange = 7;
		ai.orders.push_back(AiOrder{c.front, 5, 6, 123});
		ai.orders.push_back(AiOrder{AI_GUARD, 5, 6, 0});
		ai.OnOrderResult(c.command, c.accepted, c.duration);
		EXPECT_EQ(ai.orders.size(), c.popped ? 1u : 2u);
		EXPECT_EQ(ai.nextMoveTick, c.nextMove);
		EXPECT_EQ(ai.nextFireTick, c.nextFire);
		EXPECT_EQ(ai.preferredTarget, c.preferred);
		EXPECT_EQ(ai.minRange, c.minRange);
		EXPECT_EQ(ai.maxRange, c.maxRange);
	}
}

// The range window narrows by one on each side, never past the robot's maximum range less
// three, and the minimum never passes the maximum.
TEST_F(BUAI, RangeNarrowsAtMostThreeSteps)
{
	const struct {
		std::int32_t minRange, maxRange;
		std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // (min, max) after each call
	} cases[] = {
		{0, 8, {{1, 7}, {2, 6}, {3, 5}, {3, 5}, {3, 5}}},
		{2, 8, {{3, 7}, {4, 6}, {5, 5}, {5, 5}}},
		{3, 4, {{3, 3}, {2, 2}, {1, 1}, {1, 1}}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.minRange * 100 + c.maxRange);
		cObjectBU robot;
		robot.minRange = c.minRange;
		robot.maxRange = c.maxRange;
		cBUAI ai(&robot);
		for (const auto& [min, max] : c.steps) {
			ai.NarrowRange();
			EXPECT_EQ(ai.minRange, min);
			EXPECT_EQ(ai.maxRange, max);
		}
	}
}

TEST_F(BUAI, RefusedShotsNarrowAndAnAcceptedOneRestores)
{
	cObjectBU robot;
	robot.minRange = 0;
	robot.maxRange = 8;
	cBUAI ai(&robot);
	for (int i = 0; i < 5; ++i) {
		ai.orders.push_front(AiOrder{AI_FIRE_REQUEST, -1, -1, 123});
		ai.OnOrderResult(10001, false, 0);
	}
	EXPECT_EQ(ai.minRange, 3);
	EXPECT_EQ(ai.maxRange, 5);
	EXPECT_TRUE(ai.orders.empty());
	ai.orders.push_front(AiOrder{AI_FIRE_REQUEST, -1, -1, 123});
	ai.OnOrderResult(10001, true, 0);
	EXPECT_EQ(ai.minRange, 0);
	EXPECT_EQ(ai.maxRange, 8);
}

// What each request sends, and when it is dropped unsent.
TEST_F(BUAI, RequestsSendTheirOrders)
{
	const struct {
		const char* name;
		AiOrder request;
		std::uint32_t nextTick;   // next move and fire tick (now is 1000)
		bool sends;
		ai_test::Sent expected;
		std::size_t left;         // entries left of [request, Special]
	} cases[] = {
		{"move", {AI_MOVE_REQUEST, 12, 13, 0}, 0, true, {'m', 110001, 0, 12, 13, 0, 0}, 2},
		{"move to the own cell", {AI_MOVE_REQUEST, 10, 12, 0}, 0, false, {}, 1},
		{"move while the last one runs", {AI_MOVE_REQUEST, 12, 13, 0}, 1200, false, {}, 1},
		{"move into the wall", {AI_MOVE_REQUEST, 31, 12, 0}, 0, false, {}, 1},
		{"move off the field", {AI_MOVE_REQUEST, -1, 12, 0}, 0, false, {}, 1},
		{"shot at a point", {AI_FIRE_REQUEST, 20, 21, 0}, 0, true, {'t', 110001, 0, 20, 21, ' ', 40}, 2},
		{"shot while reloading", {AI_FIRE_REQUEST, 20, 21, 0}, 1200, false, {}, 1},
		{"shot at a missing target", {AI_FIRE_REQUEST, -1, -1, 160077}, 0, false, {}, 1},
		{"tower", {AI_TOWER_REQUEST, 14, 15, 0}, 0, true, {'u', 110001, 110001, 14, 15, 0, 35}, 2},
		{"lift", {AI_LIFT_REQUEST, 14, 15, 0}, 0, true, {'u', 110001, 110001, 14, 15, 1, 35}, 2},
		{"special goes once", {AI_SPECIAL_REQUEST, 14, 15, 110001}, 0, true, {'u', 110001, 0, 14, 15, 27, 35}, 0},
	};
	// A wall of terrain cells at column 10 (fine cells 30 to 32, widened to 29 to 33).
	std::vector<std::string> rows(20, std::string(20, '.'));
	for (auto& row : rows)
		row[10] = '#';
	LoadField(rows);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		sent.clear();
		cObjectBU* robot = AddRobot(110001, 10, 12);
		robot->specialKind = 27;
		robot->ai->nextMoveTick = robot->ai->nextFireTick = c.nextTick;
		robot->ai->orders.push_back(c.request);
		robot->ai->orders.push_back(AiOrder{AI_SPECIAL, 14, 15, 0});
		robot->ai->RunRequest(c.request);
		ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
		if (c.sends) {
			EXPECT_EQ(sent[0].kind, c.expected.kind);
			EXPECT_EQ(sent[0].unit, c.expected.unit);
			EXPECT_EQ(sent[0].target, c.expected.target);
			EXPECT_EQ(sent[0].x, c.expected.x);
			EXPECT_EQ(sent[0].y, c.expected.y);
			EXPECT_EQ(sent[0].value, c.expected.value);
			EXPECT_EQ(sent[0].mode, c.expected.mode);
		}
		EXPECT_EQ(robot->ai->orders.size(), c.left);
		ClearWorld();
	}
}

// Which objects a robot may attack, by its target class.
TEST_F(BUAI, ValidTargetsFollowTheTargetClass)
{
	LoadOpenField(20);
	SeeEverything(20);
	cObjectBU* self = AddRobot(110001, 10, 12);
	cObjectBU* ground = AddRobot(110002, 14, 12, OTHER_PLAYER);
	cObjectBU* flying = AddRobot(110003, 16, 12, OTHER_PLAYER);
	flying->unitFlags = UNIT_FLYING | 0x1000;
	auto* monster = new cObjectMOB();
	monster->id = 160001;
	monster->unitFlags = UNIT_GROUND;
	World::Place(*monster, 18, 12);
	RegisterObject(monster);
	TestEnergized* base = NewTestEnergized(260001);
	base->classFlags |= OBJECT_BASE;
	World::Place(*base, 20, 12);
	RegisterObject(base);
	TestEnergized* stationary = NewTestEnergized(310001);
	World::Place(*stationary, 22, 12);
	RegisterObject(stationary);
	TestEnergized* wreck = NewTestEnergized(1110004);
	World::Place(*wreck, 22, 14);
	RegisterObject(wreck);

	const struct {
		std::int32_t targetClass;
		bool ground, flying, monster, base, stationary, wreck;
	} cases[] = {
		{' ', true, false, true, true, true, false},
		{'!', true, true, true, true, true, false},
		{'"', false, true, false, false, false, false},
		{'#', false, false, false, false, false, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.targetClass);
		self->targetClass = c.targetClass;
		EXPECT_EQ(self->ai->IsValidTarget(ground), c.ground);
		EXPECT_EQ(self->ai->IsValidTarget(flying), c.flying);
		EXPECT_EQ(self->ai->IsValidTarget(monster), c.monster);
		EXPECT_EQ(self->ai->IsValidTarget(base), c.base);
		EXPECT_EQ(self->ai->IsValidTarget(stationary), c.stationary);
		EXPECT_EQ(self->ai->IsValidTarget(wreck), c.wreck);
	}
	self->targetClass = '!';
	EXPECT_FALSE(self->ai->IsValidTarget(nullptr));
	// With no unit targets only monsters and stationary objects remain.
	BattleNoUnitTargets = 1;
	EXPECT_FALSE(self->ai->IsValidTarget(ground));
	EXPECT_FALSE(self->ai->IsValidTarget(base));
	EXPECT_TRUE(self->ai->IsValidTarget(monster));
	BattleNoUnitTargets = 0;
	// A dying object, or one the fog of war hides, is no target.
	ground->dying = 1;
	EXPECT_FALSE(self->ai->IsValidTarget(ground));
	ground->dying = 0;
	TerrainField.seen[static_cast<std::size_t>(12 / 3) * 20 + 14 / 3] = 0;
	EXPECT_FALSE(self->ai->IsValidTarget(ground));
}

// An idle robot picks an enemy in range by itself and shoots at it, except where it must not;
// an attack the player commands goes out everywhere.
TEST_F(BUAI, IdleRobotsChooseTargetsByThemselves)
{
	const struct {
		const char* name;
		int screenMode;
		std::int32_t aiValue;
		std::int32_t baseAttack;
		bool commanded;
		bool shoots;
	} cases[] = {
		{"battle", 6, 0, 20, false, true},
		{"plaza", 1, 0, 20, false, false},
		{"player fight field", 3, 0, 20, false, false},
		{"robot that never chooses", 6, 3504, 20, false, false},
		{"robot without attack", 6, 0, 0, false, false},
		{"commanded in the plaza", 1, 0, 20, true, true},
		{"commanded, never choosing", 6, 3504, 20, true, true},
		{"commanded without attack", 6, 0, 0, true, true},
	};
	LoadOpenField(20);
	SeeEverything(20);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		sent.clear();
		ScreenMode = c.screenMode;
		cObjectBU* robot = AddRobot(110001, 10, 12);
		robot->ai->aiValue = c.aiValue;
		robot->baseValues[1] = c.baseAttack;
		AddRobot(110002, 14, 12, OTHER_PLAYER);
		if (c.commanded)
			robot->ai->QueueOrder(10009, 14, 12, 110002);
		else
			robot->ai->Update();
		if (c.shoots) {
			ASSERT_EQ(sent.size(), 1u);
			EXPECT_EQ(sent[0].kind, 't');
			EXPECT_EQ(sent[0].target, 110002);
		} else {
			EXPECT_TRUE(sent.empty());
		}
		ClearWorld();
	}
}

// The robot shoots the enemy that weighs most: the one nearer, the one that fired at it,
// the one it shot last.
TEST_F(BUAI, TargetWeightsPreferAttackersAndTheLastTarget)
{
	LoadOpenField(20);
	SeeEverything(20);
	cObjectBU* robot = AddRobot(110001, 10, 12);
	AddRobot(110002, 13, 12, OTHER_PLAYER);
	AddRobot(110003, 17, 12, OTHER_PLAYER);
	EXPECT_EQ(robot->ai->FindTarget(-1, -1), 110002);
	robot->lastAttackerId = 110003;
	robot->ai->preferredTarget = 110003;
	EXPECT_EQ(robot->ai->FindTarget(-1, -1), 110003);
	// Beyond the range plus 3 and 15 cells nothing counts.
	robot->lastAttackerId = 0;
	robot->ai->preferredTarget = 0;
	robot->maxRange = robot->ai->maxRange = 2;
	for (cObject* o = FirstObject(); o != nullptr; o = o->next)
		if (o != robot)
			World::Place(*o, 40, 40);
	EXPECT_EQ(robot->ai->FindTarget(-1, -1), 0);
}

// A target that went away between two ticks (its death gives it a wreck id; its removal
// destroys it) is looked up again, found missing, and the attack dropped.
TEST_F(BUAI, TargetsAreLookedUpEachTick)
{
	LoadOpenField(20);
	SeeEverything(20);
	for (const bool destroyed : {false, true}) {
		SCOPED_TRACE(destroyed);
		cObjectBU* enemy = AddRobot(110002, 14, 12, OTHER_PLAYER);
		// The own robot stays out of the list, so that removing the enemy updates no other object.
		std::unique_ptr<cObjectBU> robot(AddRobot(110001, 10, 12, PLAYER, false));
		robot->ai->aiValue = 3504;
		robot->ai->QueueOrder(10009, 14, 12, 110002);
		ASSERT_FALSE(robot->ai->orders.empty());
		EXPECT_EQ(robot->ai->orders.back().type, AI_ATTACK_TARGET);
		if (destroyed) {
			const int savedState = ScreenState;
			ScreenState = SCREEN_BATTLE;
			enemy->removed = 1;
			UpdateObjects();
			ScreenState = savedState;
		} else {
			enemy->id += 1000000;
			enemy->dying = 1;
		}
		ASSERT_EQ(FindObject(110002), nullptr);
		sent.clear();
		robot->ai->nextFireTick = 0;
		robot->ai->orders.clear();
		robot->ai->orders.push_back(AiOrder{AI_ATTACK_TARGET, 14, 12, 110002});
		robot->ai->orders.push_back(AiOrder{AI_FIRE_REQUEST, 14, 12, 110002});
		for (int i = 0; i < 4; ++i)
			robot->ai->Update();
		EXPECT_TRUE(sent.empty());
		for (const AiOrder& order : robot->ai->orders)
			EXPECT_NE(order.target, 110002);
		ClearWorld();
	}
}

// A goal off the field is never read from the layers: just beyond the edge the nearest cell
// of the field stands in for it, far beyond nothing is planned.
TEST_F(BUAI, GoalsOffTheFieldAreCheckedFirst)
{
	LoadOpenField(20);
	const struct {
		std::int32_t x, y;
		bool planned;
	} cases[] = {{62, 30, true}, {30, -3, true}, {5000, 5000, false}, {-400, 30, false}, {30, 2000000000, false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.x * 10000 + c.y);
		cObjectBU* robot = AddRobot(110001, 30, 30);
		robot->ai->PlanPath(30, 30, c.x, c.y, false);
		EXPECT_EQ(robot->ai->coarseRequest[0] != -1, c.planned);
		if (c.planned) {
			EXPECT_TRUE(FieldPassability.InField(robot->ai->coarseRequest[2], robot->ai->coarseRequest[3]));
			EXPECT_FALSE(robot->ai->coarseFinder.Path().empty());
		}
		// A whole order toward it runs without reading outside the field.
		robot->ai->QueueOrder(10000, c.x, c.y, 0);
		for (int i = 0; i < 50; ++i)
			robot->ai->Update();
		ClearWorld();
	}
}

// A goal in another region (behind a closed wall) is replaced by the nearest cell of the
// robot's own region.
TEST_F(BUAI, GoalsInAnotherRegionAreReplacedByTheNearestReachableCell)
{
	std::vector<std::string> rows(20, std::string(20, '.'));
	for (auto& row : rows)
		row[10] = '#';
	LoadField(rows);
	cObjectBU* robot = AddRobot(110001, 20, 30);
	robot->ai->PlanPath(20, 30, 36, 30, true);
	ASSERT_NE(robot->ai->fineRequest[0], -1);
	EXPECT_TRUE(FieldPassability.SameRegion(0, 20, 30, robot->ai->fineRequest[2], robot->ai->fineRequest[3]));
	EXPECT_LT(robot->ai->fineRequest[2], 29);
}

// An own robot that loses hit points raises the alert and calls the own robots nearby.
TEST_F(BUAI, HitRobotsAlertAndCallForHelp)
{
	LoadOpenField(20);
	cObjectBU* hit = AddRobot(110001, 10, 12);
	cObjectBU* closeBy = AddRobot(110002, 13, 12);
	cObjectBU* farAway = AddRobot(110003, 30, 12);
	cObjectBU* enemy = AddRobot(110004, 11, 12, OTHER_PLAYER);
	(void)enemy;
	MinimapAlerts.lastAlert = {};
	now = 50000;
	hit->hitPoints = 60;
	hit->ai->Update();
	EXPECT_EQ(closeBy->ai->helpFlag, 1);
	EXPECT_EQ(farAway->ai->helpFlag, 0);
	EXPECT_EQ(hit->ai->helpFlag, 0);
	EXPECT_EQ(hit->ai->hitPointSnapshot, 60);
	EXPECT_EQ(MinimapAlerts.lastAlert.pending, 1);
	EXPECT_FLOAT_EQ(MinimapAlerts.lastAlert.x, hit->x);
	// Within ten seconds no robot raises another.
	MinimapAlerts.lastAlert = {};
	now += 5000;
	closeBy->hitPoints = 50;
	closeBy->ai->Update();
	EXPECT_EQ(MinimapAlerts.lastAlert.pending, 0);
	// The called robot, idle and without a target, backs off.
	EXPECT_FALSE(closeBy->ai->orders.empty());
}

// The roster terms of a player's own entry: counter 'H' is the defence bonus, 'I' the
// attack bonus, and other players' counters do not count.
TEST_F(BUAI, RosterBonusesReadThePlayersCounters)
{
	BattleRoster = {};
	BattleRoster.count = 2;
	BattleRoster.players[0].id = static_cast<std::int32_t>(PLAYER);
	BattleRoster.players[0].counters['H' - '9'] = 4;
	BattleRoster.players[0].counters['I' - '9'] = 6;
	BattleRoster.players[1].id = static_cast<std::int32_t>(OTHER_PLAYER);
	BattleRoster.players[1].counters['H' - '9'] = 100;
	BattleRoster.players[1].counters['I' - '9'] = 100;
	EXPECT_EQ(RosterDefenceBonus(static_cast<std::int32_t>(PLAYER)), 4);
	EXPECT_EQ(RosterAttackBonus(static_cast<std::int32_t>(PLAYER)), 6);
	EXPECT_EQ(RosterDefenceBonus(12345), 0);
	BattleRoster = {};
}

}  // namespace
