// The particle tail's own drawing: the quads of its live particles, camera-facing, written
// straight into the renderer's shared mesh batch while the blended pass has the tail's
// material active.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/View/CameraView.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// The vertex of the mesh batch: position, ARGB colour, texture coordinates.
struct TailVertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};
static_assert(sizeof(TailVertex) == 24, "the mesh batch's stride");

struct Basis {
	float x[3];
	float y[3];
	float z[3];
};

void Cross(const float a[3], const float b[3], float out[3])
{
	out[0] = a[1] * b[2] - a[2] * b[1];
	out[1] = a[2] * b[0] - a[0] * b[2];
	out[2] = a[0] * b[1] - a[1] * b[0];
}

// To unit length, scaled; a vector without length stays zero.
void NormaliseScaled(float v[3], float scale)
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	const float k = length > 0.0f ? scale / length : 0.0f;
	for (int a = 0; a < 3; ++a)
		v[a] *= k;
}

// Columns X, Y and Z of a billboard matrix, scaled.
Basis BillboardBasis(std::uint32_t options, float size)
{
	float m[16];
	if ((options & G3DETail::OPTION_BILLBOARD_2) != 0)
		GetBillboardMatrix2(m);
	else if ((options & G3DETail::OPTION_BILLBOARD_3) != 0)
		GetBillboardMatrix3(m);
	else
		GetBillboardMatrix(m);
	Basis b;
	for (int r = 0; r < 3; ++r) {
		b.x[r] = m[r * 4 + 0] * size;
		b.y[r] = m[r * 4 + 1] * size;
		b.z[r] = m[r * 4 + 2] * size;
	}
	return b;
}

// The basis of a spun particle: turned by its angle about the direction to the camera.
Basis SpunBasis(const float toCamera[3], float degrees, float size)
{
	const float radians = degrees * DEGREES_TO_RADIANS;
	const float v[3] = {std::sin(radians), std::cos(radians), 0.0f};
	Basis b;
	Cross(v, toCamera, b.x);
	NormaliseScaled(b.x, 1.0f);
	Cross(toCamera, b.x, b.y);
	NormaliseScaled(b.y, size);
	NormaliseScaled(b.x, size);
	for (int a = 0; a < 3; ++a)
		b.z[a] = toCamera[a] * size;
	return b;
}

// The mesh frame that holds an array for an animation frame: the frame's own entry of the
// table when the array is animated (the table's last entry beyond it), else the first; a
// frame without the array falls back to the nearest one before it that has one.
template <typename T>
const T* FrameArray(const G3DMesh& mesh, std::int32_t key, bool animated, T* G3DMeshFrame::*array)
{
	std::uint32_t f = 0;
	if (animated && mesh.frameTable != nullptr && mesh.frameTableCount != 0) {
		const std::uint32_t k = std::min(static_cast<std::uint32_t>(std::max(key, 0)), mesh.frameTableCount - 1);
		f = mesh.frameTable[k] < mesh.meshFrameCount ? mesh.frameTable[k] : 0;
	}
	while (f > 0 && mesh.meshFrames[f].*array == nullptr)
		--f;
	return mesh.meshFrames[f].*array;
}

// The material a particle's frame draws with: its entry of the set's table, material 0 for a
// frame beyond it.
std::uint32_t MaterialOfFrame(const G3DMaterialSet& set, std::int32_t frame)
{
	if (set.frameTable == nullptr || frame < 0 || static_cast<std::uint32_t>(frame) >= set.frameCount)
		return 0;
	return set.frameTable[frame];
}

}  // namespace

void G3DETail::Render(std::uint32_t materialIndex)
{
	const G3DMesh* const sprite = mesh;
	const G3DMaterialSet* const set = materials;
	G3DBatch& batch = MeshBatch;
	if (RendererInstance == nullptr || sprite == nullptr || set == nullptr || liveCount == 0 ||
		batch.vertexBuffer == nullptr || batch.indices == nullptr || !TerrainField.IsPointVisible(head))
		return;

	// The particles of this material; all of them when the set has only one.
	const bool all = set->count == 1;
	std::uint32_t drawn = 0;
	for (std::uint32_t n = 0; n < liveCount; ++n)
		if (all || MaterialOfFrame(*set, frames[Slot(n)]) == materialIndex)
			++drawn;
	const std::uint32_t indexCount = drawn * indicesPerSprite;
	if (drawn == 0 || vertexCount > batch.vertexCapacity || indexCount > batch.indexCapacity)
		return;

	// Room for the whole ring. With nothing of this material group pending yet (no index),
	// earlier groups' vertices are already drawn and the batch simply starts again.
	if (batch.indicesUsed == 0 && batch.verticesUsed + vertexCount > batch.vertexCapacity)
		batch.verticesUsed = 0;
	batch.Reserve(vertexCount, indexCount);
	if (batch.vertexPointer == nullptr)
		batch.Begin(batch.vertexCapacity);
	if (batch.vertexPointer == nullptr)
		return;
	const std::uint32_t base = batch.verticesUsed;
	for (std::uint32_t k = 0; k < indexCount; ++k)
		batch.indices[batch.indicesUsed++] = static_cast<std::uint16_t>(base + indexList[k]);

	// The quads, packed from the first slot on, oldest particle first.
	const bool animatedPositions = (sprite->perFrameFlags & G3DMesh::PER_FRAME_POSITIONS) != 0;
	const bool animatedUvs = (sprite->perFrameFlags & G3DMesh::PER_FRAME_UVS) != 0;
	const bool hasColours = (sprite->perFrameFlags & G3DMesh::HAS_COLOURS) != 0;
	const Basis fixed = BillboardBasis(options, size);
	float toCamera[4] = {0, 0, 0, 0};
	if (angles != nullptr)
		CameraGetReverseDirection(toCamera);
	const std::uint32_t now = RendererInstance->frameTick;
	auto* out = static_cast<TailVertex*>(batch.vertexPointer) + base;
	for (std::uint32_t n = 0; n < liveCount; ++n) {
		const std::uint32_t slot = Slot(n);
		const std::int32_t frame = frames[slot];
		if (!all && MaterialOfFrame(*set, frame) != materialIndex)
			continue;
		const Basis b = angles != nullptr ? SpunBasis(toCamera, angles[slot], size) : fixed;
		const float* corners = FrameArray(*sprite, frame, animatedPositions, &G3DMeshFrame::positions);
		const float* uvs = FrameArray(*sprite, frame, animatedUvs, &G3DMeshFrame::uvs);
		const std::uint32_t* colours = hasColours ? FrameArray(*sprite, frame, true, &G3DMeshFrame::colours) : nullptr;
		// Alpha falls with the age; such particles never outlive their lifetime.
		float alphaScale = 1.0f;
		if ((options & OPTION_FADE) != 0) {
			const auto age = static_cast<std::int32_t>(now - births[slot]);
			alphaScale = std::clamp(1.0f - static_cast<float>(age) / static_cast<float>(lifetimeMs), 0.0f, 1.0f);
		}
		const float* p = &positions[std::size_t{slot} * 3];
		for (std::uint32_t v = 0; v < verticesPerSprite; ++v) {
			const float* c = corners != nullptr ? corners + std::size_t{v} * 3 : nullptr;
			const float cx = c != nullptr ? c[0] : 0.0f;
			const float cy = c != nullptr ? c[1] : 0.0f;
			const float cz = c != nullptr ? c[2] : 0.0f;
			TailVertex& vertex = *out++;
			vertex.x = p[0] + b.x[0] * cx + b.y[0] * cy + b.z[0] * cz;
			vertex.y = p[1] + b.x[1] * cx + b.y[1] * cy + b.z[1] * cz;
			vertex.z = p[2] + b.x[2] * cx + b.y[2] * cy + b.z[2] * cz;
			std::uint32_t colour = colours != nullptr ? colours[v] : WHITE;
			if ((options & OPTION_FADE) != 0) {
				const auto alpha = static_cast<std::uint32_t>(static_cast<float>(colour >> 24) * alphaScale);
				colour = (colour & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24);
			}
			vertex.colour = colour;
			vertex.u = uvs != nullptr ? uvs[std::size_t{v} * 2] : 0.0f;
			vertex.v = uvs != nullptr ? uvs[std::size_t{v} * 2 + 1] : 0.0f;
		}
	}
	batch.verticesUsed += vertexCount;
}
