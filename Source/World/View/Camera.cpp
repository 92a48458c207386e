#include "World/View/Camera.h"

#include <cmath>
#include <cstring>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DMatrix.h"
#include "World/View/CameraView.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float PI = 3.1415927f;
constexpr float THREE_PI = 9.424778f;
// The eye stands where a 30-degree view of the distance would put it: R = distance x
// tan(15 degrees) / atan(half the field of view), so that widening the view pulls the eye
// in rather than showing more of the field from the same place.
constexpr float HALF_BASE_VIEW = 0.2617994f;
// What is left of a difference after one second of gliding.
constexpr float GLIDE_REMAINDER_PER_SECOND = 0.001f;
// The look-at point keeps this far from the field's edges.
constexpr float EDGE_MARGIN = 7.0f;

// The renderer's start-up builds the first view through this hook, since it cannot name
// the world view itself.
const bool BUILDER_REGISTERED = (G3D::cameraBuilder = CameraBuildViewProjection, true);

// Maps an angle into [-pi, pi). The plain formula leaves angles below -3 pi negative; the
// extra turn keeps the promise for any drag the input can make.
float Wrap(float angle)
{
	float r = std::fmod(angle + THREE_PI, TWO_PI);
	if (r < 0.0f)
		r += TWO_PI;
	return r - PI;
}

// Normalises in place; a vector without length is left as it is (the caller's points are
// never equal, but a matrix must not fill with NaN if they were).
void Normalise(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

// Right-handed perspective: view-space z = -near maps to depth 0, -far to depth 1.
void BuildProjection(float out[16], float fieldOfView, float aspect, float nearPlane, float farPlane)
{
	std::memset(out, 0, 16 * sizeof(float));
	const float halfTan = std::tan(fieldOfView * 0.5f);
	const float s = halfTan != 0.0f ? 1.0f / halfTan : 1.0f;
	const float depth = nearPlane - farPlane;
	out[0] = aspect > 0.0f ? s / aspect : s;
	out[5] = s;
	if (depth != 0.0f) {
		out[10] = farPlane / depth;
		out[11] = nearPlane * farPlane / depth;
	}
	out[14] = -1.0f;
}

float ClampToField(float value, std::int32_t cells)
{
	if (value < EDGE_MARGIN)
		return EDGE_MARGIN;
	const float high = static_cast<float>(cells) * G3DField::CELL_SIZE - EDGE_MARGIN;
	return value > high ? high : value;
}

float Clamp(float value, float low, float high)
{
	if (value < low)
		return low;
	return value > high ? high : value;
}

CameraMode& CurrentMode()
{
	const std::int32_t m = Camera.mode;
	return Camera.modes[m >= 0 && m < CameraState::MODE_COUNT ? m : CameraState::NEAR_VIEW];
}

// Steps 7 and 8 of an update: the eye distance and far plane from the current field of
// view and distance, then the points from the current look-at, yaw and pitch.
void PlaceEye()
{
	CameraState& c = Camera;
	c.fieldOfViewAtan = std::atan(c.currentFieldOfView * 0.5f);
	c.eyeDistance = c.fieldOfViewAtan != 0.0f ? std::tan(HALF_BASE_VIEW) / c.fieldOfViewAtan * c.currentDistance
	                                          : c.currentDistance;
	c.farPlane = 2.0f * c.eyeDistance;
	c.lookAt[0] = c.currentLookAt[0];
	c.lookAt[1] = 0.0f;
	c.lookAt[2] = c.currentLookAt[1];
	c.lookAt[3] = 1.0f;
	c.up[0] = 0.0f;
	c.up[1] = 1.0f;
	c.up[2] = 0.0f;
	c.up[3] = 0.0f;
	const float sinPitch = std::sin(c.currentPitch);
	c.eye[0] = c.lookAt[0] + c.eyeDistance * sinPitch * std::sin(c.currentYaw);
	c.eye[1] = c.eyeDistance * std::cos(c.currentPitch);
	c.eye[2] = c.lookAt[2] + c.eyeDistance * sinPitch * std::cos(c.currentYaw);
	c.eye[3] = 1.0f;
}

}  // namespace

CameraState Camera;

namespace {

// The program starts at the near view's targets with the "zoom" setting's default (the
// settings are not loaded yet); an update without elapsed time only places the eye.
const bool START_PLACED = (PlaceEye(), true);

}  // namespace

float& CameraTargetDistance(std::int32_t mode)
{
	if (mode == CameraState::FAR_VIEW)
		return Config.zoomFar;
	if (mode == CameraState::GUILD_VIEW)
		return Camera.guildDistance;
	return Config.zoom;
}

void CameraUpdate()
{
	TraceShellStep("CameraUpdate");
	(void)START_PLACED;
	CameraState& c = Camera;
	const CameraMode& m = CurrentMode();

	// One factor for the whole step, from the frame time.
	const float k = std::pow(GLIDE_REMAINDER_PER_SECOND, FrameSeconds);

	const float targetDistance = CameraTargetDistance(c.mode);
	c.currentDistance = targetDistance + (c.currentDistance - targetDistance) * k;
	// The yaw turns the shorter way round.
	const float yawLeft = Wrap(c.currentYaw - m.targetYaw);
	c.currentYaw = Wrap(m.targetYaw + yawLeft * k);
	c.currentPitch = m.targetPitch + (c.currentPitch - m.targetPitch) * k;
	c.currentFieldOfView = Config.zoomFov + (c.currentFieldOfView - Config.zoomFov) * k;
	for (int i = 0; i < 2; ++i)
		c.currentLookAt[i] = c.targetLookAt[i] + (c.currentLookAt[i] - c.targetLookAt[i]) * k;

	PlaceEye();
}

void CameraBuildViewProjection()
{
	(void)BUILDER_REGISTERED;
	CameraState& c = Camera;
	G3D* renderer = RendererInstance;

	// Projection.
	float aspect = 1.0f;
	if (renderer != nullptr && renderer->BackBufferHeight() != 0)
		aspect = static_cast<float>(renderer->BackBufferWidth()) / static_cast<float>(renderer->BackBufferHeight());
	BuildProjection(c.projection, c.currentFieldOfView, aspect, c.nearPlane, c.farPlane);

	// Shake: eye and look-at move together, the sign changing on every build.
	float eye[3] = {c.eye[0], c.eye[1], c.eye[2]};
	float target[3] = {c.lookAt[0], c.lookAt[1], c.lookAt[2]};
	if (renderer != nullptr && static_cast<std::int32_t>(renderer->shakeEndTick - renderer->frameTick) > 0) {
		c.shakeSign = -c.shakeSign;
		const float offset = c.shakeSign * renderer->shakeAmplitude;
		eye[0] += offset;
		eye[2] += offset;
		target[0] += offset;
		target[2] += offset;
	}

	// View, its inverse and the renderer's view-projection.
	G3DMatrixLookAt(c.view, eye, target, c.up, false);  // right-handed
	MatrixInverse(c.viewInverse, c.view);
	if (renderer != nullptr)
		MatrixMultiply(c.projection, renderer->viewProjection, c.view);

	// The direction from the unshaken points.
	float direction[4] = {c.lookAt[0] - c.eye[0], c.lookAt[1] - c.eye[1], c.lookAt[2] - c.eye[2], 0.0f};
	Normalise(direction);

	// The sound listener follows only real changes, compared bit for bit.
	const bool moved = !c.listenerSet || std::memcmp(c.listenerEye, c.eye, sizeof(c.listenerEye)) != 0
		|| std::memcmp(c.listenerUp, c.up, sizeof(c.listenerUp)) != 0
		|| std::memcmp(c.listenerDirection, direction, sizeof(c.listenerDirection)) != 0;
	if (moved) {
		std::memcpy(c.listenerEye, c.eye, sizeof(c.listenerEye));
		std::memcpy(c.listenerUp, c.up, sizeof(c.listenerUp));
		std::memcpy(c.listenerDirection, direction, sizeof(c.listenerDirection));
		c.listenerSet = true;
		SetSoundListener(c.listenerEye, c.listenerDirection, c.listenerUp);
	}

	// Last the billboard bases (from the previous direction) and the new direction.
	CameraStoreViewDirection(direction);
}

void CameraZoom(float delta)
{
	const CameraMode& m = CurrentMode();
	float& distance = CameraTargetDistance(Camera.mode);
	distance = Clamp(distance + delta, m.minDistance, m.maxDistance);
}

void CameraPan(float right, float forward)
{
	CameraState& c = Camera;
	// The camera's right and up axes (the world matrix's first two columns) laid onto the
	// ground.
	float axes[2][3];
	for (int a = 0; a < 2; ++a) {
		axes[a][0] = c.viewInverse[0 * 4 + a];
		axes[a][1] = 0.0f;
		axes[a][2] = c.viewInverse[2 * 4 + a];
		Normalise(axes[a]);
	}
	const float dx = right * axes[0][0] + forward * axes[1][0];
	const float dz = right * axes[0][2] + forward * axes[1][2];
	const std::int32_t width = TerrainField.width;
	const std::int32_t height = TerrainField.height;
	c.targetLookAt[0] = ClampToField(c.targetLookAt[0] + dx, width);
	c.targetLookAt[1] = ClampToField(c.targetLookAt[1] + dz, height);
	c.currentLookAt[0] = ClampToField(c.currentLookAt[0] + dx, width);
	c.currentLookAt[1] = ClampToField(c.currentLookAt[1] + dz, height);
}

void CameraJumpTo(float x, float z)
{
	CameraSetTarget(x, z);
	Camera.currentLookAt[0] = Camera.targetLookAt[0];
	Camera.currentLookAt[1] = Camera.targetLookAt[1];
}

void CameraSetTarget(float x, float z)
{
	Camera.targetLookAt[0] = ClampToField(x, TerrainField.width);
	Camera.targetLookAt[1] = ClampToField(z, TerrainField.height);
}

void CameraRotate(float yawDelta, float pitchDelta)
{
	CameraMode& m = CurrentMode();
	m.targetYaw = Wrap(m.targetYaw + yawDelta);
	m.targetPitch = Clamp(Wrap(m.targetPitch + pitchDelta), CameraState::MIN_PITCH, CameraState::MAX_PITCH);
}

void CameraToggleMode(bool picked, float pickX, float pickZ)
{
	CameraState& c = Camera;
	if (c.mode == CameraState::NEAR_VIEW) {
		c.mode = CameraState::FAR_VIEW;
	} else if (c.mode == CameraState::FAR_VIEW) {
		c.mode = CameraState::NEAR_VIEW;
		// Zooming back in goes to what the pointer shows.
		if (picked) {
			c.targetLookAt[0] = pickX;
			c.targetLookAt[1] = pickZ;
		}
	}
}

void CameraResetToMode()
{
	CameraState& c = Camera;
	const CameraMode& m = CurrentMode();
	c.currentDistance = CameraTargetDistance(c.mode);
	c.currentYaw = m.targetYaw;
	c.currentPitch = m.targetPitch;
	c.currentLookAt[0] = c.targetLookAt[0];
	c.currentLookAt[1] = c.targetLookAt[1];
	c.currentFieldOfView = Config.zoomFov;
	c.fieldOfViewAtan = std::atan(c.currentFieldOfView * 0.5f);
	c.eyeDistance = c.fieldOfViewAtan != 0.0f ? std::tan(HALF_BASE_VIEW) / c.fieldOfViewAtan * c.currentDistance
	                                          : c.currentDistance;
	c.farPlane = 2.0f * c.eyeDistance;
	CameraUpdate();
}
