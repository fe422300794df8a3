// Decompressing 64 MiB of 4 KiB sectors of each method through
// System_SComp::Decompress, beside the plain library call (zlib's
// uncompress, bzip2's buffer decompressor, the LZMA SDK's one-call decoder)
// on the same units. 1,024 distinct sectors are compressed once and the run
// walks them sixteen times.
#include "Tavrenik/Storage/SComp.h"

#include "RatioReporter.h"

#include <LzmaDec.h>
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{

constexpr uint32_t k_sectorSize = 4096;
constexpr size_t k_distinct = 1024;
constexpr size_t k_passes = 16; // 16 x 4 MiB = 64 MiB

struct Units
{
    std::vector<std::vector<uint8_t>> units;
};

std::vector<uint8_t> SectorData(size_t index)
{
    static const char* words[] = {"archive ", "sector ", "stream ", "table ", "of ", "the ", "data ", "\r\n"};
    std::mt19937 random(static_cast<uint32_t>(index));
    std::vector<uint8_t> data(k_sectorSize);
    size_t at = 0;
    while (at < data.size())
    {
        if (random() % 8 == 0)
            for (int i = 0; i < 24 && at < data.size(); ++i)
                data[at++] = 0;
        for (const char* w = words[random() % 8]; *w && at < data.size(); ++w)
            data[at++] = static_cast<uint8_t>(*w);
    }
    return data;
}

const Units& UnitsOf(uint8_t method)
{
    static std::vector<std::pair<uint8_t, Units>> cache;
    for (auto& [m, units] : cache)
        if (m == method)
            return units;
    Units units;
    const System_SComp::Algorithm list{method, 0};
    for (size_t i = 0; i < k_distinct; ++i)
    {
        const std::vector<uint8_t> plain = SectorData(i);
        std::vector<uint8_t> unit(k_sectorSize);
        uint32_t size = k_sectorSize;
        bool checksum = false;
        System_SComp::Compress(unit.data(), &size, &checksum, plain.data(), k_sectorSize, 1, &list);
        unit.resize(size);
        units.units.push_back(std::move(unit));
    }
    cache.emplace_back(method, std::move(units));
    return cache.back().second;
}

template <typename Decode> void Run(benchmark::State& state, uint8_t method, Decode decode)
{
    const Units& units = UnitsOf(method);
    std::vector<uint8_t> out(k_sectorSize);
    bool ok = true;
    for (auto _ : state)
        for (size_t pass = 0; pass < k_passes; ++pass)
            for (const auto& unit : units.units)
            {
                ok = decode(out.data(), unit) && ok;
                benchmark::DoNotOptimize(out.data());
            }
    if (!ok)
        state.SkipWithError("a unit failed to decode");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_passes * k_distinct * k_sectorSize));
}

bool Ours(uint8_t* out, const std::vector<uint8_t>& unit)
{
    uint32_t size = k_sectorSize;
    return System_SComp::Decompress(out, &size, unit.data(), static_cast<uint32_t>(unit.size()));
}

void* LzmaAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void LzmaFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

void BM_PlainZlib(benchmark::State& state)
{
    Run(state, 0x02,
        [](uint8_t* out, const std::vector<uint8_t>& unit)
        {
            uLongf size = k_sectorSize;
            return uncompress(out, &size, unit.data() + 1, static_cast<uLong>(unit.size() - 1)) == Z_OK;
        });
}

void BM_PlainBzip2(benchmark::State& state)
{
    Run(state, 0x10,
        [](uint8_t* out, const std::vector<uint8_t>& unit)
        {
            unsigned int size = k_sectorSize;
            return BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out), &size,
                                              const_cast<char*>(reinterpret_cast<const char*>(unit.data() + 1)),
                                              static_cast<unsigned int>(unit.size() - 1), 0, 0) == BZ_OK;
        });
}

void BM_PlainLzma(benchmark::State& state)
{
    Run(state, 0x12,
        [](uint8_t* out, const std::vector<uint8_t>& unit)
        {
            SizeT size = k_sectorSize;
            SizeT in = unit.size() - 15;
            ELzmaStatus status;
            return LzmaDecode(out, &size, unit.data() + 15, &in, unit.data() + 2, LZMA_PROPS_SIZE, LZMA_FINISH_ANY,
                              &status, &g_lzmaAlloc) == SZ_OK;
        });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::pair<const char*, uint8_t> ours[] = {{"Decompress/zlib", 0x02},        {"Decompress/bzip2", 0x10},
                                                    {"Decompress/lzma", 0x12},        {"Decompress/sparse", 0x20},
                                                    {"Decompress/sparse-zlib", 0x22}, {"Decompress/sparse-bzip2", 0x30}};
    for (const auto& [name, method] : ours)
    {
        const uint8_t m = method;
        benchmark::RegisterBenchmark(name, [m](benchmark::State& state) { Run(state, m, Ours); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (m == 0x02)
            benchmark::RegisterBenchmark("Plain/zlib", BM_PlainZlib)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (m == 0x10)
            benchmark::RegisterBenchmark("Plain/bzip2", BM_PlainBzip2)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (m == 0x12)
            benchmark::RegisterBenchmark("Plain/lzma", BM_PlainLzma)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"Decompress/zlib/real_time", "Plain/zlib/real_time"},
                          {"Decompress/bzip2/real_time", "Plain/bzip2/real_time"},
                          {"Decompress/lzma/real_time", "Plain/lzma/real_time"}});
    benchmark::Shutdown();
    return 0;
}
