// The core library's heap: one global stack of allocator layers. A request is
// a parameter block whose first word is an operation code; it goes to the top
// layer, and each layer answers it or passes it down. The default stack (top
// to bottom: lock layer, fill filter, size-header filter, malloc layer) is
// built on the first request and torn down by the shut-down of
// "Tavrenik::Memory" at exit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrenik::Memory
{

// Operation codes: the byte position of the operation's slot in a layer
// record (8 plus 4 times the slot index).
enum Operation : uint32_t
{
    OP_ALLOCATE = 8,
    OP_GETSIZE = 12,
    OP_FREE = 16,
    OP_REALLOCATE = 20,
    OP_SHUTDOWN = 24
};

// Allocation flags.
constexpr uint32_t FLAG_ZERO_FILL = 1;   // zero the new block (and a grown tail)
constexpr uint32_t FLAG_PASSTHROUGH = 2; // passed through without effect
constexpr uint32_t FLAG_DEBUG_FILL = 4;  // new memory 0xDD, freed memory 0xBB

// Each block carries a header that keeps the platform heap's 16-byte
// alignment; its last 4 bytes hold the size the caller asked for.
constexpr uint32_t HEADER_SIZE = 16;
// The largest request the default stack can satisfy.
constexpr uint32_t MAX_ALLOCATION_SIZE = 0xFFFFFFFFu - HEADER_SIZE;

// The request block ("parms").
struct AllocatorParms
{
    uint32_t op;
    uint64_t size; // requested size; answered size of GetSize (all ones: not kept)
    void* pointer; // result of Allocate/Reallocate; input of Free, GetSize, Reallocate
    uint32_t flags;
    const char* file; // diagnostics
    int32_t line;
    const char* name;
    int32_t oldSize;  // size before Reallocate or of the freed block; -1 when unknown
    void* oldPointer; // address before Reallocate
};

struct AllocatorLayer;
using LayerOperation = bool (*)(AllocatorLayer* layer, AllocatorParms* parms);

constexpr int LAYER_SLOTS = 5;

// One record per layer. An empty slot in a template takes the slot of the
// record below when the template is pushed.
struct AllocatorLayer
{
    const AllocatorLayer* identity; // the layer's template record
    AllocatorLayer* next;           // null at the bottom
    LayerOperation operations[LAYER_SLOTS];
};

// Slot index of an operation code, or -1 when the code names no slot.
constexpr int SlotIndex(uint32_t op)
{
    return (op >= OP_ALLOCATE && op <= OP_SHUTDOWN && (op - OP_ALLOCATE) % 4 == 0)
               ? static_cast<int>((op - OP_ALLOCATE) / 4)
               : -1;
}

// Hands a request to one layer's slot for its op; false when the layer or
// slot is missing. Inline, so that each layer's forward is its own indirect
// call site.
inline bool CallLayer(AllocatorLayer* layer, AllocatorParms* parms)
{
    const int slot = SlotIndex(parms->op);
    if (layer == nullptr || slot < 0 || layer->operations[slot] == nullptr)
        return false;
    return layer->operations[slot](layer, parms);
}
// Hands a request to the top of the global stack (building the default stack
// on the first request); false when there is no stack.
bool Request(AllocatorParms* parms);

// The global top of stack (the static start-up layer before the first
// request, null after Shutdown), and replacing it.
AllocatorLayer* GetTopLayer();
void SetTopLayer(AllocatorLayer* top);

// Copies a template into a new record (malloc), links it above *head and
// makes it the head. Returns the record (null when out of memory).
AllocatorLayer* PushLayer(AllocatorLayer** head, const AllocatorLayer& layerTemplate);

// Allocates size bytes. On failure it reports "allocation failed", the out
// pointer is null and the result false.
bool Allocate(void** out, uint32_t size, uint32_t flags, const char* file, int32_t line, const char* name);
void* AllocateSimple(uint32_t size);
void* AllocateWithFlags(uint32_t size, uint32_t flags);

// Frees a block; nothing for null or when there is no stack.
void Free(void* pointer, uint32_t flags, const char* file, int32_t line, const char* name);
void FreeSimple(void* pointer);
void FreeWithFlags(void* pointer, uint32_t flags);

// The size that was asked for when the block was allocated.
uint32_t GetSize(const void* pointer);

// Shut-down of "Tavrenik::Memory": shuts the layers down, frees their records
// and leaves no stack. Later allocations fail; frees do nothing.
void Shutdown();

// Frees the block whose pointer is *firstMember (the first member of a
// container-like owner) and clears the member.
void FreeOwnedBuffer(void** firstMember);

// memmove when the ranges overlap, else memcpy.
void Copy(void* dst, const void* src, size_t n);
// Note the order: size before value.
void Fill(void* dst, size_t n, uint8_t value);
// Compares n bytes as unsigned: -1, 0 or 1.
int Compare(const void* a, const void* b, size_t n);

// The per-thread compression arena's free function: frees pointer through
// FreeSimple unless it lies inside the ARENA_SIZE bytes at arena.
constexpr size_t ARENA_SIZE = 300000;
void ArenaFree(void* arena, void* pointer);

} // namespace Tavrenik::Memory

#include "Tavrenik/Sys/Allocator_STL.h"
