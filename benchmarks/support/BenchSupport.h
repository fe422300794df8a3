// What the benchmarks share: a 256 MiB file in a temporary folder, the median
// of a series of timings, and a main body that runs the registered
// benchmarks through an optional reporter.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace BenchSupport
{

constexpr uint32_t k_piece = 1024 * 1024;
constexpr uint64_t k_fileSize = 256ull * 1024 * 1024;

// The file of pseudo-random bytes, written and synced once (so readers find
// it whole in the page cache) and removed with its folder at the end.
class BigFile
{
public:
    explicit BigFile(const char* name)
    {
        std::string pattern = std::string("/tmp/tavrenik-bench-") + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        const std::string path = m_folder + "/big.bin";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<char> piece(k_piece);
        uint64_t state = 42;
        bool ok = fd >= 0;
        for (uint64_t done = 0; ok && done < k_fileSize; done += k_piece)
        {
            for (char& c : piece)
            {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                c = static_cast<char>(state >> 56);
            }
            ok = write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
        }
        ok = ok && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (ok)
            m_path = path;
    }
    ~BigFile()
    {
        if (!m_folder.empty())
        {
            unlink((m_folder + "/big.bin").c_str());
            rmdir(m_folder.c_str());
        }
    }
    BigFile(const BigFile&) = delete;
    BigFile& operator=(const BigFile&) = delete;

    // Empty when the file could not be written.
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs every registered benchmark (through the reporter when given); false
// when the command line held an unknown argument.
inline bool RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

} // namespace BenchSupport
