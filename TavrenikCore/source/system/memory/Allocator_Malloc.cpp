// The bottom allocator layer: the platform heap. It keeps no sizes.
#include "AllocatorLayers.h"

#include "Tavrenik/Sys/Debug.h"

#include <cstdlib>

namespace Tavrenik::Memory::Layers
{
namespace
{

bool MallocAllocate(AllocatorLayer*, AllocatorParms* parms)
{
    if (parms->size > 0xFFFFFFFFu)
    {
        Debug::AssertMessage("parms->size <= 0xFFFFFFFF", "malloc cannot allocate a block this big", __FILE__,
                             __LINE__);
        parms->pointer = nullptr;
        return false;
    }
    // malloc(0) may answer null; a zero-byte block is still a block.
    parms->pointer = std::malloc(parms->size != 0 ? static_cast<size_t>(parms->size) : 1);
    return parms->pointer != nullptr;
}

bool MallocGetSize(AllocatorLayer*, AllocatorParms* parms)
{
    parms->size = ~uint64_t{0};
    return true;
}

bool MallocFree(AllocatorLayer*, AllocatorParms* parms)
{
    parms->oldSize = -1;
    std::free(parms->pointer);
    return parms->pointer != nullptr;
}

bool MallocReallocate(AllocatorLayer*, AllocatorParms* parms)
{
    if (parms->size > 0xFFFFFFFFu)
    {
        Debug::AssertMessage("parms->size <= 0xFFFFFFFF", "realloc cannot allocate a block this big",
                             __FILE__, __LINE__);
        return false;
    }
    parms->oldSize = -1;
    parms->oldPointer = parms->pointer;
    // realloc to 0 bytes would free the block; keep a block instead.
    void* moved = std::realloc(parms->pointer, parms->size != 0 ? static_cast<size_t>(parms->size) : 1);
    if (moved == nullptr)
        return false; // the old block stays as it was
    parms->pointer = moved;
    return true;
}

bool MallocShutdown(AllocatorLayer*, AllocatorParms*)
{
    return true;
}

} // namespace

const AllocatorLayer g_MallocLayer = {
    &g_MallocLayer, nullptr, {MallocAllocate, MallocGetSize, MallocFree, MallocReallocate, MallocShutdown}};

} // namespace Tavrenik::Memory::Layers
