// The wake trailer and the frame tail on a set frame clock: wake marks one spacing apart
// behind a moving owner, only over liquids and only while the owner is shown, growing and
// fading with their age; the afterimage clones of a frame with their shrinking scales and
// falling alphas, hidden outside the seen cells, the chain shortening once detached, and the
// clone limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// An 8 x 8 field, every cell seen and in view, with one liquid area over columns 0 to 3
// (x below 10).
void FieldWithLiquid()
{
	G3DField& field = TerrainField;
	field.width = 8;
	field.height = 8;
	field.seen.assign(64, 1);
	field.inView.assign(64, 1);
	std::vector<std::uint8_t> cells(64, 0);
	for (int row = 0; row < 8; ++row)
		for (int column = 0; column < 4; ++column)
			cells[static_cast<std::size_t>(row * 8 + column)] = 1;
	field.liquidCells = {cells};
	field.wakeCount = 0;
}

class TrailerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		FieldWithLiquid();
		visual.rootFrame = renderer->CreateFrame("robot", -1);
		MoveTo(2, 2);
		visual.direction[0] = 1;
		visual.direction[2] = 0;
		G3DETailDesc d;
		G3DETailDesc::Init(d);
		d.lifetime = 2.0f;
		d.interval = 0.15f;
		d.jitter = 0.5f;
		d.spread = 0.4f;
		d.spacing = 0.5f;
		d.spin = 1.0f;
		const float offset[4] = {0, -0.3f, 0, 0};
		trailer = std::make_unique<G3DETrailer>(nullptr, 16, d, offset, 0.0f);
		trailer->owner = &visual;
	}
	void TearDown() override { TerrainField = G3DField(); }

	void MoveTo(float x, float z)
	{
		visual.rootFrame->matrix[3] = x;
		visual.rootFrame->matrix[11] = z;
	}
	// One update, with the wake queue emptied before it as the liquids' draw does.
	void Update(std::uint32_t tick)
	{
		TerrainField.wakeCount = 0;
		renderer->frameTick = tick;
		trailer->Update();
	}
	std::vector<RotatedDecal> Wakes() const
	{
		return {TerrainField.wakeQueue, TerrainField.wakeQueue + TerrainField.wakeCount};
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	cVisual visual;
	std::unique_ptr<G3DETrailer> trailer;
};

}  // namespace

TEST_F(TrailerTest, AStandingOwnerLeavesOneMarkAndAMovingOneAMarkPerSpacing)
{
	EXPECT_EQ(trailer->GetType(), EFFECT_TRAILER);
	EXPECT_EQ(trailer->capacity, 13u);
	Update(1000);
	ASSERT_EQ(trailer->liveCount, 1u);
	EXPECT_FLOAT_EQ(trailer->positions[0], 2.0f);
	EXPECT_FLOAT_EQ(trailer->positions[1], -0.3f);
	for (const std::uint32_t tick : {1100u, 1200u, 1300u}) {
		Update(tick);
		EXPECT_EQ(trailer->liveCount, 1u) << tick;
	}

	// 1.2 units with a spacing of 0.5: two marks, 0.6 apart, from where the last one stood.
	MoveTo(3.2f, 2);
	Update(1400);
	ASSERT_EQ(trailer->liveCount, 3u);
	EXPECT_FLOAT_EQ(trailer->positions[std::size_t{trailer->Slot(1)} * 3], 2.0f);
	EXPECT_FLOAT_EQ(trailer->positions[std::size_t{trailer->Slot(2)} * 3], 2.6f);
	EXPECT_EQ(trailer->births[trailer->Slot(1)], 1300u);
	EXPECT_EQ(trailer->births[trailer->Slot(2)], 1300u + 400u / 2u);  // the time since the first mark, halved
	EXPECT_FLOAT_EQ(trailer->head[0], 3.2f);
}

TEST_F(TrailerTest, EachMarkWidensAndFadesOnTheLiquidAndTurnsAgainstTheOwnersDirection)
{
	Update(1000);
	std::vector<RotatedDecal> wakes = Wakes();
	ASSERT_EQ(wakes.size(), 1u);
	EXPECT_FLOAT_EQ(wakes[0].x, 2.0f);
	EXPECT_FLOAT_EQ(wakes[0].z, 2.0f);
	EXPECT_FLOAT_EQ(wakes[0].radius, 0.0f);
	EXPECT_EQ(wakes[0].colour, 0xFFFFFFFFu);
	EXPECT_FLOAT_EQ(wakes[0].sine, -1.0f);
	EXPECT_FLOAT_EQ(wakes[0].cosine, 0.0f);

	struct Step {
		std::uint32_t age;
		float radius;
		std::uint32_t colour;
	};
	const Step steps[] = {
		{500, 0.75f, 0xFFBFBFBF},   // a quarter: 255 - 63.75
		{1000, 1.5f, 0xFF7F7F7F},   // half: 127.5
		{2000, 3.0f, 0xFF000000},   // full size, black
		{2100, 3.0f, 0xFF000000},   // past the lifetime it stays so until it expires
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.age);
		Update(1000 + s.age);
		wakes = Wakes();
		ASSERT_EQ(wakes.size(), 1u);
		EXPECT_FLOAT_EQ(wakes[0].radius, s.radius);
		EXPECT_EQ(wakes[0].colour, s.colour);
	}
	// trunc(f x 15) passes 16 at f = 17 / 15, 2267 ms: the mark is gone.
	Update(3266);
	EXPECT_EQ(trailer->liveCount, 1u);
	Update(3267);
	EXPECT_EQ(trailer->liveCount, 0u);
}

TEST_F(TrailerTest, MarksOverDryGroundOrOfAHiddenOwnerReachNoQueueEntry)
{
	MoveTo(15, 2);  // column 6, dry
	Update(1000);
	EXPECT_EQ(trailer->liveCount, 1u);
	EXPECT_TRUE(Wakes().empty());

	MoveTo(2, 2);  // back over the liquid: 26 marks, capped at the ring's 13
	Update(1100);
	EXPECT_EQ(trailer->liveCount, 13u);
	for (const RotatedDecal& wake : Wakes())
		EXPECT_LT(wake.x, 10.0f);
	EXPECT_FALSE(Wakes().empty());

	visual.flags |= cVisual::KEPT_HIDDEN;
	Update(1200);
	EXPECT_TRUE(Wakes().empty());
}

TEST_F(TrailerTest, ADetachedTrailerStopsMarkingAndEndsWhenItsMarksHaveGone)
{
	Update(1000);
	MoveTo(4, 2);
	Update(1100);
	ASSERT_EQ(trailer->liveCount, 5u);
	trailer->owner = G3DEffect::DETACHED;
	trailer->stopping = 1;
	MoveTo(8, 2);
	Update(1200);
	EXPECT_EQ(trailer->liveCount, 5u);
	EXPECT_TRUE(Wakes().empty());  // only a visual's marks are queued
	// Born at 1000, 1025, 1050 and 1075 (the 100 ms of the move shared out), 1000: each
	// lasts 2267 ms.
	Update(3260);
	EXPECT_EQ(trailer->liveCount, 5u);
	Update(3400);
	EXPECT_EQ(trailer->liveCount, 0u);
	EXPECT_EQ(trailer->owner, nullptr);
}

namespace {

class FrameTailTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		header = renderer->CreateFrame("ObjHeader", -1);
		ObjectHeaderFrame = header;
		source = renderer->CreateFrame("model", -1);
		source->modelInfo = new G3DModelInfo;
		header->AddChild(source);
		visual.position[0] = 5;
		visual.position[2] = 5;
		TerrainField.width = 4;
		TerrainField.height = 4;
		TerrainField.seen.assign(16, 1);
		TerrainField.inView.assign(16, 1);
	}
	void TearDown() override
	{
		tail.reset();
		ObjectHeaderFrame = nullptr;
		TerrainField = G3DField();
	}

	void Update(std::uint32_t tick)
	{
		renderer->frameTick = tick;
		tail->Update();
	}
	static bool Shown(const G3DFrame* f) { return (f->flags & G3DFrame::DRAW_BITS) != 0; }
	std::size_t HeaderChildren() const
	{
		std::size_t n = 0;
		for (const G3DFrame* child = header->firstChild; child != nullptr; child = child->next)
			++n;
		return n;
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	G3DFrame* header = nullptr;
	G3DFrame* source = nullptr;
	cVisual visual;
	std::unique_ptr<G3DEFTail> tail;
};

}  // namespace

TEST_F(FrameTailTest, EightClonesShowTheLastSamplesSmallerAndFainterEachNewestFirst)
{
	tail = std::make_unique<G3DEFTail>(source, 8, 100, 0.5f, 0.98f, 1.0f, 0.8f);
	tail->owner = &visual;
	ASSERT_EQ(tail->cloneCount, 8);
	EXPECT_EQ(HeaderChildren(), 9u);

	Update(1000);
	for (int k = 0; k < 3; ++k) {
		source->matrix[3] = static_cast<float>(k);
		source->modelInfo->key = 10 + k;
		Update(1100 + 100 * static_cast<std::uint32_t>(k));
	}
	ASSERT_EQ(tail->sampleCount, 3);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(Shown(tail->clones[i]), i < 3) << i;
	EXPECT_FLOAT_EQ(tail->clones[0]->matrix[3], 2.0f);
	EXPECT_EQ(tail->clones[0]->modelInfo->key, 12);
	EXPECT_FLOAT_EQ(tail->clones[2]->matrix[3], 0.0f);

	// Between samples nothing is taken.
	source->matrix[3] = 99;
	Update(1350);
	EXPECT_EQ(tail->sampleCount, 3);

	for (int k = 3; k < 10; ++k) {
		source->matrix[3] = static_cast<float>(k);
		Update(1100 + 100 * static_cast<std::uint32_t>(k));
	}
	ASSERT_EQ(tail->sampleCount, 8);
	const std::uint8_t alphas[8] = {255, 204, 163, 130, 104, 83, 66, 52};
	float scale = 1.0f;
	for (int i = 0; i < 8; ++i) {
		SCOPED_TRACE(i);
		scale *= 0.98f;
		const G3DFrame* clone = tail->clones[i];
		EXPECT_TRUE(Shown(clone));
		EXPECT_EQ(clone->modelInfo->alpha, alphas[i]);
		EXPECT_FLOAT_EQ(clone->matrix[3], static_cast<float>(9 - i));
		EXPECT_NEAR(clone->matrix[0], scale, 1e-6f);
		EXPECT_NEAR(clone->matrix[5], scale, 1e-6f);
		EXPECT_NEAR(clone->matrix[10], scale, 1e-6f);
		EXPECT_EQ(clone->parent, header);
	}

	// Outside the seen cells every clone hides.
	TerrainField.seen.assign(16, 0);
	Update(2100);
	for (int i = 0; i < 8; ++i)
		EXPECT_FALSE(Shown(tail->clones[i])) << i;
}

TEST_F(FrameTailTest, ADetachedFrameTailDropsASampleAnIntervalAndEndsWithTheLast)
{
	tail = std::make_unique<G3DEFTail>(source, 4, 100, 0, 1.0f, 1.0f, 1.0f);
	tail->owner = &visual;
	for (std::uint32_t tick = 1000; tick <= 1400; tick += 100)
		Update(tick);
	ASSERT_EQ(tail->sampleCount, 4);

	tail->owner = G3DEffect::DETACHED;
	Update(1450);
	EXPECT_EQ(tail->sampleCount, 4);
	for (const std::int32_t left : {3, 2, 1}) {
		Update(1500 + 100 * static_cast<std::uint32_t>(3 - left));
		EXPECT_EQ(tail->sampleCount, left);
		EXPECT_EQ(tail->owner, G3DEffect::DETACHED);
	}
	Update(1800);
	EXPECT_EQ(tail->owner, nullptr);

	// Its clones leave the object header with it.
	tail.reset();
	EXPECT_EQ(HeaderChildren(), 1u);
}

TEST_F(FrameTailTest, TheCloneCountIsHeldToTwenty)
{
	struct Case {
		std::int32_t asked;
		std::int32_t made;
	};
	for (const Case c : {Case{25, 20}, Case{20, 20}, Case{-3, 0}, Case{0, 0}}) {
		SCOPED_TRACE(c.asked);
		tail = std::make_unique<G3DEFTail>(source, c.asked, 10, 0, 0.9f, 1.0f, 0.9f);
		tail->owner = &visual;
		EXPECT_EQ(tail->cloneCount, c.made);
		EXPECT_EQ(HeaderChildren(), 1u + static_cast<std::size_t>(c.made));
		for (std::uint32_t tick = 1000; tick <= 1300; tick += 10)
			Update(tick);
		EXPECT_EQ(tail->sampleCount, c.made);
		tail.reset();
		EXPECT_EQ(HeaderChildren(), 1u);
	}
}
