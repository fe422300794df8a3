// Templates of the default allocator layers (private to the memory unit).
// Each template's identity word is its own address.
#pragma once

#include "Tavrenik/Sys/Memory.h"

namespace Tavrenik::Memory::Layers
{

extern const AllocatorLayer g_LockLayer;       // one re-entrant lock around the forward
extern const AllocatorLayer g_MemFillLayer;    // zero and debug fills per flags
extern const AllocatorLayer g_SizeHeaderLayer; // keeps the requested size before each block
extern const AllocatorLayer g_MallocLayer;     // the platform heap

} // namespace Tavrenik::Memory::Layers
