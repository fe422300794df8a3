// Log lines per second with 8 threads writing to one file (each line takes
// the log lock, gets its time prefix and is flushed to the file).
#include "Tavrenik/Sys/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

std::string LogFolder()
{
    static std::string folder = []
    {
        char pattern[] = "/tmp/tavrenik-log-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? made : "/tmp";
        std::atexit(
            []
            {
                std::error_code error;
                std::filesystem::remove_all(LogFolder(), error);
            });
        return path;
    }();
    return folder;
}

void BM_LogLines(benchmark::State& state)
{
    static const std::string file = LogFolder() + "/bench.log";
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
