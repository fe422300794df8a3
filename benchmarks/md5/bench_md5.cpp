// MD5 throughput over a 256 MiB buffer, beside md5sum over the same bytes
// (read from a file in the page cache). Both report bytes per second; the
// md5sum run also checks that both digests agree.
#include <Tavrenik/Util/MD5.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr size_t kBufferSize = 256u << 20;

const std::vector<uint8_t>& Buffer()
{
    static const std::vector<uint8_t> buffer = []
    {
        std::vector<uint8_t> data(kBufferSize);
        std::mt19937_64 random(42);
        for (size_t i = 0; i < data.size(); i += 8)
        {
            const uint64_t word = random();
            std::memcpy(data.data() + i, &word, 8);
        }
        return data;
    }();
    return buffer;
}

std::string OurHex()
{
    Tavrenik::Util::MD5::Digest digest;
    Tavrenik::Util::MD5::Compute(digest.bytes, Buffer().data(), Buffer().size());
    char text[33];
    digest.ToHex(text, sizeof(text));
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void BM_MD5Compute(benchmark::State& state)
{
    const auto& data = Buffer();
    for (auto _ : state)
    {
        Tavrenik::Util::MD5::Digest digest;
        Tavrenik::Util::MD5::Compute(digest.bytes, data.data(), data.size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_MD5Compute)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_Md5sum(benchmark::State& state)
{
    char folder[] = "/tmp/md5-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string file = std::string(folder) + "/buffer.bin";
    FILE* out = std::fopen(file.c_str(), "wb");
    const bool written =
        out != nullptr && std::fwrite(Buffer().data(), 1, Buffer().size(), out) == Buffer().size();
    if (out != nullptr)
        std::fclose(out);
    const std::string command = "md5sum '" + file + "'";
    const std::string expected = OurHex();
    bool agreed = written;
    for (auto _ : state)
    {
        FILE* pipe = popen(command.c_str(), "r");
        char line[256] = {};
        const bool read = pipe != nullptr && std::fgets(line, sizeof(line), pipe) != nullptr;
        if (pipe != nullptr)
            pclose(pipe);
        agreed = agreed && read && std::string(line, 32) == expected;
    }
    unlink(file.c_str());
    rmdir(folder);
    if (!agreed)
        state.SkipWithError("md5sum disagrees with Tavrenik::Util::MD5 (or could not run)");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferSize));
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
