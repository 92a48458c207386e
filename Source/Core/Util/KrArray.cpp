/*
 * Allocates, measures and frees the heap blocks behind the heap strings and arrays. Callers hold
 * only the data address, and the functions step back from it over the header to reach the block.
 * One-byte elements use plain malloc blocks and wider ones use aligned blocks, so a block must be
 * measured and freed by the functions of its own kind.
 */
#include "Core/Util/KrArray.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif

#include "Core/Util/KrHeap.h"

namespace kr::ary::_pri_ {

alignas(8) const std::uint32_t EMPTY_PLACEHOLDER[4] = {0, 0, 0, 0};

namespace {

constexpr std::size_t COUNT_BYTES = sizeof(std::uint32_t);
// Aligned blocks keep their capacity before the count: [capacity][count][elements].
constexpr std::size_t ALIGNED_HEADER = 2 * sizeof(std::uint32_t);
// The 64 spare bytes leave room for the header added after the check, so the total still fits in
// 32 bits.
constexpr std::size_t MAX_BYTES = std::numeric_limits<std::uint32_t>::max() - 64;

char* NarrowBlockOf(const void* data)
{
	return static_cast<char*>(const_cast<void*>(data)) - COUNT_BYTES;
}
char* AlignedBlockOf(const void* data)
{
	return static_cast<char*>(const_cast<void*>(data)) - ALIGNED_HEADER;
}

void* AlignedAllocate(std::size_t size, std::size_t alignment, std::size_t offset)
{
#if defined(_WIN32)
	return _aligned_offset_malloc(size, alignment, offset);
#else
	// Elsewhere malloc's alignment covers every element type in use once the header is
	// a multiple of it.
	(void)alignment;
	(void)offset;
	return std::malloc(size);
#endif
}

void AlignedFree(void* block)
{
#if defined(_WIN32)
	_aligned_free(block);
#else
	std::free(block);
#endif
}

}  // namespace

std::size_t CheckedBytes(std::size_t n, std::size_t size)
{
	// Dividing keeps the test itself from overflowing: with 2-byte elements the largest n let
	// through is 4294967231 / 2 = 2147483615.
	if (size != 0 && n > MAX_BYTES / size) throw std::bad_alloc();
	return n * size;
}

std::uint32_t CheckedCount(std::uint32_t count, std::size_t n)
{
	if (n > std::numeric_limits<std::uint32_t>::max() - count) throw std::bad_alloc();
	return static_cast<std::uint32_t>(count + n);
}

void* AllocateNarrowBlock(std::size_t capacity)
{
	const std::size_t size = CheckedBytes(capacity, 1) + COUNT_BYTES;
	char* block = static_cast<char*>(std::malloc(size));
	if (!block) throw std::bad_alloc();
	void* data = block + COUNT_BYTES;
	CountOf(data) = 0;
	return data;
}

bool ExtendNarrowBlock(void* data, std::size_t capacity)
{
	// Success leaves the data address unchanged; on false, AllocatedData::Reserve moves the
	// elements to a new block.
	return heap::TryResizeInPlace(NarrowBlockOf(data), CheckedBytes(capacity, 1) + COUNT_BYTES);
}

std::size_t NarrowBlockCapacity(const void* data)
{
	return heap::BlockSize(NarrowBlockOf(data)) - COUNT_BYTES;
}

void FreeNarrowBlock(void* data)
{
	std::free(NarrowBlockOf(data));
}

void* AllocateAlignedBlock(std::size_t capacity, std::size_t elementSize, std::size_t alignment)
{
	// Ten 2-byte elements take 20 + 8 = 28 bytes: capacity at offset 0, count at 4, data at 8.
	const std::size_t size = CheckedBytes(capacity, elementSize) + ALIGNED_HEADER;
	if (alignment < 1) alignment = 1;
	// The run-time wants the offset inside the block, so an empty block still gets one
	// element of room (its capacity stays 0).
	char* block = static_cast<char*>(AlignedAllocate(capacity ? size : size + elementSize, alignment, ALIGNED_HEADER));
	if (!block) throw std::bad_alloc();
	*reinterpret_cast<std::uint32_t*>(block) = static_cast<std::uint32_t>(capacity);
	void* data = block + ALIGNED_HEADER;
	CountOf(data) = 0;
	return data;
}

std::size_t AlignedBlockCapacity(const void* data)
{
	return *reinterpret_cast<const std::uint32_t*>(AlignedBlockOf(data));
}

void FreeAlignedBlock(void* data)
{
	// Releases memory only: AllocatedData::Free destroys the elements first, and Reallocate has
	// already moved them out.
	AlignedFree(AlignedBlockOf(data));
}

}  // namespace kr::ary::_pri_
