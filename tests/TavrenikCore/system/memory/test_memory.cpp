// The allocator stack: sizes and alignment, fill flags on allocate, free and
// reallocate, oversized requests, the request traffic of free, the start-up
// registration, shut-down, the container allocator, the byte helpers, and
// concurrent use.
#include "Tavrenik/Sys/Allocator_STL.h"
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/Using.h"

#include "AllocatorLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

using namespace Tavrenik;
using namespace Tavrenik::Memory;

namespace
{

struct Reported
{
    std::string expression;
    std::string message;
};

std::mutex g_reportedLock;
std::vector<Reported> g_reported;

void RecordingHandler(const char* expression, const char* message, const char*, int)
{
    std::lock_guard<std::mutex> hold(g_reportedLock);
    g_reported.push_back({expression, message});
}

std::vector<std::string> Reports()
{
    std::lock_guard<std::mutex> hold(g_reportedLock);
    std::vector<std::string> out;
    for (const auto& r : g_reported)
        out.push_back(r.expression + " | " + r.message);
    return out;
}
using Strings = std::vector<std::string>;

bool AllBytes(const void* p, size_t n, uint8_t value)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<const uint8_t*>(p)[i] != value)
            return false;
    return true;
}

void EnsureStackBuilt()
{
    FreeSimple(AllocateSimple(1));
}

// A layer on top of the global stack that records every request and can
// swallow frees of pointers in a given range (so fake pointers never reach
// the heap). Single-threaded tests only.
struct Spy
{
    std::vector<uint32_t> ops;
    std::vector<void*> freed;
    uintptr_t swallowFrom = 0, swallowTo = 0;
} g_spy;

bool SpyOperation(AllocatorLayer* layer, AllocatorParms* parms)
{
    g_spy.ops.push_back(parms->op);
    if (parms->op == OP_FREE)
    {
        g_spy.freed.push_back(parms->pointer);
        const auto at = reinterpret_cast<uintptr_t>(parms->pointer);
        if (at >= g_spy.swallowFrom && at < g_spy.swallowTo)
            return true;
    }
    return CallLayer(layer->next, parms);
}

const AllocatorLayer g_spyTemplate = {
    &g_spyTemplate, nullptr, {SpyOperation, SpyOperation, SpyOperation, SpyOperation, nullptr}};

// A bottom layer over malloc that keeps a copy of every block as it is freed.
struct Heap
{
    std::map<void*, size_t> sizes;
    std::vector<uint8_t> lastFreed;
} g_heap;

bool HeapOperation(AllocatorLayer*, AllocatorParms* parms)
{
    switch (parms->op)
    {
        case OP_ALLOCATE:
            parms->pointer = std::malloc(parms->size);
            g_heap.sizes[parms->pointer] = parms->size;
            return parms->pointer != nullptr;
        case OP_FREE:
        {
            auto* bytes = static_cast<uint8_t*>(parms->pointer);
            g_heap.lastFreed.assign(bytes, bytes + g_heap.sizes[parms->pointer]);
            g_heap.sizes.erase(parms->pointer);
            std::free(parms->pointer);
            parms->oldSize = -1;
            return true;
        }
        case OP_GETSIZE:
            parms->size = ~uint64_t{0};
            return true;
        default:
            return true;
    }
}

const AllocatorLayer g_heapTemplate = {
    &g_heapTemplate, nullptr, {HeapOperation, HeapOperation, HeapOperation, nullptr, HeapOperation}};

class MemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureStackBuilt();
        g_reported.clear();
        m_previousHandler = Debug::GetAssertHandler();
    }
    void TearDown() override
    {
        Debug::SetAssertHandler(m_previousHandler);
        while (!m_pushed.empty())
        {
            AllocatorLayer* top = GetTopLayer();
            ASSERT_EQ(top, m_pushed.back());
            SetTopLayer(top->next);
            std::free(top);
            m_pushed.pop_back();
        }
        if (m_savedTop != nullptr)
        {
            AllocatorLayer* chain = GetTopLayer();
            SetTopLayer(m_savedTop);
            while (chain != nullptr)
            {
                AllocatorLayer* next = chain->next;
                std::free(chain);
                chain = next;
            }
        }
    }

    void ReturningAssertions() { Debug::SetAssertHandler(RecordingHandler); }

    void PushSpy()
    {
        g_spy = Spy{};
        AllocatorLayer* head = GetTopLayer();
        ASSERT_NE(PushLayer(&head, g_spyTemplate), nullptr);
        SetTopLayer(head);
        m_pushed.push_back(head);
    }

    // Replaces the global stack by the default layers over the recording heap.
    void UseRecordingHeap()
    {
        g_heap = Heap{};
        AllocatorLayer* head = nullptr;
        PushLayer(&head, g_heapTemplate);
        PushLayer(&head, Layers::g_SizeHeaderLayer);
        PushLayer(&head, Layers::g_MemFillLayer);
        PushLayer(&head, Layers::g_LockLayer);
        m_savedTop = GetTopLayer();
        SetTopLayer(head);
    }

    static AllocatorParms Reallocate(void* pointer, uint64_t size, uint32_t flags)
    {
        AllocatorParms parms{OP_REALLOCATE, size, pointer, flags, __FILE__, __LINE__, "", -1, nullptr};
        parms.oldSize = Request(&parms) ? parms.oldSize : -2;
        return parms;
    }

private:
    Debug::AssertHandler m_previousHandler = nullptr;
    std::vector<AllocatorLayer*> m_pushed;
    AllocatorLayer* m_savedTop = nullptr;
};

} // namespace

// Sizes come back as asked, and every block keeps the heap's 16-byte alignment.
TEST_F(MemoryTest, BlocksKeepTheirSizeAndAlignment)
{
    for (uint32_t size : {0u, 1u, 3u, 15u, 16u, 17u, 100u, 4096u, 100000u})
    {
        void* block = nullptr;
        ASSERT_TRUE(Allocate(&block, size, 0, __FILE__, __LINE__, "test")) << size;
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        EXPECT_EQ(GetSize(block), size);
        Fill(block, size, 0x5A); // the whole block is usable
        FreeSimple(block);
    }
}

TEST_F(MemoryTest, AllocationFlagsFillNewBlocks)
{
    struct Case
    {
        uint32_t flags;
        uint8_t expected;
    } cases[] = {{FLAG_ZERO_FILL, 0x00},
                 {FLAG_DEBUG_FILL, 0xDD},
                 {FLAG_ZERO_FILL | FLAG_DEBUG_FILL, 0x00},
                 {FLAG_PASSTHROUGH | FLAG_DEBUG_FILL, 0xDD}};
    for (const auto& c : cases)
        for (uint32_t size : {1u, 64u, 3000u})
        {
            // Dirty a block of the same size first, so a reused block shows a missing fill.
            void* dirty = AllocateSimple(size);
            Fill(dirty, size, 0xAA);
            FreeSimple(dirty);
            void* block = AllocateWithFlags(size, c.flags);
            EXPECT_TRUE(AllBytes(block, size, c.expected)) << "flags " << c.flags << " size " << size;
            FreeSimple(block);
        }
}

TEST_F(MemoryTest, DebugFreeOverwritesTheBlock)
{
    UseRecordingHeap();
    for (uint32_t flags : {0u, FLAG_DEBUG_FILL})
    {
        auto* block = static_cast<uint8_t*>(AllocateSimple(40));
        for (int i = 0; i < 40; ++i)
            block[i] = static_cast<uint8_t>(i);
        FreeWithFlags(block, flags);
        ASSERT_EQ(g_heap.lastFreed.size(), 40u + HEADER_SIZE);
        const uint8_t* freed = g_heap.lastFreed.data() + HEADER_SIZE;
        if (flags == FLAG_DEBUG_FILL)
        {
            EXPECT_TRUE(AllBytes(freed, 40, 0xBB));
        }
        else
        {
            for (int i = 0; i < 40; ++i)
                EXPECT_EQ(freed[i], i);
        }
        uint32_t stored;
        std::memcpy(&stored, freed - 4, 4);
        EXPECT_EQ(stored, 40u) << "the header is not overwritten";
    }
    EXPECT_TRUE(g_heap.sizes.empty());
}

TEST_F(MemoryTest, ReallocateFillsOnlyTheGrownTail)
{
    struct Case
    {
        uint32_t from, to, flags;
        int tail; // expected byte of [from, to), -1: not examined
    } cases[] = {
        {10, 20, FLAG_ZERO_FILL, 0x00}, {10, 20, FLAG_DEBUG_FILL, 0xDD}, {10, 5000, FLAG_ZERO_FILL, 0x00},
        {20, 10, FLAG_ZERO_FILL, -1},   {0, 16, FLAG_DEBUG_FILL, 0xDD},  {10, 20, 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        auto* block = static_cast<uint8_t*>(AllocateSimple(c.from));
        for (uint32_t i = 0; i < c.from; ++i)
            block[i] = static_cast<uint8_t>(0x40 + i);
        const AllocatorParms answer = Reallocate(block, c.to, c.flags);
        ASSERT_NE(answer.oldSize, -2);
        EXPECT_EQ(answer.oldSize, static_cast<int32_t>(c.from));
        EXPECT_EQ(answer.oldPointer, block);
        auto* moved = static_cast<uint8_t*>(answer.pointer);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 16, 0u);
        EXPECT_EQ(GetSize(moved), c.to);
        for (uint32_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(moved[i], static_cast<uint8_t>(0x40 + i));
        if (c.tail >= 0 && c.to > c.from)
        {
            EXPECT_TRUE(AllBytes(moved + c.from, c.to - c.from, static_cast<uint8_t>(c.tail)));
        }
        FreeSimple(moved);
    }

    // From null it acts as an allocation with no old size (so nothing is filled).
    const AllocatorParms fresh = Reallocate(nullptr, 8, FLAG_ZERO_FILL);
    EXPECT_EQ(fresh.oldSize, -1);
    EXPECT_EQ(fresh.oldPointer, nullptr);
    EXPECT_EQ(GetSize(fresh.pointer), 8u);
    FreeSimple(fresh.pointer);
}

// An oversized request answers false and yields null (never a block of the
// low 32 bits); a failed reallocation keeps the old block.
TEST_F(MemoryTest, OversizedRequestsFail)
{
    ReturningAssertions();
    void* block = reinterpret_cast<void*>(1);
    EXPECT_FALSE(Allocate(&block, 0xFFFFFFFFu, 0, __FILE__, __LINE__, ""));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Reports(), (Strings{"parms->size <= 0xFFFFFFFF | malloc cannot allocate a block this big",
                                  "false | allocation failed"}));

    g_reported.clear();
    EXPECT_EQ(AllocateSimple(MAX_ALLOCATION_SIZE + 1), nullptr);
    EXPECT_EQ(Reports().size(), 2u);

    g_reported.clear();
    AllocatorParms huge{OP_ALLOCATE, 0x100000010ull, nullptr, 0, __FILE__, __LINE__, "", -1, nullptr};
    EXPECT_FALSE(Request(&huge));
    EXPECT_EQ(huge.pointer, nullptr);
    EXPECT_EQ(Reports(), (Strings{"size <= 0xFFFFFFFF | MemFill currently cannot handle a block this big"}));

    g_reported.clear();
    auto* kept = static_cast<uint8_t*>(AllocateSimple(12));
    Fill(kept, 12, 0x33);
    for (uint64_t size : {uint64_t{0x100000000}, ~uint64_t{0}})
    {
        AllocatorParms grow{OP_REALLOCATE, size, kept, FLAG_ZERO_FILL, __FILE__, __LINE__, "", -1, nullptr};
        EXPECT_FALSE(Request(&grow));
        EXPECT_EQ(grow.pointer, kept);
    }
    EXPECT_EQ(Reports(), (Strings{"parms->size <= 0xFFFFFFFF | realloc cannot allocate a block this big"}));
    EXPECT_EQ(GetSize(kept), 12u);
    EXPECT_TRUE(AllBytes(kept, 12, 0x33));
    FreeSimple(kept);
}

// Free of null sends nothing; every other free asks the whole stack for the
// block's size while the re-entrant lock is held.
TEST_F(MemoryTest, RequestTrafficOfAllocateAndFree)
{
    PushSpy();
    FreeSimple(nullptr);
    FreeWithFlags(nullptr, FLAG_DEBUG_FILL);
    EXPECT_TRUE(g_spy.ops.empty());

    void* block = AllocateSimple(32);
    FreeSimple(block);
    EXPECT_EQ(g_spy.ops, (std::vector<uint32_t>{OP_ALLOCATE, OP_FREE, OP_GETSIZE}));
}

// In the default stack (the lock layer alone above the fill filter) a free
// passes the lock once: the filter asks the layers below for the size, and
// only when the debug fill needs it.
TEST_F(MemoryTest, DefaultStackFreeAsksTheSizeBelowOnlyForTheDebugFill)
{
    g_spy = Spy{};
    AllocatorLayer* head = nullptr;
    PushLayer(&head, Layers::g_MallocLayer);
    PushLayer(&head, Layers::g_SizeHeaderLayer);
    PushLayer(&head, g_spyTemplate);
    PushLayer(&head, Layers::g_MemFillLayer);
    PushLayer(&head, Layers::g_LockLayer);
    AllocatorLayer* saved = GetTopLayer();
    SetTopLayer(head);
    const struct
    {
        uint32_t flags;
        std::vector<uint32_t> ops;
    } cases[] = {
        {0, {OP_ALLOCATE, OP_FREE}},
        {FLAG_DEBUG_FILL, {OP_ALLOCATE, OP_GETSIZE, OP_FREE}},
    };
    std::vector<std::vector<uint32_t>> seen;
    for (const auto& c : cases)
    {
        g_spy.ops.clear();
        FreeWithFlags(AllocateSimple(24), c.flags);
        seen.push_back(g_spy.ops);
    }
    SetTopLayer(saved);
    while (head != nullptr)
    {
        AllocatorLayer* next = head->next;
        std::free(head);
        head = next;
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].ops) << "flags " << cases[i].flags;
}

TEST_F(MemoryTest, PushLayerInheritsEmptySlots)
{
    AllocatorLayer* below = GetTopLayer();
    AllocatorLayer* head = below;
    const AllocatorLayer onlyAllocate = {
        &onlyAllocate, nullptr, {SpyOperation, nullptr, nullptr, nullptr, nullptr}};
    AllocatorLayer* record = PushLayer(&head, onlyAllocate);
    ASSERT_EQ(record, head);
    EXPECT_EQ(record->identity, &onlyAllocate);
    EXPECT_EQ(record->next, below);
    EXPECT_EQ(record->operations[SlotIndex(OP_ALLOCATE)], SpyOperation);
    for (int slot = 1; slot < LAYER_SLOTS; ++slot)
        EXPECT_EQ(record->operations[slot], below->operations[slot]) << slot;
    std::free(record);

    EXPECT_EQ(SlotIndex(OP_ALLOCATE), 0);
    EXPECT_EQ(SlotIndex(OP_SHUTDOWN), 4);
    for (uint32_t op : {0u, 4u, 9u, 28u})
    {
        EXPECT_EQ(SlotIndex(op), -1);
        AllocatorParms bad{op, 1, nullptr, 0, __FILE__, __LINE__, "", -1, nullptr};
        EXPECT_FALSE(Request(&bad)) << op;
    }
}

TEST_F(MemoryTest, ArenaFreeSkipsBlocksInsideTheArena)
{
    static uint8_t arena[ARENA_SIZE + 16];
    PushSpy();
    g_spy.swallowFrom = reinterpret_cast<uintptr_t>(arena);
    g_spy.swallowTo = reinterpret_cast<uintptr_t>(arena + sizeof arena);
    for (size_t offset : {size_t{0}, size_t{4}, ARENA_SIZE - 1})
        ArenaFree(arena, arena + offset);
    EXPECT_TRUE(g_spy.freed.empty());
    ArenaFree(arena, arena + ARENA_SIZE);
    void* outside = AllocateSimple(8);
    ArenaFree(arena, outside);
    EXPECT_EQ(g_spy.freed, (std::vector<void*>{arena + ARENA_SIZE, outside}));
}

TEST_F(MemoryTest, FreeOwnedBufferFreesTheFirstMember)
{
    struct Owner
    {
        void* buffer;
        size_t length;
    } owner{AllocateSimple(24), 24};
    void* buffer = owner.buffer;
    PushSpy();
    FreeOwnedBuffer(&owner.buffer);
    EXPECT_EQ(owner.buffer, nullptr);
    ASSERT_FALSE(g_spy.freed.empty());
    EXPECT_EQ(g_spy.freed.front(), buffer);
}

TEST_F(MemoryTest, ContainersAllocateThroughTheStack)
{
    struct alignas(16) Lane
    {
        float v[4];
    };
    Vector<Lane> lanes(33);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lanes.data()) % alignof(Lane), 0u);
    EXPECT_EQ(GetSize(lanes.data()), lanes.capacity() * sizeof(Lane));

    String text(100, 'x');
    text += "tail";
    EXPECT_EQ(text.size(), 104u);
    EXPECT_EQ(GetSize(text.data()), text.capacity() + 1);

    Map<String, Vector<int>> map;
    map["a"].assign(10, 1);
    map["b"].push_back(2);
    List<String> list{"one", "two"};
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(list.back(), "two");

    EXPECT_TRUE(AllocSTL<int>() == AllocSTL<char>());
    EXPECT_EQ(AllocSTL<char>().max_size(), MAX_ALLOCATION_SIZE);
    EXPECT_EQ(AllocSTL<uint64_t>().max_size(), MAX_ALLOCATION_SIZE / 8);
    Vector<char> bytes;
    EXPECT_THROW(bytes.reserve(size_t{MAX_ALLOCATION_SIZE} + 1), std::length_error);
    Vector<uint32_t> words;
    EXPECT_THROW(words.reserve(size_t{1} << 31), std::length_error);
}

TEST(MemoryBytes, CopyFillCompare)
{
    struct Case
    {
        std::vector<uint8_t> a, b;
        int expected;
    } cases[] = {
        {{}, {}, 0},         {{1, 2, 3}, {1, 2, 3}, 0},  {{0x01}, {0xFF}, -1},
        {{0x80}, {0x7F}, 1}, {{5, 0x00}, {5, 0xF0}, -1}, {{9, 9, 200}, {9, 9, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.a.data(), c.b.data(), c.a.size()), c.expected);

    char text[] = "abcdefghij";
    Copy(text + 2, text, 5); // overlapping forward
    EXPECT_STREQ(text, "ababcdehij");
    Copy(text, text + 3, 5); // overlapping backward
    EXPECT_STREQ(text, "bcdehdehij");
    char other[4] = {};
    Copy(other, "xyz", 3);
    EXPECT_STREQ(other, "xyz");

    uint8_t bytes[8] = {};
    Fill(bytes + 1, 6, 0xEE);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_TRUE(AllBytes(bytes + 1, 6, 0xEE));
    EXPECT_EQ(bytes[7], 0);
}

// Many threads allocating, filling, checking and freeing at once.
TEST_F(MemoryTest, ConcurrentRequests)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 random(t);
                std::vector<std::pair<uint8_t*, uint32_t>> live;
                for (int i = 0; i < 4000; ++i)
                {
                    if (live.size() < 32 && (live.empty() || random() % 3 != 0))
                    {
                        const uint32_t size = 16 + random() % 4081;
                        auto* block = static_cast<uint8_t*>(AllocateWithFlags(size, FLAG_ZERO_FILL));
                        if (!AllBytes(block, size, 0))
                            ++failures;
                        Fill(block, size, static_cast<uint8_t>(t));
                        live.emplace_back(block, size);
                    }
                    else
                    {
                        auto [block, size] = live.back();
                        live.pop_back();
                        if (GetSize(block) != size || !AllBytes(block, size, static_cast<uint8_t>(t)))
                            ++failures;
                        FreeWithFlags(block, i % 2 ? FLAG_DEBUG_FILL : 0);
                    }
                }
                for (auto [block, size] : live)
                    FreeSimple(block);
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

// A program of its own whose start-up makes no request, so that its first
// requests meet a stack that is not built yet (this test program's static
// start-up has built it long before). Exit 3 means it found the stack built.
int RunStartupChild(const char* mode)
{
    const std::string command = std::string(STARTUP_CHILD_PATH) + " " + mode;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first requests build the stack once, even when eight threads make them
// at once, and the build takes one use of "Tavrenik::Memory".
TEST(MemoryStartup, FirstRequestsRaceToBuildTheStack)
{
    EXPECT_EQ(RunStartupChild("race"), 0);
}

TEST(MemoryStartup, FirstRequestTakesAUseOfTheSubsystem)
{
    EXPECT_EQ(RunStartupChild("use"), 0);
}

// The tests below run in a child process, where the stack is new.

// After shut-down allocation reports "allocation failed" and yields null, a
// free does nothing, and a second shut-down (as at exit) is harmless. The
// child ends without exit handlers: blocks that others free after the
// shut-down are never released, which the leak checker would report.
void ShutdownEndsTheStackChild()
{
    Debug::SetAssertHandler(RecordingHandler);
    void* survivor = AllocateSimple(64);
    Shutdown();
    const bool gone = GetTopLayer() == nullptr;
    void* block = reinterpret_cast<void*>(1);
    const bool refused = !Allocate(&block, 16, 0, __FILE__, __LINE__, "") && block == nullptr;
    FreeSimple(survivor); // nothing happens: no stack
    const uint32_t size = GetSize(survivor);
    Shutdown();
    const bool reported = Reports() == Strings{"false | allocation failed", "false | get size failed"};
    std::_Exit(gone && refused && size == 0 && reported ? 0 : 1);
}

TEST(MemoryStartup, ShutdownEndsTheStack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShutdownEndsTheStackChild(), ::testing::ExitedWithCode(0), "");
}
