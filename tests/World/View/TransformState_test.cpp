// The shared transform state: the orthographic projection, the model-view stack and its
// pairing, the affine and full products, the point transforms, and the billboard turn of
// a frame toward the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DMatrix.h"
#include "World/View/CameraView.h"
#include "World/View/TransformState.h"

namespace {

void Translation(float out[16], float x, float y, float z)
{
	G3DMatrixIdentity(out);
	out[3] = x;
	out[7] = y;
	out[11] = z;
}

void Through(const float m[16], float x, float y, float z, float out[4])
{
	const float v[4] = {x, y, z, 1.0f};
	Vector4Transform(m, out, v);
}

}  // namespace

TEST(TransformState, OrthographicProjectionMapsTheBoxCornersAndResetsTheModelView)
{
	ResetTransforms();
	float moved[16];
	Translation(moved, 5, 5, 5);
	MultModelView(moved);
	SetOrthoProjection(0, 100, 0, 50, 0, 10);
	float p[4];
	Through(TransformState.combined, 100, 50, 0, p);
	EXPECT_FLOAT_EQ(p[0], 1.0f);
	EXPECT_FLOAT_EQ(p[1], 1.0f);
	EXPECT_FLOAT_EQ(p[2], 1.0f);
	Through(TransformState.combined, 0, 0, 10, p);
	EXPECT_FLOAT_EQ(p[0], -1.0f);
	EXPECT_FLOAT_EQ(p[1], -1.0f);
	EXPECT_NEAR(p[2], 0.0f, 1e-6f);
	EXPECT_FLOAT_EQ(TransformState.modelView[3], 0.0f);
	// An empty extent gives a defined matrix, not infinities.
	SetOrthoProjection(3, 3, 0, 1, 2, 2);
	for (float value : TransformState.projection)
		EXPECT_TRUE(std::isfinite(value));
}

TEST(TransformState, PushesAndPopsStayPairedEvenBeyondTheStack)
{
	ResetTransforms();
	TransformState.stackDepth = 0;
	float step[16];
	Translation(step, 1, 0, 0);
	const int deeper = TransformStateBlock::STACK_CAPACITY + 3;
	for (int i = 0; i < deeper; ++i) {
		PushModelView();
		MultModelView(step);
	}
	EXPECT_FLOAT_EQ(TransformState.modelView[3], static_cast<float>(deeper));
	for (int i = 0; i < deeper; ++i)
		PopModelView();
	EXPECT_EQ(TransformState.stackDepth, 0);
	EXPECT_FLOAT_EQ(TransformState.modelView[3], 0.0f);
	// A pop of the empty stack changes nothing.
	MultModelView(step);
	PopModelView();
	EXPECT_EQ(TransformState.stackDepth, 0);
	EXPECT_FLOAT_EQ(TransformState.modelView[3], 1.0f);
}

TEST(TransformState, ProductsAndPointTransforms)
{
	// The affine product ignores b's stored bottom row; the full product reads it.
	float a[16], b[16];
	Translation(a, 1, 2, 3);
	Translation(b, 10, 0, 0);
	b[12] = 7.0f;  // a bottom row no affine matrix has
	float affine[16], full[16];
	MatrixMultiplyAffine(affine, a, b);
	MatrixMultiply(a, full, b);
	EXPECT_FLOAT_EQ(affine[3], 11.0f);
	EXPECT_FLOAT_EQ(affine[12], 0.0f);
	EXPECT_FLOAT_EQ(full[12], 7.0f);
	float inverse[16], back[16];
	MatrixInverse(inverse, a);
	MatrixMultiply(a, back, inverse);
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(back[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f);

	// TransformPoints divides by w; a point on the eye plane stays finite and outside.
	ResetTransforms();
	float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};  // w = z
	SetProjection(perspective);
	const float points[] = {2, 4, 2, 1, 1, 0};
	float out[8];
	TransformPoints(2, points, out);
	EXPECT_FLOAT_EQ(out[0], 1.0f);
	EXPECT_FLOAT_EQ(out[1], 2.0f);
	EXPECT_FLOAT_EQ(out[3], 1.0f);
	EXPECT_TRUE(std::isfinite(out[4]));
	EXPECT_GT(out[4], 1.0f);
}

TEST(TransformState, BillboardFramesTurnTowardTheCameraAndKeepTheirPlace)
{
	// The camera looks down -z: billboards face +z.
	const float direction[4] = {0, 0, -1, 0};
	CameraStoreViewDirection(direction);
	ResetTransforms();
	TransformState.stackDepth = 0;
	G3DFrame frame;
	// A frame turned 90 degrees about y and moved.
	G3DMatrixIdentity(frame.matrix);
	frame.matrix[0] = 0;
	frame.matrix[2] = 1;
	frame.matrix[8] = -1;
	frame.matrix[10] = 0;
	frame.matrix[3] = 4;
	struct Case {
		std::uint32_t kind;
		bool facesCamera;
	};
	for (const Case c : {Case{G3DFrame::BILLBOARD_FULL, true}, Case{G3DFrame::BILLBOARD_Y, true},
			 Case{G3DFrame::BILLBOARD_GROUND, false}, Case{0, false}}) {
		SCOPED_TRACE(c.kind);
		frame.flags = G3DFrame::INITIAL_FLAGS | c.kind;
		PushModelView();
		frame.ApplyTransform();
		const float* m = TransformState.modelView;
		EXPECT_FLOAT_EQ(m[3], 4.0f);
		// The frame's own z axis (third column) points back at the camera, or keeps its turn.
		if (c.facesCamera) {
			EXPECT_NEAR(m[10], 1.0f, 1e-6f);
			EXPECT_NEAR(m[2], 0.0f, 1e-6f);
		} else {
			EXPECT_NEAR(m[2], 1.0f, 1e-6f);
		}
		PopModelView();
	}
}

TEST(TransformState, APushStoresAtTheNewDepthAndThePopRestoresExactly)
{
	ResetTransforms();
	TransformState.stackDepth = 0;
	std::memset(TransformState.modelViewStack[0], 0, sizeof(TransformState.modelViewStack[0]));
	float start[16], step[16];
	Translation(start, 0.1f, 0.2f, 0.3f);
	Translation(step, 1, 2, 3);
	step[0] = 0.3f;  // not exactly invertible in floats
	MultModelView(start);
	float before[16];
	std::memcpy(before, TransformState.modelView, sizeof(before));
	PushModelView();
	EXPECT_EQ(TransformState.stackDepth, 1);
	EXPECT_EQ(std::memcmp(TransformState.modelViewStack[1], before, sizeof(before)), 0);
	EXPECT_EQ(TransformState.modelViewStack[0][0], 0.0f);  // position 0 is never used
	MultModelView(step);
	float projection[16];
	Translation(projection, 0, 0, 5);
	SetProjection(projection);
	PopModelView();
	EXPECT_EQ(std::memcmp(TransformState.modelView, before, sizeof(before)), 0);
	float expected[16];
	MatrixMultiplyAffine(expected, projection, before);
	EXPECT_EQ(std::memcmp(TransformState.combined, expected, sizeof(expected)), 0);
}

TEST(TransformState, PointsProjectOntoTheViewportIntoPretransformedVertices)
{
	const std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	renderer->viewportRect.x = 10;
	renderer->viewportRect.y = 20;
	renderer->halfViewport[0] = 100;
	renderer->halfViewport[1] = 50;
	ResetTransforms();
	float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};  // w = 2
	SetProjection(perspective);
	const float points[] = {0, 0, 1, 99, 2, 2, 0.5f, 99, -2, -2, 0, 99};
	struct Vertex {
		float x, y, z, rhw;
		std::uint32_t colour;
		float u, v;
	};
	static_assert(sizeof(Vertex) == 28);
	Vertex vertices[3];
	for (Vertex& v : vertices)
		v = {0, 0, 0, 0, 0xDEADBEEF, 7, 8};
	ProjectPointsToScreen(3, points, vertices);
	// The centre of the projection is the viewport's centre; ndc y = +1 is its top.
	EXPECT_FLOAT_EQ(vertices[0].x, 110.0f);
	EXPECT_FLOAT_EQ(vertices[0].y, 70.0f);
	EXPECT_FLOAT_EQ(vertices[0].z, 0.5f);
	EXPECT_FLOAT_EQ(vertices[0].rhw, 0.5f);
	EXPECT_FLOAT_EQ(vertices[1].x, 210.0f);
	EXPECT_FLOAT_EQ(vertices[1].y, 20.0f);
	EXPECT_FLOAT_EQ(vertices[1].z, 0.25f);
	EXPECT_FLOAT_EQ(vertices[2].x, 10.0f);
	EXPECT_FLOAT_EQ(vertices[2].y, 120.0f);
	for (const Vertex& v : vertices) {
		EXPECT_EQ(v.colour, 0xDEADBEEFu);
		EXPECT_EQ(v.u, 7.0f);
		EXPECT_EQ(v.v, 8.0f);
	}
}

TEST(TransformState, ModelMatricesRotateThenScaleAlongTheWorldAxesThenMove)
{
	struct Case {
		const char* name;
		float direction[3];
		float up[3];
		bool keepUp;
		float expected[16];
	};
	const Case cases[] = {
		// Facing +x: the model's x axis (side) becomes -z, its z axis +x; scale (2, 3, 4)
		// applies along world x, y and z.
		{"facing x", {1, 0, 0}, {0, 1, 0}, false, {0, 0, 2, 5, 0, 3, 0, 6, -4, 0, 0, 7, 0, 0, 0, 1}},
		// A slanted direction with up kept: the direction is laid square to up.
		{"keep up", {1, 1, 0}, {0, 1, 0}, true, {0, 0, 2, 5, 0, 3, 0, 6, -4, 0, 0, 7, 0, 0, 0, 1}},
		// A tilted up with the direction kept: up is laid square to the direction.
		{"keep direction", {0, 0, 1}, {0, 1, 1}, false, {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1}},
	};
	const float position[3] = {5, 6, 7};
	const float scale[3] = {2, 3, 4};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		float out[16];
		ComposeModelMatrix(out, position, c.direction, c.up, scale, c.keepUp);
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "element " << i;
	}
}

TEST(TransformState, VectorColourAndMemoryHelpers)
{
	const float angles[][4] = {
		{0, 1, -2, 3.5f},
		{10, -100, 1.5707964f, 3.1415927f},
		{-3.1415927f, 7.0f, -7.0f, 0.25f},
	};
	for (const auto& a : angles) {
		float s[4], c[4];
		VectorSinCos(s, c, a);
		for (int i = 0; i < 4; ++i) {
			SCOPED_TRACE(a[i]);
			EXPECT_NEAR(s[i], std::sin(a[i]), 2e-6f);
			EXPECT_NEAR(c[i], std::cos(a[i]), 2e-6f);
		}
	}
	EXPECT_NEAR(Tan(0.7853982f), 1.0f, 1e-6f);

	float v[4];
	MakeVector3(v, 1, 2, 3);
	EXPECT_EQ(v[3], 1.0f);
	MakeVector4(v, 1, 2, 3, 0);
	EXPECT_EQ(v[3], 0.0f);
	float copy[4] = {9, 9, 9, 9};
	CopyVector3(copy, v);
	EXPECT_EQ(copy[2], 3.0f);
	EXPECT_EQ(copy[3], 9.0f);

	const unsigned char a[] = {1, 2, 3, 4, 5, 6, 7};
	const unsigned char b[] = {1, 2, 3, 4, 5, 6, 8};
	const unsigned char c[] = {0, 2, 3, 4, 5, 6, 7};
	EXPECT_FALSE(MemEqual(a, b, 7));
	EXPECT_TRUE(MemEqual(a, b, 6));
	EXPECT_FALSE(MemEqual(a, c, 7));
	EXPECT_TRUE(MemEqual(a, a, 7));
	EXPECT_TRUE(MemEqual(a, c, 0));

	struct ColourCase {
		std::uint32_t colour;
		float factor;
		std::uint32_t expected;
	};
	for (const ColourCase& k : {ColourCase{0xFFFFFFFF, 0.5f, 0xFF7F7F7F}, ColourCase{0x80102030, 2.0f, 0x80204060},
			 ColourCase{0x40FF8001, 3.0f, 0x40FFFF03}, ColourCase{0x12345678, 0.0f, 0x12000000}}) {
		SCOPED_TRACE(testing::Message() << std::hex << k.colour << " x " << k.factor);
		EXPECT_EQ(ColorScaleRGB(k.colour, k.factor), k.expected);
	}
}

TEST(TransformState, PreviewMatricesTiltTheModelAndSpinItWithTheFrameTime)
{
	const std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	const float savedSeconds = FrameSeconds;
	PreviewSpinAngle = 6.0f;
	FrameSeconds = 1.0f;
	float out[16], rx[16];
	PreviewSpinMatrix(out, rx);
	const float angle = std::fmod(6.0f + 0.5235988f, 6.2831855f);
	EXPECT_NEAR(PreviewSpinAngle, angle, 1e-6f);
	const float tilt = 0.34906585f;
	EXPECT_NEAR(rx[5], std::cos(tilt), 1e-6f);
	EXPECT_NEAR(rx[6], -std::sin(tilt), 1e-6f);
	EXPECT_NEAR(rx[9], std::sin(tilt), 1e-6f);
	// Rx(tilt) x Ry(-angle), hand-multiplied, pushed 0.5 back.
	const float c = std::cos(-angle), s = std::sin(-angle);
	const float ct = std::cos(tilt), st = std::sin(tilt);
	const float expected[16] = {c, 0, s, 0, st * s, ct, -st * c, 0, -ct * s, st, ct * c, -0.5f, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(out[i], expected[i], 1e-6f) << "element " << i;

	// The intro's burst: e = 1 - 0.0002 x ticks left, weighted by e, 0.4 or 1 - e.
	struct Case {
		std::uint32_t ticksLeft;
		float e;
		float weight;
	};
	for (const Case& k : {Case{4000, 0.2f, 0.2f}, Case{2000, 0.6f, 0.4f}, Case{500, 0.9f, 0.1f}}) {
		SCOPED_TRACE(k.ticksLeft);
		renderer->frameTick = 10000;
		PreviewSpinAngle = 1.0f;
		FrameSeconds = 0.1f;
		float factor = 0;
		PreviewIntroSpinMatrix(out, rx, &factor, 10000 + k.ticksLeft);
		EXPECT_NEAR(factor, k.e, 1e-6f);
		const float step = 0.1f * 0.5235988f;
		EXPECT_NEAR(PreviewSpinAngle, 1.0f + step + 100.0f * step * k.weight, 1e-5f);
		EXPECT_EQ(out[11], -0.5f);
	}
	FrameSeconds = savedSeconds;
}
