// Applying a patch to a 64 MiB file: our applier (reading the old file and
// the patch, applying, writing the new file) beside Debian's bspatch doing
// the same change from a bsdiff-format patch of the same control triples.
// The change replaces the last 64 bytes of every MiB and alters one byte in
// every 4 KiB.
#include "Tavrenik/Storage/Patch.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
constexpr size_t k_fileSize = 64u << 20;
constexpr size_t k_block = 1u << 20;
constexpr size_t k_replaced = 64;

struct Fixture
{
    std::string folder, oldPath, newPath, ourPatchPath, bsdiffPatchPath, bspatchOut;
    Bytes expected;
    bool ready = false;
};

void Append64(Bytes& out, int64_t value, bool bsdiffStyle)
{
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    if (bsdiffStyle)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(magnitude >> (8 * i)));
        if (value < 0)
            out.back() |= 0x80;
    }
    else
    {
        const uint32_t word = static_cast<uint32_t>(magnitude) | (value < 0 ? 0x80000000u : 0);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
}

Bytes Bz2(const Bytes& data)
{
    Bytes out(data.size() + data.size() / 100 + 600);
    unsigned int size = static_cast<unsigned int>(out.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                             const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                             static_cast<unsigned int>(data.size()), 9, 0, 0);
    out.resize(size);
    return out;
}

void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes data(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}

Fixture& TheFixture()
{
    static Fixture fixture = []
    {
        Fixture f;
        char folder[] = "/tmp/patch-bench-XXXXXX";
        if (!mkdtemp(folder))
            return f;
        f.folder = folder;
        f.oldPath = f.folder + "/old.bin";
        f.newPath = f.folder + "/new-ours.bin";
        f.bspatchOut = f.folder + "/new-bspatch.bin";
        f.ourPatchPath = f.folder + "/ours.patch";
        f.bsdiffPatchPath = f.folder + "/bsdiff.patch";
        Bytes old(k_fileSize);
        std::mt19937_64 random(7);
        for (size_t i = 0; i < old.size(); i += 8)
        {
            const uint64_t word = random();
            std::memcpy(old.data() + i, &word, 8);
        }
        f.expected = old;
        Bytes control, bsdiffControl, difference, extra;
        for (size_t block = 0; block < k_fileSize / k_block; ++block)
        {
            const size_t x = k_block - k_replaced;
            for (size_t i = 0; i < x; ++i)
            {
                const uint8_t delta = (i % 4096 == 100) ? 0x5A : 0;
                difference.push_back(delta);
                f.expected[block * k_block + i] = static_cast<uint8_t>(old[block * k_block + i] + delta);
            }
            for (size_t i = 0; i < k_replaced; ++i)
            {
                const uint8_t value = static_cast<uint8_t>(block * 31 + i);
                extra.push_back(value);
                f.expected[block * k_block + x + i] = value;
            }
            for (int64_t v : {int64_t(x), int64_t(k_replaced), int64_t(k_replaced)})
            {
                Append64(control, v, false);
                Append64(bsdiffControl, v, true);
            }
        }
        // Our BSDiff data in a "v2patch" container.
        Bytes ours = {'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
        for (int64_t v : {int64_t(control.size()), int64_t(difference.size()), int64_t(k_fileSize)})
        {
            Append64(ours, v, false);
            Append64(ours, 0, false);
        }
        ours.insert(ours.end(), control.begin(), control.end());
        ours.insert(ours.end(), difference.begin(), difference.end());
        ours.insert(ours.end(), extra.begin(), extra.end());
        Bytes container;
        auto put32 = [&container](uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                container.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        container.insert(container.end(), {'P', 'T', 'C', 'H'});
        put32(0);
        put32(static_cast<uint32_t>(k_fileSize));
        put32(static_cast<uint32_t>(k_fileSize));
        container.insert(container.end(), {'M', 'D', '5', '_'});
        put32(40);
        container.resize(container.size() + 32, 0);
        container.insert(container.end(), {'X', 'F', 'R', 'M'});
        put32(static_cast<uint32_t>(12 + ours.size()));
        container.insert(container.end(), {'B', 'S', 'D', 'P'});
        container.insert(container.end(), ours.begin(), ours.end());
        // The same triples in bsdiff's own format.
        const Bytes c = Bz2(bsdiffControl), d = Bz2(difference), e = Bz2(extra);
        Bytes bsdiff = {'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
        for (int64_t v : {int64_t(c.size()), int64_t(d.size()), int64_t(k_fileSize)})
            Append64(bsdiff, v, true);
        for (const Bytes* part : {&c, &d, &e})
            bsdiff.insert(bsdiff.end(), part->begin(), part->end());
        WriteFile(f.oldPath, old);
        WriteFile(f.ourPatchPath, container);
        WriteFile(f.bsdiffPatchPath, bsdiff);
        f.ready = true;
        return f;
    }();
    return fixture;
}

void BM_OurApply(benchmark::State& state)
{
    Fixture& f = TheFixture();
    bool ok = f.ready;
    for (auto _ : state)
    {
        const Bytes old = ReadFile(f.oldPath), patch = ReadFile(f.ourPatchPath);
        std::unique_ptr<uint8_t[]> out(new uint8_t[k_fileSize]); // every byte is written by the patch
        ok = Tavrenik::Patch::ApplyPatch(patch.data(), static_cast<uint32_t>(patch.size()), out.get(),
                                         static_cast<uint32_t>(k_fileSize), old.data(),
                                         static_cast<uint32_t>(old.size())) &&
             ok;
        std::ofstream(f.newPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.get()), static_cast<std::streamsize>(k_fileSize));
    }
    if (!ok || ReadFile(f.newPath) != f.expected)
        state.SkipWithError("our applier did not give the new file");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_fileSize));
}

void BM_Bspatch(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string command = "bspatch " + f.oldPath + " " + f.bspatchOut + " " + f.bsdiffPatchPath;
    bool ok = f.ready;
    for (auto _ : state)
        ok = std::system(command.c_str()) == 0 && ok;
    if (!ok || ReadFile(f.bspatchOut) != f.expected)
        state.SkipWithError("bspatch failed or disagrees");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_fileSize));
}

BENCHMARK(BM_OurApply)->Name("Patch/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Bspatch)->Name("Patch/bspatch")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"Patch/ours/min_time:2.000/real_time", "Patch/bspatch/min_time:2.000/real_time"}});
    std::string folder = TheFixture().folder;
    if (!folder.empty())
        std::system(("rm -rf '" + folder + "'").c_str());
    benchmark::Shutdown();
    return 0;
}
