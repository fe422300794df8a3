// Concurrent use: the library state and each archive's tables are built
// once, whichever threads come first; two files written at once keep their
// chunk digests apart.
#include "ArchiveFixture.h"

#include "vessa/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

// Counts the reads that reach the archive's file.
class CountingIO final : public ArchiveIO
{
public:
    explicit CountingIO(std::unique_ptr<ArchiveIO> inner) : m_inner(std::move(inner)) {}
    bool ReadAt(uint64_t position, void* buffer, size_t size) override
    {
        reads.fetch_add(1);
        return m_inner->ReadAt(position, buffer, size);
    }
    bool WriteAt(uint64_t position, const void* buffer, size_t size) override
    {
        return m_inner->WriteAt(position, buffer, size);
    }
    bool Flush() override { return m_inner->Flush(); }
    bool SetSize(uint64_t size) override { return m_inner->SetSize(size); }
    uint64_t Size() override { return m_inner->Size(); }
    std::atomic<int> reads{0};

private:
    std::unique_ptr<ArchiveIO> m_inner;
};

} // namespace

TEST(ArchiveThreads, TheStateIsBuiltOnceAndAgainAfterShutdown)
{
    for (int round = 0; round < 3; ++round)
    {
        ShutdownState();
        std::atomic<LibraryState*> seen[8] = {};
        std::vector<std::thread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot] { slot.store(&State()); });
        for (auto& thread : threads)
            thread.join();
        for (auto& slot : seen)
            EXPECT_EQ(slot.load(), seen[0].load());
    }
}

TEST(ArchiveThreads, ConcurrentFirstLookUpsLoadTheTablesOnce)
{
    ScratchFolder scratch;
    std::vector<Entry> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back(Entry{"file" + std::to_string(i) + ".dat"});
    State().options.skipAttributes = 1; // count the table reads alone
    for (int round = 0; round < 5; ++round)
    {
        const uint32_t handle = OpenBytes(scratch.File("t.vsa"), BuildArchive(entries, {.hashCount = 64}).bytes);
        ASSERT_NE(handle, 0u);
        Archive* archive = GetArchivePtr(handle, true);
        auto* counting = new CountingIO(std::move(archive->io));
        archive->io.reset(counting);
        std::atomic<int> found{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = t; i < 50; i += 8)
                {
                    uint32_t owner = 0, index = 0;
                    Archive* holder = nullptr;
                    const std::string name = "file" + std::to_string(i) + ".dat";
                    if (FindFileInArchives(0, name.c_str(), nullptr, 0, &owner, &holder, &index) == FIND_IN_ARCHIVE)
                        found.fetch_add(1);
                    if (holder)
                        CloseArchiveInternal(holder);
                }
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(found.load(), 50);
        EXPECT_EQ(counting->reads.load(), 2) << "hash table and block table, read once each";
        CloseArchiveInternal(archive);
        CloseArchive(handle);
    }
    State().options.skipAttributes = 0;
}

TEST(ArchiveThreads, TwoFilesWrittenAtOnceKeepTheirChunkDigestsApart)
{
    // Each sector writer holds the append lock until its file is finished;
    // its digest table is written later, at close, into room kept behind
    // the file, so the other writer's data never lands on it.
    ScratchFolder scratch;
    constexpr uint32_t k_chunk = 512;
    const std::string path = scratch.File("threads.vsa");
    uint32_t handle =
        OpenBytes(path, BuildArchive({}, {.version = 3, .rawChunkSize = k_chunk, .hashCount = 4}).bytes,
                  SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(handle, 0u);
    constexpr int k_threads = 2;
    std::vector<std::vector<uint8_t>> contents(k_threads);
    std::unique_ptr<SFile> files[k_threads];
    for (int t = 0; t < k_threads; ++t)
    {
        contents[t].resize(5 * 4096 + 77 + t);
        for (size_t i = 0; i < contents[t].size(); ++i)
            contents[t][i] = static_cast<uint8_t>((i % 13) * (t + 1) + (i >> 7));
        ASSERT_TRUE(SFileCreateFile(handle, ("file" + std::to_string(t)).c_str(), contents[t].size(),
                                    VSA_COMPRESSED_SCOMP, &files[t]));
    }
    bool ok[k_threads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                bool good = true;
                for (size_t at = 0; good && at < contents[t].size(); at += 3001)
                {
                    good = SFileWriteFile(
                        files[t].get(), contents[t].data() + at,
                        static_cast<uint32_t>(std::min<size_t>(3001, contents[t].size() - at)));
                    std::this_thread::yield();
                }
                ok[t] = good && SFileCloseFile(std::move(files[t]));
            });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(ok[0] && ok[1]);
    ASSERT_TRUE(CloseArchive(handle));

    // Reading checks every chunk against its digest.
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    for (int t = 0; t < k_threads; ++t)
    {
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_TRUE(SFileLoadFile(handle, ("file" + std::to_string(t)).c_str(), &loaded, &size, 0, 0)) << t;
        EXPECT_EQ(loaded, contents[t]);
    }
    CloseArchive(handle);
}
