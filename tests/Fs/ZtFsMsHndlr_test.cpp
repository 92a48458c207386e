/*
 * Builds the field scene's messages byte by byte and checks what the decoders and handlers make of
 * them. The FieldSceneDecode tests call the decoders directly and compare the filled SPAWNINFO.
 * The FieldSceneTest tests put bare objects into the world list, run a handler on a payload and
 * compare the calls it makes, which a recording implementation writes down as text lines in order.
 * The tick count is fixed, so scheduled times are exact. The closing test feeds damaged and
 * shortened messages and expects no effect from them, then sends the whole ones to show that they
 * do act.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/ZtFsMsHndlr.h"
#include "Net/MessageHandlers.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "TestObjects.h"
#include "World/Visual/Visual.h"

namespace {

// Writes a number as n base-95 digits, highest first, each digit stored as a character from blank
// (0) to '~' (94). For example, 300 in two digits is 3 * 95 + 15, the characters '#' and '/'. Zero
// is all blanks, which is why runs of blanks serve as zero fields below. Only the low n digits are
// kept, so a value too large for its width loses its upper part.
std::string N(std::int64_t v, int n)
{
	std::string out(static_cast<std::size_t>(n), ' ');
	auto u = static_cast<std::uint32_t>(v);
	for (int i = n - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(u % 95 + 32);
		u /= 95;
	}
	return out;
}
// A single digit without the modulo of N, so the caller has to keep the value within 0..94 for the
// byte to be a valid digit.
std::string D(int v) { return std::string(1, static_cast<char>(v + 32)); }
// The length comes from the string's size rather than from a terminator, so a damaged payload may
// hold any byte value.
Payload View(const std::string& s) { return Payload(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

// The attribute lets the compiler check the arguments against the format, which a plain variadic
// function would not get.
std::string F(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string F(const char* format, ...)
{
	// Longer text would be cut at 255 characters by vsnprintf; the log lines stay far below that.
	char text[256];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof text, format, args);
	va_end(args);
	return text;
}

// The world the handlers act on, recorded: every call as one line.
class RecordingCalls : public FieldSceneCalls {
public:
	// All calls share one log, so comparing it checks the order between different kinds of calls
	// as well as their values.
	std::vector<std::string> log;
	std::vector<SPAWNINFO> created;
	// Holds the targets of the latest missile only, since each launch assigns it anew.
	std::vector<std::uint32_t> missileTargets;
	std::vector<TestObject*> effects;  // the effect objects handed out (owned by the world list)

	// Reports success without making an object, so a spawn never changes the world list. Tests
	// look at the record in created instead, which upgrades and rebuilds also append to.
	bool CreateObject(const SPAWNINFO& record) override
	{
		created.push_back(record);
		log.push_back(F("create %d", record.id));
		return true;
	}
	// A height that shows where it was asked: 2 x + z.
	float GroundHeight(float x, float z) override { return 2 * x + z; }
	// The death is only written down: the object stays in the world list and later messages in the
	// same test can still find it.
	void Die(cObject* o) override { log.push_back(F("die %d", o->id)); }
	void RobotMoveTo(cObject* o, std::int32_t x, std::int32_t y, std::int32_t mode) override
	{
		log.push_back(F("robot move %d %d %d %d", o->id, x, y, mode));
	}
	void MonsterMoveTo(cObject* o, float x, float y, std::int32_t mode) override
	{
		log.push_back(F("monster move %d %.3f %.3f %d", o->id, x, y, mode));
	}
	void RobotAttack(cObject* o, float x, float y, float h) override
	{
		log.push_back(F("robot attack %d %.3f %.3f %.3f", o->id, x, y, h));
	}
	void NarrowAttackRange(cObject* o) override { log.push_back(F("narrow %d", o->id)); }
	void TurnTowards(cObject* o, std::int32_t x, std::int32_t y) override { log.push_back(F("turn %d %d %d", o->id, x, y)); }
	void BaseFaceTo(cObject* o, std::int32_t x, std::int32_t y) override { log.push_back(F("face %d %d %d", o->id, x, y)); }
	void ApplyUpgrade(cObject* o, const SPAWNINFO& r) override
	{
		created.push_back(r);
		log.push_back(F("upgrade %d", o->id));
	}
	void Rebuild(cObject* o, const SPAWNINFO& r) override
	{
		created.push_back(r);
		log.push_back(F("rebuild %d", o->id));
	}
	void BaseState(cObject* o, std::int32_t c, std::int32_t v) override { log.push_back(F("base state %d %c %d", o->id, c, v)); }
	void MonsterState(cObject* o, std::int32_t c, std::int32_t v) override
	{
		log.push_back(F("monster state %d %c %d", o->id, c, v));
	}
	void RobotState(cObject* o, std::int32_t c, std::int32_t v) override
	{
		log.push_back(F("robot state %d %c %d", o->id, c, v));
	}
	void EnergizedState(cObject* o, std::int32_t c, std::int32_t v) override
	{
		log.push_back(F("energized state %d %c %d", o->id, c, v));
	}
	void LaunchMissile(std::uint32_t shooter, std::int32_t count, const std::uint32_t* ids, float x, float z, float y,
		std::int32_t weapon) override
	{
		// The ids are copied because the array belongs to the caller and is only known to be valid
		// during this call.
		missileTargets.assign(ids, ids + count);
		// The coordinates run x, z, y as in the parameter list, so the height is the third number
		// in a missile line, while in a sound line it is the second.
		log.push_back(F("missile %u %d %.3f %.3f %.3f %c", shooter, count, x, z, y, weapon));
	}
	void PlaySoundAt(std::uint32_t id, const float* p) override
	{
		log.push_back(F("sound %u %.3f %.3f %.3f", id, p[0], p[1], p[2]));
	}
	cObject* SpawnTimedEffect(std::int32_t id, std::int32_t value, std::int32_t x, std::int32_t y, std::int32_t kind,
		std::int32_t duration) override
	{
		log.push_back(F("effect %d %d %d %d %d %d", id, value, x, y, kind, duration));
		// This call has to return a real object, because the handler schedules the fading steps on
		// what it gets back. Registering it hands it to the world list, and DestroyAllObjects in
		// TearDown then frees it.
		TestObject* effect = NewTestObject(id);
		RegisterObject(effect);
		effects.push_back(effect);
		return effect;
	}
	bool ScheduleActionAt(cObject* o, std::int32_t due, float a1, float a2, std::int32_t kind, ActionHandler handler) override
	{
		// The handler is compared with the two actions these tests expect, so a line names the
		// action that would run. Nothing is run here; an unexpected action shows up as "other".
		const char* name = handler == ActionOf(&cObjectEnergized::ApplyStatusEffect) ? "status"
			: handler == ActionOf(&cObjectEffect::AlphaStep)                         ? "alpha"
			                                                                         : "other";
		log.push_back(F("schedule %d %d %.1f %.1f %d %s", o->id, due, a1, a2, kind, name));
		return true;
	}
};

// A constant tick makes each due time in the log the sum of 50000 and the message's own delay.
std::uint32_t FakeTick() { return 50000; }

// The spawn '%' of a non-base object with distinct values everywhere; `tail` is what
// follows the rank byte (the optional groups).
struct BattleSpawnFields {
	// These are the values as they should come out of the decoder. SpawnHead does the wire
	// conversion, so a test changes a field here without thinking of the encoding.
	int id = 110001, owner = 7, slot = 3, kind = 1, cellX = 12, cellY = 30, level = 15, speed = 20, flags = 0x101;
	int hp = 300, defence = 9, sight = 8, first = 10, second = 11, weapon = 12, focus = 999, attack = 40;
	int maxRange = 6, minRange = 2, period = 50;
	std::string name = "Robo";
};

// The name starts at byte 14 (type 1, three numbers of 4, length 1) and the fixed fields after it
// take 36 bytes. With k as the first byte after the name, the tail therefore begins at k + 36.
// Both part models and the weapon are sent one higher than their value, so 10 travels as 11 and -1
// would travel as 0.
std::string SpawnHead(const BattleSpawnFields& f)
{
	return "%" + N(f.id, 4) + N(f.owner, 4) + N(f.slot, 4) + D(static_cast<int>(f.name.size())) + f.name + D(f.kind) +
		N(f.cellX, 3) + N(f.cellY, 3) + N(f.level, 3) + N(f.speed, 2) + N(f.flags, 4) + N(f.hp, 3) + N(f.defence, 2) +
		D(f.sight) + N(f.first + 1, 2) + N(f.second + 1, 2) + N(f.weapon + 1, 2) + N(f.focus, 2) + N(f.attack, 2) +
		D(f.maxRange) + D(f.minRange) + N(f.period, 2);
}

// Base values hit points 250, attack 30, defence 5, period 45, ranges 4 and 1, speed 18,
// sight 7; bonuses +11, -2, +3, -4, +5, -6, +7, +1 (hit points, attack, defence, period,
// max range, min range, speed, sight); T1 1, T2 2, special kind 4, rank 9.
std::string UnitTail(int rank = 9)
{
	// The eight bonuses travel with 4000 added so that negative ones fit the unsigned digits: 4011
	// is +11 and 3998 is -2. The values take 13 bytes, the bonuses 17 and the four codes 4, which
	// is why a unit spawn without optional groups ends at k + 70.
	return N(250, 3) + N(30, 2) + D(5) + N(45, 2) + D(4) + D(1) + N(18, 2) + D(7) + N(4011, 3) + N(3998, 2) + N(4003, 2) +
		N(3996, 2) + N(4005, 2) + N(3994, 2) + N(4007, 2) + N(4001, 2) + D(1) + D(2) + D(4) + D(rank);
}

// Models are sent one higher here too, so 21 to 26 decode to 20 to 25, with 25 sent ahead of 24.
// Then come the attack style, the target class and the special kind, and last the id of the object
// being replaced, or 0. That is 19 bytes, ending the message at k + 55.
std::string BaseTail(int replaced)
{
	// models 1..6 travel as 1, 2, 3, 5, 4, 6
	return N(21, 2) + N(22, 2) + N(23, 2) + N(25, 2) + N(24, 2) + N(26, 2) + D(3) + D(2) + D(1) + N(replaced, 4);
}

// The base spawn 'O'.
std::string BaseSpawn(int replaced, const std::string& name = "Base")
{
	// The message has its own layout, not that of '%': no slot or kind, the name at byte 10, and
	// the maximum hit points (900) ahead of the current ones (450). The "xx" stands in two bytes
	// the decoder skips; speed, attack style, target class and the replaced id follow.
	return "O" + N(260001, 4) + N(9, 4) + D(static_cast<int>(name.size())) + name + N(40, 3) + N(41, 3) + N(31, 2) +
		N(32, 2) + N(33, 2) + N(35, 2) + N(34, 2) + N(36, 2) + N(900, 3) + N(450, 3) + N(12, 2) + N(13, 2) + N(14, 2) +
		N(15, 2) + N(16, 2) + N(17, 2) + "xx" + N(18, 2) + N(1, 2) + N(2, 2) + N(replaced, 4);
}

// Puts the recorder and a copy of the system calls with a fixed tick in place of the real ones.
// The globals the handlers read are set to a battle in mode 0 with an empty roster, so a test
// states only what it needs beyond that.
class FieldSceneTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		world = kr::systemWorld();
		world.tickCount = FakeTick;
		kr::setWorldCalls(&world);
		SetFieldSceneCalls(&calls);
		ScreenState = SCREEN_BATTLE;
		ScreenMode = 0;
		LocalPlayerId = 0;
		StageEventCount = 0;
		BattleTimer.counters = BattleCounterValues{};
		BattleRoster.count = 0;
	}
	void TearDown() override
	{
		// The objects go first, then both call tables are taken out, since the installed pointers
		// refer to members of this fixture that die with it.
		DestroyAllObjects();
		SetFieldSceneCalls(nullptr);
		kr::setWorldCalls(nullptr);
		ScreenState = 0;
		ScreenMode = 0;
		LocalPlayerId = 0;
		BattleRoster.count = 0;
	}
	// An object with hit points of the given class flags, registered.
	TestEnergized* Add(std::int32_t id, std::uint32_t flags = 0, float x = 0, float z = 0, float y = 0)
	{
		// The flags are added to those the constructor set, so the object still counts as one with
		// hit points. Note the argument order x, z, y: the height comes last. The world list owns
		// the object, and the returned pointer is only for looking at it.
		TestEnergized* o = NewTestEnergized(id);
		o->classFlags |= flags;
		o->x = x;
		o->z = z;
		o->y = y;
		RegisterObject(o);
		return o;
	}
	void Run(void (*handler)(const Payload&), const std::string& payload) { handler(View(payload)); }

	kr::WorldCalls world;
	RecordingCalls calls;
};

}  // namespace

TEST(FieldSceneDecode, BattleSpawnOfAUnit)
{
	BattleSpawnFields f;
	const std::string payload = SpawnHead(f) + UnitTail() + D(1) + D(2) + D(3) + N(300, 2) + D(5);
	SPAWNINFO r;
	// Starting from -1 shows that the decoder itself writes 0 when a unit replaces nothing.
	std::int32_t replaced = -1;
	ASSERT_TRUE(DecodeBattleSpawn(View(payload), r, replaced));
	EXPECT_EQ(replaced, 0);
	EXPECT_EQ(r.id, 110001);
	EXPECT_EQ(r.owner, 7u);
	EXPECT_EQ(r.slotValue, 3);
	EXPECT_STREQ(r.name, "Robo");
	EXPECT_EQ(r.kind, 1);
	EXPECT_EQ(r.cellX, 12);
	EXPECT_EQ(r.cellY, 30);
	// The decoded position is the cell's corner. The cell's centre enters only when a handler asks
	// for the ground height.
	EXPECT_FLOAT_EQ(r.x, 12 * CELL_SIZE);
	EXPECT_FLOAT_EQ(r.z, 30 * CELL_SIZE);
	EXPECT_EQ(r.levelValue, 15);
	EXPECT_EQ(r.speed, 20);
	EXPECT_EQ(r.unitFlags, 0x101u);
	EXPECT_EQ(r.hitPoints, 300);
	// A unit spawn carries one hit point total, and it fills both the current and the maximum
	// value.
	EXPECT_EQ(r.maxHitPoints, 300);
	EXPECT_EQ(r.defence, 9);
	EXPECT_EQ(r.sight, 8);
	EXPECT_EQ(r.firstPartModel, 10);
	EXPECT_EQ(r.secondPartModel, 11);
	EXPECT_EQ(r.weaponType, 12);
	EXPECT_EQ(r.focusMarker, 999);
	EXPECT_EQ(r.attack, 40);
	EXPECT_EQ(r.maxRange, 6);
	EXPECT_EQ(r.minRange, 2);
	EXPECT_EQ(r.attackPeriod, 50);
	// hit points, attack, attack period, defence, max range, min range, sight, speed
	const std::int32_t base[8] = {250, 30, 45, 5, 4, 1, 7, 18};
	// hit points, attack, attack period, min range, max range, sight, speed, defence
	const std::int32_t bonus[8] = {11, -2, -4, -6, 5, 1, 7, 3};
	// The two arrays do not share an order: index 3 is the defence among the base values but the
	// minimum range among the bonuses, and index 4 is the maximum range in both.
	for (int i = 0; i < 8; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(r.baseValues[i], base[i]);
		EXPECT_EQ(r.bonusValues[i], bonus[i]);
	}
	EXPECT_EQ(r.attackStyle, 1);
	EXPECT_EQ(r.targetClass, 2);
	EXPECT_EQ(r.specialKind, 4);
	EXPECT_EQ(r.rankValue, 9);
	EXPECT_EQ(r.extraPartModels[0], 1);
	EXPECT_EQ(r.extraPartModels[1], 2);
	EXPECT_EQ(r.extraPartModels[2], 3);
	EXPECT_EQ(r.extraPartModel4, 300);
	EXPECT_EQ(r.formCode, 5);
	// The fields that belong to bases stay 0 for a unit.
	EXPECT_EQ(r.neutralMarker, 0);
	EXPECT_EQ(r.baseModels[0], 0);
	EXPECT_EQ(r.takeReplacedPlacement, 0);
}

TEST(FieldSceneDecode, BattleSpawnOptionalGroupsCountOnlyWhole)
{
	BattleSpawnFields f;
	const std::string body = SpawnHead(f) + UnitTail();
	// The group is five bytes and the form code is the one after it. Part of a group counts as no
	// group at all, so the message is still accepted with all four models at 0.
	const std::string group = D(1) + D(2) + D(3) + N(300, 2);
	struct Case {
		std::string tail;
		int extra1, extra4, form;
	};
	const Case cases[] = {
		{"", 0, 0, 0},                        // ends at k + 70
		{group.substr(0, 3), 0, 0, 0},        // ends inside the group
		{group.substr(0, 4), 0, 0, 0},        // one byte short of it
		{group, 1, 300, 0},                   // the group, no form code
		{group + D(6), 1, 300, 6},            // both
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.tail.size());
		SPAWNINFO r;
		std::int32_t replaced = 0;
		ASSERT_TRUE(DecodeBattleSpawn(View(body + c.tail), r, replaced));
		EXPECT_EQ(r.extraPartModels[0], c.extra1);
		EXPECT_EQ(r.extraPartModel4, c.extra4);
		EXPECT_EQ(r.formCode, c.form);
	}
	// A rank outside 0..30 is taken as 0.
	SPAWNINFO r;
	std::int32_t replaced = 0;
	ASSERT_TRUE(DecodeBattleSpawn(View(SpawnHead(f) + UnitTail(31)), r, replaced));
	EXPECT_EQ(r.rankValue, 0);
}

TEST(FieldSceneDecode, BattleSpawnOfABaseAndTheNeutralMarker)
{
	BattleSpawnFields f;
	f.id = 260005;
	f.kind = 5;
	SPAWNINFO r;
	std::int32_t replaced = 0;
	ASSERT_TRUE(DecodeBattleSpawn(View(SpawnHead(f) + BaseTail(110009)), r, replaced));
	EXPECT_EQ(replaced, 110009);
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(r.baseModels[i], 20 + i) << i;  // the fourth and fifth travel swapped
	EXPECT_EQ(r.attackStyle, 3);
	EXPECT_EQ(r.targetClass, 2);
	EXPECT_EQ(r.specialKind, 1);
	// The base values are the totals; the bonuses stay 0.
	const std::int32_t totals[8] = {300, 40, 50, 9, 6, 2, 8, 20};
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(r.baseValues[i], totals[i]) << i;
		EXPECT_EQ(r.bonusValues[i], 0) << i;
	}

	// A first part model of 8000 on a base sets the neutral marker and also takes the place of the
	// first base model, which would otherwise be 20.
	f.first = 8000;
	ASSERT_TRUE(DecodeBattleSpawn(View(SpawnHead(f) + BaseTail(0)), r, replaced));
	EXPECT_EQ(r.firstPartModel, 8000);
	EXPECT_EQ(r.baseModels[0], 8000);
	EXPECT_EQ(r.neutralMarker, 1);
}

TEST(FieldSceneDecode, BaseSpawnReadsMaximumBeforeCurrent)
{
	SPAWNINFO r;
	std::int32_t replaced = 0;
	ASSERT_TRUE(DecodeBaseSpawn(View(BaseSpawn(260002)), r, replaced));
	EXPECT_EQ(r.id, 260001);
	EXPECT_EQ(r.owner, 9u);
	EXPECT_STREQ(r.name, "Base");
	EXPECT_EQ(r.cellX, 40);
	EXPECT_EQ(r.cellY, 41);
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(r.baseModels[i], 30 + i) << i;
	EXPECT_EQ(r.maxHitPoints, 900);
	EXPECT_EQ(r.hitPoints, 450);
	EXPECT_EQ(r.defence, 12);
	EXPECT_EQ(r.sight, 13);
	EXPECT_EQ(r.attackPeriod, 14);
	EXPECT_EQ(r.attack, 15);
	// The attack is also stored as the base value at index 1, the same place a '%' spawn puts it.
	EXPECT_EQ(r.baseValues[1], 15);
	EXPECT_EQ(r.maxRange, 16);
	EXPECT_EQ(r.minRange, 17);
	EXPECT_EQ(r.speed, 18);
	EXPECT_EQ(r.attackStyle, 1);
	EXPECT_EQ(r.targetClass, 2);
	EXPECT_EQ(replaced, 260002);
	// This message has no kind, slot or unit flags, so the record keeps 0 for them.
	EXPECT_EQ(r.kind, 0);
	EXPECT_EQ(r.slotValue, 0);
	EXPECT_EQ(r.unitFlags, 0u);
}

TEST(FieldSceneDecode, RobotUpgrade)
{
	// The letters and blanks between the numbers are bytes the decoder skips. The part model is
	// sent as it is here, not one higher as in the spawns: 1002 decodes to 1002. The whole message
	// is 37 bytes, with the form code as the last, so the cut to 36 below must be refused.
	const std::string payload = "?!" + N(110003, 4) + N(1002, 2) + "    " + N(2000, 4) + N(2500, 4) + N(41, 2) + N(42, 2) +
		N(43, 2) + N(44, 2) + "zz" + N(45, 2) + N(46, 2) + "ww" + "#";
	char subType = 0;
	SPAWNINFO r;
	ASSERT_TRUE(DecodeRobotUpgrade(View(payload), subType, r));
	EXPECT_EQ(subType, '!');
	EXPECT_EQ(r.id, 110003);
	EXPECT_EQ(r.firstPartModel, 1002);
	EXPECT_EQ(r.hitPoints, 2000);
	EXPECT_EQ(r.maxHitPoints, 2500);
	EXPECT_EQ(r.attack, 41);
	EXPECT_EQ(r.defence, 42);
	EXPECT_EQ(r.sight, 43);
	EXPECT_EQ(r.maxRange, 44);
	EXPECT_EQ(r.minRange, 45);
	EXPECT_EQ(r.attackPeriod, 46);
	EXPECT_EQ(r.formCode, '#');
	EXPECT_FALSE(DecodeRobotUpgrade(View(payload.substr(0, 36)), subType, r));
}

TEST_F(FieldSceneTest, SpawnHeightsAndTheBattleOnly)
{
	BattleSpawnFields f;
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	ASSERT_EQ(calls.created.size(), 1u);
	const float x = 12 * CELL_SIZE + CELL_CENTRE;
	const float z = 30 * CELL_SIZE + CELL_CENTRE;
	// With the recorder's 2 x + z, a height taken at the corner instead of the centre would
	// differ, so this check also pins the point that was asked.
	EXPECT_FLOAT_EQ(calls.created[0].y, 2 * x + z);  // the ground at the cell's centre

	f.flags = 0x10;  // flying
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	ASSERT_EQ(calls.created.size(), 2u);
	EXPECT_FLOAT_EQ(calls.created[1].y, 6 + 0.75f * (2 * x + z));

	// The base spawn has no flying form.
	Run(OnSpawnObject2, BaseSpawn(0));
	ASSERT_EQ(calls.created.size(), 3u);
	EXPECT_FLOAT_EQ(calls.created[2].y, 2 * (40 * CELL_SIZE + CELL_CENTRE) + 41 * CELL_SIZE + CELL_CENTRE);

	// Outside the battle screen the same valid message must create nothing, so the count stays at
	// three.
	ScreenState = 2;
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	EXPECT_EQ(calls.created.size(), 3u);
}

TEST_F(FieldSceneTest, ReplacedObjectGivesItsPlacementAndGoes)
{
	cVisual visual;
	// Each component has its own value where it can, so swapped or shortened copies of the four
	// floats would be noticed.
	const float position[4] = {1, 2, 3, 4};
	const float direction[4] = {0, 0, -1, 0};
	std::memcpy(visual.position, position, sizeof position);
	std::memcpy(visual.direction, direction, sizeof direction);
	TestEnergized* old = Add(110009, OBJECT_ROBOT);
	old->visual = &visual;
	TestEnergized* bare = Add(260002, OBJECT_BASE);

	BattleSpawnFields f;
	f.id = 260005;
	f.kind = 5;
	Run(OnSpawnObject, SpawnHead(f) + BaseTail(110009));
	ASSERT_EQ(calls.created.size(), 1u);
	const SPAWNINFO& r = calls.created[0];
	// Going means being flagged as removed; the object is still in memory, which is why the test
	// may read it here.
	EXPECT_EQ(old->removed, 1);
	EXPECT_EQ(r.takeReplacedPlacement, 1);
	EXPECT_EQ(std::memcmp(r.replacedPosition, position, sizeof position), 0);
	EXPECT_EQ(std::memcmp(r.replacedDirection, direction, sizeof direction), 0);

	// Without a visual the old object still goes, and the placement is not taken.
	Run(OnSpawnObject2, BaseSpawn(260002));
	ASSERT_EQ(calls.created.size(), 2u);
	EXPECT_EQ(bare->removed, 1);
	EXPECT_EQ(calls.created[1].takeReplacedPlacement, 0);
	// The visual is a local that ends with this test, while the object lives on until TearDown.
	old->visual = nullptr;
}

TEST_F(FieldSceneTest, PkZoneKeepsOneRobotPerPlayer)
{
	Add(110004, OBJECT_ROBOT)->owner = 7;
	Add(110005, OBJECT_ROBOT)->owner = 8;
	Add(160001, OBJECT_MONSTER)->owner = 7;
	Add(110006, OBJECT_ROBOT)->owner = 7;
	BattleSpawnFields f;
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	EXPECT_EQ(calls.log, (std::vector<std::string>{"create 110001"}));

	calls.log.clear();
	// Mode 3 is the pk zone. Robots of the spawn's owner die before the new one is created, the
	// newest in the world list first, so 110006 precedes 110004. The robot of owner 8 and the
	// monster of owner 7 are left alone.
	ScreenMode = 3;
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	EXPECT_EQ(calls.log, (std::vector<std::string>{"die 110006", "die 110004", "create 110001"}));

	// A monster of the pk zone kills no one.
	calls.log.clear();
	// Only the id changes; the kind and owner stay those of the robot spawn, so it is the id that
	// spares the robots here.
	f.id = 160002;
	Run(OnSpawnObject, SpawnHead(f) + UnitTail());
	EXPECT_EQ(calls.log, (std::vector<std::string>{"create 160002"}));
}

TEST_F(FieldSceneTest, UpgradeOnlyForRobots)
{
	cVisual visual;
	TestEnergized* robot = Add(110003, OBJECT_ROBOT);
	Add(160003, OBJECT_MONSTER);
	// Two bytes of type and sub type, the id, a model and 29 blanks make the 37 bytes the decoder
	// requires.
	const auto upgrade = [](char sub, int id) {
		return std::string("?") + sub + N(id, 4) + N(5, 2) + std::string(29, ' ');
	};
	Run(OnRobotUpgrade, upgrade(' ', 110003));  // no visual: nothing
	robot->visual = &visual;
	// A blank sub type upgrades and '!' rebuilds. The monster and the unknown sub type '"' add
	// nothing to the log.
	Run(OnRobotUpgrade, upgrade(' ', 110003));
	Run(OnRobotUpgrade, upgrade('!', 110003));
	Run(OnRobotUpgrade, upgrade('!', 160003));
	Run(OnRobotUpgrade, upgrade('"', 110003));
	EXPECT_EQ(calls.log, (std::vector<std::string>{"upgrade 110003", "rebuild 110003"}));
	robot->visual = nullptr;
}

TEST_F(FieldSceneTest, MovesAndRemoval)
{
	Add(110003, OBJECT_ROBOT);
	Add(160003, OBJECT_MONSTER);
	Add(310001);
	const auto move = [](int id, int x, int y, char mode) { return "&" + N(id, 4) + N(x, 3) + N(y, 3) + "abcd" + mode; };
	// The last byte is a digit: '!' is mode 1, blank is 0 and '"' is 2. Mode 0 moves nothing, and
	// mode 2 first plays sound 45 at the goal cell. An object of neither class and an unknown id
	// are passed over.
	Run(OnMoveObject, move(110003, 10, 20, '!'));
	Run(OnMoveObject, move(110003, 10, 20, ' '));
	Run(OnMoveObject, move(110003, 12, 24, '"'));
	Run(OnMoveObject, move(160003, 7, 8, '!'));
	Run(OnMoveObject, move(310001, 7, 8, '!'));
	Run(OnMoveObject, move(999, 7, 8, '!'));
	Run(OnRemoveObject, "'" + N(160003, 4));
	Run(OnRemoveObject, "'" + N(170000, 4));
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		"robot move 110003 10 20 1",
		F("sound 45 %.3f 2.000 %.3f", 12 * CELL_SIZE, 24 * CELL_SIZE),
		"robot move 110003 12 24 2",
		"monster move 160003 7.000 8.000 1",
		"die 160003",
	}));
}

TEST_F(FieldSceneTest, AttacksByMode)
{
	TestEnergized* robot = Add(110003, OBJECT_ROBOT, 1, 2, 3);
	TestEnergized* monster = Add(160003, OBJECT_MONSTER, 10 * CELL_SIZE, 20 * CELL_SIZE, 1.5f);
	monster->unitFlags = UNIT_FLYING;
	TestEnergized* base = Add(260003, OBJECT_BASE, 5, 6, 0.5f);
	TestEnergized* target = Add(110004, OBJECT_ROBOT, 2 * CELL_SIZE, 3 * CELL_SIZE, 4);
	// Mode and weapon are raw characters; what follows depends on the mode, so each call supplies
	// it.
	const auto fire = [](int attacker, char mode, char weapon, const std::string& rest) {
		return "(" + N(attacker, 4) + mode + weapon + rest;
	};
	// A robot's attack aims at the target's position times 1.2, while the missile of the same
	// message gets the position unscaled.
	const float tx = 2 * CELL_SIZE * 1.2f;
	const float ty = 3 * CELL_SIZE * 1.2f;

	// At up to five objects: the ids go to the missile without gaps; the first target aims.
	Run(OnAttackMessage, fire(110003, '&', 'M', N(160003, 4) + N(0, 4) + N(110004, 4) + N(0, 4) + N(260003, 4)));
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		F("robot attack 110003 %.3f %.3f %.3f", 10 * CELL_SIZE * 1.2f, 20 * CELL_SIZE * 1.2f, 1.5f + 0.8f),
		F("missile 110003 3 %.3f %.3f %.3f M", 10 * CELL_SIZE, 20 * CELL_SIZE, 1.5f + 0.8f),
	}));
	EXPECT_EQ(calls.missileTargets, (std::vector<std::uint32_t>{160003, 110004, 260003}));
	EXPECT_EQ(monster->lastAttackerId, 110003);

	// At one object: a monster turns, a base faces; only robots and monsters are remembered.
	calls.log.clear();
	// Cleared because the attack above also listed this robot, and the next checks must see the
	// new messages alone.
	target->lastAttackerId = 0;
	// The base fires after the monster, yet the target still remembers 160003. The turn and the
	// facing use the target's cell, 2 and 3, not its position.
	Run(OnAttackMessage, fire(160003, ' ', '!', N(110004, 4)));
	Run(OnAttackMessage, fire(260003, '"', '!', N(110004, 4)));
	EXPECT_EQ(target->lastAttackerId, 160003);
	Run(OnAttackMessage, fire(110003, ' ', '!', N(110004, 4)));
	EXPECT_EQ(target->lastAttackerId, 110003);
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		"turn 160003 2 3",
		F("missile 160003 1 %.3f %.3f %.3f !", 2 * CELL_SIZE, 3 * CELL_SIZE, 4.8f),
		"face 260003 2 3",
		F("missile 260003 1 %.3f %.3f %.3f !", 2 * CELL_SIZE, 3 * CELL_SIZE, 4.8f),
		F("robot attack 110003 %.3f %.3f 0.000", tx, ty),
		F("missile 110003 1 %.3f %.3f %.3f !", 2 * CELL_SIZE, 3 * CELL_SIZE, 4.8f),
	}));

	// A replaced robot does not turn, but its missile still flies.
	calls.log.clear();
	robot->removed = 1;
	Run(OnAttackMessage, fire(110003, ' ', '!', N(110004, 4)));
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		F("missile 110003 1 %.3f %.3f %.3f !", 2 * CELL_SIZE, 3 * CELL_SIZE, 4.8f)}));
	robot->removed = 0;

	// At a point: the ground, a robot target's own height, or the shooter's visual for 'G'.
	calls.log.clear();
	const float gx = 9 * CELL_SIZE;
	const float gz = 11 * CELL_SIZE;
	// The ground is asked at the cell's centre although the missile flies to its corner.
	const float ground = 2 * (gx + CELL_CENTRE) + gz + CELL_CENTRE;
	// Three heights are tried, each raised by 0.3: the ground for a bare point, the target's 4
	// giving 4.3, and the shooter's visual at 7 giving 7.3. At a point the robot's attack gets
	// plain cell numbers, without the factor 1.2.
	Run(OnAttackMessage, fire(110003, '!', '!', N(9, 3) + N(11, 3) + N(0, 4)));
	Run(OnAttackMessage, fire(160003, '!', '!', N(9, 3) + N(11, 3) + N(110004, 4)));
	cVisual visual;
	visual.position[1] = 7;
	base->visual = &visual;
	Run(OnAttackMessage, fire(260003, '!', 'G', N(9, 3) + N(11, 3) + N(0, 4)));
	base->visual = nullptr;
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		"robot attack 110003 9.000 11.000 0.000",
		F("missile 110003 1 %.3f %.3f %.3f !", gx, gz, ground + 0.3f),
		"turn 160003 9 11",
		F("missile 160003 1 %.3f %.3f %.3f !", gx, gz, 4.3f),
		"face 260003 9 11",
		F("missile 260003 1 %.3f %.3f %.3f G", gx, gz, 7.3f),
	}));

	// A refused attack narrows only a robot's range; other modes do nothing.
	calls.log.clear();
	Run(OnAttackMessage, fire(110003, '#', ' ', ""));
	Run(OnAttackMessage, fire(160003, '#', ' ', ""));
	Run(OnAttackMessage, fire(110003, '$', ' ', ""));
	EXPECT_EQ(calls.log, (std::vector<std::string>{"narrow 110003"}));
}

TEST_F(FieldSceneTest, StateChangesByCodeAndClass)
{
	LocalPlayerId = 42;
	BattleRoster.players[0] = PLAYERINFO{};
	// The roster entry has the same id as the robot in the world list, so the test can tell a
	// message that stops at the roster from one that reaches the object.
	BattleRoster.players[0].id = 110003;
	BattleRoster.count = 1;
	Add(110003, OBJECT_ROBOT);
	Add(160003, OBJECT_MONSTER);
	TestEnergized* base = Add(260003, OBJECT_BASE);
	Add(310003);
	RegisterObject(NewTestObject(210003));
	// The value travels with 4000 added, so -5 is sent as 3995.
	const auto state = [](int id, char code, int value) { return ")" + N(id, 4) + code + N(value + 4000, 4); };

	Run(OnObjectState, state(110003, ';', -5));  // a roster counter, nothing more
	EXPECT_EQ(BattleRoster.players[0].counters[';' - '9'], -5);
	Run(OnObjectState, state(42, ',', 3));       // counted and the local counter
	Run(OnObjectState, state(500, '0', 4));      // a low id's counter
	Run(OnObjectState, state(500, '#', 4));      // no such object
	Run(OnObjectState, state(110003, ',', 6));   // counted, then the robot
	// The two ',' messages are what count, one for the local player and one for the robot. The
	// counters below hold only the values for id 42 and the low id 500, not the robot's 6.
	EXPECT_EQ(StageEventCount, 2);
	EXPECT_EQ(BattleTimer.counters.Of(','), 3);
	EXPECT_EQ(BattleTimer.counters.Of('0'), 4);
	Run(OnObjectState, state(160003, '#', 7));
	Run(OnObjectState, state(260003, '$', 8));
	Run(OnObjectState, state(310003, '3', 9));
	Run(OnObjectState, state(210003, '#', 1));  // no hit points
	// A base normally gets two calls, its own and the one shared by objects with hit points; once
	// it is flagged as removed, only the first remains.
	base->removed = 1;
	Run(OnObjectState, state(260003, '4', 2));  // a replaced base: its own form only
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		"robot state 110003 , 6",
		"monster state 160003 # 7",
		"base state 260003 $ 8",
		"energized state 260003 $ 8",
		"energized state 310003 3 9",
		"base state 260003 4 2",
	}));
}

TEST_F(FieldSceneTest, TimedEffectsOnTargetsAndCells)
{
	TestEnergized* target = Add(110003, OBJECT_ROBOT, 5 * CELL_SIZE, 6 * CELL_SIZE, 2);
	// Delay and duration are in units of 10 ms: 10 becomes 100 ms and 300 becomes 3000 ms.
	const auto timed = [](int a, int b, int kind, int x, int y, int target, int delay, int duration) {
		return "7    " + N(a, 4) + N(b, 4) + N(kind, 2) + N(x, 3) + N(y, 3) + N(target, 4) + N(delay, 4) + N(duration, 4);
	};
	const int now = 50000;
	Run(OnTimedEffect, timed(1, 210001, 2, 0, 0, 110003, 10, 300));
	// Kind 32 is scheduled twice with the same status number, once after the delay and once at now
	// + 3000.
	Run(OnTimedEffect, timed(1, 210001, 32, 0, 0, 110003, 10, 300));
	Run(OnTimedEffect, timed(1, 210001, 3, 0, 0, 110003, 10, 0));  // lasts 1000000 ms
	EXPECT_EQ(target->secondHitSound, 1);
	Run(OnTimedEffect, timed(1, 210001, 3, 0, 0, 110003, 10, 105));
	EXPECT_EQ(target->secondHitSound, 0);
	Run(OnTimedEffect, timed(1, 210001, 40, 0, 0, 110003, 0, 100));
	Run(OnTimedEffect, timed(77, 210001, 41, 0, 0, 110003, 0, 100));  // no status: an effect at its cell
	Run(OnTimedEffect, timed(1, 210001, 2, 0, 0, 110099, 10, 300));  // no such target
	EXPECT_EQ(calls.log, (std::vector<std::string>{
		F("schedule 110003 %d 121.0 3000.0 2 status", now + 100),
		F("schedule 110003 %d 126.0 3000.0 2 status", now + 100),
		F("schedule 110003 %d 126.0 3000.0 2 status", now + 3000),
		F("schedule 110003 %d 122.0 1000000.0 2 status", now + 100),
		F("schedule 110003 %d 122.0 1050.0 2 status", now + 100),
		F("sound 59 %.3f 2.000 %.3f", 5 * CELL_SIZE, 6 * CELL_SIZE),
		F("schedule 110003 %d 133.0 1000.0 2 status", now),
		"effect 210001 77 5 6 41 1000",
	}));

	// At a cell: kind 3 does nothing; the fading kinds fade in and out over 50 steps.
	calls.log.clear();
	Run(OnTimedEffect, timed(1, 460001, 3, 7, 8, 0, 0, 300));
	Run(OnTimedEffect, timed(1, 460001, 4, 7, 8, 0, 0, 300));
	EXPECT_EQ(calls.log, (std::vector<std::string>{"effect 460001 1 7 8 4 3000"}));
	calls.log.clear();
	Run(OnTimedEffect, timed(9, 123, 79, 7, 8, 0, 0, 300));  // the reveal takes its own id
	// One effect line and 50 pairs make 101. Pair i schedules alpha 5.1 * i at now + 20 * i and
	// 255 - 5.1 * i at now + 2000 + 20 * i; for the last, i = 49, that is 249.9 at 980 and 5.1 at
	// 2980.
	ASSERT_EQ(calls.log.size(), 101u);
	EXPECT_EQ(calls.log[0], "effect 123 9 7 8 79 3000");
	EXPECT_EQ(calls.log[1], F("schedule 123 %d 0.0 0.0 512 alpha", now));
	EXPECT_EQ(calls.log[2], F("schedule 123 %d 0.0 255.0 512 alpha", now + 2000));
	EXPECT_EQ(calls.log[99], F("schedule 123 %d 0.0 249.9 512 alpha", now + 980));
	EXPECT_EQ(calls.log[100], F("schedule 123 %d 0.0 5.1 512 alpha", now + 2980));
}

TEST_F(FieldSceneTest, ShortOrLyingMessagesChangeNothing)
{
	TestEnergized* robot = Add(110003, OBJECT_ROBOT);
	robot->owner = 7;
	TestEnergized* old = Add(110009, OBJECT_ROBOT);
	Add(160003, OBJECT_MONSTER);
	// In the pk zone, a spawn for owner 7 would kill the robot above if a handler acted before the
	// whole message was checked, so even a half-done spawn would show in the log.
	ScreenMode = 3;
	BattleSpawnFields f;
	f.owner = 7;
	const std::string unit = SpawnHead(f) + UnitTail();
	BattleSpawnFields b = f;
	b.id = 260005;
	b.kind = 5;
	const std::string base = SpawnHead(b) + BaseTail(110009);
	// Takes the string by value, so the intact message stays usable for the other cases.
	const auto withByte = [](std::string s, std::size_t at, char c) {
		s[at] = c;
		return s;
	};
	// The offsets below count from here: k is the kind, k + 36 the first base model and k + 66 the
	// first code byte of a unit.
	const std::size_t k = 14 + 4;  // after the name "Robo"
	BattleSpawnFields longName = f;
	longName.name = std::string(21, 'n');
	BattleSpawnFields badModel = f;
	badModel.second = 700;
	BattleSpawnFields lowModel = f;
	lowModel.first = -3;

	struct Case {
		const char* what;
		void (*handler)(const Payload&);
		std::string payload;
	};
	std::vector<Case> cases = {
		{"spawn name 21", OnSpawnObject, SpawnHead(longName) + UnitTail()},
		{"spawn name length below blank", OnSpawnObject, withByte(unit, 13, '\x1f')},
		{"spawn part model past the models", OnSpawnObject, SpawnHead(badModel) + UnitTail()},
		{"spawn part model below none", OnSpawnObject, SpawnHead(lowModel) + UnitTail()},
		{"spawn base model past the models", OnSpawnObject, withByte(base, k + 36, '~')},
		{"spawn code byte below blank", OnSpawnObject, withByte(unit, k + 66, '\x1f')},
		{"spawn kind below blank", OnSpawnObject, withByte(unit, k, '\x10')},
		{"base spawn name 21", OnSpawnObject2, BaseSpawn(110009, std::string(21, 'n'))},
		{"base spawn model", OnSpawnObject2, withByte(BaseSpawn(110009), 10 + 4 + 6, '~')},
		{"upgrade model", OnRobotUpgrade, "? " + N(110003, 4) + N(700, 2) + std::string(29, ' ')},
		{"move cell past the grid", OnMoveObject, "&" + N(110003, 4) + N(513, 3) + N(1, 3) + "abcd!"},
		{"attack weapon below the descriptions", OnAttackMessage, "(" + N(110003, 4) + " \x1f" + N(160003, 4)},
		{"attack weapon past the descriptions", OnAttackMessage, "(" + N(110003, 4) + "&\x82" + N(160003, 4) + N(0, 16)},
		{"attack point past the grid", OnAttackMessage, "(" + N(110003, 4) + "!!" + N(600, 3) + N(1, 3) + N(0, 4)},
		{"timed effect kind 100", OnTimedEffect, "7    " + N(1, 4) + N(210001, 4) + N(100, 2) + N(0, 6) + N(110003, 4) + N(0, 8)},
		{"timed effect with a robot's id", OnTimedEffect, "7    " + N(1, 4) + N(110004, 4) + N(4, 2) + N(1, 6) + N(0, 4) + N(0, 8)},
		{"timed effect cell past the grid", OnTimedEffect, "7    " + N(1, 4) + N(210001, 4) + N(4, 2) + N(600, 3) + N(1, 3) + N(0, 12)},
	};
	// Every cut of each message short of its last field.
	const std::string whole[] = {
		unit, base, BaseSpawn(110009), "?!" + N(110003, 4) + std::string(31, ' '), "&" + N(110003, 4) + N(1, 6) + "abcd!",
		"'" + N(160003, 4), "(" + N(110003, 4) + "&!" + N(160003, 4) + N(0, 16), "(" + N(110003, 4) + "!!" + N(1, 6) + N(0, 4),
		"(" + N(110003, 4) + " !" + N(160003, 4), ")" + N(160003, 4) + "#" + N(4000, 4),
		"7    " + N(1, 4) + N(210001, 4) + N(2, 2) + N(0, 6) + N(110003, 4) + N(1, 8),
		"7    " + N(1, 4) + N(210001, 4) + N(4, 2) + N(1, 6) + N(0, 4) + N(1, 8),
	};
	// The handlers pair with the messages above by position, so a message added to one list needs
	// its handler at the same place in the other; the assertion only guards the lengths.
	void (*const handlers[])(const Payload&) = {OnSpawnObject, OnSpawnObject, OnSpawnObject2, OnRobotUpgrade, OnMoveObject,
		OnRemoveObject, OnAttackMessage, OnAttackMessage, OnAttackMessage, OnObjectState, OnTimedEffect, OnTimedEffect};
	static_assert(std::size(whole) == std::size(handlers));
	for (std::size_t i = 0; i < std::size(whole); ++i) {
		// The spawn's first message ends at k + 70; anything shorter is cut.
		const std::size_t full = i < 2 ? k + (i == 0 ? 70 : 55) : whole[i].size();
		for (std::size_t cut = 0; cut < full; ++cut)
			cases.push_back({"cut", handlers[i], whole[i].substr(0, cut)});
	}
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.payload.size()));
		// A handler may either return quietly or throw on a short payload. Both are accepted, as
		// long as the checks after it find nothing changed.
		try {
			c.handler(View(c.payload));
		} catch (const kr::NotEnoughSourceException&) {
			// the dispatcher drops it
		}
		EXPECT_EQ(calls.log, std::vector<std::string>{});
		EXPECT_EQ(old->removed, 0);
		EXPECT_EQ(robot->lastAttackerId, 0);
		// The count covers the three objects added at the start, so neither a removal from the
		// list nor a new effect object would go unnoticed.
		EXPECT_EQ(ObjectCount(), 3u);
		calls.log.clear();
	}
	// The whole messages do act (the table's cuts are what made them silent).
	for (std::size_t i = 0; i < std::size(whole); ++i) {
		SCOPED_TRACE(i);
		calls.log.clear();
		// The messages run one after another on the same objects. That works because a death is
		// only recorded, so 160003 is still there for the messages after its removal.
		handlers[i](View(whole[i]));
		EXPECT_NE(calls.log, std::vector<std::string>{});
	}
}
