// The camera's view build: the view-projection it hands to the renderer, the screen shake,
// the sound listener's copies and the stored direction; the clamped look-at target.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Render/Device/G3D.h"
#include "World/Camera.h"
#include "World/CameraView.h"
#include "World/G3DField.h"
#include "World/TransformState.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		saved = Camera;
		Camera.eye[0] = 10;
		Camera.eye[1] = 20;
		Camera.eye[2] = 30;
		Camera.lookAt[0] = 10;
		Camera.lookAt[1] = 0;
		Camera.lookAt[2] = 10;
	}
	void TearDown() override
	{
		Camera = saved;
		TerrainField = G3DField();
	}

	// The point through the renderer's view-projection, divided by w.
	void Project(const float p[3], float out[4]) const
	{
		const float in[4] = {p[0], p[1], p[2], 1};
		Vector4Transform(renderer->viewProjection, out, in);
		for (int i = 0; i < 3; ++i)
			out[i] /= out[3];
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	CameraState saved;
};

}  // namespace

TEST_F(CameraTest, TheViewProjectionPutsTheLookAtPointInTheMiddleBetweenTheDepthPlanes)
{
	CameraBuildViewProjection();
	float p[4];
	Project(Camera.lookAt, p);
	EXPECT_NEAR(p[0], 0, 1e-5f);
	EXPECT_NEAR(p[1], 0, 1e-5f);
	EXPECT_GT(p[2], 0);
	EXPECT_LT(p[2], 1);
	// A point above the look-at appears above the middle, one beside it to the side.
	const float above[3] = {10, 5, 10};
	Project(above, p);
	EXPECT_GT(p[1], 0);
	// The near plane maps to depth 0, the far plane to 1.
	const float direction[3] = {0, -20 / std::sqrt(800.0f), -20 / std::sqrt(800.0f)};
	for (const float distance : {Camera.nearPlane, Camera.farPlane}) {
		SCOPED_TRACE(distance);
		const float at[3] = {10 + direction[0] * distance, 20 + direction[1] * distance, 30 + direction[2] * distance};
		Project(at, p);
		EXPECT_NEAR(p[2], distance == Camera.nearPlane ? 0.0f : 1.0f, 1e-3f);
	}
	// The stored direction is the unit vector from the eye to the look-at point.
	float stored[4];
	CameraGetDirection(stored);
	EXPECT_NEAR(stored[1], direction[1], 1e-6f);
	EXPECT_NEAR(stored[2], direction[2], 1e-6f);
	// The view and its inverse are kept.
	float product[16];
	MatrixMultiply(Camera.view, product, Camera.viewInverse);
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4f);
}

TEST_F(CameraTest, AShakeMovesEyeAndLookAtToAlternateSidesUntilItEnds)
{
	renderer->frameTick = 1000;
	renderer->shakeEndTick = 1500;
	renderer->shakeAmplitude = 0.5f;
	float first[4], second[4], after[4];
	const float origin[3] = {10, 0, 10};
	CameraBuildViewProjection();
	Project(origin, first);
	CameraBuildViewProjection();
	Project(origin, second);
	EXPECT_LT(first[0] * second[0], 0.0f);  // on opposite sides of the middle
	renderer->frameTick = 1500;
	CameraBuildViewProjection();
	Project(origin, after);
	EXPECT_NEAR(after[0], 0, 1e-5f);
	// The unshaken points give the direction, and the listener hears the real eye.
	EXPECT_EQ(Camera.listenerEye[0], 10.0f);
}

TEST_F(CameraTest, TheSoundListenerCopiesFollowOnlyAMovedView)
{
	CameraBuildViewProjection();
	ASSERT_TRUE(Camera.listenerSet);
	EXPECT_EQ(Camera.listenerEye[2], 30.0f);
	Camera.eye[2] = 40;
	CameraBuildViewProjection();
	EXPECT_EQ(Camera.listenerEye[2], 40.0f);
	EXPECT_NEAR(Camera.listenerDirection[1], -20 / std::sqrt(1300.0f), 1e-6f);
}

TEST_F(CameraTest, TheTargetIsClampedToTheField)
{
	TerrainField.width = 64;
	TerrainField.height = 10;
	struct Case {
		float x, z;
		float tx, tz;
	};
	const Case cases[] = {
		{1000, 1000, 153, 18},
		{0, -5, 7, 7},
		{50, 12, 50, 12},
	};
	for (const Case& c : cases) {
		CameraSetTarget(c.x, c.z);
		EXPECT_EQ(Camera.targetLookAt[0], c.tx);
		EXPECT_EQ(Camera.targetLookAt[1], c.tz);
	}
	// On a field narrower than 14 units the lower bound is tested first.
	TerrainField.width = 4;
	CameraSetTarget(2, 0);
	EXPECT_EQ(Camera.targetLookAt[0], 7.0f);
	CameraSetTarget(100, 0);
	EXPECT_EQ(Camera.targetLookAt[0], 3.0f);
}
