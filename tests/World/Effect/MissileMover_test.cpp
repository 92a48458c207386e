// The weapon fire driver on a set frame clock: what each attack mode creates and plays
// through the effect list, the attack delay, the muzzles, the flight times and path ends,
// the volleys of a sequence, the second stage of a transform, the steep arc, missiles in
// unseen terrain, the special-effects switch, the sync rotation, the defined results of the
// degenerate inputs, and the battle's launch with its chained hops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Fs/TestObjects.h"
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/MissileMover.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// The animation state last requested of an object; -1 when it does not exist.
std::int32_t LastAnimationState(std::int32_t id)
{
	const cObject* object = FindObject(id);
	return object != nullptr ? object->requestedState : -1;
}

}  // namespace

namespace {

// The clock starts far from zero because a launch tick of 0 means "not launched yet": the sequence
// case counts its launched missiles by that.
constexpr std::uint32_t T0 = 100000;
constexpr std::int32_t SHOOTER_MODEL = 7;   // "MUZZLE" (0, 1, 0), "MUZZLE1" (1, 1, 0), "MUZZLE2" (-1, 1, 0)
constexpr std::int32_t TWO_MUZZLES = 8;     // "MUZZLE" and "MUZZLE1" only
constexpr std::int32_t BARE_MODEL = 9;      // no muzzle at all
constexpr std::int32_t MISSILE_A = 10;
constexpr std::int32_t MISSILE_B = 11;
constexpr std::int32_t EXPLOSION = 12;      // anispeed 4: explodes over 250 ms
constexpr std::int32_t SLOW_EXPLOSION = 13;  // anispeed 0.5
constexpr std::int32_t ATTACK = 40;          // no muzzle flash
constexpr std::int32_t BEAM_ATTACK = 46;     // a beam at the muzzle
constexpr std::int32_t SHOOTER = 1;
constexpr std::int32_t TARGET = 2;
constexpr std::int32_t BASE_TARGET = 260001;
constexpr std::int32_t SOUND_A = 50;
constexpr std::int32_t BOOM_A = 51;
constexpr std::int32_t SOUND_B = 60;
constexpr std::int32_t BOOM_B = 61;

struct PlayedSound {
	std::uint32_t id;
	float at[3];
};
// The recorder is a plain function without a context pointer, so it and the cases share this one
// list. SetUp empties it, and cases that loop empty it again for each pass.
std::vector<PlayedSound>& Played()
{
	static std::vector<PlayedSound> played;
	return played;
}
// Stands in for the sound output. The position is copied during the call, so a record stays valid
// whatever becomes of the caller's array; a null position is recorded as (0, 0, 0).
long RecordSound(std::uint32_t id, const float* at)
{
	PlayedSound s{id, {0, 0, 0}};
	if (at != nullptr)
		std::copy(at, at + 3, s.at);
	Played().push_back(s);
	return 0;
}
std::uint32_t PlayedCount(std::uint32_t id)
{
	return static_cast<std::uint32_t>(std::count_if(Played().begin(), Played().end(), [id](const PlayedSound& s) { return s.id == id; }));
}

// One missile at 60 ms per unit of path, so the usual 10 units take 600 ms. All fields not set
// here stay zero: no attack delay, motion kind 0 and no light. Cases change just the fields they
// are about.
AttackType Type(std::int32_t missile, std::int32_t sound, std::int32_t explosion, std::int32_t boom)
{
	AttackType t{};
	t.missileModel = missile;
	t.missileSound = sound;
	t.explosionModel = explosion;
	t.explosionSound = boom;
	t.missileCount = 1;
	t.missileScale = 1.0f;
	t.missileSpeed = 60.0f;
	return t;
}

// Counts the running effects and those still waiting for their due tick, so an effect is found as
// soon as it has been added, whichever of the two lists holds it.
std::uint32_t CountOfType(std::int32_t type)
{
	std::uint32_t n = 0;
	for (const G3DEffect* e : *EffectList)
		n += e->GetType() == type ? 1 : 0;
	for (const DelayedEffect& d : *DelayedEffectQueue)
		n += d.effect->GetType() == type ? 1 : 0;
	return n;
}

// Cases work in one of two ways. Mover and At drive a single driver by hand, outside the effect
// list, to check exact ticks. AddEffect and RunList hand the driver to the list and look at what
// is left and what was played. The field, the effect lists, the model descriptions and the attack
// table are globals, so SetUp must put them into a known state first.
class MissileMoverTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// A fatal failure in the base SetUp leaves just that function, so without this check the
		// lines below would go on with a renderer that may not exist.
		if (HasFatalFailure())
			return;
		ClearEffects(1);
		Played().clear();
		G3DEMissileMover::SetSoundPlayer(RecordSound);
		renderer->frameTick = T0;
		renderer->specialEffects = true;
		// The templates have to exist before the objects at the end of SetUp, whose visuals are
		// created from these model ids.
		MakeTemplate(SHOOTER_MODEL, {{"MUZZLE", 0, 1}, {"MUZZLE1", 1, 1}, {"MUZZLE2", -1, 1}});
		MakeTemplate(TWO_MUZZLES, {{"MUZZLE", 0, 1}, {"MUZZLE1", 1, 1}});
		MakeTemplate(BARE_MODEL, {});
		for (std::int32_t m : {MISSILE_A, MISSILE_B, EXPLOSION, SLOW_EXPLOSION})
			MakeTemplate(m, {});
		GxDescs[MISSILE_A].aniSpeed = 2.0f;
		GxDescs[MISSILE_B].aniSpeed = 2.0f;
		// An explosion lasts 1000 / aniSpeed ms: 1000 / 4 gives the 250 ms that the flight case
		// expects.
		GxDescs[EXPLOSION].aniSpeed = 4.0f;
		GxDescs[SLOW_EXPLOSION].aniSpeed = 0.5f;
		// A 20 x 20 unit field, all seen and in view.
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		// 8 x 8 cells have 9 x 9 = 81 corner points, which carry the heights, while the seen and
		// in-view flags are kept per cell, 64 of each. At 2.5 units a cell the field ends at x =
		// 20 and z = 20.
		TerrainField.vertexHeights.assign(81, 0.0f);
		TerrainField.heightGrid.assign(81, 0.0f);
		TerrainField.seen.assign(64, 1);
		TerrainField.inView.assign(64, 1);
		shooter = AddObject(SHOOTER, SHOOTER_MODEL, 2, 0, 2);
		target = AddObject(TARGET, BARE_MODEL, 2, 0, 12);
	}
	void TearDown() override
	{
		ClearEffects(1);
		// The objects go before the visuals, since each object holds a plain pointer to a visual
		// that the vector owns.
		DestroyAllObjects();
		visuals.clear();
		// The attack table outlives the fixture, so entries filled by one case would otherwise
		// still be there for the next.
		for (std::int32_t id : {ATTACK, BEAM_ATTACK, 59, 60, 127})
			GetAttackDescription(id)->Clear();
		G3DEMissileMover::SetSoundPlayer(nullptr);
		TerrainField = G3DField();
		RendererTest::TearDown();
	}

	struct Muzzle {
		const char* name;
		float x, y;
	};
	// Builds a template model whose children are named muzzle points, and files it under the model
	// id for CreateFromModel to find. An empty list gives a model without muzzles, which is enough
	// for missiles, explosions and targets.
	void MakeTemplate(std::int32_t id, const std::vector<Muzzle>& muzzles)
	{
		G3DFrame* model = renderer->CreateFrame("model", id);
		model->modelInfo = new G3DModelInfo;
		for (const Muzzle& m : muzzles) {
			G3DFrame* child = renderer->CreateFrame(m.name, G3DFrame::NO_TEMPLATE);
			child->modelInfo = new G3DModelInfo;
			// Elements 3 and 7 are the x and y of the translation. With the shooter at (2, 0, 2),
			// "MUZZLE1" at (1, 1) comes out at (3, 1, 2) in the world.
			child->matrix[3] = m.x;
			child->matrix[7] = m.y;
			model->AddChild(child);
		}
		renderer->templateFrames[id] = model;
	}
	// Places an object by its visual; the object's own x and z are not set here. The fixture keeps
	// the visual alive until TearDown, and because the vector holds pointers, adding more objects
	// does not move the visuals already handed out.
	cObjectEnergized* AddObject(std::int32_t id, std::int32_t model, float x, float y, float z)
	{
		auto* object = NewTestEnergized(id);
		visuals.push_back(std::make_unique<cVisual>());
		const float at[4] = {x, y, z, 1};
		const float forward[4] = {0, 0, 1, 0};
		EXPECT_TRUE(visuals.back()->CreateFromModel(model, nullptr, at, forward));
		object->visual = visuals.back().get();
		RegisterObject(object);
		return object;
	}
	// Fills the global table entry of an attack, clearing it first so that nothing of an earlier
	// description remains. A typeCount of 0 means the size of the list; any other value is stored
	// as it is, even if it differs from the number of entries.
	AttackDescription& Describe(std::int32_t attackId, AttackMode mode, std::uint16_t param,
		const std::vector<AttackType>& types, std::uint32_t typeCount = 0)
	{
		AttackDescription& d = *GetAttackDescription(attackId);
		d.Clear();
		d.mode = static_cast<std::uint16_t>(mode);
		d.modeParam = param;
		d.typeCount = typeCount != 0 ? typeCount : static_cast<std::uint32_t>(types.size());
		d.types.Resize(static_cast<std::uint32_t>(types.size()));
		std::copy(types.begin(), types.end(), d.types.entries);
		return d;
	}
	// Creates a driver that the caller owns and that is not in the effect list, so UpdateEffects
	// never touches it and it moves just when At is called. The clock is set before the
	// constructor runs because the attack delay counts from the driver's creation.
	std::unique_ptr<G3DEMissileMover> Mover(const float* aim, std::int32_t attackId = ATTACK,
		std::int32_t targetId = TARGET, const float* explicitStart = nullptr, std::int32_t sequence = 0)
	{
		// Every case's clock starts at T0.
		renderer->frameTick = T0;
		return std::make_unique<G3DEMissileMover>(aim, attackId, SHOOTER, targetId, explicitStart, sequence);
	}
	// Updates this one effect at the given tick. Beams, lights and second stages it has put into
	// the effect list are not advanced.
	void At(G3DEffect& effect, std::uint32_t tick)
	{
		renderer->frameTick = tick;
		effect.Update();
	}
	// Runs the effect list in 10 ms frames until it is empty (or for at most ms).
	void RunList(std::uint32_t ms = 20000)
	{
		// The delayed queue is part of the condition because an effect may still be waiting there
		// while the running list is empty. The limit on t ends the loop for an effect that never
		// finishes, and the case then fails on its own check of the list.
		for (std::uint32_t t = 0; t < ms && (!EffectList->empty() || !DelayedEffectQueue->empty()); t += 10) {
			renderer->frameTick += 10;
			UpdateEffects();
		}
	}

	// The shooter's "MUZZLE" is (2, 1, 2): aiming at (2, 1, 12.2) gives a path of 10 units.
	const float aim[4] = {2, 1, 12.2f, 1};
	cObjectEnergized* shooter = nullptr;
	cObjectEnergized* target = nullptr;
	std::vector<std::unique_ptr<cVisual>> visuals;
};

}  // namespace

// A refused attack has no owner straight after construction, yet it may still be added to the list
// like any other driver: it must leave the list by itself, without a sound and without animating
// the shooter.
TEST_F(MissileMoverTest, RefusedAttacksShowAndPlayNothing)
{
	Describe(ATTACK, AttackMode::Sync, 0, {});
	struct Case {
		const char* name;
		std::int32_t attackId;
		std::uint32_t shooterId;
	};
	const Case cases[] = {
		{"below the attack ids", 31, SHOOTER},
		{"above the attack ids", 130, SHOOTER},
		{"no attack type in the table", ATTACK, SHOOTER},
		{"no shooter", BEAM_ATTACK, 99},
	};
	// This attack is complete, so in the last case the unknown shooter id is the one reason left
	// for refusing it.
	Describe(BEAM_ATTACK, AttackMode::Sync, 0, {Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A)});
	const std::int32_t animation = LastAnimationState(SHOOTER);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto* mover = new G3DEMissileMover(aim, c.attackId, c.shooterId, TARGET, nullptr, 0);
		EXPECT_EQ(mover->owner, nullptr);
		AddEffect(mover, 0);
		RunList(2000);
		EXPECT_TRUE(EffectList->empty());
		EXPECT_TRUE(Played().empty());
		EXPECT_EQ(LastAnimationState(SHOOTER), animation);
	}
}

// The counts follow from two missiles per type. Sync gives 2 launch sounds and 2 explosions, a
// sequence 2 volleys x 2 = 4, and in a transform each of the 2 first-stage missiles starts a
// second stage of 2 missiles, 2 x 2 = 4 sounds of type 1.
TEST_F(MissileMoverTest, EachModeCreatesItsMissilesExplosionsAndSounds)
{
	const AttackType a = [] {
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.missileCount = 2;
		return t;
	}();
	const AttackType b = [] {
		AttackType t = Type(MISSILE_B, SOUND_B, EXPLOSION, BOOM_B);
		t.missileCount = 2;
		return t;
	}();
	struct Case {
		const char* name;
		AttackMode mode;
		std::uint16_t param;
		std::uint32_t soundsA, boomsA, soundsB, boomsB;
	};
	const Case cases[] = {
		{"sync takes type 0 first", AttackMode::Sync, 0, 2, 2, 0, 0},
		{"location: a target with hit points that is not flagged takes type 1", AttackMode::Location, 0, 0, 0, 2, 2},
		{"sequence flies two volleys of type 0", AttackMode::Sequence, 100, 4, 4, 0, 0},
		{"transform hands each missile over to a second stage", AttackMode::Transform, 50, 2, 2, 4, 4},
		{"respective: missile i shows type i but sounds of the chosen type", AttackMode::Respective, 0, 2, 2, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Played().clear();
		// The shooter and its visual are kept from case to case, and so is the shot counter.
		// Setting it back lets each mode start as if the shooter had never fired.
		shooter->visual->shotCounter = 0;
		Describe(ATTACK, c.mode, c.param, {a, b});
		AddEffect(new G3DEMissileMover(aim, ATTACK, SHOOTER, TARGET, nullptr, 0), 0);
		RunList();
		EXPECT_TRUE(EffectList->empty());
		EXPECT_EQ(PlayedCount(SOUND_A), c.soundsA);
		EXPECT_EQ(PlayedCount(BOOM_A), c.boomsA);
		EXPECT_EQ(PlayedCount(SOUND_B), c.soundsB);
		EXPECT_EQ(PlayedCount(BOOM_B), c.boomsB);
		// Every sound plays at the end point.
		for (const PlayedSound& s : Played())
			EXPECT_NEAR(s.at[2], 12.0f, 0.5f);
	}
}

TEST_F(MissileMoverTest, FiresInTheFirstFrameAfterTheAttackDelay)
{
	AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
	t.attackDelay = 300;
	Describe(ATTACK, AttackMode::Sync, 0, {t});
	constexpr std::int32_t OWN_SHOOTER = 5;  // no other case animates it
	AddObject(OWN_SHOOTER, SHOOTER_MODEL, 2, 0, 2);
	G3DEMissileMover mover0(aim, ATTACK, OWN_SHOOTER, TARGET, nullptr, 0);
	G3DEMissileMover* mover = &mover0;
	// The delay must be exceeded, not just reached: 300 ms after creation nothing has happened
	// yet, and 301 ms after it the driver fires, animates the shooter and plays the sound within
	// the same update.
	At(*mover, T0 + 300);
	EXPECT_FALSE(mover->Launched());
	EXPECT_EQ(LastAnimationState(OWN_SHOOTER), ANIM_IDLE);
	At(*mover, T0 + 301);
	EXPECT_TRUE(mover->Launched());
	EXPECT_EQ(LastAnimationState(OWN_SHOOTER), 40);
	// Once launched, the driver's owner is the visual of its first missile. A refused attack has
	// none, and a driver whose missile is done loses it again.
	EXPECT_EQ(mover->owner, mover->visuals[0].get());
	EXPECT_EQ(PlayedCount(SOUND_A), 1u);
}

TEST_F(MissileMoverTest, MissilesStartAtTheirMuzzles)
{
	struct Case {
		const char* name;
		std::int32_t model;
		std::uint16_t missiles;
		std::vector<std::array<float, 2>> starts;  // x, y of each start point
	};
	const Case cases[] = {
		{"one missile at MUZZLE", SHOOTER_MODEL, 1, {{2, 1}}},
		{"three at MUZZLE, MUZZLE1 and MUZZLE2", SHOOTER_MODEL, 3, {{2, 1}, {3, 1}, {1, 1}}},
		{"without MUZZLE2 the third at MUZZLE", TWO_MUZZLES, 3, {{2, 1}, {3, 1}, {2, 1}}},
		{"without MUZZLE 1.2 above the shooter", BARE_MODEL, 1, {{2, 1.2f}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The same two ids are registered again in each pass, so the former objects have to go
		// first. Their visuals stay in the fixture's vector until TearDown.
		DestroyAllObjects();
		shooter = AddObject(SHOOTER, c.model, 2, 0, 2);
		target = AddObject(TARGET, BARE_MODEL, 2, 0, 12);
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.missileCount = c.missiles;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		ASSERT_EQ(mover->MissileCount(), c.starts.size());
		for (std::size_t i = 0; i < c.starts.size(); ++i) {
			SCOPED_TRACE(i);
			EXPECT_NEAR(mover->startPoints[i].v[0], c.starts[i][0], 1e-4f);
			EXPECT_NEAR(mover->startPoints[i].v[1], c.starts[i][1], 1e-4f);
			EXPECT_NEAR(mover->startPoints[i].v[2], 2.0f, 1e-4f);
		}
	}
}

// The pace is milliseconds per unit, so a larger value flies more slowly. A normal target's path
// ends 0.2 short of the aim, 12.2 - 0.2 = 12.0, and takes 10 x 60 = 600 ms. A base's path ends 2
// short, at 10.2, which leaves 8.2 units and 492 ms. Pace 0 is raised to 1 ms.
TEST_F(MissileMoverTest, FlightTimeAndPathEndFollowPaceAndTarget)
{
	struct Case {
		const char* name;
		float pace;
		std::int32_t targetId;
		std::uint32_t flight;  // within 1 ms: the path length is a float sum
		float endZ;
	};
	const Case cases[] = {
		{"pace 60 over 10 units", 60.0f, TARGET, 600, 12.0f},
		{"pace 0 flies 1 ms", 0.0f, TARGET, 1, 12.0f},
		{"a base: 2 units short", 60.0f, BASE_TARGET, 492, 10.2f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.missileSpeed = c.pace;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim, ATTACK, c.targetId);
		At(*mover, T0 + 1);
		EXPECT_NEAR(mover->flightTime, c.flight, 1u);
		EXPECT_NEAR(mover->end[2], c.endZ, 1e-4f);
		EXPECT_EQ(mover->explosionTime, 250u);
	}
	// The missile arrives in the first frame past its flight time.
	AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
	Describe(ATTACK, AttackMode::Sync, 0, {t});
	auto mover = Mover(aim);
	At(*mover, T0 + 1);
	// The launch was at T0 + 1, so here exactly the flight time has passed and the missile still
	// counts as flying; one millisecond later it explodes.
	At(*mover, T0 + 1 + mover->flightTime);
	EXPECT_EQ(mover->missileStates[0] & G3DEMissileMover::EXPLODING, 0);
	At(*mover, T0 + 2 + mover->flightTime);
	EXPECT_NE(mover->missileStates[0] & G3DEMissileMover::EXPLODING, 0);
	// The explosion takes over the missile's own visual: the same slot now shows the explosion
	// model.
	EXPECT_EQ(mover->visuals[0]->rootFrame->templateId, EXPLOSION);
}

TEST_F(MissileMoverTest, ASequenceLaunchesItsSecondVolleyAfterTheInterval)
{
	AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
	t.missileCount = 3;
	// 10 units at 1000 ms each take 10 seconds, so no missile of the first volley arrives while
	// the interval is being checked.
	t.missileSpeed = 1000.0f;
	Describe(ATTACK, AttackMode::Sequence, 200, {t, t});
	auto mover = Mover(aim);
	At(*mover, T0 + 1);
	// All six missiles of both volleys exist from the first launch on. The second three are there
	// with a launch tick of 0 until their turn comes.
	ASSERT_EQ(mover->MissileCount(), 6u);
	auto launched = [&] {
		std::uint32_t n = 0;
		for (std::uint32_t tick : mover->launchTicks)
			n += tick != 0 ? 1 : 0;
		return n;
	};
	EXPECT_EQ(launched(), 3u);
	At(*mover, T0 + 200);
	EXPECT_EQ(launched(), 3u);
	At(*mover, T0 + 201);
	EXPECT_EQ(launched(), 6u);
	for (std::uint32_t i = 3; i < 6; ++i)
		EXPECT_EQ(mover->launchTicks[i], T0 + 201);
}

// The parameter 50 is a percentage of the flight time, not of the distance. Motion kind 0 covers
// the square of the elapsed share, so at half the time the missile has flown 0.5 x 0.5 = 0.25 of
// its 10 units, and the second stage starts near z = 2 + 2.5 = 4.5.
TEST_F(MissileMoverTest, ATransformHandsOverAtHalfThePath)
{
	AttackType first = Type(MISSILE_A, SOUND_A, -1, BOOM_A);
	AttackType second = Type(MISSILE_B, SOUND_B, EXPLOSION, BOOM_B);
	second.attackDelay = 100;
	Describe(ATTACK, AttackMode::Transform, 50, {first, second});
	auto mover = Mover(aim);
	At(*mover, T0 + 1);
	const std::uint32_t half = mover->flightTime / 2;
	At(*mover, T0 + 1 + half);
	EXPECT_EQ(CountOfType(EFFECT_MISSILE_MOVER), 0u);
	At(*mover, T0 + 2 + half);
	ASSERT_EQ(CountOfType(EFFECT_MISSILE_MOVER), 1u);
	// The first stage has no explosion: its missile is done, and stays done.
	EXPECT_EQ(mover->owner, nullptr);
	// A further update must not hand over again, or one missile would start a new second stage in
	// each frame.
	At(*mover, T0 + 3 + half);
	EXPECT_EQ(CountOfType(EFFECT_MISSILE_MOVER), 1u);
	auto* stage = static_cast<G3DEMissileMover*>(EffectList->front());
	EXPECT_EQ(stage->typeIndex, 1);
	ASSERT_NE(stage->explicitStart, nullptr);
	EXPECT_NEAR(stage->explicitStart->v[2], 2.0f + 10.0f * 0.25f, 0.05f);  // kind 0: e squared
	// It waits for its own attack delay, flies to the same end and does not hand over again.
	EffectList->clear();
	// The list holds plain pointers, so clearing it does not delete the stage. Taking it out first
	// leaves this pointer as the sole owner; otherwise TearDown would delete the stage a second
	// time.
	std::unique_ptr<G3DEMissileMover> owned(stage);
	const std::uint32_t handOver = T0 + 2 + half;
	At(*owned, handOver + 100);
	EXPECT_FALSE(owned->Launched());
	At(*owned, handOver + 101);
	ASSERT_TRUE(owned->Launched());
	EXPECT_NEAR(owned->startPoints[0].v[2], stage->explicitStart->v[2], 1e-4f);
	// The second stage aims at the end of the first, 12.0, and again stops 0.2 short of its aim,
	// which gives 11.8.
	EXPECT_NEAR(owned->end[2], 11.8f, 0.05f);
	// Just past half of its own flight, where the first stage handed over, this one must still be
	// flying.
	At(*owned, handOver + 101 + owned->flightTime / 2 + 5);
	EXPECT_EQ(owned->missileStates[0] & G3DEMissileMover::EXPLODING, 0);
	At(*owned, handOver + 102 + owned->flightTime);
	EXPECT_NE(owned->missileStates[0] & G3DEMissileMover::EXPLODING, 0);
	EXPECT_EQ(CountOfType(EFFECT_MISSILE_MOVER), 0u);
}

// The muzzle is at height 1 and the aim 10.2 units away. A rise of 1.5 keeps the arc of kind 2,
// while a rise of 3 turns it into the straight kind 0 at launch.
TEST_F(MissileMoverTest, AnArcAimedSteeplyUpFliesStraight)
{
	struct Case {
		float targetY;
		std::uint8_t kind;
	};
	for (const Case c : {Case{2.5f, 2}, Case{4.0f, 0}}) {
		SCOPED_TRACE(c.targetY);
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.moveKind = 2;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		const float up[4] = {2, c.targetY, 12.2f, 1};
		auto mover = Mover(up);
		At(*mover, T0 + 1);
		EXPECT_EQ(mover->moveKind, c.kind);
	}
}

// The path runs along x from 40 to about 2 in some 378 ms. After 100 ms the missile is still
// beyond the field's edge at x = 20, so it is hidden although its position goes on changing. After
// nine tenths of the time it has covered 0.81 of the way, is near x = 9 and must be shown again.
TEST_F(MissileMoverTest, MissilesInUnseenTerrainMoveHidden)
{
	// From outside the field (x 40) into it.
	DestroyAllObjects();
	shooter = AddObject(SHOOTER, BARE_MODEL, 40, 0, 2);
	target = AddObject(TARGET, BARE_MODEL, 2, 0, 2);
	AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
	t.missileSpeed = 10.0f;
	Describe(ATTACK, AttackMode::Sync, 0, {t});
	const float into[4] = {2, 1.2f, 2, 1};
	auto mover = Mover(into);
	At(*mover, T0 + 1);
	cVisual& missile = *mover->visuals[0];
	At(*mover, T0 + 101);
	EXPECT_FALSE(missile.IsShown());
	const float early = missile.position[0];
	EXPECT_LT(early, 40.0f);
	EXPECT_GT(early, 20.0f);
	At(*mover, T0 + 1 + mover->flightTime * 9 / 10);
	EXPECT_TRUE(missile.IsShown());
	EXPECT_LT(missile.position[0], 20.0f);
}

TEST_F(MissileMoverTest, SpecialEffectsGateTheLightAndTheDebrisOnly)
{
	for (bool effects : {true, false}) {
		SCOPED_TRACE(effects);
		ClearEffects(1);
		Played().clear();
		renderer->specialEffects = effects;
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.lightSize = 3.0f;
		t.lightColour = 0xFFFFC080;
		Describe(BEAM_ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim, BEAM_ATTACK);
		At(*mover, T0 + 1);
		// The beam at the muzzle does not depend on the switch, and neither do the two sounds
		// checked below.
		EXPECT_EQ(CountOfType(EFFECT_BEAM), 1u);
		EXPECT_EQ(CountOfType(EFFECT_LIGHT), effects ? 1u : 0u);
		// The first of these two updates starts the explosion; the second gives it one more frame
		// before the debris is counted.
		At(*mover, T0 + 2 + mover->flightTime);
		At(*mover, T0 + 3 + mover->flightTime);
		EXPECT_EQ(CountOfType(EFFECT_TAIL), effects ? 1u : 0u);
		EXPECT_EQ(PlayedCount(SOUND_A), 1u);
		EXPECT_EQ(PlayedCount(BOOM_A), 1u);
		renderer->frameTick = T0 + 1000;
		mover.reset();
	}
}

// The type is chosen in the constructor, so no update is needed. Each driver is destroyed before
// the next is made, which means the turn has to be remembered outside the driver. After the third
// type it wraps round: 0, 1, 2, 0.
TEST_F(MissileMoverTest, SyncAttacksTakeTheTypesInTurn)
{
	Describe(ATTACK, AttackMode::Sync, 0,
		{Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A), Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A),
			Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A)});
	std::vector<std::int32_t> seen;
	for (int i = 0; i < 4; ++i)
		seen.push_back(Mover(aim)->typeIndex);
	EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 0}));
}

TEST_F(MissileMoverTest, DegenerateInputsGiveDefinedResults)
{
	{
		SCOPED_TRACE("an explosion slower than once a second lasts a second");
		// At aniSpeed 0.5 the division would give 1000 / 0.5 = 2000 ms; the explosion time is
		// limited to 1000.
		Describe(ATTACK, AttackMode::Sync, 0, {Type(MISSILE_A, SOUND_A, SLOW_EXPLOSION, BOOM_A)});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		EXPECT_EQ(mover->explosionTime, 1000u);
	}
	{
		SCOPED_TRACE("a target at the muzzle");
		for (std::uint16_t missiles : {std::uint16_t{1}, std::uint16_t{3}}) {
			AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
			t.missileCount = missiles;
			t.moveKind = 7;
			Describe(ATTACK, AttackMode::Sync, 0, {t});
			const float here[4] = {2, missiles == 1 ? 1.0f : 1.2f, 2, 1};
			auto mover = Mover(here);
			At(*mover, T0 + 1);
			// The repeated tick updates the driver with no time elapsed since its launch. Together
			// with a path of no length this is where a division by zero would show as a value that
			// is not finite.
			At(*mover, T0 + 1);
			for (float v : {mover->start[0], mover->start[1], mover->end[0], mover->end[2], mover->pathLength,
					 mover->positions[0].v[0], mover->positions[0].v[1], mover->controlPoints[1].v[1]})
				EXPECT_TRUE(std::isfinite(v));
			EXPECT_EQ(mover->flightTime, 1u);
		}
	}
	{
		SCOPED_TRACE("a respective attack with more missiles than types: the last type");
		AttackType a = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		a.missileCount = 3;
		Describe(ATTACK, AttackMode::Respective, 0, {a, Type(MISSILE_B, SOUND_B, EXPLOSION, BOOM_B)});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		// Missiles 0, 1 and 2 take types 0, 1 and 1: the index stops at the last type instead of
		// running past the table.
		ASSERT_EQ(mover->MissileCount(), 3u);
		EXPECT_EQ(mover->visuals[0]->rootFrame->templateId, MISSILE_A);
		EXPECT_EQ(mover->visuals[1]->rootFrame->templateId, MISSILE_B);
		EXPECT_EQ(mover->visuals[2]->rootFrame->templateId, MISSILE_B);
	}
	for (std::uint8_t kind : {std::uint8_t{4}, std::uint8_t{5}}) {
		SCOPED_TRACE("kinds 4 and 5 rest at their start points");
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.moveKind = kind;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		// 300 of the 600 ms have passed. Any kind that moves would have left z = 2 by now.
		At(*mover, T0 + 301);
		EXPECT_FLOAT_EQ(mover->positions[0].v[2], 2.0f);
		EXPECT_FLOAT_EQ(mover->visuals[0]->position[2], 2.0f);
	}
	{
		SCOPED_TRACE("kind 7 with p3 2 takes the short straight form of p3 1");
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.moveKind = 7;
		t.moveParam3 = 2.0f;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		const float* c1 = mover->controlPoints[0].v;
		const float* c2 = mover->controlPoints[1].v;
		EXPECT_FLOAT_EQ(c1[0], 2.0f);
		// The first control point may lie anywhere from 1 to 2 units ahead of the muzzle, z 3 to
		// 4, so a range is checked; the second must share its z.
		EXPECT_GE(c1[2], 2.0f + 1.0f - 1e-3f);
		EXPECT_LE(c1[2], 2.0f + 2.0f + 1e-3f);
		EXPECT_FLOAT_EQ(c2[2], c1[2]);
	}
}

TEST_F(MissileMoverTest, MotionKindsEndAtTheEndPoint)
{
	for (std::uint8_t kind = 0; kind <= 8; ++kind) {
		// These two kinds stay at their start points and so never reach the end; the degenerate
		// cases cover them.
		if (kind == 4 || kind == 5)
			continue;
		SCOPED_TRACE(static_cast<int>(kind));
		AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
		t.moveKind = kind;
		t.moveParam1 = kind == 3 ? 1.0f : 0.5f;
		Describe(ATTACK, AttackMode::Sync, 0, {t});
		auto mover = Mover(aim);
		At(*mover, T0 + 1);
		// This is the last tick at which the missile still counts as flying, so the position is
		// the end of the path itself and not yet that of an explosion.
		At(*mover, T0 + 1 + mover->flightTime);  // e = 1
		const float* p = mover->positions[0].v;
		EXPECT_NEAR(p[0], 2.0f, 1e-3f);
		EXPECT_NEAR(p[1], 1.0f, 1e-3f);
		EXPECT_NEAR(p[2], 12.0f, 1e-3f);
	}
}

// Three targets in a row at x = 2, 6 and 10 make three drivers: one from the shooter to the first
// target, one from the first to the second, and one from the second to the third, which waits 100
// ms in the delayed queue.
TEST_F(MissileMoverTest, TheBattlesLaunchHopsAlongAChain)
{
	Describe(60, AttackMode::Sync, 0, {Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A)});
	AddObject(3, BARE_MODEL, 6, 0, 12);
	AddObject(4, BARE_MODEL, 10, 0, 12);
	const std::uint32_t ids[3] = {TARGET, 3, 4};
	LaunchMissile(SHOOTER, 3, ids, 2, 12, 1, 60);
	ASSERT_EQ(EffectList->size(), 2u);
	ASSERT_EQ(DelayedEffectQueue->size(), 1u);
	EXPECT_EQ(DelayedEffectQueue->front().dueTick, T0 + 100);
	// New effects go to the front of the list, so the shooter's own driver, added first, is at the
	// back and the first hop is at the front.
	auto* first = static_cast<G3DEMissileMover*>(EffectList->back());
	EXPECT_EQ(first->explicitStart, nullptr);
	EXPECT_GE(first->end[0], 2.0f + 5.0f / 12.0f - 0.1f);
	EXPECT_LE(first->end[0], 2.0f + 5.0f / 12.0f + 0.1f);
	auto* hop = static_cast<G3DEMissileMover*>(EffectList->front());
	ASSERT_NE(hop->explicitStart, nullptr);
	// The hop leaves from the first target at x = 2, 0.8 above the ground, instead of from a
	// muzzle, and ends at the second target's x = 6.
	EXPECT_FLOAT_EQ(hop->explicitStart->v[0], 2.0f);
	EXPECT_FLOAT_EQ(hop->explicitStart->v[1], 0.8f);
	EXPECT_FLOAT_EQ(hop->end[0], 6.0f);
	// Another attack makes one driver.
	ClearEffects(1);
	LaunchMissile(SHOOTER, 3, ids, 2, 12, 1, 60 + 1);
	EXPECT_EQ(EffectList->size() + DelayedEffectQueue->size(), 1u);
	// With no targets nothing is launched even for the chaining attack, so the count stays at the
	// one driver from the call before.
	LaunchMissile(SHOOTER, 0, ids, 2, 12, 1, 60);
	EXPECT_EQ(EffectList->size() + DelayedEffectQueue->size(), 1u);
}

TEST_F(MissileMoverTest, ClearingTheEffectsEmptiesTheLists)
{
	AttackType t = Type(MISSILE_A, SOUND_A, EXPLOSION, BOOM_A);
	t.missileCount = 2;
	t.lightSize = 2.0f;
	Describe(127, AttackMode::Sync, 0, {t});
	AddEffect(new G3DEMissileMover(aim, 127, SHOOTER, TARGET, nullptr, 0), 0);
	// Due after 500 ms, this driver is still waiting when the lists are cleared 20 ms later, so
	// the clearing is tested on both lists with entries in them.
	AddEffect(new G3DEMissileMover(aim, 127, SHOOTER, TARGET, nullptr, 0), 500);
	renderer->frameTick += 10;
	UpdateEffects();
	renderer->frameTick += 10;
	UpdateEffects();
	// A beam shows that the first driver has fired, so the clearing below also has to deal with
	// effects that a driver created.
	EXPECT_GT(CountOfType(EFFECT_BEAM), 0u);
	ClearEffects(1);
	EXPECT_TRUE(EffectList->empty());
	EXPECT_TRUE(DelayedEffectQueue->empty());
}
