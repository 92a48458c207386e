#pragma once
// The orbit camera of the battle field and the guild square: its state, the per-frame
// glide of the current values towards the targets the input set, and the build of the view
// and projection that the renderer draws with. Main thread only.
#include <cstdint>

// One orbit mode: its zoom range and the yaw and pitch it turns towards. The distance it
// zooms towards lives elsewhere (CameraTargetDistance), since two of them are settings.
struct CameraMode {
	float minDistance;
	float maxDistance;
	float targetYaw;    // radians about the vertical axis
	float targetPitch;  // radians away from the vertical
};

// The camera's globals. Points and vectors are four floats (w 1 for points, 0 for vectors).
struct CameraState {
	static constexpr float START_FIELD_OF_VIEW = 0.5235988f;  // 30 degrees
	static constexpr float START_PITCH = 0.27925268f;         // 16 degrees
	static constexpr float MIN_PITCH = 0.1f;                  // 5.7 degrees from the vertical
	static constexpr float MAX_PITCH = 0.9424779f;            // 54 degrees
	static constexpr float GUILD_START_DISTANCE = 166.0f;
	// The modes in their fixed order: 0 near view and 1 far view of the battle field, 2
	// the guild square.
	static constexpr int NEAR_VIEW = 0;
	static constexpr int FAR_VIEW = 1;
	static constexpr int GUILD_VIEW = 2;
	static constexpr int MODE_COUNT = 3;

	CameraMode modes[MODE_COUNT] = {
		{45.0f, 120.0f, 0.0f, START_PITCH},
		{120.0f, 240.0f, 0.0f, START_PITCH},
		{120.0f, 240.0f, 0.0f, START_PITCH},
	};
	std::int32_t mode = NEAR_VIEW;
	float guildDistance = GUILD_START_DISTANCE;  // the guild view's target distance, not saved

	// Targets the input moves and the current values that glide towards them.
	float targetLookAt[2] = {0, 0};   // x, z on the ground plane
	float currentLookAt[2] = {0, 0};  // x, z
	float currentYaw = 0;
	float currentPitch = START_PITCH;
	float currentDistance = 70.0f;
	float currentFieldOfView = START_FIELD_OF_VIEW;  // radians, the angle of the perspective

	// Derived by each update (and written directly by the remodel screen's preview).
	float fieldOfViewAtan = 0.2526802f;  // h: atan of half the field of view
	float eyeDistance = 0;               // R: the eye's distance from the look-at point
	float eye[4] = {0, 10, 10, 1};
	float lookAt[4] = {0, 0, 0, 1};
	float up[4] = {0, 1, 0, 0};
	float nearPlane = 1.0f;
	float farPlane = 400.0f;
	float shakeSign = 1.0f;  // negated on every build while the screen shakes

	// Kept by the last build.
	float view[16] = {};
	float viewInverse[16] = {};  // the camera's world matrix
	float projection[16] = {};

	// What the sound listener was last given; listenerSet is false before the first build.
	bool listenerSet = false;
	float listenerEye[3] = {};
	float listenerDirection[3] = {};
	float listenerUp[3] = {};
};

extern CameraState Camera;

// The variable that holds a mode's target distance: the "zoom" setting for the near view,
// "zoomFar" for the far view, the camera's own guildDistance for the guild view (a mode
// outside 0 to 2 counts as the near view).
float& CameraTargetDistance(std::int32_t mode);

// One smoothing step of the current values towards the targets over the last frame's time
// (FrameSeconds; the glide speed does not depend on the frame rate), then the eye, the
// near and far planes from them.
void CameraUpdate();
// Builds the view and the projection from the camera state and stores projection x view
// as the renderer's view-projection (nothing is stored without a renderer); tells the
// sound listener when the eye, the up vector or the direction changed, and stores the
// view direction and the billboard bases.
void CameraBuildViewProjection();
// The current mode's target distance += delta, clamped to the mode's range.
void CameraZoom(float delta);
// Moves the target and the current look-at by right along the camera's right axis and by
// forward along its up axis, both laid onto the ground (positive forward moves the view
// towards the top of the screen); both points are then clamped to the field.
void CameraPan(float right, float forward);
// Puts the look-at at (x, z) at once, clamped to the field.
void CameraJumpTo(float x, float z);
// Sets the camera's target look-at point, which it glides to; each coordinate is clamped
// to 7 .. size x 2.5 - 7 of the loaded field (the lower bound wins on a narrow field).
void CameraSetTarget(float x, float z);
// Turns the current mode's target yaw and pitch (radians); the pitch stays within
// [MIN_PITCH, MAX_PITCH], the yaw within [-pi, pi).
void CameraRotate(float yawDelta, float pitchDelta);
// Near view becomes far view; far view becomes near view, and when the battle input's pick
// holds a world position (picked, x and z as the pick has them) the target look-at moves
// there unclamped. The guild view stays.
void CameraToggleMode(bool picked, float pickX, float pickZ);
// Puts the current values at the mode's targets without a glide (map entry).
void CameraResetToMode();
