// Log lines written by 1 and by 8 threads to one file, through the core log
// (its lock, time prefix and one whole write per entry) and through a plain
// logger doing the same work (a mutex, a time prefix, fprintf, fflush). Each
// round runs both in turn, each into a fresh file, and counts the lines that
// reached the file; the closing lines give the core log's median time per
// line as a multiple of the plain logger's.
#include "Tavrenik/Sys/Log.h"

#include "../support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int LINES_PER_THREAD = 20000;
constexpr int ROUNDS = 5;
constexpr const char* TEXT = "a typical launcher log text of some length";
using Clock = std::chrono::steady_clock;

// A temporary folder for the benchmark's logs, removed at exit.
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

// The plain logger: one mutex, a UTC time prefix, fprintf and fflush.
class PlainLogger
{
public:
    explicit PlainLogger(const std::string& path) : m_file(std::fopen(path.c_str(), "a")) {}
    ~PlainLogger()
    {
        if (m_file)
            std::fclose(m_file);
    }
    void Line(int thread, long long line)
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm utc;
        gmtime_r(&now.tv_sec, &utc);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::fprintf(m_file, "%02d:%02d:%02d.%04ld [Bench] thread %d line %lld: %s\n", utc.tm_hour, utc.tm_min,
                     utc.tm_sec, now.tv_nsec / 100000, thread, line, TEXT);
        std::fflush(m_file);
    }

private:
    std::mutex m_mutex;
    FILE* m_file;
};

// Lines of the file that are entries (the core log adds a start header).
long long EntryLines(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    long long count = 0;
    while (std::getline(in, line))
        count += line.find("[Bench] thread ") != std::string::npos;
    return count;
}

template <class Body> double TimedThreads(int threads, Body body)
{
    const auto start = Clock::now();
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(
            [&, t]
            {
                for (long long n = 0; n < LINES_PER_THREAD; ++n)
                    body(t, n);
            });
    for (std::thread& writer : writers)
        writer.join();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::map<int, std::vector<double>> g_core, g_plain; // microseconds per line, by thread count

using BenchSupport::Median;

void BM_LogLines(benchmark::State& state)
{
    static TempFolder folder;
    const int threads = static_cast<int>(state.range(0));
    const long long lines = static_cast<long long>(threads) * LINES_PER_THREAD;
    int round = 0;
    bool complete = true;
    for (auto _ : state)
    {
        const std::string tag = std::to_string(threads) + "-" + std::to_string(round);
        const std::string corePath = folder.path + "/core-" + tag + ".log";
        const std::string plainPath = folder.path + "/plain-" + tag + ".log";
        auto core = [&]
        {
            const double us = TimedThreads(threads,
                                           [&](int t, long long n)
                                           {
                                               Tavrenik::Log::Printf(4, corePath.c_str(),
                                                                     "[Bench] thread %d line %lld: %s\n", t, n,
                                                                     TEXT);
                                           });
            g_core[threads].push_back(us / static_cast<double>(lines));
        };
        auto plain = [&]
        {
            PlainLogger logger(plainPath);
            const double us = TimedThreads(threads, [&](int t, long long n) { logger.Line(t, n); });
            g_plain[threads].push_back(us / static_cast<double>(lines));
        };
        if (round % 2 == 0)
        {
            core();
            plain();
        }
        else
        {
            plain();
            core();
        }
        complete = complete && EntryLines(corePath) == lines && EntryLines(plainPath) == lines;
        std::filesystem::remove(plainPath);
        ++round;
    }
    if (!complete)
        state.SkipWithError("lines are missing from a log file");
    state.counters["core_us_per_line"] = Median(g_core[threads]);
    state.counters["plain_us_per_line"] = Median(g_plain[threads]);
}
BENCHMARK(BM_LogLines)->Arg(1)->Arg(8)->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!BenchSupport::RunBenchmarks(argc, argv))
        return 1;
    for (int threads : {1, 8})
        if (Median(g_plain[threads]) > 0)
            std::printf("%d thread(s): core log time / plain logger time: %.2f\n", threads,
                        Median(g_core[threads]) / Median(g_plain[threads]));
    return 0;
}
