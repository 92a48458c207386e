// The camera's view build: the view-projection it hands to the renderer, the screen shake,
// the sound listener's copies and the stored direction; the clamped look-at target; the
// glide of the current values over a fake frame time, the zoom and pitch limits, the mode
// switches, panning, jumps and the billboard bases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "World/View/Camera.h"
#include "World/View/CameraView.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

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

namespace {

// The orbit state with the settings it reads, the frame time and the field, each put back
// afterwards; the field is 64 x 64 cells and the settings at their defaults.
class OrbitTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		saved = Camera;
		savedZoom = Config.zoom;
		savedZoomFar = Config.zoomFar;
		savedZoomFov = Config.zoomFov;
		savedFrameSeconds = FrameSeconds;
		Config.zoom = 70.0f;
		Config.zoomFar = 200.0f;
		Config.zoomFov = 0.5235988f;
		TerrainField.width = 64;
		TerrainField.height = 64;
		Camera = CameraState();
	}
	void TearDown() override
	{
		Camera = saved;
		Config.zoom = savedZoom;
		Config.zoomFar = savedZoomFar;
		Config.zoomFov = savedZoomFov;
		FrameSeconds = savedFrameSeconds;
		TerrainField = G3DField();
	}

	// One frame of the given length through the camera's update.
	static void Frame(float seconds)
	{
		FrameSeconds = seconds;
		CameraUpdate();
	}

	static float EyeDistance()
	{
		const float d[3] = {Camera.eye[0] - Camera.lookAt[0], Camera.eye[1] - Camera.lookAt[1],
			Camera.eye[2] - Camera.lookAt[2]};
		return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
	}

	CameraState saved;
	float savedZoom = 0, savedZoomFar = 0, savedZoomFov = 0, savedFrameSeconds = 0;
};

}  // namespace

TEST_F(OrbitTest, ZoomIsClampedToTheModesRangeAndKeptInItsOwnVariable)
{
	struct Case {
		std::int32_t mode;
		float delta;
		float expected;
	};
	const Case cases[] = {
		{0, 100, 120}, {0, -100, 45}, {0, 10, 80},
		{1, 100, 240}, {1, -100, 120},
		{2, 10, 176}, {2, -100, 120},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " delta " << c.delta);
		Config.zoom = 70.0f;
		Config.zoomFar = 200.0f;
		Camera.guildDistance = 166.0f;
		Camera.mode = c.mode;
		CameraZoom(c.delta);
		EXPECT_FLOAT_EQ(CameraTargetDistance(c.mode), c.expected);
	}
	// The near and far distances are the settings themselves, saved with the configuration.
	Camera.mode = 0;
	CameraZoom(100);
	EXPECT_EQ(Config.zoom, 120.0f);
	Camera.mode = 1;
	CameraZoom(-100);
	EXPECT_EQ(Config.zoomFar, 120.0f);
}

TEST_F(OrbitTest, RotationWrapsTheYawAndClampsThePitch)
{
	struct Case {
		float yawDelta, pitchDelta;
		float yaw, pitch;
	};
	const Case cases[] = {
		{0, -1, 0, 0.1f},
		{0, 1, 0, 0.9424779f},
		{0, 0.2f, 0, 0.47925268f},
		{4.0f, 0, 4.0f - 6.2831855f, 0.27925268f},
		{-4.0f, 0, 6.2831855f - 4.0f, 0.27925268f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.yawDelta << ", " << c.pitchDelta);
		Camera = CameraState();
		CameraRotate(c.yawDelta, c.pitchDelta);
		EXPECT_NEAR(Camera.modes[0].targetYaw, c.yaw, 1e-5f);
		EXPECT_NEAR(Camera.modes[0].targetPitch, c.pitch, 1e-6f);
		// Only the current mode's targets turn.
		EXPECT_EQ(Camera.modes[1].targetYaw, 0.0f);
		EXPECT_EQ(Camera.modes[1].targetPitch, CameraState::START_PITCH);
	}
	// A very long drag still leaves the yaw within [-pi, pi).
	CameraRotate(-30.0f, 0);
	EXPECT_GE(Camera.modes[0].targetYaw, -3.1415927f);
	EXPECT_LT(Camera.modes[0].targetYaw, 3.1415927f);
}

TEST_F(OrbitTest, CurrentValuesGlideTowardsTheTargetsIndependentOfTheFrameRate)
{
	Camera.currentDistance = 120.0f;
	Camera.currentPitch = 0.9f;
	Camera.currentFieldOfView = 1.0f;
	Camera.targetLookAt[0] = 50.0f;
	Camera.currentLookAt[0] = 10.0f;
	Frame(1.0f);
	// After one second 0.1 % of each difference is left.
	EXPECT_NEAR(Camera.currentDistance, 70.0f + 50.0f * 0.001f, 1e-4f);
	EXPECT_NEAR(Camera.currentPitch, 0.27925268f + (0.9f - 0.27925268f) * 0.001f, 1e-6f);
	EXPECT_NEAR(Camera.currentFieldOfView, 0.5235988f + (1.0f - 0.5235988f) * 0.001f, 1e-6f);
	EXPECT_NEAR(Camera.currentLookAt[0], 50.0f - 40.0f * 0.001f, 1e-4f);
	EXPECT_EQ(Camera.lookAt[0], Camera.currentLookAt[0]);
	EXPECT_EQ(Camera.lookAt[1], 0.0f);

	// Ten frames of a tenth of a second go as far as one of a second.
	const CameraState start = [] {
		CameraState c;
		c.currentDistance = 120.0f;
		return c;
	}();
	Camera = start;
	for (int i = 0; i < 10; ++i)
		Frame(0.1f);
	const float stepped = Camera.currentDistance;
	Camera = start;
	Frame(1.0f);
	EXPECT_NEAR(stepped, Camera.currentDistance, 1e-3f);

	// No time, no glide.
	Camera = start;
	Frame(0.0f);
	EXPECT_NEAR(Camera.currentDistance, 120.0f, 1e-4f);
}

TEST_F(OrbitTest, TheYawGlidesTheShortWayRound)
{
	Camera.modes[0].targetYaw = 3.0f;
	Camera.currentYaw = -3.0f;
	// Every step stays on the far side, through pi, never through zero.
	for (int i = 0; i < 20; ++i) {
		Frame(0.05f);
		EXPECT_GT(std::fabs(Camera.currentYaw), 2.99f) << "frame " << i;
	}
	Frame(1.0f);
	EXPECT_NEAR(Camera.currentYaw, 3.0f, 1e-3f);
}

TEST_F(OrbitTest, TheEyeOrbitsTheLookAtAtTheDistanceTheFieldOfViewGives)
{
	Camera.targetLookAt[0] = 40.0f;
	Camera.targetLookAt[1] = 30.0f;
	Camera.modes[0].targetYaw = 0.5f;
	CameraResetToMode();
	// 70 x tan(15 degrees) / atan(15 degrees in radians).
	EXPECT_NEAR(EyeDistance(), 73.25f, 0.01f);
	EXPECT_NEAR(Camera.farPlane, 146.5f, 0.02f);
	EXPECT_EQ(Camera.nearPlane, 1.0f);
	const float r = Camera.eyeDistance;
	const float p = CameraState::START_PITCH;
	EXPECT_NEAR(Camera.eye[0], 40.0f + r * std::sin(p) * std::sin(0.5f), 1e-3f);
	EXPECT_NEAR(Camera.eye[1], r * std::cos(p), 1e-3f);
	EXPECT_NEAR(Camera.eye[2], 30.0f + r * std::sin(p) * std::cos(0.5f), 1e-3f);
	// A wider view pulls the eye in.
	Config.zoomFov = 1.0f;
	CameraResetToMode();
	EXPECT_LT(EyeDistance(), 70.0f);
}

TEST_F(OrbitTest, ModesSwitchNearAndFarAndTheGuildViewStays)
{
	CameraToggleMode(false, 0, 0);
	EXPECT_EQ(Camera.mode, 1);
	// Back to the near view without a pick: only the mode changes.
	Camera.targetLookAt[0] = 20.0f;
	CameraToggleMode(false, 90.0f, 95.0f);
	EXPECT_EQ(Camera.mode, 0);
	EXPECT_EQ(Camera.targetLookAt[0], 20.0f);
	// With a pick the look-at moves there, unclamped.
	CameraToggleMode(false, 0, 0);
	CameraToggleMode(true, 1000.0f, 2.0f);
	EXPECT_EQ(Camera.mode, 0);
	EXPECT_EQ(Camera.targetLookAt[0], 1000.0f);
	EXPECT_EQ(Camera.targetLookAt[1], 2.0f);
	// The guild view never toggles.
	Camera.mode = 2;
	CameraToggleMode(true, 5.0f, 5.0f);
	EXPECT_EQ(Camera.mode, 2);
	EXPECT_EQ(Camera.targetLookAt[0], 1000.0f);
	// The far view glides to its own distance.
	Camera.mode = 1;
	Frame(2.0f);
	EXPECT_NEAR(Camera.currentDistance, 200.0f, 0.01f);
}

TEST_F(OrbitTest, ResetPutsTheCurrentValuesAtTheModesTargets)
{
	Camera.mode = 2;
	Camera.targetLookAt[0] = 62.0f;
	Camera.targetLookAt[1] = -22.0f;
	Camera.modes[2].targetPitch = 0.5f;
	Camera.currentFieldOfView = 1.5f;
	FrameSeconds = 0.02f;
	CameraResetToMode();
	EXPECT_FLOAT_EQ(Camera.currentDistance, 166.0f);
	EXPECT_FLOAT_EQ(Camera.currentPitch, 0.5f);
	EXPECT_FLOAT_EQ(Camera.currentFieldOfView, 0.5235988f);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[0], 62.0f);
	EXPECT_FLOAT_EQ(Camera.currentLookAt[1], -22.0f);
	EXPECT_FLOAT_EQ(Camera.lookAt[2], -22.0f);
}

TEST_F(OrbitTest, JumpsArePlacedAtOnceAndClamped)
{
	CameraJumpTo(1000, 1000);
	EXPECT_EQ(Camera.targetLookAt[0], 153.0f);
	EXPECT_EQ(Camera.targetLookAt[1], 153.0f);
	EXPECT_EQ(Camera.currentLookAt[0], 153.0f);
	EXPECT_EQ(Camera.currentLookAt[1], 153.0f);
	// A target only: the current look-at glides.
	CameraSetTarget(50, 60);
	EXPECT_EQ(Camera.currentLookAt[0], 153.0f);
	Frame(0.5f);
	EXPECT_GT(Camera.currentLookAt[0], 50.0f);
	EXPECT_LT(Camera.currentLookAt[0], 153.0f);
}

TEST_F(OrbitTest, PanningFollowsTheScreensAxesLaidOnTheGround)
{
	const std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	CameraJumpTo(50, 50);
	CameraResetToMode();
	CameraBuildViewProjection();
	// Yaw 0 looks towards -z: right is +x, the top of the screen -z.
	CameraPan(3, 10);
	EXPECT_NEAR(Camera.targetLookAt[0], 53.0f, 1e-4f);
	EXPECT_NEAR(Camera.targetLookAt[1], 40.0f, 1e-4f);
	EXPECT_NEAR(Camera.currentLookAt[0], 53.0f, 1e-4f);
	EXPECT_NEAR(Camera.currentLookAt[1], 40.0f, 1e-4f);
	// Turned a quarter round, the camera looks towards -x and its right is -z.
	Camera.modes[0].targetYaw = 1.5707964f;
	CameraResetToMode();
	CameraBuildViewProjection();
	CameraPan(4, 0);
	EXPECT_NEAR(Camera.targetLookAt[0], 53.0f, 1e-4f);
	EXPECT_NEAR(Camera.targetLookAt[1], 36.0f, 1e-4f);
	// Both points stop at the field's margin.
	CameraPan(0, 1000);
	EXPECT_EQ(Camera.targetLookAt[0], 7.0f);
	EXPECT_EQ(Camera.currentLookAt[0], 7.0f);
}

TEST_F(OrbitTest, TheBillboardBasesFaceThePreviousBuildsCamera)
{
	const std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	CameraJumpTo(50, 50);
	CameraResetToMode();
	CameraBuildViewProjection();
	float direction[4];
	CameraGetDirection(direction);
	float reverse[4];
	CameraGetReverseDirection(reverse);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(reverse[i], -direction[i]);
	// Turn the camera; the bases of this build still face the camera before the turn.
	Camera.modes[0].targetYaw = 1.0f;
	CameraResetToMode();
	CameraBuildViewProjection();
	const float d[3] = {-direction[0], -direction[1], -direction[2]};
	float m1[16], m2[16], m3[16];
	GetBillboardMatrix(m1);
	GetBillboardMatrix2(m2);
	GetBillboardMatrix3(m3);
	for (const float* m : {m1, m2, m3}) {
		for (int r = 0; r < 3; ++r)
			EXPECT_NEAR(m[r * 4 + 2], d[r], 1e-6f);  // Z = D
		EXPECT_EQ(m[15], 1.0f);
		EXPECT_EQ(m[3], 0.0f);
	}
	// Basis 2 keeps the world x axis; its Y is D x (1, 0, 0) normalised.
	EXPECT_EQ(m2[0], 1.0f);
	EXPECT_EQ(m2[4], 0.0f);
	const float y2len = std::sqrt(d[2] * d[2] + d[1] * d[1]);
	EXPECT_NEAR(m2[1], 0.0f, 1e-6f);
	EXPECT_NEAR(m2[5], d[2] / y2len, 1e-6f);
	EXPECT_NEAR(m2[9], -d[1] / y2len, 1e-6f);
	// Basis 3 stands upright; basis 1 shares its X.
	EXPECT_EQ(m3[1], 0.0f);
	EXPECT_EQ(m3[5], 1.0f);
	EXPECT_EQ(m3[9], 0.0f);
	for (int r = 0; r < 3; ++r)
		EXPECT_NEAR(m1[r * 4], m3[r * 4], 1e-6f);
}

TEST_F(OrbitTest, APreviewThatBorrowsTheCameraIsUndoneByTheNextUpdate)
{
	const std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	CameraJumpTo(50, 50);
	CameraResetToMode();
	const CameraState orbit = Camera;
	// The remodel screen's preview writes the points itself.
	Camera.currentFieldOfView = 0.5235988f;
	Camera.fieldOfViewAtan = std::atan(0.2617994f);
	Camera.farPlane = 400.0f;
	Camera.eye[0] = 0;
	Camera.eye[1] = 0;
	Camera.eye[2] = 1;
	Camera.lookAt[0] = Camera.lookAt[1] = Camera.lookAt[2] = 0;
	CameraBuildViewProjection();
	Frame(0.0f);
	for (int i = 0; i < 3; ++i) {
		EXPECT_NEAR(Camera.eye[i], orbit.eye[i], 1e-3f);
		EXPECT_NEAR(Camera.lookAt[i], orbit.lookAt[i], 1e-3f);
	}
	EXPECT_NEAR(Camera.farPlane, orbit.farPlane, 1e-3f);
}
