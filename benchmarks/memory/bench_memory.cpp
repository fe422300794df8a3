// Allocate+Free of 16 to 4096-byte blocks through the allocator stack against
// plain malloc/free, on one thread and on eight. "Pair" frees each block at
// once; "Batch" keeps 64 blocks alive before freeing them, so the heap cannot
// answer every request from the block it was just given.
#include "Tavrenik/Sys/Memory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace
{

constexpr size_t SIZE_COUNT = 4096;
constexpr size_t BATCH = 64;

const std::array<uint32_t, SIZE_COUNT>& Sizes()
{
    static const auto sizes = []
    {
        std::array<uint32_t, SIZE_COUNT> table{};
        std::mt19937 random(20110504);
        std::uniform_int_distribution<uint32_t> pick(16, 4096);
        for (auto& size : table)
            size = pick(random);
        return table;
    }();
    return sizes;
}

struct Malloc
{
    static void* Allocate(uint32_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};

struct Stack
{
    static void* Allocate(uint32_t size) { return Tavrenik::Memory::AllocateSimple(size); }
    static void Free(void* block) { Tavrenik::Memory::FreeSimple(block); }
};

template <class Heap> void Pair(benchmark::State& state)
{
    const auto& sizes = Sizes();
    size_t next = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state)
    {
        void* block = Heap::Allocate(sizes[next++ % SIZE_COUNT]);
        benchmark::DoNotOptimize(block);
        Heap::Free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Heap> void Batch(benchmark::State& state)
{
    const auto& sizes = Sizes();
    size_t next = static_cast<size_t>(state.thread_index()) * 977;
    void* blocks[BATCH];
    for (auto _ : state)
    {
        for (auto& block : blocks)
        {
            block = Heap::Allocate(sizes[next++ % SIZE_COUNT]);
            benchmark::DoNotOptimize(block);
        }
        for (auto* block : blocks)
            Heap::Free(block);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void BuildStackFirst(const benchmark::State&)
{
    Stack::Free(Stack::Allocate(16));
}

} // namespace

BENCHMARK_TEMPLATE(Pair, Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Pair, Stack)->Setup(BuildStackFirst)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Batch, Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Batch, Stack)->Setup(BuildStackFirst)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
