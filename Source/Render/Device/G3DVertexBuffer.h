#pragma once
// Vertex and 16-bit index arrays of one vertex format, kept in system memory and drawn
// with the user-pointer draw calls, so that no buffer is ever lost with the device; and
// the batch that gathers many small indexed pieces into one draw call.
#include <cstdint>
#include <memory>

// Direct3D primitive types, with their device values.
enum class PrimitiveType : std::uint32_t {
	PointList = 1,
	LineList = 2,
	LineStrip = 3,
	TriangleList = 4,
	TriangleStrip = 5,
	TriangleFan = 6,
};

// Primitives drawn from n vertices or indices of a type (integer division).
std::uint32_t PrimitiveCount(PrimitiveType type, std::uint32_t n);

class G3DIndexBuffer;

class G3DVertexBuffer {
public:
	static constexpr std::uint32_t TEXTURED_FVF = 0x144;
	static constexpr std::uint32_t TEXTURED_STRIDE = 28;

	G3DVertexBuffer() = default;
	~G3DVertexBuffer() { Release(); }
	G3DVertexBuffer(const G3DVertexBuffer&) = delete;
	G3DVertexBuffer& operator=(const G3DVertexBuffer&) = delete;

	// Allocates capacity vertices of stride bytes; the array is never grown.
	void Create(std::uint32_t fvf, std::uint32_t capacity, std::uint32_t stride);
	void CreateTextured(std::uint32_t capacity) { Create(TEXTURED_FVF, capacity, TEXTURED_STRIDE); }
	// The start of the array, or null when n exceeds the capacity. The caller writes from
	// vertex 0 and draws before the next lock.
	void* Lock(std::uint32_t n);
	// For the batch, which never asks for more than its capacity.
	void* LockUnchecked(std::uint32_t n);
	void Unlock() {}
	void Draw(PrimitiveType type, std::uint32_t first, std::uint32_t count);
	void DrawIndices(PrimitiveType type, std::uint32_t firstVertex, std::uint32_t vertexCount,
		const std::uint16_t* indices, std::uint32_t indexCount);
	void DrawIndexed(std::uint32_t firstVertex, std::uint32_t vertexCount, const G3DIndexBuffer& indexBuffer,
		std::uint32_t indexCount);
	void Release();

	std::uint32_t Fvf() const { return fvf; }
	std::uint32_t Stride() const { return stride; }
	std::uint32_t Capacity() const { return capacity; }
	std::uint8_t* Data() const { return vertices.get(); }

private:
	std::uint32_t fvf = 0;
	std::uint32_t stride = 0;
	std::uint32_t capacity = 0;
	std::unique_ptr<std::uint8_t[]> vertices;
};

class G3DIndexBuffer {
public:
	void Create(std::uint32_t n);
	// The index array from index 0, or null when n exceeds the capacity.
	std::uint16_t* Lock(std::uint32_t n);
	const std::uint16_t* Data() const { return indices.get(); }
	std::uint32_t Capacity() const { return capacity; }

private:
	std::uint32_t capacity = 0;
	std::unique_ptr<std::uint16_t[]> indices;
};

class G3DBatch {
public:
	G3DBatch() = default;
	~G3DBatch() { Free(); }
	G3DBatch(const G3DBatch&) = delete;
	G3DBatch& operator=(const G3DBatch&) = delete;

	// 1500 vertices of 24 bytes and 4500 indices, for mesh batching.
	void InitForMeshes();
	// 1000 vertices of 20 bytes and 3000 indices, for the shadow map.
	void InitForShadow();
	void* Begin(std::uint32_t n);
	// 0 when the vertices and indices still fit; else flushes what is pending, empties the
	// batch, begins again with the whole capacity and returns 1.
	int Reserve(std::uint32_t vertexCount, std::uint32_t indexCount);
	void Flush(bool reset);
	void FlushAndReset() { Flush(true); }
	void Free();

	// ---- line and beam effects: copying an index pattern into the batch ----
	// Appends n indices after the pending ones, each source[i] + baseVertex, and returns true.
	// Returns false and appends nothing when the index block lacks room for n more or a
	// shifted index would not fit 16 bits. Callers Reserve first, so that it fits.
	bool AppendIndices(std::uint32_t baseVertex, std::uint32_t n, const std::uint16_t* source);

	std::uint32_t fvf = 0;  // set by the owner before the batch is initialised
	std::uint32_t vertexCapacity = 0;
	std::uint32_t indexCapacity = 0;
	std::uint32_t verticesUsed = 0;
	std::uint32_t indicesUsed = 0;
	void* vertexPointer = nullptr;  // handed out by Begin; null when none is out
	std::uint32_t firstVertex = 0;
	std::unique_ptr<G3DVertexBuffer> vertexBuffer;
	std::unique_ptr<std::uint16_t[]> indices;

private:
	void Init(std::uint32_t vertices, std::uint32_t stride, std::uint32_t indexCount);
	void DrawPending();
};
