#pragma once
// The orbit camera of the battle field and the guild square: its state, the per-frame
// glide of the current values towards the targets the input set, and the build of the view
// and projection that the renderer draws with. Main thread only.
#include <cstdint>

// The camera's globals. Points and vectors are four floats (w 1 for points, 0 for vectors).
struct CameraState {
	static constexpr float START_FIELD_OF_VIEW = 0.5235988f;  // 30 degrees

	float eye[4] = {0, 10, 10, 1};
	float lookAt[4] = {0, 0, 0, 1};
	float up[4] = {0, 1, 0, 0};
	float targetLookAt[2] = {0, 0};  // x, z: where the current look-at glides
	float fieldOfView = START_FIELD_OF_VIEW;  // radians, the angle of the perspective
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

void CameraUpdate();
// Builds the view and the projection from the camera state and stores projection x view
// as the renderer's view-projection (nothing is stored without a renderer); tells the
// sound listener when the eye, the up vector or the direction changed, and stores the
// view direction.
void CameraBuildViewProjection();
// Sets the camera's target look-at point, which it glides to; each coordinate is clamped
// to 7 .. size x 2.5 - 7 of the loaded field (the lower bound wins on a narrow field).
void CameraSetTarget(float x, float z);
