/*
 * Builds the triangles of two world effects on the processor and writes them into the shared
 * MeshBatch. Update advances an effect on the frame clock, clears its owner when it is over and
 * queues a batch item; Render writes the vertices and indices. The swept line keeps its samples in
 * a ring that Update fills and empties and Render walks from newest to oldest. The beam draws its
 * kinks and index pattern once at construction and works out the rest from its age. Both get room
 * through ReservePiece, append their indices, and only then fill the vertices and raise
 * verticesUsed.
 */
#include "World/Effect/LineEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/Draw2D/G3DEffectBatcher.h"
#include "Render/Model/G3DMaterial.h"
#include "World/Terrain/G3DField.h"
#include "World/View/CameraView.h"
#include "World/Visual/Visual.h"

namespace {

constexpr float FREE_END_SPEED = 0.001f;  // world units per millisecond: 1 unit a second
constexpr float GRAVITY = 0.00001f;       // units per millisecond squared: 10 units a second squared
constexpr float BOUNCE_KEEP = 0.5f;       // the share of its speed a free end keeps at a bounce
constexpr std::uint32_t NO_LIFETIME_MS = 1000;  // how long a beam made without a lifetime lasts
constexpr float KINK_START = 0.5f;        // share of a beam's life before it bends
constexpr float KINK_SPAN = 0.1f;         // share of its life over which it bends
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// The vertex of MeshBatch: position, ARGB colour, texture coordinates.
struct BatchVertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};
static_assert(sizeof(BatchVertex) == 24, "the effect batch's 24-byte vertex");

// trunc(seconds x 1000) as unsigned milliseconds; negative or not a number gives 0.
std::uint32_t MillisecondsOf(float seconds)
{
	const float ms = seconds * 1000.0f;
	// Written as a negation so that NaN, which fails every ordered comparison, ends up here too;
	// converting NaN or -1 to unsigned is undefined.
	if (!(ms >= 1.0f))
		return 0;
	if (ms >= 4294967040.0f)
		return 0xFFFFFFFFu;
	return static_cast<std::uint32_t>(ms);
}

// Whether tick a is after tick b on the wrapping millisecond clock.
bool IsAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const float* v) { return std::sqrt(Dot(v, v)); }

void Cross(const float* a, const float* b, float* out)
{
	const float x = a[1] * b[2] - a[2] * b[1];
	const float y = a[2] * b[0] - a[0] * b[2];
	const float z = a[0] * b[1] - a[1] * b[0];
	out[0] = x;
	out[1] = y;
	out[2] = z;
}

// A vector without length stays zero, so parallel directions give a flat piece, not NaN.
void NormaliseOrZero(float* v)
{
	const float length = Length(v);
	if (!(length > 0.0f)) {
		v[0] = v[1] = v[2] = 0.0f;
		return;
	}
	v[0] /= length;
	v[1] /= length;
	v[2] /= length;
}

std::uint32_t WithAlpha(std::uint32_t colour, std::int32_t alpha)
{
	const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
	return (colour & 0x00FFFFFFu) | (a << 24);
}

// The red, green and blue of a colour multiplied by a weight of 0 to 1; alpha is kept (the
// blend kind that fades this way adds the colour whatever its alpha).
std::uint32_t ScaleRgb(std::uint32_t colour, float weight)
{
	std::uint32_t out = colour & 0xFF000000u;
	for (int shift = 0; shift < 24; shift += 8) {
		const float channel = static_cast<float>((colour >> shift) & 0xFFu) * weight;
		out |= static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 255.0f)) << shift;
	}
	return out;
}

// Each of the four channels moved from a to b by t (0 to 1).
std::uint32_t LerpColour(std::uint32_t a, std::uint32_t b, float t)
{
	std::uint32_t out = 0;
	for (int shift = 0; shift < 32; shift += 8) {
		const float ca = static_cast<float>((a >> shift) & 0xFFu);
		const float cb = static_cast<float>((b >> shift) & 0xFFu);
		const float channel = std::clamp(ca + (cb - ca) * t, 0.0f, 255.0f);
		out |= static_cast<std::uint32_t>(channel) << shift;
	}
	return out;
}

const G3DMaterial* FrameMaterial(const G3DMaterialSet* set) { return set != nullptr ? set->FirstMaterial() : nullptr; }
std::uint32_t FrameColour(const G3DMaterialSet* set) { return set != nullptr ? set->GetColour(0) : WHITE; }

void SubmitItem(G3DEffect* effect, const G3DMaterialSet* set)
{
	if (RendererInstance == nullptr)
		return;
	EffectRecord record;
	record.flags = EffectRecord::EFFECT;
	record.record = effect;
	record.colour = 0;
	RendererInstance->effectBatcher.Add(FrameMaterial(set), record, G3DEffectBatcher::BUCKET_FROM_MATERIAL);
}

// Room for a piece of vertexCount vertices and indexCount indices in MeshBatch: the
// first vertex to write and its number, or null when the piece can never fit the batch.
BatchVertex* ReservePiece(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t& baseVertex)
{
	G3DBatch& batch = MeshBatch;
	if (batch.vertexBuffer == nullptr || batch.indices == nullptr || batch.vertexBuffer->Stride() != sizeof(BatchVertex))
		return nullptr;
	// A piece larger than the whole batch could never fit. A batch above 65536 vertices is refused
	// because a base number plus the pattern could pass 16 bits.
	if (vertexCount > batch.vertexCapacity || indexCount > batch.indexCapacity || batch.vertexCapacity > G3DELine::MAX_VERTICES)
		return nullptr;
	// Vertices of earlier material groups with no index of this group are already drawn:
	// the batch simply starts again.
	if (batch.indicesUsed == 0 && batch.verticesUsed + vertexCount > batch.vertexCapacity)
		batch.verticesUsed = 0;
	batch.Reserve(vertexCount, indexCount);
	if (batch.vertexPointer == nullptr)
		batch.Begin(batch.vertexCapacity);
	if (batch.vertexPointer == nullptr)
		return nullptr;
	// Taken last, after the calls that work on the batch, so that the number and the returned
	// pointer name the same vertex.
	baseVertex = batch.verticesUsed;
	return static_cast<BatchVertex*>(batch.vertexPointer) + baseVertex;
}

}  // namespace

// ---- the line ----

G3DELine::G3DELine(G3DMaterialSet* set, const float* section, std::int32_t points, float decay, float fadeFactor,
	const float* anchorPoint, std::int32_t ringCapacity, float lifetimeSeconds, float sampleSpacing, float vx,
	float vy, float vz, std::int32_t facing)
	: materialSet(set),
	  sampleLifetime(MillisecondsOf(lifetimeSeconds)),
	  spacing(sampleSpacing),
	  cameraFacing(facing),
	  widthDecay(decay),
	  fade(fadeFactor)
{
	if (anchorPoint != nullptr)
		std::memcpy(anchor, anchorPoint, sizeof(anchor));
	float v[3] = {vx, vy, vz};
	// Only the direction of the velocity counts: (0, 3, 4) becomes (0, 0.0006, 0.0008) units per
	// millisecond.
	NormaliseOrZero(v);
	for (int i = 0; i < 3; ++i)
		velocity[i] = v[i] * FREE_END_SPEED;

	// A line that could not be swept, or whose vertex numbers would pass 16 bits, stays
	// empty: it lays nothing and draws nothing, and ends when it is stopped.
	const bool sweepable = section != nullptr && points >= 2 && ringCapacity >= 2 &&
		static_cast<std::uint64_t>(points) * static_cast<std::uint64_t>(ringCapacity) <= MAX_VERTICES;
	// Leaving here keeps capacity at 0, which IsDrawable tests. Slots are taken modulo capacity,
	// so nothing may reach SlotOf on such a line.
	if (!sweepable)
		return;
	capacity = ringCapacity;
	k = points;
	crossSection.assign(section, section + static_cast<std::size_t>(k) * 3);
	samplePoints.assign(static_cast<std::size_t>(capacity) * 3, 0.0f);
	sampleDirections.assign(static_cast<std::size_t>(capacity) * 3, 0.0f);
	sampleTicks.assign(static_cast<std::size_t>(capacity), 0u);
	vertexCount = static_cast<std::uint32_t>(capacity) * static_cast<std::uint32_t>(k);
	// One quad of six indices between neighbouring rows and steps: capacity 10 and k 4 give 40
	// vertices and 9 x 3 x 6 = 162 indices.
	indexCount = static_cast<std::uint32_t>(capacity - 1) * static_cast<std::uint32_t>(k - 1) * 6;
	indexPattern.reserve(indexCount);
	for (std::int32_t i = 0; i + 1 < capacity; ++i) {
		for (std::int32_t s = 0; s + 1 < k; ++s) {
			const auto at = [&](std::int32_t row, std::int32_t step) { return static_cast<std::uint16_t>(row * k + step); };
			// Both triangles share the edge from (i, s + 1) to (i + 1, s); with k 4 the first quad
			// is 0, 1, 4 and 4, 1, 5. The pattern runs row by row, so Render can use just its
			// first part for a shorter line.
			indexPattern.insert(indexPattern.end(),
				{at(i, s), at(i, s + 1), at(i + 1, s), at(i + 1, s), at(i, s + 1), at(i + 1, s + 1)});
		}
	}
}

G3DELine::~G3DELine() = default;

void G3DELine::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		lastUpdateTick = now;
		startTick = now;
	}
	const std::uint32_t elapsed = now - lastUpdateTick;
	accumulated += elapsed;

	// The source: the owner's position plus the anchor, or the free end.
	if (stopping == 0) {
		float source[3] = {anchor[0], anchor[1], anchor[2]};
		float sourceDirection[3] = {0.0f, 0.0f, 1.0f};
		if (const cVisual* visual = OwnerVisual()) {
			for (int i = 0; i < 3; ++i) {
				source[i] += visual->position[i];
				sourceDirection[i] = visual->direction[i];
			}
		}
		LaySamples(source, sourceDirection);
	}
	if (IsDetached())
		MoveFreeEnd(elapsed);
	ExpireSamples(now);
	// A stopping line lays nothing more, but it lives on until its last sample has expired, so the
	// trail fades out instead of vanishing.
	if (stopping != 0 && sampleCount == 0)
		owner = nullptr;
	// Set only now because LaySamples stamps its samples from the previous tick.
	lastUpdateTick = now;

	if (IsDrawable() && TerrainField.IsPointVisible(head))
		SubmitItem(this, materialSet);
}

// Divides the way from head to the source into whole steps of at least spacing, storing head as a
// sample and then moving it one step. With spacing 1 and a source 2.5 units off, n is 2, the step
// is 1.25, the samples lie at 0 and 1.25, and head ends on the source. A move shorter than spacing
// lays nothing and leaves head and accumulated for a later update.
void G3DELine::LaySamples(const float* source, const float* sourceDirection)
{
	if (!IsDrawable())
		return;
	float v[3] = {source[0] - head[0], source[1] - head[1], source[2] - head[2]};
	const float distance = Length(v);
	float step[3] = {0.0f, 0.0f, 0.0f};
	float direction[3] = {sourceDirection[0], sourceDirection[1], sourceDirection[2]};
	std::uint32_t timeStep = 0;
	std::uint32_t toLay = 0;
	if (sampleCount < 2) {
		// The first samples mark where the source stands; no path exists yet.
		std::memcpy(head, source, 3 * sizeof(float));
		// distance was measured before head moved to the source, so a source that stands still
		// gets no second sample.
		toLay = distance != 0.0f ? 1 : 0;
	} else {
		const float n = spacing > 0.0f ? std::floor(distance / spacing) : 0.0f;
		if (!(n >= 1.0f))
			return;
		const std::uint32_t whole = n >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
		toLay = whole;
		// Spreads the time since the last laying over the new samples, so that they do not all
		// fade at once: 90 ms over 3 samples stamps them 0, 30 and 60 ms after lastUpdateTick.
		timeStep = accumulated / whole;
		for (int i = 0; i < 3; ++i) {
			step[i] = v[i] / n;
			direction[i] = v[i] / distance;
		}
	}
	// A jump longer than the ring lays only as many samples as it holds.
	toLay = std::min(toLay, static_cast<std::uint32_t>(capacity));

	for (std::uint32_t laid = 0; laid < toLay; ++laid) {
		// A full ring reuses its oldest slot: with capacity 4 and ringStart 0, ringStart becomes 1
		// and the newest sample goes to slot (1 + 3) % 4 = 0.
		if (sampleCount < capacity)
			++sampleCount;
		else
			ringStart = (ringStart + 1) % capacity;
		const auto slot = static_cast<std::size_t>(SlotOf(sampleCount - 1));
		sampleTicks[slot] = lastUpdateTick + laid * timeStep;
		for (int i = 0; i < 3; ++i) {
			sampleDirections[slot * 3 + i] = direction[i];
			samplePoints[slot * 3 + i] = head[i];
			head[i] += step[i];
		}
	}
	if (toLay > 0)
		accumulated = 0;
}

void G3DELine::MoveFreeEnd(std::uint32_t elapsed)
{
	const float dt = static_cast<float>(elapsed);
	for (int i = 0; i < 3; ++i)
		anchor[i] += velocity[i] * dt;
	velocity[1] -= GRAVITY * dt;

	float ground[4];
	TerrainField.GetHeight(ground, anchor, 0);
	// Only a falling end bounces. One that has already turned upwards but is still below the
	// ground is left alone, or it would be thrown back down.
	if (ground[1] >= anchor[1] && velocity[1] < 0.0f) {
		float normal[4];
		TerrainField.GetNormal(normal, anchor);
		const float nn = Dot(normal, normal);
		if (nn > 0.0f) {
			// Reflection at the ground; dividing by nn means the normal need not have unit length.
			// With normal (0, 1, 0) and a y speed of -0.004, along is -0.008 and the new y speed
			// is (-0.004 + 0.008) x 0.5 = 0.002.
			const float along = 2.0f * Dot(velocity, normal) / nn;
			for (int i = 0; i < 3; ++i)
				velocity[i] = (velocity[i] - along * normal[i]) * BOUNCE_KEEP;
		}
	}
}

void G3DELine::ExpireSamples(std::uint32_t now)
{
	std::int32_t expired = 0;
	for (std::int32_t n = 0; n < sampleCount; ++n) {
		// The end tick itself counts as expired: a sample stamped 1000 with a lifetime of 500 goes
		// at tick 1500. The count is then taken off the oldest end of the ring.
		if (!IsAfter(sampleTicks[static_cast<std::size_t>(SlotOf(n))] + sampleLifetime, now))
			++expired;
	}
	if (expired == 0)
		return;
	ringStart = (ringStart + expired) % capacity;
	sampleCount -= expired;
}

void G3DELine::Render(std::uint32_t)
{
	if (!IsDrawable() || sampleCount < 2 || !TerrainField.IsPointVisible(head))
		return;
	G3DBatch& batch = MeshBatch;
	// A line longer than the batch holds shows its newest samples.
	std::uint32_t rows = static_cast<std::uint32_t>(sampleCount);
	const std::uint32_t section = static_cast<std::uint32_t>(k);
	rows = std::min(rows, batch.vertexCapacity / section);
	// A strip of n rows needs n - 1 bands of indices, hence the + 1: 100 indices and a section of
	// 3 points allow 100 / 12 + 1 = 9 rows, which use 96.
	rows = std::min(rows, batch.indexCapacity / ((section - 1) * 6) + 1);
	if (rows < 2)
		return;
	const std::uint32_t pieceVertices = rows * section;
	const std::uint32_t pieceIndices = (rows - 1) * (section - 1) * 6;
	std::uint32_t baseVertex = 0;
	BatchVertex* out = ReservePiece(pieceVertices, pieceIndices, baseVertex);
	if (out == nullptr || !batch.AppendIndices(baseVertex, pieceIndices, indexPattern.data()))
		return;

	const std::uint32_t now = EffectFrameTick();
	const std::uint32_t colour = FrameColour(materialSet);
	const float alpha = static_cast<float>(colour >> 24) / 255.0f;
	// Alpha for each millisecond a sample has left. At fade 1, full colour alpha and a lifetime of
	// 1000 ms it is 0.255, so a sample with 500 ms to go gets 127.
	const float alphaPerMs = sampleLifetime != 0 ? fade * 255.0f / static_cast<float>(sampleLifetime) * alpha : 0.0f;

	// The line's end stays on its owner between samples.
	const std::size_t newest = static_cast<std::size_t>(SlotOf(sampleCount - 1));
	if (const cVisual* visual = OwnerVisual()) {
		for (int i = 0; i < 3; ++i)
			samplePoints[newest * 3 + i] = visual->position[i] + anchor[i];
	}

	float reference[4] = {0.0f, -1.0f, 0.0f, 0.0f};
	// The reference is crossed with the path to get the section's first axis: the camera direction
	// turns that axis across the view, while the default of straight down keeps it level.
	if (cameraFacing != 0)
		CameraGetDirection(reference);
	float width = 1.0f;
	std::size_t newer = newest;
	for (std::uint32_t row = 0; row < rows; ++row) {
		const std::int32_t fromOldest = sampleCount - 1 - static_cast<std::int32_t>(row);
		const auto slot = static_cast<std::size_t>(SlotOf(fromOldest));
		const float* p = &samplePoints[slot * 3];
		// The first row uses its own direction, and each older row that of the sample one step
		// newer.
		const float* d = &sampleDirections[newer * 3];
		float a[3];
		float b[3];
		Cross(reference, d, a);
		NormaliseOrZero(a);
		Cross(d, a, b);
		NormaliseOrZero(b);
		// The unsigned sum may wrap; read as signed, the difference is negative for a sample past
		// its end, which gives alpha 0 below.
		const auto remaining = static_cast<std::int32_t>(sampleTicks[slot] + sampleLifetime - now);
		const float sampleAlpha = alphaPerMs * static_cast<float>(remaining);
		const std::uint32_t vertexColour =
			WithAlpha(colour, sampleAlpha >= 255.0f ? 255 : sampleAlpha > 0.0f ? static_cast<std::int32_t>(sampleAlpha) : 0);
		// Neighbouring samples get u 0 and 1 in turn, so each band between two rows spans the
		// texture once.
		const float u = (fromOldest & 1) != 0 ? 1.0f : 0.0f;
		for (std::uint32_t s = 0; s < section; ++s) {
			const float* c = &crossSection[s * 3];
			BatchVertex& vertex = out[row * section + s];
			vertex.x = p[0] + width * (c[0] * a[0] + c[1] * b[0] + c[2] * d[0]);
			vertex.y = p[1] + width * (c[0] * a[1] + c[1] * b[1] + c[2] * d[1]);
			vertex.z = p[2] + width * (c[0] * a[2] + c[1] * b[2] + c[2] * d[2]);
			vertex.colour = vertexColour;
			vertex.u = u;
			vertex.v = static_cast<float>(s) / static_cast<float>(section - 1);
		}
		width *= widthDecay;
		newer = slot;
	}
	// Claims the vertices just written; without it the next piece would be given the same place.
	batch.verticesUsed += pieceVertices;
}

// ---- the beam ----

G3DEBeam::G3DEBeam(G3DMaterialSet* set, std::int32_t frames, float endWidth, float startWidth, float tile, float sx,
	float sy, float sz, float ex, float ey, float ez, float lifetimeSeconds, float cycle, std::int32_t innerPoints,
	float kink, float shakeAmount)
	: materialSet(set),
	  start{sx, sy, sz},
	  end{ex, ey, ez},
	  frameCount(std::max(frames, 1)),
	  shake(shakeAmount),
	  halfEndWidth(endWidth / 2.0f),
	  halfStartWidth(startWidth / 2.0f),
	  tileLength(tile)
{
	// 32766 inner points make 32768 points and 65536 vertices, the last numbered 65535, the
	// highest a 16-bit index reaches.
	const std::int32_t inner = std::clamp(innerPoints, 0, MAX_INNER_POINTS);
	pointCount = inner + 2;

	// Both kink states of every inner point; the ends never move.
	kinkOffsets.assign(static_cast<std::size_t>(pointCount) * 2, 0.0f);
	const float d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
	const float reach = Length(d) * kink;
	for (std::int32_t j = 1; j <= inner; ++j) {
		// A beam 10 units long with kink 0.3 has a reach of 3, so offsets fall between -1.5 and
		// 1.5 units.
		kinkOffsets[static_cast<std::size_t>(j) * 2] = RandomFloat(-reach / 2.0f, reach / 2.0f);
		kinkOffsets[static_cast<std::size_t>(j) * 2 + 1] = RandomFloat(-reach / 2.0f, reach / 2.0f);
	}

	// Without a lifetime the beam lasts a second and its frames step by the cycle.
	lifetime = MillisecondsOf(lifetimeSeconds);
	const auto frameDivisor = static_cast<std::uint32_t>(frameCount);
	if (lifetime == 0) {
		lifetime = NO_LIFETIME_MS;
		// A cycle of 0.5 s over 8 frames gives 500 / 8 = 62 ms a frame; the division drops the
		// rest.
		framePeriod = MillisecondsOf(cycle) / frameDivisor;
	} else {
		framePeriod = lifetime / frameDivisor;
	}

	vertexCount = static_cast<std::uint32_t>(pointCount) * 2;
	indexCount = static_cast<std::uint32_t>(inner + 1) * 6;
	indexPattern.reserve(indexCount);
	for (std::int32_t i = 0; i <= inner; ++i) {
		const auto at = [&](std::int32_t n) { return static_cast<std::uint16_t>(2 * i + n); };
		// Neighbouring segments share a pair of vertices: segment 1 is 2, 3, 4 and 4, 3, 5.
		indexPattern.insert(indexPattern.end(), {at(0), at(1), at(2), at(2), at(1), at(3)});
	}
}

G3DEBeam::~G3DEBeam() = default;

float G3DEBeam::KinkWeight(float r)
{
	if (r < KINK_START)
		return 0.0f;
	if (r < KINK_START + KINK_SPAN)
		return (r - KINK_START) / KINK_SPAN;
	return 1.0f;
}

std::uint32_t G3DEBeam::FrameAt(std::uint32_t age) const { return framePeriod != 0 ? age / framePeriod : 0; }

void G3DEBeam::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		startTick = now;
	}
	// The beam may still be queued on this last update, when its age is past lifetime; Render
	// therefore caps its share at 1.
	if (IsAfter(now, startTick + lifetime))
		owner = nullptr;
	if (TerrainField.IsPointVisible(start) || TerrainField.IsPointVisible(end))
		SubmitItem(this, materialSet);
}

void G3DEBeam::Render(std::uint32_t)
{
	if (!TerrainField.IsPointVisible(start) && !TerrainField.IsPointVisible(end))
		return;
	std::uint32_t baseVertex = 0;
	BatchVertex* out = ReservePiece(vertexCount, indexCount, baseVertex);
	if (out == nullptr || !MeshBatch.AppendIndices(baseVertex, indexCount, indexPattern.data()))
		return;

	// The fade by the material's blend kind.
	const std::uint32_t age = EffectFrameTick() - startTick;
	const float r = std::min(1.0f, static_cast<float>(age) / static_cast<float>(lifetime));
	std::uint32_t startColour = FrameColour(materialSet);
	std::uint32_t endColour = startColour;
	const G3DMaterial* material = FrameMaterial(materialSet);
	const float alpha = static_cast<float>(startColour >> 24);
	switch (material != nullptr ? material->BlendMode() : 0) {
	case 2: {
		// The start fades with the square of what is left and the end faster still: at alpha 255
		// and r 0.5 the start has 63 and the end 31.
		const auto startAlpha = static_cast<std::int32_t>(alpha * (1.0f - r) * (1.0f - r));
		startColour = WithAlpha(startColour, startAlpha);
		endColour = WithAlpha(endColour, static_cast<std::int32_t>(static_cast<float>(startAlpha) * (1.0f - r)));
		break;
	}
	case 3:
		// The start is gone by half of the life, while the end keeps its full alpha until then and
		// fades over the second half: at r 0.75 and alpha 255 the end has 127.
		startColour = WithAlpha(startColour, static_cast<std::int32_t>(alpha * std::max(0.0f, 1.0f - 2.0f * r)));
		endColour = WithAlpha(endColour, static_cast<std::int32_t>(alpha * std::min(1.0f, 2.0f * (1.0f - r))));
		break;
	case 4:
		startColour = ScaleRgb(startColour, std::max(0.0f, 1.0f - 2.0f * r));
		endColour = ScaleRgb(endColour, std::min(1.0f, 2.0f * (1.0f - r)));
		break;
	default:
		break;
	}

	// The texture frames stand stacked along v.
	const std::uint32_t frame = FrameAt(age);
	// Frame 2 of 8 covers v from 0.25 to 0.375.
	const float v0 = static_cast<float>(frame) / static_cast<float>(frameCount);
	const float v1 = static_cast<float>(frame + 1) / static_cast<float>(frameCount);

	const float d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
	const float length = Length(d);
	// A tile length of 0 stretches the texture once over the beam; otherwise 20 units with tiles
	// of 5 repeat it 4 times.
	const float repeats = tileLength != 0.0f ? length / tileLength : 1.0f;
	const float segments = static_cast<float>(pointCount - 1);
	const float kinkWeight = KinkWeight(r);
	float view[4];
	CameraGetDirection(view);
	float side[3] = {0.0f, 0.0f, 0.0f};
	if (length > 0.0f) {
		const float along[3] = {d[0] / length, d[1] / length, d[2] / length};
		// Square to both the view and the beam, so that the strip turns its flat side to the
		// camera.
		Cross(view, along, side);
		NormaliseOrZero(side);
	}
	float s[3] = {start[0], start[1], start[2]};
	if (shake != 0.0f) {
		for (float& c : s)
			c += static_cast<float>(std::rand()) * shake / 32767.0f;
	}

	for (std::int32_t j = 0; j < pointCount; ++j) {
		const float t = static_cast<float>(j) / segments;
		const float first = kinkOffsets[static_cast<std::size_t>(j) * 2];
		const float second = kinkOffsets[static_cast<std::size_t>(j) * 2 + 1];
		const float q = first + (second - first) * kinkWeight;
		const float halfWidth = halfStartWidth + (halfEndWidth - halfStartWidth) * t;
		const std::uint32_t colour = LerpColour(startColour, endColour, t);
		const float u = static_cast<float>(j) * repeats / segments;
		// d comes from the unshaken ends, so a shake shifts every point of the strip by the same
		// amount, the far end included.
		const float p[3] = {s[0] + d[0] * t, s[1] + d[1] * t, s[2] + d[2] * t};
		BatchVertex& left = out[j * 2];
		BatchVertex& right = out[j * 2 + 1];
		left = {p[0] + side[0] * (q - halfWidth), p[1] + side[1] * (q - halfWidth), p[2] + side[2] * (q - halfWidth),
			colour, u, v0};
		right = {p[0] + side[0] * (q + halfWidth), p[1] + side[1] * (q + halfWidth), p[2] + side[2] * (q + halfWidth),
			colour, u, v1};
	}
	MeshBatch.verticesUsed += vertexCount;
}
