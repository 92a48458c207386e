#pragma once
// The harness's heap: every allocation of operator new and of the C run-time heap
// functions (patched in this program's imports) is bounded, and by default placed at the
// end of its own pages, right before a page that is never committed, so that a read or a
// write past the block faults at once; freed blocks stay inaccessible for a while, so a
// use after free faults too. Blocks of the run-time's own heap (made before the patch or
// inside the run-time) are recognised and handed back to it.
#include <cstddef>

// Points the program's imports of the run-time heap functions at the guarded ones.
void FuzzHeapInstall();
// Turns the guard pages off for later allocations (they are then the run-time's own).
void FuzzHeapSetGuarded(bool guarded);
// Guards are laid only while an input is handled (the harness's own blocks between inputs
// would only cost time); the harness brackets each input with these.
void FuzzHeapBeginInput();
void FuzzHeapEndInput();

void* FuzzHeapAllocate(std::size_t size);
void FuzzHeapFree(void* block);
