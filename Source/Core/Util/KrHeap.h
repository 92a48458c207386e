#pragma once
// The C run-time's block-size query and in-place block extension, the two heap services
// behind narrow heap strings and scratch blocks. Where the run-time has no in-place
// extension a block is never extensible, and callers fall back to new blocks.
#include <cstddef>

namespace kr::heap {

// The usable size of a block from malloc.
std::size_t BlockSize(const void* block);
// Extends (or shrinks) a block from malloc in place to size bytes; false, and the block is
// unchanged, when it cannot.
bool TryResizeInPlace(void* block, std::size_t size);
// Tests turn in-place extension off to reach the move paths deterministically; on by
// default. Affects every thread.
void AllowInPlaceResize(bool allowed);

}  // namespace kr::heap
