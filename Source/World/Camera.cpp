#include "World/Camera.h"

#include <cmath>
#include <cstring>

#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DMatrix.h"
#include "World/CameraView.h"
#include "World/G3DField.h"
#include "World/TransformState.h"

CameraState Camera;

namespace {

// The renderer's start-up builds the first view through this hook, since it cannot name
// the world view itself.
const bool BUILDER_REGISTERED = (G3D::cameraBuilder = CameraBuildViewProjection, true);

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
	if (value < 7.0f)
		return 7.0f;
	const float high = static_cast<float>(cells) * G3DField::CELL_SIZE - 7.0f;
	return value > high ? high : value;
}

}  // namespace

void CameraUpdate()
{
	TraceShellStep("CameraUpdate");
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
	BuildProjection(c.projection, c.fieldOfView, aspect, c.nearPlane, c.farPlane);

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

void CameraSetTarget(float x, float z)
{
	Camera.targetLookAt[0] = ClampToField(x, TerrainField.width);
	Camera.targetLookAt[1] = ClampToField(z, TerrainField.height);
}
