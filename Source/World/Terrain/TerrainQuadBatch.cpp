/*
 * Turns terrain cell numbers into quads in the field's dynamic vertex buffer and draws them in
 * batches. The constructor checks the mesh, the buffers and the projected positions and fixes the
 * batch size; a failed check leaves the batch not ready, and AddCell then returns null. The first
 * cell of a batch locks the buffer and the lock stays open until Flush, so a quad from AddCell may
 * be written to only until the next flush.
 */
#include "World/Terrain/TerrainQuadBatch.h"

#include <algorithm>

#include "Render/Device/G3DVertexBuffer.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"

namespace {

constexpr std::uint32_t VERTICES_PER_QUAD = 4;
constexpr std::uint32_t INDICES_PER_QUAD = 6;

}  // namespace

const G3DMesh* TerrainMesh(const G3DField& field)
{
	const G3DFrame* frame = field.fieldFrame.get();
	if (frame == nullptr || frame->visuals == nullptr)
		return nullptr;
	return frame->visuals->mesh;
}

TerrainQuadBatch::TerrainQuadBatch(G3DField& owner, std::uint32_t batchVertices) : field(owner)
{
	const G3DMesh* mesh = TerrainMesh(field);
	if (mesh == nullptr || field.width <= 0 || field.height <= 0 || field.terrainVertexBuffer == nullptr ||
		field.cellIndexBuffer == nullptr)
		return;
	cellCount = static_cast<std::uint32_t>(field.width) * static_cast<std::uint32_t>(field.height);
	const std::uint32_t vertexCount = mesh->GetVertexCount(0);
	positions = mesh->GetPositions(0);
	indices = mesh->GetIndices(0);
	// The load made sure that every corner number names a vertex; the per-vertex arrays must
	// still cover them all.
	if (positions == nullptr || indices == nullptr || mesh->GetIndexCount(0) < cellCount * VERTICES_PER_QUAD ||
		field.projected.size() < static_cast<std::size_t>(vertexCount) * 3)
		return;
	// A batch never indexes beyond the cell index buffer: decals may put more quads into one
	// batch than the field has cells.
	quadsPerBatch = std::min({batchVertices / VERTICES_PER_QUAD, field.terrainVertexBuffer->Capacity() / VERTICES_PER_QUAD,
		field.cellIndexBuffer->Capacity() / INDICES_PER_QUAD});
	// With batchVertices 1000, room for 2400 vertices and 1200 indices, the limits are 250, 600
	// and 200 quads, so 200 is taken.
	ready = quadsPerBatch > 0;
}

TerrainQuadBatch::~TerrainQuadBatch()
{
	Flush();
}

TerrainVertex* TerrainQuadBatch::AddCell(std::uint32_t cell, std::uint32_t colour)
{
	if (!ready || cell >= cellCount)
		return nullptr;
	if (quads == quadsPerBatch)
		Flush();
	if (vertices == nullptr) {
		// Locks room for a full batch, as the final number of quads is not yet known. After a
		// failed lock quads is still 0, so the next cell tries again.
		vertices = static_cast<TerrainVertex*>(field.terrainVertexBuffer->Lock(quadsPerBatch * VERTICES_PER_QUAD));
		if (vertices == nullptr)
			return nullptr;
	}
	TerrainVertex* quad = vertices + static_cast<std::size_t>(quads) * VERTICES_PER_QUAD;
	const std::uint16_t* corners = Corners(cell);
	for (std::uint32_t i = 0; i < VERTICES_PER_QUAD; ++i) {
		const float* p = &field.projected[static_cast<std::size_t>(corners[i]) * 3];
		TerrainVertex& v = quad[i];
		v.x = p[0];
		v.y = p[1];
		v.z = p[2];
		v.rhw = 1.0f;
		v.colour = colour;
		v.u = 0.0f;
		v.v = 0.0f;
	}
	++quads;
	return quad;
}

void TerrainQuadBatch::Flush()
{
	if (quads == 0 || vertices == nullptr)
		return;
	field.terrainVertexBuffer->Unlock();
	// Three quads draw 12 vertices through the first 18 indices.
	field.terrainVertexBuffer->DrawIndexed(0, quads * VERTICES_PER_QUAD, *field.cellIndexBuffer, quads * INDICES_PER_QUAD);
	quads = 0;
	vertices = nullptr;
}
