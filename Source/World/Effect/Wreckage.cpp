#include "World/Effect/Wreckage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Core/Sound/SoundSystemCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/AuraEffects.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr float MS_TO_SECONDS = 0.001f;
// The longest lifetime taken in milliseconds; more would pass the signed tick comparisons.
constexpr float MAX_LIFETIME_MS = 1073741823.0f;
constexpr float BOUNCE_DAMPING = 0.5f;
// The fourth velocity component a bounce leaves; it plays no part in the motion.
constexpr float BOUNCED_W = 0.25f;
// Half the angle of the tumble per second: a turn of 50 degrees a second.
constexpr float TUMBLE_HALF_ANGLE_PER_SECOND = 100.0f * 3.14159265f / 720.0f;
// The explosion's animation time per millisecond: 0 to 1 over the last 500 ms.
constexpr float EXPLOSION_TIME_RATE = 0.002f;

// The explosion's scorch mark.
constexpr float MARK_MIN_SIZE = 1.0f;
constexpr float MARK_MAX_SIZE = 2.0f;
constexpr std::uint32_t MARK_MS = 8000;

// The smoke trail behind the piece: sprites of the explosion model's template.
constexpr std::int32_t SMOKE_TEMPLATE_MODEL = 5;
constexpr std::int32_t SMOKE_FRAMES = 16;
constexpr float SMOKE_DURATION = 3.0f;

const float FORWARD[4] = {0, 0, 1, 0};
const float UPWARD[4] = {0, 1, 0, 0};

// trunc(seconds x 1000), 0 for a lifetime that is not positive. Stored as a float first:
// before the device switches the x87 unit to single precision, 0.7 s would otherwise be
// 699 ms, and 700 ms after.
std::uint32_t LifetimeMs(float seconds)
{
	const volatile float ms = seconds * 1000.0f;
	if (!(ms > 0.0f))
		return 0;
	return ms >= MAX_LIFETIME_MS ? static_cast<std::uint32_t>(MAX_LIFETIME_MS) : static_cast<std::uint32_t>(ms);
}

// True when tick a lies after tick b, across the wrap of the frame clock.
bool After(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// out = R(q) v for the rotation matrix of the quaternion q = (x, y, z, w), formed from q as it
// is: q is not normalised, and neither is the result.
void RotateByQuaternion(const float q[4], const float v[3], float out[3])
{
	const float x = q[0];
	const float y = q[1];
	const float z = q[2];
	const float w = q[3];
	const float m[3][3] = {
		{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w)},
		{2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w)},
		{2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)},
	};
	for (int r = 0; r < 3; ++r)
		out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

}  // namespace

G3DEWreckage::G3DEWreckage(G3DFrame* templateFrame, const float* where, const float* speed, float lifetime, float scale)
	: visual(std::make_unique<cVisual>())
{
	owner = DETACHED;
	std::memcpy(position, where, sizeof position);
	std::memcpy(velocity, speed, sizeof velocity);

	// The model faces along its velocity. Without frames the visual keeps the placement all
	// the same: the trail, the visibility test and the explosion read it.
	if (!visual->Create(templateFrame, nullptr, position, velocity)) {
		std::memcpy(visual->position, position, sizeof position);
		std::memcpy(visual->direction, velocity, sizeof velocity);
	}
	for (float& s : visual->scale)
		s = scale;
	visual->SetTransform(visual->position, visual->direction, visual->up, visual->scale, true);
	visual->SetAnimationTime(0.0f, 0, 0);

	// Every piece is the same grey, whatever the model's own colours.
	visual->SetHighlight(nullptr);
	visual->SetTint(&GREY);

	// A thin smoke trail, let go when the piece turns into its explosion.
	G3DETailDesc smoke;
	G3DETailDesc::Init(smoke);
	smoke.velocity[2] = 0.2f;
	smoke.size = 0.4f;
	smoke.lifetime = 0.5f;
	smoke.interval = 0.05f;
	smoke.jitter = 0.7f;
	smoke.spread = 0.5f;
	smoke.spin = 1.0f;
	const float above[4] = {0, 1.0f, 0, 0};
	G3DFrame* sprites = RendererInstance != nullptr ? RendererInstance->GetTemplateFrame(SMOKE_TEMPLATE_MODEL) : nullptr;
	auto trail = std::make_unique<G3DETail>(sprites, SMOKE_FRAMES, smoke, above, SMOKE_DURATION);
	visual->AttachEffect(trail.get(), 0);
	trail.release();

	endTick = EffectFrameTick() + LifetimeMs(lifetime);
	// Drawn z first, then y, then x.
	tumble[2] = RandomFloat(-1.0f, 1.0f);
	tumble[1] = RandomFloat(-1.0f, 1.0f);
	tumble[0] = RandomFloat(-1.0f, 1.0f);
}

G3DEWreckage::~G3DEWreckage() = default;

void G3DEWreckage::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		lastTick = now;
	}

	ShowWhereSeen();
	if (exploded == 0)
		Fly(now);

	// The end counts from construction: a long delay in the queue eats into the flight.
	if (After(now, endTick)) {
		owner = nullptr;
	} else if (After(now, endTick - EXPLOSION_MS)) {
		if (exploded == 0)
			Explode();
		else
			visual->SetAnimationTime(static_cast<float>(now - (endTick - EXPLOSION_MS)) * EXPLOSION_TIME_RATE, 0, 0);
	}
	lastTick = now;
}

void G3DEWreckage::ShowWhereSeen()
{
	G3DFrame* root = visual->rootFrame;
	if (TerrainField.IsPointVisible(visual->position) && (visual->flags & cVisual::KEPT_HIDDEN) == 0) {
		if (root != nullptr)
			root->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
		visual->flags |= cVisual::SHOWN;
	} else {
		if (root != nullptr)
			root->SetDrawFlags(0);
		visual->flags &= ~cVisual::SHOWN;
	}
}

void G3DEWreckage::Fly(std::uint32_t now)
{
	const float dt = static_cast<float>(now - lastTick) * MS_TO_SECONDS;

	// Along the velocity of the previous frame.
	for (int i = 0; i < 3; ++i)
		position[i] += dt * velocity[i];
	std::memcpy(visual->position, position, sizeof position);
	visual->SetTransform(visual->position, visual->direction, visual->up, visual->scale, true);

	// Tumble about the piece's own axis.
	const float half = dt * TUMBLE_HALF_ANGLE_PER_SECOND;
	const float s = std::sin(half);
	const float q[4] = {tumble[0] * s, tumble[1] * s, tumble[2] * s, std::cos(half)};
	float turned[4] = {0, 0, 0, visual->direction[3]};
	RotateByQuaternion(q, visual->direction, turned);
	visual->SetDirection(turned, 0);

	// Fall, and bounce off the ground with half the speed, tumbling the other way.
	float ground[4];
	TerrainField.GetHeight(ground, position, 0);
	velocity[1] -= dt * GRAVITY;
	if (position[1] <= ground[1] && velocity[1] < 0.0f) {
		float n[4];
		TerrainField.GetNormal(n, position);
		const float nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
		if (nn != 0.0f) {
			const float k = 2.0f * (velocity[0] * n[0] + velocity[1] * n[1] + velocity[2] * n[2]) / nn;
			for (int i = 0; i < 3; ++i)
				velocity[i] = (velocity[i] - k * n[i]) * BOUNCE_DAMPING;
			velocity[3] = BOUNCED_W;
			for (float& t : tumble)
				t = -t;
		}
	}
}

void G3DEWreckage::Explode()
{
	// The piece becomes the small explosion model, upright; its recipe adds the burst and
	// the rebuild lets the smoke trail go.
	float at[4];
	std::memcpy(at, visual->position, sizeof at);
	visual->CreateFromModel(EXPLOSION_MODEL, nullptr, at, FORWARD);
	visual->SetUp(UPWARD, 0);
	visual->SetDirection(FORWARD, 0);
	PlaySoundById(EXPLOSION_SOUND, visual->position);
	exploded = 1;
	if (RendererInstance != nullptr && RendererInstance->specialEffects) {
		auto mark = std::make_unique<G3DEExplosionMark>(visual->position, FORWARD[0], FORWARD[2],
			RandomFloat(MARK_MIN_SIZE, MARK_MAX_SIZE), MARK_MS);
		mark->owner = DETACHED;
		AddEffect(mark.get(), 0);
		mark.release();
	}
}
