#pragma once
// The geometry of the 3D models: a reference-counted mesh of one or more mesh frames
// (indexed triangles with positions, normals, texture coordinates, optional colours, a box,
// face normals and a reduced shadow mesh) and its frame table from animation key to mesh
// frame, with the getters the drawing, the shadows and the picking read.
#include <cstdint>

class G3DXFile;

struct G3DMeshFrame {
	G3DMeshFrame() = default;
	~G3DMeshFrame() { Free(); }
	G3DMeshFrame(const G3DMeshFrame&) = delete;
	G3DMeshFrame& operator=(const G3DMeshFrame&) = delete;
	// Frees every array and zeroes the counts.
	void Free();
	// Copies every count and array of the source (null arrays stay null); nothing when the
	// source has no vertices or no indices.
	void CopyFrom(const G3DMeshFrame& source);

	std::uint32_t vertexCount = 0;
	std::uint32_t indexCount = 0;  // 3 per triangle
	std::uint16_t* indices = nullptr;
	std::uint32_t* colours = nullptr;
	float* positions = nullptr;  // 3 per vertex
	float* normals = nullptr;    // 3 per vertex
	float* uvs = nullptr;        // 2 per vertex
	float box[8][3] = {};        // corner order: see G3DMesh
	std::uint32_t shadowVertexCount = 0;
	std::uint32_t shadowIndexCount = 0;
	float* shadowVertices = nullptr;
	std::uint16_t* shadowIndices = nullptr;
	float* shadowFaceNormals = nullptr;
	float* faceNormals = nullptr;
};

// Box corners: 0 (min, max, max), 1 (max, max, max), 2 (min, max, min), 3 (max, max, min),
// 4 (min, min, min), 5 (max, min, min), 6 (min, min, max), 7 (max, min, max).
class G3DMesh {
public:
	// Which arrays every mesh frame has (else only mesh frame 0).
	static constexpr std::uint8_t PER_FRAME_UVS = 1;
	static constexpr std::uint8_t PER_FRAME_POSITIONS = 2;
	static constexpr std::uint8_t PER_FRAME_NORMALS = 4;
	static constexpr std::uint8_t PER_FRAME_INDICES = 8;
	static constexpr std::uint8_t HAS_COLOURS = 0x10;

	G3DMesh() = default;
	~G3DMesh();
	G3DMesh(const G3DMesh&) = delete;
	G3DMesh& operator=(const G3DMesh&) = delete;

	// The GX mesh chunk of a kind (and its repairs); false for a malformed one.
	bool ReadChunk(G3DXFile& reader);
	void BuildNormals();
	void BuildQuadMesh(const float* positions, const float* normals, const float* uvs, const std::uint32_t* colours,
		const std::uint16_t* indices, std::uint32_t positionFrames, std::uint32_t uvFrames, std::uint32_t colourFrames);
	void CopyFrom(const G3DMesh* source);
	// The normals of mesh frame n as the oldest mesh kinds need them: kept when
	// storedNormalCount is the vertex count and the first is not (0, 0, 0), else rebuilt
	// from the triangles (a wrong-length array is replaced first).
	void RepairNormals(std::uint32_t n, std::uint32_t storedNormalCount);
	// True when every frame-table entry names a mesh frame and every triangle index, for
	// every key, is below the vertex count drawn with it (also for the shadow mesh); a
	// reader or builder refuses a mesh that fails.
	bool IsValid() const;
	// The most one mesh frame of a model may hold: the mesh batch's indices, the 1000-entry
	// remaps of picking and shadows and the shadow batch. Terrain meshes are not drawn
	// through those and may be larger.
	static constexpr std::uint32_t MODEL_VERTEX_LIMIT = 1000;
	static constexpr std::uint32_t MODEL_INDEX_LIMIT = 4500;
	static constexpr std::uint32_t SHADOW_VERTEX_LIMIT = 1000;
	static constexpr std::uint32_t SHADOW_INDEX_LIMIT = 3000;
	// True when every mesh frame keeps within the model limits.
	bool FitsModelBuffers() const;

	std::uint32_t GetVertexCount(std::int32_t key) const;
	std::uint32_t GetIndexCount(std::int32_t key) const;
	const float* GetPositions(std::int32_t key) const;
	const float* GetNormals(std::int32_t key) const;
	const float* GetUVs(std::int32_t key) const;
	const std::uint16_t* GetIndices(std::int32_t key) const;
	const float (*GetBounds() const)[3];
	std::uint32_t GetShadowVertexCount() const;
	std::uint32_t GetShadowIndexCount() const;
	const float* GetShadowVertices() const;
	const std::uint16_t* GetShadowIndices() const;
	const float* GetShadowFaceNormals() const;

	std::int32_t refCount = 0;
	std::uint32_t frameTableCount = 0;
	std::uint32_t* frameTable = nullptr;  // owned
	std::uint32_t meshFrameCount = 0;
	std::uint8_t perFrameFlags = 0;
	G3DMeshFrame* meshFrames = nullptr;  // owned, meshFrameCount entries

private:
	void FreeFrames();
	// The mesh frame of a key by the counted and the flagged rule, and of the shadow counts.
	std::uint32_t CountedFrame(std::int32_t key) const;
	std::uint32_t FlaggedFrame(std::int32_t key, std::uint8_t flag) const;
	std::uint32_t ShadowCountFrame() const;
};
