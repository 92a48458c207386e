// The terrain's ground-decal queues and their drawing: lights, blob shadows, selection
// marks, auras, explosion marks and ground markers pushed by effects and the battle during
// a frame, drawn over the terrain cells each decal covers (from the projected terrain
// vertices, so that a decal follows the ground exactly) and emptied after the frame; and the
// wakes that fall on liquids, which the liquids draw.
#include <cmath>
#include <cstdint>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/TerrainQuadBatch.h"

namespace {

constexpr float CELLS_PER_UNIT = 0.4f;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;  // SRCALPHA, INVSRCALPHA
constexpr std::uint32_t BLEND_GLOW = 3;      // SRCALPHA, ONE
constexpr std::uint32_t BLEND_ADD = 4;       // ONE, ONE
constexpr std::uint32_t ADDRESS_CLAMP = 3;   // D3DTADDRESS_CLAMP
constexpr std::uint32_t MS_PER_AURA_FRAME = 100;

// Copies a record into a queue while it has room.
template <class T>
void Push(T* queue, std::uint32_t& count, const T& record)
{
	if (count < G3DField::DECAL_QUEUE_CAPACITY)
		queue[count++] = record;
}

// The cell of a scaled coordinate (world units x 0.4), truncated toward zero, the value
// first held to just beyond the largest grid so that the conversion cannot overflow.
std::int32_t ClampedCell(float scaled)
{
	const float limit = static_cast<float>(G3DField::MAX_SIDE + 1);
	if (scaled < -1.0f)
		return -1;
	if (scaled > limit)
		return G3DField::MAX_SIDE + 1;
	return static_cast<std::int32_t>(scaled);
}

// The cells a decal of radius r at (x, z) covers, clipped to the visible rectangle and the
// field: left, top, right, bottom. False when none is left, for a radius that is not above
// 0 and for positions that are no numbers.
bool CoveredCells(const G3DField& field, float x, float z, float r, std::int32_t out[4])
{
	if (!(r > 0.0f) || std::isnan(x) || std::isnan(z))
		return false;
	const float columnFrom = (x - r) * CELLS_PER_UNIT;
	const float columnTo = x * CELLS_PER_UNIT + r * CELLS_PER_UNIT;
	const float rowFrom = (z - r) * CELLS_PER_UNIT;
	const float rowTo = z * CELLS_PER_UNIT + r * CELLS_PER_UNIT;
	if (std::isnan(columnFrom) || std::isnan(columnTo) || std::isnan(rowFrom) || std::isnan(rowTo))
		return false;
	const std::int32_t* rect = field.visibleRect;
	const auto larger = [](std::int32_t a, std::int32_t b) { return a > b ? a : b; };
	const auto smaller = [](std::int32_t a, std::int32_t b) { return a < b ? a : b; };
	out[0] = larger(larger(ClampedCell(columnFrom), rect[0]), 0);
	out[1] = larger(larger(ClampedCell(rowFrom), rect[1]), 0);
	out[2] = smaller(smaller(ClampedCell(columnTo), rect[2]), field.width - 1);
	out[3] = smaller(smaller(ClampedCell(rowTo), rect[3]), field.height - 1);
	return out[0] <= out[2] && out[1] <= out[3];
}

std::size_t CellIndex(const G3DField& field, std::int32_t column, std::int32_t row)
{
	return static_cast<std::size_t>(row) * static_cast<std::size_t>(field.width) + static_cast<std::size_t>(column);
}

// Drawing needs cells in view and the per-cell arrays of a loaded field. While nothing is
// in view the rectangle is all -1 and no cell may be looked up by it.
bool CanDrawDecals(const G3DField& field)
{
	const std::size_t cellTotal = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
	return field.visibleRect[0] >= 0 && field.visibleRect[1] >= 0 && field.visibleRect[2] >= 0 && field.visibleRect[3] >= 0 &&
		field.width > 0 && field.height > 0 && field.inView.size() == cellTotal && field.seen.size() == cellTotal &&
		TerrainMesh(field) != nullptr;
}

// Binds the texture and blending of a decal kind, blending on, depth writing off, clamped
// addressing. False for a kind without a drawing or without its texture.
bool BeginDecalKind(G3DField& field, G3D& renderer, std::uint32_t kind, G3DTexture* texture)
{
	G3DTexture* bound = nullptr;
	std::uint32_t blend = BLEND_BY_ALPHA;
	switch (kind) {
	case G3DField::DECAL_LIGHT:
		bound = texture != nullptr ? texture : field.decalTextures[kind];
		blend = BLEND_ADD;
		renderer.SetAlphaTest(false);
		break;
	case G3DField::DECAL_SHADOW:
		bound = GroundMarkTexture;  // the renderer's blob shadow
		break;
	case G3DField::DECAL_SELECT_MARK:
		bound = field.decalTextures[kind];
		renderer.SetAlphaTest(true);
		break;
	case G3DField::DECAL_AURA_FIRST:
	case G3DField::DECAL_AURA_FIRST + 1:
	case G3DField::DECAL_AURA_FIRST + 2: {
		// The animation's frame of the moment, with its own blending.
		G3DMaterialSet* set = field.auraAnimations[kind - G3DField::DECAL_AURA_FIRST];
		G3DMaterial* material =
			set != nullptr ? set->GetFrameMaterial(static_cast<std::int32_t>(renderer.frameTick / MS_PER_AURA_FRAME)) : nullptr;
		if (material == nullptr)
			return false;
		material->Activate(1);
		break;
	}
	case G3DField::DECAL_MARK:
		bound = field.decalTextures[kind];
		break;
	case G3DField::DECAL_GROUND_MARKER:
		bound = field.decalTextures[kind];
		blend = BLEND_GLOW;
		break;
	default:
		return false;
	}
	const bool aura = kind >= G3DField::DECAL_AURA_FIRST && kind < G3DField::DECAL_AURA_FIRST + G3DField::AURA_KINDS;
	if (!aura) {
		if (bound == nullptr)
			return false;
		bound->Activate();
		renderer.SetBlendMode(blend);
	}
	renderer.SetAlphaBlend(true);
	renderer.SetZWrite(false);
	renderer.SetAddressU(ADDRESS_CLAMP);
	renderer.SetAddressV(ADDRESS_CLAMP);
	// The states were set behind the materials' back: the next material sets its own again.
	renderer.lastMaterial = nullptr;
	return true;
}

// Writes the in-view cells of range (left, top, right, bottom) as quads whose texture is the
// decal's square of side 2 x radius about (x, z), turned by (sine, cosine); false when the
// batch takes no more.
bool WriteDecalCells(G3DField& field, TerrainQuadBatch& batch, const std::int32_t range[4], float x, float z,
	float radius, std::uint32_t colour, float sine, float cosine)
{
	const float scale = 1.0f / (2.0f * radius);
	for (std::int32_t row = range[1]; row <= range[3]; ++row) {
		for (std::int32_t column = range[0]; column <= range[2]; ++column) {
			const std::size_t cell = CellIndex(field, column, row);
			if (field.inView[cell] == 0)
				continue;
			TerrainVertex* quad = batch.AddCell(static_cast<std::uint32_t>(cell), colour);
			if (quad == nullptr)
				return false;
			const std::uint16_t* corners = batch.Corners(static_cast<std::uint32_t>(cell));
			for (int c = 0; c < 4; ++c) {
				const float* p = batch.World(corners[c]);
				const float a = (p[0] - x) * scale;
				const float b = (p[2] - z) * scale;
				quad[c].u = a * cosine - b * sine + 0.5f;
				quad[c].v = b * cosine + a * sine + 0.5f;
			}
		}
	}
	return true;
}

}  // namespace

// ---- queues ----

void G3DField::QueueLight(const DiscDecal& decal) { Push(lightDecals, lightDecalCount, decal); }
void G3DField::QueueShadow(const DiscDecal& decal) { Push(shadowDecals, shadowDecalCount, decal); }
void G3DField::QueueSelectMark(const DiscDecal& decal) { Push(selectMarkDecals, selectMarkDecalCount, decal); }
void G3DField::QueueAura1(const DiscDecal& decal) { Push(auraDecals[0], auraDecalCount[0], decal); }
void G3DField::QueueAura2(const DiscDecal& decal) { Push(auraDecals[1], auraDecalCount[1], decal); }
void G3DField::QueueAura3(const DiscDecal& decal) { Push(auraDecals[2], auraDecalCount[2], decal); }
void G3DField::QueueMark(const RotatedDecal& decal) { Push(markDecals, markDecalCount, decal); }

void G3DField::ResetDecalQueues()
{
	lightDecalCount = 0;
	shadowDecalCount = 0;
	selectMarkDecalCount = 0;
	for (std::uint32_t& count : auraDecalCount)
		count = 0;
	markDecalCount = 0;
	groundMarkerDecalCount = 0;
}

// ---- drawing ----

void G3DField::DrawDiscDecals(std::uint32_t count, const DiscDecal* entries, std::uint32_t kind, G3DTexture* texture)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr || count == 0 || entries == nullptr || !CanDrawDecals(*this) ||
		!BeginDecalKind(*this, *renderer, kind, texture))
		return;
	TerrainQuadBatch batch(*this, TERRAIN_VERTEX_CAPACITY);
	for (std::uint32_t i = 0; i < count && batch.Ready(); ++i) {
		const DiscDecal& decal = entries[i];
		// A light above the ground lights a smaller disc, and none from its radius up.
		float r = decal.radius;
		if (kind == DECAL_LIGHT && decal.y != DECAL_NO_HEIGHT) {
			const float point[4] = {decal.x, 0.0f, decal.z, 1.0f};
			float ground[4];
			const float h = decal.y - GetHeight(ground, point, 0)[1];
			if (!(decal.radius > h))
				continue;
			r = std::sqrt(decal.radius * decal.radius - h * h);
		}
		std::int32_t range[4];
		if (!CoveredCells(*this, decal.x, decal.z, r, range))
			continue;
		if (!WriteDecalCells(*this, batch, range, decal.x, decal.z, r, decal.colour, 0.0f, 1.0f))
			return;
	}
}

void G3DField::DrawRotatedDecals(std::uint32_t count, const RotatedDecal* entries, std::uint32_t kind, bool onlySeen)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr || count == 0 || entries == nullptr || !CanDrawDecals(*this) ||
		!BeginDecalKind(*this, *renderer, kind, nullptr))
		return;
	TerrainQuadBatch batch(*this, TERRAIN_VERTEX_CAPACITY);
	for (std::uint32_t i = 0; i < count && batch.Ready(); ++i) {
		const RotatedDecal& decal = entries[i];
		std::int32_t range[4];
		if (!CoveredCells(*this, decal.x, decal.z, decal.radius, range))
			continue;
		// A mark on ground the side does not see stays hidden.
		if (onlySeen) {
			bool anySeen = false;
			for (std::int32_t row = range[1]; row <= range[3] && !anySeen; ++row) {
				for (std::int32_t column = range[0]; column <= range[2] && !anySeen; ++column) {
					const std::size_t cell = CellIndex(*this, column, row);
					anySeen = inView[cell] != 0 && seen[cell] != 0;
				}
			}
			if (!anySeen)
				continue;
		}
		if (!WriteDecalCells(*this, batch, range, decal.x, decal.z, decal.radius, decal.colour, decal.sine,
				decal.cosine))
			return;
	}
}
