#include "World/Effect/ExplosionTimer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/Tail.h"
#include "World/Effect/Wreckage.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t MODEL_ID_LIMIT = 668;  // model ids run from 0 to 667
constexpr std::uint32_t DEFAULT_WRECK_ANIMATION_MS = 1000;

// The death smoke: the sprites of model 5 over the dying visual.
constexpr std::int32_t SMOKE_MODEL = 5;
constexpr std::int32_t SMOKE_FRAMES = 16;
constexpr float SMOKE_OFFSET[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr float SMOKE_SECONDS = 3.0f;
// The burning smoke of a thrown wreck, for as long as it flies.
constexpr float BURNING_OFFSET[4] = {0.0f, -0.2f, 0.0f, 0.0f};
// The dying visual shows the first frame of its death action.
constexpr std::int32_t DEATH_ACTION = 10;

constexpr float RING_RAISE = 1.0f;
constexpr float RING_AGE_PER_MS = 0.002f;  // a ring lives 500 ms
constexpr float RING_FORWARD[3] = {0.0f, 0.0f, 1.0f};
constexpr std::uint32_t SHOWN_BITS = G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS;

// The thrown wreck turns by 2 degrees an update (a quaternion of half that angle) and falls
// with 0.1 units per update per second.
constexpr float HALF_TURN_RADIANS = 3.14159265f / 180.0f;
constexpr float FALL_PER_MS = 0.1f / 1000.0f;
constexpr float DARKEN_PER_MS = 0.5f;

// The sinking of a wreck after its animation, units per millisecond.
constexpr float GROUND_WRECK_SINK = 0.00025f;
constexpr float OTHER_WRECK_SINK = 0.00075f;

// Debris: a robot part thrown from a third of the robot wrecks, after the blast.
constexpr std::int32_t DEBRIS_SLOTS = 6;
constexpr std::uint32_t DEBRIS_DELAY_MS = 300;

constexpr float CELLS_PER_UNIT = 0.4f;  // a cell is 2.5 world units

// Air wrecks are thrown and burn; on landing each becomes its ground wreck.
bool IsThrown(std::int32_t id) { return id == 44 || id == 45 || id == 53; }
bool IsGroundWreck(std::int32_t id) { return id == 42 || id == 43 || id == 51; }
std::int32_t LandedModel(std::int32_t id)
{
	switch (id) {
	case 44: return 42;
	case 45: return 43;
	case 53: return 51;
	default: return id;
	}
}

// The death smoke of a wreck model. Ids without a description of their own (the object code
// creates none) smoke like a plain explosion.
void DeathSmoke(std::int32_t id, G3DETailDesc& d)
{
	G3DETailDesc::Init(d);
	d.lifetime = 0.5f;
	d.spread = 0.5f;
	d.spin = 1.0f;
	if (IsGroundWreck(id)) {
		d.velocity[2] = 0.2f;
		d.size = RandomFloat(0.5f, 0.8f);
		d.interval = 0.2f;
		d.jitter = 0.7f;
	} else if (IsThrown(id)) {
		d.size = RandomFloat(0.5f, 0.8f);
		d.interval = 0.05f;
		d.jitter = 1.0f;
	} else {
		d.size = 1.0f;
		d.interval = 0.1f;
		d.jitter = 2.0f;
	}
}

// The cell of a world coordinate as the unsigned value the grid tests compare: a negative or
// far coordinate becomes a value no grid reaches.
std::uint32_t CellOf(float coordinate)
{
	const float scaled = coordinate * CELLS_PER_UNIT;
	if (!(scaled > -1.0f && scaled < 1048576.0f))
		return 0xFFFFFFFFu;
	return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
}

// The terrain's drawn light at the corner of the point's cell, the first corner's outside the
// field, and full light while no field is loaded.
std::uint8_t GroundLight(const float* point)
{
	const G3DField& field = TerrainField;
	if (field.currentLight.empty())
		return 0xFF;
	const std::uint32_t cx = CellOf(point[0]);
	const std::uint32_t cz = CellOf(point[2]);
	if (field.width > 0 && field.height > 0 && cx < static_cast<std::uint32_t>(field.width) &&
		cz < static_cast<std::uint32_t>(field.height)) {
		const std::size_t at = std::size_t{cz} * (static_cast<std::size_t>(field.width) + 1) + cx;
		if (at < field.currentLight.size())
			return field.currentLight[at];
	}
	return field.currentLight[0];
}

// out = the rotation of quaternion q (x, y, z, w; taken as it is, not normalised) applied
// to v.
void RotateByQuaternion(const float q[4], const float v[4], float out[4])
{
	const float x = q[0], y = q[1], z = q[2], w = q[3];
	const float m[3][3] = {
		{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
		{2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
		{2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
	};
	const float in[3] = {v[0], v[1], v[2]};
	for (int r = 0; r < 3; ++r)
		out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
	out[3] = v[3];
}

}  // namespace

G3DFrame* (*G3DEExplosionTimer::spriteTemplate)(const char* name) = &FindSpriteTemplate;

G3DEExplosionTimer::G3DEExplosionTimer(std::int32_t model, cVisual* visual, std::uint32_t wreckId, std::uint32_t delayMs)
	: modelId(model), explosionTime(delayMs), wreckObjectId(wreckId)
{
	owner = visual;
	// Without a dying visual there is nothing to play: the timer finishes at its first chance.
	if (visual == nullptr)
		return;
	// Kept from the start too, so that a visual gone before the first update still leaves
	// its wreck where it died.
	for (int i = 0; i < 4; ++i) {
		position[i] = visual->position[i];
		direction[i] = visual->direction[i];
	}

	// The death smoke over the visual.
	G3DETailDesc smokeDesc;
	DeathSmoke(modelId, smokeDesc);
	G3DFrame* smokeTemplate = RendererInstance != nullptr ? RendererInstance->GetTemplateFrame(SMOKE_MODEL) : nullptr;
	auto* smoke = new G3DETail(smokeTemplate, SMOKE_FRAMES, smokeDesc, SMOKE_OFFSET, SMOKE_SECONDS);
	visual->SetHighlight(nullptr);
	smoke->owner = visual;
	AddEffect(smoke, 0);
	// A robot takes the pose with every part.
	visual->SetAnimationTime(0.0f, cBUVisual::ALL_PARTS, DEATH_ACTION);

	// The throw follows the facing (a unit vector, so its length only scales it).
	const float* d = visual->direction;
	const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
	const float pace = length * RandomFloat(0.03f, 0.1f);
	for (int i = 0; i < 4; ++i)
		velocity[i] = d[i] * pace;
	tumbleAxis[0] = RandomFloat(-1.0f, 1.0f);
	tumbleAxis[1] = RandomFloat(-1.0f, 1.0f);
	tumbleAxis[2] = 0.0f;
}

G3DEExplosionTimer::~G3DEExplosionTimer()
{
	for (ShockRing& ring : rings)
		ReleaseRing(ring);
	RemoveWreckObject();
	wreckVisual.reset();
}

std::uint32_t G3DEExplosionTimer::WreckAnimationMsForSpeed(float aniSpeed)
{
	if (aniSpeed == 0.0f || !std::isfinite(aniSpeed))
		return DEFAULT_WRECK_ANIMATION_MS;
	const float ms = 1000.0f / std::fabs(aniSpeed);
	if (!(ms < static_cast<float>(MAX_WRECK_ANIMATION_MS)))
		return DEFAULT_WRECK_ANIMATION_MS;
	// A very fast animation still takes a millisecond: its progress divides by the length.
	const auto whole = static_cast<std::uint32_t>(ms);
	return whole != 0 ? whole : 1u;
}

std::uint32_t G3DEExplosionTimer::WreckAnimationMs(std::int32_t id)
{
	const GXDesc* desc = id >= 0 && id < MODEL_ID_LIMIT && RendererInstance != nullptr ? RendererInstance->GetGXDesc(id) : nullptr;
	return desc != nullptr ? WreckAnimationMsForSpeed(desc->aniSpeed) : DEFAULT_WRECK_ANIMATION_MS;
}

void G3DEExplosionTimer::Update()
{
	if (owner == nullptr)
		return;
	const std::uint32_t now = EffectFrameTick();
	cVisual* const visual = OwnerVisual();

	// The first update: rings for a long death, the fire of a thrown wreck, the clock.
	if (!started) {
		started = true;
		if (visual != nullptr && explosionTime > RING_DELAY_MS)
			CreateRings(*visual, now);
		if (visual != nullptr && IsThrown(modelId))
			StartBurningSmoke();
		lastUpdateTick = now;
		endTick = now;
		explosionTime = now + explosionTime;
	}

	// Dying: follow the visual, throw it, darken it.
	if (visual != nullptr) {
		for (int i = 0; i < 4; ++i) {
			position[i] = visual->position[i];
			direction[i] = visual->direction[i];
		}
		if (!wreckVisual) {
			if (IsThrown(modelId))
				Throw(*visual, now);
			Darken(*visual, now);
		}
	}
	UpdateRings(now, visual);

	// The blast, then the wreck.
	if (explosionTime < now) {
		if (!wreckVisual)
			Explode();
		else
			UpdateWreck(now);
	}
	lastUpdateTick = now;
}

void G3DEExplosionTimer::CreateRings(const cVisual& visual, std::uint32_t now)
{
	G3D* renderer = RendererInstance;
	G3DFrame* shock = spriteTemplate != nullptr ? spriteTemplate("Shock") : nullptr;
	if (renderer == nullptr || shock == nullptr)
		return;
	for (ShockRing& ring : rings) {
		G3DFrame* frame = renderer->CloneFrame(shock);
		if (frame == nullptr)
			continue;
		ringRenderer = renderer->serial;
		ring.frame = frame;
		ring.position[0] = visual.position[0];
		ring.position[1] = visual.position[1] + RING_RAISE;
		ring.position[2] = visual.position[2];
		const float t = RandomFloat(0.1f, 1.0f);
		ring.up[0] = RandomFloat(-t, t);
		ring.up[1] = t;
		ring.up[2] = RandomFloat(-t, t);
		// Hidden, facing forward at scale 0, until its first update places it.
		const float none[3] = {0.0f, 0.0f, 0.0f};
		ComposeModelMatrix(frame->matrix, ring.position, RING_FORWARD, ring.up, none, true);
		frame->SetDrawFlags(0);
		ring.startTick = now + static_cast<std::uint32_t>(std::rand() % 100) - 50;
		if (EffectHeaderFrame != nullptr)
			EffectHeaderFrame->AddChild(frame);
	}
}

void G3DEExplosionTimer::StartBurningSmoke()
{
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	d.velocity[1] = 1.0f;
	d.size = RandomFloat(2.0f, 2.5f);
	d.lifetime = 1.0f;
	d.interval = 0.05f;
	d.spread = 0.1f;
	G3DFrame* smokeTemplate = spriteTemplate != nullptr ? spriteTemplate("Smoke") : nullptr;
	auto* smoke = new G3DETail(smokeTemplate, SMOKE_FRAMES, d, BURNING_OFFSET, 0.0f);
	smoke->owner = owner;
	AddEffect(smoke, 0);
}

void G3DEExplosionTimer::Throw(cVisual& visual, std::uint32_t now)
{
	// Tumble about the axis.
	const float s = std::sin(HALF_TURN_RADIANS);
	const float q[4] = {tumbleAxis[0] * s, tumbleAxis[1] * s, tumbleAxis[2] * s, std::cos(HALF_TURN_RADIANS)};
	float turned[4];
	RotateByQuaternion(q, visual.up, turned);
	visual.SetUp(turned, 0);

	// Fly on, nose along the path, and fall.
	float moved[4];
	float facing[4];
	for (int i = 0; i < 4; ++i) {
		moved[i] = position[i] + velocity[i];
		facing[i] = direction[i] + velocity[i];
	}
	visual.SetPosition(moved);
	visual.SetDirection(facing, 0);
	velocity[1] -= FALL_PER_MS * static_cast<float>(now - lastUpdateTick);

	// Below the ground it has landed: the ground wreck explodes at the next update.
	float ground[4];
	TerrainField.GetHeight(ground, moved, 0);
	if (ground[1] > moved[1]) {
		modelId = LandedModel(modelId);
		explosionTime = now;
		RemoveWreckObject();
	}
}

void G3DEExplosionTimer::Darken(cVisual& visual, std::uint32_t now) const
{
	float grey = static_cast<float>(GroundLight(position)) - static_cast<float>(now - endTick) * DARKEN_PER_MS;
	if (grey < static_cast<float>(MIN_GREY))
		grey = MIN_GREY;
	if (grey > 255.0f)
		grey = 255.0f;
	const auto g = static_cast<std::uint32_t>(grey);
	const std::uint32_t colour = 0xFF000000u | g << 16 | g << 8 | g;
	visual.SetTint(&colour);
}

void G3DEExplosionTimer::UpdateRings(std::uint32_t now, const cVisual* visual)
{
	for (ShockRing& ring : rings) {
		if (ring.frame == nullptr)
			continue;
		// A ring drawn to start a little later waits, hidden, for its start.
		const std::uint32_t elapsed = now - ring.startTick;
		if (static_cast<std::int32_t>(elapsed) < 0) {
			ring.frame->SetDrawFlags(0);
			continue;
		}
		const float age = static_cast<float>(elapsed) * RING_AGE_PER_MS;
		if (age >= 1.0f) {
			ReleaseRing(ring);
			continue;
		}
		// Shown like the dying visual; once that has gone the ring keeps its last state and
		// runs to its end.
		if (visual != nullptr)
			ring.frame->SetDrawFlags(visual->IsShown() ? SHOWN_BITS : 0);

		const float size = RING_SIZE * (1.0f - (age - 1.0f) * (age - 1.0f));
		const float scale[3] = {size, size, size};
		float up[3] = {ring.up[0], ring.up[1], ring.up[2]};
		const float length = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
		for (float& c : up)
			c /= length;
		ComposeModelMatrix(ring.frame->matrix, ring.position, RING_FORWARD, up, scale, true);

		const float late = 5.0f * (age - 0.8f);
		const float fade = age <= 0.8f ? 0.875f * age : 0.7f + 0.3f * late * late;
		ring.frame->SetAlpha(static_cast<std::uint8_t>(255.0f - 255.0f * fade), nullptr, 1);
	}
}

void G3DEExplosionTimer::Explode()
{
	endTick = explosionTime + WreckAnimationMs(modelId);
	// Kept even when the model cannot be built: the timer then runs its course unseen.
	wreckVisual.reset(new cVisual);
	wreckVisual->CreateFromModel(modelId, nullptr, position, direction);

	// A robot may throw one of its parts.
	G3D* renderer = RendererInstance;
	auto* robot = dynamic_cast<cBUVisual*>(OwnerVisual());
	if (robot != nullptr && renderer != nullptr && renderer->specialEffects && std::rand() % 3 != 0)
		ThrowRobotPart(*robot);
	RemoveWreckObject();
}

void G3DEExplosionTimer::ThrowRobotPart(const cBUVisual& robot)
{
	std::int32_t models[DEBRIS_SLOTS];
	std::int32_t count = 0;
	for (std::int32_t slot = 0; slot < DEBRIS_SLOTS; ++slot) {
		const std::int32_t id = robot.partModels[slot];
		if (id >= 0 && id < MODEL_ID_LIMIT)
			models[count++] = id;
	}
	if (count == 0)
		return;
	const std::int32_t chosen = models[std::rand() % count];
	float thrown[4];
	thrown[0] = RandomFloat(-7.0f, 7.0f);
	thrown[1] = RandomFloat(7.0f, 13.0f);
	thrown[2] = RandomFloat(-7.0f, 7.0f);
	thrown[3] = 0.0f;
	const float lifetime = RandomFloat(1.5f, 3.0f);
	auto* debris = new G3DEWreckage(RendererInstance->GetTemplateFrame(chosen), robot.position, thrown, lifetime,
		robot.uniformScale);
	debris->owner = DETACHED;
	AddEffect(debris, DEBRIS_DELAY_MS);
}

void G3DEExplosionTimer::UpdateWreck(std::uint32_t now)
{
	cVisual& wreck = *wreckVisual;
	wreck.SetState(TerrainField.IsPointVisible(wreck.position) ? 1 : -2);
	// The length is at least a millisecond (WreckAnimationMs).
	float progress = static_cast<float>(now - explosionTime) / static_cast<float>(endTick - explosionTime);
	if (progress > 1.0f)
		progress = 1.0f;
	wreck.SetAnimationTime(progress, 0, 0);

	if (endTick + WRECK_LINGER_MS < now) {
		owner = nullptr;
		return;
	}
	if (!(endTick < now))
		return;
	// After the animation: air wrecks end, the others sink.
	if (IsThrown(modelId)) {
		owner = nullptr;
		return;
	}
	const float rate = IsGroundWreck(modelId) ? GROUND_WRECK_SINK : OTHER_WRECK_SINK;
	float sunk[4] = {wreck.position[0], wreck.position[1], wreck.position[2], wreck.position[3]};
	sunk[1] -= rate * static_cast<float>(now - lastUpdateTick);
	wreck.SetPosition(sunk);
}

void G3DEExplosionTimer::ReleaseRing(ShockRing& ring)
{
	// A renderer that has shut down has freed the ring with all its frames.
	if (ring.frame != nullptr && RendererInstance != nullptr && RendererInstance->serial == ringRenderer)
		RendererInstance->ReleaseFrame(ring.frame);
	ring.frame = nullptr;
}

void G3DEExplosionTimer::RemoveWreckObject() const
{
	if (cObject* object = FindObject(static_cast<std::int32_t>(wreckObjectId)))
		object->removed = 1;
}
