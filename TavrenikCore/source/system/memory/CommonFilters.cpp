// Filter layers of the default allocator stack: the fill filter (zero and
// debug fills per the request's flags) and the size-header filter, which
// keeps the size the caller asked for in a 16-byte header before each block,
// so blocks keep the platform heap's alignment.
#include "AllocatorLayers.h"

#include "Tavrenik/Sys/Debug.h"

#include <cstring>

namespace Tavrenik::Memory::Layers
{
namespace
{

constexpr uint8_t DEBUG_NEW_BYTE = 0xDD;
constexpr uint8_t DEBUG_FREED_BYTE = 0xBB;

// New memory: zeros for flag bit 0, else 0xDD for flag bit 2.
void FillNew(void* start, uint64_t count, uint32_t flags)
{
    if (flags & FLAG_ZERO_FILL)
        std::memset(start, 0, static_cast<size_t>(count));
    else if (flags & FLAG_DEBUG_FILL)
        std::memset(start, DEBUG_NEW_BYTE, static_cast<size_t>(count));
}

bool MemFillAllocate(AllocatorLayer* layer, AllocatorParms* parms)
{
    if (parms->size > 0xFFFFFFFFu)
    {
        Debug::AssertMessage("size <= 0xFFFFFFFF", "MemFill currently cannot handle a block this big",
                             __FILE__, __LINE__);
        parms->pointer = nullptr;
        return false;
    }
    const uint64_t size = parms->size;
    if (!CallLayer(layer->next, parms))
        return false;
    FillNew(parms->pointer, size, parms->flags);
    return true;
}

bool MemFillFree(AllocatorLayer* layer, AllocatorParms* parms)
{
    // The size comes through the whole stack; the lock layer above is
    // re-entrant, so this is safe while it is held. In the default stack
    // (only the lock layer above this one) the layers below give the same
    // answer without a second pass through the lock, and it is needed only
    // for the debug fill.
    const bool debugFill = (parms->flags & FLAG_DEBUG_FILL) && parms->pointer != nullptr;
    const AllocatorLayer* top = GetTopLayer();
    const bool defaultStack = top != nullptr && top->identity == &g_LockLayer && top->next == layer;
    if (debugFill || !defaultStack)
    {
        AllocatorParms query{};
        query.op = OP_GETSIZE;
        query.pointer = parms->pointer;
        query.oldSize = -1;
        const bool asked = defaultStack ? CallLayer(layer->next, &query) : Request(&query);
        const bool known = asked && query.size != ~uint64_t{0};
        if (debugFill && known)
            std::memset(parms->pointer, DEBUG_FREED_BYTE, static_cast<uint32_t>(query.size));
    }
    return CallLayer(layer->next, parms);
}

bool MemFillReallocate(AllocatorLayer* layer, AllocatorParms* parms)
{
    const uint64_t size = parms->size;
    if (!CallLayer(layer->next, parms))
        return false;
    if (parms->oldSize >= 0 && size > static_cast<uint64_t>(parms->oldSize))
        FillNew(static_cast<uint8_t*>(parms->pointer) + parms->oldSize, size - parms->oldSize, parms->flags);
    return true;
}

uint8_t* HeaderOf(void* block)
{
    return static_cast<uint8_t*>(block) - HEADER_SIZE;
}

int32_t StoredSize(const void* block)
{
    int32_t stored;
    std::memcpy(&stored, static_cast<const uint8_t*>(block) - sizeof(stored), sizeof(stored));
    return stored;
}

// Writes the size word into the header at base and answers the block after it.
void* StoreSize(void* base, uint64_t size)
{
    const uint32_t word = static_cast<uint32_t>(size);
    uint8_t* block = static_cast<uint8_t*>(base) + HEADER_SIZE;
    std::memcpy(block - sizeof(word), &word, sizeof(word));
    return block;
}

bool HeaderAllocate(AllocatorLayer* layer, AllocatorParms* parms)
{
    const uint64_t size = parms->size;
    if (size > ~uint64_t{0} - HEADER_SIZE)
    {
        parms->pointer = nullptr;
        return false;
    }
    parms->size = size + HEADER_SIZE;
    const bool done = CallLayer(layer->next, parms);
    parms->size = size;
    if (!done)
    {
        parms->pointer = nullptr;
        return false;
    }
    parms->pointer = StoreSize(parms->pointer, size);
    return true;
}

bool HeaderGetSize(AllocatorLayer*, AllocatorParms* parms)
{
    if (parms->pointer == nullptr)
        return false;
    parms->size = static_cast<uint64_t>(static_cast<int64_t>(StoredSize(parms->pointer)));
    return true;
}

bool HeaderFree(AllocatorLayer* layer, AllocatorParms* parms)
{
    void* block = parms->pointer;
    if (block == nullptr)
        return CallLayer(layer->next, parms);
    const int32_t stored = StoredSize(block);
    parms->pointer = HeaderOf(block);
    const bool done = CallLayer(layer->next, parms);
    parms->pointer = block;
    parms->oldSize = stored;
    return done;
}

bool HeaderReallocate(AllocatorLayer* layer, AllocatorParms* parms)
{
    void* block = parms->pointer;
    const uint64_t size = parms->size;
    const int32_t stored = block != nullptr ? StoredSize(block) : -1;
    if (size > ~uint64_t{0} - HEADER_SIZE)
        return false;

    parms->pointer = block != nullptr ? HeaderOf(block) : nullptr;
    parms->size = size + HEADER_SIZE;
    const bool done = CallLayer(layer->next, parms);
    parms->size = size;
    if (!done)
    {
        // The old block and its header are untouched.
        parms->pointer = block;
        parms->oldPointer = block;
        parms->oldSize = stored;
        return false;
    }
    parms->pointer = StoreSize(parms->pointer, size);
    parms->oldPointer = block != nullptr ? static_cast<uint8_t*>(parms->oldPointer) + HEADER_SIZE : nullptr;
    parms->oldSize = stored;
    return true;
}

} // namespace

// Empty slots take the slot of the layer below when pushed.
const AllocatorLayer g_MemFillLayer = {
    &g_MemFillLayer, nullptr, {MemFillAllocate, nullptr, MemFillFree, MemFillReallocate, nullptr}};

const AllocatorLayer g_SizeHeaderLayer = {
    &g_SizeHeaderLayer, nullptr, {HeaderAllocate, HeaderGetSize, HeaderFree, HeaderReallocate, nullptr}};

} // namespace Tavrenik::Memory::Layers
