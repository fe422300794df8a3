// MD5 of one 256 MiB file (written and synced before any timing, so both
// read it from the page cache): the project's MD5 reading the file through
// the file stack in 1 MiB pieces, against md5sum reading the same file. Each
// iteration runs both, in turn, and checks that the digests agree; the
// closing line gives the project's throughput as a multiple of md5sum's.
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Util/MD5.h"

#include "../support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using BenchSupport::k_fileSize;
using BenchSupport::k_piece;
using Clock = std::chrono::steady_clock;

BenchSupport::BigFile& File()
{
    static BenchSupport::BigFile file("md5");
    return file;
}

// The project's MD5 of the file as lower-case hex; empty on a read failure.
std::string ProjectDigest(const std::string& path)
{
    Tavrenik::File::StreamRecord* file = nullptr;
    if (!Tavrenik::File::Open(path.c_str(), Tavrenik::File::Mode::read | Tavrenik::File::Mode::shareRead, &file))
        return std::string();
    static std::vector<char> piece(k_piece);
    Tavrenik::Util::MD5::Context context;
    Tavrenik::Util::MD5::Init(&context);
    bool ok = true;
    for (uint64_t offset = 0; ok && offset < k_fileSize; offset += k_piece)
    {
        ok = Tavrenik::File::ReadBytesAt(file, piece.data(), static_cast<int64_t>(offset), k_piece, 0);
        if (ok)
            Tavrenik::Util::MD5::Update(&context, piece.data(), k_piece);
    }
    Tavrenik::File::Close(file);
    Tavrenik::Util::MD5::Digest digest;
    Tavrenik::Util::MD5::Final(&context, digest.bytes);
    char text[33];
    digest.ToHex(text, sizeof(text));
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ok ? std::string(text) : std::string();
}

std::string ToolDigest(const std::string& path)
{
    const std::string command = "md5sum '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::string();
    char line[256] = {};
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    const bool ended = pclose(pipe) == 0;
    return read && ended ? std::string(line, 32) : std::string();
}

double g_projectSeconds = 0;
double g_toolSeconds = 0;

void BM_MD5OfAFile(benchmark::State& state)
{
    const std::string& path = File().Path();
    if (path.empty())
    {
        state.SkipWithError("could not write the 256 MiB file");
        return;
    }
    ProjectDigest(path); // both read a file that sits in the page cache
    double project = 0, tool = 0;
    bool agreed = true;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const std::string ours = ProjectDigest(path);
        const auto middle = Clock::now();
        const std::string theirs = ToolDigest(path);
        const auto end = Clock::now();
        project += std::chrono::duration<double>(middle - start).count();
        tool += std::chrono::duration<double>(end - middle).count();
        agreed = agreed && !ours.empty() && ours == theirs;
    }
    if (!agreed)
        state.SkipWithError("md5sum disagrees with the project's MD5 (or could not run)");
    const double bytes = static_cast<double>(k_fileSize) * static_cast<double>(state.iterations());
    state.counters["project_MBps"] = bytes / project / 1e6;
    state.counters["md5sum_MBps"] = bytes / tool / 1e6;
    g_projectSeconds += project;
    g_toolSeconds += tool;
}
BENCHMARK(BM_MD5OfAFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    if (!BenchSupport::RunBenchmarks(argc, argv))
        return 1;
    if (g_projectSeconds > 0)
        std::printf("project MD5 speed / md5sum speed: %.2f\n", g_toolSeconds / g_projectSeconds);
    return 0;
}
