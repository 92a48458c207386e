#pragma once
// The writer every terrain pass draws through: whole terrain cells as quads of four
// pre-transformed vertices (the positions the visibility update projected), written into the
// field's dynamic vertex buffer and drawn in batches with the shared cell index buffer.
// Portable: the drawing goes through the renderer.
#include <cstdint>

#include "Render/Draw2D/G3DSprite.h"
#include "World/Terrain/G3DField.h"

class G3DMesh;

// The renderer's pre-transformed vertex with one colour and one texture coordinate set.
using TerrainVertex = SpriteVertex;

// The terrain mesh of the field's "FIELD" frame, or null.
const G3DMesh* TerrainMesh(const G3DField& field);

class TerrainQuadBatch {
public:
	// Batches of at most batchVertices vertices, and never more quads than the cell index
	// buffer holds indices for (a small field has fewer than a batch).
	TerrainQuadBatch(G3DField& field, std::uint32_t batchVertices);
	// Draws what is still written.
	~TerrainQuadBatch();
	TerrainQuadBatch(const TerrainQuadBatch&) = delete;
	TerrainQuadBatch& operator=(const TerrainQuadBatch&) = delete;

	// False without the mesh, the buffers or the projected positions: nothing can be drawn.
	bool Ready() const { return ready; }
	// The cell's quad: its four mesh vertices in the mesh's corner order with their projected
	// positions, 1 / w of 1 and the colour; the caller sets the texture coordinates. A full
	// batch is drawn first. Null when not ready or the cell is outside the field.
	TerrainVertex* AddCell(std::uint32_t cell, std::uint32_t colour);
	// The mesh vertex numbers of a cell's four corners (the cell must be inside the field).
	const std::uint16_t* Corners(std::uint32_t cell) const { return indices + static_cast<std::size_t>(cell) * 4; }
	// The world position (x, y, z) of a mesh vertex.
	const float* World(std::uint16_t vertex) const { return positions + static_cast<std::size_t>(vertex) * 3; }
	// Draws the quads written so far.
	void Flush();

private:
	G3DField& field;
	const float* positions = nullptr;
	const std::uint16_t* indices = nullptr;
	std::uint32_t cellCount = 0;
	std::uint32_t quadsPerBatch = 0;
	std::uint32_t quads = 0;
	TerrainVertex* vertices = nullptr;
	bool ready = false;
};
