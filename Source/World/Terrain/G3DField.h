#pragma once
// The terrain of the loaded map (one instance, TerrainField): the "FIELD" frame with the
// terrain mesh, the corner heights, the texture-coordinate layers and materials, the cell
// records, the liquid areas, the placed objects, the shadow map and the per-frame state of
// visibility, fog of war and ground decals. Cells are 2.5 world units; the cell of a world
// coordinate is trunc(coordinate x 0.4); at most 128 x 128 cells. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "World/Terrain/FieldObject.h"
#include "World/Terrain/LiquidArea.h"

class G3DTexture;
class G3DFrame;
class G3DXFile;
struct G3DPointLight;
struct IDirect3DSurface9;

// A disc laid on the ground or a liquid: centre, radius and ARGB colour.
struct DiscDecal {
	float x = 0;
	float y = 0;
	float z = 0;
	float radius = 0;
	std::uint32_t colour = 0;
};

// One source of the player's side's sight, pushed by the renderer every frame.
struct SightSource {
	float x = 0;
	float z = 0;
	std::int32_t sight = 0;
	float eyeHeight = 0;
};

// One cell record; only the diagonal and the layer vertex count are used after loading.
struct FieldCell {
	static constexpr std::uint8_t OTHER_DIAGONAL = 240;  // split from (x, z) to (x + 1, z + 1)
	std::uint8_t first = 6;
	std::uint16_t second = 0;
	std::uint8_t diagonal = 0;
	std::uint8_t layerVertexCount = 4;
};

// The terrain's texture coordinates: up to four layers of four (u, v) corners per cell,
// corners in the order (x, z), (x, z + 1), (x + 1, z), (x + 1, z + 1), and one word per
// cell whose byte k describes layer k there (bits 0-5 material, bit 6 opaque, bit 7 absent).
struct FieldLayerSet {
	static constexpr int LAYER_COUNT = 4;
	static constexpr std::uint32_t FLOATS_PER_CELL = 8;
	static constexpr std::uint32_t NEW_WORD = 0x80808000u;  // layer 0 with material 0, the others absent

	// mask bits 0-3; every word NEW_WORD; the arrays of the present layers zeroed.
	void Reset(std::uint32_t newMask, std::uint32_t cells);
	bool Has(int layer) const { return (mask & (1u << layer)) != 0; }

	std::uint32_t mask = 0;
	std::uint32_t cellCount = 0;
	std::array<std::vector<float>, LAYER_COUNT> layers;  // cellCount x 8 floats when present
	std::vector<std::uint32_t> layerWord;
};

// The renderer's frames and surfaces are released once, and only while the renderer that
// made them lives.
struct FieldFrameRelease {
	std::uint32_t serial = 0;
	void operator()(G3DFrame* frame) const;
};
struct ShadowSurfaceRelease {
	std::uint32_t serial = 0;
	void operator()(IDirect3DSurface9* surface) const;
};

class G3DField {
public:
	static constexpr float CELL_SIZE = 2.5f;
	static constexpr std::int32_t MAX_SIDE = 128;  // cells; the quads' 16-bit vertex numbers need it
	static constexpr std::uint32_t MAX_MATERIALS = 10;
	static constexpr std::uint32_t RIPPLE_QUEUE_CAPACITY = 167;
	static constexpr std::uint32_t SIGHT_SOURCE_CAPACITY = 167;
	static constexpr std::uint32_t PICK_TRIANGLE_CAPACITY = 16384;
	// The light direction of the scene, from the ground toward the light.
	static constexpr float LIGHT_DIRECTION[3] = {-2.0f, 10.0f, -2.0f};

	G3DField() = default;
	G3DField(G3DField&&) = default;
	G3DField& operator=(G3DField&&) = default;

	// Loads a terrain file (UTF-16 data-file path) and its ".smp" shadow map. Every effect
	// is destroyed first, whatever the outcome. A missing, unopenable or empty file shows
	// "Field file load error(<path>)." and keeps the old field. A file that is cut short,
	// malformed or beyond the field's limits (side outside 1..128, more than 10 materials,
	// a layer set of another cell count, a mesh that is not the corner grid) gives false and
	// an empty field (width and height 0).
	bool Load(const wchar_t* path);
	// Destroys the objects, liquids, shadow map, arrays, the "FIELD" frame and the material
	// references; width and height become 0.
	void Release();

	// out = position with y replaced by the terrain height at (x, z); 0 outside the field.
	// grid 0 reads the mesh heights, non-zero the height grid. The cell's square is split
	// along the diagonal from corner (i + 1, j) to (i, j + 1) whatever its diagonal byte.
	// out may be position. Returns out.
	float* GetHeight(float* out, const float* position, std::int32_t grid) const;
	// out = the upward unit normal of the mesh triangle under (x, z), w 0; (0, 1, 0, 0)
	// outside the field. Returns out.
	float* GetNormal(float* out, const float* position) const;
	// The height grid from the mesh heights: each corner averaged with its neighbours, raised
	// to the surface of the first liquid area where that lies higher.
	void SmoothHeights();
	// baseLight, currentLight and targetLight from the vertex normals and the light
	// direction; 127 everywhere under a shadow map, 255 with fullBright.
	void ComputeVertexLighting();
	// The terrain mesh's vertex count; 0 without the "FIELD" frame or its mesh.
	std::uint32_t GetVertexCount() const;
	// Pulls every present layer's texture of a cell in by 1.1 % of its extent.
	void ShrinkLayers();

	// Appends the ripple once for every liquid area with a cell under it, while the queue
	// has room.
	void QueueLiquidRipple(const DiscDecal& ripple);
	// Once per frame before the terrain and the frame tree are drawn: the visible cell
	// rectangle (when the view changed), the fog of war from the sight sources, which it
	// consumes. Nothing while no field mesh is loaded.
	void UpdateVisibleCells(bool viewChanged);
	// The terrain with its layers, liquids, shadows and queued ground decals.
	void Render();
	// Empties the per-frame ground-decal queues.
	void ResetDecalQueues();
	// The per-frame animation of the water areas.
	void UpdateLiquids();
	// ---- liquids and placed objects ----
	// Every liquid area's on-screen cells; from UpdateVisibleCells while "mapDynamic" is on.
	void CullLiquids();
	// Animates and draws every water area, at the start of the blended pass; every area shows
	// the ripples and wakes that fall on it, and both queues are emptied afterwards. Nothing
	// while "mapDynamic" is off (the queues then stay as they are).
	void DrawWater();
	// Animates and draws every area that is not water; from Render while "mapDynamic" is on.
	void DrawOtherLiquids();
	// Appends the wake once for every liquid area with a cell under it, while the queue has room.
	void QueueLiquidWake(const RotatedDecal& wake);
	// The placed objects' showing, hiding and animation keys for this frame (frame tick in ms);
	// from UpdateVisibleCells.
	void UpdateFieldObjects(std::uint32_t now);
	// The first object whose root frame carries the picked mark, with its list position in
	// index (-1 and null when none does).
	FieldObject* FindMarkedObject(std::int32_t& index);
	// The object at a list position, or null.
	FieldObject* GetObjectByIndex(std::int32_t index);
	// False outside the grid. radius <= 0: the seen byte of the cell; else any seen cell of
	// the square of r = trunc(radius x 0.4 + 0.5) cells around it, clipped to the grid.
	bool IsCellVisible(std::int32_t x, std::int32_t y, float radius) const;
	// ---- fog of war and ground picking ----
	// Stores one sight source as given (position already moved by half a cell, sight
	// already raised by one); beyond SIGHT_SOURCE_CAPACITY a frame's sources are dropped.
	void AddSightSource(float x, float z, std::int32_t sight, float eyeHeight);
	// targetLight from baseLight and this frame's sight sources, seen from their falloff and
	// line of sight; empties the source list. Nothing while the per-vertex or per-cell arrays
	// do not match the field's size.
	void UpdateFog();
	// Moves every currentLight toward its targetLight by one step per 4 ms of frame time.
	void FadeLight(std::uint32_t frameMs);
	// Writes the minimap fog texels (black, alpha 255 - targetLight) of a texture of
	// texWidth x texHeight texels: 4 bytes a texel, or 2 (A4R4G4B4) with sixteenBit.
	void WriteMinimapFog(std::uint8_t* bits, std::int32_t pitch, std::uint32_t texWidth, std::uint32_t texHeight,
		bool sixteenBit) const;
	// Finds "MinimapFog" among the renderer's textures (fogTexture, null when absent) and
	// refreshes it from targetLight. Nothing without a renderer or a field.
	void RefreshMinimapFog();
	// The frame's light and fog in their order: the fade by the renderer's frame time, the
	// minimap fog (last frame's light), then UpdateFog.
	void UpdateLightAndFog();
	// The cell under (x, z) of the point lies in the field, is seen and is on screen.
	bool IsPointVisible(const float* point) const;
	// The passability-grid cell (column x 3 + 1, 0, row x 3 + 1) of the terrain cell under a
	// minimap pixel; (-2, 0, -2) for a pixel in the letterbox margin or a field or minimap
	// without size. Pixels at or past the far edge map to the last row or column.
	std::array<float, 3> MinimapToGrid(std::int32_t pixelX, std::int32_t pixelY, std::int32_t minimapWidth,
		std::int32_t minimapHeight) const;
	// pickedGround from the combined transform (the renderer's pick projection): the middle
	// of the passability cell of the nearest in-view terrain cell under the centre of the
	// pick square; unchanged when none is there. Nothing without the terrain mesh.
	void PickGround();
	// Appends one ground-pick candidate; the one beyond PICK_TRIANGLE_CAPACITY throws
	// kr::NotEnoughSpaceException.
	void AddPickCandidate(float column, float row, float depth);
	// The terrain triangles inside the pick projection; more than the list holds throws
	// kr::NotEnoughSpaceException.
	void PickTriangles();

	// ---- terrain drawing and ground decals ----
	// Every ground-decal queue: an array of 168 entries of which at most 167 are used; a push
	// into a full queue is dropped.
	static constexpr std::uint32_t DECAL_QUEUE_SLOTS = 168;
	static constexpr std::uint32_t DECAL_QUEUE_CAPACITY = 167;
	static constexpr std::uint32_t AURA_KINDS = 3;
	// The decal kinds, which select texture and blending when a queue is drawn.
	static constexpr std::uint32_t DECAL_LIGHT = 0;
	static constexpr std::uint32_t DECAL_SHADOW = 1;
	static constexpr std::uint32_t DECAL_SELECT_MARK = 2;
	static constexpr std::uint32_t DECAL_AURA_FIRST = 4;  // 4, 5 and 6
	static constexpr std::uint32_t DECAL_MARK = 7;
	static constexpr std::uint32_t DECAL_GROUND_MARKER = 8;
	static constexpr std::uint32_t DECAL_KIND_COUNT = 9;
	// A light decal at this height lights its whole radius whatever the ground.
	static constexpr float DECAL_NO_HEIGHT = -10000.0f;
	// The terrain passes' dynamic vertex buffer: 1800 pre-transformed vertices (450 quads).
	static constexpr std::uint32_t TERRAIN_VERTEX_CAPACITY = 1800;
	// The layer and shadow passes draw at most this many vertices at a time.
	static constexpr std::uint32_t LAYER_BATCH_VERTICES = 300;

	// The terrain buffers are the renderer's vertex arrays, released by their owner here.
	struct TerrainBufferRelease {
		void operator()(class G3DVertexBuffer* buffer) const;
		void operator()(class G3DIndexBuffer* buffer) const;
	};

	// The terrain vertex buffer and the cell index buffer (six indices a cell, quad q drawn
	// as 4q, 4q + 1, 4q + 2 and 4q + 2, 4q + 1, 4q + 3) for the loaded field; the old ones
	// go first. Nothing while width is 0, and none for a field whose quads would need
	// vertex numbers beyond 16 bits.
	void BuildBuffers();
	void ReleaseBuffers();
	// The renderer's projected-shadow texture laid over the in-view cells through the
	// light's view-projection, four times with small offsets, multiplying the ground.
	void DrawProjectedShadows();
	// The shadow map in "FieldShadow" multiplied over the in-view cells.
	void DrawShadowMap();
	// Draws count queued decals of a kind over the in-view cells they cover. texture (light
	// decals only) replaces the light disc; onlySeen draws a rotated decal only where one of
	// its cells is also seen. Nothing while no cell is in view, nor for another kind.
	void DrawDiscDecals(std::uint32_t count, const DiscDecal* entries, std::uint32_t kind, G3DTexture* texture);
	void DrawRotatedDecals(std::uint32_t count, const RotatedDecal* entries, std::uint32_t kind, bool onlySeen);
	// The push operations, one per queue; each copies the record while the queue has room.
	void QueueLight(const DiscDecal& decal);
	void QueueShadow(const DiscDecal& decal);
	void QueueSelectMark(const DiscDecal& decal);
	void QueueAura1(const DiscDecal& decal);
	void QueueAura2(const DiscDecal& decal);
	void QueueAura3(const DiscDecal& decal);
	void QueueMark(const RotatedDecal& decal);

	// ---- liquids and placed objects ----
	std::uint32_t liquidCount = 0;
	std::vector<LiquidArea> liquids;  // file order
	std::uint8_t hasMagma = 1;
	std::uint8_t visibilityReset = 1;
	std::int32_t reserved[4] = {};
	// Per liquid area: width x height bytes, non-zero where the area has a cell; kept with
	// the areas for the ripple test.
	std::vector<std::vector<std::uint8_t>> liquidCells;

	// ---- terrain mesh and per-vertex data ----
	std::unique_ptr<G3DFrame, FieldFrameRelease> fieldFrame;
	std::vector<float> vertexHeights;  // mesh order, which is the corner grid
	std::vector<float> heightGrid;     // (width + 1) x (height + 1), row-major
	FieldLayerSet layers;
	std::uint32_t materialLayer[MAX_MATERIALS] = {};
	std::array<MaterialSetRef, MAX_MATERIALS> materials;
	std::uint32_t materialCount = 0;
	std::array<std::vector<std::uint32_t>, MAX_MATERIALS> materialCells;  // width x height for materials in use
	std::uint32_t materialCellCount[MAX_MATERIALS] = {};
	std::vector<float> projected;              // 3 per vertex
	std::vector<std::uint32_t> vertexColour;   // read and not used
	std::vector<std::uint8_t> baseLight;
	std::vector<std::uint8_t> currentLight;
	std::vector<std::uint8_t> targetLight;
	std::uint32_t fadeCarryMs = 0;  // frame time not yet turned into a light step
	std::vector<std::uint32_t> visibleVertices;  // one bit per vertex
	std::vector<std::uint8_t> pickMarks;
	std::vector<FieldCell> cells;  // width x height, row-major
	std::uint32_t layerVertexTotal = 0;

	// ---- per-frame queues ----
	SightSource sightSources[SIGHT_SOURCE_CAPACITY + 1];
	std::uint32_t sightSourceCount = 0;
	DiscDecal rippleQueue[RIPPLE_QUEUE_CAPACITY];
	std::uint32_t rippleCount = 0;
	std::vector<const G3DPointLight*> lightQueue;  // this frame's point lights
	std::uint32_t pickTriangleCount = 0;

	// ---- per-cell state ----
	std::vector<std::uint8_t> inView;
	std::vector<std::uint8_t> seen;  // 1 = inside the side's sight this frame
	std::uint32_t version = 0;
	std::uint8_t fullBright = 0;  // set by the map loader before Load
	std::uint32_t objectCount = 0;
	std::vector<std::unique_ptr<FieldObject>> objects;  // file order
	G3DTexture* fogTexture = nullptr;  // the fog of war drawn on the minimap; not owned

	// ---- shadow map ----
	float shadowStepU = 0;
	float shadowStepV = 0;
	float shadowOffsetU = 0;
	float shadowOffsetV = 0;
	std::unique_ptr<IDirect3DSurface9, ShadowSurfaceRelease> shadowTexture;
	std::int32_t shadowWidth = 0;
	std::int32_t shadowHeight = 0;

	std::int32_t width = 0;   // cells
	std::int32_t height = 0;  // cells
	// left, top, right, bottom in cells; all -1 while nothing is in view.
	std::int32_t visibleRect[4] = {-1, -1, -1, -1};
	// ---- terrain drawing and ground decals ----
	// The queues of one frame, emptied by ResetDecalQueues (the wakes by the liquids that
	// draw them). The ground markers are appended to directly, with the same limit.
	DiscDecal lightDecals[DECAL_QUEUE_SLOTS];
	std::uint32_t lightDecalCount = 0;
	DiscDecal shadowDecals[DECAL_QUEUE_SLOTS];
	std::uint32_t shadowDecalCount = 0;
	DiscDecal selectMarkDecals[DECAL_QUEUE_SLOTS];
	std::uint32_t selectMarkDecalCount = 0;
	DiscDecal auraDecals[AURA_KINDS][DECAL_QUEUE_SLOTS];
	std::uint32_t auraDecalCount[AURA_KINDS] = {};
	RotatedDecal markDecals[DECAL_QUEUE_SLOTS];
	std::uint32_t markDecalCount = 0;
	RotatedDecal groundMarkerDecals[DECAL_QUEUE_SLOTS];
	std::uint32_t groundMarkerDecalCount = 0;
	std::unique_ptr<G3DVertexBuffer, TerrainBufferRelease> terrainVertexBuffer;
	std::unique_ptr<G3DIndexBuffer, TerrainBufferRelease> cellIndexBuffer;
	// The decal textures of kinds 0, 2, 7 and 8 and the three aura animations, set by the
	// effect resources; not owned. The blob shadow (kind 1) is the renderer's.
	G3DTexture* decalTextures[DECAL_KIND_COUNT] = {};
	G3DMaterialSet* auraAnimations[AURA_KINDS] = {};
	// ---- fog of war and ground picking ----
	struct PickCandidate {
		float column = 0;
		float row = 0;
		float depth = 0;
	};
	std::vector<PickCandidate> pickCandidates;  // pickTriangleCount entries in use
	float pickedGround[3] = {};                 // kept when a pick finds nothing
	// ---- liquids and placed objects ----
	RotatedDecal wakeQueue[RIPPLE_QUEUE_CAPACITY];
	std::uint32_t wakeCount = 0;
	bool meshLoaded = false;  // a field mesh is loaded

private:
	// The body of Load after the file is in memory and the old field is gone.
	bool Parse(G3DXFile& file, const wchar_t* path);
	bool ReadMaterials(G3DXFile& file);
	bool ReadLiquids(G3DXFile& file);
	bool ReadObjects(G3DXFile& file);
	// Fills "FieldShadow" white and, when the ".smp" next to path loads, copies it there.
	void LoadShadowMap(const wchar_t* path);
	void ReleaseShadowMap();
	// The mesh vertex positions of the "FIELD" frame (3 per vertex), or null.
	const float* MeshPositions() const;
	const std::uint16_t* MeshIndices(std::uint32_t& count) const;
};

extern G3DField TerrainField;
