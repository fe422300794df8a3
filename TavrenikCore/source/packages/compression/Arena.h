// The per-thread compression arena: 300,000 bytes of thread-local room with a
// fill pointer, reset at the start of every zlib or LZMA call, so that the
// coders' allocations for ordinary sector sizes never reach the heap.
#pragma once

#include <cstddef>

namespace System_SComp::Arena
{

// Starts a coder call on this thread: the whole arena is free again.
void Reset();
// Rounded up to 16 bytes (the coders keep 64-bit fields in their blocks),
// served from the arena while it fits, else from the core allocator. Null
// when both fail.
void* Allocate(size_t size);
// Blocks inside the arena are kept until the next Reset; others are freed.
void Release(void* pointer);

} // namespace System_SComp::Arena
