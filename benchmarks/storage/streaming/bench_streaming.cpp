// Streaming a 64 MiB file from the loopback range server through the file
// stack into a partial file, against curl fetching the same byte ranges from
// the same server in one process (connections kept), each range into a file.
// Two layouts: plain ranges, and 4 MiB part files with an MD5 text behind
// every chunk (checked by the streaming side only). The core's URL client
// opens a connection per request, so curl also runs with "Connection: close"
// on every range; the ratios against both are printed.
#include "streaming/Manifest.h"
#include "streaming/StreamingLayer.h"

#include "StreamingTestSupport.h"

#include "Tavrenik/Sys/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
namespace File = Tavrenik::File;
namespace Storage = Tavrenik::Storage;

constexpr size_t k_size = 64u << 20;
constexpr uint32_t k_read = 1u << 20;
constexpr uint32_t C = Storage::k_chunkSize;
constexpr size_t k_part = 4u << 20;

struct Setup
{
    TestSupport::TempFolder folder{"bench-streaming"};
    std::unique_ptr<StreamingTest::RangeServer> server;
    std::string data;

    Setup()
    {
        data = StreamingTest::Pattern(k_size, 7);
        StreamingTest::WriteAll(folder.path() + "/www/plain.bin", data);
        StreamingTest::WriteServerParts(folder.path() + "/www/parts.bin", data, C, k_part);
        server = std::make_unique<StreamingTest::RangeServer>(folder.path() + "/www");
        Storage::StartStreaming();
        Storage::SetFlushBeforeClose(false);
        const std::string manifest = "[server web]\nlocation=" + server->Url("/") +
                                     "\n[file plain.bin]\nsize=" + std::to_string(k_size) +
                                     "\naddress=plain.bin\n[file parts.bin]\nsize=" + std::to_string(k_size) +
                                     "\naddress=parts.bin\nchunksize=16384\npartsize=" + std::to_string(k_part) + "\n";
        Tavrenik::Streaming::LoadManifestText(manifest.data(), manifest.size(), (folder.path() + "/root").c_str(),
                                              true);
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

std::map<std::string, double> s_best; // seconds per run

void Note(const std::string& name, double seconds)
{
    auto [it, inserted] = s_best.emplace(name, seconds);
    if (!inserted)
        it->second = std::min(it->second, seconds);
}

void Streamed(benchmark::State& state, const char* name)
{
    Setup& setup = Shared();
    const std::string path = setup.folder.path() + "/root/" + name;
    std::string buffer(k_read, '\0');
    for (auto _ : state)
    {
        std::filesystem::remove(path);
        const auto start = std::chrono::steady_clock::now();
        File::StreamRecord* file = nullptr;
        if (!File::Open(path.c_str(), File::Mode::read, &file))
        {
            state.SkipWithError("open failed");
            return;
        }
        bool ok = true;
        for (size_t at = 0; at < k_size && ok; at += k_read)
            ok = File::ReadBytesAt(file, buffer.data(), static_cast<int64_t>(at), k_read, 0);
        File::Close(file);
        // Until every chunk is in the partial file.
        while (Storage::StorageSystem::Instance().GetCurrentChunks() != 0 || Storage::IsPathStreamed(path.c_str()))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
        {
            state.SkipWithError("read failed");
            return;
        }
        state.SetIterationTime(seconds);
        Note(std::string("streamed ") + name, seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_size));
}

// One curl process fetching the ranges the streaming side asks for.
void Curl(benchmark::State& state, bool parts, bool close)
{
    Setup& setup = Shared();
    const std::string config = setup.folder.path() + (close ? "/curl-close.cfg" : "/curl.cfg");
    const std::string outputs = setup.folder.path() + "/curl-out";
    std::filesystem::create_directories(outputs);
    {
        std::FILE* out = std::fopen(config.c_str(), "w");
        for (size_t at = 0, n = 0; at < k_size; at += k_read, ++n)
        {
            std::string url;
            size_t first, last;
            if (parts)
            {
                const size_t part = at / k_part;
                const size_t local = at - part * k_part;
                first = local + local / C * 32;
                last = local + k_read + (local + k_read) / C * 32 - 1;
                url = setup.server->Url("/parts.bin." + std::to_string(part));
            }
            else
            {
                first = at;
                last = at + k_read - 1;
                url = setup.server->Url("/plain.bin");
            }
            std::fprintf(out, "url = \"%s\"\nrange = \"%zu-%zu\"\noutput = \"%s/%zu\"\n%s%s", url.c_str(), first,
                         last, outputs.c_str(), n, close ? "header = \"Connection: close\"\n" : "",
                         at + k_read < k_size ? "next\n" : "");
        }
        std::fclose(out);
    }
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const int status = StreamingTest::Shell("curl -s -f -K '" + config + "'");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0)
        {
            state.SkipWithError("curl failed");
            return;
        }
        state.SetIterationTime(seconds);
        Note(std::string(close ? "curl-close " : "curl ") + (parts ? "parts.bin" : "plain.bin"), seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_size));
}

} // namespace

BENCHMARK_CAPTURE(Streamed, plain, "plain.bin")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Curl, plain, false, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Curl, plain_close, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Streamed, parts, "parts.bin")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Curl, parts, true, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Curl, parts_close, true, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* name : {"plain.bin", "parts.bin"})
    {
        const auto ours = s_best.find(std::string("streamed ") + name);
        const auto curl = s_best.find(std::string("curl ") + name);
        const auto closing = s_best.find(std::string("curl-close ") + name);
        if (ours != s_best.end() && curl != s_best.end() && closing != s_best.end())
            std::printf("%s: streamed %.0f MB/s; curl %.0f MB/s (ratio %.2fx), curl with a connection per range "
                        "%.0f MB/s (ratio %.2fx); best of runs\n",
                        name, k_size / ours->second / 1e6, k_size / curl->second / 1e6, curl->second / ours->second,
                        k_size / closing->second / 1e6, closing->second / ours->second);
    }
    benchmark::Shutdown();
    return 0;
}
