/*
 * Keeps vertices and indices in plain memory and hands them to RendererInstance at each draw, so a
 * lock is just a pointer to the array. G3DBatch builds on this: Init sets up storage, Begin gives
 * the write pointer, Reserve makes room and draws what is pending if needed, AppendIndices adds
 * shifted indices, and Flush draws. The used counts mark what is pending, and whoever writes
 * vertices must keep verticesUsed up to date.
 */
#include "Render/Device/G3DVertexBuffer.h"

#include "Render/Device/G3D.h"

// Lists drop an incomplete tail, so 7 indices make 2 triangles, while a strip of 7 makes 5. The
// comparisons keep short strips and fans from wrapping below zero.
std::uint32_t PrimitiveCount(PrimitiveType type, std::uint32_t n)
{
	switch (type) {
	case PrimitiveType::PointList:
		return n;
	case PrimitiveType::LineList:
		return n / 2;
	case PrimitiveType::LineStrip:
		return n >= 1 ? n - 1 : 0;
	case PrimitiveType::TriangleList:
		return n / 3;
	case PrimitiveType::TriangleStrip:
	case PrimitiveType::TriangleFan:
		return n >= 2 ? n - 2 : 0;
	}
	return 0;
}

void G3DVertexBuffer::Create(std::uint32_t newFvf, std::uint32_t newCapacity, std::uint32_t newStride)
{
	fvf = newFvf;
	stride = newStride;
	capacity = newCapacity;
	// Widened before multiplying, so the byte count is not limited to 32 bits.
	vertices = std::make_unique<std::uint8_t[]>(static_cast<size_t>(capacity) * stride);
}

void* G3DVertexBuffer::Lock(std::uint32_t n)
{
	if (n > capacity)
		return nullptr;
	return vertices.get();
}

void* G3DVertexBuffer::LockUnchecked(std::uint32_t)
{
	return vertices.get();
}

void G3DVertexBuffer::Draw(PrimitiveType type, std::uint32_t, std::uint32_t count)
{
	if (RendererInstance == nullptr || vertices == nullptr)
		return;
	RendererInstance->DrawPrimitiveUP(type, fvf, vertices.get(), PrimitiveCount(type, count), stride);
}

void G3DVertexBuffer::DrawIndices(PrimitiveType type, std::uint32_t firstVertex, std::uint32_t vertexCount,
	const std::uint16_t* indexArray, std::uint32_t indexCount)
{
	if (RendererInstance == nullptr || vertices == nullptr)
		return;
	// Moving the array start makes indices relative to firstVertex: with 100 and a stride of 28
	// the start moves 2800 bytes, and index 0 reads vertex 100.
	RendererInstance->DrawIndexedUP(type, fvf, vertices.get() + static_cast<size_t>(firstVertex) * stride,
		vertexCount, PrimitiveCount(type, indexCount), indexArray, stride);
}

void G3DVertexBuffer::DrawIndexed(std::uint32_t firstVertex, std::uint32_t vertexCount,
	const G3DIndexBuffer& indexBuffer, std::uint32_t indexCount)
{
	DrawIndices(PrimitiveType::TriangleList, firstVertex, vertexCount, indexBuffer.Data(), indexCount);
}

void G3DVertexBuffer::Release()
{
	vertices.reset();
	capacity = 0;
}

void G3DIndexBuffer::Create(std::uint32_t n)
{
	capacity = n;
	indices = std::make_unique<std::uint16_t[]>(n);
}

std::uint16_t* G3DIndexBuffer::Lock(std::uint32_t n)
{
	if (n > capacity)
		return nullptr;
	return indices.get();
}

void G3DBatch::InitForMeshes()
{
	Init(1500, 24, 4500);
}

void G3DBatch::InitForShadow()
{
	Init(1000, 20, 3000);
}

void G3DBatch::Init(std::uint32_t vertices, std::uint32_t stride, std::uint32_t indexCount)
{
	if (vertexCapacity != vertices || vertexBuffer == nullptr) {
		vertexBuffer = std::make_unique<G3DVertexBuffer>();
		vertexBuffer->Create(fvf, vertices, stride);
		vertexCapacity = vertices;
	}
	if (indexCapacity != indexCount || indices == nullptr) {
		// One spare entry, as the index storage always had.
		indices = std::make_unique<std::uint16_t[]>(indexCount + 1);
		indexCapacity = indexCount;
	}
	// Pending pieces are dropped undrawn, even when the storage is kept.
	verticesUsed = 0;
	indicesUsed = 0;
	vertexPointer = nullptr;
}

void* G3DBatch::Begin(std::uint32_t n)
{
	vertexPointer = vertexBuffer != nullptr ? vertexBuffer->LockUnchecked(n) : nullptr;
	return vertexPointer;
}

void G3DBatch::DrawPending()
{
	if (verticesUsed != 0 && vertexBuffer != nullptr)
		vertexBuffer->DrawIndices(PrimitiveType::TriangleList, 0, verticesUsed, indices.get(), indicesUsed);
}

// An exact fit counts as room: with 1490 of 1500 vertices used, 10 more return 0 and 11 return 1.
// After 1 the batch starts at vertex 0, so the caller must take its base vertex anew. One piece
// must fit the whole capacity by itself.
int G3DBatch::Reserve(std::uint32_t vertexCount, std::uint32_t indexCount)
{
	if (verticesUsed + vertexCount <= vertexCapacity && indicesUsed + indexCount <= indexCapacity)
		return 0;
	DrawPending();
	verticesUsed = 0;
	indicesUsed = 0;
	Begin(vertexCapacity);
	return 1;
}

// Without reset the counts stay, so the same contents can be drawn again. Either way Begin must be
// called before more vertices are written.
void G3DBatch::Flush(bool reset)
{
	vertexPointer = nullptr;
	DrawPending();
	if (reset) {
		verticesUsed = 0;
		indicesUsed = 0;
	}
}

void G3DBatch::Free()
{
	vertexBuffer.reset();
	indices.reset();
	vertexCapacity = 0;
	indexCapacity = 0;
	verticesUsed = 0;
	indicesUsed = 0;
	vertexPointer = nullptr;
}

// ---- line and beam effects: copying an index pattern into the batch ----

bool G3DBatch::AppendIndices(std::uint32_t baseVertex, std::uint32_t n, const std::uint16_t* source)
{
	if (n == 0)
		return true;
	// Subtracting from the capacity, after checking indicesUsed against it, avoids a sum that
	// could wrap.
	if (indices == nullptr || source == nullptr || indicesUsed > indexCapacity || n > indexCapacity - indicesUsed)
		return false;
	// Written beyond the pending count first: a refused pattern leaves the count as it was.
	std::uint16_t* out = indices.get() + indicesUsed;
	for (std::uint32_t i = 0; i < n; ++i) {
		const std::uint32_t index = source[i] + baseVertex;
		if (index > 0xFFFFu)
			return false;
		out[i] = static_cast<std::uint16_t>(index);
	}
	indicesUsed += n;
	return true;
}
