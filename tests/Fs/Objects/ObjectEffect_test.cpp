// Effect objects on a scripted clock and random generator: the ids, owners and heights of
// timed effects and their end, the click marker, the models and sounds of status kinds,
// the stepped effects at a world point with their rest and fade, the alpha steps, death's
// end and growth, the spawn's placement and models; and the launch of an attack's missile
// with its chain links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/MissileMover.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// Every ScriptedWorld starts its clock at this tick, so the tests write their expected moments as
// T0 plus an offset in milliseconds.
constexpr std::uint32_t T0 = 200000;
constexpr float GROUND = 2.0f;  // the test field's height everywhere
constexpr float C = CELL_CENTRE;

// The tick count and the C run-time random numbers as the test sets them.
class ScriptedWorld {
public:
	// The clock and the random queue are static because the lambdas below capture nothing. A test
	// can therefore change them by class name without holding the fixture's object.
	static inline std::uint32_t now = 0;
	static inline std::vector<int> randoms;  // handed out in order, then 0
	static inline std::size_t nextRandom = 0;

	ScriptedWorld()
	{
		now = T0;
		randoms.clear();
		nextRandom = 0;
		// The remaining calls stay those of the system; only the clock and the random numbers are
		// replaced.
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		calls.random = [] { return nextRandom < randoms.size() ? randoms[nextRandom++] : 0; };
		// The address of a member is handed over, so this object must outlive every call made
		// through it. That is also why copying is deleted: a copy's destructor would unhook the
		// original.
		kr::setWorldCalls(&calls);
	}
	~ScriptedWorld() { kr::setWorldCalls(nullptr); }
	ScriptedWorld(const ScriptedWorld&) = delete;
	ScriptedWorld& operator=(const ScriptedWorld&) = delete;

private:
	kr::WorldCalls calls{};
};

struct PlayedSound {
	std::uint32_t id;
	float at[3];
};
// Shared by all tests in this file, because the recorder is a plain function with no object to
// write to. SetUp empties it, and tests that count sounds clear it again before the call they
// measure.
std::vector<PlayedSound> played;
long RecordSound(std::uint32_t id, const float* at)
{
	PlayedSound s{id, {0, 0, 0}};
	// A sound played without a position is recorded at 0, 0, 0.
	if (at != nullptr)
		std::copy(at, at + 3, s.at);
	played.push_back(s);
	return 0;
}

using EffectPtr = std::unique_ptr<cObjectEffect>;

// The model a visual was made from; -1 when it has no frames.
std::int32_t ModelOf(const cObjectEffect& e)
{
	return e.visual != nullptr && e.visual->rootFrame != nullptr ? e.visual->rootFrame->templateId : -1;
}

// Unlike ModelOf this checks nothing on the way: the effect needs a visual, a root frame and a
// model info. MakeTemplate gives its models that info so that the alpha can be read.
std::int32_t AlphaOf(const cObjectEffect& e) { return e.visual->rootFrame->modelInfo->alpha; }

class ObjectEffectTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// A fatal assertion in the base SetUp only leaves that function, so without this check the
		// code below would go on with no usable renderer.
		if (HasFatalFailure())
			return;
		// The scripted clock goes in before any effect is made, since effects take their start
		// tick from it.
		world = std::make_unique<ScriptedWorld>();
		played.clear();
		cObjectEffect::SetSoundPlayer(RecordSound);
		ClearEffects(1);
		// Every model the effects choose, as a bare frame with a model of its own.
		for (std::int32_t id : {3, 4, 6, 33, 42, 43, 44, 45, 46, 51, 52, 53, 57, 120, 121, 150, 151})
			MakeTemplate(id);
		const std::uint32_t slot = TextSlotOfMessage(7020);
		// The slot is looked up at run time, and as an unsigned number it needs only the upper
		// bound to be checked before it is used as an index.
		if (slot < static_cast<std::uint32_t>(GXDESC_COUNT))
			MakeTemplate(static_cast<std::int32_t>(slot));
		// A flat field of 8 x 8 cells (20 x 20 units) at height 2.
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		// 8 x 8 cells have 9 x 9 corners, hence 81 heights.
		TerrainField.vertexHeights.assign(81, GROUND);
		TerrainField.heightGrid.assign(81, GROUND);
	}
	void TearDown() override
	{
		ClearEffects(1);
		// Registered objects point at the visuals in the fixture's vector, so the objects are
		// destroyed before the vector is emptied.
		DestroyAllObjects();
		visuals.clear();
		cObjectEffect::SetSoundPlayer(nullptr);
		// Some tests write animation rates into this global table; resetting it keeps them from
		// changing the periods seen by later tests.
		for (GXDesc& d : GxDescs)
			d.Reset();
		TerrainField = G3DField();
		// The system clock comes back only after effects and objects are gone, so their clean-up
		// still runs on scripted time.
		world.reset();
		RendererTest::TearDown();
	}

	// The id serves both as the frame's template id and as its slot in the renderer, which is what
	// lets ModelOf tell which slot a visual was made from.
	void MakeTemplate(std::int32_t id)
	{
		G3DFrame* model = renderer->CreateFrame("model", id);
		model->modelInfo = new G3DModelInfo;
		renderer->templateFrames[id] = model;
	}

	// Runs the effect's frames 10 ms apart up to the tick (inclusive).
	static void RunUntil(cObjectEffect& e, std::uint32_t tick)
	{
		// The signed difference keeps the comparison right if the tick count wraps, and makes a
		// tick already reached run no frame. When the effect is removed the loop stops, so the
		// clock may stay short of the tick asked for.
		while (static_cast<std::int32_t>(tick - ScriptedWorld::now) > 0 && e.removed == 0) {
			// The last step is shortened to land exactly on the tick: 929 ms run as 92 steps of 10
			// and one of 9. Tests rely on this to look one millisecond before an event and then at
			// it.
			ScriptedWorld::now += std::min<std::uint32_t>(10, tick - ScriptedWorld::now);
			e.Update();
		}
	}

	// The caller owns the effect and it is not registered, so DestroyAllObjects does not touch it
	// and only RunUntil or a direct Update moves it on. A failed spawn is reported, but the effect
	// is still returned.
	static EffectPtr Timed(std::int32_t id, std::int32_t value, std::int32_t kind, std::int32_t duration,
		std::int32_t cellX = 12, std::int32_t cellY = 12)
	{
		EffectPtr e(new cObjectEffect);
		EXPECT_TRUE(e->SpawnTimedEffect(id, value, cellX, cellY, kind, duration));
		return e;
	}

	// The second part comes before the first in the arguments, since most cases vary only the
	// second. Fields of the record not set here are zero.
	static EffectPtr Spawned(std::int32_t id, std::uint32_t owner, std::int32_t second, std::int32_t first = 0,
		float x = 5.0f, float z = 5.0f)
	{
		SPAWNINFO record{};
		record.id = id;
		record.owner = owner;
		record.x = x;
		record.z = z;
		record.y = GROUND;
		record.secondPartModel = second;
		record.firstPartModel = first;
		EffectPtr e(new cObjectEffect);
		EXPECT_TRUE(e->Init(record));
		return e;
	}

	// A registered object with a visual of the test's at a point.
	cObjectEnergized* AddObject(std::int32_t id, float x, float y, float z)
	{
		auto* object = NewTestEnergized(id);
		// The fixture keeps the visual and the object gets a bare pointer; the object itself goes
		// to the object list, which destroys it in TearDown.
		visuals.push_back(std::make_unique<cVisual>());
		visuals.back()->position[0] = x;
		visuals.back()->position[1] = y;
		visuals.back()->position[2] = z;
		visuals.back()->position[3] = 1;
		object->visual = visuals.back().get();
		RegisterObject(object);
		return object;
	}

	static std::vector<G3DEMissileMover*> Movers()
	{
		std::vector<G3DEMissileMover*> out;
		// The cast is unchecked, so this may be called only while the list holds nothing but
		// missiles.
		for (G3DEffect* e : *EffectList)
			out.push_back(static_cast<G3DEMissileMover*>(e));
		return out;
	}

	std::unique_ptr<ScriptedWorld> world;
	std::vector<std::unique_ptr<cVisual>> visuals;
};

}  // namespace

// ---- timed effects ----

TEST_F(ObjectEffectTest, TimedEffectsTakeTheirIdOwnerAndHeight)
{
	struct Case {
		std::int32_t id, value, kind;
		std::int32_t wantId;
		std::uint32_t wantOwner;
		float height;  // above the ground
	} const cases[] = {
		{230001, 7, 5, 230001, 230001, 0},
		{420001, 7, 1000, 420001, 420001, 0},
		{509998, 509998, 4, 509998, 509997, 0},
		{509999, 3, 6, 509999, 509997, 0},
		{420000, 55, 79, 509999, 55, 0},  // the reveal object, whatever the id
		{470001, 9, 0, 470001, 470001, 1.5f},
		{470002, 9, 1, 470002, 470002, 1.5f},
		{470003, 9, 2, 470003, 470003, 1.5f},
		{470004, 9, 3, 470004, 470004, 0},
	};
	// Most effects own themselves. Ids 509998 and 509999 belong to 509997, and kind 79 replaces
	// the given id by 509999 and takes the value as owner: 420000 with value 55 becomes 509999
	// owned by 55. Kinds 0 to 2 float 1.5 above the ground.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		SCOPED_TRACE(c.id);
		EffectPtr e = Timed(c.id, c.value, c.kind, 1000, 6, 9);
		EXPECT_EQ(e->id, c.wantId);
		EXPECT_EQ(e->owner, c.wantOwner);
		// The effect's own x and z are the cell's corner; the centre offset is added only for what
		// is shown or heard, as the sound's position below shows.
		EXPECT_FLOAT_EQ(e->x, 6 * CELL_SIZE);
		EXPECT_FLOAT_EQ(e->z, 9 * CELL_SIZE);
		EXPECT_FLOAT_EQ(e->y, GROUND + c.height);
		EXPECT_EQ(e->animTick, T0);
		EXPECT_EQ(e->removed, 0);
		EXPECT_NE(e->visual, nullptr);
	}
	// The reveal object shows model 150 with sound 50 at its point.
	played.clear();
	EffectPtr reveal = Timed(1, 77, 79, 1000, 6, 9);
	EXPECT_EQ(ModelOf(*reveal), 150);
	ASSERT_EQ(played.size(), 1u);
	EXPECT_EQ(played[0].id, 50u);
	EXPECT_FLOAT_EQ(played[0].at[0], 6 * CELL_SIZE + C);
	EXPECT_FLOAT_EQ(played[0].at[1], GROUND);
}

TEST_F(ObjectEffectTest, FloatingStatusVisualsStartAtARandomPhase)
{
	// Both queued values are equal, so the expected phase of 250 / 1000 does not depend on which
	// draw supplies it.
	ScriptedWorld::randoms = {250, 250};
	EffectPtr floating = Timed(470001, 9, 1, 1000);
	EXPECT_FLOAT_EQ(floating->animPhase, 0.25f);
	ScriptedWorld::randoms = {250, 250};
	// Assigning a new queue does not rewind the read position, so it is set back by hand.
	ScriptedWorld::nextRandom = 0;
	// Kind 4 does not float, so it starts at phase 0 although random numbers are waiting.
	EffectPtr grounded = Timed(470002, 9, 4, 1000);
	EXPECT_FLOAT_EQ(grounded->animPhase, 0.0f);
}

// Needs the object core's timed actions (ScheduleAction and RunDueActions).
TEST_F(ObjectEffectTest, TimedEffectsAreRemovedAtTheEndOfTheirDurationWithoutAFade)
{
	for (const auto& [id, kind, duration] : {std::tuple{509998, 4, 930}, {420000, 79, 2000}, {230001, 5, 40}}) {
		SCOPED_TRACE(id);
		// The previous case moved the clock, and each duration is counted from T0.
		ScriptedWorld::now = T0;
		EffectPtr e = Timed(id, id, kind, duration);
		RunUntil(*e, T0 + static_cast<std::uint32_t>(duration) - 1);
		EXPECT_EQ(e->removed, 0);
		RunUntil(*e, T0 + static_cast<std::uint32_t>(duration));
		EXPECT_EQ(e->removed, 1);
		// A fade would have set this to 40, as the expiry test shows.
		EXPECT_EQ(e->stepTotal, 0);  // no fade ran
	}
}

TEST_F(ObjectEffectTest, TheClickMarkerIsModel4DrawnThroughTheFog)
{
	EffectPtr marker = Timed(509998, 509998, 4, 930);
	EXPECT_EQ(ModelOf(*marker), 4);
	// Only these bits are compared; the frame's other flags may differ.
	EXPECT_EQ(marker->visual->rootFrame->flags & 0xF0u, 0x30u);
	EXPECT_NE(marker->visual->flags & cVisual::THROUGH_FOG, 0u);
	EXPECT_EQ(marker->owner, 509997u);
}

TEST_F(ObjectEffectTest, StatusKindsChooseModelSoundAndPeriod)
{
	// The period is 10 divided by the rate, cut to a whole number: 10 / 0.4 gives 25, while 10 /
	// 20 gives 0 and falls back to 10. A rate of 0 takes the same fallback instead of being
	// divided by.
	GxDescs[150].aniSpeed = 0.4f;   // period 25
	GxDescs[121].aniSpeed = 20.0f;  // trunc(0.5) = 0: the effect period
	GxDescs[151].aniSpeed = 0.0f;   // no rate: the effect period
	struct Case {
		std::int32_t kind, model;
		std::uint32_t sound;  // 0: none
		std::int32_t period;
	} const cases[] = {
		{79, 150, 50, 25}, {2, 121, 0, 10}, {64, 151, 45, 10}, {0, 120, 43, 10}, {97, 46, 51, 10},
		{3, 3, 0, 10}, {999, 3, 0, 10}, {-7, -1, 0, 10},
	};
	// Kinds with no model of their own, such as 3 and 999, fall back to model 3, while the
	// negative kind makes no frames at all yet still gets the default period.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		played.clear();
		EffectPtr e = Timed(470010, 470010, c.kind, 1000);
		EXPECT_EQ(ModelOf(*e), c.model);
		EXPECT_EQ(e->animPeriod, c.period);
		if (c.sound == 0) {
			EXPECT_TRUE(played.empty());
		} else {
			ASSERT_EQ(played.size(), 1u);
			EXPECT_EQ(played[0].id, c.sound);
		}
	}
	// Without a visual nothing is made and nothing plays.
	played.clear();
	cObjectEffect bare;
	const float at[3] = {1, 2, 3};
	EXPECT_FALSE(bare.CreateSkillVisual(79, at));
	EXPECT_TRUE(played.empty());
}

// ---- stepped effects at a point ----

TEST_F(ObjectEffectTest, SpawnAtStepsAStunOverARobot)
{
	cObjectEffect a;
	ASSERT_TRUE(a.SpawnAt(110001, 0x1 | 0x1000, 3.0f, 4.0f, 2.8f));
	cObjectEffect b;
	ASSERT_TRUE(b.SpawnAt(110001, 0x1, 3.0f, 4.0f, 2.8f));
	// The id comes from a counter that lives on between effects, so only its range can be checked
	// for the first one. The second must be the next id, going back to 460001 after 464900.
	EXPECT_GE(a.id, 460001);
	EXPECT_LE(a.id, 464900);
	EXPECT_EQ(b.id, a.id == 464900 ? 460001 : a.id + 1);
	EXPECT_EQ(a.owner, 110001u);
	EXPECT_EQ(a.spawnCode, 110001);
	EXPECT_EQ(a.visualKind, 37);
	EXPECT_EQ(ModelOf(a), 57);
	// The first step runs at once.
	EXPECT_EQ(a.stepTotal, 101);
	// Of 101 steps one has already run, leaving 100 and a phase of one hundredth.
	EXPECT_EQ(a.stepCountdown, 100);
	EXPECT_FLOAT_EQ(a.animPhase, 0.01f);
	EXPECT_FLOAT_EQ(a.visual->position[0], 3.0f + C);
	EXPECT_FLOAT_EQ(a.visual->position[1], 2.8f - 0.5f);
	EXPECT_FLOAT_EQ(a.visual->position[2], 4.0f + C);
}

// Needs the object core's timed actions.
TEST_F(ObjectEffectTest, AStunStepsEvery30MsRestsFourSecondsAndGoes)
{
	cObjectEffect stun;
	ASSERT_TRUE(stun.SpawnAt(110001, 0x1, 3.0f, 4.0f, 2.8f));
	// The first step ran at spawn, so the other 100 steps of 30 ms end at T0 + 3000. The four
	// seconds of rest are counted from there.
	RunUntil(stun, T0 + 100 * 30);
	EXPECT_EQ(stun.stepCountdown, 0);
	// 0.01 for each of the 101 steps, and the free-running phase of an explosion-class
	// effect with its period of 10: one per second.
	EXPECT_NEAR(stun.animPhase, 1.01f + 3.0f, 1e-3f);
	EXPECT_EQ(stun.removed, 0);
	RunUntil(stun, T0 + 3000 + 3999);
	EXPECT_EQ(stun.removed, 0);
	RunUntil(stun, T0 + 3000 + 4000);
	EXPECT_EQ(stun.removed, 1);
	EXPECT_EQ(AlphaOf(stun), 255);  // gone without a fade
}

TEST_F(ObjectEffectTest, AnAirWreckBurstsAboveItsPointAndEndsWithItsLastStep)
{
	ScriptedWorld::randoms = {60, 50};
	cObjectEffect wreck;
	ASSERT_TRUE(wreck.SpawnAt(700002, 0x10 | 0x100000, 3.0f, 4.0f, 6.0f));
	EXPECT_EQ(ModelOf(wreck), 45);  // a flying unit's size bit 0x100000: the big blast
	EXPECT_FLOAT_EQ(wreck.visual->scale[0], 1.6f);
	EXPECT_FLOAT_EQ(wreck.x, 2.8f);
	EXPECT_FLOAT_EQ(wreck.z, 3.7f);
	EXPECT_FLOAT_EQ(wreck.y, 7.5f);
	// The spawn height is raised by 1.5, from 6.0 to 7.5, and the visual then hangs 1.8 below
	// that, at 5.7.
	EXPECT_FLOAT_EQ(wreck.visual->position[1], 7.5f - 1.8f);
	EXPECT_EQ(wreck.stepTotal, 101);
	// Needs the object core's timed actions from here on.
	RunUntil(wreck, T0 + 100 * 15 - 1);
	EXPECT_EQ(wreck.removed, 0);
	// With 15 ms a step, the last of the 101 steps falls at 1500 ms. The wreck goes in that same
	// step, with no rest after it.
	RunUntil(wreck, T0 + 100 * 15);
	EXPECT_EQ(wreck.removed, 1);
}

TEST_F(ObjectEffectTest, WreckBlastsTakeTheirModelAndSizeFromTheUnitsSizeBit)
{
	struct Case {
		std::int32_t code;
		std::uint32_t flags;
		std::int32_t model;
		float scale;
	} const cases[] = {
		{700000, 0x1 | 0x100, 51, 1.0f}, {700000, 0x1 | 0x10000, 42, 1.3f}, {700000, 0x1 | 0x100000, 42, 1.3f},
		{700003, 0x1 | 0x200000, 43, 1.6f}, {700000, 0x1 | 0x1000000, 51, 1.0f}, {700000, 0, 51, 1.0f},
		{700005, 0x10 | 0x100000, 45, 1.6f}, {700005, 0x10 | 0x10000, 44, 1.3f}, {700001, 0x1, 52, 1.0f},
		{700004, 0x1 | 0x400000, 52, 1.0f}, {700006, 0, 33, 1.0f},
	};
	// The same size bit means different things by unit class: 0x100000 gives model 42 at scale 1.3
	// with 0x1, but model 45 at 1.6 with 0x10. Codes 700001, 700004 and 700006 take a fixed model
	// at scale 1 whatever the bits.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.flags);
		SCOPED_TRACE(c.code);
		ScriptedWorld::randoms = {0, 99};
		ScriptedWorld::nextRandom = 0;
		cObjectEffect e;
		ASSERT_TRUE(e.SpawnAt(c.code, c.flags, 3.0f, 4.0f, 1.0f));
		EXPECT_EQ(ModelOf(e), c.model);
		EXPECT_FLOAT_EQ(e.visual->scale[0], c.scale);
		const bool blast = c.model != 52 && c.model != 33;
		// A blast is turned at random, each draw r giving (r - 50) / 50: the queued 0 becomes -1.0
		// and 99 becomes 0.98. The other wrecks keep the direction 0, 1.
		EXPECT_FLOAT_EQ(e.visual->direction[0], blast ? -1.0f : 0.0f);
		EXPECT_FLOAT_EQ(e.visual->direction[2], blast ? 0.98f : 1.0f);
		// Slow wrecks take twice the steps at half the phase each, so both sorts run through about
		// one whole animation: 201 x 0.005 or 101 x 0.01.
		const bool slow = c.code == 700001 || c.code == 700004 || c.code == 700006;
		EXPECT_EQ(e.stepTotal, slow ? 201 : 101);
		EXPECT_FLOAT_EQ(e.animPhase, slow ? 0.005f : 0.01f);
	}
}

TEST_F(ObjectEffectTest, FadeStepRunsFortyAlphasDownToNothing)
{
	EffectPtr e = Spawned(470001, 700000, -1);
	// A countdown of 0 makes the next fade step start a new run of 40. The steps are called
	// directly here, so no clock is involved.
	e->stepCountdown = 0;
	std::vector<std::int32_t> alphas;
	for (int i = 0; i < 40 && e->removed == 0; ++i) {
		e->FadeStep();
		alphas.push_back(AlphaOf(*e));
	}
	ASSERT_EQ(alphas.size(), 40u);
	// Alpha is 255 x steps left / 40, cut to a whole number: 39 left gives 248.6, so 248; 38 gives
	// 242; 1 gives 6; and 0 removes the effect.
	EXPECT_EQ(alphas[0], 248);
	EXPECT_EQ(alphas[1], 242);
	EXPECT_EQ(alphas[38], 6);
	EXPECT_EQ(alphas[39], 0);
	EXPECT_EQ(e->removed, 1);
}

TEST_F(ObjectEffectTest, ExpiryFadesOnlyGroundAndBaseWrecks)
{
	struct Case {
		std::int32_t id;
		std::uint32_t owner;
		bool fades;
	} const cases[] = {
		{470001, 700000, true}, {470001, 700001, true}, {470001, 700003, true}, {470001, 700004, true},
		{470001, 700002, false}, {470001, 700005, false}, {470001, 700006, false}, {230001, 700000, false},
		{470001, 12, false},
	};
	// Both the id range and the owner must fit: 230001 with the wreck owner 700000 goes at once,
	// and so does 470001 with an ordinary owner such as 12.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.owner);
		SCOPED_TRACE(c.id);
		EffectPtr e = Spawned(c.id, c.owner, -1);
		e->Expire();
		EXPECT_EQ(e->removed, c.fades ? 0 : 1);
		EXPECT_EQ(e->stepTotal, c.fades ? 40 : 0);
	}
	// A structure wreck made at a point fades by its spawn code.
	cObjectEffect structure;
	ASSERT_TRUE(structure.SpawnAt(700006, 0, 3.0f, 4.0f, 1.0f));
	structure.Expire();
	EXPECT_EQ(structure.removed, 0);
	// Expire takes the first fade step itself, so 39 of the 40 are left.
	EXPECT_EQ(structure.stepCountdown, 39);
}

// Needs the object core's timed actions.
TEST_F(ObjectEffectTest, ABaseWreckStepsRestsAndFadesOut)
{
	cObjectEffect wreck;
	ASSERT_TRUE(wreck.SpawnAt(700001, 0x1, 3.0f, 4.0f, 1.0f));
	// The 201 steps end 200 x 30 ms after the spawn, since the first runs at once. With the rest
	// of 4000 ms, the first fade step falls at T0 + 10000.
	const std::uint32_t faded = T0 + 200 * 30 + 4000;
	RunUntil(wreck, faded - 1);
	EXPECT_EQ(AlphaOf(wreck), 255);
	RunUntil(wreck, faded);
	EXPECT_EQ(AlphaOf(wreck), 248);
	RunUntil(wreck, faded + 50);
	EXPECT_EQ(AlphaOf(wreck), 242);
	// Fade steps are 50 ms apart with the first at no delay, so this is the 39th and the one 50 ms
	// later is the 40th and last.
	RunUntil(wreck, faded + 38 * 50);
	EXPECT_EQ(AlphaOf(wreck), 6);
	EXPECT_EQ(wreck.removed, 0);
	RunUntil(wreck, faded + 39 * 50);
	EXPECT_EQ(AlphaOf(wreck), 0);
	EXPECT_EQ(wreck.removed, 1);
}

TEST_F(ObjectEffectTest, AlphaStepSetsTheVisualsAlphaAndNeedsNoVisual)
{
	cObjectEffect bare;
	bare.AlphaStep(0, 128.7f, 0, 0);  // nothing to change, and no fault
	EXPECT_EQ(bare.visual, nullptr);

	EffectPtr e = Timed(470001, 470001, 5, 1000);
	// Values are held between 0 and 255 and cut, not rounded: 128.7 shows as 128.
	for (const auto& [given, shown] : {std::pair{128.7f, 128}, {0.0f, 0}, {255.0f, 255}, {300.0f, 255}, {-4.0f, 0}}) {
		SCOPED_TRACE(given);
		e->AlphaStep(0, given, 0, 0);
		EXPECT_EQ(AlphaOf(*e), shown);
	}
	// NaN fails every comparison, so a simple range check could let it through to the integer
	// conversion, where its result is undefined. It must end as 0.
	e->AlphaStep(0, std::nanf(""), 0, 0);
	EXPECT_EQ(AlphaOf(*e), 0);
}

// ---- death ----

// Needs the object core's timed actions.
TEST_F(ObjectEffectTest, DeathEndsAnEffectWithin500Ms)
{
	// The duration is far beyond the test's reach, so only the death can remove the effect.
	EffectPtr e = Timed(470001, 470001, 5, 100000);
	e->Die();
	RunUntil(*e, T0 + 300);
	// If this call restarted the delay, the effect would last until T0 + 800 and the check at 500
	// would fail.
	e->Die();  // a second death changes nothing
	RunUntil(*e, T0 + 499);
	EXPECT_EQ(e->removed, 0);
	RunUntil(*e, T0 + 500);
	EXPECT_EQ(e->removed, 1);
}

TEST_F(ObjectEffectTest, ADyingClass34EffectPlaysItsActionAndGrowsToItsTargetScale)
{
	EffectPtr e = Spawned(230001, 5, 0, 7020);
	EXPECT_EQ(e->animPeriod, 50);
	EXPECT_FLOAT_EQ(e->TargetScale(), 0.9f);
	// Growth starts 0.1 below the target scale; the plain effect further down likewise starts at
	// 1.2 for a target of 1.3.
	EXPECT_FLOAT_EQ(e->visual->uniformScale, 0.8f);
	e->animPhase = 0.4f;
	e->Die();
	EXPECT_EQ(e->requestedState, ANIM_ACTION_FIRST);
	EXPECT_EQ(e->animState, ANIM_ACTION_FIRST);
	// Dying restarts the animation from 0 for the action, but keeps the phase it had reached.
	EXPECT_FLOAT_EQ(e->savedPhase, 0.4f);
	EXPECT_FLOAT_EQ(e->animPhase, 0.0f);
	EXPECT_TRUE(e->Growing());
	// The clock stands still here, so the growth of 0.001 is counted per frame, not per
	// millisecond: 0.8 becomes 0.803 after three.
	for (int frame = 0; frame < 3; ++frame)
		e->Update();
	EXPECT_NEAR(e->visual->uniformScale, 0.803f, 1e-5f);
	// Past the target it comes back to the target at once.
	e->visual->uniformScale = 1.5f;
	e->Update();
	EXPECT_FLOAT_EQ(e->visual->uniformScale, 0.9f);

	EffectPtr plain = Spawned(230002, 5, 1, 100);
	EXPECT_FLOAT_EQ(plain->TargetScale(), 1.3f);
	EXPECT_FLOAT_EQ(plain->visual->uniformScale, 1.2f);
	EXPECT_EQ(plain->animPeriod, 10);
	EffectPtr big = Spawned(230003, 5, 7, 7014);
	EXPECT_FLOAT_EQ(big->TargetScale(), 1.15f);
}

// ---- spawn ----

TEST_F(ObjectEffectTest, ASpawnOffTheFieldIsPlacedAtItsEdge)
{
	struct Case {
		float x, z, wantX, wantZ;
	} const cases[] = {{430.0f, 5.0f, 0.0f, 5.0f}, {5.0f, -1.5f, 5.0f, 0.0f}, {426.6f, 426.0f, 426.6f, 426.0f},
		{-0.5f, 3.0f, -0.5f, 3.0f}};
	// Each axis is handled by itself, and a value beyond either end goes to 0: both 430 and -1.5
	// do. The lower limit is not exactly 0, since -0.5 is kept as it is.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.x);
		EffectPtr e = Spawned(420001, 5, 7, 0, c.x, c.z);
		EXPECT_FLOAT_EQ(e->x, c.wantX);
		EXPECT_FLOAT_EQ(e->z, c.wantZ);
	}
}

TEST_F(ObjectEffectTest, SpawnedEffectsChooseTheirModelByIdRange)
{
	struct Case {
		std::int32_t id;
		std::uint32_t owner;
		std::int32_t second;
		std::int32_t model;  // -1: none
	} const cases[] = {
		{420001, 5, 1000, 3}, {420001, 5, 7, 6}, {420001, 5, 1, 120}, {420001, 5, 2, 120},
		{470001, 5, -1, -1},  // no wreck, no kind: nothing to show
		{470001, 5, 79, 150}, {470001, 700000, -1, 51}, {470001, 700006, -1, 33}, {600001, 5, 0, 3},
	};
	// In the 470001 range a status kind picks the model; with kind -1 the owner is tried as a
	// wreck code, and if it is none the effect lives on without frames. In the 420001 range kinds
	// 1 and 2 share model 120.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.second);
		SCOPED_TRACE(c.id);
		played.clear();
		EffectPtr e = Spawned(c.id, c.owner, c.second);
		EXPECT_EQ(ModelOf(*e), c.model);
		EXPECT_EQ(e->animPeriod, 10);
		EXPECT_EQ(e->removed, 0);
		EXPECT_EQ(e->statusKinds[0], -1);
		// Kind 79 is the only one in this table that has a sound, so the list must be empty for
		// all the others.
		EXPECT_EQ(played.empty(), c.second != 79);
	}
}

// ---- missiles ----

TEST_F(ObjectEffectTest, OneTargetGetsOneMissileAimedNearThePoint)
{
	AddObject(1, 2, 0, 2);
	AddObject(2, 6, 0, 6);
	const std::uint32_t ids[1] = {2};
	ScriptedWorld::randoms = {32767, 0, 16383};  // dz, dy, dx
	LaunchMissile(1, 1, ids, 5.0f, 6.0f, 0.8f, 'A');
	ASSERT_EQ(EffectList->size(), 1u);
	EXPECT_TRUE(DelayedEffectQueue->empty());
	const G3DEMissileMover* m = Movers()[0];
	EXPECT_EQ(m->targetId, 2u);
	EXPECT_EQ(m->shooterId, 1u);
	EXPECT_EQ(m->attackId, 'A');
	EXPECT_EQ(m->explicitStart, nullptr);
	// The missile flies to the point given in the call, not to the target, which stands at 6, 6.
	// The middle draw of 16383 leaves x nearly unmoved, while 32767 moves z by +0.1 and 0 lowers
	// the height by 0.1.
	EXPECT_NEAR(m->end[0], 5.0f + C, 1e-4f);
	EXPECT_NEAR(m->end[1], 0.8f - 0.1f, 1e-5f);
	EXPECT_NEAR(m->end[2], 6.0f + C + 0.1f, 1e-5f);

	// No list, no count, or a shooter that has gone: nothing.
	ClearEffects(1);
	LaunchMissile(1, 1, nullptr, 5.0f, 6.0f, 0.8f, 'A');
	LaunchMissile(1, 0, ids, 5.0f, 6.0f, 0.8f, 'A');
	LaunchMissile(99, 1, ids, 5.0f, 6.0f, 0.8f, 'A');
	EXPECT_TRUE(EffectList->empty());
	EXPECT_TRUE(DelayedEffectQueue->empty());
}

TEST_F(ObjectEffectTest, ChainLinksSkipEmptySlotsAndMissingTargets)
{
	AddObject(1, 2, 0, 2);
	AddObject(11, 4, 1, 4);
	AddObject(12, 8, 1, 8);
	AddObject(13, 12, 1, 12);
	AddObject(14, 16, 1, 16);
	struct Link {
		std::uint32_t target;
		float fromX;  // the previous target's x
		std::uint32_t delay;
	};
	// Each link is a missile from one target to the next: its target, the x it starts from and its
	// delay in ms. The attack's own missile is not listed.
	struct Case {
		const char* name;
		std::int32_t attack;
		std::vector<std::uint32_t> ids;
		std::vector<Link> links;
	} const cases[] = {
		{"three targets", 'M', {11, 12, 13}, {{12, 4, 0}, {13, 8, 100}}},
		{"the other chain", '<', {11, 12, 13, 14}, {{12, 4, 0}, {13, 8, 100}, {14, 12, 200}}},
		{"not a chain", 'N', {11, 12, 13}, {}},
		{"empty slots close up", 'M', {11, 0, 12, 0, 13}, {{12, 4, 0}, {13, 8, 100}}},
		{"a missing target breaks two links", 'M', {11, 12, 77, 13, 14}, {{12, 4, 0}, {14, 12, 300}}},
		{"a target without a visual", 'M', {11, 1000, 12}, {}},
		{"at most five slots", 'M', {11, 12, 13, 0, 0, 14}, {{12, 4, 0}, {13, 8, 100}}},
	};
	auto* blind = NewTestEnergized(1000);
	RegisterObject(blind);
	// Zero ids are dropped before links are counted, but a missing target keeps its place. In 11,
	// 12, 77, 13, 14 the links to and from 77 fail, and 13 to 14 still waits 300 ms as the fourth
	// link. Only the first five slots are read, so the 14 in the sixth is ignored.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ClearEffects(1);
		LaunchMissile(1, static_cast<std::int32_t>(c.ids.size()), c.ids.data(), 4, 4, 1.8f, c.attack);
		// The attack's own missile at the first target, at once.
		std::vector<const G3DEMissileMover*> now;
		for (const G3DEMissileMover* m : Movers())
			now.push_back(m);
		std::vector<std::pair<std::uint32_t, const G3DEMissileMover*>> all;
		for (const G3DEMissileMover* m : now)
			all.emplace_back(0, m);
		// Links without delay are already in the effect list, while later ones wait in the queue.
		// Both are gathered here with their delay, so the checks do not depend on where a missile
		// is or in which order.
		for (const DelayedEffect& d : *DelayedEffectQueue)
			all.emplace_back(d.dueTick - renderer->frameTick, static_cast<const G3DEMissileMover*>(d.effect));
		ASSERT_EQ(all.size(), c.links.size() + 1);
		const G3DEMissileMover* first = nullptr;
		for (const auto& [delay, m] : all) {
			// Only the attack's own missile has no explicit start, which tells it from the links;
			// there must be exactly one.
			if (m->explicitStart == nullptr) {
				EXPECT_EQ(first, nullptr);
				first = m;
			}
		}
		ASSERT_NE(first, nullptr);
		EXPECT_EQ(first->targetId, 11u);
		for (const Link& link : c.links) {
			SCOPED_TRACE(link.target);
			const G3DEMissileMover* found = nullptr;
			std::uint32_t delay = 0;
			for (const auto& [d, m] : all) {
				if (m->explicitStart != nullptr && m->targetId == link.target)
					found = m, delay = d;
			}
			ASSERT_NE(found, nullptr);
			EXPECT_EQ(delay, link.delay);
			EXPECT_FLOAT_EQ(found->explicitStart->v[0], link.fromX);
			EXPECT_FLOAT_EQ(found->explicitStart->v[1], 1.8f);
			// Targets 11 to 14 stand at x 4, 8, 12 and 16, so the x follows from the id. Links
			// start and end 0.8 above the objects' height of 1.
			const float targetX = static_cast<float>(link.target - 10) * 4.0f;
			EXPECT_FLOAT_EQ(found->end[0], targetX);
			EXPECT_FLOAT_EQ(found->end[1], 1.8f);
		}
	}
}

TEST_F(ObjectEffectTest, AGroundAttackFiresOneMissileAtThePoint)
{
	AddObject(1, 2, 0, 2);
	// The message gives the cell and a target id that names no object.
	for (const std::uint32_t target : {0u, 3001u}) {
		SCOPED_TRACE(target);
		ClearEffects(1);
		// The height's spread is not centred like that of x and z: a draw of 0 lowers it by 0.1,
		// and 5461, a sixth of 32767, leaves it unchanged. The middle value 16383 does that for
		// the other two.
		ScriptedWorld::randoms = {16383, 5461, 16383};  // no spread but +0.0 on the height
		ScriptedWorld::nextRandom = 0;
		const float x = 9 * CELL_SIZE;
		const float z = 7 * CELL_SIZE;
		LaunchMissile(1, 1, &target, x, z, GROUND + 0.3f, 'M');
		ASSERT_EQ(EffectList->size(), 1u);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		const G3DEMissileMover* m = Movers()[0];
		EXPECT_EQ(m->targetId, target);
		EXPECT_NEAR(m->end[0], x + C, 1e-4f);
		EXPECT_NEAR(m->end[1], GROUND + 0.3f, 1e-4f);
		EXPECT_NEAR(m->end[2], z + C, 1e-4f);
	}
}
