// The archive library on a 256 MiB archive of zlib-compressed sectors:
// reading every file against inflating the same stored sectors with zlib
// directly; writing the archive from a folder of files against compressing
// the same sectors with zlib; checking the per-chunk digests of a 64 MiB
// archive, and writing it with its digests, against md5sum of the same
// bytes.
#include "vessa/ArchiveFiles.h"

#include "RatioReporter.h"
#include "archive/ArchiveFixture.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

constexpr uint64_t k_total = 256ull << 20;
constexpr uint64_t k_fileSize = 4ull << 20;
constexpr size_t k_files = k_total / k_fileSize;

std::string Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/bench_archive_XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

std::vector<uint8_t> FileData(size_t index)
{
    static const char* words[] = {"archive ", "sector ", "stream ", "table ", "of ", "the ", "data ", "\r\n"};
    std::mt19937 random(static_cast<uint32_t>(index));
    std::vector<uint8_t> data(k_fileSize);
    size_t at = 0;
    while (at < data.size())
        for (const char* w = words[random() % 8]; *w && at < data.size(); ++w)
            data[at++] = static_cast<uint8_t>(*w);
    return data;
}

std::string Name(size_t index)
{
    return "data\\file" + std::to_string(index) + ".bin";
}

// A new empty archive of version 1 (4 KiB sectors) at path.
uint32_t NewArchive(const std::string& path)
{
    return ArchiveTest::OpenBytes(path, ArchiveTest::BuildArchive({}, {.version = 1, .hashCount = 4}).bytes,
                                  SFILE_ARCHIVE_WRITE_PERMISSION);
}

bool WriteArchive(const std::string& path)
{
    const uint32_t handle = NewArchive(path);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < k_files; ++i)
    {
        FILE* in = std::fopen((Folder() + "/file" + std::to_string(i) + ".bin").c_str(), "rb");
        data.resize(k_fileSize);
        data.resize(std::fread(data.data(), 1, data.size(), in));
        std::fclose(in);
        std::unique_ptr<SFile> file;
        if (!SFileCreateFile(handle, Name(i).c_str(), data.size(), VSA_COMPRESSED_SCOMP, &file) ||
            !SFileWriteFile(file.get(), data.data(), static_cast<uint32_t>(data.size())) ||
            !SFileCloseFile(std::move(file)))
            return false;
    }
    return CloseArchive(handle);
}

const std::string& ArchivePath()
{
    static const std::string path = [] {
        for (size_t i = 0; i < k_files; ++i)
        {
            const auto data = FileData(i);
            FILE* out = std::fopen((Folder() + "/file" + std::to_string(i) + ".bin").c_str(), "wb");
            std::fwrite(data.data(), 1, data.size(), out);
            std::fclose(out);
        }
        const std::string archive = Folder() + "/bench.vsa";
        if (!WriteArchive(archive))
            std::abort();
        return archive;
    }();
    return path;
}

// The stored sectors of every file, as the archive holds them.
struct StoredSector
{
    uint64_t position;
    uint32_t storedSize;
    uint32_t size;
};

std::vector<StoredSector> StoredSectors(uint32_t handle)
{
    std::vector<StoredSector> sectors;
    Archive* archive = GetArchivePtr(handle, true);
    LoadTables(archive);
    for (const BlockEntry& entry : archive->blocks)
    {
        if (!(entry.flags & VSA_FILE_EXISTS) || entry.fileSize != k_fileSize)
            continue;
        const uint32_t count = SectorCount(entry.fileSize, archive->sectorSize);
        std::vector<uint32_t> table(count + 2);
        archive->io->ReadAt(archive->archiveOffset + entry.dataOffset, table.data(), table.size() * 4);
        for (uint32_t s = 0; s < count; ++s)
            sectors.push_back({entry.dataOffset + table[s], table[s + 1] - table[s], archive->sectorSize});
    }
    CloseArchiveInternal(archive);
    return sectors;
}

void BM_ArchiveReadEveryFile(benchmark::State& state)
{
    uint32_t handle = 0;
    OpenArchive(ArchivePath().c_str(), 0, 0, &handle);
    std::vector<uint8_t> buffer;
    for (auto _ : state)
        for (size_t i = 0; i < k_files; ++i)
        {
            uint64_t size = 0;
            if (!SFileLoadFile(handle, Name(i).c_str(), &buffer, &size, 0, 0) || size != k_fileSize)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_total));
    CloseArchive(handle);
}

void BM_ZlibInflateSameSectors(benchmark::State& state)
{
    uint32_t handle = 0;
    OpenArchive(ArchivePath().c_str(), 0, 0, &handle);
    const auto sectors = StoredSectors(handle);
    FILE* in = std::fopen(ArchivePath().c_str(), "rb");
    std::vector<uint8_t> stored, plain(k_fileSize);
    for (auto _ : state)
    {
        size_t at = 0;
        for (const StoredSector& sector : sectors)
        {
            stored.resize(sector.storedSize);
            if (::pread(fileno(in), stored.data(), stored.size(), static_cast<off_t>(sector.position)) !=
                static_cast<ssize_t>(stored.size()))
                state.SkipWithError("read failed");
            uLongf size = sector.size;
            if (sector.storedSize < sector.size) // a method byte, then the zlib stream
                uncompress(plain.data() + at, &size, stored.data() + 1, sector.storedSize - 1);
            else
                std::memcpy(plain.data() + at, stored.data(), sector.size);
            at = (at + sector.size) % k_fileSize;
        }
        benchmark::DoNotOptimize(plain.data());
    }
    std::fclose(in);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_total));
    CloseArchive(handle);
}

void BM_ArchiveWriteFromFolder(benchmark::State& state)
{
    ArchivePath();
    for (auto _ : state)
        if (!WriteArchive(Folder() + "/written.vsa"))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_total));
}

void BM_ZlibCompressSameFiles(benchmark::State& state)
{
    ArchivePath();
    std::vector<uint8_t> data(k_fileSize), packed(compressBound(4096));
    for (auto _ : state)
        for (size_t i = 0; i < k_files; ++i)
        {
            FILE* in = std::fopen((Folder() + "/file" + std::to_string(i) + ".bin").c_str(), "rb");
            data.resize(std::fread(data.data(), 1, k_fileSize, in));
            std::fclose(in);
            for (size_t at = 0; at < data.size(); at += 4096)
            {
                uLongf size = packed.size();
                compress(packed.data(), &size, data.data() + at, 4096);
            }
            benchmark::DoNotOptimize(packed.data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k_total));
}

// Writes a 64 MiB archive of raw files with a digest per 64 KiB chunk (kept
// up to date by the MD5-verify layer as the files are written).
bool WriteChunkedArchive(const std::string& archive, const std::vector<std::vector<uint8_t>>& files)
{
    const uint32_t handle = ArchiveTest::OpenBytes(
        archive, ArchiveTest::BuildArchive({}, {.version = 3, .rawChunkSize = 65536, .hashCount = 4}).bytes,
        SFILE_ARCHIVE_WRITE_PERMISSION);
    for (size_t i = 0; i < files.size(); ++i)
    {
        std::unique_ptr<SFile> file;
        if (!SFileCreateFile(handle, Name(i).c_str(), files[i].size(), 0, &file) ||
            !SFileWriteFile(file.get(), files[i].data(), static_cast<uint32_t>(files[i].size())) ||
            !SFileCloseFile(std::move(file)))
            return false;
    }
    return CloseArchive(handle);
}

const std::vector<std::vector<uint8_t>>& ChunkedFiles()
{
    static const std::vector<std::vector<uint8_t>> files = []
    {
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = 0; i < k_files / 4; ++i)
            out.push_back(FileData(i));
        return out;
    }();
    return files;
}

const std::string& ChunkedArchivePath()
{
    static const std::string path = [] {
        const std::string archive = Folder() + "/chunked.vsa";
        if (!WriteChunkedArchive(archive, ChunkedFiles()))
            std::abort();
        return archive;
    }();
    return path;
}

void BM_ChunkDigestWrite(benchmark::State& state)
{
    // The same files written again, each chunk hashed on its way out.
    const auto& files = ChunkedFiles();
    for (auto _ : state)
        if (!WriteChunkedArchive(Folder() + "/chunked-written.vsa", files))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (k_total / 4)));
}

void BM_ChunkDigestCheck(benchmark::State& state)
{
    uint32_t handle = 0;
    OpenArchive(ChunkedArchivePath().c_str(), 0, 0, &handle);
    // Every file read whole, each chunk checked by the MD5-verify layer.
    std::vector<uint8_t> loaded;
    for (auto _ : state)
        for (size_t i = 0; i < k_files / 4; ++i)
        {
            uint64_t size = 0;
            if (!SFileLoadFile(handle, Name(i).c_str(), &loaded, &size, 0, 0))
                state.SkipWithError("read failed");
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (k_total / 4)));
    CloseArchive(handle);
}

void BM_Md5sumSameBytes(benchmark::State& state)
{
    const std::string command = "md5sum '" + ChunkedArchivePath() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("md5sum failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (k_total / 4)));
}

BENCHMARK(BM_ChunkDigestCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Md5sumSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChunkDigestWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArchiveReadEveryFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibInflateSameSectors)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArchiveWriteFromFolder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZlibCompressSameFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"BM_ArchiveReadEveryFile/iterations:3", "BM_ZlibInflateSameSectors/iterations:3"},
                          {"BM_ArchiveWriteFromFolder/iterations:1", "BM_ZlibCompressSameFiles/iterations:1"},
                          {"BM_ChunkDigestCheck/iterations:5", "BM_Md5sumSameBytes/iterations:5"},
                          {"BM_ChunkDigestWrite/iterations:3", "BM_Md5sumSameBytes/iterations:5"}});
    std::system(("rm -rf '" + Folder() + "'").c_str());
    return 0;
}
