// The effects a plain visual gets from its model id, on a frame clock the test sets: the
// explosion recipes in order with their delays and drawn ranges, the ribbons, afterimages
// and missile tails, the description's light, dust trail and aura, what stays when the
// special effects are off (sounds, the shake, the shadow size), and a base explosion run
// through the real effect list until its debris is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/AuraEffects.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/Effect/LineEffects.h"
#include "World/Effect/Tail.h"
#include "World/Effect/Wreckage.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/SoundProbe.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// A typical test sets a random seed or a model description, has Make build one visual at a fixed
// tick, and reads the two global lists that this filled: EffectList for effects that start at once
// and DelayedEffectQueue for those with a due tick. The Expect helpers downcast an entry and
// compare its ticks with START, so they belong between making the visual and the first step of the
// clock. The lists, the descriptions and the terrain field are globals that outlive a test, so the
// fixture empties them before or after it. The last two tests go further: they step the clock and
// call UpdateEffects until the debris has ended.
constexpr std::uint32_t START = 50000;  // the frame tick at which a test's visual is made
// Also the highest id that CreateFromModel accepts here: 668 is expected to be refused. The sound
// test relies on this when it treats ids from PLAIN_MODEL up as adding no effects.
constexpr std::int32_t PLAIN_MODEL = 667;  // no recipe
// Away from the origin in x and z, so a detached effect placed at the visual can be told from an
// attached one, whose offset is zero there.
const float AT[4] = {10, 0, 10, 1};
const float FORWARD[4] = {0, 0, 1, 0};

// The models the tests make visuals of, and the debris and explosion templates.
constexpr std::int32_t MODELS[] = {5, 6, 10, 19, 22, 23, 24, 30, 31, 42, 43, 44, 45, 51, 52, 53, 59, 60, 69, 105, 108, 117,
	302, PLAIN_MODEL};

// Copied into a vector so that a test can index the entries. The copy shares the effect pointers
// and does not follow later changes to the list.
std::vector<G3DEffect*> Listed() { return {EffectList->begin(), EffectList->end()}; }
std::vector<DelayedEffect> Queued() { return {DelayedEffectQueue->begin(), DelayedEffectQueue->end()}; }

// Adds listed and queued effects, so a piece of debris counts whether or not its 300 ms delay has
// passed.
std::uint32_t Count(std::int32_t type)
{
	std::uint32_t n = 0;
	for (const G3DEffect* e : *EffectList)
		n += e->GetType() == type ? 1 : 0;
	for (const DelayedEffect& entry : *DelayedEffectQueue)
		n += entry.effect->GetType() == type ? 1 : 0;
	return n;
}

// Both ends belong to the range. The value is evaluated twice, so pass an expression without side
// effects. The do/while makes the two checks one statement, which can follow a for or an if
// without braces.
#define EXPECT_WITHIN(value, lo, hi) \
	do {                             \
		EXPECT_GE((value), (lo));    \
		EXPECT_LE((value), (hi));    \
	} while (false)

// What a recipe's tail is: the sprite frames, its ring and times, and where it emits.
struct TailShape {
	// An index, not a count: 15 stands for 16 frames.
	std::int32_t lastFrame;
	std::uint32_t capacity;
	std::uint32_t lifetimeMs;
	// The attached tails below expect 0 here, the detached ones 500 or 1000.
	std::uint32_t endTick;  // the duration in ms before the first update
	float size;
	bool animated;
	bool fades;
};

// The null and type checks are ASSERTs because the cast after them is unchecked. An ASSERT leaves
// this function only; the caller carries on with its own checks. Options are compared as booleans,
// so a flag too many fails as well as one too few.
void ExpectTail(const G3DEffect* effect, const TailShape& shape)
{
	ASSERT_NE(effect, nullptr);
	ASSERT_EQ(effect->GetType(), EFFECT_TAIL);
	const auto& tail = static_cast<const G3DETail&>(*effect);
	EXPECT_EQ(tail.lastFrame, shape.lastFrame);
	EXPECT_EQ(tail.capacity, shape.capacity);
	EXPECT_EQ(tail.lifetimeMs, shape.lifetimeMs);
	EXPECT_EQ(tail.endTick, shape.endTick);
	EXPECT_FLOAT_EQ(tail.size, shape.size);
	EXPECT_EQ((tail.options & G3DETail::OPTION_ANIMATED) != 0, shape.animated);
	EXPECT_EQ((tail.options & G3DETail::OPTION_FADE) != 0, shape.fades);
}

// What the offset means depends on the owner: callers expect a point relative to the visual for an
// attached tail, such as (0, 0.1, 0), and a place in the world for a detached one, such as (10, 1,
// 10). The cast is unchecked, so the type has to be established first.
void ExpectOffset(const G3DEffect* effect, float x, float y, float z)
{
	const auto& tail = static_cast<const G3DETail&>(*effect);
	EXPECT_FLOAT_EQ(tail.offset[0], x);
	EXPECT_FLOAT_EQ(tail.offset[1], y);
	EXPECT_FLOAT_EQ(tail.offset[2], z);
}

// The fragment bursts of the explosions: 16 frames of random choice, falling and fading.
void ExpectBurst(const G3DEffect* effect, std::uint32_t capacity, std::uint32_t lifetimeMs, float size, float lo, float hi)
{
	// The bursts share the last frame 15, a duration of 500 ms, and fading without animation; the
	// capacity, lifetime and size differ by explosion.
	ExpectTail(effect, {15, capacity, lifetimeMs, 500, size, false, true});
	const auto& tail = static_cast<const G3DETail&>(*effect);
	// The base explosion test uses this same marker to pick the bursts out of a list that also
	// holds the debris trails.
	EXPECT_EQ(tail.owner, G3DEffect::DETACHED);
	EXPECT_NE(tail.options & G3DETail::OPTION_GRAVITY, 0u);
	EXPECT_FLOAT_EQ(tail.jitter, 2.0f);
	EXPECT_FLOAT_EQ(tail.spread, 0.7f);
	EXPECT_FLOAT_EQ(tail.baseVelocity[0], 0.0f);
	EXPECT_WITHIN(tail.baseVelocity[1], lo, hi);
	EXPECT_WITHIN(tail.spin, -30.0f, 30.0f);
	// Above the visual.
	ExpectOffset(effect, AT[0], AT[1] + 1.0f, AT[2]);
}

// A piece of debris thrown from AT, with its velocity and lifetime in the given ranges.
void ExpectDebris(const DelayedEffect& entry, float x, float yLo, float yHi, float lifeLo, float lifeHi)
{
	ASSERT_EQ(entry.effect->GetType(), EFFECT_WRECKAGE);
	// The same 300 ms as the scorch mark in ExpectMark, so where a recipe has both, the pieces and
	// the mark come due together.
	EXPECT_EQ(entry.dueTick, START + 300);
	const auto& piece = static_cast<const G3DEWreckage&>(*entry.effect);
	EXPECT_EQ(piece.owner, G3DEffect::DETACHED);
	EXPECT_FLOAT_EQ(piece.position[0], AT[0]);
	EXPECT_FLOAT_EQ(piece.position[2], AT[2]);
	EXPECT_WITHIN(piece.velocity[0], -x, x);
	EXPECT_WITHIN(piece.velocity[1], yLo, yHi);
	EXPECT_WITHIN(piece.velocity[2], -x, x);
	// Lifetimes are given in seconds and endTick is in milliseconds: 0.5 and 1.2 become 500 and
	// 1200. The subtraction is unsigned, so an endTick before START would wrap to a huge number
	// and fail the upper bound.
	EXPECT_WITHIN(piece.endTick - START, static_cast<std::uint32_t>(lifeLo * 1000), static_cast<std::uint32_t>(lifeHi * 1000));
	// Of the debris template, scale 1.
	ASSERT_NE(piece.visual->rootFrame, nullptr);
	// SetUp registers this id through MODELS, so a piece is normally made without loading a file.
	// The last test empties this very slot to force a load.
	EXPECT_EQ(piece.visual->rootFrame->templateId, 10);
	EXPECT_FLOAT_EQ(piece.visual->scale[0], 1.0f);
}

// A scorch mark at AT (on no field: the ground at 0, so the mark has the blast's radius).
void ExpectMark(const DelayedEffect& entry, float lo, float hi)
{
	ASSERT_EQ(entry.effect->GetType(), EFFECT_EXPLOSION_MARK);
	EXPECT_EQ(entry.dueTick, START + 300);
	const auto& mark = static_cast<const G3DEExplosionMark&>(*entry.effect);
	EXPECT_EQ(mark.owner, G3DEffect::DETACHED);
	// Both ends are included, which makes 5000 possible values; 25000 itself is not one of them.
	EXPECT_WITHIN(mark.lifetimeMs, 20000u, 24999u);
	EXPECT_WITHIN(mark.mark.radius, lo, hi);
	EXPECT_FLOAT_EQ(mark.mark.x, AT[0]);
	EXPECT_FLOAT_EQ(mark.mark.z, AT[2]);
}

// The number of debris pieces at the head of the queue.
std::uint32_t LeadingDebris(const std::vector<DelayedEffect>& queue)
{
	std::uint32_t n = 0;
	// The size is tested first, so an empty queue gives 0 without reading an entry. Counting stops
	// at the first effect of another type, so debris queued behind one would not be included.
	while (n < queue.size() && queue[n].effect->GetType() == EFFECT_WRECKAGE)
		++n;
	return n;
}

// Every tail of the list belongs to a listed or queued piece of debris.
void ExpectOnlyDebrisTrailsListed(std::uint32_t pieces, std::uint32_t others)
{
	// The pieces are gathered from the delayed queue alone, which holds them until their 300 ms
	// are over. Call this before the clock moves. A piece has a visual of its own, and its smoke
	// trail names that visual as owner.
	std::set<const cVisual*> debris;
	for (const DelayedEffect& entry : *DelayedEffectQueue)
		if (entry.effect->GetType() == EFFECT_WRECKAGE)
			debris.insert(static_cast<const G3DEWreckage*>(entry.effect)->visual.get());
	std::uint32_t trails = 0;
	for (const G3DEffect* e : *EffectList)
		trails += debris.count(e->owner);
	// The set's count gives 0 or 1 per listed effect, so the sum is the number of effects that
	// follow a piece of debris.
	EXPECT_EQ(trails, pieces);
	// Together with the check above this leaves exactly the others: 3 pieces and 4 bursts make a
	// list of 7.
	EXPECT_EQ(EffectList->size(), pieces + others);
}

// Fills the renderer's template table with the ids in MODELS, so that visuals of them can be made
// without model files, and puts the shared globals back afterwards. GoogleTest builds a new
// fixture object for a test, so the renderer and the dialog capture start fresh.
class VisualRecipesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
		// A visual created with a null parent hangs under this frame, and Make passes null, so it
		// has to exist first.
		ObjectHeaderFrame = renderer->CreateFrame("ObjHeader", -1);
		for (const std::int32_t id : MODELS) {
			G3DFrame* frame = renderer->CreateFrame("model", id);
			// Empty model info and no mesh are enough, because these tests read the state of
			// effects and not drawn output.
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[id] = frame;
		}
		renderer->frameTick = START;
		// The tests that need special effects off change this themselves, and do so before making
		// the visual, because the recipe runs during creation.
		renderer->specialEffects = true;
		// Makes the drawn values repeat from run to run. Tests that must see different outcomes
		// reseed in a loop.
		std::srand(3);
	}
	void TearDown() override
	{
		// Goes before the descriptions are reset, because a listed aura keeps a pointer into that
		// table.
		ClearEffects(1);
		// The description table is global: a flag or light left in it would give the same model
		// extra effects in a later test.
		for (const std::int32_t id : MODELS)
			GxDescs[id].Reset();
		TerrainField = G3DField();
		// Comes last, since a listed effect can point at frames, as G3DEFTail does with
		// sourceFrame. The lists are emptied while the renderer still exists.
		renderer.reset();
	}

	// A new visual of the model at AT, after the lists were emptied.
	std::unique_ptr<cVisual> Make(std::int32_t id)
	{
		// Destroying a visual can leave its effects listed, detached and stopping. A loop that
		// makes one visual after another would otherwise count those of the round before.
		ClearEffects(1);
		renderer->frameTick = START;
		auto visual = std::make_unique<cVisual>();
		// ASSERT needs a function returning void, so a failure is only recorded here and the
		// visual is returned all the same.
		EXPECT_TRUE(visual->CreateFromModel(id, nullptr, AT, FORWARD));
		return visual;
	}

	DialogCapture dialogs;  // a template load that fails must not stop the run
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
};

}  // namespace

// Walks the queue from head to end with one index, so a wrong order, a missing entry and an extra
// entry all fail.
TEST_F(VisualRecipesTest, AUnitExplosionQueuesDebrisBurstDustMarkAndSmokeInThisOrder)
{
	// Range checks alone would pass if the same count came up each time. Collecting the counts
	// over the 90 runs proves that each allowed number is really drawn.
	std::set<std::uint32_t> pieceCounts;
	std::set<std::uint32_t> cloudCounts;
	for (const std::int32_t id : {42, 43, 51}) {
		for (unsigned seed = 1; seed <= 30; ++seed) {
			SCOPED_TRACE(testing::Message() << "model " << id << ", seed " << seed);
			// Has to come right before Make, which does not reseed, so that the recipe draws from
			// this seed.
			std::srand(seed);
			auto visual = Make(id);
			const std::vector<DelayedEffect> queue = Queued();

			// (1) one or two pieces, queued for 300 ms.
			const std::uint32_t pieces = LeadingDebris(queue);
			pieceCounts.insert(pieces);
			EXPECT_WITHIN(pieces, 1u, 2u);
			// Up to 4 sideways either way, 3 to 6 upwards, for 0.5 to 1.2 seconds.
			for (std::uint32_t i = 0; i < pieces; ++i)
				ExpectDebris(queue[i], 4, 3, 6, 0.5f, 1.2f);
			// Index of the next entry to check. With 2 pieces the burst is entry 2; 5 clouds then
			// take entries 3 to 7, the mark is 8 and the smoke 9, for a queue of 10.
			std::size_t at = pieces;

			// (2) the fragment burst, 100 ms.
			ASSERT_LT(at, queue.size());
			// Due earlier than the debris in front of it: the queue keeps the order in which
			// effects were added, not the order of their ticks.
			EXPECT_EQ(queue[at].dueTick, START + 100);
			ExpectBurst(queue[at].effect, 300, 1500, 1.5f, 10, 15);
			++at;

			// (3) four to six dust clouds, 700 ms.
			std::uint32_t clouds = 0;
			// The clouds are told apart by their due tick, which no other entry of this recipe
			// shares: the mark behind them is due at 300 ms. The bound is tested before the entry
			// is read.
			for (; at < queue.size() && queue[at].dueTick == START + 700; ++at, ++clouds) {
				const G3DEffect* cloud = queue[at].effect;
				ExpectTail(cloud, {15, 10, 3000, 1000, 1.5f, true, false});
				EXPECT_EQ(cloud->owner, G3DEffect::DETACHED);
				ExpectOffset(cloud, AT[0], AT[1] + 1.0f, AT[2]);
				const auto& tail = static_cast<const G3DETail&>(*cloud);
				EXPECT_WITHIN(tail.baseVelocity[0], -4.0f, 4.0f);
				EXPECT_WITHIN(tail.baseVelocity[1], 5.0f, 8.0f);
				EXPECT_WITHIN(tail.baseVelocity[2], -4.0f, 4.0f);
			}
			cloudCounts.insert(clouds);
			EXPECT_WITHIN(clouds, 4u, 6u);

			// (4) the scorch mark, 300 ms; (5) the wreck's smoke on the visual, 1000 ms.
			ASSERT_EQ(queue.size(), at + 2);
			// The size check above counts exactly two more entries, so this index and the next one
			// exist.
			ExpectMark(queue[at], 2, 4);
			EXPECT_EQ(queue[at + 1].dueTick, START + 1000);
			const G3DEffect* smoke = queue[at + 1].effect;
			ExpectTail(smoke, {7, 30, 1500, 0, 1.5f, true, false});
			// The one queued effect here that belongs to the visual itself, which is why its
			// offset is relative and not a place in the world.
			EXPECT_EQ(smoke->owner, visual.get());
			ExpectOffset(smoke, 0, 0.1f, 0);
			EXPECT_WITHIN(static_cast<const G3DETail&>(*smoke).baseVelocity[1], 2.5f, 3.5f);

			// Listed at once: only the pieces' smoke trails.
			ExpectOnlyDebrisTrailsListed(pieces, 0);
		}
	}
	// Compared after all seeds, as no single run can show more than one count.
	EXPECT_EQ(pieceCounts, (std::set<std::uint32_t>{1, 2}));
	EXPECT_EQ(cloudCounts, (std::set<std::uint32_t>{4, 5, 6}));
}

TEST_F(VisualRecipesTest, AFlyingUnitExplosionThrowsDebrisAndABurstButLeavesNoMark)
{
	std::set<std::uint32_t> pieceCounts;
	for (const std::int32_t id : {44, 45, 53}) {
		for (unsigned seed = 1; seed <= 20; ++seed) {
			SCOPED_TRACE(testing::Message() << "model " << id << ", seed " << seed);
			std::srand(seed);
			auto visual = Make(id);
			const std::vector<DelayedEffect> queue = Queued();
			const std::uint32_t pieces = LeadingDebris(queue);
			pieceCounts.insert(pieces);
			// Equal sizes mean that the whole queue is debris, so the loop below may treat any
			// entry as a piece.
			ASSERT_EQ(queue.size(), pieces);
			for (const DelayedEffect& entry : queue)
				ExpectDebris(entry, 2, 2, 6, 0.7f, 1.0f);
			// The burst without delay, first of the tails as the newest of its group.
			ExpectOnlyDebrisTrailsListed(pieces, 1);
			ExpectBurst(EffectList->front(), 50, 1000, 1.5f, 6, 9);
			// Count looks at the list and the queue, so a mark waiting for its delay would be
			// caught too.
			EXPECT_EQ(Count(EFFECT_EXPLOSION_MARK), 0u);
		}
	}
	EXPECT_EQ(pieceCounts, (std::set<std::uint32_t>{1, 2}));
}

TEST_F(VisualRecipesTest, ABaseExplosionSmokesThrowsUpToFourPiecesFourBurstsAndALargeMark)
{
	std::set<std::uint32_t> pieceCounts;
	for (unsigned seed = 1; seed <= 40; ++seed) {
		SCOPED_TRACE(testing::Message() << "seed " << seed);
		std::srand(seed);
		auto visual = Make(52);
		const std::vector<DelayedEffect> queue = Queued();

		// (1) the smoke, attached and queued for a second.
		ASSERT_GE(queue.size(), 3u);
		// Three is the smallest queue this recipe gives: the smoke, one piece and the mark.
		EXPECT_EQ(queue[0].dueTick, START + 1000);
		ExpectTail(queue[0].effect, {7, 300, 3000, 0, 2.0f, true, false});
		EXPECT_EQ(queue[0].effect->owner, visual.get());
		ExpectOffset(queue[0].effect, 0, 0.1f, 0);
		EXPECT_WITHIN(static_cast<const G3DETail&>(*queue[0].effect).baseVelocity[1], 5.0f, 7.0f);

		// (2) one to four pieces thrown high; (4) the mark.
		const std::vector<DelayedEffect> rest(queue.begin() + 1, queue.end());
		// Works on the queue without its first entry, because LeadingDebris would stop at the
		// smoke and return 0.
		const std::uint32_t pieces = LeadingDebris(rest);
		pieceCounts.insert(pieces);
		EXPECT_WITHIN(pieces, 1u, 4u);
		for (std::uint32_t i = 0; i < pieces; ++i)
			ExpectDebris(rest[i], 5, 10, 20, 1.5f, 2.5f);
		ASSERT_EQ(rest.size(), pieces + 1);
		ExpectMark(rest[pieces], 6, 8);

		// (3) four bursts at once.
		ExpectOnlyDebrisTrailsListed(pieces, 4);
		std::uint32_t bursts = 0;
		// The list mixes bursts with debris trails, and both are tails. The owner separates them:
		// a trail has its piece's visual, a burst has DETACHED.
		for (const G3DEffect* e : *EffectList) {
			if (e->owner != G3DEffect::DETACHED)
				continue;
			ExpectBurst(e, 100, 1000, 2.0f, 15, 25);
			++bursts;
		}
		EXPECT_EQ(bursts, 4u);
	}
	EXPECT_EQ(pieceCounts, (std::set<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(VisualRecipesTest, RibbonsTrailBehindTheirVisualWithTheirLineMaterial)
{
	struct Case {
		std::int32_t model;
		std::int32_t material;
		// Selects the cross-section to compare with: 2 for flat, 3 for wide. Only the three-point
		// ribbon is expected not to face the camera.
		std::int32_t points;
		float widthDecay;
		float fade;
		std::int32_t capacity;
		std::uint32_t lifetimeMs;
		float spacing;
		std::int32_t cameraFacing;
	};
	const Case cases[] = {
		{6, 1, 2, 0.8f, 0.7f, 10, 1000, 1.0f, 1},
		{19, 1, 2, 0.8f, 0.7f, 10, 1000, 1.0f, 1},
		{24, 4, 2, 0.9f, 0.7f, 10, 500, 1.0f, 1},
		{31, 5, 2, 0.8f, 0.7f, 10, 500, 1.0f, 1},
		{59, 2, 2, 0.9f, 0.5f, 10, 1000, 1.0f, 1},
		{60, 3, 2, 0.9f, 0.5f, 10, 1000, 1.0f, 1},
		{108, 6, 3, 0.9f, 0.7f, 7, 1000, 4.0f, 0},
	};
	// Triples of x, y and z. This one is a strip 0.2 across; the next spans 3 units with its
	// middle point moved one unit along z.
	const std::vector<float> flat = {0.1f, 0, 0, -0.1f, 0, 0};
	const std::vector<float> wide = {1.5f, 0, 0, 0, 0, 1.0f, -1.5f, 0, 0};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		auto visual = Make(c.model);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		// An ASSERT, because front() on an empty list is undefined.
		ASSERT_EQ(EffectList->size(), 1u);
		ASSERT_EQ(EffectList->front()->GetType(), EFFECT_LINE);
		const auto& line = static_cast<const G3DELine&>(*EffectList->front());
		EXPECT_EQ(line.owner, visual.get());
		EXPECT_EQ(line.materialSet, LineMaterial(c.material));
		EXPECT_EQ(line.k, c.points);
		EXPECT_EQ(line.crossSection, c.points == 2 ? flat : wide);
		EXPECT_FLOAT_EQ(line.widthDecay, c.widthDecay);
		EXPECT_FLOAT_EQ(line.fade, c.fade);
		EXPECT_EQ(line.capacity, c.capacity);
		EXPECT_EQ(line.sampleLifetime, c.lifetimeMs);
		EXPECT_FLOAT_EQ(line.spacing, c.spacing);
		EXPECT_EQ(line.cameraFacing, c.cameraFacing);
		for (int i = 0; i < 3; ++i) {
			EXPECT_FLOAT_EQ(line.anchor[i], 0.0f);
			EXPECT_FLOAT_EQ(line.velocity[i], 0.0f);
		}
	}
}

TEST_F(VisualRecipesTest, AfterimagesCloneTheVisualsRootFrame)
{
	struct Case {
		std::int32_t model;
		std::int32_t clones;
		std::uint32_t intervalMs;
		float scaleFactor;
		float alphaStart;
		float alphaFactor;
	};
	const Case cases[] = {
		{22, 8, 0, 0.98f, 1.0f, 0.8f},
		{30, 2, 10, 1.0f, 1.0f, 1.0f},
		{69, 4, 30, 1.0f, 1.0f, 0.6f},
		{302, 5, 30, 1.0f, 0.7f, 0.8f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		auto visual = Make(c.model);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		ASSERT_EQ(EffectList->size(), 1u);
		ASSERT_EQ(EffectList->front()->GetType(), EFFECT_FRAME_TAIL);
		const auto& chain = static_cast<const G3DEFTail&>(*EffectList->front());
		EXPECT_EQ(chain.owner, visual.get());
		// The source is the visual's own root frame, not the shared one in the template table, so
		// the clones copy this visual and not the model in general.
		EXPECT_EQ(chain.sourceFrame, visual->rootFrame);
		EXPECT_EQ(chain.cloneCount, c.clones);
		EXPECT_EQ(chain.intervalMs, c.intervalMs);
		EXPECT_FLOAT_EQ(chain.scaleFactor, c.scaleFactor);
		EXPECT_FLOAT_EQ(chain.alphaStart, c.alphaStart);
		EXPECT_FLOAT_EQ(chain.alphaFactor, c.alphaFactor);
	}
}

TEST_F(VisualRecipesTest, MissileGlowsFollowTheVisualAndTheSmallExplosionBurstsWhereItIs)
{
	struct Case {
		std::int32_t model;
		// Chooses the set of checks: a tail that follows the visual with no offset, or a burst
		// that stands by itself in the world.
		bool detached;
		TailShape shape;
		float spin;
	};
	const Case cases[] = {
		{23, false, {7, 50, 500, 0, 1.0f, true, false}, 0.0f},   // "BurnOut2", flare
		{117, false, {7, 50, 500, 0, 1.0f, true, false}, 0.0f},  // the same
		{105, false, {7, 30, 300, 0, 1.0f, true, false}, 0.1f},  // "Missile110Frame", spark
		{5, true, {15, 33, 1000, 500, 1.0f, false, true}, 0.0f},  // "Fragment", burst A
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		auto visual = Make(c.model);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		ASSERT_EQ(EffectList->size(), 1u);
		const G3DEffect* effect = EffectList->front();
		ExpectTail(effect, c.shape);
		const auto& tail = static_cast<const G3DETail&>(*effect);
		if (c.detached) {
			// A burst of its own at the visual's position, thrown up 6 to 9 units.
			EXPECT_EQ(tail.owner, G3DEffect::DETACHED);
			// At AT itself and not one unit above it, so ExpectBurst would fail on this one.
			ExpectOffset(effect, AT[0], AT[1], AT[2]);
			EXPECT_WITHIN(tail.baseVelocity[1], 6.0f, 9.0f);
			EXPECT_WITHIN(tail.spin, -30.0f, 30.0f);
		} else {
			EXPECT_EQ(tail.owner, visual.get());
			ExpectOffset(effect, 0, 0, 0);
			EXPECT_FLOAT_EQ(tail.spin, c.spin);
			EXPECT_FLOAT_EQ(tail.baseVelocity[1], 0.0f);
		}
	}
}

// Several tail bits still give one trail, and the smallest size wins: small with large gives 0.5,
// medium with large gives 1.0.
TEST_F(VisualRecipesTest, TheFirstTailBitOfTheDescriptionSizesTheOneDustTrail)
{
	struct Case {
		std::uint32_t flags;
		float size;  // 0: no trail
	};
	const Case cases[] = {
		{0, 0},
		{GXDesc::SMALL_TAIL, 0.5f},
		{GXDesc::MEDIUM_TAIL, 1.0f},
		{GXDesc::LARGE_TAIL, 1.5f},
		{GXDesc::SMALL_TAIL | GXDesc::LARGE_TAIL, 0.5f},
		{GXDesc::MEDIUM_TAIL | GXDesc::LARGE_TAIL, 1.0f},
		{GXDesc::SMALL_TAIL | GXDesc::MEDIUM_TAIL | GXDesc::LARGE_TAIL, 0.5f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.flags);
		// Set before Make, because the description is read while the visual is being created.
		GxDescs[PLAIN_MODEL].flags = c.flags;
		auto visual = Make(PLAIN_MODEL);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		if (c.size == 0) {
			EXPECT_TRUE(EffectList->empty());
			continue;
		}
		ASSERT_EQ(EffectList->size(), 1u);
		const G3DEffect* dust = EffectList->front();
		ExpectTail(dust, {15, 8, 400, 0, c.size, true, false});
		EXPECT_EQ(dust->owner, visual.get());
		ExpectOffset(dust, 0, 0, 0);
		const auto& tail = static_cast<const G3DETail&>(*dust);
		EXPECT_FLOAT_EQ(tail.spread, 0.2f);
		EXPECT_FLOAT_EQ(tail.spin, 1.0f);
		EXPECT_FLOAT_EQ(tail.jitter, 0.0f);
	}
}

TEST_F(VisualRecipesTest, ALightGivesTheShadowSizeAlwaysAndALightEffectOnlyWithSpecialEffects)
{
	LightDesc light;
	light.colour = 0xFF102030;
	light.kind = 2;
	light.size = 3.0f;
	light.time = 1.5f;
	light.param1 = 0.5f;
	light.param2 = 2.0f;
	GxDescs[PLAIN_MODEL].SetLight(&light);
	for (const bool effects : {false, true}) {
		SCOPED_TRACE(effects ? "special effects on" : "special effects off");
		// Switched before the visual is made; the lists are checked as creation left them.
		renderer->specialEffects = effects;
		auto visual = Make(PLAIN_MODEL);
		// Comes from the light's size and is expected in both rounds. A model without a light
		// keeps 1, as the plain model's test shows.
		EXPECT_FLOAT_EQ(visual->shadowSize, 3.0f);
		EXPECT_TRUE(DelayedEffectQueue->empty());
		if (!effects) {
			EXPECT_TRUE(EffectList->empty());
			continue;
		}
		ASSERT_EQ(EffectList->size(), 1u);
		ASSERT_EQ(EffectList->front()->GetType(), EFFECT_LIGHT);
		const auto& lamp = static_cast<const G3DEILight&>(*EffectList->front());
		EXPECT_EQ(lamp.owner, visual.get());
		EXPECT_EQ(lamp.baseColour, 0xFF102030u);
		EXPECT_EQ(lamp.kind, 2);
		EXPECT_FLOAT_EQ(lamp.baseRadius, 3.0f);
		// The description gives seconds and the effect keeps milliseconds: 1.5 becomes 1500.
		EXPECT_EQ(lamp.periodMs, 1500u);
		EXPECT_FLOAT_EQ(lamp.amplitude, 0.5f);
		EXPECT_FLOAT_EQ(lamp.pulseRate, 0.18f);
		EXPECT_EQ(lamp.onGround, 1);
		EXPECT_FLOAT_EQ(lamp.light.x, -1.0f);
	}
}

TEST_F(VisualRecipesTest, TheAuraBitGivesTheModelItsOwnAura)
{
	GxDescs[PLAIN_MODEL].flags = GXDesc::AURA;
	auto visual = Make(PLAIN_MODEL);
	ASSERT_EQ(EffectList->size(), 1u);
	ASSERT_EQ(EffectList->front()->GetType(), EFFECT_AURA);
	const auto& aura = static_cast<const G3DEAura&>(*EffectList->front());
	EXPECT_EQ(aura.owner, visual.get());
	EXPECT_EQ(aura.kind, G3DEAura::KIND_MODEL);
	EXPECT_EQ(aura.durationMs, G3DEAura::NO_DURATION);
	// Compares addresses: the aura refers to the table entry itself, so that entry has to stay
	// valid for as long as the aura is listed.
	EXPECT_EQ(aura.description, &GxDescs[PLAIN_MODEL]);
}

TEST_F(VisualRecipesTest, TheDescriptionsEffectsFollowTheRecipe)
{
	// Model 23: its flare tail, then the description's light, dust trail and aura.
	LightDesc light;
	GxDescs[23].SetLight(&light);
	GxDescs[23].flags = GXDesc::MEDIUM_TAIL | GXDesc::AURA;
	auto visual = Make(23);
	const std::vector<G3DEffect*> listed = Listed();
	// One recipe tail, one light, one dust trail and one aura. An ASSERT, since the entries are
	// indexed below.
	ASSERT_EQ(listed.size(), 4u);
	// Groups by the order their types came: the tails (the dust trail, newer, first), the
	// light, the aura.
	ExpectTail(listed[0], {15, 8, 400, 0, 1.0f, true, false});
	ExpectTail(listed[1], {7, 50, 500, 0, 1.0f, true, false});
	EXPECT_EQ(listed[2]->GetType(), EFFECT_LIGHT);
	EXPECT_EQ(listed[3]->GetType(), EFFECT_AURA);
	for (const G3DEffect* e : listed)
		EXPECT_EQ(e->owner, visual.get());
}

TEST_F(VisualRecipesTest, AModelWithoutRecipeOrDescriptionEffectsAddsNothing)
{
	auto visual = Make(PLAIN_MODEL);
	ASSERT_NE(visual->rootFrame, nullptr);
	// Shows that the visual was really made from its template, so the empty lists below do not
	// come from a failed creation.
	EXPECT_EQ(visual->rootFrame->templateId, PLAIN_MODEL);
	EXPECT_TRUE(EffectList->empty());
	EXPECT_TRUE(DelayedEffectQueue->empty());
	EXPECT_FLOAT_EQ(visual->shadowSize, 1.0f);
	// Beyond the table nothing is made at all.
	cVisual beyond;
	// One past the last valid id, 667.
	EXPECT_FALSE(beyond.CreateFromModel(668, nullptr, AT, FORWARD));
	EXPECT_EQ(beyond.rootFrame, nullptr);
	EXPECT_TRUE(EffectList->empty());
}

TEST_F(VisualRecipesTest, SoundsAndTheBaseShakeComeWhateverTheSpecialEffects)
{
	struct Case {
		std::int32_t model;
		std::uint32_t sound;  // 0: none
	};
	const Case cases[] = {
		{42, 36}, {43, 36}, {51, 36}, {52, 37}, {44, 38}, {45, 38}, {53, 38}, {5, 0}, {PLAIN_MODEL, 0}, {668, 0},
	};
	SoundProbe sounds({36, 37, 38});
	for (const bool effects : {true, false}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(testing::Message() << "model " << c.model << (effects ? ", effects on" : ", effects off"));
			renderer->specialEffects = effects;
			// The shake belongs to the renderer and not to the visual. Without this reset the
			// values from model 52 would still stand when model 44 is checked.
			renderer->shakeEndTick = 0;
			renderer->shakeAmplitude = 0;
			// The probe counts over the whole test, so a case compares with the numbers taken just
			// before it.
			const int before = sounds.AllPlays();
			const int beforeSound = c.sound != 0 ? sounds.Plays(c.sound) : 0;
			ClearEffects(1);
			renderer->frameTick = START;
			// Made directly and not through Make, which expects creation to succeed; 668 has to
			// fail here.
			cVisual visual;
			EXPECT_EQ(visual.CreateFromModel(c.model, nullptr, AT, FORWARD), c.model < 668);
			// Checked over all probed sounds, so a second, wrong sound beside the right one fails
			// too.
			EXPECT_EQ(sounds.AllPlays() - before, c.sound != 0 ? 1 : 0);
			if (c.sound != 0) {
				EXPECT_EQ(sounds.Plays(c.sound) - beforeSound, 1);
			}
			EXPECT_EQ(renderer->shakeEndTick, c.model == 52 ? START + 400 : 0u);
			EXPECT_GE(renderer->shakeAmplitude, c.model == 52 ? 0.2f : 0.0f);
			// Goes by the id and not by the sound: model 5 is silent, yet it adds a burst when
			// special effects are on.
			if (!effects || c.model >= PLAIN_MODEL) {
				EXPECT_TRUE(EffectList->empty());
				EXPECT_TRUE(DelayedEffectQueue->empty());
			}
		}
	}
}

TEST_F(VisualRecipesTest, ABaseExplosionRunsItsCourseThroughTheEffectList)
{
	// A visible flat field under the blast.
	TerrainField.width = 8;
	TerrainField.height = 8;
	// Heights belong to corners and the flags below to cells: 8 by 8 cells have 9 by 9 corners,
	// hence 81 and 64.
	TerrainField.vertexHeights.assign(81, 0.0f);
	TerrainField.inView.assign(64, 1);
	TerrainField.seen.assign(64, 1);
	SoundProbe sounds({36, 37});
	std::srand(5);
	auto visual = Make(52);
	// Taken before the clock moves, while all the pieces still wait in the queue; the later checks
	// are measured against it.
	const std::uint32_t pieces = Count(EFFECT_WRECKAGE);
	ASSERT_GE(pieces, 1u);
	EXPECT_EQ(sounds.Plays(37), 1);

	// Every piece ends within 0.3 + 2.5 s; each explodes with its sound and its own mark.
	while (renderer->frameTick < START + 3500) {
		// Steps of 20 ms make 175 updates up to 3500 ms, which is 700 ms beyond the last possible
		// end of a piece. The tick has to advance before the update that uses it.
		renderer->frameTick += 20;
		UpdateEffects();
	}
	EXPECT_EQ(Count(EFFECT_WRECKAGE), 0u);
	EXPECT_EQ(sounds.Plays(36), static_cast<int>(pieces));
	// The extra one is the base's own mark. It lives for at least 20 seconds, so it is still
	// listed after 3.5.
	EXPECT_EQ(Count(EFFECT_EXPLOSION_MARK), pieces + 1);
	// The base's smoke burns on.
	const G3DEffect* smoke = FindOwnedEffect(visual.get(), EFFECT_TAIL);
	ASSERT_NE(smoke, nullptr);
	// The smoke was due at 1000 ms with a duration of 0, and 2.5 seconds later it is still not
	// stopping.
	EXPECT_EQ(smoke->stopping, 0);
	EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(VisualRecipesTest, DebrisWhoseTemplateCannotBeLoadedDrawsNothingAndStillEnds)
{
	// No file name for the debris model: its load fails once, with its message, and leaves
	// an empty template.
	renderer->templateFrames[10] = nullptr;
	TerrainField.width = 8;
	TerrainField.height = 8;
	TerrainField.vertexHeights.assign(81, 0.0f);
	TerrainField.inView.assign(64, 1);
	TerrainField.seen.assign(64, 1);
	std::srand(9);
	auto visual = Make(44);
	const std::uint32_t pieces = Count(EFFECT_WRECKAGE);
	ASSERT_GE(pieces, 1u);
	// One message even if two pieces were made: the second finds the empty template that the
	// failed load left.
	ASSERT_EQ(dialogs.Texts().size(), 1u);
	EXPECT_NE(dialogs.Texts()[0].find(L"File Load Error."), std::wstring::npos);
	for (const DelayedEffect& entry : *DelayedEffectQueue) {
		const cVisual& piece = *static_cast<const G3DEWreckage*>(entry.effect)->visual;
		ASSERT_NE(piece.rootFrame, nullptr);
		EXPECT_EQ(piece.rootFrame->visuals, nullptr);
		// The first child is the effect frame of the visual itself, so nothing from a model file
		// hangs under the root.
		EXPECT_EQ(piece.rootFrame->firstChild, piece.effectFrame);
	}
	// Pieces of a flying unit last at most 1.0 s after their 0.3 s delay, so 1500 ms leaves 200 to
	// spare.
	while (renderer->frameTick < START + 1500) {
		renderer->frameTick += 20;
		UpdateEffects();
	}
	EXPECT_EQ(Count(EFFECT_WRECKAGE), 0u);
	// Still one: neither the flight nor the end of the pieces tried the load again.
	EXPECT_EQ(dialogs.Texts().size(), 1u);
}
