#pragma once
// The terrain of the loaded map, as far as the renderer's weather needs it so far: the
// grid size, the visible cell rectangle, the corner heights with the height query, and
// the liquid cells with the per-frame ripple queue. Cells are 2.5 world units; the cell of
// a world coordinate is trunc(coordinate x 0.4). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class G3DTexture;
struct G3DPointLight;

// A disc laid on the ground or a liquid: centre, radius and ARGB colour.
struct DiscDecal {
	float x = 0;
	float y = 0;
	float z = 0;
	float radius = 0;
	std::uint32_t colour = 0;
};

class G3DField {
public:
	static constexpr float CELL_SIZE = 2.5f;
	static constexpr std::uint32_t RIPPLE_QUEUE_CAPACITY = 167;

	// out = position with y replaced by the terrain height at (x, z); 0 outside the grid.
	// The cell's square is split along the diagonal from corner (i + 1, j) to (i, j + 1).
	// grid is 0 for every caller of the renderer. out may be position. Returns out.
	float* GetHeight(float* out, const float* position, std::int32_t grid) const;
	// Appends the ripple when its cell is covered by a liquid area and the queue has room.
	void QueueLiquidRipple(const DiscDecal& ripple);
	// Once per frame before the terrain and the frame tree are drawn: the visible cell
	// rectangle (when the view changed), the fog of war from the sight markers, which it
	// consumes. Nothing while no field mesh is loaded.
	void UpdateVisibleCells(bool viewChanged);
	// The terrain with its layers, liquids, shadows and queued ground decals.
	void Render();
	// Empties the per-frame ground-decal queues.
	void ResetDecalQueues();
	// The per-frame animation of the water areas.
	void UpdateLiquids();
	// False outside the grid. radius <= 0: the fog byte of the cell; else any seen cell of
	// the square of r = trunc(radius x 0.4 + 0.5) cells around it, clipped to the grid.
	bool IsCellVisible(std::int32_t x, std::int32_t y, float radius) const;
	// The terrain triangles inside the pick projection; more than the list holds throws
	// kr::NotEnoughSpaceException.
	void PickTriangles();

	static constexpr std::uint32_t SIGHT_MARKER_CAPACITY = 167;
	static constexpr std::uint32_t PICK_TRIANGLE_CAPACITY = 16384;
	struct SightMarker {
		float x = 0;
		float z = 0;
		std::int32_t kind = 0;
		float value = 0;
	};

	std::int32_t width = 0;   // cells
	std::int32_t height = 0;  // cells
	// left, top, right, bottom in cells; all -1 while nothing is in view.
	std::int32_t visibleRect[4] = {-1, -1, -1, -1};
	// (width + 1) x (height + 1) corner heights, row by row.
	std::vector<float> heightGrid;
	// One entry per liquid area: width x height bytes, non-zero where the area covers the cell.
	std::vector<std::vector<std::uint8_t>> liquidCells;

	DiscDecal rippleQueue[RIPPLE_QUEUE_CAPACITY];
	std::uint32_t rippleCount = 0;

	bool meshLoaded = false;           // a field mesh is loaded
	std::vector<std::uint8_t> fog;     // width x height, non-zero = seen
	std::vector<std::uint8_t> light;   // width x height terrain light bytes
	G3DTexture* fogTexture = nullptr;  // the fog of war drawn on the minimap; not owned
	SightMarker sightMarkers[SIGHT_MARKER_CAPACITY];
	std::uint32_t sightMarkerCount = 0;
	std::vector<const G3DPointLight*> lightQueue;  // this frame's point lights
	std::uint32_t pickTriangleCount = 0;
};

extern G3DField TerrainField;
