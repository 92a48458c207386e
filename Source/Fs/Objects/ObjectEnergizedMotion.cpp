// The turns and slides of the visual of an object with hit points.
#include <cmath>
#include <cstdint>

#include "Fs/Objects/ObjectEnergized.h"
#include "World/Visual/Visual.h"

namespace {

// A slide takes 30 steps 33 ms apart.
constexpr int SLIDE_STEPS = 30;
constexpr std::int32_t SLIDE_STEP_MS = 33;
// A turn towards a point closer than this keeps the current direction.
constexpr float NO_DIRECTION = 1e-4f;

float Length3(const float* v)
{
	return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The 4 x 4 rotation (row-major) by angle about axis, from its half-angle quaternion; the
// identity when the axis has no length.
void RotationAbout(const float axis[3], float angle, float out[16])
{
	float qx = 0;
	float qy = 0;
	float qz = 0;
	float qw = 1;
	const float length = Length3(axis);
	if (length > 0.0f && std::isfinite(angle)) {
		const float s = std::sin(angle * 0.5f) / length;
		qx = axis[0] * s;
		qy = axis[1] * s;
		qz = axis[2] * s;
		qw = std::cos(angle * 0.5f);
	}
	const float m[16] = {
		1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qz * qw), 2 * (qx * qz + qy * qw), 0,
		2 * (qx * qy + qz * qw), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qx * qw), 0,
		2 * (qx * qz - qy * qw), 2 * (qy * qz + qx * qw), 1 - 2 * (qx * qx + qy * qy), 0,
		0, 0, 0, 1,
	};
	for (int i = 0; i < 16; ++i)
		out[i] = m[i];
}

}  // namespace

void cObjectEnergized::TurnTowards(std::int32_t targetCellX, std::int32_t targetCellY)
{
	if (visual != nullptr) {
		const float direction[4] = {static_cast<float>(targetCellX) * CELL_SIZE - x, 0.0f,
			static_cast<float>(targetCellY) * CELL_SIZE - z, 0.0f};
		// Its own cell gives no direction (only the rounding of the x87 unit's wider
		// intermediates): the visual keeps the one it has.
		if (std::fabs(direction[0]) + std::fabs(direction[2]) > NO_DIRECTION)
			visual->SetDirection(direction, 0);
	}
	AnimationState::Set(this, ANIM_TURN);
	animPhase = 0.0f;
}

void cObjectEnergized::StartSlide(const float targetPosition[3], const float targetDirection[3])
{
	if (visual == nullptr)
		return;
	for (int i = 0; i < 3; ++i)
		slideStep[i] = (targetPosition[i] - visual->position[i]) / static_cast<float>(SLIDE_STEPS);

	// A thirtieth of the angle between the two directions, about their common normal.
	const float* a = visual->direction;
	const float* d = targetDirection;
	const float lengths = Length3(a) * Length3(d);
	float angle = 0.0f;
	if (lengths > 0.0f) {
		float c = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / lengths;
		c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
		angle = std::acos(c) / static_cast<float>(SLIDE_STEPS);
	}
	const float axis[3] = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2], a[0] * d[1] - a[1] * d[0]};
	RotationAbout(axis, angle, slideRotation);

	for (int step = 0; step < SLIDE_STEPS; ++step)
		ScheduleAction(step * SLIDE_STEP_MS, 0, 0, 0, 0, ACTION_STATUS, 0, ActionOf(&cObjectEnergized::SlideStep));
}

void cObjectEnergized::SlideStep(float, float, float, float)
{
	if (visual == nullptr)
		return;
	for (int i = 0; i < 3; ++i)
		visual->position[i] += slideStep[i];
	const float* r = slideRotation;
	const float d[3] = {visual->direction[0], visual->direction[1], visual->direction[2]};
	for (int i = 0; i < 3; ++i)
		visual->direction[i] = r[i * 4] * d[0] + r[i * 4 + 1] * d[1] + r[i * 4 + 2] * d[2];
	visual->UpdateTransform();
}
