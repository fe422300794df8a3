// Log lines per second with 8 threads writing to one file (each line takes
// the log lock, gets its time prefix and is flushed to the file).
#include "Tavrenik/Sys/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// A temporary folder for the benchmark's log, removed at exit.
struct TempFolder
{
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/tavrenik-log-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
};

void BM_LogLines(benchmark::State& state)
{
    static TempFolder folder;
    static const std::string file = folder.path + "/bench.log";
    int64_t line = 0;
    for (auto _ : state)
        Tavrenik::Log::Printf(4, file.c_str(), "[Bench] thread %d line %lld: %s\n", state.thread_index(),
                              static_cast<long long>(line++), "a typical launcher log text of some length");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLines)->Threads(8)->UseRealTime();
BENCHMARK(BM_LogLines)->Threads(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
