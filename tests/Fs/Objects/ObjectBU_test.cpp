// Robot units without a device: the command list by kind, mode and design, the copy of the
// spawn record (the design's attack style, the bounded name), the state sub-codes with the
// buff sums, the orders that reach the unit AI or the server, firing and the refused shot,
// the rebuild's new form, and the weapon tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FakeTick.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Net/SessionMessages.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "World/Visual/Visual.h"
#include "../../Screens/Lab/TestDesigns.h"

namespace {

// Both the owner in RobotRecord and the LocalPlayerId of the fixture, so a robot copied from the
// plain record is an own one.
constexpr std::uint32_t LOCAL_PLAYER = 1234;
constexpr std::int32_t ROBOT_ID = 110001;

// A walking robot of the local player. Fields not named here are 0 from the memset, maxHitPoints
// among them. The stats leave a remainder on purpose: speed 50 is base 40 + bonus 5 + 5 more,
// attack 20 is base 15 + 5 more. Note that speed is index 7 in baseValues but index 6 in
// bonusValues.
SPAWNINFO RobotRecord()
{
	SPAWNINFO record;
	std::memset(&record, 0, sizeof record);
	record.id = ROBOT_ID;
	record.owner = LOCAL_PLAYER;
	record.slotValue = 1;
	record.speed = 50;
	record.unitFlags = UNIT_GROUND;
	record.hitPoints = 300;
	record.attack = 20;
	record.baseValues[1] = 15;  // base attack
	record.baseValues[7] = 40;  // base speed
	record.bonusValues[6] = 5;  // bonus speed
	record.attackStyle = 32;
	record.targetClass = 34;
	// The models are set to -1, which names no part, because the zero left by the memset would not
	// say so.
	record.firstPartModel = -1;
	record.secondPartModel = -1;
	record.weaponType = -1;
	for (std::int32_t& model : record.baseModels)
		model = -1;
	return record;
}

// Every test starts from a known battle: the local player, mode 0, empty designs.
class RobotUnit : public ::testing::Test {
protected:
	// Player id, screen mode and designs are globals that the robot code reads, so they are set
	// before each test instead of being taken as the last one left them.
	void SetUp() override
	{
		LocalPlayerId = LOCAL_PLAYER;
		ScreenMode = 0;
		test_designs::ClearAll();
	}
	void TearDown() override
	{
		test_designs::ClearAll();
		ScreenMode = 0;
		// The effects of a stun and the targets of the order tests stand in the global object list
		// and would be counted or found by the next test.
		DestroyAllObjects();
	}
	FakeTick clock;
};

// What design 1 mounts: nothing, a '"' part whose first stat names a special, or a '#'
// item mounted in design 2 (a tower item) or of catalogue 6049 mounted in design 7 (a
// special item).
enum class Mount { Plain, SpecialPart, TowerItem, SpecialItem };

// Clears first, so that a loop over cases does not carry the mounts of the previous case along.
// The part goes in as the fourth argument of MountDesign, the item as the fifth.
void MountDesignOne(Mount mount)
{
	test_designs::ClearAll();
	switch (mount) {
	case Mount::Plain: break;
	case Mount::SpecialPart: {
		ItemRecord& part = test_designs::AddOwnPart('"', 31);
		// This number turns up as the robot's specialKind when the record brings -1.
		part.stats[STAT_HP] = 12;
		test_designs::MountDesign(1, 0, 0, part.id);
		break;
	}
	case Mount::TowerItem:
	case Mount::SpecialItem: {
		ItemRecord& item = test_designs::AddOwnPart('#', 41);
		// The 7 is also the specialKind that the special item case expects. The tower item leaves
		// specialKind at 0 and shows up as command 10008 in slot 9 instead.
		item.assemblyNo = mount == Mount::TowerItem ? 2 : 7;
		item.catalogNo = mount == Mount::TowerItem ? 6000 : 6049;
		test_designs::MountDesign(1, 0, 0, 0, item.id);
		break;
	}
	}
}

// Copies the list up to and including its closing 0, so the expected lists check the length too,
// and whatever stands behind the 0 is not compared.
std::vector<std::int32_t> CommandsOf(const cObjectBU& robot)
{
	std::vector<std::int32_t> list;
	for (std::int32_t command : robot.commands) {
		list.push_back(command);
		if (command == 0)
			break;
	}
	return list;
}

}  // namespace

// Slots keep their place and a missing command is the blank 10011. Slot 0 (move) is blank at speed
// 0 and at 130, slot 1 (attack) at base attack 0. Slot 6 holds 10006 for a special, or 11011 for a
// tower. Slot 8 holds 10007 for style 33 with class 32, which special 5 suppresses and special 94
// does not. Slot 9 holds 10008 for a tower item. Mode 1 ends the list after eight slots; mode 3
// and towers end it after nine.
TEST_F(RobotUnit, CommandListFollowsKindModeAndDesign)
{
	struct Case {
		const char* what;
		std::int32_t kind;
		std::int32_t speed;
		std::int32_t baseAttack;
		std::int32_t attackStyle;
		std::int32_t targetClass;
		std::int32_t specialKind;
		int screenMode;
		Mount design;
		std::vector<std::int32_t> commands;
		// The robot's specialKind after both calls, since a design can replace the one from the
		// record: -1 becomes 12 in the special part case.
		std::int32_t specialAfter;
	};
	constexpr Mount plain = Mount::Plain;
	constexpr Mount specialPart = Mount::SpecialPart;
	constexpr Mount towerItem = Mount::TowerItem;
	constexpr Mount specialItem = Mount::SpecialItem;
	const Case cases[] = {
		{"walker", 0, 50, 15, 32, 34, 0, 0, plain,
			{10000, 10001, 10002, 10003, 10004, 10005, 10011, 10011, 10011, 10011, 0}, 0},
		{"ground attacker", 0, 50, 15, 33, 32, 0, 0, plain,
			{10000, 10001, 10002, 10003, 10004, 10005, 10011, 10011, 10007, 10011, 0}, 0},
		{"ground attacker with special 94", 0, 50, 15, 33, 32, 94, 0, plain,
			{10000, 10001, 10002, 10003, 10004, 10005, 10006, 10011, 10007, 10011, 0}, 94},
		{"ground attacker with special 5", 0, 50, 15, 33, 32, 5, 0, plain,
			{10000, 10001, 10002, 10003, 10004, 10005, 10006, 10011, 10011, 10011, 0}, 5},
		{"ground attacker on the plaza", 0, 50, 15, 33, 32, 0, 1, plain, {10000, 10001, 10002, 10003, 10004, 10005,
			10011, 10011, 0}, 0},
		{"standing, unarmed", 0, 0, 0, 32, 34, 0, 0, plain,
			{10011, 10011, 10002, 10003, 10004, 10005, 10011, 10011, 10011, 10011, 0}, 0},
		{"too fast to be ordered about", 0, 130, 15, 32, 34, 0, 0, plain,
			{10011, 10001, 10002, 10003, 10004, 10005, 10011, 10011, 10011, 10011, 0}, 0},
		{"tower", 5, 0, 15, 32, 34, 0, 0, plain, {10011, 10001, 10002, 10003, 10004, 10005, 11011, 10011, 10011, 0}, 0},
		{"special from the design's part", 0, 50, 15, 32, 34, -1, 0, specialPart,
			{10000, 10001, 10002, 10003, 10004, 10005, 10006, 10011, 10011, 10011, 0}, 12},
		{"tower item", 0, 50, 15, 32, 34, 0, 0, towerItem,
			{10000, 10001, 10002, 10003, 10004, 10005, 10011, 10011, 10011, 10008, 0}, 0},
		{"tower item on the pk zone", 0, 50, 15, 32, 34, 0, 3, towerItem, {10000, 10001, 10002, 10003, 10004, 10005,
			10011, 10011, 10011, 0}, 0},
		{"special item", 0, 50, 15, 32, 34, 0, 0, specialItem,
			{10000, 10001, 10002, 10003, 10004, 10005, 10006, 10011, 10011, 10011, 0}, 7},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = c.screenMode;
		MountDesignOne(c.design);
		SPAWNINFO record = RobotRecord();
		record.kind = c.kind;
		record.speed = c.speed;
		record.baseValues[1] = c.baseAttack;
		record.attackStyle = c.attackStyle;
		record.targetClass = c.targetClass;
		record.specialKind = c.specialKind;
		cObjectBU robot;
		robot.CopyFromSpawn(record);
		robot.BuildCommandList(record);
		EXPECT_EQ(CommandsOf(robot), c.commands);
		EXPECT_EQ(robot.specialKind, c.specialAfter);
	}
}

// With a telling value in each design, a slot that wrongly reached one would show 9, 33 or 32
// instead of -1. The slots tried are both ends of the range, their neighbours, a negative number
// and a huge one.
TEST_F(RobotUnit, DesignsAreReadOnlyForSlotsOneToThirty)
{
	// Every design mounts a '"' part with a special and an attack: only slots 1..30 may
	// reach one.
	for (std::int32_t n = 1; n <= ROBOT_ASSEMBLY_COUNT; ++n) {
		ItemRecord& part = test_designs::AddOwnPart('"', 1000 + n);
		part.stats[STAT_HP] = 9;
		part.b7 = 33;
		part.b6 = 32;
		test_designs::MountDesign(n, 0, 0, part.id);
	}
	for (std::int32_t slot : {-1, 0, 1, 30, 31, 1000000}) {
		SCOPED_TRACE(slot);
		const bool valid = slot >= 1 && slot <= 30;
		EXPECT_EQ(FindRobotAssembly(slot) != nullptr, valid);
		SPAWNINFO record = RobotRecord();
		record.slotValue = slot;
		// All three fields are -1, the value that makes the copy and the command list turn to the
		// design; any other value could hide the lookup.
		record.specialKind = -1;
		record.attackStyle = -1;
		record.targetClass = -1;
		cObjectBU robot;
		robot.CopyFromSpawn(record);
		robot.BuildCommandList(record);
		EXPECT_EQ(robot.specialKind, valid ? 9 : -1);
		EXPECT_EQ(robot.attackStyle, valid ? 33 : -1);
		EXPECT_EQ(robot.targetClass, valid ? 32 : -1);
	}
}

// Style and class come from the design as a pair: in the first row the style -1 brings in 33 and
// also replaces the record's class 34 by 32. A style already given keeps both, and another
// player's robot keeps -1 although its slot number names a filled design.
TEST_F(RobotUnit, CopyTakesTheDesignsAttackOnlyForOwnRobotsWithoutOne)
{
	ItemRecord& part = test_designs::AddOwnPart('"', 51);
	part.b7 = 33;
	part.b6 = 32;
	test_designs::MountDesign(5, 0, 0, part.id);
	struct Case {
		std::uint32_t owner;
		std::int32_t attackStyle;
		std::int32_t expectedStyle;
		std::int32_t expectedClass;
	} cases[] = {
		{LOCAL_PLAYER, -1, 33, 32},
		{LOCAL_PLAYER, 32, 32, 34},
		{LOCAL_PLAYER + 1, -1, -1, 34},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.owner);
		SPAWNINFO record = RobotRecord();
		record.slotValue = 5;
		record.owner = c.owner;
		record.attackStyle = c.attackStyle;
		cObjectBU robot;
		robot.CopyFromSpawn(record);
		EXPECT_EQ(robot.attackStyle, c.expectedStyle);
		EXPECT_EQ(robot.targetClass, c.expectedClass);
		EXPECT_EQ(robot.own, c.owner == LOCAL_PLAYER ? 1 : 0);
	}
}

// The robot starts with leftovers of an earlier use, so the checks show that the copy resets them
// instead of relying on a new object. The name is cut to 20 characters. The record's maxHitPoints
// is 0, so the maximum is taken from the 300 hit points.
TEST_F(RobotUnit, CopyResetsMotionAndBoundsTheName)
{
	SPAWNINFO record = RobotRecord();
	std::memset(record.name, 'A', sizeof record.name);  // no terminator at all
	cObjectBU robot;
	robot.removed = 1;
	robot.moving = 1;
	robot.requestMode = 40;
	robot.channelValue = 3;
	robot.CopyFromSpawn(record);
	EXPECT_EQ(std::string(robot.name), std::string(20, 'A'));
	EXPECT_EQ(robot.removed, 0);
	EXPECT_EQ(robot.moving, 0);
	EXPECT_EQ(robot.requestMode, 35);
	EXPECT_EQ(robot.channelValue, 0);
	EXPECT_EQ(robot.footprintWeight, 1u);
	EXPECT_EQ(robot.hitPoints, 300);
	EXPECT_EQ(robot.maxHitPoints, 300);
	EXPECT_EQ(robot.remainders[6], 50 - 40 - 5);  // speed
	EXPECT_EQ(robot.remainders[1], 20 - 15);      // attack
}

// The steps run on one robot, so each row includes the rows before it. Codes '$' and '%' add to
// defence and attack: 10 + 5 - 2 = 13 with a sum of 3. Code '&' sets the speed outright, and its
// sum is what remains after base 40, bonus 5 and remainder 5, so 70 gives 20 and 30 gives -20.
// Code '1' sets the period, with its sum measured from the first 100: 80 gives -20, then 120 gives
// 20, not 40.
TEST_F(RobotUnit, StateSubCodesChangeStatsAndBuffSums)
{
	SPAWNINFO record = RobotRecord();
	record.defence = 10;
	record.attackPeriod = 100;
	cObjectBU robot;
	robot.CopyFromSpawn(record);
	struct Step {
		char code;
		std::int32_t value;
		std::int32_t attack, defence, period, speed;
		std::int32_t buffs[4];  // attack, defence, attack period, speed
	};
	const Step steps[] = {
		{'$', 5, 20, 15, 100, 50, {0, 5, 0, 0}},
		{'$', -2, 20, 13, 100, 50, {0, 3, 0, 0}},
		{'%', 7, 27, 13, 100, 50, {7, 3, 0, 0}},
		{'&', 70, 27, 13, 100, 70, {7, 3, 0, 70 - 40 - 5 - 5}},
		{'&', 30, 27, 13, 100, 30, {7, 3, 0, 30 - 40 - 5 - 5}},
		{'1', 40, 27, 13, 100, 30, {7, 3, 0, -20}},    // below 50: no period
		{'1', 80, 27, 13, 80, 30, {7, 3, -20, -20}},
		{'1', 120, 27, 13, 120, 30, {7, 3, 20, -20}},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(std::string(1, s.code) + std::to_string(s.value));
		robot.ApplyState(s.code, s.value);
		EXPECT_EQ(robot.attack, s.attack);
		EXPECT_EQ(robot.defence, s.defence);
		EXPECT_EQ(robot.attackPeriod, s.period);
		EXPECT_EQ(robot.speed, s.speed);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(robot.buffSums[i], s.buffs[i]) << i;
	}
}

// The effect needs kind 0 and a ground or flying flag; a robot with neither flag is stunned all
// the same but shows nothing.
TEST_F(RobotUnit, StunStartsTheCountdownAndKindZeroShowsAnEffect)
{
	struct Case {
		std::int32_t kind;
		std::uint32_t unitFlags;
		std::uint32_t effects;
	} cases[] = {{0, UNIT_GROUND, 1}, {0, UNIT_FLYING, 1}, {0, 0, 0}, {1, UNIT_GROUND, 0}, {2, UNIT_FLYING, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		// Effects of the previous case would still stand in the global list and be counted again.
		DestroyAllObjects();
		SPAWNINFO record = RobotRecord();
		record.unitFlags = c.unitFlags;
		cObjectBU robot;
		robot.CopyFromSpawn(record);
		// A count left over from an earlier stun, which the new one has to set back to 0.
		robot.stunSteps = 4;
		robot.ApplyState('J', c.kind);
		EXPECT_EQ(robot.stunKind, c.kind);
		EXPECT_EQ(robot.stunCountdown, 1300);
		EXPECT_EQ(robot.stunSteps, 0);
		std::uint32_t effects = 0;
		// The list is walked under its lock, and the lock is released before the check.
		LockObjectList();
		for (const cObject* object = FirstObject(); object != nullptr; object = object->next)
			effects += (object->classFlags & OBJECT_EFFECT) != 0 ? 1 : 0;
		UnlockObjectList();
		EXPECT_EQ(effects, c.effects);
	}
}

namespace {

// What the orders handed on.
struct OrderLog {
	// One call as text and numbers. The defaulted comparison lets whole logs be compared at once,
	// so a missing, extra or reordered call fails as well.
	struct Entry {
		std::string call;
		std::int32_t command, x, y, target;
		bool operator==(const Entry&) const = default;
	};
	// Static because the logging lambdas capture nothing and can reach only data that exists
	// outside a test object.
	static inline std::vector<Entry> entries;
	// The id that the target check accepts; 0 accepts no registered target used here.
	static inline std::int32_t validTarget = 0;
};

std::ostream& operator<<(std::ostream& out, const OrderLog::Entry& e)
{
	return out << e.call << "(" << e.command << ", " << e.x << ", " << e.y << ", " << e.target << ")";
}

// Stands in for the four ways out of an order: the AI call logged as "queue", the AI call logged
// as "back", the check of a target, and the message to the server. A test can so see where an
// order went without running the AI or a connection.
const RobotOrderCalls LOGGED_CALLS = {
	[](cBUAI&, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target) {
		OrderLog::entries.push_back({"queue", command, x, y, target});
	},
	[](cBUAI&, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target) {
		OrderLog::entries.push_back({"back", command, x, y, target});
	},
	[](const cBUAI&, const cObject* target) { return target != nullptr && target->id == OrderLog::validTarget; },
	[](std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command, char mode) {
		// The messages sent here are those of specials acting on the robot itself, so unit and
		// target must agree, and one of them is enough for the log.
		EXPECT_EQ(unit, target);
		EXPECT_EQ(mode, ' ');
		OrderLog::entries.push_back({"send", command, x, y, unit});
	},
};

// Puts the logging calls in place of the real ones and empties the log, which is static and would
// otherwise still hold the entries of the previous test.
class RobotOrders : public RobotUnit {
protected:
	void SetUp() override
	{
		RobotUnit::SetUp();
		SetRobotOrderCalls(&LOGGED_CALLS);
		OrderLog::entries.clear();
		OrderLog::validTarget = 0;
	}
	void TearDown() override
	{
		// The replacement is global too, so it is taken out before the base class clears the
		// battle.
		SetRobotOrderCalls(nullptr);
		RobotUnit::TearDown();
	}
};

// An object in the world list shown with a relation (32 own, 33 friendly, 34 other).
TestObject* AddTarget(std::int32_t id, cVisual& visual, std::int32_t relation)
{
	visual.relation = relation;
	// Orders name their target by id, so the object has to be registered in the list to be found.
	TestObject* object = NewTestObject(id);
	object->visual = &visual;
	RegisterObject(object);
	return object;
}

}  // namespace

// An attack on a target the AI accepts is turned from 10001 into 10009; on any other target, or
// none, it stays 10001. The commands 10006, 10008 and 11011 need a point, and one negative
// coordinate is enough to drop them, while stop passes with -1, -1. The blank 10011 and the bare
// 11000 hand on nothing.
TEST_F(RobotOrders, IssueCommandReachesTheAiOrTheServer)
{
	cVisual enemyLook;
	cVisual otherLook;
	AddTarget(160001, enemyLook, cVisual::RELATION_OTHER);
	AddTarget(160002, otherLook, cVisual::RELATION_OTHER);
	OrderLog::validTarget = 160001;
	using E = OrderLog::Entry;
	struct Case {
		const char* what;
		std::int32_t specialKind;
		std::int32_t command, x, y, target;
		std::vector<E> expected;
	};
	const Case cases[] = {
		{"move", 0, 10000, 4, 5, 0, {{"queue", 10000, 4, 5, 0}}},
		{"attack a valid target", 0, 10001, 4, 5, 160001, {{"queue", 10009, 4, 5, 160001}}},
		{"attack another", 0, 10001, 4, 5, 160002, {{"queue", 10001, 4, 5, 160002}}},
		{"attack nothing", 0, 10001, 4, 5, 0, {{"queue", 10001, 4, 5, 0}}},
		{"stop", 0, 10004, -1, -1, 0, {{"queue", 10004, -1, -1, 0}}},
		{"special at a point", 5, 10006, 4, 5, 0, {{"queue", 10006, 4, 5, 0}}},
		{"special without a point", 5, 10006, -1, 5, 0, {}},
		{"tower without a point", 0, 10008, 4, -1, 0, {}},
		{"tower", 0, 10008, 4, 5, 0, {{"queue", 10008, 4, 5, 0}}},
		{"lift without a point", 0, 11011, -1, -1, 0, {}},
		{"lift", 0, 11011, 4, 5, 0, {{"queue", 11011, 4, 5, 0}}},
		{"blank slot", 0, 10011, 4, 5, 0, {}},
		{"base command", 0, 11000, 4, 5, 0, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Emptied for each case, since the expected list is the whole log.
		OrderLog::entries.clear();
		cObjectBU robot;
		robot.id = ROBOT_ID;
		robot.specialKind = c.specialKind;
		robot.ai = new cBUAI(&robot);
		robot.IssueCommand(c.command, c.x, c.y, c.target);
		EXPECT_EQ(OrderLog::entries, c.expected);
	}

	// The specials that act on the robot itself are sent at once, with no point.
	for (std::int32_t special : {11, 17, 20, 25, 26, 27, 88, 89}) {
		SCOPED_TRACE(special);
		OrderLog::entries.clear();
		// Set to a value other than 0 so that the check below proves the order ended the
		// targeting.
		TargetingMode = 2;
		cObjectBU robot;
		robot.id = ROBOT_ID;
		robot.specialKind = special;
		robot.ai = new cBUAI(&robot);
		robot.IssueCommand(10006, -1, -1, 0);
		// The special's own number goes out as the command, and the point -1, -1 that was passed
		// in becomes 0, 0.
		EXPECT_EQ(OrderLog::entries, (std::vector<E>{{"send", special, 0, 0, ROBOT_ID}}));
		EXPECT_EQ(TargetingMode, 0);
	}

	// Robots without an AI, and removed ones, take no orders.
	OrderLog::entries.clear();
	cObjectBU other;
	other.IssueCommand(10000, 4, 5, 0);
	other.IssueCommandAt(4, 5, 0);
	cObjectBU removed;
	removed.ai = new cBUAI(&removed);
	removed.removed = 1;
	removed.IssueCommand(10000, 4, 5, 0);
	removed.IssueCommandAt(4, 5, 0);
	EXPECT_TRUE(OrderLog::entries.empty());
}

// The relation of the visual decides before validity does: an own or allied object gets the move
// 10000 even when the AI would accept it as a target. An object of the other side gets 10009 if it
// is valid and 10000 if not. The target id is handed on in each row, also with a move.
TEST_F(RobotOrders, RightClickAttacksOnlyWhatIsNotShownOnOurSide)
{
	cVisual ownLook;
	cVisual friendLook;
	cVisual enemyLook;
	AddTarget(160001, ownLook, cVisual::RELATION_OWN);
	AddTarget(160002, friendLook, cVisual::RELATION_ALLIED);
	AddTarget(160003, enemyLook, cVisual::RELATION_OTHER);
	using E = OrderLog::Entry;
	struct Case {
		std::int32_t target;
		// The id the target check accepts in this row; 0 makes the enemy itself invalid.
		std::int32_t valid;
		E expected;
	} cases[] = {
		{160001, 160001, {"back", 10000, 7, 8, 160001}},
		{160002, 160002, {"back", 10000, 7, 8, 160002}},
		{160003, 160003, {"back", 10009, 7, 8, 160003}},
		{160003, 0, {"back", 10000, 7, 8, 160003}},
		{0, 0, {"back", 10000, 7, 8, 0}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.target);
		OrderLog::entries.clear();
		OrderLog::validTarget = c.valid;
		cObjectBU robot;
		robot.ai = new cBUAI(&robot);
		robot.IssueCommandAt(7, 8, c.target);
		EXPECT_EQ(OrderLog::entries, (std::vector<E>{c.expected}));
	}
}

// OnAttack answers the order at the front. For a fire request it takes over the target, brings the
// AI's narrowed range 5 and 4 back to the robot's 8 and 2, removes the order and starts the turn
// at phase 0. The next shot is due after attackPeriod x 10 ms less 100: period 30 gives 10000 +
// 300 - 100 = 10200.
TEST_F(RobotUnit, AShotAnswersTheFireRequest)
{
	FakeTick::now = 10000;
	cObjectBU robot;
	robot.maxRange = 8;
	robot.minRange = 2;
	robot.attackPeriod = 30;
	robot.animState = robot.requestedState = ANIM_WALK;
	robot.ai = new cBUAI(&robot);
	robot.ai->maxRange = 5;
	robot.ai->minRange = 4;
	robot.ai->orders.push_back({AI_FIRE_REQUEST, 3, 4, 160007});
	// A second order behind the request shows that only the front one is removed.
	robot.ai->orders.push_back({AI_ATTACK_TARGET, 3, 4, 160007});
	robot.OnAttack(3, 4, 0);
	EXPECT_EQ(robot.ai->preferredTarget, 160007);
	EXPECT_EQ(robot.ai->maxRange, 8);
	EXPECT_EQ(robot.ai->minRange, 2);
	EXPECT_EQ(robot.ai->nextFireTick, 10000u + 300u - 100u);
	ASSERT_EQ(robot.ai->orders.size(), 1u);
	EXPECT_EQ(robot.ai->orders.front().type, AI_ATTACK_TARGET);
	EXPECT_EQ(robot.animState, ANIM_TURN);
	EXPECT_EQ(robot.animPhase, 0.0f);

	// A long period waits at most five seconds; another request just leaves.
	robot.attackPeriod = 900;
	// Pushed to the front because that is the only place OnAttack looks. Period 900 would be 9000
	// ms and is cut to 5000, so the next shot is due at 14900.
	robot.ai->orders.push_front({AI_FIRE_REQUEST, 3, 4, 160008});
	robot.OnAttack(3, 4, 0);
	EXPECT_EQ(robot.ai->nextFireTick, 10000u + 5000u - 100u);
	// A move request is removed as well but must leave the preferred target at 160008.
	robot.ai->orders.push_front({AI_MOVE_REQUEST, 3, 4, 0});
	robot.OnAttack(3, 4, 0);
	ASSERT_EQ(robot.ai->orders.size(), 1u);
	EXPECT_EQ(robot.ai->preferredTarget, 160008);

	// Not a request: the order stays.
	robot.OnAttack(3, 4, 0);
	EXPECT_EQ(robot.ai->orders.size(), 1u);
}

// Each refusal takes one from the AI's maximum and adds one to its minimum, as long as the maximum
// is more than three below the robot's 8 or, at 5, already at that limit and left alone. With 7
// and 7 the maximum drops to 6 and the minimum, which would be 8, is held at 6. The request is
// removed even when the range stays, but an order of another type leaves both range and queue
// untouched.
TEST_F(RobotUnit, ARefusedShotNarrowsTheRangeWithinThreeCells)
{
	struct Case {
		std::int32_t aiMax, aiMin;
		std::int32_t type;
		std::int32_t max, min;
		std::size_t ordersLeft;
	} cases[] = {
		{8, 2, AI_FIRE_REQUEST, 7, 3, 0},
		{6, 2, AI_FIRE_REQUEST, 5, 3, 0},
		{5, 2, AI_FIRE_REQUEST, 5, 2, 0},  // three below the robot's range: no further
		{7, 7, AI_FIRE_REQUEST, 6, 6, 0},  // the minimum never passes the maximum
		{8, 2, AI_ATTACK_TARGET, 8, 2, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.aiMax);
		cObjectBU robot;
		robot.maxRange = 8;
		robot.ai = new cBUAI(&robot);
		robot.ai->maxRange = c.aiMax;
		robot.ai->minRange = c.aiMin;
		robot.ai->orders.push_back({c.type, 1, 1, 160001});
		robot.NarrowAttackRange();
		EXPECT_EQ(robot.ai->maxRange, c.max);
		EXPECT_EQ(robot.ai->minRange, c.min);
		EXPECT_EQ(robot.ai->orders.size(), c.ordersLeft);
	}
}

// The codes form two groups of three with the same attack, class and style: '#' repeats ' ', '$'
// repeats '!' and '%' repeats '"'. The second group also loses the stop command in slot 4. Only '
// ' puts 10007 into slot 7, though '#' has the same attack.
TEST_F(RobotUnit, RebuildTakesTheFormOfItsCode)
{
	struct Case {
		std::int32_t formCode;
		std::int32_t attackStyle, targetClass, style;
		std::int32_t slot4, slot7;
	} cases[] = {
		{' ', 33, 32, 68, 10004, 10007},
		{'!', 32, 33, 69, 10004, 10011},
		{'"', 32, 34, 70, 10004, 10011},
		{'#', 33, 32, 68, 10011, 10011},
		{'$', 32, 33, 69, 10011, 10011},
		{'%', 32, 34, 70, 10011, 10011},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.formCode);
		SPAWNINFO record = RobotRecord();
		record.firstPartModel = 1001;
		record.formCode = c.formCode;
		record.hitPoints = 500;
		record.maxHitPoints = 800;
		cObjectBU robot;
		// The robot starts as a plain walker with a full command list, and only Rebuild sees the
		// record with the new form. Its speed 50 makes the later 0 a real change.
		robot.CopyFromSpawn(RobotRecord());
		robot.BuildCommandList(RobotRecord());
		// The walker's list has a blank in slot 8, so a real command is put there to prove that
		// Rebuild blanks it.
		robot.commands[8] = 10008;
		robot.Rebuild(record);
		EXPECT_EQ(robot.attackStyle, c.attackStyle);
		EXPECT_EQ(robot.targetClass, c.targetClass);
		EXPECT_EQ(robot.styleParameter, c.style);
		EXPECT_EQ(robot.speed, 0);
		EXPECT_EQ(robot.hitPoints, 500);
		EXPECT_EQ(robot.maxHitPoints, 800);
		EXPECT_EQ(robot.statusKinds[4], 162);
		// The moving commands became blanks; attack, stop and the others stay.
		EXPECT_EQ(robot.commands[0], 10011);
		EXPECT_EQ(robot.commands[1], 10001);
		EXPECT_EQ(robot.commands[2], 10011);
		EXPECT_EQ(robot.commands[3], 10011);
		EXPECT_EQ(robot.commands[4], c.slot4);
		EXPECT_EQ(robot.commands[5], 10011);
		EXPECT_EQ(robot.commands[7], c.slot7);
		EXPECT_EQ(robot.commands[8], 10011);
	}
}

// An order given to the old form, here a move, must not survive into one whose speed is 0.
TEST_F(RobotUnit, RebuildEmptiesTheAiOrders)
{
	SPAWNINFO record = RobotRecord();
	record.formCode = '!';
	cObjectBU robot;
	robot.CopyFromSpawn(RobotRecord());
	robot.ai = new cBUAI(&robot);
	robot.ai->orders.push_back({AI_MOVE, 3, 3, 0});
	robot.Rebuild(record);
	EXPECT_TRUE(robot.ai->orders.empty());
}

// The types tried lie at the ends of the ranges and just outside them. Within a range the style
// rises with the type: 3000 to 3008 give 33 to 41, 3012 to 3026 give 42 to 56, and 8102 to 8107
// give 81 to 86. Types outside, such as 2999, 3070, 8108 and -1, fall back to 32.
TEST(RobotWeaponTables, StyleParameterByWeaponType)
{
	const struct {
		std::int32_t type;
		std::int32_t style;
	} cases[] = {
		{-1, 32}, {2999, 32}, {3000, 33}, {3008, 41}, {3009, 32}, {3011, 32}, {3012, 42}, {3026, 56}, {3027, 77},
		{3028, 57}, {3029, 77}, {3030, 58}, {3032, 32}, {3038, 65}, {3040, 73}, {3045, 71}, {3047, 50}, {3054, 80},
		{3062, 35}, {3069, 65}, {3070, 32}, {3499, 32}, {3500, 75}, {3503, 66}, {3505, 79}, {3506, 32}, {8101, 32},
		{8102, 81}, {8107, 86}, {8108, 32}, {2147483647, 32},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.type);
		EXPECT_EQ(cObjectBU::StyleParameterOf(c.type, 77), c.style);
	}
}

// Slots on both sides of an edge are tried, such as 200 and 201 or 344 and 345. A slot the table
// does not cover gives '#', and the largest unsigned value, which a -1 turns into, must do so too
// instead of reading past the table.
TEST(RobotWeaponTables, CategoryOfACatalogueSlot)
{
	const struct {
		std::uint32_t slot;
		std::int32_t category;
	} cases[] = {
		{0, '#'}, {200, '#'}, {201, ' '}, {202, '!'}, {203, '"'}, {229, '#'}, {264, ' '}, {310, '#'}, {334, '#'},
		{341, '!'}, {342, '!'}, {343, ' '}, {344, ' '}, {345, '#'}, {0xFFFFFFFF, '#'},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.slot);
		EXPECT_EQ(ItemCategoryOfType(c.slot), c.category);
	}
}
