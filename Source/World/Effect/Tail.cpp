#include "World/Effect/Tail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr float MS_PER_SECOND = 1000.0f;
constexpr float GRAVITY_PER_MS = 0.00001f;  // vertical velocity lost per ms and ms at gravity 1
constexpr float BOUNCE_DAMPING = 0.5f;
constexpr float SPIN_PER_MS = 0.001f;  // spin is degrees a second
constexpr float WAKE_RADIUS = 3.0f;
// The longest lifetime or duration taken in milliseconds; more would pass the tick's range.
constexpr float MAX_MS = 2147483647.0f;

// a x b or a / b rounded to a float. The x87 unit keeps more precision until the device
// switches it to single precision, so without the store 0.7 s would be 699 ms before the
// device exists and 700 ms after.
float RoundedProduct(float a, float b)
{
	const volatile float product = a * b;
	return product;
}
float RoundedQuotient(float a, float b)
{
	const volatile float quotient = a / b;
	return quotient;
}

// trunc(seconds x 1000) as milliseconds; 0 for a value that is not positive.
std::uint32_t Milliseconds(float seconds)
{
	const float ms = RoundedProduct(seconds, MS_PER_SECOND);
	if (!(ms > 0.0f))
		return 0;
	return ms >= MAX_MS ? static_cast<std::uint32_t>(MAX_MS) : static_cast<std::uint32_t>(ms);
}

// The age of a particle born at birth; a birth a little after now (it cannot be more than
// the frame's leftover emission time) counts as age 0.
std::uint32_t AgeOf(std::uint32_t now, std::uint32_t birth)
{
	const auto age = static_cast<std::int32_t>(now - birth);
	return age > 0 ? static_cast<std::uint32_t>(age) : 0;
}

float Length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// trunc(|d| / spacing) over the four components, 0 for a negative quotient. The step of the
// head is taken from this count before the ring's capacity limits the emission, so it is
// bounded only to stay an integer.
std::uint32_t SpacedCount(const float d[4], float spacing)
{
	constexpr float MOST = 16777216.0f;
	const float along = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]) / spacing;
	if (!(along >= 1.0f))
		return 0;
	return along >= MOST ? static_cast<std::uint32_t>(MOST) : static_cast<std::uint32_t>(along);
}

// The first visual object of a template frame: its own, else the first one below it.
const G3DVisualObject* FirstVisual(const G3DFrame* frame)
{
	if (frame == nullptr)
		return nullptr;
	if (frame->visuals != nullptr)
		return frame->visuals;
	for (const G3DFrame* child = frame->firstChild; child != nullptr; child = child->next)
		if (const G3DVisualObject* found = FirstVisual(child))
			return found;
	return nullptr;
}

// A template the tail can draw: a first sub-mesh with positions and indices that name its
// own vertices, no larger than the batch, and every sub-mesh with at least as many vertices
// (the quads of all animation frames are written with the first one's count).
bool UsableTemplate(const G3DMesh& mesh, std::uint32_t vertices, std::uint32_t indices)
{
	if (vertices == 0 || indices == 0 || vertices > G3DETail::BATCH_VERTICES || indices > G3DETail::BATCH_INDICES)
		return false;
	const std::uint16_t* list = mesh.GetIndices(0);
	if (list == nullptr || mesh.GetPositions(0) == nullptr || mesh.meshFrames == nullptr)
		return false;
	for (std::uint32_t k = 0; k < indices; ++k)
		if (list[k] >= vertices)
			return false;
	for (std::uint32_t f = 0; f < mesh.meshFrameCount; ++f)
		if (mesh.meshFrames[f].vertexCount < vertices)
			return false;
	return true;
}

// The emitter point of an owner: its root frame's translation (its stored position while it
// has no frames yet).
void OwnerTranslation(const cVisual& visual, float out[3])
{
	if (visual.rootFrame != nullptr) {
		out[0] = visual.rootFrame->matrix[3];
		out[1] = visual.rootFrame->matrix[7];
		out[2] = visual.rootFrame->matrix[11];
	} else {
		out[0] = visual.position[0];
		out[1] = visual.position[1];
		out[2] = visual.position[2];
	}
}

}  // namespace

void G3DETailDesc::Init(G3DETailDesc& d)
{
	d = G3DETailDesc{};
	d.size = 1.0f;
	d.lifetime = 1.0f;
	d.interval = 1.0f;
	d.animated = 1;
}

G3DETail::G3DETail(G3DFrame* templateFrame, std::int32_t frameCount, const G3DETailDesc& description,
	const float* emitterOffset, float duration)
{
	if (emitterOffset != nullptr)
		std::copy(emitterOffset, emitterOffset + 4, offset);
	std::copy(description.velocity, description.velocity + 3, baseVelocity);
	baseVelocity[3] = 0.0f;

	// The sprite template: its mesh and material set.
	if (const G3DVisualObject* visual = FirstVisual(templateFrame)) {
		if (visual->mesh != nullptr && visual->materials != nullptr && visual->materials->count != 0 &&
			visual->materials->materials != nullptr) {
			const std::uint32_t vertices = visual->mesh->GetVertexCount(0);
			const std::uint32_t indices = visual->mesh->GetIndexCount(0);
			if (UsableTemplate(*visual->mesh, vertices, indices)) {
				mesh = visual->mesh;
				materials = visual->materials;
				verticesPerSprite = vertices;
				indicesPerSprite = indices;
			}
		}
	}

	// The ring's size and the times.
	const std::uint32_t fits = mesh != nullptr ? std::min(BATCH_VERTICES / verticesPerSprite, BATCH_INDICES / indicesPerSprite)
	                                           : BATCH_VERTICES;
	const float wanted = RoundedQuotient(description.lifetime, description.interval);
	capacity = wanted >= static_cast<float>(fits) ? fits : wanted >= 1.0f ? static_cast<std::uint32_t>(wanted) : 1u;
	lifetimeMs = std::max(Milliseconds(description.lifetime), 1u);
	intervalMs = std::max(lifetimeMs / capacity, 1u);
	endTick = Milliseconds(duration);
	accumulator = intervalMs;  // the first update already emits
	lastFrame = std::max(frameCount, 1) - 1;

	jitter = description.jitter;
	spread = description.spread;
	spacing = description.spacing;
	size = description.size;
	gravity = description.gravity;
	spin = description.spin;

	if (gravity != 0.0f)
		options |= OPTION_GRAVITY;
	if (description.bounce != 0)
		options |= OPTION_BOUNCE;
	if (description.fade != 0)
		options |= OPTION_FADE;
	if (description.animated != 0)
		options |= OPTION_ANIMATED;
	const std::uint32_t kind = templateFrame != nullptr ? templateFrame->flags & G3DFrame::BILLBOARD_BITS : 0;
	options |= kind == G3DFrame::BILLBOARD_X ? OPTION_BILLBOARD_2
		: kind == G3DFrame::BILLBOARD_Y      ? OPTION_BILLBOARD_3
		                                     : OPTION_BILLBOARD_1;

	// Every per-particle array once, here: updates and draws allocate nothing.
	velocities = std::make_unique<float[]>(std::size_t{capacity} * 3);
	positions = std::make_unique<float[]>(std::size_t{capacity} * 3);
	if (spin != 0.0f)
		angles = std::make_unique<float[]>(capacity);
	frames = std::make_unique<std::int32_t[]>(capacity);
	births = std::make_unique<std::uint32_t[]>(capacity);
	if (mesh != nullptr) {
		vertexCount = capacity * verticesPerSprite;
		indexList = std::make_unique<std::uint16_t[]>(std::size_t{capacity} * indicesPerSprite);
		const std::uint16_t* sprite = mesh->GetIndices(0);
		for (std::uint32_t i = 0; i < capacity; ++i)
			for (std::uint32_t k = 0; k < indicesPerSprite; ++k)
				indexList[std::size_t{i} * indicesPerSprite + k] = static_cast<std::uint16_t>(i * verticesPerSprite + sprite[k]);
	}
}

G3DETail::~G3DETail() = default;

std::uint32_t G3DETail::BeginUpdate(std::uint32_t now)
{
	if (!started) {
		started = true;
		lastTick = now;
		if (endTick != 0)
			endTick += now;
	}
	const std::uint32_t dt = now - lastTick;
	accumulator += dt;
	return dt;
}

void G3DETail::EmitterPoint(float out[4]) const
{
	out[0] = offset[0];
	out[1] = offset[1];
	out[2] = offset[2];
	out[3] = head[3];
	if (const cVisual* visual = OwnerVisual()) {
		float t[3];
		OwnerTranslation(*visual, t);
		out[0] += t[0];
		out[1] += t[1];
		out[2] += t[2];
	}
}

std::uint32_t G3DETail::PlanEmission(const float point[4], float step[4], std::uint32_t& timeStep)
{
	std::uint32_t count = accumulator / intervalMs;
	step[0] = step[1] = step[2] = step[3] = 0.0f;
	timeStep = 0;
	if (liveCount == 0) {
		std::copy(point, point + 4, head);
	} else {
		const float d[4] = {point[0] - head[0], point[1] - head[1], point[2] - head[2], point[3] - head[3]};
		if (spacing > 0.0f)
			count = std::max(count, SpacedCount(d, spacing));
		if (count > 0) {
			for (int a = 0; a < 4; ++a)
				step[a] = d[a] / static_cast<float>(count);
			timeStep = accumulator / count;
		}
	}
	return std::min(count, capacity);
}

std::uint32_t G3DETail::NextSlot()
{
	if (liveCount < capacity)
		++liveCount;
	else
		ringStart = (ringStart + 1) % capacity;
	return (ringStart + liveCount - 1) % capacity;
}

void G3DETail::Emit(std::uint32_t slot, std::uint32_t k, std::uint32_t timeStep, const float step[4], bool randomFrame)
{
	births[slot] = lastTick + k * timeStep;
	float* p = &positions[std::size_t{slot} * 3];
	for (int a = 0; a < 3; ++a)
		p[a] = head[a] + RandomFloat(-jitter, jitter);
	for (int a = 0; a < 4; ++a)
		head[a] += step[a];

	float* v = &velocities[std::size_t{slot} * 3];
	if (baseVelocity[0] == 0.0f && baseVelocity[1] == 0.0f && baseVelocity[2] == 0.0f && baseVelocity[3] == 0.0f) {
		v[0] = v[1] = v[2] = 0.0f;
	} else {
		const float perMs = 1.0f / static_cast<float>(lifetimeMs);
		const float s = Length3(baseVelocity) * perMs * spread;
		for (int a = 0; a < 3; ++a)
			v[a] = baseVelocity[a] * perMs + RandomFloat(-s, s);
	}
	if (angles != nullptr)
		angles[slot] = RandomFloat(0.0f, 360.0f);
	frames[slot] = randomFrame ? std::rand() % (lastFrame + 1) : 0;
}

std::uint32_t G3DETail::Age(std::uint32_t now, std::uint32_t dt, bool followAge, bool physics)
{
	const float step = static_cast<float>(dt);
	std::uint32_t expired = 0;
	for (std::uint32_t n = 0; n < liveCount; ++n) {
		const std::uint32_t slot = Slot(n);
		const std::uint32_t age = AgeOf(now, births[slot]);
		if (followAge) {
			// trunc(age x lastFrame / lifetime), in integers so that frame 15 of 16 begins at
			// 1000 ms of 1000 exactly.
			const std::uint64_t value = std::uint64_t{age} * static_cast<std::uint32_t>(lastFrame) / lifetimeMs;
			const auto last = static_cast<std::uint64_t>(lastFrame);
			// A template of one frame has no frame to run past: its particles end with
			// their lifetime instead of living on.
			if (value > last + 1 || (lastFrame == 0 && age > lifetimeMs))
				++expired;
			frames[slot] = value >= last ? lastFrame : static_cast<std::int32_t>(value);
		} else if (age > lifetimeMs) {
			++expired;
		}

		float* p = &positions[std::size_t{slot} * 3];
		float* v = &velocities[std::size_t{slot} * 3];
		for (int a = 0; a < 3; ++a)
			p[a] += v[a] * step;
		if (!physics)
			continue;
		if (angles != nullptr && spin != 0.0f)
			angles[slot] += spin * step * SPIN_PER_MS;
		if ((options & OPTION_GRAVITY) != 0)
			v[1] -= step * GRAVITY_PER_MS * gravity;
		if ((options & OPTION_BOUNCE) != 0) {
			const float at[4] = {p[0], p[1], p[2], 1.0f};
			float ground[4];
			TerrainField.GetHeight(ground, at, 1);
			if (p[1] <= ground[1] && v[1] < 0.0f) {
				float n[4];
				TerrainField.GetNormal(n, at);
				const float nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
				if (nn != 0.0f) {
					const float k = 2.0f * (v[0] * n[0] + v[1] * n[1] + v[2] * n[2]) / nn;
					for (int a = 0; a < 3; ++a)
						v[a] = (v[a] - k * n[a]) * BOUNCE_DAMPING;
				}
			}
		}
	}
	return std::min(expired, liveCount);
}

void G3DETail::DropOldest(std::uint32_t expired)
{
	liveCount -= expired;
	ringStart = (ringStart + expired) % capacity;
}

void G3DETail::EndUpdate(std::uint32_t now)
{
	if (stopping == 0) {
		if (endTick != 0 && endTick < now)
			stopping = 1;
	} else if (liveCount == 0) {
		owner = nullptr;
	}
	lastTick = now;
}

void G3DETail::SubmitAll()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || mesh == nullptr || !TerrainField.IsPointVisible(head))
		return;
	// Item j draws the particles whose frame maps to material j, with that material.
	for (std::uint32_t j = 0; j < materials->count; ++j) {
		EffectRecord item;
		item.flags = EffectRecord::EFFECT;
		item.record = this;
		item.colour = j;
		renderer->effectBatcher.Add(&materials->materials[j], item, G3DEffectBatcher::BUCKET_FROM_MATERIAL);
	}
}

void G3DETail::SubmitFirst()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || mesh == nullptr || !TerrainField.IsPointVisible(head))
		return;
	EffectRecord item;
	item.flags = EffectRecord::EFFECT;
	item.record = this;
	item.colour = 0;
	renderer->effectBatcher.Add(materials->FirstMaterial(), item, G3DEffectBatcher::BUCKET_FROM_MATERIAL);
}

void G3DETail::Update()
{
	const std::uint32_t now = EffectFrameTick();
	const std::uint32_t dt = BeginUpdate(now);

	// Emission along the way the emitter went since the last update.
	std::uint32_t count = 0;
	float step[4] = {};
	std::uint32_t timeStep = 0;
	if (stopping == 0) {
		float point[4];
		EmitterPoint(point);
		count = PlanEmission(point, step, timeStep);
	}
	const bool randomFrame = (options & OPTION_ANIMATED) == 0;
	for (std::uint32_t k = 0; k < count; ++k)
		Emit(NextSlot(), k, timeStep, step, randomFrame);
	// A spacing can emit more than the time allows: the emission time is then used up, not
	// wrapped round into a flood of particles.
	const std::uint32_t used = count * intervalMs;
	accumulator = used < accumulator ? accumulator - used : 0;

	DropOldest(Age(now, dt, !randomFrame, true));
	EndUpdate(now);
	SubmitAll();
}

// ---- the trailer ----

void G3DETrailer::Update()
{
	const std::uint32_t now = EffectFrameTick();
	const std::uint32_t dt = BeginUpdate(now);
	const float t = static_cast<float>(dt) / static_cast<float>(lifetimeMs);
	cVisual* const visual = OwnerVisual();

	// A new mark each spacing the owner has travelled; the first one wherever it stands.
	std::uint32_t count = 0;
	float step[4] = {};
	std::uint32_t timeStep = 0;
	if (stopping == 0) {
		float point[4];
		EmitterPoint(point);
		if (liveCount == 0) {
			count = point[0] != head[0] || point[1] != head[1] || point[2] != head[2] ? 1 : 0;
			std::copy(point, point + 4, head);
		} else {
			const float d[4] = {point[0] - head[0], point[1] - head[1], point[2] - head[2], point[3] - head[3]};
			const std::uint32_t spaced = spacing != 0.0f ? SpacedCount(d, spacing) : 0;
			if (spaced > 0) {
				for (int a = 0; a < 4; ++a)
					step[a] = d[a] / static_cast<float>(spaced);
				timeStep = accumulator / spaced;
			}
			count = std::min(spaced, capacity);
		}
	}
	for (std::uint32_t k = 0; k < count; ++k) {
		const std::uint32_t slot = NextSlot();
		births[slot] = lastTick + k * timeStep;
		float* p = &positions[std::size_t{slot} * 3];
		std::copy(head, head + 3, p);
		for (int a = 0; a < 4; ++a)
			head[a] += step[a];
		float* direction = &velocities[std::size_t{slot} * 3];
		if (visual != nullptr)
			std::copy(visual->direction, visual->direction + 3, direction);
		else
			direction[0] = direction[1] = direction[2] = 0.0f;
		frames[slot] = 0;
	}
	if (count > 0)
		accumulator = 0;

	// Every mark widens and fades with its age; only a shown owner's marks reach the wake
	// queue, which keeps them where a liquid lies.
	const bool shown = visual != nullptr && visual->IsShown();
	const float last = static_cast<float>(lastFrame);
	std::uint32_t expired = 0;
	for (std::uint32_t n = 0; n < liveCount; ++n) {
		const std::uint32_t slot = Slot(n);
		const float f = static_cast<float>(AgeOf(now, births[slot])) / static_cast<float>(lifetimeMs);
		const float frame = std::trunc(f * last);
		if (frame > last + 1.0f || (lastFrame == 0 && f > 1.0f))
			++expired;
		frames[slot] = frame >= last ? lastFrame : static_cast<std::int32_t>(frame);
		float* p = &positions[std::size_t{slot} * 3];
		if (shown) {
			const float grown = std::min(f, 1.0f);
			const auto grey = static_cast<std::uint32_t>(255.0f - 255.0f * grown);
			const float* direction = &velocities[std::size_t{slot} * 3];
			const float length = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
			RotatedDecal wake;
			wake.x = p[0];
			wake.z = p[2];
			wake.radius = WAKE_RADIUS * grown;
			wake.colour = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
			if (length > 0.0f) {
				wake.sine = -direction[0] / length;
				wake.cosine = -direction[2] / length;
			}
			TerrainField.QueueLiquidWake(wake);
		}
		p[1] += baseVelocity[1] * t;
	}
	DropOldest(std::min(expired, liveCount));
	if (stopping != 0 && liveCount == 0)
		owner = nullptr;
	lastTick = now;
}
