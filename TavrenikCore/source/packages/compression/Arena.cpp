// Per-thread compression arena (see Arena.h).
#include "compression/Arena.h"

#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/Thread.h"

#include <cstdint>

namespace System_SComp::Arena
{
namespace
{

struct ArenaState
{
    size_t fill;
    alignas(16) uint8_t bytes[Tavrenik::Memory::ARENA_SIZE];
};

Tavrenik::Thread::TLSKey s_arenaKey{};

void* NewArena(void*)
{
    void* block = nullptr;
    if (!Tavrenik::Memory::Allocate(&block, sizeof(ArenaState), 0, __FILE__, __LINE__, "SComp arena"))
        return nullptr;
    static_cast<ArenaState*>(block)->fill = 0;
    return block;
}

void DestroyArena(void* value)
{
    Tavrenik::Memory::FreeSimple(value);
}

ArenaState* ThreadArena()
{
    return static_cast<ArenaState*>(Tavrenik::Thread::TLSGetOrCreate(&s_arenaKey, NewArena, nullptr, DestroyArena));
}

} // namespace

void Reset()
{
    if (ArenaState* arena = ThreadArena())
        arena->fill = 0;
}

void* Allocate(size_t size)
{
    const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
    if (rounded < size)
        return nullptr;
    if (ArenaState* arena = ThreadArena(); arena != nullptr && rounded <= sizeof(arena->bytes) - arena->fill)
    {
        void* block = arena->bytes + arena->fill;
        arena->fill += rounded;
        return block;
    }
    if (size > Tavrenik::Memory::MAX_ALLOCATION_SIZE)
        return nullptr;
    return Tavrenik::Memory::AllocateSimple(static_cast<uint32_t>(size));
}

void Release(void* pointer)
{
    if (pointer == nullptr)
        return;
    ArenaState* arena = static_cast<ArenaState*>(Tavrenik::Thread::TLSGetValue(&s_arenaKey));
    Tavrenik::Memory::ArenaFree(arena != nullptr ? arena->bytes : nullptr, pointer);
}

} // namespace System_SComp::Arena
