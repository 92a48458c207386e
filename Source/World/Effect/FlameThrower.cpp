#include "World/Effect/FlameThrower.h"

#include <cmath>

#include "Render/Device/G3D.h"
#include "World/Model/EffectResources.h"
#include "World/Visual/Visual.h"

namespace {

constexpr const char* TEMPLATE_NAME = "FlameThrower";
constexpr const char* MUZZLE_FRAME = "MUZZLE";
constexpr float MUZZLE_HEIGHT = 1.2f;  // above the owner's position when it has no muzzle
constexpr float COS_40 = 0.766051f;
constexpr float SIN_40 = 0.642788f;
constexpr float SPLASH_DAMPING = 0.5f;

float Length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

G3DEFlameThrower::G3DEFlameThrower(float shortening, const G3DETailDesc& description, const float* muzzle)
	: G3DEFlameThrower(FindSpriteTemplate(TEMPLATE_NAME), shortening, description, muzzle)
{
}

G3DEFlameThrower::G3DEFlameThrower(G3DFrame* templateFrame, float shortening, const G3DETailDesc& description,
	const float* muzzle)
	: G3DETail(templateFrame, FRAME_COUNT, description, muzzle, DURATION),
	  splashed(std::make_unique<std::uint8_t[]>(capacity)),
	  reach(Length3(description.velocity) - shortening)
{
}

G3DEFlameThrower::~G3DEFlameThrower() = default;

void G3DEFlameThrower::Splash()
{
	for (std::uint32_t n = 0; n < liveCount; ++n) {
		const std::uint32_t slot = Slot(n);
		if (splashed[slot] != 0)
			continue;
		float* p = &positions[std::size_t{slot} * 3];
		const float o[3] = {head[0] - p[0], head[1] - p[1], head[2] - p[2]};
		if (!(Length3(o) > reach))
			continue;
		splashed[slot] = 1;
		// Sideways by 40 degrees about the vertical, to the side the particle lies on, then
		// reflected on that plane at half speed.
		const float side = baseVelocity[0] * -o[2] + baseVelocity[1] * o[1] + baseVelocity[2] * o[0];
		const float sine = side >= 0.0f ? SIN_40 : -SIN_40;
		const float n3[3] = {baseVelocity[0] * COS_40 + baseVelocity[2] * sine, baseVelocity[1],
			-baseVelocity[0] * sine + baseVelocity[2] * COS_40};
		const float nn = n3[0] * n3[0] + n3[1] * n3[1] + n3[2] * n3[2];
		// A jet without a direction has no plane to splash on.
		if (nn == 0.0f)
			continue;
		float* v = &velocities[std::size_t{slot} * 3];
		const float k = 2.0f * (v[0] * n3[0] + v[1] * n3[1] + v[2] * n3[2]) / nn;
		for (int a = 0; a < 3; ++a)
			v[a] = (v[a] - k * n3[a]) * SPLASH_DAMPING;
	}
}

void G3DEFlameThrower::Update()
{
	const std::uint32_t now = EffectFrameTick();
	const std::uint32_t dt = BeginUpdate(now);

	// From the owner's muzzle, wherever the shooter now points it.
	std::uint32_t count = 0;
	float step[4] = {};
	std::uint32_t timeStep = 0;
	if (stopping == 0) {
		float point[4] = {offset[0], offset[1], offset[2], head[3]};
		if (cVisual* visual = OwnerVisual()) {
			float muzzle[4] = {0, 0, 0, 1};
			if (visual->GetFramePosition(muzzle, MUZZLE_FRAME)) {
				point[0] = muzzle[0];
				point[1] = muzzle[1];
				point[2] = muzzle[2];
			} else {
				point[0] = visual->position[0];
				point[1] = visual->position[1] + MUZZLE_HEIGHT;
				point[2] = visual->position[2];
			}
		}
		count = PlanEmission(point, step, timeStep);
	}
	for (std::uint32_t k = 0; k < count; ++k) {
		const std::uint32_t slot = NextSlot();
		Emit(slot, k, timeStep, step, false);
		splashed[slot] = 0;
	}
	if (count > 0)
		accumulator = 0;

	// The frame always follows the age; no spin, gravity or bounce.
	DropOldest(Age(now, dt, true, false));
	Splash();
	EndUpdate(now);
	SubmitFirst();
}
