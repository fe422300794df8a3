// The allocator stack's entry points: requests to the top layer, the static
// start-up layer that builds the default stack on the first request, layer
// pushing, shut-down, and the byte helpers.
#include "AllocatorLayers.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Using.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Tavrenik::Memory
{
namespace
{

bool StartupOperation(AllocatorLayer* layer, AllocatorParms* parms);

// Every slot of the start-up layer builds the default stack, then hands the
// request to the new top.
const AllocatorLayer s_startupLayer = {
    &s_startupLayer,
    nullptr,
    {StartupOperation, StartupOperation, StartupOperation, StartupOperation, StartupOperation}};

std::atomic<AllocatorLayer*> s_top{const_cast<AllocatorLayer*>(&s_startupLayer)};

int32_t s_stackBuilt;
int32_t s_stackBuildCounter;
int32_t s_useRegistered;
Using::UseRecord* s_memoryUse;

void FreeChain(AllocatorLayer* layer)
{
    while (layer != nullptr && layer != &s_startupLayer)
    {
        AllocatorLayer* next = layer->next;
        std::free(layer);
        layer = next;
    }
}

void BuildDefaultStack()
{
    AllocatorLayer* head = nullptr;
    const bool built = PushLayer(&head, Layers::g_MallocLayer) &&
                       PushLayer(&head, Layers::g_SizeHeaderLayer) &&
                       PushLayer(&head, Layers::g_MemFillLayer) && PushLayer(&head, Layers::g_LockLayer);
    if (!built)
    {
        FreeChain(head);
        head = nullptr;
    }
    s_top.store(head, std::memory_order_release);
}

void ReleaseMemoryUse()
{
    if (s_memoryUse != nullptr)
        Using::ReleaseUse(s_memoryUse);
}

// This module's own use of "Tavrenik::Memory", held until exit. Made after the
// stack stands, so that an assertion raised by the registry can allocate.
void RegisterUseOnce()
{
    if (!Atomic::CompareExchange(0, 1, &s_useRegistered))
        return;
    s_memoryUse = Using::AddUse("Tavrenik::Memory");
    std::atexit(ReleaseMemoryUse);
}

bool StartupOperation(AllocatorLayer*, AllocatorParms* parms)
{
    Atomic::CreateOnce(&s_stackBuilt, &s_stackBuildCounter, BuildDefaultStack);
    RegisterUseOnce();
    AllocatorLayer* top = s_top.load(std::memory_order_acquire);
    if (top == &s_startupLayer)
        return false; // a caller put the start-up layer back on top
    return CallLayer(top, parms);
}

} // namespace

bool Request(AllocatorParms* parms)
{
    return CallLayer(s_top.load(std::memory_order_acquire), parms);
}

AllocatorLayer* GetTopLayer()
{
    return s_top.load(std::memory_order_acquire);
}
void SetTopLayer(AllocatorLayer* top)
{
    s_top.store(top, std::memory_order_release);
}

AllocatorLayer* PushLayer(AllocatorLayer** head, const AllocatorLayer& layerTemplate)
{
    auto* record = static_cast<AllocatorLayer*>(std::malloc(sizeof(AllocatorLayer)));
    if (record == nullptr)
        return nullptr;
    *record = layerTemplate;
    AllocatorLayer* below = *head;
    record->next = below;
    for (int slot = 0; slot < LAYER_SLOTS; ++slot)
        if (record->operations[slot] == nullptr && below != nullptr)
            record->operations[slot] = below->operations[slot];
    *head = record;
    return record;
}

bool Allocate(void** out, uint32_t size, uint32_t flags, const char* file, int32_t line, const char* name)
{
    AllocatorParms parms{OP_ALLOCATE, size, nullptr, flags, file, line, name, -1, nullptr};
    const bool done = Request(&parms) && parms.pointer != nullptr;
    if (!done)
        Debug::AssertMessage("false", "allocation failed", __FILE__, __LINE__);
    if (out != nullptr)
        *out = done ? parms.pointer : nullptr;
    return done;
}

void* AllocateSimple(uint32_t size)
{
    void* block = nullptr;
    Allocate(&block, size, 0, __FILE__, __LINE__, "");
    return block;
}

void* AllocateWithFlags(uint32_t size, uint32_t flags)
{
    void* block = nullptr;
    Allocate(&block, size, flags, __FILE__, __LINE__, "");
    return block;
}

void Free(void* pointer, uint32_t flags, const char* file, int32_t line, const char* name)
{
    if (pointer == nullptr)
        return;
    AllocatorParms parms{OP_FREE, 0, pointer, flags, file, line, name, -1, nullptr};
    Request(&parms);
}

void FreeSimple(void* pointer)
{
    Free(pointer, 0, __FILE__, __LINE__, "");
}
void FreeWithFlags(void* pointer, uint32_t flags)
{
    Free(pointer, flags, __FILE__, __LINE__, "");
}

uint32_t GetSize(const void* pointer)
{
    AllocatorParms parms{OP_GETSIZE, 0, const_cast<void*>(pointer), 0, __FILE__, __LINE__, "", -1, nullptr};
    if (!Request(&parms))
        Debug::AssertMessage("false", "get size failed", __FILE__, __LINE__);
    return static_cast<uint32_t>(parms.size);
}

void Shutdown()
{
    AllocatorLayer* top = s_top.load(std::memory_order_acquire);
    if (top == nullptr)
        return;
    if (top != &s_startupLayer)
    {
        AllocatorParms parms{OP_SHUTDOWN, 0, nullptr, 0, __FILE__, __LINE__, "", -1, nullptr};
        CallLayer(top, &parms);
    }
    s_top.store(nullptr, std::memory_order_release);
    FreeChain(top);
}

void FreeOwnedBuffer(void** firstMember)
{
    if (firstMember == nullptr)
        return;
    Free(*firstMember, 0, __FILE__, __LINE__, "");
    *firstMember = nullptr;
}

void Copy(void* dst, const void* src, size_t n)
{
    if (n == 0)
        return;
    const auto d = reinterpret_cast<uintptr_t>(dst);
    const auto s = reinterpret_cast<uintptr_t>(src);
    if (d < s + n && s < d + n)
        std::memmove(dst, src, n);
    else
        std::memcpy(dst, src, n);
}

void Fill(void* dst, size_t n, uint8_t value)
{
    if (n != 0)
        std::memset(dst, value, n);
}

int Compare(const void* a, const void* b, size_t n)
{
    if (n == 0)
        return 0;
    const int result = std::memcmp(a, b, n);
    return (result > 0) - (result < 0);
}

void ArenaFree(void* arena, void* pointer)
{
    const auto start = reinterpret_cast<uintptr_t>(arena);
    const auto at = reinterpret_cast<uintptr_t>(pointer);
    if (arena != nullptr && at >= start && at - start < ARENA_SIZE)
        return;
    FreeSimple(pointer);
}

} // namespace Tavrenik::Memory
