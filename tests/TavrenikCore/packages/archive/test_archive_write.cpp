// Writing an archive's changes: what a reopen finds, the write-cache backup
// and the zeroed magic, a failed table write and its restore, offsets past
// 4 GiB, and a child killed while it writes.
#include "ArchiveFixture.h"

#include "vessa/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool Put(uint32_t handle, const std::string& name, const std::vector<uint8_t>& data, uint32_t flags = VSA_COMPRESSED_SCOMP)
{
    std::unique_ptr<SFile> file;
    return SFileCreateFile(handle, name.c_str(), data.size(), flags, &file) &&
           (data.empty() || SFileWriteFile(file.get(), data.data(), static_cast<uint32_t>(data.size()))) &&
           SFileCloseFile(std::move(file));
}

std::map<std::string, std::vector<uint8_t>> Contents(const std::string& path)
{
    std::map<std::string, std::vector<uint8_t>> out;
    uint32_t handle = 0;
    if (!OpenArchive(path.c_str(), 0, 0, &handle))
        return out;
    Archive* archive = GetArchivePtr(handle, true);
    for (const std::string& name : ListedNames(archive))
    {
        std::vector<uint8_t> bytes;
        uint64_t size = 0;
        if (name[0] != '(' && SFileLoadFile(handle, name.c_str(), &bytes, &size, 0, 0))
            out[name] = bytes;
    }
    CloseArchiveInternal(archive);
    CloseArchive(handle);
    return out;
}

// Makes an archive of the given files.
void MakeArchive(const std::string& path, const std::map<std::string, std::vector<uint8_t>>& files, uint16_t version = 0)
{
    uint32_t handle = OpenBytes(path, BuildArchive({}, {.version = version, .hashCount = 4}).bytes,
                                SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(handle, 0u);
    for (const auto& [name, data] : files)
        ASSERT_TRUE(Put(handle, name, data));
    ASSERT_TRUE(CloseArchive(handle));
}

// Fails the first write of exactly failSize bytes.
class FailingIO final : public ArchiveIO
{
public:
    FailingIO(std::unique_ptr<ArchiveIO> inner, size_t failSize) : m_inner(std::move(inner)), m_failSize(failSize) {}
    bool ReadAt(uint64_t position, void* buffer, size_t size) override { return m_inner->ReadAt(position, buffer, size); }
    bool WriteAt(uint64_t position, const void* buffer, size_t size) override
    {
        if (size == m_failSize && !failed)
        {
            failed = true;
            return false;
        }
        return m_inner->WriteAt(position, buffer, size);
    }
    bool Flush() override { return m_inner->Flush(); }
    bool SetSize(uint64_t size) override { return m_inner->SetSize(size); }
    uint64_t Size() override { return m_inner->Size(); }
    bool failed = false;

private:
    std::unique_ptr<ArchiveIO> m_inner;
    size_t m_failSize;
};

} // namespace

TEST(ArchiveWrite, AReopenFindsTheChangesWhole)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("w.vsa");
    MakeArchive(path, {{"b.txt", Text("bee")}, {"A\\a.txt", Text("ay")}, {"c.txt", Text("sea")}, {"d.txt", Text("dee")}});
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle));
    ASSERT_TRUE(SFileRemoveFile(handle, "c.txt"));
    ASSERT_TRUE(Put(handle, "e.txt", Text("ee")));
    ASSERT_TRUE(Put(handle, "b.txt", Text("bee two"), VSA_ADD_REPLACE));
    ASSERT_TRUE(CloseArchive(handle));

    const auto contents = Contents(path);
    const std::map<std::string, std::vector<uint8_t>> want = {
        {"A\\a.txt", Text("ay")}, {"b.txt", Text("bee two")}, {"d.txt", Text("dee")}, {"e.txt", Text("ee")}};
    EXPECT_EQ(contents, want);

    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    std::vector<uint8_t> list;
    uint64_t size = 0;
    ASSERT_TRUE(SFileLoadFile(handle, LISTFILE_NAME, &list, &size, 0, 0));
    EXPECT_EQ(std::string(list.begin(), list.end()), "A\\a.txt\r\nb.txt\r\nd.txt\r\ne.txt\r\n");
    std::vector<uint8_t> attributes;
    EXPECT_FALSE(SFileLoadFile(handle, ATTRIBUTES_NAME, &attributes, &size, 0, 0)) << "no values: no file";
    Archive* archive = GetArchivePtr(handle, true);
    EXPECT_EQ(archive->blocks.size(), 5u);
    for (const HashEntry& entry : archive->hashTable)
        EXPECT_NE(entry.blockIndex, HASH_ENTRY_DELETED);
    EXPECT_EQ(FindHashSlot(archive->hashTable, "c.txt", 0, 0, true), SLOT_NONE);
    EXPECT_EQ(uint64_t{archive->header.extBlockTablePos}, 0u);
    CloseArchiveInternal(archive);
    CloseArchive(handle);
    EXPECT_NE(::access((path + ".writeCacheBackup").c_str(), F_OK), 0) << "the backup goes after a whole write";
}

TEST(ArchiveWrite, AFileThatNeverFinishedIsDroppedWithItsSlotAndName)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("u.vsa");
    MakeArchive(path, {{"kept.txt", Text("kept")}});
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle));
    ASSERT_TRUE(Put(handle, "done.txt", Text("done")));
    Archive* archive = GetArchivePtr(handle, true);
    // A created entry whose data was never placed (its writer went away).
    std::unique_ptr<SFile> file;
    ASSERT_TRUE(CreateFileInArchive(archive, "unfinished.txt", 100, 0, &file));
    file.reset();
    const uint32_t slot = FindHashSlot(archive->hashTable, "unfinished.txt", 0, 0, true);
    ASSERT_NE(slot, SLOT_NONE);
    archive->blocks[archive->hashTable[slot].blockIndex].dataOffset = ~0ull;
    CloseArchiveInternal(archive);
    ASSERT_TRUE(CloseArchive(handle));
    const std::map<std::string, std::vector<uint8_t>> want = {{"done.txt", Text("done")}, {"kept.txt", Text("kept")}};
    EXPECT_EQ(Contents(path), want);
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    std::vector<uint8_t> list;
    uint64_t size = 0;
    ASSERT_TRUE(SFileLoadFile(handle, LISTFILE_NAME, &list, &size, 0, 0));
    EXPECT_EQ(std::string(list.begin(), list.end()), "done.txt\r\nkept.txt\r\n");
    CloseArchive(handle);
}

TEST(ArchiveWrite, TheFirstCreateZeroesTheMagicBehindABackup)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("m.vsa");
    MakeArchive(path, {{"one.txt", Text("1")}, {"two.txt", std::vector<uint8_t>(9000, 7)}});
    const std::vector<uint8_t> before = StorageTest::ReadFile(path);
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle));
    std::unique_ptr<SFile> file;
    ASSERT_TRUE(SFileCreateFile(handle, "three.txt", 3, 0, &file));
    const std::vector<uint8_t> during = StorageTest::ReadFile(path);
    EXPECT_EQ(std::vector<uint8_t>(during.begin(), during.begin() + 4), std::vector<uint8_t>(4, 0));
    const std::vector<uint8_t> backup = StorageTest::ReadFile(path + ".writeCacheBackup");
    ASSERT_GE(backup.size(), 32u + 32u);
    uint64_t offset = 0, tailStart = 0;
    uint32_t headerSize = 0, tailLength = 0;
    std::memcpy(&offset, backup.data(), 8);
    std::memcpy(&headerSize, backup.data() + 8, 4);
    std::memcpy(&tailStart, backup.data() + 16, 8);
    std::memcpy(&tailLength, backup.data() + 24, 4);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(headerSize, 32u);
    ASSERT_EQ(backup.size(), 32u + headerSize + tailLength);
    EXPECT_TRUE(std::equal(backup.begin() + 32, backup.begin() + 64, before.begin()));
    EXPECT_EQ(tailStart + tailLength, before.size());
    EXPECT_TRUE(std::equal(backup.begin() + 64, backup.end(), before.begin() + static_cast<long>(tailStart)));
    ASSERT_TRUE(SFileWriteFile(file.get(), "abc", 3));
    ASSERT_TRUE(SFileCloseFile(std::move(file)));
    ASSERT_TRUE(CloseArchive(handle));
    EXPECT_EQ(Contents(path).size(), 3u);
}

TEST(ArchiveWrite, AFailedBlockTableWriteKeepsTheBackupAndTheNextOpenRestores)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("f.vsa");
    MakeArchive(path, {{"keep.txt", Text("kept")}, {"also.txt", Text("also kept")}});
    const auto before = Contents(path);
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle));
    ASSERT_TRUE(Put(handle, "new.txt", Text("lost")));
    ASSERT_TRUE(SFileRemoveFile(handle, "keep.txt"));
    Archive* archive = GetArchivePtr(handle, true);
    // After compaction: also.txt, new.txt and the list file.
    auto* failing = new FailingIO(std::move(archive->io), 3 * sizeof(BlockTableEntry));
    archive->io.reset(failing);
    CloseArchiveInternal(archive);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CloseArchive(handle));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("writing block table failed"), std::string::npos);
    EXPECT_EQ(::access((path + ".writeCacheBackup").c_str(), F_OK), 0);
    const std::vector<uint8_t> broken = StorageTest::ReadFile(path);
    EXPECT_EQ(std::vector<uint8_t>(broken.begin(), broken.begin() + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(Contents(path), before) << "restored whole";
    EXPECT_NE(::access((path + ".writeCacheBackup").c_str(), F_OK), 0);
}

TEST(ArchiveWrite, OffsetsPastFourGigabytes)
{
    ScratchFolder scratch;
    constexpr uint64_t k_far = (4ull << 30) + 4096;
    // Version 1 keeps the archive size in 32 bits: an archive that ends past
    // 4 GiB needs version 2's 64-bit size as well.
    for (uint16_t version : {0, 2})
    {
        SCOPED_TRACE(version);
        const std::string path = scratch.File("big" + std::to_string(version) + ".vsa");
        MakeArchive(path, {{"near.txt", Text("near")}}, version);
        uint32_t handle = 0;
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle));
        Archive* archive = GetArchivePtr(handle, true);
        ASSERT_TRUE(PrepareArchiveForWriting(archive));
        // The end of data moved past 4 GiB, as after a huge sparse file.
        ASSERT_TRUE(archive->io->SetSize(k_far));
        archive->endOfData = k_far;
        CloseArchiveInternal(archive);
        if (version == 0)
        {
            EXPECT_FALSE(Put(handle, "far.txt", Text("far"))) << "no room in a version 0 archive";
            archive = GetArchivePtr(handle, true);
            BlockEntry entry;
            entry.dataOffset = k_far;
            entry.flags = VSA_FILE_EXISTS;
            archive->blocks.push_back(entry);
            CloseArchiveInternal(archive);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(CloseArchive(handle));
            EXPECT_NE(testing::internal::GetCapturedStderr().find(
                          "*** WriteBlockTable: archive is unable to support 64 bit offsets\n"),
                      std::string::npos);
            EXPECT_EQ(Contents(path).count("near.txt"), 1u) << "restored from the backup";
            continue;
        }
        ASSERT_TRUE(Put(handle, "far.txt", Text("far away")));
        ASSERT_TRUE(CloseArchive(handle));
        const auto contents = Contents(path);
        EXPECT_EQ(contents.at("far.txt"), Text("far away"));
        EXPECT_EQ(contents.at("near.txt"), Text("near"));
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
        archive = GetArchivePtr(handle, true);
        EXPECT_NE(uint64_t{archive->header.extBlockTablePos}, 0u);
        CloseArchiveInternal(archive);
        CloseArchive(handle);
    }
}

TEST(ArchiveWrite, AChildKilledWhileWritingLeavesTheOldOrTheNewArchive)
{
    ScratchFolder scratch;
    const std::string original = scratch.File("original.vsa");
    std::map<std::string, std::vector<uint8_t>> oldFiles;
    for (int i = 0; i < 20; ++i)
        oldFiles["old" + std::to_string(i) + ".dat"] = std::vector<uint8_t>(3000 + i * 911, static_cast<uint8_t>(i));
    MakeArchive(original, oldFiles);
    auto newFiles = oldFiles;
    newFiles.erase("old3.dat");
    for (int i = 0; i < 10; ++i)
        newFiles["new" + std::to_string(i) + ".dat"] = std::vector<uint8_t>(50000 + i * 77, static_cast<uint8_t>(100 + i));

    const std::string path = scratch.File("crash.vsa");
    auto runChild = [&]() -> pid_t {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            uint32_t handle = 0;
            if (!OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handle))
                ::_exit(2);
            for (int i = 0; i < 10; ++i)
            {
                const std::string name = "new" + std::to_string(i) + ".dat";
                if (!Put(handle, name, newFiles.at(name)))
                    ::_exit(3);
            }
            SFileRemoveFile(handle, "old3.dat");
            ::_exit(CloseArchive(handle) ? 0 : 4);
        }
        return pid;
    };
    // How long a whole run takes, to spread the kills over it.
    StorageTest::WriteFile(path, StorageTest::ReadFile(original));
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(runChild(), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(Contents(path), newFiles);

    std::mt19937 random(12345);
    int olds = 0, news = 0;
    for (int run = 0; run < 50; ++run)
    {
        StorageTest::WriteFile(path, StorageTest::ReadFile(original));
        ::unlink((path + ".writeCacheBackup").c_str());
        const pid_t pid = runChild();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span.count() + 1)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        const auto found = Contents(path);
        const bool isOld = found == oldFiles, isNew = found == newFiles;
        EXPECT_TRUE(isOld || isNew) << "run " << run << ": " << found.size() << " files";
        olds += isOld;
        news += isNew;
    }
    EXPECT_GT(olds + news, 0);
}
