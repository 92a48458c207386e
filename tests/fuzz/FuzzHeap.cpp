/*
 * Serves operator new and the C heap functions from two sources: guarded blocks that end at an
 * inaccessible page, and the run-time's own heap. Allocate picks the source, and a Header in front
 * of each guarded block lets the free, resize and size functions tell later which source a block
 * came from, so a block may outlive the state it was made in. Freed regions pass through a ring
 * shared by all threads under a spin lock. The real* pointers must be filled before use, by
 * FuzzHeapInstall or, for malloc and free alone, by ResolveBeforeInstall.
 */
#include "FuzzHeap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "FuzzGuard.h"
#include "FuzzHarness.h"

namespace {

constexpr std::size_t PAGE = 4096;
constexpr std::size_t ALIGNMENT = 8;         // the most a plain allocation needs here
// A reservation takes at least 64 KB of address space on Windows, so a full ring holds 1024 * 64
// KB = 64 MB of it or more, though no memory.
constexpr std::size_t QUARANTINE = 1024;     // freed blocks kept inaccessible
constexpr std::uint32_t MAGIC = 0x5A46485Au;  // "ZHFZ"

// Right before every guarded block: the block's size and its region, with a check word.
struct Header {
	void* region;
	std::size_t size;
	std::uint32_t check;
	std::uint32_t magic;
};

// The lasting switch, while inInput follows each input. Both must be true for a block to be
// guarded, and both hold for the whole process, so other threads' allocations are guarded too.
std::atomic<bool> guarded{true};
std::atomic<bool> inInput{false};

// The run-time's own functions, for blocks that are not guarded.
using MallocFn = void*(__cdecl*)(std::size_t);
using FreeFn = void(__cdecl*)(void*);
using MsizeFn = std::size_t(__cdecl*)(void*);
using CallocFn = void*(__cdecl*)(std::size_t, std::size_t);
using ReallocFn = void*(__cdecl*)(void*, std::size_t);
using AlignedMallocFn = void*(__cdecl*)(std::size_t, std::size_t);
using AlignedOffsetMallocFn = void*(__cdecl*)(std::size_t, std::size_t, std::size_t);
using AlignedReallocFn = void*(__cdecl*)(void*, std::size_t, std::size_t);
using AlignedOffsetReallocFn = void*(__cdecl*)(void*, std::size_t, std::size_t, std::size_t);
using AlignedMsizeFn = std::size_t(__cdecl*)(void*, std::size_t, std::size_t);
using RecallocFn = void*(__cdecl*)(void*, std::size_t, std::size_t);

MallocFn realMalloc = nullptr;
FreeFn realFree = nullptr;
MsizeFn realMsize = nullptr;
CallocFn realCalloc = nullptr;
ReallocFn realRealloc = nullptr;
ReallocFn realExpand = nullptr;
AlignedMallocFn realAlignedMalloc = nullptr;
AlignedOffsetMallocFn realAlignedOffsetMalloc = nullptr;
FreeFn realAlignedFree = nullptr;
AlignedReallocFn realAlignedRealloc = nullptr;
AlignedOffsetReallocFn realAlignedOffsetRealloc = nullptr;
AlignedMsizeFn realAlignedMsize = nullptr;
RecallocFn realRecalloc = nullptr;

// The quarantine: regions whose pages were decommitted, released oldest first.
std::atomic_flag lock = ATOMIC_FLAG_INIT;
void* quarantine[QUARANTINE] = {};
std::size_t quarantineNext = 0;

// Ties the check word to this region and size, so the magic number alone, found by chance before a
// run-time block, is not taken for a header.
std::uint32_t CheckOf(const Header& header)
{
	return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(header.region)) ^ static_cast<std::uint32_t>(header.size)
		^ 0xA5C3F00Du;
}

// Returns the header of a guarded block, or null for a null pointer and for the run-time's blocks.
// For a block still in quarantine the read itself faults, which is how a second free shows up.
Header* GuardedHeader(void* block)
{
	if (block == nullptr)
		return nullptr;
	auto* header = reinterpret_cast<Header*>(static_cast<char*>(block) - sizeof(Header));
	// Every block of either heap has readable memory right before it.
	if (header->magic != MAGIC || header->check != CheckOf(*header))
		return nullptr;
	return header;
}

// A block of size bytes ending as close to the uncommitted page after it as alignment
// and offset allow ((block + offset) % alignment == 0).
void* GuardedAllocate(std::size_t size, std::size_t alignment, std::size_t offset)
{
	if (alignment == 0)
		alignment = 1;
	// Room for the worst case: rounding down moves the block by less than alignment, and the
	// header must still fit before it inside the committed pages.
	const std::size_t room = size + sizeof(Header) + alignment + offset;
	const std::size_t dataPages = (room + PAGE - 1) / PAGE;
	// Reserves one page more than is committed below. That last page stays without memory, so
	// touching it faults.
	char* region = static_cast<char*>(VirtualAlloc(nullptr, (dataPages + 1) * PAGE, MEM_RESERVE, PAGE_NOACCESS));
	if (region == nullptr)
		return nullptr;
	if (VirtualAlloc(region, dataPages * PAGE, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
		VirtualFree(region, 0, MEM_RELEASE);
		return nullptr;
	}
	const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region) + dataPages * PAGE;
	// Starts from the position that would end exactly at the guard page, then rounds down. With
	// size 10 and alignment 16, 4096 - 10 = 4086 becomes 4080, leaving 6 bytes before the guard
	// page. With offset 4 it becomes 4076, since 4076 + 4 = 4080 is the multiple of 16.
	std::uintptr_t block = end - size;
	block = ((block + offset) / alignment) * alignment - offset;
	auto* header = reinterpret_cast<Header*>(block - sizeof(Header));
	header->region = region;
	header->size = size;
	header->check = CheckOf(*header);
	header->magic = MAGIC;
	return reinterpret_cast<void*>(block);
}

void GuardedFree(Header* header)
{
	// Read first, because the header lies in the pages that are about to be decommitted.
	void* region = header->region;
	header->magic = 0;
	// Gives the memory back but keeps the addresses reserved, so no new block can land there while
	// the region is in quarantine.
	VirtualFree(region, 0, MEM_DECOMMIT);
	while (lock.test_and_set(std::memory_order_acquire)) {
	}
	// The slot to be filled next holds the oldest region, so one exchange both adds and evicts. A
	// region is thus released 1024 frees after its own. The slots are null until the ring has gone
	// round once.
	void* oldest = quarantine[quarantineNext];
	quarantine[quarantineNext] = region;
	quarantineNext = (quarantineNext + 1) % QUARANTINE;
	lock.clear(std::memory_order_release);
	if (oldest != nullptr)
		VirtualFree(oldest, 0, MEM_RELEASE);
}

// A plain block ends exactly at its guard page: it is aligned to the largest power of two
// (up to ALIGNMENT) that divides its size, which every object or array of that size needs,
// so that even a byte read past a byte array faults.
std::size_t PlainAlignment(std::size_t size)
{
	// Size 12 gives 4, size 24 gives 8 and size 7 gives 1. Size 0 gives 8, as every power divides
	// it; such a block starts at the guard page itself.
	std::size_t alignment = 1;
	while (alignment < ALIGNMENT && size % (alignment * 2) == 0)
		alignment *= 2;
	return alignment;
}

void* Allocate(const char* function, std::size_t size, std::size_t alignment, std::size_t offset, bool aligned)
{
	FuzzCheckAllocation(function, size);
	if (inInput.load(std::memory_order_relaxed) && guarded.load(std::memory_order_relaxed)) {
		if (!aligned)
			alignment = PlainAlignment(size);
		// When no pages can be had, the request falls through to the run-time's heap instead of
		// failing, and the block is then simply unguarded.
		if (void* block = GuardedAllocate(size, alignment, offset))
			return block;
	}
	if (aligned)
		return offset != 0 ? realAlignedOffsetMalloc(size, alignment, offset) : realAlignedMalloc(size, alignment);
	// A request for 0 bytes asks for 1, since operator new must return a non-null pointer.
	return realMalloc(size != 0 ? size : 1);
}

void* Reallocate(const char* function, void* block, std::size_t size, std::size_t alignment, std::size_t offset, bool aligned)
{
	FuzzCheckAllocation(function, size);
	Header* header = GuardedHeader(block);
	// A block of the run-time's heap stays there, even when it is resized during an input.
	if (block != nullptr && header == nullptr) {
		if (aligned)
			return offset != 0 ? realAlignedOffsetRealloc(block, size, alignment, offset) : realAlignedRealloc(block, size, alignment);
		return realRealloc(block, size);
	}
	if (block != nullptr && size == 0) {
		GuardedFree(header);
		return nullptr;
	}
	// A guarded block always moves. If this fails, the old block is left untouched and still
	// belongs to the caller, as realloc promises.
	void* moved = Allocate(function, size, alignment, offset, aligned);
	if (moved != nullptr && header != nullptr) {
		// Copies the smaller of the two sizes: 40 bytes both when 40 grow to 100 and when 100
		// shrink to 40.
		std::memcpy(moved, block, header->size < size ? header->size : size);
		GuardedFree(header);
	}
	return moved;
}

void* __cdecl CrtMalloc(std::size_t n)
{
	return Allocate("malloc", n, ALIGNMENT, 0, false);
}
void* __cdecl CrtCalloc(std::size_t count, std::size_t n)
{
	// Multiplied in 64 bits so that the bound sees the true product. Where size_t has 32 bits,
	// 65536 * 65536 would wrap to 0 and pass as a tiny request.
	const std::uint64_t total = static_cast<std::uint64_t>(count) * n;
	FuzzCheckAllocation("calloc", total);
	void* block = Allocate("calloc", static_cast<std::size_t>(total), ALIGNMENT, 0, false);
	if (block != nullptr)
		std::memset(block, 0, static_cast<std::size_t>(total));
	return block;
}
void* __cdecl CrtRealloc(void* block, std::size_t n)
{
	return Reallocate("realloc", block, n, ALIGNMENT, 0, false);
}
void __cdecl CrtFree(void* block)
{
	if (Header* header = GuardedHeader(block))
		GuardedFree(header);
	else if (block != nullptr)
		realFree(block);
}
std::size_t __cdecl CrtMsize(void* block)
{
	if (Header* header = GuardedHeader(block))
		return header->size;
	return realMsize(block);
}
// A guarded block never grows or shrinks in place; its owners then move it.
void* __cdecl CrtExpand(void* block, std::size_t n)
{
	FuzzCheckAllocation("_expand", n);
	if (GuardedHeader(block) != nullptr)
		return nullptr;
	return realExpand(block, n);
}
void* __cdecl CrtAlignedMalloc(std::size_t n, std::size_t alignment)
{
	return Allocate("_aligned_malloc", n, alignment, 0, true);
}
void* __cdecl CrtAlignedOffsetMalloc(std::size_t n, std::size_t alignment, std::size_t offset)
{
	return Allocate("_aligned_offset_malloc", n, alignment, offset, true);
}
// Differs from CrtFree only for the run-time's blocks: those from its aligned functions must go
// back to its aligned free.
void __cdecl CrtAlignedFree(void* block)
{
	if (Header* header = GuardedHeader(block))
		GuardedFree(header);
	else if (block != nullptr)
		realAlignedFree(block);
}
void* __cdecl CrtAlignedRealloc(void* block, std::size_t n, std::size_t alignment)
{
	return Reallocate("_aligned_realloc", block, n, alignment, 0, true);
}
void* __cdecl CrtAlignedOffsetRealloc(void* block, std::size_t n, std::size_t alignment, std::size_t offset)
{
	return Reallocate("_aligned_offset_realloc", block, n, alignment, offset, true);
}
std::size_t __cdecl CrtAlignedMsize(void* block, std::size_t alignment, std::size_t offset)
{
	if (Header* header = GuardedHeader(block))
		return header->size;
	return realAlignedMsize(block, alignment, offset);
}
void* __cdecl CrtRecalloc(void* block, std::size_t count, std::size_t n)
{
	const std::uint64_t total = static_cast<std::uint64_t>(count) * n;
	FuzzCheckAllocation("_recalloc", total);
	Header* header = GuardedHeader(block);
	if (block != nullptr && header == nullptr)
		return realRecalloc(block, count, n);
	// Taken before Reallocate, which frees the old header. Growing from 16 to 4 * 10 = 40 bytes
	// clears bytes 16 to 39; a null block counts as size 0, so all of it is cleared.
	const std::size_t old = header != nullptr ? header->size : 0;
	void* moved = Reallocate("_recalloc", block, static_cast<std::size_t>(total), ALIGNMENT, 0, false);
	if (moved != nullptr && total > old)
		std::memset(static_cast<char*>(moved) + old, 0, static_cast<std::size_t>(total) - old);
	return moved;
}

// Redirects one function and keeps the original in real. The fallback matters because operator
// delete reaches realFree even in a program that does not import free.
template <typename Fn>
void Patch(const char* function, Fn& real, Fn replacement)
{
	void* original = FuzzPatchImport("msvcrt.dll", function, reinterpret_cast<void*>(replacement));
	if (original == nullptr) {
		// Not imported by this program: keep the run-time's own for the blocks it hands out.
		original = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), function));
	}
	real = reinterpret_cast<Fn>(original);
}

// Until the imports are patched (static initialisers), operator new takes the run-time's
// malloc directly.
void ResolveBeforeInstall()
{
	// Both are resolved together, as a block from this malloc must go back to the matching free.
	// No other function is needed, since operator new and delete reach only these two.
	if (realMalloc == nullptr) {
		const HMODULE crt = GetModuleHandleA("msvcrt.dll");
		realMalloc = reinterpret_cast<MallocFn>(reinterpret_cast<void*>(GetProcAddress(crt, "malloc")));
		realFree = reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(crt, "free")));
	}
}

}  // namespace

void FuzzHeapInstall()
{
	Patch("malloc", realMalloc, CrtMalloc);
	Patch("free", realFree, CrtFree);
	Patch("_msize", realMsize, CrtMsize);
	Patch("calloc", realCalloc, CrtCalloc);
	Patch("realloc", realRealloc, CrtRealloc);
	Patch("_expand", realExpand, CrtExpand);
	Patch("_aligned_malloc", realAlignedMalloc, CrtAlignedMalloc);
	Patch("_aligned_offset_malloc", realAlignedOffsetMalloc, CrtAlignedOffsetMalloc);
	Patch("_aligned_free", realAlignedFree, CrtAlignedFree);
	Patch("_aligned_realloc", realAlignedRealloc, CrtAlignedRealloc);
	Patch("_aligned_offset_realloc", realAlignedOffsetRealloc, CrtAlignedOffsetRealloc);
	Patch("_aligned_msize", realAlignedMsize, CrtAlignedMsize);
	Patch("_recalloc", realRecalloc, CrtRecalloc);
}

void FuzzHeapSetGuarded(bool on)
{
	guarded.store(on);
}

void FuzzHeapBeginInput()
{
	inInput.store(true);
}

void FuzzHeapEndInput()
{
	inInput.store(false);
}

// Returns null on failure; the throwing forms of operator new turn that into std::bad_alloc.
void* FuzzHeapAllocate(std::size_t size)
{
	ResolveBeforeInstall();
	return Allocate("operator new", size, ALIGNMENT, 0, false);
}

void FuzzHeapFree(void* block)
{
	ResolveBeforeInstall();
	CrtFree(block);
}
