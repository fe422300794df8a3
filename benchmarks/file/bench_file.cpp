// Reading a 256 MiB file in 1 MiB pieces through the file stack (ReadAt on
// the default stack) against plain pread on a descriptor, both from the page
// cache. The closing line gives the stack's throughput as a fraction of
// pread's.
#include "Tavrenik/Sys/File.h"

#include "../support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using BenchSupport::k_fileSize;
using BenchSupport::k_piece;

BenchSupport::BigFile& File()
{
    static BenchSupport::BigFile file("file");
    return file;
}

void BM_FileStackReadAt(benchmark::State& state)
{
    Tavrenik::File::StreamRecord* file = nullptr;
    if (File().Path().empty() || !Tavrenik::File::Open(File().Path().c_str(), 0x1005, &file))
    {
        state.SkipWithError("cannot open the test file");
        return;
    }
    std::vector<char> buffer(k_piece);
    for (auto _ : state)
    {
        for (uint64_t offset = 0; offset < k_fileSize; offset += k_piece)
        {
            if (!Tavrenik::File::ReadBytesAt(file, buffer.data(), static_cast<int64_t>(offset), k_piece, 0))
            {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_fileSize));
    Tavrenik::File::Close(file);
}

void BM_PlainPread(benchmark::State& state)
{
    const int fd = File().Path().empty() ? -1 : open(File().Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        state.SkipWithError("cannot open the test file");
        return;
    }
    std::vector<char> buffer(k_piece);
    for (auto _ : state)
    {
        for (uint64_t offset = 0; offset < k_fileSize; offset += k_piece)
        {
            if (pread(fd, buffer.data(), k_piece, static_cast<off_t>(offset)) !=
                static_cast<ssize_t>(k_piece))
            {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_fileSize));
    close(fd);
}

// Registered in alternation, each repeated, so that neither side always runs
// on a colder cache or a busier machine; the ratio compares the best runs.
BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_FileStackReadAt)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_FileStackReadAt)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

// Prints the usual table, then the ratio of the best throughputs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto counter = run.counters.find("bytes_per_second");
            if (run.error_occurred || run.run_type != Run::RT_Iteration || counter == run.counters.end())
                continue;
            double& best = m_best[run.benchmark_name()];
            if (counter->second.value > best)
                best = counter->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double stack = Best("BM_FileStackReadAt");
        const double plain = Best("BM_PlainPread");
        if (stack > 0 && plain > 0)
            std::printf("file stack / pread throughput: %.3f (%.0f MiB/s against %.0f MiB/s)\n",
                        stack / plain, stack / 1048576.0, plain / 1048576.0);
    }

private:
    double Best(const std::string& prefix) const
    {
        double best = 0;
        for (const auto& [name, value] : m_best)
            if (name.rfind(prefix, 0) == 0 && value > best)
                best = value;
        return best;
    }
    std::map<std::string, double> m_best;
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return BenchSupport::RunBenchmarks(argc, argv, &reporter) ? 0 : 1;
}
