// Monsters: the copy of the spawn record with its stat breakdown, the state sub-codes, the
// model numbers (body, colour variant, style), the stepped move with its schedule, stop,
// early arrival and the set of actions a new move cancels, the jump, and the idle queue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FakeTick.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/Objects/ObjectModels.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "World/Visual/BUVisual.h"

namespace {

constexpr std::int32_t MONSTER_ID = 160005;

SPAWNINFO MonsterRecord()
{
	SPAWNINFO r{};
	r.id = MONSTER_ID;
	r.owner = 5;
	r.cellX = 10;
	r.cellY = 10;
	r.x = 10 * CELL_SIZE;
	r.z = 10 * CELL_SIZE;
	r.hitPoints = 300;
	r.maxHitPoints = 999;  // a monster takes its maximum from its hit points
	r.defence = 12;
	r.speed = 50;
	r.sight = 8;
	r.attack = 40;
	r.maxRange = 6;
	r.minRange = 1;
	r.attackPeriod = 120;
	r.unitFlags = UNIT_GROUND;
	// hit points, attack, attack period, defence, max range, min range, sight, speed
	const std::int32_t base[8] = {200, 30, 100, 10, 4, 1, 5, 40};
	// hit points, attack, attack period, min range, max range, sight, speed, defence
	const std::int32_t bonus[8] = {50, 5, 0, 0, 1, 2, 0, 1};
	// One loop fills both arrays although their orders differ: defence is at index 3 in the base
	// values but at index 7 in the bonuses. Whoever combines them must pair them by meaning, not
	// by index.
	for (int i = 0; i < 8; ++i) {
		r.baseValues[i] = base[i];
		r.bonusValues[i] = bonus[i];
	}
	r.firstPartModel = 2345;
	r.secondPartModel = 5102;
	r.weaponType = 3000;
	const char name[] = "slime";
	// The size of the array includes the closing zero, so the copied name is terminated.
	for (std::size_t i = 0; i < sizeof(name); ++i)
		r.name[i] = name[i];
	return r;
}

class MonsterTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		FakeTick::now = 500000;
		ScreenState = SCREEN_BATTLE;
	}
	void TearDown() override { ScreenState = 0; }

	// The copy alone makes no visual, and moves have to work without one. Tests that look at the
	// visual assign it or call Init.
	std::unique_ptr<cObjectMOB> Monster()
	{
		auto monster = std::unique_ptr<cObjectMOB>(new cObjectMOB);
		monster->CopyFromSpawn(MonsterRecord());
		return monster;
	}

	FakeTick tick;
};

}  // namespace

TEST_F(MonsterTest, CopyTakesTheRecordWithItsStatBreakdown)
{
	auto m = Monster();
	EXPECT_EQ(m->classFlags, 0x83u);
	EXPECT_EQ(m->hitPoints, 300);
	EXPECT_EQ(m->maxHitPoints, 300);
	EXPECT_EQ(m->speed, 50);
	EXPECT_EQ(m->attackPeriod, 120);
	// The copy leaves a provisional weight of 1; Init replaces it with the standing weight for
	// ground or air.
	EXPECT_EQ(m->footprintWeight, 1u);
	EXPECT_EQ(m->busy, 0);
	EXPECT_STREQ(m->name, "slime");
	// hit points, attack, defence, max range, sight
	const std::int32_t remainders[5] = {300 - 200 - 50, 40 - 30 - 5, 12 - 10 - 1, 6 - 4 - 1, 8 - 5 - 2};
	// A remainder is what base and bonus do not explain: 50, 5, 1, 1 and 1 here. Taking the
	// defence bonus from the base array's index would give 2 instead of 1.
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(m->remainders[i], remainders[i]) << i;
}

TEST_F(MonsterTest, StateSubCodes)
{
	struct Case {
		std::int32_t subCode, value;
		std::int32_t defence, attack, speed, attackPeriod;
		// '$' and '%' add to the stat and to its sum alike. '&' sets the speed outright and keeps
		// the difference, 35 - 50 = -15. '1' sets the attack period and clears the interval word,
		// but ignores values under 50.
		std::int32_t buffs[5];  // attack, defence, attack interval, speed change, sight
	};
	// The monster starts with defence 12, attack 40, speed 50, period 120 and an
	// attack-interval word of 7.
	const Case cases[] = {
		{'$', 5, 17, 40, 50, 120, {0, 5, 7, 0, 0}},
		{'%', -10, 12, 30, 50, 120, {-10, 0, 7, 0, 0}},
		{'&', 35, 12, 40, 35, 120, {0, 0, 7, -15, 0}},
		{'1', 49, 12, 40, 50, 120, {0, 0, 7, 0, 0}},
		{'1', 50, 12, 40, 50, 50, {0, 0, 0, 0, 0}},
		{'Z', 50, 12, 40, 50, 120, {0, 0, 7, 0, 0}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << static_cast<char>(c.subCode) << " " << c.value);
		auto m = Monster();
		// A value other than zero, so that a reset by '1' can be told from a word left alone.
		m->buffSums[2] = 7;
		m->ApplyState(c.subCode, c.value);
		EXPECT_EQ(m->defence, c.defence);
		EXPECT_EQ(m->attack, c.attack);
		EXPECT_EQ(m->speed, c.speed);
		EXPECT_EQ(m->attackPeriod, c.attackPeriod);
		for (int i = 0; i < 5; ++i)
			EXPECT_EQ(m->buffSums[i], c.buffs[i]) << i;
	}
}

TEST(MonsterModels, BodyVariantAndStyle)
{
	EXPECT_EQ(MonsterBodyModel(2345), 2045);
	// The hundreds digit is the variant and is taken out of the body number: 2345 gives variant 3
	// and body 2045. With a zero there, as in 1010, the number is the body itself.
	EXPECT_EQ(MonsterColourVariant(2345), 3);
	EXPECT_EQ(MonsterVariantColour(3), 0xFFFF0000u);
	EXPECT_EQ(MonsterVariantColour(1), 0x64000000u);
	EXPECT_EQ(MonsterVariantColour(8), 0x64000000u);
	EXPECT_EQ(MonsterVariantColour(0), 0u);
	EXPECT_EQ(MonsterBodyModel(1010), 1010);
	EXPECT_EQ(MonsterColourVariant(1010), 0);

	struct Case {
		std::int32_t type, style;
	};
	const Case cases[] = {
		{5000, 89}, {5003, 87}, {5004, 110}, {5008, 90}, {5024, 90}, {5023, 108}, {5025, 111},
		{5043, 129}, {5044, 87}, {5098, 65}, {4999, 87},
	};
	for (const Case& c : cases)
		EXPECT_EQ(StyleOfMonsterAttack(c.type), c.style) << c.type;
}

TEST_F(MonsterTest, ANewMoveCancelsAllButStatusEffectsBlinkEndAndLanding)
{
	auto m = Monster();
	const ActionHandler kept[] = {
		ActionOf(&cObjectEnergized::ApplyStatusEffect), ActionOf(&cObjectEnergized::EndStatusEffect),
		ActionOf(&cObjectEnergized::EndBlink), ActionOf(&cObjectMOB::Land),
	};
	const ActionHandler dropped[] = {
		ActionOf(&cObjectEnergized::SetEffectColour), ActionOf(&cObjectMOB::MoveStep),
	};
	std::int32_t due = 1;
	for (const ActionHandler h : dropped) {
		ACTIONINFO a;
		a.due = due++;
		a.kind = ACTION_MONSTER;
		a.handler = h;
		m->actions.AddTail(a);
	}
	for (const ActionHandler h : kept) {
		ACTIONINFO a;
		a.due = due++;
		a.kind = ACTION_STATUS;
		a.handler = h;
		m->actions.AddTail(a);
		// A step follows each kept action, so removals and survivors alternate. A walk that skips
		// an entry after a removal would leave one of the steps behind.
		m->actions.AddTail(ACTIONINFO{due++, ACTION_MONSTER, 0, ActionOf(&cObjectMOB::MoveStep), {}});
	}
	m->CancelMoveActions();
	ASSERT_EQ(m->actions.GetCount(), 4);
	for (int i = 0; i < 4; ++i)
		EXPECT_TRUE(m->actions[i].handler == kept[i]) << i;
}

TEST_F(MonsterTest, AMoveStepsTowardTheCellAndStopsStanding)
{
	auto m = Monster();
	m->visual = new cBUVisual;
	m->MoveTo(11.0f, 10.0f, 1);
	// One cell: (g + 1 + o) x 10 steps with o 0.
	EXPECT_EQ(m->stepTotal, 20);
	EXPECT_EQ(m->stepCountdown, 20);
	EXPECT_EQ(m->busy, 1);
	EXPECT_EQ(m->animState, ANIM_WALK);
	// The cell is the target's from the start, while x and z travel there step by step. Code that
	// asks where the monster is gets different answers from the two during a move.
	EXPECT_EQ(m->cellX, 11);
	EXPECT_EQ(m->footprintWeight, 0x1000000u);
	EXPECT_EQ(m->moveStartSpeed, 50);
	EXPECT_NEAR(m->moveDirection[0], 1.0f, 1e-6f);

	const float tx = 11 * CELL_SIZE;
	const float tz = 10 * CELL_SIZE;
	// With countdown n a step covers 1 / (n + 1) of the rest: 1 / 21 at first, 1 / 2 at the last.
	// The product 20/21 x 19/20 x ... x 1/2 leaves 1 / 21.
	for (int i = 0; i < 20; ++i)
		m->MoveStep(tx, tz, 1, 0);
	EXPECT_EQ(m->stepCountdown, 0);
	// Each step makes 1 / (n + 1) of the rest: 1 / 21 of the cell remains.
	EXPECT_NEAR(m->x, tx - CELL_SIZE / 21, 1e-4f);
	EXPECT_GT(m->x, 10 * CELL_SIZE + 0.75f);
	// The visual walked there, turning slowly toward its way.
	EXPECT_NEAR(m->visual->position[0], m->x + CELL_CENTRE, 1e-5f);
	EXPECT_GT(m->visual->direction[0], 0.2f);
	EXPECT_GT(m->visual->direction[2], 0.0f);

	// A target of -1 is the sign to stop, not a place. It ends the walk, frees the monster and
	// restores the standing weight.
	m->MoveStep(-1, -1, 1, 0);
	EXPECT_EQ(m->animState, ANIM_STOP);
	EXPECT_EQ(m->busy, 0);
	EXPECT_EQ(m->footprintWeight, 0x10000u);
}

TEST_F(MonsterTest, AMoveToItsOwnCellOrOfARemovedMonsterDoesNothing)
{
	auto m = Monster();
	m->MoveTo(10.0f, 10.0f, 1);
	EXPECT_EQ(m->busy, 0);
	EXPECT_EQ(m->stepTotal, 0);
	m->removed = 1;
	m->MoveTo(14.0f, 10.0f, 1);
	EXPECT_EQ(m->busy, 0);
	EXPECT_EQ(m->cellX, 10);
}

TEST_F(MonsterTest, AMonsterThatStoppedWalkingOnItsCellEndsTheMove)
{
	auto m = Monster();
	m->MoveTo(11.0f, 10.0f, 1);
	// Most of the way made, then it turns to fire.
	m->x = 11 * CELL_SIZE - 0.3f;
	// The monster is no longer walking, and it is near enough to its target cell for the next step
	// to treat the move as finished.
	AnimationState::Set(m.get(), ANIM_TURN);
	// A stop still waiting in the list must go with the remaining steps, or it would later
	// interrupt whatever the monster does next.
	m->actions.AddTail(ACTIONINFO{1, ACTION_MONSTER, 0, ActionOf(&cObjectMOB::MoveStep), {-1, -1, 1, 0}});
	m->MoveStep(11 * CELL_SIZE, 10 * CELL_SIZE, 1, 0);
	EXPECT_EQ(m->actions.GetCount(), 0);
	EXPECT_EQ(m->busy, 0);
	EXPECT_EQ(m->footprintWeight, 0x10000u);
	EXPECT_NEAR(m->x, 11 * CELL_SIZE - 0.3f, 1e-6f);
}

TEST_F(MonsterTest, AFlyingMonsterMovesWithTheFlyingWeights)
{
	SPAWNINFO record = MonsterRecord();
	record.unitFlags = UNIT_FLYING;
	auto m = std::unique_ptr<cObjectMOB>(new cObjectMOB);
	ASSERT_TRUE(m->Init(record));
	EXPECT_EQ(m->footprintWeight, 0x100000u);
	m->MoveTo(10.0f, 12.0f, 1);
	// In the air both weights are 16 times those on the ground: 0x100000 standing and 0x10000000
	// moving, against 0x10000 and 0x1000000.
	EXPECT_EQ(m->footprintWeight, 0x10000000u);
	m->MoveStep(-1, -1, 1, 0);
	EXPECT_EQ(m->footprintWeight, 0x100000u);
	EXPECT_EQ(m->stampedWeight, 0x100000u);
}

// The schedule comes from the monster's timed actions: steps at i x 34 ms (speed 50), the
// stop 300 ms after the last; a jump's ten steps from 300 ms, stop 600 and landing 700.
TEST_F(MonsterTest, TheMoveScheduleRunsOnTheMonstersTimedActions)
{
	struct Case {
		std::int32_t mode;
		std::vector<std::int32_t> stepDues;
		std::int32_t stopDue;
		std::int32_t landDue;  // -1 none
	};
	std::vector<std::int32_t> walk;
	for (int i = 0; i < 20; ++i)
		walk.push_back(34 * i);
	std::vector<std::int32_t> jump;
	for (int i = 0; i < 10; ++i)
		jump.push_back(300 + 30 * i);
	// The walk's stop is counted from the end of the last interval: 20 x 34 + 300 = 980 ms,
	// although the last step itself is due at 646.
	const Case cases[] = {{1, walk, 20 * 34 + 300, -1}, {2, jump, 600, 700}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		auto m = Monster();
		m->MoveTo(11.0f, 10.0f, c.mode);
		std::vector<std::int32_t> steps;
		std::int32_t stop = -1;
		std::int32_t land = -1;
		for (int i = 0; i < m->actions.GetCount(); ++i) {
			const ACTIONINFO& a = m->actions[i];
			EXPECT_EQ(a.kind, ACTION_MONSTER);
			const std::int32_t at = a.due - static_cast<std::int32_t>(FakeTick::now);
			// Landing is told by its handler and must be tested first. Steps and stop share a
			// handler, and the -1 in the first argument separates them.
			if (a.handler == ActionOf(&cObjectMOB::Land))
				land = at;
			else if (a.arguments[0] == -1)
				stop = at;
			else
				steps.push_back(at);
		}
		EXPECT_EQ(steps, c.stepDues);
		EXPECT_EQ(stop, c.stopDue);
		EXPECT_EQ(land, c.landDue);

		// Run to the end: the monster stands on the cell's corner, free again.
		for (int t = 0; t <= 1000; t += 10) {
			// The clock runs to 1000 ms inclusive, past the walk's stop at 980 and the jump's
			// landing at 700.
			m->Update();
			FakeTick::now += 10;
		}
		// A walk ends 1 / 21 of a cell short of the corner, which a tolerance of 1 / 20 just
		// admits.
		EXPECT_NEAR(m->x, 11 * CELL_SIZE, CELL_SIZE / 20);
		EXPECT_EQ(m->busy, 0);
	}
}

TEST_F(MonsterTest, AnIdleMonsterTakesItsQueuedAction)
{
	auto m = Monster();
	m->queuedActions.Enqueue(ACTIONINFO{0, ACTION_MONSTER, 0, ActionOf(&cObjectMOB::Land), {1, 2, 0, 0}});
	// While busy is set the queue is left alone, so a queued action waits for the current one to
	// end however often Update runs.
	m->busy = 1;
	m->Update();
	EXPECT_EQ(m->queuedActions.GetCount(), 1);
	m->busy = 0;
	m->Update();
	EXPECT_EQ(m->queuedActions.GetCount(), 0);
}

TEST_F(MonsterTest, InitTagsHostileOrNeutralMonsters)
{
	struct Case {
		std::int32_t firstPartModel;
		std::uint8_t neutral;
		std::int32_t relation;
	};
	// First part models 1010 and 1999 are neutral, while 999 and 2000, on either side of the
	// thousand, are hostile. The relation shown by the visual follows the same decision.
	const Case cases[] = {{2345, 0, 35}, {1010, 1, 33}, {1999, 1, 33}, {2000, 0, 35}, {999, 0, 35}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.firstPartModel);
		SPAWNINFO record = MonsterRecord();
		record.firstPartModel = c.firstPartModel;
		auto m = std::unique_ptr<cObjectMOB>(new cObjectMOB);
		ASSERT_TRUE(m->Init(record));
		ASSERT_NE(m->visual, nullptr);
		EXPECT_EQ(m->neutral, c.neutral);
		EXPECT_EQ(m->visual->relation, c.relation);
		EXPECT_EQ(m->footprintWeight, 0x10000u);
	}
}

TEST_F(MonsterTest, SpawnCellsOffTheFieldBecomeZero)
{
	SPAWNINFO record = MonsterRecord();
	// One axis lies beyond the field and the other below zero, so both bounds are tried. Cell and
	// world position must be reset together, or they would name different places.
	record.cellX = 700;
	record.x = 700 * CELL_SIZE;
	record.cellY = -3;
	record.z = -3 * CELL_SIZE;
	auto m = std::unique_ptr<cObjectMOB>(new cObjectMOB);
	ASSERT_TRUE(m->Init(record));
	EXPECT_EQ(m->cellX, 0);
	EXPECT_EQ(m->cellY, 0);
	EXPECT_EQ(m->x, 0.0f);
	EXPECT_EQ(m->z, 0.0f);
}

TEST(MonsterSpeeds, StepIntervalsBySpeed)
{
	EXPECT_FLOAT_EQ(MoveStepInterval(0), 210.0f);
	EXPECT_FLOAT_EQ(MoveStepInterval(50), 34.0f);
	EXPECT_FLOAT_EQ(MoveStepInterval(124), 8.75f);
	EXPECT_FLOAT_EQ(MoveStepInterval(400), 8.75f);
	// Speed 4 gives a longer interval than speed 0, so zero is a case of its own and the interval
	// does not simply shrink with speed. At the other end 124 and 400 give the same 8.75.
	EXPECT_FLOAT_EQ(MoveStepInterval(4), 500.0f);
}
