#pragma once
// One liquid area of the terrain: the water or magma cells read from the terrain file, the
// mesh built over them from the terrain's corners, the foam emitters with their streaks,
// and the per-frame culling, animation and drawing (LiquidRender.cpp). No Windows header:
// the drawing goes through the renderer.
#include <cstdint>
#include <memory>
#include <vector>

#include "Render/Draw2D/G3DSprite.h"
#include "Render/Scene/G3DMatrix.h"

class G3DXFile;
class G3DMaterialSet;
class G3DField;
struct DiscDecal;

// A decal turned about the vertical axis: centre, radius, ARGB colour and the sine and
// cosine of its turn.
struct RotatedDecal {
	float x = 0;
	float z = 0;
	float radius = 0;
	std::uint32_t colour = 0;
	float sine = 0;
	float cosine = 1;
};

// The animation values every area shares. They advance once per frame tick, however many
// areas are drawn in that frame, so a map's waves move at one speed whatever its areas.
struct LiquidSharedState {
	float waveTimer = 0;     // counts down by 10 a second, then restarts at rand() % 1000
	float clock = 0;         // seconds
	std::uint32_t spawnTick = 0;  // of the last foam streak spawned by any area
	bool spawnStarted = false;    // spawnTick is set at the first animation step
	std::uint32_t lastTick = 0;   // frame tick of the last advance
	bool advanced = false;        // lastTick holds a tick
};
extern LiquidSharedState LiquidShared;

// One cell of an area as the file stores it (16 bytes).
struct LiquidCell {
	std::uint8_t column = 0;
	std::uint8_t row = 0;
	std::uint8_t unused[2] = {};
	float flowU = 0;
	float flowV = 0;
	float level = 0;  // the still surface height
};

// A foam emitter as the file stores it (20 bytes).
struct LiquidEmitter {
	float angle = 0;  // degrees
	float speed = 0;
	float x = 0;
	float y = 0;
	float z = 0;
};

// A foam streak; an age of 1 or more marks a free entry.
struct LiquidParticle {
	float angle = 0;  // degrees
	float age = 1;
	float velocity[3] = {};
	float start[3] = {};
	float current[3] = {};
};

// The renderer's hold on a material set, dropped once, and only on the renderer that made it.
struct MaterialSetRelease {
	std::uint32_t serial = 0;
	void operator()(G3DMaterialSet* set) const;
};
using MaterialSetRef = std::unique_ptr<G3DMaterialSet, MaterialSetRelease>;
// Takes one reference on a set of the current renderer.
MaterialSetRef HoldMaterialSet(G3DMaterialSet* set);

// The terrain corners, cell grid and mesh heights an area is built against.
struct LiquidFieldView {
	std::int32_t width = 0;   // cells
	std::int32_t height = 0;  // cells
	const float* vertexPositions = nullptr;  // 3 floats per corner, row-major over (width + 1) x (height + 1)
	// The terrain height under (x, z) from the mesh heights, asked of context.
	float (*groundHeight)(const void* context, float x, float z) = nullptr;
	const void* context = nullptr;
};

class LiquidArea {
public:
	static constexpr std::uint16_t NO_CELL = 0xFFFF;
	static constexpr std::int32_t WATER = 0;
	static constexpr std::int32_t MAGMA = 1;
	static constexpr std::uint32_t CELL_RECORD_BYTES = 16;
	static constexpr std::uint32_t OLD_CELL_RECORD_BYTES = 2;
	static constexpr std::uint32_t EMITTER_RECORD_BYTES = 20;
	// The draw indexes the vertices with 16 bits.
	static constexpr std::uint32_t MAX_VERTICES = 0xFFFF;

	enum class ReadResult { Kept, Dropped, Failed };

	// One liquid record of a terrain file of the given version at the reader's position.
	// Dropped: the record has no cell inside the field (it is read whole; the next record
	// follows). Failed: the record is cut short or its counts exceed the bytes left.
	ReadResult Read(G3DXFile& file, std::uint32_t version, const LiquidFieldView& field);
	// The cell map, the shared corner vertices with their colours, depth alpha, flow and
	// levels, and the two triangles of every cell. Called by Read.
	void BuildMesh(const LiquidFieldView& field);
	// The first cell of the area at (column, row): true with its surface level.
	bool FindCell(std::int32_t column, std::int32_t row, float& level) const;
	// Takes the first free streak and starts it at a random emitter.
	void SpawnParticle(bool randomAge);

	// Projects every vertex through the camera's combined matrix into vertices and marks the
	// cells with a corner strictly inside the viewport.
	void Cull();
	// One animation step at the frame tick now: waves, drift, glow, foam.
	void Animate(std::uint32_t now);
	// Animates one step at the renderer's frame tick and draws the visible cells; water then
	// draws the field's queued ripples and wakes that fall on its visible cells (each
	// distinct entry once; the queues are left for the other areas) and its foam streaks.
	void Draw(G3DField& field);

	// Pre-transformed vertex of the area's mesh.
	using Vertex = SpriteVertex;

	// The four corners (x, y, z, 1; four floats each) through matrix onto the renderer's
	// viewport: screen x and y, depth 0 (never hidden by what stands in front), 1 / w.
	static void ProjectQuad(const float matrix[16], const float* corners, Vertex* out);

	std::vector<std::uint16_t> cellMap;  // width x height: the area's cell there, or NO_CELL
	std::int32_t type = 0;
	std::uint32_t cellCount = 0;
	std::uint8_t boundsMin[16] = {};  // byte 0 the smallest column, byte 1 the smallest row
	std::uint8_t boundsMax[16] = {};  // byte 0 the largest column, byte 1 the largest row
	std::vector<LiquidCell> liquidCells;  // sorted by row, then column
	std::vector<Vertex> vertices;
	std::vector<float> worldPositions;  // 4 per vertex
	std::vector<std::uint8_t> cellVisible;
	std::vector<float> uvBase;  // 2 per vertex
	std::vector<float> flow;    // 2 per vertex
	std::vector<std::uint16_t> vertexCorner;
	std::uint32_t lastTick = 0;
	std::int32_t glowDirection = 1;
	MaterialSetRef material;
	std::uint32_t vertexCount = 0;  // at most MAX_VERTICES
	std::vector<std::uint16_t> triangles;    // 6 per cell
	std::vector<std::uint16_t> drawIndices;  // 6 per cell
	std::vector<float> baseHeight;
	std::vector<LiquidEmitter> emitters;
	std::vector<LiquidParticle> particles;  // twice as many as emitters
};
