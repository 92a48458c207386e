#include "Core/Util/ScratchPool.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "Core/Util/KrHeap.h"
#include "Core/Util/KrThreadSlot.h"

namespace kr {

namespace {

constexpr std::size_t MAX_REQUEST = std::numeric_limits<std::uint32_t>::max() / 2;

// Rejects sizes that could wrap an address computation on a 32-bit target.
std::size_t CheckedRequest(std::size_t n)
{
	if (n > MAX_REQUEST) throw std::bad_alloc();
	return n;
}

void DeletePool(void* pool)
{
	delete static_cast<ScratchPool*>(pool);
}

}  // namespace

ScratchPool& ScratchPool::Current()
{
	// Made on a thread's first use, deleted when the thread ends (with the block it kept).
	static const ThreadSlot slot(&DeletePool);
	if (void* pool = slot.Get()) return *static_cast<ScratchPool*>(pool);
	ScratchPool* pool = new ScratchPool();
	slot.Set(pool);
	return *pool;
}

ScratchPool::~ScratchPool()
{
	// At thread exit normally only the kept oldest block is left; free whatever remains.
	while (newestBlock) {
		Block* block = newestBlock;
		newestBlock = block->older;
		std::free(block);
	}
}

std::size_t ScratchPool::UsableSize(const Block* block)
{
	return heap::BlockSize(block) - HEADER;
}

ScratchPool::Record* ScratchPool::Block::Append(std::size_t n, std::size_t alignment)
{
	char* const base = reinterpret_cast<char*>(this);
	char* const start = head.prev->end;  // the empty block's head names the usable area
	std::size_t dataOffset = static_cast<std::size_t>(start - base) + RECORD_HEADER;
	if (alignment > 1) {
		const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base) + dataOffset;
		const std::uintptr_t aligned = (at + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
		dataOffset += aligned - at;
	}
	const std::size_t endOffset = dataOffset + CheckedRequest(n);
	if (endOffset > heap::BlockSize(this) && !heap::TryResizeInPlace(this, endOffset)) return nullptr;

	Record* record = reinterpret_cast<Record*>(base + dataOffset - RECORD_HEADER);
	record->links.end = base + endOffset;
	record->links.prev = head.prev;
	record->links.next = &head;
	head.prev->next = &record->links;
	head.prev = &record->links;
	return record;
}

ScratchPool::Record* ScratchPool::Place(std::size_t n, std::size_t alignment)
{
	CheckedRequest(n);
	Record* record = newestBlock ? newestBlock->Append(n, alignment) : nullptr;
	if (!record) {
		const std::size_t request = RECORD_HEADER + n + (alignment > 1 ? alignment - 1 : 0);
		record = NewBlock(request)->Append(n, alignment);
		if (!record) throw std::bad_alloc();  // a new block always has the room asked for
	}
	newestRecord = record;
	return record;
}

void* ScratchPool::Allocate(std::size_t n)
{
	return Place(n, 1)->Data();
}

std::uint32_t* ScratchPool::AllocateAligned(std::size_t n, std::size_t alignment)
{
	if (n == 0) return nullptr;
	return &Place(n, alignment)->count;
}

ScratchPool::Block* ScratchPool::NewBlock(std::size_t request)
{
	// The whole spare credit when the request fits in it; otherwise at least half the
	// budget again, so the pool grows geometrically while it keeps running out.
	std::size_t usable;
	if (request <= spare) {
		usable = spare;
	} else {
		usable = request > total / 2 ? request : total / 2;
		total = total - spare + usable;
	}
	spare = 0;
	Block* block = static_cast<Block*>(std::malloc(HEADER + usable));
	if (!block) throw std::bad_alloc();
	block->older = newestBlock;
	block->head.next = &block->head;
	block->head.prev = &block->head;
	block->head.end = block->Usable();
	newestBlock = block;
	return block;
}

void ScratchPool::Unlink(Record* record)
{
	record->links.prev->next = record->links.next;
	record->links.next->prev = record->links.prev;
}

void ScratchPool::Release(Record* record)
{
	if (!record) return;
	newestRecord = nullptr;
	// In reverse order of creation the record is its block's last and this is the plain cut
	// of the stack. Out of order it is unlinked alone, so that a temporary made after it
	// (and still in use) keeps its room and its links.
	Unlink(record);
	// Free the blocks left empty, newest first; the oldest stays while there is no credit.
	while (newestBlock && newestBlock->IsEmpty()) {
		Block* block = newestBlock;
		if (!block->older && spare == 0) break;
		spare += UsableSize(block);
		newestBlock = block->older;
		std::free(block);
	}
}

bool ScratchPool::Grow(Record* record, std::size_t newSize)
{
	if (newSize == 0) {
		Release(record);
		return true;
	}
	Block* block = newestBlock;
	if (!record || !block || block->IsEmpty() || block->Last() != record) return false;
	char* const base = reinterpret_cast<char*>(block);
	const std::size_t endOffset = static_cast<std::size_t>(record->Data() - base) + CheckedRequest(newSize);
	if (endOffset > heap::BlockSize(block) && !heap::TryResizeInPlace(block, endOffset)) return false;
	record->links.end = base + endOffset;
	return true;
}

}  // namespace kr
