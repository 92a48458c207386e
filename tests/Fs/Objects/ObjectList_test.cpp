// The world object list: the factory's id ranges, the per-frame update (removed objects,
// leaving the battle, objects made during the walk, an update that takes its successor
// out), destroying everything, the lookups, the alliance tables and friend tests, and the
// choice of a target among the selected robots.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"

namespace {

// Counts its updates and destruction; an update may run a step of the test's choosing.
class CountingObject : public TestObject {
public:
	explicit CountingObject(std::int32_t objectId, int* destroyed = nullptr) : TestObject(objectId), destroyed(destroyed) {}
	~CountingObject() override
	{
		if (destroyed != nullptr)
			++*destroyed;
	}
	void Update() override
	{
		++updates;
		// The count goes up before the hook runs, so a hook that tests for updates == 1 acts
		// during the object's first update.
		if (onUpdate)
			onUpdate(*this);
	}

	int updates = 0;
	int* destroyed;
	// A plain function pointer accepts lambdas without captures only. The hook therefore receives
	// the object as its argument and reads the counters through it.
	void (*onUpdate)(CountingObject&) = nullptr;
};

// Every field but the id is zero, the part models included. A test that wants a robot without
// parts has to write -1 into the model fields afterwards.
SPAWNINFO RecordOf(std::int32_t id)
{
	SPAWNINFO record;
	std::memset(&record, 0, sizeof record);
	record.id = id;
	return record;
}

class ObjectListTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The object list and the battle globals outlive the fixture, so objects left over from
		// elsewhere would spoil the counts of this test.
		DestroyAllObjects();
		ScreenState = SCREEN_BATTLE;
		ScreenMode = 0;
		LocalPlayerId = 4001;
		LocalAlliance = 0;
		ClearBattleState();
		destroyed = 0;
	}
	void TearDown() override
	{
		// This has to run while the fixture still exists, because the destructors of the listed
		// objects write through their pointers into its counter.
		DestroyAllObjects();
		ScreenState = SCREEN_CHANNEL_SELECT;
		LocalPlayerId = 0;
		LocalAlliance = 0;
		ClearBattleState();
	}
	// Counts the destruction of the objects given it; outlives every object of a test.
	int destroyed = 0;

	// The list owns the object once it is registered, and the tests do not delete it. The returned
	// pointer is good until an update, a marker removal or DestroyAllObjects destroys the object.
	// A static function cannot reach the fixture's counter, so a death is counted only when the
	// counter's address is passed in.
	static CountingObject* Add(std::int32_t id, int* destroyed = nullptr)
	{
		auto* object = new CountingObject(id, destroyed);
		RegisterObject(object);
		return object;
	}
	// The fields are set by hand without Init, so the robot needs neither part models nor a
	// visual. Hit points, maximum and level are what ChooseSelectionTarget weighs.
	static cObjectBU* AddRobot(std::int32_t id, std::int32_t hp, std::int32_t maxHp, std::int32_t level)
	{
		auto* robot = new cObjectBU;
		robot->id = id;
		robot->hitPoints = hp;
		robot->maxHitPoints = maxHp;
		robot->levelValue = level;
		RegisterObject(robot);
		return robot;
	}
	// The whole array is cleared first, so the slots behind the given ids read zero. Nothing
	// checks the length: the list must fit into SelectedIds.
	static void Select(std::initializer_list<std::int32_t> ids)
	{
		std::memset(SelectedIds, 0, sizeof SelectedIds);
		int i = 0;
		for (std::int32_t id : ids)
			SelectedIds[i++] = id;
	}
};

}  // namespace

TEST_F(ObjectListTest, TheFactoryMakesTheClassOfTheIdsRangeAndNothingOutsideThem)
{
	// This stands for an id the factory refuses; the other constants are the classFlags expected
	// of a created object.
	constexpr std::uint32_t NONE = 0;
	constexpr std::uint32_t ROBOT = 0x4B;
	constexpr std::uint32_t MONSTER = 0x83;
	constexpr std::uint32_t EFFECT = 0x201;
	constexpr std::uint32_t BASE = 0x2B;
	constexpr std::uint32_t ENERGIZED = 0x3;
	struct Case {
		std::int32_t id;
		std::uint32_t flags;
		char classCode;
	};
	// Both ends of each range are tried along with the ids next to them: 160000 is still a robot,
	// 160001 already a monster. Flags do not identify a class by themselves, since the codes '"',
	// '$' and '%' share EFFECT and '\'' and '&' share ENERGIZED. The code '(' goes with the ids
	// that yield no object.
	const Case cases[] = {
		{0, NONE, '('}, {-1, NONE, '('}, {110000, NONE, '('},
		{110001, ROBOT, ' '}, {160000, ROBOT, ' '},
		{160001, MONSTER, '!'}, {210000, MONSTER, '!'},
		{210001, EFFECT, '"'}, {260000, EFFECT, '"'},
		{260001, BASE, '#'}, {310000, BASE, '#'},
		{310001, ENERGIZED, '\''}, {360000, ENERGIZED, '\''},
		{360001, NONE, '('}, {385000, NONE, '('}, {410000, NONE, '('},
		{410001, EFFECT, '$'}, {460000, EFFECT, '$'},
		{460001, EFFECT, '%'}, {509998, EFFECT, '%'}, {510000, EFFECT, '%'},
		{510001, NONE, '('}, {1000000, NONE, '('},
		{1000001, ENERGIZED, '&'}, {1100000, ENERGIZED, '&'},
		{1100001, NONE, '('},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(ObjectClassOf(c.id), c.classCode);
		// The list must be empty before each case, or the counts of 0 and 1 below would include
		// the object of the case before.
		DestroyAllObjects();
		// The result says that an object was made and listed. It does not say that its Init
		// succeeded: a robot whose Init fails still gives true.
		EXPECT_EQ(CreateObject(RecordOf(c.id)), c.flags != NONE);
		if (c.flags == NONE) {
			EXPECT_EQ(ObjectCount(), 0u);
			continue;
		}
		ASSERT_EQ(ObjectCount(), 1u);
		const cObject* object = FirstObject();
		EXPECT_EQ(object->classFlags, c.flags);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
	}
}

TEST_F(ObjectListTest, AnObjectWhoseInitFailedStaysOneFrameMarkedAndGoesWithoutAnUpdate)
{
	// A robot without its part models cannot make its visual: its Init fails.
	SPAWNINFO partless = RecordOf(110001);
	partless.firstPartModel = partless.secondPartModel = partless.weaponType = -1;
	ASSERT_TRUE(CreateObject(partless));
	ASSERT_EQ(ObjectCount(), 1u);
	// A failed Init does not take the object off the list at once. Until the next update a walk or
	// a lookup can meet it, with this mark as the only warning.
	EXPECT_NE(FirstObject()->removed, 0);
	UpdateObjects();
	EXPECT_EQ(ObjectCount(), 0u);

	// A marked object is destroyed by the next update and not updated first.
	CountingObject* kept = Add(110001, &destroyed);
	// Being newer, the marked object comes before the kept one in the walk, so the walk has to
	// carry on past an object it has just destroyed.
	CountingObject* marked = Add(110002, &destroyed);
	marked->removed = 1;
	UpdateObjects();
	const int keptUpdates = kept->updates;
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(keptUpdates, 1);
	EXPECT_EQ(FindObject(110002), nullptr);
	EXPECT_EQ(FindObject(110001), kept);
}

TEST_F(ObjectListTest, OutsideTheBattleTheNextUpdateDestroysEveryObject)
{
	CountingObject* a = Add(110001, &destroyed);
	Add(110002, &destroyed);
	Add(110003, &destroyed);
	// This update still belongs to the battle and destroys nothing, which leaves the change of
	// screen as the sole cause of what follows. The first object's counter is read now because the
	// object is gone after the next update.
	UpdateObjects();
	EXPECT_EQ(a->updates, 1);
	ScreenState = SCREEN_LOBBY;
	UpdateObjects();
	EXPECT_EQ(destroyed, 3);
	EXPECT_EQ(ObjectCount(), 0u);
	EXPECT_EQ(FirstObject(), nullptr);
}

TEST_F(ObjectListTest, ObjectsMadeDuringTheWalkAreFirstUpdatedNextFrame)
{
	CountingObject* spawner = Add(110001);
	// Without the check on the count the second update would add another object with the id
	// 110099, and the list would no longer hold just these two.
	spawner->onUpdate = [](CountingObject& self) {
		if (self.updates == 1)
			RegisterObject(new CountingObject(110099));
	};
	UpdateObjects();
	auto* born = static_cast<CountingObject*>(FindObject(110099));
	ASSERT_NE(born, nullptr);
	EXPECT_EQ(FirstObject(), born);  // newest first
	EXPECT_EQ(born->updates, 0);
	UpdateObjects();
	EXPECT_EQ(born->updates, 1);
	EXPECT_EQ(spawner->updates, 2);
}

TEST_F(ObjectListTest, AnUpdateThatDestroysItsSuccessorDoesNotLeadTheWalkIntoIt)
{
	CountingObject* oldest = Add(110001, &destroyed);
	Add(509998, &destroyed);  // the target marker, right after the remover in the walk
	CountingObject* remover = Add(110002, &destroyed);
	// The list runs newest first: remover, marker, oldest. The hook destroys the marker while the
	// walk stands on the remover, so a successor pointer fetched before the update would point at
	// freed memory. The walk must still reach the oldest object.
	remover->onUpdate = [](CountingObject&) { RemoveMarkerEffect(); };
	UpdateObjects();
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(FindObject(509998), nullptr);
	EXPECT_EQ(remover->updates, 1);
	EXPECT_EQ(oldest->updates, 1);
	EXPECT_EQ(ObjectCount(), 2u);
}

TEST_F(ObjectListTest, DestroyingEveryObjectEmptiesTheListBeforeAnyDestructorRuns)
{
	// A member of a local class cannot use the function's automatic variables, so the vector is
	// static. It keeps its contents between runs of the test and is cleared for that reason.
	static std::vector<cObject*> seen;
	seen.clear();
	class Looker : public TestObject {
	public:
		using TestObject::TestObject;
		// The destructor asks for an id that was listed when the destruction began. Null from both
		// objects shows that the list is emptied before the first delete, so a destructor's lookup
		// cannot return a half-destroyed object.
		~Looker() override { seen.push_back(FindObject(110001)); }
	};
	RegisterObject(new Looker(110001));
	RegisterObject(new Looker(110002));
	DestroyAllObjects();
	EXPECT_EQ(seen, (std::vector<cObject*>{nullptr, nullptr}));
	EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(ObjectListTest, FindingIdZeroGivesNullWithoutWaitingForTheLock)
{
	// An object with the id 0 really is in the list. The null below therefore means that the id is
	// refused outright, not that nothing was found.
	Add(0);
	Add(110001);
	// The two threads hand over through this value: 1 says that the holder has the lock, 2 tells
	// it to let go.
	std::atomic<int> stage{0};
	std::thread holder([&stage] {
		LockObjectList();
		stage = 1;
		while (stage != 2)
			std::this_thread::yield();
		UnlockObjectList();
	});
	while (stage != 1)
		std::this_thread::yield();
	EXPECT_EQ(FindObject(0), nullptr);  // would wait for the other thread if it locked
	// The release must come before the join, since the holder spins with the lock held until it
	// sees 2. For the same reason a lookup that locked would hang this test instead of failing it.
	stage = 2;
	holder.join();
	EXPECT_NE(FindObject(110001), nullptr);
}

TEST_F(ObjectListTest, TheOwnBaseIsAnOwnObjectOfKindFiveOrOfTheBaseRange)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::uint32_t owner;
		std::int32_t kind;
		// The two questions differ. Kind 5 satisfies both at whatever id, while an id from 260001
		// to 310000 satisfies FindOwnBase alone, so an own base of kind 0 is found although
		// HasOwnBase says false.
		bool base;     // FindOwnBase finds it
		bool hasBase;  // HasOwnBase is true
	};
	const Case cases[] = {
		{"own tower", 110001, 4001, 5, true, true},
		{"own base", 260001, 4001, 0, true, false},
		{"own base at the range's end", 310000, 4001, 0, true, false},
		{"own robot", 110001, 4001, 0, false, false},
		{"own stationary object past the range", 310001, 4001, 0, false, false},
		{"another player's tower", 110001, 4002, 5, false, false},
		{"another player's base", 260001, 4002, 5, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		DestroyAllObjects();
		// An own object that is no base stands in the list in every case, so ownership by itself
		// must not be enough to be found.
		Add(110500)->owner = 4001;
		CountingObject* object = Add(c.id);
		object->owner = c.owner;
		object->kind = c.kind;
		EXPECT_EQ(FindOwnBase(), c.base ? object : nullptr);
		EXPECT_EQ(HasOwnBase(), c.hasBase);
	}
	// The newest of two wins.
	DestroyAllObjects();
	Add(260001)->owner = 4001;
	CountingObject* newer = Add(260002);
	newer->owner = 4001;
	EXPECT_EQ(FindOwnBase(), newer);
}

TEST_F(ObjectListTest, RemovingTheMarkerDestroysTheFirstMarkerOnly)
{
	Add(509998, &destroyed);
	Add(110001, &destroyed);
	// The walk order is now this marker, the robot, then the older marker. Both markers share one
	// id, so the address has to tell which of them survived the first removal.
	CountingObject* newer = Add(509998, &destroyed);
	RemoveMarkerEffect();
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(ObjectCount(), 2u);
	EXPECT_NE(FindObject(509998), newer);
	EXPECT_NE(FindObject(509998), nullptr);
	RemoveMarkerEffect();
	RemoveMarkerEffect();  // none left: nothing happens
	EXPECT_EQ(destroyed, 2);
	EXPECT_EQ(FindObject(509998), nullptr);
}

TEST_F(ObjectListTest, AnAllianceIsTheFirstTableHoldingTheIdUpToItsFirstZero)
{
	AllianceTables[2][0] = 10;
	AllianceTables[2][1] = 11;
	// Slot 2 stays zero and ends the table there, which hides the 12 in slot 3. The 11 also stands
	// in table 5, but table 2 is searched earlier and wins.
	AllianceTables[2][3] = 12;  // after the table's end
	AllianceTables[5][0] = 11;
	for (int i = 0; i < 110; ++i)
		AllianceTables[10][i] = 100 + i;  // a full table
	struct Case {
		std::uint32_t id;
		std::int32_t table;
	};
	// The full table holds 100 to 209 with no closing zero, so the search must also stop at the
	// table's length: 209 is found in the last slot, 210 nowhere. The id 0 gives -1 although
	// unused slots hold zeros.
	for (const Case& c : {Case{10, 2}, Case{11, 2}, Case{12, -1}, Case{100, 10}, Case{209, 10}, Case{210, -1},
			 Case{0, -1}, Case{99, -1}}) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(AllianceOf(c.id), c.table);
	}
}

TEST_F(ObjectListTest, AlliedAndFriendlyFollowTheScreenTheModeAndTheTables)
{
	AllianceTables[1][0] = 4001;  // the local player's side
	AllianceTables[1][1] = 4002;
	AllianceTables[2][0] = 4003;
	// The wreck code shares a table with 4003, yet the two must not count as allied: the neutral
	// codes 700003 to 700005 are decided before the tables.
	AllianceTables[2][1] = 700004;
	struct Case {
		const char* what;
		int screen;
		int mode;
		std::int32_t localAlliance;
		std::uint32_t a;
		std::uint32_t b;
		bool allied;    // IsAllied(a, b)
		bool friendly;  // IsFriendly(a)
	};
	// IsAllied compares the tables of its two ids and ignores LocalAlliance, which is why the
	// negative and the huge value still give true for 4001 and 4002. Two ids in no table are not
	// allied, even when they are the same id. In modes 1 and 3 a player is allied with himself
	// alone. IsFriendly does use LocalAlliance as an index, so values beyond the tables must be
	// turned down before the lookup.
	const Case cases[] = {
		{"guild square", SCREEN_GUILD_SQUARE, 0, 1, 4001, 4001, false, true},
		{"guild square, a stranger", SCREEN_GUILD_SQUARE, 0, 1, 4003, 4002, false, true},
		{"plaza, the same player", SCREEN_BATTLE, 1, 1, 4002, 4002, true, false},
		{"plaza, two allies", SCREEN_BATTLE, 1, 1, 4001, 4002, false, false},
		{"pk zone, the same player", SCREEN_BATTLE, 3, 1, 4003, 4003, true, false},
		{"allies", SCREEN_BATTLE, 0, 1, 4002, 4001, true, true},
		{"enemies", SCREEN_BATTLE, 0, 1, 4003, 4001, false, false},
		{"no local alliance", SCREEN_BATTLE, 0, 0, 4003, 4002, false, true},
		{"neutral wreck code 700003", SCREEN_BATTLE, 0, 1, 700003, 4001, false, true},
		{"neutral wreck code 700005", SCREEN_BATTLE, 0, 1, 700005, 4001, false, true},
		{"neutral wreck code in a table", SCREEN_BATTLE, 0, 1, 700004, 4003, false, true},
		{"wreck code 700002", SCREEN_BATTLE, 0, 1, 700002, 4001, false, false},
		{"wreck code 700006", SCREEN_BATTLE, 0, 1, 700006, 4001, false, false},
		{"a player in no table", SCREEN_BATTLE, 0, 1, 4009, 4009, false, false},
		{"the server's id with allies", SCREEN_BATTLE, 0, 1, 1025, 4001, false, true},
		{"the server's id with an empty local table", SCREEN_BATTLE, 0, 4, 1025, 4001, false, false},
		{"a local alliance past the tables", SCREEN_BATTLE, 0, 11, 1025, 4001, false, false},
		{"a negative local alliance", SCREEN_BATTLE, 0, -1, 4001, 4002, true, false},
		{"a huge local alliance", SCREEN_BATTLE, 0, 1000000, 4001, 4002, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = c.screen;
		ScreenMode = c.mode;
		LocalAlliance = c.localAlliance;
		EXPECT_EQ(IsAllied(c.a, c.b), c.allied);
		EXPECT_EQ(IsFriendly(c.a), c.friendly);
	}
}

TEST_F(ObjectListTest, TheTargetIsTheSelectedRobotThatWeighsMost)
{
	struct Robot {
		std::int32_t hp, maxHp, level, firstStatus;
	};
	struct Case {
		const char* what;
		std::vector<Robot> robots;  // selected in this order, ids 110001 on
		std::int32_t mode, code;
		std::int32_t winner;  // index into robots
	};
	// Weights are whole numbers and a tie goes to the robot selected earlier. In the guard cases
	// the level 20 robot weighs 23 and its rival 1.15 x 10 = 11, so the rival wins only if the
	// guard takes the first one out. Status 102 does that in mode 1, status 94 in mode 2, both
	// with code 10. A maximum of zero must not be divided by.
	const Case cases[] = {
		// Full hit points weigh 1.15 x level, truncated: 23 against 24.
		{"full hit points", {{100, 100, 20, -1}, {100, 100, 21, -1}}, 0, 0, 1},
		{"truncated to equal weights keeps the earlier", {{100, 100, 20, -1}, {100, 100, 20, -1}}, 0, 0, 0},
		// Half hit points: 2.65 x 10 = 26 beats 23.
		{"lost hit points weigh more", {{100, 100, 20, -1}, {50, 100, 10, -1}}, 0, 0, 1},
		{"all weights zero", {{100, 100, 0, -1}, {10, 100, 0, -1}}, 0, 0, 0},
		{"a guarded robot in mode 1", {{100, 100, 20, 102}, {100, 100, 10, -1}}, 1, 10, 1},
		{"the same guard in mode 2 counts", {{100, 100, 20, 102}, {100, 100, 10, -1}}, 2, 10, 0},
		{"a guarded robot in mode 2", {{100, 100, 20, 94}, {100, 100, 10, -1}}, 2, 10, 1},
		{"the guard needs code 10", {{100, 100, 20, 94}, {100, 100, 10, -1}}, 2, 9, 0},
		{"no maximum weighs nothing", {{5, 0, 20, -1}, {100, 100, 1, -1}}, 0, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		DestroyAllObjects();
		std::vector<cObjectBU*> robots;
		std::memset(SelectedIds, 0, sizeof SelectedIds);
		// Selection order and list order are opposite here, as the list puts the newest first. The
		// tie cases thus show that the choice goes by SelectedIds, not by the walk.
		for (std::size_t i = 0; i < c.robots.size(); ++i) {
			const Robot& r = c.robots[i];
			cObjectBU* robot = AddRobot(110001 + static_cast<std::int32_t>(i), r.hp, r.maxHp, r.level);
			robot->statusKinds[0] = r.firstStatus;
			robots.push_back(robot);
			SelectedIds[i] = robot->id;
		}
		EXPECT_EQ(ChooseSelectionTarget(c.mode, c.code), robots[static_cast<std::size_t>(c.winner)]);
	}
}

TEST_F(ObjectListTest, TheTargetChoiceReadsTwentyIdsAndSkipsWhatIsNoRobot)
{
	// Nothing selected, and a first id that is gone with nothing scoring: null.
	EXPECT_EQ(ChooseSelectionTarget(0, 0), nullptr);
	// The first id has no object and the second robot's level 0 gives it no weight. With no scorer
	// the choice falls back on the first id's object, which is null here.
	Select({110500, 110501});
	AddRobot(110501, 100, 100, 0);
	EXPECT_EQ(ChooseSelectionTarget(0, 0), nullptr);

	// A non-robot first id wins when no robot scores.
	DestroyAllObjects();
	CountingObject* first = Add(310001);
	AddRobot(110001, 100, 100, 0);
	Select({310001, 110001});
	EXPECT_EQ(ChooseSelectionTarget(0, 0), first);

	// The 21st selected robot is not looked at.
	DestroyAllObjects();
	std::memset(SelectedIds, 0, sizeof SelectedIds);
	for (int i = 0; i < 21; ++i) {
		// Each of the first twenty weighs 1 and the last one 1.15 x 50 = 57, so the last would win
		// if its slot were read.
		cObjectBU* robot = AddRobot(110001 + i, 100, 100, i < 20 ? 1 : 50);
		SelectedIds[i] = robot->id;
	}
	EXPECT_EQ(ChooseSelectionTarget(0, 0), FindObject(110001));
	// Moved into the first slot, the heavy robot wins, which proves that its position alone kept
	// it out before.
	SelectedIds[0] = 110021;
	EXPECT_EQ(ChooseSelectionTarget(0, 0), FindObject(110021));
}
