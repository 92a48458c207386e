// Picking, the view test and the shadow casters' traversals of frame trees: the hit test's
// triangle cases, the pick of a tree and of game objects in a screen rectangle on the real
// device, the corners of the view test, and the shadow triangles written into the batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Fs/TestObjects.h"
#include "Fs/BattleServices.h"
#include "G3DShadowPickTestSupport.h"
#include "RenderTestSupport.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

using namespace shadowpick;

namespace {

// A renderer without a device: the traversals need only its lists, its viewport values and
// (for the shadow casters) a shadow batch.
class FramePickTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ResetTransforms();
		TransformState.stackDepth = 0;
	}

	G3DFrame* Frame(G3DFrame* parent = nullptr)
	{
		G3DFrame* f = renderer->CreateFrame("f", -1);
		if (parent != nullptr)
			parent->AddChild(f);
		return f;
	}
	// A frame with one opaque triangle (clip-space points with z 0.5 under an identity
	// projection).
	G3DFrame* TriangleFrame(G3DFrame* parent, const std::vector<float>& xy, std::uint32_t blend = 0)
	{
		G3DFrame* f = Frame(parent);
		std::vector<float> points;
		for (size_t i = 0; i + 1 < xy.size(); i += 2)
			points.insert(points.end(), {xy[i], xy[i + 1], 0.5f});
		AddVisual(f, MakeMesh(*renderer, points, {0, 1, 2}), MakeSet(*renderer, blend));
		return f;
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
};

std::vector<G3DFrame*> Reported;
void Report(G3DFrame* frame)
{
	Reported.push_back(frame);
}

}  // namespace

// ---- the hit test ----

TEST_F(FramePickTest, HitTestTriangleCases)
{
	struct Case {
		const char* what;
		std::vector<float> xy;
		bool hit;
	};
	const std::vector<Case> cases = {
		{"a vertex inside the square", {0.5f, 0.5f, 5, 0.5f, 0.5f, 5}, true},
		{"covers the whole square with every vertex outside", {-10, -10, 30, -10, -10, 30}, true},
		{"the same winding the other way", {-10, -10, -10, 30, 30, -10}, true},
		{"wholly right of the square", {2, 0, 3, 0, 2, 0.5f}, false},
		{"wholly above and to the right", {2, 2, 3, 2, 2, 3}, false},
		{"outside on several sides but beside the corner", {-3, 0.5f, 0.5f, 3, -3, 3}, false},
		{"no area, along a diagonal through the corner", {-2, -2, 2, 2, -2, -2}, false},
		{"a vertex on the edge of the square", {1, 0, 3, 0, 3, 1}, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DFrame* f = TriangleFrame(nullptr, c.xy);
		EXPECT_EQ(f->visuals->HitTest(), c.hit);
	}
}

TEST_F(FramePickTest, HitTestSkipsBlendedAndIncompleteNodesAndOversizedMeshes)
{
	const std::vector<float> covering = {-10, -10, 30, -10, -10, 30};

	G3DFrame* blended = TriangleFrame(nullptr, covering, 2);
	EXPECT_FALSE(blended->visuals->HitTest());

	// An opaque node after a blended one in the same chain is still tested.
	AddVisual(blended, MakeMesh(*renderer, {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}, {0, 1, 2}), MakeSet(*renderer, 0));
	EXPECT_TRUE(blended->visuals->HitTest());

	G3DFrame* noSet = Frame();
	AddVisual(noSet, MakeMesh(*renderer, {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}, {0, 1, 2}), nullptr);
	EXPECT_FALSE(noSet->visuals->HitTest());

	G3DFrame* noMesh = Frame();
	AddVisual(noMesh, nullptr, MakeSet(*renderer, 0));
	EXPECT_FALSE(noMesh->visuals->HitTest());

	// Indices beyond the vertices are not followed.
	G3DFrame* badIndices = Frame();
	AddVisual(badIndices, MakeMesh(*renderer, {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}, {0, 1, 7}), MakeSet(*renderer, 0));
	EXPECT_FALSE(badIndices->visuals->HitTest());

	// 1000 vertices fit the pick buffer; a mesh frame of 1001 is left out, not overrun.
	for (std::uint32_t count : {1000u, 1001u}) {
		SCOPED_TRACE(count);
		std::vector<float> points(count * 3, 0.5f);
		const float first[9] = {-10, -10, 0.5f, 30, -10, 0.5f, -10, 30, 0.5f};
		for (int i = 0; i < 9; ++i)
			points[i] = first[i];
		G3DFrame* big = Frame();
		AddVisual(big, MakeMesh(*renderer, points, {0, 1, 2}), MakeSet(*renderer, 0));
		EXPECT_EQ(big->visuals->HitTest(), count <= 1000);
	}
}

// ---- the pick traversal ----

TEST_F(FramePickTest, PickTraverseReportsTheHitFrameAndEveryAncestor)
{
	G3DFrame* root = Frame();
	G3DFrame* body = Frame(root);
	G3DFrame* arm = TriangleFrame(body, {-0.1f, -0.1f, 0.1f, -0.1f, 0, 0.1f});
	G3DFrame* aside = TriangleFrame(root, {5, 5, 6, 5, 5, 6});
	// Its own matrix moves the triangle away from the square: nothing under it.
	G3DFrame* moved = TriangleFrame(body, {-0.1f, -0.1f, 0.1f, -0.1f, 0, 0.1f});
	moved->matrix[3] = 4.0f;
	// Not reached: its parent does not draw its children.
	G3DFrame* closed = Frame(root);
	closed->flags &= ~G3DFrame::FLAG_DRAW_CHILDREN;
	G3DFrame* hidden = TriangleFrame(closed, {-0.1f, -0.1f, 0.1f, -0.1f, 0, 0.1f});

	Reported.clear();
	EXPECT_TRUE(root->PickTraverse(Report));
	EXPECT_EQ(Reported, (std::vector<G3DFrame*>{arm, body, root}));
	EXPECT_EQ(TransformState.stackDepth, 0);
	(void)aside;
	(void)hidden;

	// Nothing under the square: nothing reported.
	arm->matrix[7] = -3.0f;
	Reported.clear();
	EXPECT_FALSE(root->PickTraverse(Report));
	EXPECT_TRUE(Reported.empty());
}

TEST_F(FramePickTest, ClearPickedFollowsFramesThatDrawTheirChildren)
{
	G3DFrame* root = Frame();
	G3DFrame* open = Frame(root);
	G3DFrame* inOpen = Frame(open);
	G3DFrame* closed = Frame(root);
	G3DFrame* inClosed = Frame(closed);
	closed->flags &= ~G3DFrame::FLAG_DRAW_CHILDREN;
	for (G3DFrame* f : {root, open, inOpen, closed, inClosed})
		f->flags |= G3DFrame::FLAG_PICKED;

	root->ClearPicked();
	for (G3DFrame* f : {root, open, inOpen, closed})
		EXPECT_EQ(f->flags & G3DFrame::FLAG_PICKED, 0u);
	EXPECT_NE(inClosed->flags & G3DFrame::FLAG_PICKED, 0u);
}

// ---- the view test ----

TEST_F(FramePickTest, IsInViewTestsTheCornersAgainstTheClipVolume)
{
	struct Case {
		const char* what;
		float point[3];
		float wScale;  // the combined matrix's w row scale; negative w is taken as |w|
		bool inView;
	};
	const Case cases[] = {
		{"the middle of the volume", {0, 0, 0.5f}, 1, true},
		{"near a corner inside", {-0.99f, 0.99f, 0.01f}, 1, true},
		{"on the near plane", {0, 0, 0}, 1, false},
		{"on the far plane", {0, 0, 1}, 1, false},
		{"on the right side", {1, 0, 0.5f}, 1, false},
		{"below", {0, -1.5f, 0.5f}, 1, false},
		{"inside with w negative", {0, 0, 0.5f}, -1, true},
		{"behind with w negative", {0, 0, -0.5f}, -1, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, c.wScale};
		SetProjection(m);
		G3DFrame* f = Frame();
		SetBox(f, c.point, c.point);
		EXPECT_EQ(f->IsInView(), c.inView);
	}

	// One corner inside is enough.
	ResetTransforms();
	G3DFrame* wide = Frame();
	const float lo[3] = {0.5f, 0.5f, 0.5f};
	const float hi[3] = {5, 5, 5};
	SetBox(wide, lo, hi);
	EXPECT_TRUE(wide->IsInView());

	G3DFrame* noInfo = Frame();
	EXPECT_FALSE(noInfo->IsInView());
	G3DFrame* noBounds = Frame();
	noBounds->modelInfo = new G3DModelInfo;
	EXPECT_FALSE(noBounds->IsInView());
}

// ---- the shadow casters ----

namespace {

class ShadowCasterTest : public FramePickTest {
protected:
	void SetUp() override
	{
		FramePickTest::SetUp();
		renderer->shadowBatch = std::make_unique<G3DBatch>();
		renderer->shadowBatch->fvf = G3D::FVF_COLOURED_2D;
		renderer->shadowBatch->InitForShadow();
		renderer->shadowBatch->Begin(renderer->shadowBatch->vertexCapacity);
		renderer->SetViewport(G3DRect{0, 0, 256, 256});
	}
	G3DBatch& Batch() { return *renderer->shadowBatch; }
	const float* Vertex(std::uint32_t i) const
	{
		return reinterpret_cast<const float*>(renderer->shadowBatch->vertexBuffer->Data() + i * 20);
	}
	std::uint32_t VertexColour(std::uint32_t i) const
	{
		std::uint32_t colour = 0;
		std::memcpy(&colour, renderer->shadowBatch->vertexBuffer->Data() + i * 20 + 16, 4);
		return colour;
	}
	// A frame with a two-triangle shadow mesh sharing an edge; the normals of the two
	// triangles are given.
	G3DFrame* CasterFrame(G3DFrame* parent, const std::vector<float>& normals, std::uint32_t blend = 0)
	{
		G3DFrame* f = Frame(parent);
		const std::vector<float> quad = {-0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f, 0.5f, 0.5f, 0.25f, -0.5f, 0.5f, 0.25f};
		AddVisual(f, MakeMesh(*renderer, quad, {0, 1, 2}, quad, {0, 1, 2, 0, 2, 3}, normals),
			MakeSet(*renderer, blend));
		return f;
	}
};

}  // namespace

TEST_F(ShadowCasterTest, TrianglesFacingTheLightAreLeftOutAndSharedVerticesProjectedOnce)
{
	// Under the identity projection the depth row is (0, 0, 1): a normal with a positive z
	// faces the light.
	struct Case {
		const char* what;
		std::vector<float> normals;
		std::uint32_t vertices;
		std::uint32_t indices;
	};
	const std::vector<Case> cases = {
		{"both turned away", {0, 0, -1, 0, 0, -1}, 4, 6},
		{"both edge-on (n . r = 0)", {1, 0, 0, 0, 1, 0}, 4, 6},
		{"the first facing the light", {0, 0, 1, 0, 0, -1}, 3, 3},
		{"both facing the light", {0, 0, 1, 0, 0.5f, 0.5f}, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Batch().verticesUsed = 0;
		Batch().indicesUsed = 0;
		G3DFrame* f = CasterFrame(nullptr, c.normals);
		f->RenderShadowCaster();
		EXPECT_EQ(Batch().verticesUsed, c.vertices);
		EXPECT_EQ(Batch().indicesUsed, c.indices);
		EXPECT_EQ(TransformState.stackDepth, 0);
	}

	// The projection onto the 256 x 256 target: (0.5, 0.5, 0.25) lands at (192, 64), depth
	// 0.25, rhw 1, in the shadow grey; the second triangle reuses the first one's vertices.
	Batch().verticesUsed = 0;
	Batch().indicesUsed = 0;
	CasterFrame(nullptr, {0, 0, -1, 0, 0, -1})->RenderShadowCaster();
	const float* v2 = Vertex(2);
	EXPECT_FLOAT_EQ(v2[0], 192.0f);
	EXPECT_FLOAT_EQ(v2[1], 64.0f);
	EXPECT_FLOAT_EQ(v2[2], 0.25f);
	EXPECT_FLOAT_EQ(v2[3], 1.0f);
	EXPECT_EQ(VertexColour(2), 0xFFD0D0D0u);
	const std::uint16_t* idx = Batch().indices.get();
	EXPECT_EQ(std::vector<std::uint16_t>(idx, idx + 6), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ShadowCasterTest, FramesAndMeshesThatContributeNothing)
{
	const std::vector<float> away = {0, 0, -1, 0, 0, -1};
	struct Case {
		const char* what;
		std::function<G3DFrame*()> build;
	};
	const std::vector<Case> cases = {
		{"a mesh without shadow arrays",
			[&] {
				G3DFrame* f = Frame();
				AddVisual(f, MakeMesh(*renderer, {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}, {0, 1, 2}), MakeSet(*renderer, 0));
				return f;
			}},
		{"a blended material", [&] { return CasterFrame(nullptr, away, 2); }},
		{"a frame that casts no shadow, with its children",
			[&] {
				G3DFrame* f = Frame();
				f->flags &= ~G3DFrame::FLAG_CAST_SHADOW;
				CasterFrame(f, away);
				return f;
			}},
		{"a frame that does not draw its visuals",
			[&] {
				G3DFrame* f = CasterFrame(nullptr, away);
				f->flags &= ~G3DFrame::FLAG_DRAW_VISUALS;
				return f;
			}},
		{"a shadow mesh of 1001 vertices (beyond the remap and the batch room)",
			[&] {
				G3DFrame* f = Frame();
				std::vector<float> points(1001 * 3, 0.0f);
				AddVisual(f, MakeMesh(*renderer, points, {0, 1, 2}, points, {0, 1, 2}, {0, 0, -1}),
					MakeSet(*renderer, 0));
				return f;
			}},
		{"shadow indices beyond its vertices",
			[&] {
				G3DFrame* f = Frame();
				const std::vector<float> tri = {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f};
				AddVisual(f, MakeMesh(*renderer, tri, {0, 1, 2}, tri, {0, 1, 9}, {0, 0, -1}), MakeSet(*renderer, 0));
				return f;
			}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Batch().verticesUsed = 0;
		Batch().indicesUsed = 0;
		c.build()->RenderShadowCaster();
		EXPECT_EQ(Batch().verticesUsed, 0u);
		EXPECT_EQ(Batch().indicesUsed, 0u);
	}

	// A child of a caster that draws its children does contribute.
	Batch().verticesUsed = 0;
	G3DFrame* parent = Frame();
	CasterFrame(parent, away);
	parent->RenderShadowCaster();
	EXPECT_EQ(Batch().verticesUsed, 4u);

	// Without a shadow batch nothing is written anywhere.
	renderer->shadowBatch.reset();
	parent->RenderShadowCaster();
	EXPECT_EQ(TransformState.stackDepth, 0);
}

TEST_F(ShadowCasterTest, AFullBatchIsRestartedBeforeAMeshThatDoesNotFit)
{
	G3DFrame* f = CasterFrame(nullptr, {0, 0, -1, 0, 0, -1});
	Batch().verticesUsed = Batch().vertexCapacity - 2;
	Batch().indicesUsed = 10;
	f->RenderShadowCaster();
	EXPECT_EQ(Batch().verticesUsed, 4u);
	EXPECT_EQ(Batch().indicesUsed, 6u);
}

TEST_F(ShadowCasterTest, ViewBoundsGrowOverTheCastingFramesOfTheTree)
{
	G3DFrame* root = Frame();
	G3DFrame* a = Frame(root);
	const float aLo[3] = {-0.5f, -0.5f, 0.5f};
	const float aHi[3] = {0.5f, 0.5f, 0.5f};
	SetBox(a, aLo, aHi);
	G3DFrame* b = Frame(a);
	const float bLo[3] = {0.75f, 0.75f, 0.5f};
	SetBox(b, bLo, bLo);
	// Left out: no shadow, and below a frame that does not draw its children.
	G3DFrame* noShadow = Frame(root);
	const float outside[3] = {-0.9f, -0.9f, 0.5f};
	SetBox(noShadow, outside, outside);
	noShadow->flags &= ~G3DFrame::FLAG_CAST_SHADOW;
	G3DFrame* closed = Frame(root);
	closed->flags &= ~G3DFrame::FLAG_DRAW_CHILDREN;
	G3DFrame* underClosed = Frame(closed);
	SetBox(underClosed, outside, outside);

	float max[4] = {-10000, -10000, -10000, 1};
	float min[4] = {10000, 10000, 10000, 1};
	root->ComputeViewBounds(max, min);
	EXPECT_FLOAT_EQ(min[0], 64.0f);
	EXPECT_FLOAT_EQ(max[0], 224.0f);  // b at 0.75: 128 x 1.75
	EXPECT_FLOAT_EQ(min[1], 32.0f);   // b at 0.75: 128 x 0.25
	EXPECT_FLOAT_EQ(max[1], 192.0f);
	EXPECT_EQ(TransformState.stackDepth, 0);
}

// ---- picking game objects on the real device ----

namespace {

class ObjectPickTest : public RendererTest {
protected:
	void TearDown() override
	{
		DestroyAllObjects();
		visuals.clear();
		RendererTest::TearDown();
	}
	// A game object whose visual is a small opaque square (half size 0.02) at world x, y
	// under "ObjHeader"; the camera's view-projection is the identity, so world x and y are
	// clip coordinates.
	cVisual* AddObject(std::int32_t id, float x, float y)
	{
		auto visual = std::make_unique<cVisual>();
		G3DFrame* root = renderer->CreateFrame("unit", -1);
		ObjectHeaderFrame->AddChild(root);
		root->matrix[3] = x;
		root->matrix[7] = y;
		G3DFrame* body = renderer->CreateFrame("body", -1);
		root->AddChild(body);
		const float h = 0.02f;
		AddVisual(body, MakeMesh(*renderer, {-h, -h, 0.5f, h, -h, 0.5f, h, h, 0.5f, -h, h, 0.5f}, {0, 1, 2, 0, 2, 3}),
			MakeSet(*renderer, 0));
		visual->rootFrame = root;
		auto* object = NewTestObject(id);
		object->visual = visual.get();
		RegisterObject(object);
		visuals.push_back(std::move(visual));
		return visuals.back().get();
	}
	static bool Picked(const cVisual* v) { return (v->flags & cVisual::PICKED) != 0; }

	std::vector<std::unique_ptr<cVisual>> visuals;
};

}  // namespace

TEST_F(ObjectPickTest, APickAtAModelsProjectedCentreMarksItsObjectOnly)
{
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = (i % 5 == 0) ? 1.0f : 0.0f;
	// (0, 0) projects to the middle of the 1024 x 768 viewport, (0.5, 0.5) to (768, 192).
	cVisual* centre = AddObject(1001, 0, 0);
	cVisual* corner = AddObject(1002, 0.5f, 0.5f);
	ASSERT_EQ(renderer->halfViewport[0], 512.0f);
	ASSERT_EQ(renderer->halfViewport[1], 384.0f);

	renderer->PickObjectsInRect(509, 381, 515, 387, nullptr, nullptr);
	EXPECT_TRUE(Picked(centre));
	EXPECT_FALSE(Picked(corner));

	// Corners given in either order; the last pick's marks do not stay.
	renderer->PickObjectsInRect(771, 195, 765, 189, nullptr, nullptr);
	EXPECT_FALSE(Picked(centre));
	EXPECT_TRUE(Picked(corner));

	// A rectangle holding both marks both; one holding neither clears both.
	renderer->PickObjectsInRect(400, 100, 900, 500, nullptr, nullptr);
	EXPECT_TRUE(Picked(centre));
	EXPECT_TRUE(Picked(corner));
	renderer->PickObjectsInRect(10, 700, 20, 710, nullptr, nullptr);
	EXPECT_FALSE(Picked(centre));
	EXPECT_FALSE(Picked(corner));
}

TEST_F(ObjectPickTest, WhatLiesUnderAHudPanelIsNotPicked)
{
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = (i % 5 == 0) ? 1.0f : 0.0f;
	cVisual* centre = AddObject(1001, 0, 0);  // screen (512, 384), about 10 x 8 pixels each way
	struct Case {
		const char* what;
		std::vector<float> boxes;
		bool picked;
	};
	const std::vector<Case> cases = {
		{"no panel", {}, true},
		{"a panel elsewhere", {1, 511, 256, 578}, true},
		{"a panel over the whole rectangle", {400, 300, 600, 500}, false},
		{"a panel over the lower part, where the model is", {0, 370, 1023, 767}, false},
		{"a panel over the upper part, away from the model", {0, 0, 1023, 360}, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const float* begin = c.boxes.empty() ? nullptr : c.boxes.data();
		const float* end = c.boxes.empty() ? nullptr : c.boxes.data() + c.boxes.size();
		renderer->PickObjectsInRect(500, 350, 524, 398, begin, end);
		EXPECT_EQ(Picked(centre), c.picked);
	}
}

TEST_F(ObjectPickTest, PickTraverseOfTheSceneReportsTheChildAndEveryAncestor)
{
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = (i % 5 == 0) ? 1.0f : 0.0f;
	cVisual* unit = AddObject(1001, 0, 0);
	G3DFrame* body = unit->rootFrame->firstChild;

	renderer->PickObjectsInRect(509, 381, 515, 387, nullptr, nullptr);
	for (G3DFrame* f : {body, unit->rootFrame, ObjectHeaderFrame, SceneRootFrame})
		EXPECT_NE(f->flags & G3DFrame::FLAG_PICKED, 0u) << f->name;
	EXPECT_EQ(EffectHeaderFrame->flags & G3DFrame::FLAG_PICKED, 0u);

	// The pick projection is left in place: the traversal alone reports the same path.
	Reported.clear();
	EXPECT_TRUE(SceneRootFrame->PickTraverse(Report));
	EXPECT_EQ(Reported, (std::vector<G3DFrame*>{body, unit->rootFrame, ObjectHeaderFrame, SceneRootFrame}));
}
