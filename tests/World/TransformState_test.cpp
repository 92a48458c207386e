// The shared transform state: the orthographic projection, the model-view stack and its
// pairing, the affine and full products, the point transforms, and the billboard turn of
// a frame toward the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DMatrix.h"
#include "World/CameraView.h"
#include "World/TransformState.h"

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
