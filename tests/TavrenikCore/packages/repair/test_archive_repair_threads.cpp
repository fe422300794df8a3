// Table repairs on several threads at once while the repair hooks are set
// and cleared: the hooks are read atomically and every archive is mended.
#include "../archive/ArchiveFixture.h"

#include "vessa/ArchiveFiles.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

// Streamed storage whose mark writes the archive's good bytes back.
struct RefetchingStorage : RepairStorage
{
    std::map<std::string, std::vector<uint8_t>> good; // filled before the threads start
    std::atomic<int> marks{0};

    bool IsStreamed(Archive*) override { return true; }
    bool IsReadOnly(Archive*) override { return false; }
    bool MarkRemote(Archive* archive, uint64_t, uint64_t) override
    {
        marks.fetch_add(1);
        StorageTest::WriteFile(archive->path, good.at(archive->path));
        return true;
    }
};

std::atomic<int> s_corrupted{0};
std::atomic<int> s_repaired{0};

std::string Name(const ScratchFolder& scratch, int thread, int round)
{
    return scratch.File(std::to_string(thread) + "_" + std::to_string(round) + ".vsa");
}

} // namespace

TEST(RepairThreads, TablesAreRepairedOnManyThreadsWhileHooksChange)
{
    ScratchFolder scratch;
    Tavrenik::Log::SetOption(0, Tavrenik::Log::OPTION_FOLDER, (scratch.Path() + "/").c_str());
    constexpr int k_threads = 6, k_rounds = 5;
    const Built built = BuildArchive({{.name = "a.txt"}}, {.version = 3, .rawChunkSize = 4096});
    std::vector<uint8_t> damaged = built.bytes;
    damaged[built.hashPos + 3] ^= 0x10;
    RefetchingStorage storage;
    for (int t = 0; t < k_threads; ++t)
        for (int r = 0; r < k_rounds; ++r)
            storage.good[Name(scratch, t, r)] = built.bytes;
    SetRepairStorage(&storage);

    std::atomic<bool> done{false};
    std::thread toggler([&] {
        for (bool on = true; !done.load(); on = !on)
        {
            if (on)
                SetRepairHooks([](const char*, int64_t, uint64_t) { s_corrupted.fetch_add(1); }, nullptr,
                               [](const char*, int64_t, uint64_t, int64_t) { s_repaired.fetch_add(1); });
            else
                SetRepairHooks(nullptr, nullptr, nullptr);
        }
    });
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < k_threads; ++t)
        readers.emplace_back([&, t] {
            for (int r = 0; r < k_rounds; ++r)
            {
                const uint32_t handle = OpenBytes(Name(scratch, t, r), damaged);
                uint32_t owner = 0, index = 0;
                Archive* holder = nullptr;
                static const uint8_t any[16] = {};
                if (handle != 0 &&
                    FindFileInArchives(handle, "a.txt", any, 0, &owner, &holder, &index) == FIND_IN_ARCHIVE)
                    found.fetch_add(1);
                if (holder)
                    CloseArchiveInternal(holder);
                CloseArchive(handle);
            }
        });
    for (auto& reader : readers)
        reader.join();
    done = true;
    toggler.join();
    SetRepairHooks(nullptr, nullptr, nullptr);
    SetRepairStorage(nullptr);
    EXPECT_EQ(found.load(), k_threads * k_rounds);
    EXPECT_EQ(storage.marks.load(), k_threads * k_rounds);
    ShutdownState();
}
