/*
 * Turns one stored liquid area of a terrain file into a mesh with its particles. Read takes the
 * material, cells and emitters from the file, the version deciding which parts are stored, drops
 * the cells outside the field and passes the rest to BuildMesh. BuildMesh sorts the cells and
 * makes one vertex for each field corner they touch, averaging flow and level over the cells that
 * meet there. SpawnParticle then fills free slots of the pool that Read has sized. The material is
 * held through a counted handle tied to the renderer's serial.
 */
#include "World/Terrain/LiquidArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DXFile.h"

namespace {

// Each threshold is the first version with that feature, and they are not listed in order: a file
// of version 0x20001116 has full cell records but still takes a built-in material.
constexpr std::uint32_t VERSION_OWN_MATERIAL = 0x20001117;
constexpr std::uint32_t VERSION_CELL_RECORDS = 0x20001116;
constexpr std::uint32_t VERSION_EMITTERS = 0x20001121;
constexpr std::uint32_t WATER_BLEND_MODE = 2;
constexpr std::uint32_t WATER_COLOUR = 0x70FFFFFF;
constexpr std::uint32_t MAGMA_COLOUR = 0xFFFFFFFF;
constexpr float MAGMA_SINK = 0.3f;  // magma lies a little below its cells' level
constexpr float PI = 3.14159265358979f;

static_assert(sizeof(LiquidCell) == LiquidArea::CELL_RECORD_BYTES, "cells are read as stored");
static_assert(sizeof(LiquidEmitter) == LiquidArea::EMITTER_RECORD_BYTES, "emitters are read as stored");

// The material of a file older than the areas' own material lists: white, with the
// built-in texture of its kind.
void MakeBuiltInMaterial(G3D& renderer, G3DMaterialSet& set, std::int32_t type)
{
	const std::uint32_t white = 0xFFFFFFFF;
	set.SetColours(&white, &white, &white, &white);
	// Any other type stays plain white without a texture, and only water has its blend mode set
	// here.
	if (type == LiquidArea::MAGMA) {
		set.SetTexture(renderer.LoadTexture("magma.bmp"));
	} else if (type == LiquidArea::WATER) {
		set.SetTexture(renderer.LoadTexture("water.bmp"));
		set.SetBlendModeAll(WATER_BLEND_MODE);
	}
}

// The alpha of a water vertex over ground at h under a surface at level: shallow water
// fades out at the shore.
std::uint32_t DepthAlpha(float level, float h)
{
	const float depth = level - h;
	if (depth > 3.0f)
		return 150;
	// The ramp meets the deep value without a step: a depth of 1.5 gives 0.5 x 120 + 30 = 90, and
	// a depth of 3.0 gives 150. At 0.1 or less, and where the ground rises above the surface, the
	// vertex is fully transparent.
	if (depth > 0.1f)
		return static_cast<std::uint32_t>(depth / 3.0f * 120.0f + 30.0f);
	return 0;
}

}  // namespace

void MaterialSetRelease::operator()(G3DMaterialSet* set) const
{
	// A handle can outlive its renderer. The serial tells a later renderer from the one that was
	// current when the set was taken, and a set of an earlier one is left alone.
	if (RendererInstance != nullptr && RendererInstance->serial == serial)
		RendererInstance->ReleaseMaterialSet(set);
}

MaterialSetRef HoldMaterialSet(G3DMaterialSet* set)
{
	if (set == nullptr || RendererInstance == nullptr)
		return MaterialSetRef(nullptr, MaterialSetRelease{});
	// This reference is the one the handle's deleter gives back, so every handle must come from
	// here.
	++set->refCount;
	return MaterialSetRef(set, MaterialSetRelease{RendererInstance->serial});
}

// Failed means that there is no renderer or the data cannot be read. Dropped means that there is
// nothing to build: no cells, none inside the field, or too many corners for 16-bit indices.
// Except for a count of zero, a Dropped area has been read to its end.
LiquidArea::ReadResult LiquidArea::Read(G3DXFile& file, std::uint32_t version, const LiquidFieldView& field)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return ReadResult::Failed;

	std::uint32_t rawType = 0;
	if (!file.ReadU32(rawType))
		return ReadResult::Failed;
	type = static_cast<std::int32_t>(rawType);

	G3DMaterialSet* set = renderer->CreateMaterialSet();
	// Held before the chunk is read, so that the early returns below leave the reference with the
	// handle.
	material = HoldMaterialSet(set);
	if (version >= VERSION_OWN_MATERIAL) {
		if (!set->ReadChunk(file))
			return ReadResult::Failed;
	} else {
		MakeBuiltInMaterial(*renderer, *set, type);
	}

	std::uint32_t count = 0;
	if (!file.ReadU32(count))
		return ReadResult::Failed;
	if (count == 0)
		return ReadResult::Dropped;

	// The counts are bounded by what the file still holds, before anything is allocated.
	const bool cellRecords = version >= VERSION_CELL_RECORDS;
	const std::uint32_t recordBytes = cellRecords ? CELL_RECORD_BYTES : OLD_CELL_RECORD_BYTES;
	const std::uint32_t fieldCells = static_cast<std::uint32_t>(field.width) * static_cast<std::uint32_t>(field.height);
	// Dividing the bytes left, rather than multiplying the count, keeps a huge count from wrapping
	// in 32 bits; the byte size computed for the read below then fits as well.
	if (count > file.Left() / recordBytes || count > fieldCells)
		return ReadResult::Failed;
	liquidCells.assign(count, LiquidCell{});
	if (cellRecords) {
		if (!file.Read(boundsMin, sizeof boundsMin) || !file.Read(boundsMax, sizeof boundsMax) ||
			!file.Read(liquidCells.data(), count * CELL_RECORD_BYTES))
			return ReadResult::Failed;
	} else {
		if (!file.Read(boundsMin, 2) || !file.Read(boundsMax, 2))
			return ReadResult::Failed;
		// Old records hold only column and row, so level and flow keep the defaults of LiquidCell.
		for (LiquidCell& cell : liquidCells) {
			if (!file.ReadU8(cell.column) || !file.ReadU8(cell.row))
				return ReadResult::Failed;
		}
	}

	if (version >= VERSION_EMITTERS) {
		std::uint32_t emitterCount = 0;
		if (!file.ReadU32(emitterCount) || emitterCount > file.Left() / EMITTER_RECORD_BYTES)
			return ReadResult::Failed;
		emitters.assign(emitterCount, LiquidEmitter{});
		if (!file.Read(emitters.data(), emitterCount * EMITTER_RECORD_BYTES))
			return ReadResult::Failed;
	}

	// Cells outside the field have no corners to build on: they are left out.
	liquidCells.erase(std::remove_if(liquidCells.begin(), liquidCells.end(),
						  [&](const LiquidCell& cell) {
							  return cell.column >= field.width || cell.row >= field.height;
						  }),
		liquidCells.end());
	if (liquidCells.empty())
		return ReadResult::Dropped;
	cellCount = static_cast<std::uint32_t>(liquidCells.size());

	// The bounds as the cells give them.
	std::uint8_t minColumn = 128, minRow = 128, maxColumn = 0, maxRow = 0;
	for (const LiquidCell& cell : liquidCells) {
		minColumn = std::min(minColumn, cell.column);
		minRow = std::min(minRow, cell.row);
		maxColumn = std::max(maxColumn, cell.column);
		maxRow = std::max(maxRow, cell.row);
	}
	// The stored bounds are overwritten because they may still include cells that were just
	// removed.
	boundsMin[0] = minColumn;
	boundsMin[1] = minRow;
	boundsMax[0] = maxColumn;
	boundsMax[1] = maxRow;

	// Every vertex is a distinct field corner, and the draw numbers them with 16 bits (the
	// corners are recorded in 16 bits too): a larger grid would wrap the indices.
	const std::uint64_t corners = (static_cast<std::uint64_t>(field.width) + 1) * (static_cast<std::uint64_t>(field.height) + 1);
	if (corners > static_cast<std::uint64_t>(MAX_VERTICES) + 1)
		return ReadResult::Dropped;
	BuildMesh(field);
	if (!emitters.empty()) {
		// Two slots per emitter but only one spawn each, which leaves room for later particles.
		// Emitters are drawn at random, so one may start with several particles and another with
		// none.
		particles.assign(emitters.size() * 2, LiquidParticle{});
		for (std::size_t i = 0; i < emitters.size(); ++i)
			SpawnParticle(true);
	}
	return ReadResult::Kept;
}

// Expects a non-empty list of cells that all lie inside the field, and a corner count that fits 16
// bits; Read checks both before the call.
void LiquidArea::BuildMesh(const LiquidFieldView& field)
{
	const std::size_t fieldCells = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
	const std::size_t stride = static_cast<std::size_t>(field.width) + 1;
	const std::size_t corners = stride * (static_cast<std::size_t>(field.height) + 1);

	// Cells in row order, and where each lies.
	std::stable_sort(liquidCells.begin(), liquidCells.end(), [](const LiquidCell& a, const LiquidCell& b) {
		return a.row != b.row ? a.row < b.row : a.column < b.column;
	});
	cellCount = static_cast<std::uint32_t>(liquidCells.size());
	cellMap.assign(fieldCells, NO_CELL);
	for (std::uint32_t i = 0; i < cellCount; ++i) {
		const LiquidCell& cell = liquidCells[i];
		std::uint16_t& slot = cellMap[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(field.width) + cell.column];
		// When a cell is stored twice the map keeps the first, and the stable sort makes that the
		// first in file order. Both copies stay in the list and count in the averages and
		// triangles below.
		if (slot == NO_CELL)
			slot = static_cast<std::uint16_t>(i);
	}

	// Flow, level and the number of cells at every corner.
	std::vector<float> flowSum(corners * 2, 0.0f);
	std::vector<float> levelSum(corners, 0.0f);
	std::vector<std::uint32_t> touching(corners, 0);
	const auto cornerOf = [&](std::uint32_t column, std::uint32_t row) { return row * stride + column; };
	for (const LiquidCell& cell : liquidCells) {
		const std::size_t around[4] = {cornerOf(cell.column, cell.row), cornerOf(cell.column + 1u, cell.row),
			cornerOf(cell.column, cell.row + 1u), cornerOf(cell.column + 1u, cell.row + 1u)};
		for (std::size_t c : around) {
			flowSum[c * 2] += cell.flowU;
			flowSum[c * 2 + 1] += cell.flowV;
			levelSum[c] += cell.level;
			++touching[c];
		}
	}

	// The shared vertices: one per corner that a cell touches, in the order the cells meet them.
	const float s = type == WATER ? 0.4f : 0.25f;
	const std::uint32_t colour = type == WATER ? WATER_COLOUR : type == MAGMA ? MAGMA_COLOUR : 0;
	std::vector<std::int32_t> vertexAt(corners, -1);
	vertices.clear();
	vertexCorner.clear();
	triangles.clear();
	for (const LiquidCell& cell : liquidCells) {
		const std::uint32_t x = cell.column;
		const std::uint32_t z = cell.row;
		const std::size_t around[4] = {cornerOf(x, z), cornerOf(x + 1, z), cornerOf(x, z + 1), cornerOf(x + 1, z + 1)};
		const float uv[4][2] = {{static_cast<float>(x) * s, static_cast<float>(z) * s},
			{static_cast<float>(x) * s + s, static_cast<float>(z) * s},
			{static_cast<float>(x) * s, static_cast<float>(z) * s + s},
			{static_cast<float>(x) * s + s, static_cast<float>(z) * s + s}};
		std::uint16_t index[4];
		for (int i = 0; i < 4; ++i) {
			const std::size_t c = around[i];
			// The first cell to reach a corner fixes its texture coordinates and, for water, the
			// level its alpha is measured from. Neighbours would give the same coordinates: the
			// right edge of column 2 and the left edge of column 3 are both 3 x s.
			if (vertexAt[c] < 0) {
				Vertex v;
				if (field.vertexPositions != nullptr) {
					v.x = field.vertexPositions[c * 3];
					v.y = field.vertexPositions[c * 3 + 1];
					v.z = field.vertexPositions[c * 3 + 2];
				}
				v.colour = colour;
				v.u = uv[i][0];
				v.v = uv[i][1];
				if (type == WATER) {
					const float h = field.groundHeight != nullptr ? field.groundHeight(field.context, v.x, v.z) : 0.0f;
					// Only the colour part of the water constant survives; its alpha gives way to
					// the depth alpha.
					v.colour = (DepthAlpha(cell.level, h) << 24) | (colour & 0x00FFFFFFu);
				}
				vertexAt[c] = static_cast<std::int32_t>(vertices.size());
				vertices.push_back(v);
				vertexCorner.push_back(static_cast<std::uint16_t>(c));
			}
			index[i] = static_cast<std::uint16_t>(vertexAt[c]);
		}
		// Corners 0 and 1 lie on the cell's near row, 2 and 3 on the next. The two triangles share
		// the diagonal 1-2 and wind the same way.
		const std::uint16_t two[6] = {index[0], index[2], index[1], index[1], index[2], index[3]};
		triangles.insert(triangles.end(), two, two + 6);
	}

	// Per-vertex animation data.
	vertexCount = static_cast<std::uint32_t>(vertices.size());
	uvBase.resize(static_cast<std::size_t>(vertexCount) * 2);
	flow.resize(static_cast<std::size_t>(vertexCount) * 2);
	worldPositions.resize(static_cast<std::size_t>(vertexCount) * 4);
	baseHeight.resize(vertexCount);
	for (std::uint32_t i = 0; i < vertexCount; ++i) {
		Vertex& v = vertices[i];
		// Sunk before the position is copied, so that the vertex and its world position agree; the
		// base height keeps the cells' own level.
		if (type == MAGMA)
			v.y -= MAGMA_SINK;
		const std::size_t c = vertexCorner[i];
		// Never zero, since a vertex exists only where a cell touches the corner. Two cells with
		// flowU 0.2 and 0.4 give their shared corner 0.3.
		const float n = static_cast<float>(touching[c]);
		uvBase[i * 2] = v.u;
		uvBase[i * 2 + 1] = v.v;
		worldPositions[i * 4] = v.x;
		worldPositions[i * 4 + 1] = v.y;
		worldPositions[i * 4 + 2] = v.z;
		worldPositions[i * 4 + 3] = 1.0f;
		flow[i * 2] = flowSum[c * 2] / n;
		flow[i * 2 + 1] = flowSum[c * 2 + 1] / n;
		baseHeight[i] = levelSum[c] / n;
	}
	cellVisible.assign(cellCount, 0);
	// Sized for the case that every cell is drawn, six indices each.
	drawIndices.assign(static_cast<std::size_t>(cellCount) * 6, 0);
}

// Scans the whole list and returns the first match; level is left untouched when there is none.
bool LiquidArea::FindCell(std::int32_t column, std::int32_t row, float& level) const
{
	for (const LiquidCell& cell : liquidCells) {
		if (cell.column == column && cell.row == row) {
			level = cell.level;
			return true;
		}
	}
	return false;
}

void LiquidArea::SpawnParticle(bool randomAge)
{
	if (emitters.empty())
		return;
	// An age of 1 or more marks a free slot. With none free the spawn is skipped and the pool does
	// not grow.
	const auto free = std::find_if(particles.begin(), particles.end(), [](const LiquidParticle& p) { return p.age >= 1.0f; });
	if (free == particles.end())
		return;
	const LiquidEmitter& emitter = emitters[static_cast<std::size_t>(std::rand()) % emitters.size()];
	LiquidParticle& p = *free;
	// A random age staggers the first particles so that they do not all end together; staying
	// below 1 keeps their slots taken.
	p.age = randomAge ? RandomFloat(0.0f, 0.9f) : 0.0f;
	p.angle = emitter.angle;
	const float speed = RandomFloat(emitter.speed - 0.2f, emitter.speed + 0.2f);
	// The emitter's angle is in degrees in the ground plane: 0 points along x, 90 along z. The
	// upward part is at most a tenth of the speed.
	const float radians = emitter.angle * PI / 180.0f;
	p.velocity[0] = std::cos(radians) * speed;
	p.velocity[1] = RandomFloat(0.0f, 0.1f) * speed;
	p.velocity[2] = std::sin(radians) * speed;
	p.start[0] = RandomFloat(emitter.x - 0.3f, emitter.x + 0.3f);
	p.start[1] = emitter.y;
	p.start[2] = RandomFloat(emitter.z - 0.3f, emitter.z + 0.3f);
	std::memcpy(p.current, p.start, sizeof p.current);
}
