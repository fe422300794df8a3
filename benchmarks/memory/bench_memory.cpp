// Allocate+Free of 16 to 4096-byte blocks through the allocator stack against
// plain malloc/free, on one thread and on eight. "Pair" frees each block at
// once; "Batch" keeps 64 blocks alive before freeing them, so the heap cannot
// answer every request from the block it was just given. The closing lines
// give the stack's time as a multiple of malloc's.
#include "Tavrenik/Sys/Memory.h"

#include "../support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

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

namespace
{
// Keeps each run's time per item, for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_time[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        for (const char* kind : {"Pair", "Batch"})
            for (const char* threads : {"threads:1", "threads:8"})
            {
                const std::string suffix = std::string(">/real_time/") + threads;
                const auto stack = m_time.find(std::string(kind) + "<Stack" + suffix);
                const auto plain = m_time.find(std::string(kind) + "<Malloc" + suffix);
                if (stack != m_time.end() && plain != m_time.end() && plain->second > 0)
                    std::printf("%s, %s: allocator stack time / malloc time: %.2f\n", kind, threads,
                                stack->second / plain->second);
            }
    }

private:
    std::map<std::string, double> m_time;
};
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!BenchSupport::RunBenchmarks(argc, argv, &reporter))
        return 1;
    reporter.PrintRatios();
    return 0;
}
