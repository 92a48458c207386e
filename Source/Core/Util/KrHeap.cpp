/*
 * Wraps the C run-time's block-size query and in-place resize behind one process-wide atomic
 * switch, which only the resize reads.
 */
#include "Core/Util/KrHeap.h"

#include <atomic>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kr::heap {

namespace {
std::atomic<bool> inPlaceAllowed{true};
}  // namespace

void AllowInPlaceResize(bool allowed)
{
	inPlaceAllowed.store(allowed, std::memory_order_relaxed);
}

std::size_t BlockSize(const void* block)
{
#if defined(_WIN32)
	return _msize(const_cast<void*>(block));
#elif defined(__GLIBC__)
	return malloc_usable_size(const_cast<void*>(block));
#else
#error "no block-size query for this run-time"
#endif
}

bool TryResizeInPlace(void* block, std::size_t size)
{
	// With the switch off, success means just that the size already fits, so the block is never
	// touched and growth beyond it reports false.
	if (!inPlaceAllowed.load(std::memory_order_relaxed)) return size <= BlockSize(block);
#if defined(_WIN32)
	return _expand(block, size) != nullptr;
#else
	// No in-place extension: report what already fits.
	return size <= BlockSize(block);
#endif
}

}  // namespace kr::heap
