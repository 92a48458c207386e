// The animation state driver on a fake clock: the state requests and what they do to the
// phase, the pose drawn and the phase step of every state, the effect objects' own
// animation, the robots' lean and upright reset, the status visuals' phases, and the reset
// of every spawn copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FakeTick.h"
#include "Fs/Objects/GameObject.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/TestObjects.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Visual/Visual.h"

namespace {

// One recorded SetAnimationTime call. Equality allows 1e-5 on the time, since phases are sums of
// floats, but wants part and action exact, so whole lists of poses can go straight into EXPECT_EQ.
struct Pose {
	float time;
	std::int32_t part;
	std::int32_t action;
	bool operator==(const Pose& o) const { return std::fabs(time - o.time) < 1e-5f && part == o.part && action == o.action; }
};
// Lets a failed comparison print readable poses; it stands in the namespace of Pose so that
// googletest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Pose& p)
{
	return out << "(" << p.time << ", part " << p.part << ", action " << p.action << ")";
}

// Records the poses it is given, and the up and direction vectors.
class PoseVisual : public cVisual {
public:
	// Poses are kept in call order, so a test checks the sequence of parts as well as their
	// values: the legs and body case expects part 4 last.
	void SetAnimationTime(float time, std::int32_t part, std::int32_t action) override
	{
		poses.push_back({time, part, action});
	}
	void SetUp(const float* v, std::int32_t) override { ups.push_back({v[0], v[1], v[2], v[3]}); }
	void SetDirection(const float* v, std::int32_t) override { directions.push_back({v[0], v[1], v[2], v[3]}); }

	std::vector<Pose> poses;
	std::vector<std::vector<float>> ups;
	std::vector<std::vector<float>> directions;
};

// The attack and model descriptions are global tables, so what a test writes there has to be put
// back in TearDown or it would carry over into later tests.
class AnimationTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		FakeTick::now = 10000;
		// Style 32's turn lasts 200 ms, style 40's 100 ms, style 41 has none.
		SetTurnDuration(32, 200);
		SetTurnDuration(40, 100);
		AttackDescriptions[41 - FIRST_ATTACK_ID].Clear();
	}
	void TearDown() override
	{
		for (int style : {32, 40})
			AttackDescriptions[style - FIRST_ATTACK_ID].Clear();
		// Restored here rather than at the end of the test that changes it, so that a failed
		// assertion cannot leave the doubled rate behind.
		GxDescs[5].aniSpeed = 1.0f;
	}
	// Gives a style one attack type whose attackDelay is the length of the turn. The array has to
	// be resized before its first entry is written, and typeCount is set to match it.
	static void SetTurnDuration(int style, std::uint16_t ms)
	{
		AttackDescription& d = AttackDescriptions[style - FIRST_ATTACK_ID];
		d.types.Resize(1);
		d.types.At(0)->attackDelay = ms;
		d.typeCount = 1;
	}

	FakeTick clock;
};

// The starting point of one update. The period defaults to 50, the value ResetAnimationFields
// leaves.
struct Start {
	std::int32_t state;
	float phase;
	std::uint32_t sinceTick;  // ms since the animation tick
	std::int32_t period = 50;
};

// Writes the fields directly instead of going through AnimationState::Set, which would change the
// phase: a request for idle while idle, for one, restarts it at 0. The tick is counted back from
// the fake clock, so sinceTick 60 at 10000 gives 9940.
void Prime(cObject& object, const Start& s)
{
	object.animState = object.requestedState = s.state;
	object.animPhase = s.phase;
	object.animTick = FakeTick::now - s.sinceTick;
	object.animPeriod = s.period;
}

}  // namespace

// An idle object at 0.4 asked for '(' saves the 0.4 and starts the action at 0. Asked for idle
// after '(' it takes 0.4 back, but after ')' it starts at 0 and leaves the saved value in place.
// Walk requested during a walk keeps its phase, while idle requested during idle restarts.
TEST(AnimationRequest, ThePhaseFollowsTheStateRequestedBefore)
{
	struct Case {
		std::int32_t before;
		std::int32_t request;
		float phase, saved;
		float phaseAfter, savedAfter;
	};
	const Case cases[] = {
		{ANIM_IDLE, ANIM_WALK, 0.4f, 0.0f, 0.0f, 0.0f},
		{ANIM_IDLE, '(', 0.4f, 0.0f, 0.0f, 0.4f},
		{ANIM_IDLE, ')', 0.4f, 0.0f, 0.0f, 0.4f},
		{ANIM_IDLE, '1', 0.4f, 0.0f, 0.0f, 0.4f},
		{'(', ANIM_IDLE, 2.5f, 0.4f, 0.4f, 0.4f},  // back to the idle pose it left
		{')', ANIM_IDLE, 2.5f, 0.4f, 0.0f, 0.4f},
		{ANIM_WALK, ANIM_WALK, 0.3f, 0.0f, 0.3f, 0.0f},
		{ANIM_WALK, ANIM_IDLE, 0.3f, 0.0f, 0.0f, 0.0f},
		{ANIM_IDLE, ANIM_IDLE, 0.3f, 0.0f, 0.0f, 0.0f},
		{ANIM_STOP, ANIM_TURN, 0.5f, 0.2f, 0.0f, 0.2f},
		{ANIM_WALK, '(', 0.5f, 0.2f, 0.0f, 0.2f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << static_cast<char>(c.before) << " then " << static_cast<char>(c.request));
		TestObject object(110001);
		object.animState = object.requestedState = c.before;
		object.animPhase = c.phase;
		object.savedPhase = c.saved;
		AnimationState::Set(&object, c.request);
		EXPECT_FLOAT_EQ(object.animPhase, c.phaseAfter);
		EXPECT_FLOAT_EQ(object.savedPhase, c.savedAfter);
		EXPECT_EQ(object.animState, c.request);
		EXPECT_EQ(object.requestedState, c.request);
	}
	AnimationState::Set(nullptr, ANIM_WALK);  // no object: nothing
}

// Outside the class 37 effects the phase is drawn first and stepped afterwards: idle at 0.3 draws
// 0.3 and leaves 0.35, and only when more than the period has passed, so exactly 50 ms add
// nothing. Actions add elapsed / 500, 0.2 for 100 ms; at 2 they show the idle pose at time 0, and
// at 3 they end. Stop adds 0.1 per update without looking at the tick.
TEST_F(AnimationTest, EachStateDrawsItsPoseAndStepsItsPhase)
{
	struct Case {
		const char* what;
		std::int32_t id;
		Start start;
		// An empty list means that the update must draw nothing at all.
		std::vector<Pose> poses;
		float phaseAfter;
		std::int32_t stateAfter;
		// Whether the update moved animTick to the current tick. Walk, legs and stop leave it
		// alone, however old it is.
		bool tickRenewed;
	};
	// The class 37 effects step before they draw: 500 ms at period 10 add 500 / (10 x 100) = 0.5,
	// so 0.2 is drawn as 0.7. Past 1 a positive period goes on into action 1 (0.8 gives 1.3), a
	// negative one stops at 1, and period 0 draws nothing but still renews the tick.
	const Case cases[] = {
		{"idle after the period", 110001, {ANIM_IDLE, 0.3f, 60}, {{0.3f, 10, 0}}, 0.35f, ANIM_IDLE, true},
		{"idle within the period", 110001, {ANIM_IDLE, 0.3f, 50}, {{0.3f, 10, 0}}, 0.3f, ANIM_IDLE, false},
		{"idle wraps at 1", 110001, {ANIM_IDLE, 1.0f, 10}, {{0.0f, 10, 0}}, 0.0f, ANIM_IDLE, false},
		{"a stationary object's idle wraps to 0.55", 310001, {ANIM_IDLE, 1.2f, 10}, {{0.55f, 10, 0}}, 0.55f, ANIM_IDLE, false},
		{"walk", 110001, {ANIM_WALK, 0.4f, 500}, {{0.4f, 10, 1}}, 0.4f, ANIM_WALK, false},
		{"legs and body", 110001, {ANIM_LEGS, 0.6f, 500},
			{{0.6f, 0, 2}, {0.6f, 1, 1}, {0.6f, 2, 1}, {0.6f, 3, 1}, {0.6f, 5, 1}, {0.6f, 6, 1}, {0.6f, 4, 1}}, 0.6f, ANIM_LEGS,
			false},
		{"stop", 110001, {ANIM_STOP, 0.5f, 500}, {{0.5f, 10, 4}}, 0.6f, ANIM_STOP, false},
		{"stop ends at 1", 110001, {ANIM_STOP, 1.0f, 500}, {}, 0.1f, ANIM_IDLE, false},
		// Style 32's turn lasts 200 ms: 50 ms add a quarter.
		{"turn", 110001, {ANIM_TURN, 0.5f, 50}, {{0.5f, 10, 5}}, 0.75f, ANIM_TURN, true},
		{"turn is clamped to 1", 110001, {ANIM_TURN, 1.5f, 50}, {{1.0f, 10, 5}}, 1.25f, ANIM_TURN, true},
		{"first action", 110001, {'(', 0.5f, 100}, {{0.5f, 10, 3}}, 0.7f, '(', true},
		{"action ')'", 110001, {')', 0.5f, 100}, {{0.5f, 10, 8}}, 0.7f, ')', true},
		{"action '1'", 110001, {'1', 0.2f, 100}, {{0.2f, 10, 16}}, 0.4f, '1', true},
		{"an action's hold", 110001, {'(', 2.0f, 100}, {{0.0f, 10, 0}}, 2.2f, '(', true},
		{"an action ends at 3", 110001, {')', 3.0f, 100}, {}, 0.0f, ANIM_IDLE, true},
		{"upgrade after the period", 110001, {ANIM_UPGRADE, 1.0f, 60}, {{0.0f, 10, 0}}, 0.02f, ANIM_UPGRADE, true},
		{"upgrade within the period", 110001, {ANIM_UPGRADE, 0.5f, 40}, {{0.5f, 10, 0}}, 0.5f, ANIM_UPGRADE, false},
		// Effects of class 37 ignore the state: period 10 plays over a second.
		{"an explosion effect", 460001, {ANIM_WALK, 0.2f, 500, 10}, {{0.7f, 10, 0}}, 0.7f, ANIM_WALK, true},
		{"an explosion effect's second action", 460001, {ANIM_IDLE, 0.8f, 500, 10}, {{1.3f, 10, 1}}, 1.3f, ANIM_IDLE, true},
		{"an explosion effect held at its end", 460001, {ANIM_IDLE, 0.8f, 500, -10}, {{1.0f, 10, 0}}, 1.0f, ANIM_IDLE, true},
		{"an explosion effect without a period", 460001, {ANIM_IDLE, 0.8f, 500, 0}, {}, 0.8f, ANIM_IDLE, true},
		// Other effects follow their state.
		{"another effect", 410001, {ANIM_WALK, 0.2f, 500, 10}, {{0.2f, 10, 1}}, 0.2f, ANIM_WALK, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		TestObject object(c.id);
		if (c.id >= 410001 && c.id <= 510000)
			object.classFlags |= OBJECT_EFFECT;
		PoseVisual visual;
		object.visual = &visual;
		Prime(object, c.start);
		// Read before the update, because a row that expects no renewal must find exactly the old
		// value.
		const std::uint32_t tickBefore = object.animTick;
		object.UpdateAnimation();
		EXPECT_EQ(visual.poses, c.poses);
		EXPECT_NEAR(object.animPhase, c.phaseAfter, 1e-5f);
		EXPECT_EQ(object.animState, c.stateAfter);
		EXPECT_EQ(object.animTick, c.tickRenewed ? FakeTick::now : tickBefore);
	}
}

// Starting at 3.2 instead of 3 shows that the overshoot is dropped: the phase becomes 0, not 0.2.
// The one recorded up vector is plain y, which takes back any lean of the action.
TEST_F(AnimationTest, AnActionsEndMakesBothStatesIdleAndStandsARobotUpright)
{
	cObjectBU robot;
	auto* visual = new PoseVisual;
	robot.visual = visual;
	Prime(robot, {'(', 3.2f, 16});
	robot.UpdateAnimation();
	EXPECT_EQ(robot.animState, ANIM_IDLE);
	EXPECT_EQ(robot.requestedState, ANIM_IDLE);
	EXPECT_EQ(robot.animPhase, 0.0f);
	EXPECT_EQ(visual->ups, (std::vector<std::vector<float>>{{0, 1, 0, 0}}));
}

// The same 50 ms are 50 / 100 = 0.5 of the turn of style 40 and 50 / 200 = 0.25 of that of style
// 32. Style 41 has no attack type to read a length from, so the phase has to stay at 0.
TEST_F(AnimationTest, TheTurnLastsAsLongAsTheObjectsStyle)
{
	struct Case {
		const char* what;
		std::int32_t style;
		float phaseAfter;
	};
	for (const Case& c : {Case{"style 40: 100 ms", 40, 0.5f}, Case{"style 32: 200 ms", 32, 0.25f},
			 Case{"a style without a turn", 41, 0.0f}}) {
		SCOPED_TRACE(c.what);
		cObjectBU robot;
		robot.styleParameter = c.style;
		robot.visual = new PoseVisual;
		Prime(robot, {ANIM_TURN, 0.0f, 50});
		robot.UpdateAnimation();
		EXPECT_NEAR(robot.animPhase, c.phaseAfter, 1e-5f);
	}
}

// The list fixes the order too: part 10, the number used by the states with a single pose, is set
// idle first, and part 0 is then set walking.
TEST_F(AnimationTest, AFlyingRobotWalksWithItsLegsOnly)
{
	cObjectBU robot;
	auto* visual = new PoseVisual;
	robot.visual = visual;
	robot.unitFlags = UNIT_FLYING;
	Prime(robot, {ANIM_WALK, 0.4f, 10});
	robot.UpdateAnimation();
	EXPECT_EQ(visual->poses, (std::vector<Pose>{{0.0f, 10, 0}, {0.4f, 0, 1}}));
}

// What counts is key / 10000: 13, 20, 35 and 42 lean, with 209999 as the last key of its group,
// and 14 is the counterexample that gets neither vector.
TEST_F(AnimationTest, RobotsOfTheLeaningModelsTiltDuringTheirAction)
{
	for (const std::int32_t key : {130000, 209999, 350000, 420101, 140000}) {
		SCOPED_TRACE(key);
		cObjectBU robot;
		auto* visual = new PoseVisual;
		robot.visual = visual;
		robot.modelKey = key;
		// Facing along x and up along y keep the two results apart: the lean shows in the x of up,
		// the rise in the y of the direction.
		robot.facing[0] = 1.0f;
		robot.tiltUp[1] = 1.0f;
		Prime(robot, {'(', 0.5f, 10});
		robot.UpdateAnimation();
		if (key / 10000 == 14) {
			EXPECT_TRUE(visual->ups.empty());
			EXPECT_TRUE(visual->directions.empty());
			continue;
		}
		// Up: (0, 1, 0) + facing x 0.05 x (1 - 2); direction: facing with y + 0.5 x 0.5555556.
		ASSERT_EQ(visual->ups.size(), 1u);
		EXPECT_NEAR(visual->ups[0][0], -0.05f, 1e-6f);
		EXPECT_NEAR(visual->ups[0][1], 1.0f, 1e-6f);
		ASSERT_EQ(visual->directions.size(), 1u);
		EXPECT_NEAR(visual->directions[0][0], 1.0f, 1e-6f);
		EXPECT_NEAR(visual->directions[0][1], 0.2777778f, 1e-6f);
	}
}

// A taken slot adds the elapsed seconds times its rate: 100 ms give 0.1 at rate 1 and 0.2 at rate
// 2.
TEST_F(AnimationTest, StatusVisualsAdvanceByTheirModelsRate)
{
	GxDescs[5].aniSpeed = 2.0f;
	cObjectBU robot;
	robot.visual = new PoseVisual;
	robot.statusKinds[0] = 700;  // past the descriptions: rate 1
	robot.statusKinds[1] = 5;
	robot.statusPhases[2] = 0.7f;  // a free slot keeps phase 0
	// Free slots get the old tick as well, so that the unchanged tick of slot 3 proves it was
	// skipped.
	for (int slot = 0; slot < 5; ++slot)
		robot.statusTicks[slot] = FakeTick::now - 100;
	Prime(robot, {ANIM_WALK, 0.0f, 0});
	robot.UpdateAnimation();
	EXPECT_NEAR(robot.statusPhases[0], 0.1f, 1e-6f);
	EXPECT_NEAR(robot.statusPhases[1], 0.2f, 1e-6f);
	EXPECT_EQ(robot.statusPhases[2], 0.0f);
	EXPECT_EQ(robot.statusTicks[0], FakeTick::now);
	EXPECT_EQ(robot.statusTicks[3], FakeTick::now - 100);

	// Objects of no such class leave their status slots alone.
	TestObject effect(460001);
	PoseVisual visual;
	effect.visual = &visual;
	effect.statusKinds[0] = 700;
	effect.statusTicks[0] = FakeTick::now - 100;
	effect.UpdateAnimation();
	EXPECT_EQ(effect.statusPhases[0], 0.0f);
}

// The fields set here start away from their reset values, so a forgotten one shows. animTick goes
// to 0, far behind the clock, so the next idle update finds its period passed, while the status
// slots count from the current tick.
TEST_F(AnimationTest, EverySpawnCopyStartsTheAnimationAfresh)
{
	TestObject object(110001);
	object.stepCountdown = 7;
	Prime(object, {')', 2.0f, 5, 10});
	object.savedPhase = 0.5f;
	for (int slot = 0; slot < 5; ++slot) {
		object.statusKinds[slot] = 90 + slot;
		object.statusPhases[slot] = 0.5f;
	}
	object.ResetAnimationFields();
	EXPECT_EQ(object.stepCountdown, 0);
	EXPECT_EQ(object.animState, ANIM_IDLE);
	EXPECT_EQ(object.requestedState, ANIM_IDLE);
	EXPECT_EQ(object.animPhase, 0.0f);
	EXPECT_EQ(object.savedPhase, 0.0f);
	EXPECT_EQ(object.animTick, 0u);
	EXPECT_EQ(object.animPeriod, 50);
	for (int slot = 0; slot < 5; ++slot) {
		EXPECT_EQ(object.statusKinds[slot], -1);
		EXPECT_EQ(object.statusPhases[slot], 0.0f);
		EXPECT_EQ(object.statusTicks[slot], FakeTick::now);
	}
}
