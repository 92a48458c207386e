// The render pass of frame trees: the draw records it queues per visual object (bucket,
// item flags, colour, material) for opaque, blended, tinted and untextured objects, the
// palette written under bit 31, the glow pass, the immediate draw's glow record, and the
// curves of the colour animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "G3DFrameTestSupport.h"
#include "Render/Draw2D/G3DEffectBatcher.h"
#include "World/View/TransformState.h"

namespace {

// The item is a copy, so it can still be read after the batcher is reset. The pointers inside it
// lead into the model, which has to stay alive while a test looks at them.
struct Queued {
	std::uint32_t bucket;
	const G3DMaterial* material;
	EffectRecord item;
};

std::vector<Queued> QueuedItems(const G3DEffectBatcher& batcher)
{
	std::vector<Queued> out;
	// The walk goes by bucket, then group, then item, so the result is ordered by bucket and not
	// by the time of queueing. Tests that queue several objects therefore pick records by their
	// contents.
	for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(G3DEffectBatcher::BUCKETS); ++b)
		for (std::uint32_t g = 0; g < batcher.groupCount[b]; ++g)
			for (std::uint32_t i = 0; i < batcher.groups[b][g].count; ++i)
				out.push_back({b, batcher.keys[b][g], batcher.groups[b][g].items[i]});
	return out;
}

class FrameRenderTest : public FrameTest {
protected:
	void SetUp() override
	{
		// The transform state is global and outlives a test, so each test starts from reset
		// matrices and an empty stack.
		ResetTransforms();
		TransformState.stackDepth = 0;
	}
	// The renderer is a member of the fixture and is destroyed after TearDown, so it is still
	// there to be reset.
	void TearDown() override { renderer->effectBatcher.Reset(); }

	// A prepared model of one visual object: a triangle with the given set (null for none).
	G3DFrame* Model(G3DMaterialSet* set)
	{
		G3DFrame* root = renderer->CreateFrame("model", -1);
		AddVisual(root, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), set);
		// Prepare comes after the visual object is added, because it hands a matrix slot to frames
		// that have visuals and makes the modelInfo the tests write to.
		root->Prepare();
		return root;
	}

	std::vector<Queued> RenderOnce(G3DFrame* root, std::uint32_t passFlags = 0)
	{
		// Resetting first limits the result to this one pass. The records stay in the batcher
		// after the return, so they are dropped by the next call or by TearDown.
		renderer->effectBatcher.Reset();
		root->Render(passFlags, nullptr);
		return QueuedItems(renderer->effectBatcher);
	}
};

}  // namespace

TEST_F(FrameRenderTest, EachVisualObjectIsQueuedInTheBucketAndColourOfItsMaterial)
{
	constexpr std::uint32_t TINTED = 0x100000;
	struct Case {
		const char* name;
		bool hasSet;
		std::uint32_t materialFlags;
		std::uint32_t materialColour;  // colour2
		std::uint8_t alpha;            // the instance's
		std::uint32_t frameFlags;      // added to the frame's
		std::uint32_t bucket;
		std::uint32_t itemFlags;
		std::uint32_t colour;
	};
	// Instance colour (blue, green, red) = (0x40, 0x80, 0xFF).
	const Case cases[] = {
		{"opaque", true, 0, 0xFF808080, 255, 0, 0, 0x40, 0xFF804020},
		{"opaque made translucent by the instance", true, 0, 0xFFFFFFFF, 128, 0, 2, 0x40, 0x80FF8040},
		{"opaque material with its own alpha", true, 0, 0x80FFFFFF, 255, 0, 2, 0x40, 0x80FF8040},
		{"blended: white, alpha combined", true, 2, 0x80808080, 255, 0, 2, 0x40, 0x80FFFFFF},
		{"blended and tinted: the object colour", true, 2 | TINTED, 0xFF808080, 255, 0, 1, 0x40, 0xFF804020},
		{"blended stays in its bucket at full alpha", true, 4, 0xFFFFFFFF, 255, 0, 2, 0x40, 0xFFFFFFFF},
		{"no material set, opaque", false, 0, 0, 255, 0, 0, 0x40, 0xFFFF8040},
		{"no material set, translucent", false, 0, 0, 100, 0, 2, 0x40, 0x64FF8040},
		{"tint frame", true, 0, 0xFFFFFFFF, 255, G3DFrame::FLAG_TINT, 0, 0x42, 0xFFFF8040},
		{"colour override ignores the material", true, 0, 0x10101010, 255, G3DFrame::FLAG_OVERRIDE_COLOUR, 0, 0x40,
			0xFFFF8040},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		G3DMaterialSet* set = c.hasSet ? Set(nullptr, {c.materialFlags}) : nullptr;
		if (set != nullptr)
			set->materials[0].colour2 = c.materialColour;
		G3DFrame* root = Model(set);
		root->flags |= c.frameFlags;
		const std::uint32_t colour = 0xFFFF8040;
		// The bytes from the top are alpha, red, green and blue. The fourth argument repeats the
		// case's override bit, so this call agrees with the flags set above.
		root->SetOverrideColour(&colour, nullptr, nullptr, (c.frameFlags & G3DFrame::FLAG_OVERRIDE_COLOUR) != 0, 1);
		root->modelInfo->alpha = c.alpha;

		const std::vector<Queued> queued = RenderOnce(root);
		// A fatal check, since the lines below index the first record.
		ASSERT_EQ(queued.size(), 1u);
		EXPECT_EQ(queued[0].bucket, c.bucket);
		EXPECT_EQ(queued[0].item.flags, c.itemFlags);
		EXPECT_EQ(queued[0].item.colour, c.colour) << std::hex << queued[0].item.colour;
		EXPECT_EQ(queued[0].item.record, root->modelInfo);
		EXPECT_EQ(queued[0].item.mesh, root->visuals->mesh);
		// This compares addresses: the record points into the model's palette and holds no copy of
		// the matrix, so the palette must live until the record is drawn.
		EXPECT_EQ(queued[0].item.matrix, root->modelInfo->palette[root->matrixSlot].m);
		EXPECT_EQ(queued[0].material, set != nullptr ? &set->materials[0] : nullptr);
		renderer->ReleaseFrame(root);
	}
}

TEST_F(FrameRenderTest, TheMaterialFollowsTheKeyByTheWrappedRule)
{
	// The table has two entries for three materials, so the key wraps by the table's length: key 0
	// reads entry 0 and gives material 2, key 3 reads entry 3 % 2 = 1 and gives material 1.
	// Material 0 is named by no entry and is not chosen.
	G3DMaterialSet* set = Set(nullptr, {0, 0, 0}, {2, 1});
	G3DFrame* root = Model(set);
	for (std::int32_t key : {0, 1, 2, 3}) {
		SCOPED_TRACE(key);
		root->modelInfo->key = key;
		const std::vector<Queued> queued = RenderOnce(root);
		ASSERT_EQ(queued.size(), 1u);
		EXPECT_EQ(queued[0].material, &set->materials[key % 2 == 0 ? 2 : 1]);
	}
	renderer->ReleaseFrame(root);
}

TEST_F(FrameRenderTest, BitThirtyOneWritesThePaletteButQueuesNothing)
{
	G3DFrame* root = renderer->CreateFrame("model", -1);
	G3DFrame* arm = Child(root, "arm");
	AddVisual(arm, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), Set(nullptr));
	Translate(root, 1, 2, 3);
	Translate(arm, 10, 0, 0);
	root->Prepare();
	// Cleared so that the values read below can come from the render pass alone, whatever Prepare
	// left in the slot.
	std::memset(root->modelInfo->palette[arm->matrixSlot].m, 0, sizeof(G3DMatrix16));

	EXPECT_TRUE(RenderOnce(root, 0x80000000u).empty());
	const float* world = root->modelInfo->palette[arm->matrixSlot].m;
	// Translations sit at 3, 7 and 11 of the row-major matrix, and the arm's is added to the
	// root's: 1 + 10 = 11.
	EXPECT_EQ(world[3], 11.0f);
	EXPECT_EQ(world[7], 2.0f);
	EXPECT_EQ(world[11], 3.0f);
	EXPECT_EQ(world[0], 1.0f);
	// The model-view stack is left as it was found.
	EXPECT_EQ(TransformState.stackDepth, 0);
	// The root's and arm's translations would show here if the pass had not restored the matrix.
	EXPECT_EQ(TransformState.modelView[3], 0.0f);
	renderer->ReleaseFrame(root);
}

TEST_F(FrameRenderTest, ChildrenAndVisualsAreDrawnOnlyThroughTheirFlagsOrThePassFlags)
{
	G3DFrame* root = renderer->CreateFrame("model", -1);
	G3DFrame* arm = Child(root, "arm");
	AddVisual(arm, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), Set(nullptr));
	root->Prepare();
	root->SetDrawFlags(0);
	EXPECT_TRUE(RenderOnce(root).empty());
	// The pass flags stand in for the bits cleared on both frames: the root goes on to its child,
	// and the arm draws its visual.
	EXPECT_EQ(RenderOnce(root, 0x30).size(), 1u);
	arm->flags |= G3DFrame::FLAG_DRAW_VISUALS;
	EXPECT_EQ(RenderOnce(root, G3DFrame::FLAG_DRAW_CHILDREN).size(), 1u);
	// The arm is not reached either, since neither the root nor the pass has the children bit.
	EXPECT_TRUE(RenderOnce(root, G3DFrame::FLAG_DRAW_VISUALS).empty());  // the root has no visuals of its own
	renderer->ReleaseFrame(root);
}

TEST_F(FrameRenderTest, TheGlowPassAddsAShellOverOpaqueObjectsInTheDefaultGlowSet)
{
	G3DMaterialSet* glow = Set(nullptr, {4, 4});
	G3DMaterialSet* saved[3];
	// The glow table is global, so its three entries are kept here and put back at the end. The
	// set stored in it belongs to this test's renderer.
	std::memcpy(saved, DefaultGlowSets, sizeof(saved));
	DefaultGlowSets[1] = glow;
	renderer->frameTick = 1234;  // key 12: material 0 of the two

	G3DFrame* root = renderer->CreateFrame("model", -1);
	AddVisual(root, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), Set(nullptr, {0}));
	AddVisual(root, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), Set(nullptr, {2}));  // blended: no shell
	AddVisual(root, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), nullptr);           // counts as opaque
	root->Prepare();
	G3DColorAnim record;
	record.colour = 0x80112233;
	record.glowSet = 1;
	root->SetColourAnimRecord(record);

	// Without the running bit only the three objects.
	EXPECT_EQ(RenderOnce(root).size(), 3u);

	root->flags |= G3DFrame::FLAG_COLOUR_ANIM_RUNNING;
	// Bit 31 drops the objects but not their shells, so the pass queues 3 + 2 = 5 records without
	// it and 2 with it.
	for (std::uint32_t passFlags : {0u, 0x80000000u}) {
		SCOPED_TRACE(passFlags);
		const std::vector<Queued> queued = RenderOnce(root, passFlags);
		std::vector<Queued> shells;
		// Shells are told apart by item flags 0x50; the records of the objects themselves carry
		// 0x40.
		for (const Queued& q : queued)
			if (q.item.flags == 0x50)
				shells.push_back(q);
		ASSERT_EQ(shells.size(), 2u);
		EXPECT_EQ(queued.size(), passFlags == 0 ? 5u : 2u);
		for (const Queued& shell : shells) {
			EXPECT_EQ(shell.item.colour, 0x80112233u);
			EXPECT_EQ(shell.material, &glow->materials[0]);
			EXPECT_EQ(shell.bucket, G3DEffectBatcher::BUCKET_BLENDED);
		}
	}
	// A glow set index beyond the table queues the shells without material.
	record.glowSet = 7;
	root->SetColourAnimRecord(record);
	// With bit 31 the pass leaves nothing but shells, so no filter on the item flags is needed. A
	// shell without material falls into the opaque bucket, like an object without a set.
	for (const Queued& q : RenderOnce(root, 0x80000000u)) {
		EXPECT_EQ(q.material, nullptr);
		EXPECT_EQ(q.bucket, G3DEffectBatcher::BUCKET_OPAQUE);
	}
	// The allowed bit is needed as well.
	root->flags &= ~G3DFrame::FLAG_COLOUR_ANIM_ALLOWED;
	EXPECT_TRUE(RenderOnce(root, 0x80000000u).empty());

	std::memcpy(DefaultGlowSets, saved, sizeof(saved));
	renderer->ReleaseFrame(root);
}

TEST_F(FrameRenderTest, ImmediateDrawWithTheRunningBitWritesTheGivenGlowRecordToTheTree)
{
	G3DFrame* root = renderer->CreateFrame("model", -1);
	G3DFrame* arm = Child(root, "arm");
	AddVisual(arm, Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}), Set(nullptr));
	root->Prepare();
	// The first argument serves twice: its bits steer the draw, and the whole value ends up as the
	// record's mode, 0x100030.
	root->RenderImmediate(0x100000 | 0x30, 2, 0xFF00FF00, 1.5f);
	const G3DColorAnim& record = root->modelInfo->colourAnim;
	EXPECT_EQ(record.colour, 0xFF00FF00u);
	EXPECT_EQ(record.scale, 1.5f);
	EXPECT_EQ(record.glowSet, 2u);
	EXPECT_EQ(record.mode, 0x100030u);
	EXPECT_EQ(record.vOffset, 0.0f);
	// Drawn at once: the batcher is empty again.
	EXPECT_TRUE(QueuedItems(renderer->effectBatcher).empty());
	renderer->ReleaseFrame(root);
}

TEST(G3DColorAnimCurves, ScaleAndColourFollowTheirModeBits)
{
	struct Case {
		std::uint32_t mode;
		float t;
		float scale;
		std::uint32_t from;
		std::uint32_t to;
		std::uint32_t colour;  // the result; 0x12345678 = left unchanged
	};
	// Colour bytes move by a truncated step: from 0xFF to 0 at t 0.25 the step is 63.75, cut to
	// 63, which leaves 192 = 0xC0, while the byte going up reaches 63 = 0x3F. The sine is sin(pi x
	// t), so it is at the far end at t 0.5 and back at the start at t 1. Both bits of a pair
	// together run linearly from the end value to the start value.
	const Case cases[] = {
		{0x4000000, 0.5f, 1.0f, 0xC8000000, 0x64000000, 0x96000000},  // alpha 200 to 100: 150
		{0x4000000, 0.5f, 1.0f, 0x64000000, 0xC8000000, 0x96000000},  // alpha 100 to 200: 150
		{0x4000000, 0.25f, 1.0f, 0x00FF0000, 0x0000FF00, 0x00C03F00},  // each byte on its own
		{0x4000000, 0.0f, 1.0f, 0x11223344, 0xFFFFFFFF, 0x11223344},
		{0x4000000, 1.0f, 1.0f, 0x11223344, 0xFFFFFFFF, 0xFFFFFFFF},
		{0x8000000, 0.25f, 1.0f, 0x00000000, 0x00000064, 0x00000046},  // sin(pi / 4) x 100 = 70.7
		{0xC000000, 0.25f, 1.0f, 0x000000C8, 0x00000064, 0x0000007D},  // from the end: 100 + 25
		{0x0000000, 0.5f, 1.0f, 0x00000000, 0xFFFFFFFF, 0x12345678},
		{0x1000000, 0.5f, 1.5f, 0, 0, 0x12345678},   // scale 1 to 2 linear
		{0x2000000, 0.5f, 2.0f, 0, 0, 0x12345678},   // sine: the far end at t 0.5
		{0x3000000, 0.25f, 1.75f, 0, 0, 0x12345678}, // from the end: 2 + (1 - 2) x 0.25
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << c.mode << " t " << c.t);
		G3DColorAnim record;
		record.colour = 0x12345678;
		// A value no case expects, which shows that the scale is written even when no scale bit is
		// set: it then becomes the start value 1. The colour, in contrast, is left alone without
		// its bits.
		record.scale = 9.0f;
		record.mode = c.mode;
		record.Evaluate(c.t, 1.0f, 2.0f, c.from, c.to);
		EXPECT_EQ(record.colour, c.colour) << std::hex << record.colour;
		EXPECT_NEAR(record.scale, c.scale, 1e-5f);
	}
}
