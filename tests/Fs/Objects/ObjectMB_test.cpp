// Bases: watt gathering round by round under a fake clock (limit, full-watt voice spacing,
// stop and restart by state '4'), the state sub-codes, the command list of an own base,
// the production command's checks and what it sends, the lift and rally commands, a base
// without an AI, the member robot of an own base, the footprint and the 20-step turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FakeTick.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/BattleServices.h"
#include "Fs/LocalForces.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectModels.h"
#include "Fs/Status/PlayerLevel.h"
#include "Net/OwnMarkedObject.h"
#include "Net/SessionMessages.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "World/Visual/BUVisual.h"
#include "../../Screens/Lab/TestDesigns.h"

namespace {

constexpr std::uint32_t ME = 1025;
constexpr std::uint32_t SOMEONE_ELSE = 1026;
constexpr std::int32_t BASE_ID = 260001;

// What the base sent and announced.
struct Recorded {
	// Kinds that the tests meet: 5 when gathering resumes, 6 when the watt limit is reached, 8
	// when a robot costs more than there is.
	std::vector<int> voices;
	std::vector<std::int32_t> produced;
	struct Order {
		std::int32_t unit, target, x, y, command;
		char mode;
	};
	std::vector<Order> orders;
	std::vector<std::uint32_t> notices;  // text-table slots
};
// The recording calls are plain function pointers and cannot capture anything, so their results go
// into one global that SetUp empties for each test.
Recorded recorded;

// The entries are positional: voice, production, unit order, notice. The notice's first argument
// is dropped, so no test here can tell whom a notice was for.
const BaseOutputCalls RECORDING = {
	[](int kind) { recorded.voices.push_back(kind); },
	[](std::int32_t n) { recorded.produced.push_back(n); },
	[](std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command, char mode) {
		recorded.orders.push_back({unit, target, x, y, command, mode});
	},
	[](std::uint32_t, std::uint32_t slot) { recorded.notices.push_back(slot); },
};

SPAWNINFO BaseRecord(std::uint32_t owner)
{
	SPAWNINFO r{};
	r.id = BASE_ID;
	r.owner = owner;
	r.cellX = 12;
	r.cellY = 15;
	r.x = 12 * CELL_SIZE;
	r.z = 15 * CELL_SIZE;
	r.hitPoints = 500;
	r.maxHitPoints = 800;
	r.defence = 7;
	r.sight = 9;
	r.attack = 30;
	// The values differ from one another so that the reordering done by the copy shows. The second
	// is also the weapon type, from which the robot's style is taken.
	const std::int32_t models[6] = {20, 8103, 22, 23, 24, 25};
	for (int i = 0; i < 6; ++i)
		r.baseModels[i] = models[i];
	return r;
}

class BaseTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		recorded = Recorded{};
		SetBaseOutputCalls(&RECORDING);
		LocalPlayerId = ME;
		ScreenState = SCREEN_BATTLE;
		PlayerWatt = 0;
		PlayerMaxWatt = 0;
		PlayerLevel = 1;
		ProfileSlotValue = 0;
		CurrentChannelKind = 0;
		BattleStartFlag1 = 0;
		OwnMarkedObjectFlag = 0;
		// A value other than zero, so that the lift command's reset to 0 can be seen.
		TargetingMode = 2;
		test_designs::ClearAll();
		// Room for more units and no watt ceiling near: the summon's advisor voices stay
		// quiet unless a case is short of watt.
		BattleTimer.counters = BattleCounterValues{};
		*BattleTimer.counters.Slot('8') = 20;
		*BattleTimer.counters.Slot('+') = 1000;
		FakeTick::now = 1000000;
	}
	void TearDown() override
	{
		test_designs::ClearAll();
		BattleTimer.counters = BattleCounterValues{};
		SetBaseOutputCalls(nullptr);
		LocalPlayerId = 0;
		ScreenState = 0;
	}

	// An own base with a running watt round state set by hand.
	std::unique_ptr<cObjectMB> OwnBase()
	{
		// The base gets its record but no Init. Tests of the command list or of the watt limit
		// that depends on the player's level call Init themselves.
		auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
		base->CopyFromSpawn(BaseRecord(ME));
		return base;
	}

	FakeTick tick;
};

// Drives the watt ticks as their schedule would: one call per tick, 50 ms apart.
void RunWattTicks(cObjectMB& base, int ticks)
{
	for (int i = 0; i < ticks; ++i) {
		// The clock moves before the call because the tick measures the spacing of the full-watt
		// voice by it. The ticks are called directly here, not through Update and the timed
		// actions.
		FakeTick::now += 50;
		base.WattTick(100, 0, 0, 50);
	}
}

}  // namespace

TEST_F(BaseTest, WattRoundsGainNineEachUpToTheLimit)
{
	// Far from any full-watt voice of another test.
	FakeTick::now += 100000000;
	auto base = OwnBase();
	base->watt = 680;
	base->wattLimit = 700;
	// Zero means that no round is running and the next tick opens one; above zero it counts the
	// gaining ticks left, and -1 means gathering is stopped.
	base->wattTicksLeft = 0;

	// The tick that opens a round gains nothing; its nine followers one each.
	base->WattTick(100, 0, 0, 50);
	EXPECT_EQ(base->wattTicksLeft, 9);
	EXPECT_EQ(base->watt, 680);
	RunWattTicks(*base, 9);
	EXPECT_EQ(base->watt, 689);
	EXPECT_EQ(base->wattTicksLeft, 0);
	EXPECT_EQ(PlayerWatt, 689);
	EXPECT_EQ(PlayerMaxWatt, 700);
	EXPECT_TRUE(recorded.voices.empty());

	// The next rounds stop at the limit; the full-watt voice plays once.
	RunWattTicks(*base, 30);
	// The first of the 30 ticks opens a round and the next nine bring 698. The 11th opens another,
	// and the 13th reaches 700, where the watt stays although the ticks go on.
	EXPECT_EQ(base->watt, 700);
	EXPECT_EQ(PlayerWatt, 700);
	EXPECT_EQ(recorded.voices, std::vector<int>{6});

	// Not again within 20 seconds, again after them.
	FakeTick::now += 18000;
	// At most 17 x 50 + 18000 + 500 = 19350 ms have passed since the limit was reached, still
	// short of the 20 seconds.
	RunWattTicks(*base, 10);
	EXPECT_EQ(recorded.voices, std::vector<int>{6});
	FakeTick::now += 2000;
	// With the 2000 ms added at least 20 seconds lie behind the first voice, so a base that is
	// still full announces itself a second time.
	RunWattTicks(*base, 10);
	EXPECT_EQ(recorded.voices, (std::vector<int>{6, 6}));
}

TEST_F(BaseTest, OnlyTheOwnBaseIsTheBattlesWattAndAnnounces)
{
	auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
	base->CopyFromSpawn(BaseRecord(SOMEONE_ELSE));
	base->watt = 699;
	base->wattLimit = 700;
	// The round is already under way, so the first tick gains the missing watt and the other two
	// meet the limit. Another player's base gathers like an own one but leaves PlayerWatt at 42.
	base->wattTicksLeft = 5;
	PlayerWatt = 42;
	RunWattTicks(*base, 3);
	EXPECT_EQ(base->watt, 700);
	EXPECT_EQ(PlayerWatt, 42);
	EXPECT_TRUE(recorded.voices.empty());
}

TEST_F(BaseTest, StateFourStopsAndRestartsGatheringWithTheResumedVoice)
{
	auto base = OwnBase();
	base->watt = 100;
	base->wattLimit = 700;
	base->wattTicksLeft = 4;

	// The -1 outlasts the ticks that follow: they neither count it down nor open a round, so
	// nothing is gained until state '4' comes with 1.
	base->ApplyState('4', 0);
	EXPECT_EQ(base->wattTicksLeft, -1);
	EXPECT_EQ(base->resourcePause, 1);
	RunWattTicks(*base, 5);
	EXPECT_EQ(base->watt, 100);

	// The restart only sets the counter back to 0. The voice and the end of the pause are left to
	// the next tick.
	base->ApplyState('4', 1);
	EXPECT_EQ(base->wattTicksLeft, 0);
	// This tick sees the pause, plays the voice and clears the pause, which is why the voice does
	// not repeat. It also opens the round, so the nine ticks after it bring 100 to 109.
	base->WattTick(100, 0, 0, 50);
	EXPECT_EQ(recorded.voices, std::vector<int>{5});
	EXPECT_EQ(base->resourcePause, 0);
	RunWattTicks(*base, 9);
	EXPECT_EQ(base->watt, 109);
	EXPECT_EQ(recorded.voices, std::vector<int>{5});
}

// Through the object's own update and its timed actions: 9 watt every 500 ms; stop and
// restart; a restart while a round is pending does not double the rate.
TEST_F(BaseTest, WattGatheringRunsOnTheBasesTimedActions)
{
	auto base = OwnBase();
	base->watt = 0;
	base->wattLimit = 700;
	base->RestartWattTicks();
	base->Update();  // the opening tick
	// Nine of these ten updates gain one watt each and the tenth opens the next round, so a full
	// round takes 500 ms.
	for (int i = 0; i < 10; ++i) {
		FakeTick::now += 50;
		base->Update();
	}
	EXPECT_EQ(base->watt, 9);
	for (int i = 0; i < 20; ++i) {
		FakeTick::now += 50;
		base->Update();
	}
	EXPECT_EQ(base->watt, 27);

	// Gathering is already running here. Had the pending tick stayed beside the new one, the next
	// 1500 ms would bring 54 watt instead of 27.
	base->ApplyState('4', 1);
	for (int i = 0; i < 30; ++i) {
		FakeTick::now += 50;
		base->Update();
	}
	EXPECT_EQ(base->watt, 27 + 27);

	base->ApplyState('4', 0);
	for (int i = 0; i < 30; ++i) {
		FakeTick::now += 50;
		base->Update();
	}
	EXPECT_EQ(base->watt, 54);
	// This restart follows a real stop, so it is the one that speaks. The earlier restart came
	// without a pause and left no voice, hence a single entry for the whole test.
	base->ApplyState('4', 1);
	base->Update();
	EXPECT_EQ(recorded.voices, std::vector<int>{5});
}

TEST_F(BaseTest, StateSubCodes)
{
	struct Case {
		std::uint32_t owner;
		std::int32_t subCode;
		std::int32_t value;
		// '$' adds its value to the defence, 7 - 3 = 4 for instance. '\'' replaces the watt and
		// '(' the limit, each with its battle-wide copy, and both ignore negative values and bases
		// of other players. An unknown code changes nothing.
		std::int32_t defence, watt, wattLimit, playerWatt, playerMaxWatt;
	};
	// The base starts with defence 7, watt 50, limit 700; the battle's watt 11 of 22.
	const Case cases[] = {
		{ME, '$', 5, 12, 50, 700, 11, 22},
		{ME, '$', -3, 4, 50, 700, 11, 22},
		{ME, '\'', 300, 7, 300, 700, 300, 22},
		{ME, '\'', -1, 7, 50, 700, 11, 22},
		{SOMEONE_ELSE, '\'', 300, 7, 50, 700, 11, 22},
		{ME, '(', 800, 7, 50, 800, 11, 800},
		{ME, '(', -5, 7, 50, 700, 11, 22},
		{SOMEONE_ELSE, '(', 800, 7, 50, 700, 11, 22},
		{ME, 'Z', 1, 7, 50, 700, 11, 22},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.owner << " " << static_cast<char>(c.subCode) << " " << c.value);
		auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
		base->CopyFromSpawn(BaseRecord(c.owner));
		base->watt = 50;
		base->wattLimit = 700;
		// The battle's figures differ from the base's own 50 and 700, so a write to the wrong one
		// of the two cannot pass unnoticed.
		PlayerWatt = 11;
		PlayerMaxWatt = 22;
		base->ApplyState(c.subCode, c.value);
		EXPECT_EQ(base->defence, c.defence);
		EXPECT_EQ(base->watt, c.watt);
		EXPECT_EQ(base->wattLimit, c.wattLimit);
		EXPECT_EQ(PlayerWatt, c.playerWatt);
		EXPECT_EQ(PlayerMaxWatt, c.playerMaxWatt);
	}
}

TEST_F(BaseTest, CopyKeepsTheBaseModelsInTheirOrderAndGivesAnOwnBaseItsRobotsAi)
{
	auto base = OwnBase();
	// The record's third model, 22, moves to the end, and 24 and 25 change places. Code that
	// indexes baseModels must know whether it holds a record or a base.
	const std::int32_t expected[6] = {20, 8103, 23, 25, 24, 22};
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(base->baseModels[i], expected[i]) << i;
	EXPECT_EQ(base->footprintWeight, cObjectMB::FOOTPRINT_WEIGHT);
	EXPECT_EQ(base->rallyCellX, -1);
	EXPECT_EQ(base->hitPoints, 500);
	EXPECT_EQ(base->maxHitPoints, 800);
	EXPECT_EQ(base->attack, 30);
	ASSERT_NE(base->robot.ai, nullptr);
	// Types from 8102 on count up from style 81, so 8103 gives 82.
	EXPECT_EQ(base->robot.styleParameter, 82);  // weapon type 8103
	// The AI hangs on the member robot, not on the base itself, and another player's base has none
	// in that robot either.
	EXPECT_EQ(base->ai, nullptr);

	auto other = std::unique_ptr<cObjectMB>(new cObjectMB);
	other->CopyFromSpawn(BaseRecord(SOMEONE_ELSE));
	EXPECT_EQ(other->robot.ai, nullptr);
}

TEST_F(BaseTest, AnOwnBasesCommandsFollowTheSlotValueAndTheThirdModel)
{
	struct Case {
		std::int32_t slotValue;
		std::int32_t thirdModel;
		// 11010 is offered in each case. 11009 needs a slot value of 10, and 11011 needs a third
		// model other than -1.
		std::vector<std::int32_t> tail;  // after 11000..11008
	};
	const Case cases[] = {
		{10, 22, {11009, 11010, 11011}},
		{10, -1, {11009, 11010}},
		{9, 22, {11010, 11011}},
		{0, -1, {11010}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.slotValue << " " << c.thirdModel);
		// Slot value, level and watt have to be in place before Init, which builds the command
		// list and the watt figures from them.
		ProfileSlotValue = c.slotValue;
		PlayerLevel = 26;
		PlayerWatt = 120;
		SPAWNINFO record = BaseRecord(ME);
		record.baseModels[2] = c.thirdModel;
		auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
		ASSERT_TRUE(base->Init(record));
		std::vector<std::int32_t> expected;
		for (std::int32_t n = 11000; n <= 11008; ++n)
			expected.push_back(n);
		expected.insert(expected.end(), c.tail.begin(), c.tail.end());
		expected.push_back(0);
		// The closing zero is compared too, because readers of the list depend on it to find the
		// end.
		const std::vector<std::int32_t> got(base->commands, base->commands + expected.size());
		EXPECT_EQ(got, expected);
		EXPECT_EQ(base->watt, 120);
		// For level 26 this comes to 104 + 696 = 800.
		EXPECT_EQ(base->wattLimit, 4 * 26 + 696);
		EXPECT_EQ(base->wattTicksLeft, 0);
	}

	// Another player's base offers nothing.
	auto other = std::unique_ptr<cObjectMB>(new cObjectMB);
	ASSERT_TRUE(other->Init(BaseRecord(SOMEONE_ELSE)));
	EXPECT_EQ(other->commands[0], 0);
}

TEST_F(BaseTest, ProductionChecksTheDesignNumberBeforeTheDesignAndSendsItsNumber)
{
	struct Case {
		const char* what;
		std::int32_t command;
		std::int32_t slotValue;
		// The design number is 10 x set + (command - 11000) + 1, so 11003 in set 1 gives 14. A set
		// outside 0 to 2 counts as 0.
		std::int32_t set;
		std::int32_t channel;
		std::int32_t watt;
		// These three lists show where a command ended. A refused design number and an incomplete
		// design leave all of them empty, an overloaded design or an original-only part leaves a
		// notice, and a lack of watt leaves voice 8.
		std::vector<std::int32_t> produced;
		std::vector<int> voices;
		std::vector<std::uint32_t> notices;
	};
	// Designs 1 (set 0, n 0), 10 (set 0, n 9), 14 (set 1, n 3) cost 50; 21 is overloaded,
	// 22 mounts an original-only part, 23 is not complete.
	const Case cases[] = {
		{"first design", 11000, 0, 0, 0, 100, {1}, {}, {}},
		{"set 1", 11003, 0, 1, 0, 100, {14}, {}, {}},
		{"a set beyond 2 is set 0", 11000, 0, 7, 0, 100, {1}, {}, {}},
		{"a negative set is set 0", 11000, 0, -1, 0, 100, {1}, {}, {}},
		{"the tenth needs slot value 10", 11009, 9, 0, 0, 100, {}, {}, {}},
		{"the tenth with slot value 10", 11009, 10, 0, 0, 100, {10}, {}, {}},
		{"the rally command is no design", 11010, 10, 2, 0, 100, {}, {}, {}},
		{"11012 is no design", 11012, 10, 2, 0, 100, {}, {}, {}},
		{"beyond the base commands", 11013, 10, 0, 0, 100, {}, {}, {}},
		{"below them", 10999, 10, 0, 0, 100, {}, {}, {}},
		{"overloaded", 11000, 0, 2, 0, 100, {}, {}, {1283}},
		{"original-only part", 11001, 0, 2, 0, 100, {}, {}, {92}},
		{"incomplete", 11002, 0, 2, 0, 100, {}, {}, {}},
		{"short of watt", 11000, 0, 0, 0, 49, {}, {8}, {}},
		{"exactly the cost", 11000, 0, 0, 0, 50, {1}, {}, {}},
		{"no cost in channel 19", 11000, 0, 0, 19, 0, {1}, {}, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		recorded = Recorded{};
		ProfileSlotValue = c.slotValue;
		// Designs are global and altered further down, so each case builds them anew.
		test_designs::ClearAll();
		AssemblySet = c.set;
		CurrentChannelKind = c.channel;
		PlayerWatt = c.watt;
		// Each complete design's parts sum to a baseValue of 40 and a "Watt" of 10.
		for (const std::int32_t n : {1, 10, 14, 21, 22}) {
			RobotAssembly& design = test_designs::MakeCompleteDesign(n, 100, 10);
			design.Part(0)->baseValue = 40;
			design.Part(1)->stats[STAT_WATT] = 10;
			// The summary must be computed after the part values are set, or the cost of 40 + 10 =
			// 50 would not be in it.
			design.ComputeSummary();
		}
		// The array counts from 0, so index 20 is design 21. The part is altered after its summary
		// was made, and the command still has to notice the overload.
		RobotAssemblies[20].Part(0)->s1 = 19;  // below the 20 its arm and back part load
		RobotAssemblies[21].Part(1)->catalogNo = 1450;  // a part of the original line
		test_designs::AddOwnPart(' ', 2301);  // design 23 owns its body only
		test_designs::MountDesign(23, 2301, 2302, 2303);
		auto base = OwnBase();
		base->IssueCommand(c.command);
		EXPECT_EQ(recorded.produced, c.produced);
		EXPECT_EQ(recorded.voices, c.voices);
		EXPECT_EQ(recorded.notices, c.notices);
		EXPECT_TRUE(recorded.orders.empty());
	}
}

TEST_F(BaseTest, RallyArmsTheNextGroundClickAndOtherCommandsDisarmIt)
{
	auto base = OwnBase();
	base->IssueCommand(11010);
	EXPECT_EQ(base->rallyPlacement, 1);
	// Design 5 does not exist here, so nothing is produced, yet the placement is dropped. The same
	// holds for 11012, which has no effect of its own: disarming does not depend on the command's
	// success.
	base->IssueCommand(11004);
	EXPECT_EQ(base->rallyPlacement, 0);
	base->IssueCommand(11010);
	base->IssueCommand(11012);
	EXPECT_EQ(base->rallyPlacement, 0);
}

TEST_F(BaseTest, LiftSendsTheSelfTargetedOrderAndClearsTheTargeting)
{
	auto base = OwnBase();
	base->IssueCommand(11011);
	ASSERT_EQ(recorded.orders.size(), 1u);
	const Recorded::Order& o = recorded.orders[0];
	EXPECT_EQ(o.unit, BASE_ID);
	EXPECT_EQ(o.target, BASE_ID);
	EXPECT_EQ(o.x, 0);
	EXPECT_EQ(o.y, 0);
	EXPECT_EQ(o.command, 1);
	EXPECT_EQ(o.mode, 32);
	EXPECT_EQ(TargetingMode, 0);
}

TEST_F(BaseTest, ABaseWithoutAnAiTakesCommandsAndTicks)
{
	auto base = std::unique_ptr<cObjectMB>(new cObjectMB);
	base->CopyFromSpawn(BaseRecord(SOMEONE_ELSE));
	ASSERT_EQ(base->robot.ai, nullptr);
	test_designs::MakeCompleteDesign(1);
	// Ample watt and a complete first design let the production command get past its checks, so
	// the path behind them also runs without an AI.
	PlayerWatt = 1000;
	for (std::int32_t command = 10990; command <= 11020; ++command)
		base->IssueCommand(command, 3, 4, 5);
	base->AiTick(0, 0, 0, 0);
	base->Update();
	// Nothing is compared; the test passes if none of the calls trips over the missing AI.
	SUCCEED();
}

TEST_F(BaseTest, TheFootprintFollowsTheBaseUntilItIsRemoved)
{
	auto base = OwnBase();
	// The stamped cell is remembered apart from the current one, with -1 for none yet, so that a
	// later stamp knows which cell to leave.
	EXPECT_EQ(base->stampedCellX, -1);
	base->cellX = 10;
	base->cellY = 11;
	base->StampFootprint();
	EXPECT_EQ(base->stampedCellX, 10);
	EXPECT_EQ(base->stampedCellY, 11);
	EXPECT_EQ(base->stampedWeight, cObjectMB::FOOTPRINT_WEIGHT);
	base->cellX = 20;
	base->cellY = 14;
	base->StampFootprint();
	EXPECT_EQ(base->stampedCellX, 20);
	EXPECT_EQ(base->stampedCellY, 14);
	// Once the base is marked, a stamp must not put it back on the map, so the remembered cell
	// stays at 20 although cellX is now 5.
	base->removed = 1;
	base->cellX = 5;
	base->StampFootprint();
	EXPECT_EQ(base->stampedCellX, 20);
}

TEST_F(BaseTest, FaceToTurnsTheVisualOntoTheAimInTwentySteps)
{
	auto base = OwnBase();
	base->y = 0;
	base->visual = new cBUVisual;
	const float start[4] = {0, 0, 1, 0};
	base->visual->SetDirection(start, 0);
	// Due east of the base, on the ground.
	base->FaceTo(base->cellX + 6, base->cellY);
	EXPECT_EQ(base->stepCountdown, 20);
	EXPECT_EQ(base->stepTotal, 20);

	// The first step (countdown 20) turns by the floor rate of 0.1 radians.
	base->FaceStep(0, 0, 0, 0);
	// The angle runs from the z axis toward the x axis and starts at 0. An even share of the
	// quarter turn would be 1.571 / 20 = 0.079, less than the floor, so the floor rate applies.
	EXPECT_NEAR(std::atan2(base->visual->direction[0], base->visual->direction[2]), 0.1f, 1e-4f);
	// At 0.1 radians a step the aim is reached before the twentieth call, and the remaining steps
	// must hold it without overshooting.
	for (int i = 1; i < 20; ++i)
		base->FaceStep(0, 0, 0, 0);
	EXPECT_EQ(base->stepCountdown, 0);
	EXPECT_NEAR(base->visual->direction[0], 1.0f, 1e-4f);
	EXPECT_NEAR(base->visual->direction[1], 0.0f, 1e-4f);
	EXPECT_NEAR(base->visual->direction[2], 0.0f, 1e-4f);
}

// The twenty turn steps come from the base's timed actions, 50 ms apart from now.
TEST_F(BaseTest, FaceToSchedulesItsStepsFiftyMillisecondsApart)
{
	auto base = OwnBase();
	base->y = 0;
	base->visual = new cBUVisual;
	const float start[4] = {0, 0, 1, 0};
	base->visual->SetDirection(start, 0);
	base->FaceTo(base->cellX - 6, base->cellY);
	std::vector<std::int32_t> dues;
	for (int i = 0; i < base->actions.GetCount(); ++i) {
		// The handler is compared because the list may hold other actions as well. Subtracting the
		// clock turns the due times into offsets from now.
		if (base->actions[i].handler == ActionOf(&cObjectMB::FaceStep))
			dues.push_back(base->actions[i].due - static_cast<std::int32_t>(FakeTick::now));
	}
	std::vector<std::int32_t> expected;
	for (int k = 0; k < 20; ++k)
		expected.push_back(50 * k);
	EXPECT_EQ(dues, expected);
	// The first step is due at once, so the update comes before the clock moves. The twentieth
	// update then runs at 950 ms, just when the last step is due.
	for (int i = 0; i < 20; ++i) {
		base->Update();
		FakeTick::now += 50;
	}
	EXPECT_EQ(base->stepCountdown, 0);
	EXPECT_NEAR(base->visual->direction[0], -1.0f, 1e-4f);
}

TEST(BaseModels, ModelNumbersBeyondTheModelIdsNameNoModel)
{
	EXPECT_EQ(ObjectModelId(-1), -1);
	EXPECT_EQ(ObjectModelId(20), 20);
	EXPECT_EQ(ObjectModelId(667), 667);
	EXPECT_EQ(ObjectModelId(8000), 611);
	// Numbers up to 667 stand for themselves, while larger ones are mapped down into the same ids.
	// 8151 lands on the highest id, and the number after it has none left and gives -1.
	EXPECT_EQ(ObjectModelId(8151), 667);
	EXPECT_EQ(ObjectModelId(8152), -1);
	EXPECT_EQ(ObjectModelId(8999), -1);
	EXPECT_EQ(ObjectModelId(5043), 486);
}

TEST(BaseModels, WeaponStyles)
{
	struct Case {
		std::int32_t type, style;
	};
	// The cases sit at the edges of the ranges: 3000 to 3008 run from 33 to 41, and the numbers on
	// either side fall back to 32. KEEP_STYLE is a separate result, not that fallback.
	const Case cases[] = {
		{2999, 32}, {3000, 33}, {3008, 41}, {3009, 32}, {3027, KEEP_STYLE}, {3029, KEEP_STYLE}, {3056, 42},
		{3069, 65}, {3070, 32}, {3499, 32}, {3500, 75}, {3505, 79}, {3506, 32}, {8101, 32}, {8102, 81},
		{8107, 86}, {8108, 32},
	};
	for (const Case& c : cases)
		EXPECT_EQ(StyleOfWeaponType(c.type), c.style) << c.type;
}
