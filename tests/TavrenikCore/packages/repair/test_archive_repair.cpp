// Repair of damaged archive data: table regions repaired in streamed storage
// and verified again, cached files removed and reloaded from the next
// archive, the standalone handler's sector list, and the repair log.
#include "RepairLogSuite.h"

#include "vessa/ArchiveFiles.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

constexpr uint32_t k_sector = 4096;

// Streamed storage as a test controls it: whether there is any, whether it
// is read-only, whether marking works; a mark puts the good bytes back into
// the archive file (the re-fetch), and the first badReads reads come back
// with a flipped byte.
struct FakeStorage : RepairStorage
{
    bool streamed = true;
    bool readOnly = false;
    bool markWorks = true;
    bool refetch = true;
    int badReads = 0;
    std::string path;
    std::vector<uint8_t> good;
    std::vector<std::pair<uint64_t, uint64_t>> marks;
    int reads = 0;

    bool IsStreamed(Archive*) override { return streamed; }
    bool IsReadOnly(Archive*) override { return readOnly; }
    bool MarkRemote(Archive*, uint64_t position, uint64_t length) override
    {
        marks.emplace_back(position, length);
        if (markWorks && refetch)
            StorageTest::WriteFile(path, good);
        return markWorks;
    }
    bool Read(Archive* archive, uint64_t position, void* buffer, uint64_t length) override
    {
        ++reads;
        if (!RepairStorage::Read(archive, position, buffer, length))
            return false;
        if (badReads > 0 && length > 0)
        {
            --badReads;
            static_cast<uint8_t*>(buffer)[0] ^= 0xFF;
        }
        return true;
    }
};

class RepairTest : public RepairLogSuite
{
protected:
    // The library's state comes with the on-demand handlers.
    void SetUp() override { ClearLog(); }
    void TearDown() override
    {
        SetRepairStorage(nullptr);
        SetRepairHooks(nullptr, nullptr, nullptr);
        ShutdownState();
    }

    ScratchFolder m_scratch;
};

bool Finds(uint32_t handle, const char* name)
{
    uint32_t owner = 0, index = 0;
    Archive* holder = nullptr;
    static const uint8_t any[16] = {};
    const int found = FindFileInArchives(handle, name, any, 0, &owner, &holder, &index);
    ArchiveRef release;
    release.Adopt(holder);
    return found == FIND_IN_ARCHIVE;
}

} // namespace

// A hash table whose MD5 does not match is repaired in its storage and read
// again; each row is one course of the repair.
TEST_F(RepairTest, TableRegionsAreRepairedAndVerifiedAgain)
{
    const Built built = BuildArchive({{.name = "a.txt"}}, {.version = 3, .rawChunkSize = 4096});
    std::vector<uint8_t> damaged = built.bytes;
    damaged[built.hashPos + 5] ^= 0x40;
    const struct
    {
        const char* name;
        bool streamed, readOnly, markWorks, refetch, noRepair;
        int badReads;
        bool found;
        int marks, reads, failedLines, verifiedLines;
        const char* expectedLine;
    } cases[] = {
        {"read-only storage", true, true, true, true, false, 0, false, 0, 0, 0, 0,
         "Could not repair because the storage file is readonly."},
        {"no streamed storage", false, false, true, true, false, 0, false, 0, 0, 0, 0,
         "Detected Vessa B/H table error"},
        {"marking fails", true, false, false, true, false, 0, false, 1, 0, 0, 0, "Failed to repair bad section"},
        {"three bad MD5s", true, false, true, false, false, 0, false, 1, 3, 3, 0, "Repaired bad section"},
        {"good second try", true, false, true, true, false, 1, true, 1, 2, 1, 1, "Repaired bad section"},
        {"first try", true, false, true, true, false, 0, true, 1, 1, 0, 1, "Detected bad section"},
        {"repair switched off", true, false, true, true, true, 0, false, 0, 0, 0, 0, nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ClearLog();
        FakeStorage storage;
        storage.streamed = row.streamed;
        storage.readOnly = row.readOnly;
        storage.markWorks = row.markWorks;
        storage.refetch = row.refetch;
        storage.badReads = row.badReads;
        storage.path = m_scratch.File("t.vsa");
        storage.good = built.bytes;
        SetRepairStorage(&storage);
        State().options.noRepair = row.noRepair ? 1 : 0;
        const uint32_t handle = OpenBytes(storage.path, damaged);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(Finds(handle, "a.txt"), row.found);
        ASSERT_EQ(static_cast<int>(storage.marks.size()), row.marks);
        if (row.marks > 0)
        {
            EXPECT_EQ(storage.marks[0], std::make_pair(built.hashPos, built.hashSize));
        }
        EXPECT_EQ(storage.reads, row.reads);
        EXPECT_EQ(Count("Failed to re-read and verify the bad section"), row.failedLines);
        EXPECT_EQ(Count("Successfully re-read and verify the bad section"), row.verifiedLines);
        if (row.expectedLine)
            EXPECT_EQ(Count(row.expectedLine), 1);
        else
            EXPECT_TRUE(LogLines().empty());
        EXPECT_TRUE(CloseArchive(handle));
        State().options.noRepair = 0;
    }
}

namespace
{

// Compressible content (every sector is stored compressed), different per seed.
std::vector<uint8_t> Text(uint64_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('a' + (i / 64 + seed) % 26);
    return bytes;
}

bool Store(uint32_t handle, const std::string& name, const std::vector<uint8_t>& data,
           uint32_t flags = VSA_COMPRESSED_SCOMP)
{
    std::unique_ptr<SFile> file;
    return SFileCreateFile(handle, name.c_str(), data.size(), flags, &file) &&
           SFileWriteFile(file.get(), data.data(), static_cast<uint32_t>(data.size())) &&
           SFileCloseFile(std::move(file));
}

uint32_t MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    uint32_t handle = OpenBytes(path, BuildArchive({}, {.hashCount = 16}).bytes, SFILE_ARCHIVE_WRITE_PERMISSION);
    for (const auto& [name, data] : files)
        if (!Store(handle, name, data))
            return 0;
    return CloseArchive(handle) ? 1 : 0;
}

// Spoils the first bytes of the given sectors of a stored file in the
// archive file (its sector offset table is stored plain).
void DamageSectors(const std::string& path, const char* name, std::vector<uint32_t> sectors)
{
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    uint32_t owner = 0, index = 0;
    Archive* holder = nullptr;
    static const uint8_t any[16] = {};
    ASSERT_EQ(FindFileInArchives(handle, name, any, 0, &owner, &holder, &index), FIND_IN_ARCHIVE);
    BlockEntry entry;
    ASSERT_TRUE(GetBlockEntry(holder, index, &entry));
    CloseArchiveInternal(holder);
    ASSERT_TRUE(CloseArchive(handle));
    std::vector<uint8_t> bytes = StorageTest::ReadFile(path);
    for (uint32_t sector : sectors)
    {
        uint32_t start = 0;
        std::memcpy(&start, bytes.data() + entry.dataOffset + 4 * sector, 4);
        for (int i = 0; i < 8; ++i)
            bytes[entry.dataOffset + start + i] = 0xA5;
    }
    StorageTest::WriteFile(path, bytes);
}

} // namespace

// Cached files outside streamed storage: a damaged ".WAV" is removed and not
// reloaded; a damaged ".txt" is removed and reloaded from the next archive,
// only the asked range going into the caller's buffer.
TEST_F(RepairTest, DamagedCachedFilesAreRemovedAndReloadedFromTheNextArchive)
{
    const std::string first = m_scratch.File("first.vsa"), second = m_scratch.File("second.vsa");
    const uint64_t size = 3 * k_sector + 100;
    const std::vector<uint8_t> bigger = Text(6 * k_sector, 13);
    ASSERT_EQ(MakeArchive(first, {{"sound.WAV", Text(size, 1)},
                                  {"notes.txt", Text(size, 2)},
                                  {"big.txt", Text(2 * k_sector + 5, 3)},
                                  {"short.txt", Text(size, 4)}}),
              1u);
    ASSERT_EQ(MakeArchive(second, {{"sound.WAV", Text(size, 11)},
                                   {"notes.txt", Text(size, 12)},
                                   {"big.txt", bigger},
                                   {"short.txt", Text(k_sector, 14)}}),
              1u);
    for (const char* name : {"sound.WAV", "notes.txt", "big.txt", "short.txt"})
        DamageSectors(first, name, {0, 1, 2});

    std::vector<std::string> repaired, errors;
    static std::vector<std::string>* s_repaired = nullptr;
    static std::vector<std::string>* s_errors = nullptr;
    s_repaired = &repaired;
    s_errors = &errors;
    SetRepairHooks(nullptr,
                   [](const char* name, int64_t, uint64_t, int64_t, const char* key) {
                       s_errors->push_back(std::string(name) + ":" + key);
                   },
                   [](const char* name, int64_t, uint64_t, int64_t) { s_repaired->push_back(name); });

    uint32_t handleA = 0, handleB = 0;
    ASSERT_TRUE(OpenArchive(first.c_str(), 0, SFILE_ARCHIVE_WRITE_PERMISSION, &handleA));
    ASSERT_TRUE(OpenArchive(second.c_str(), 0, 0, &handleB));

    const struct
    {
        const char* name;
        uint64_t position, amount; // of the read
        bool reads;
        std::vector<uint8_t> expected; // the bytes read
    } cases[] = {
        {"sound.WAV", 0, size, false, {}},
        {"notes.txt", 0, size, true, Text(size, 12)},
        // The next archive's file is larger than the caller's buffer.
        {"big.txt", 0, 2 * k_sector + 5, true, std::vector<uint8_t>(bigger.begin(), bigger.begin() + 2 * k_sector + 5)},
        // And shorter than the asked range.
        {"short.txt", k_sector + 10, 100, false, {}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<SFile> file;
        ASSERT_EQ(SFileOpenFileEx(0, row.name, nullptr, 0, &file), 1);
        ASSERT_EQ(file->archive->handle, handleA);
        file->position = row.position;
        // Exactly the asked size on the heap: a larger copy is an overrun.
        auto buffer = std::make_unique<uint8_t[]>(row.amount);
        uint32_t read = 0;
        EXPECT_EQ(SFileReadFile(file.get(), buffer.get(), static_cast<uint32_t>(row.amount), &read), row.reads);
        if (row.reads)
        {
            ASSERT_EQ(read, row.amount);
            EXPECT_TRUE(std::equal(buffer.get(), buffer.get() + read, row.expected.begin()));
        }
        SFileCloseFile(std::move(file));
        EXPECT_FALSE(Finds(handleA, row.name)) << "removed from the damaged archive";
        EXPECT_TRUE(Finds(handleB, row.name));
    }
    EXPECT_EQ(Count("Deleted and skipped reloading cached WAV file sound.WAV"), 1);
    EXPECT_EQ(Count("reloaded sound.WAV"), 0);
    EXPECT_EQ(Count("Successfully deleted notes.txt"), 1);
    EXPECT_EQ(Count("Successfully reloaded notes.txt"), 1);
    EXPECT_EQ(Count("Successfully reloaded big.txt"), 1);
    EXPECT_EQ(Count("Failed to reload short.txt"), 1);
    EXPECT_EQ(repaired, (std::vector<std::string>{"notes.txt", "big.txt"}));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "short.txt:open_file_error"), errors.end());
    EXPECT_TRUE(CloseArchive(handleB));
    EXPECT_TRUE(CloseArchive(handleA));

    // The removals were written back: the damaged archive no longer has them.
    ASSERT_TRUE(OpenArchive(first.c_str(), 0, 0, &handleA));
    for (const char* name : {"sound.WAV", "notes.txt"})
        EXPECT_FALSE(Finds(handleA, name)) << name;
    EXPECT_TRUE(CloseArchive(handleA));
}

// The standalone handler lets the read go on and hands over the damaged
// sectors in the order they were met.
TEST_F(RepairTest, StandaloneHandlerCollectsDamagedSectorsInOrder)
{
    const std::string path = m_scratch.File("pass.vsa");
    ASSERT_EQ(MakeArchive(path, {{"data.txt", Text(4 * k_sector, 5)}}), 1u);
    DamageSectors(path, "data.txt", {3, 1});
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    uint32_t owner = 0, index = 0;
    Archive* holder = nullptr;
    static const uint8_t any[16] = {};
    ASSERT_EQ(FindFileInArchives(handle, "data.txt", any, 0, &owner, &holder, &index), FIND_IN_ARCHIVE);
    ArchiveRef release;
    release.Adopt(holder);
    BlockEntry entry;
    ASSERT_TRUE(GetBlockEntry(holder, index, &entry));
    VsaStandaloneRepairErrorHandler pass;
    auto stack = System_Vessa::OpenArchivedFile(StoreOf(holder), false, "data.txt", entry, index, 0, &pass);
    ASSERT_TRUE(stack);
    std::vector<uint8_t> buffer(4 * k_sector);
    uint32_t amount = static_cast<uint32_t>(buffer.size());
    EXPECT_TRUE(System_Vessa::StackRead(stack->Get(), buffer.data(), 0, &amount));
    std::vector<uint32_t> sectors;
    EXPECT_TRUE(pass.CollectedSectors(&sectors));
    EXPECT_EQ(sectors, (std::vector<uint32_t>{1, 3}));
    const std::vector<uint8_t> good = Text(4 * k_sector, 5);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + k_sector, good.begin())) << "undamaged sectors read";
    stack.reset();
    release.Reset(0);
    EXPECT_TRUE(CloseArchive(handle));
}

// A verified read of a writable cache archive that finds another MD5 purges
// the file from it and is answered by the next archive that has it; with a
// read-only cache the read stays a failure.
TEST_F(RepairTest, AFailedReadPurgesTheFileAndOpensItFromTheNextArchive)
{
    const std::vector<uint8_t> cached = Text(2 * k_sector, 6), base = Text(2 * k_sector, 16);
    for (const bool writable : {true, false})
    {
        SCOPED_TRACE(writable ? "writable cache" : "read-only cache");
        ClearLog();
        const std::string first = m_scratch.File(std::to_string(writable) + "cache.vsa");
        const std::string second = m_scratch.File(std::to_string(writable) + "base.vsa");
        const uint32_t keep = SFILE_ARCHIVE_KEEP_MD5;
        uint32_t handle = OpenBytes(first, BuildArchive({}, {.hashCount = 16}).bytes,
                                    SFILE_ARCHIVE_WRITE_PERMISSION | keep);
        ASSERT_TRUE(Store(handle, "plain.bin", cached));
        ASSERT_TRUE(CloseArchive(handle));
        ASSERT_EQ(MakeArchive(second, {{"plain.bin", base}}), 1u);

        uint32_t handleA = 0, handleB = 0;
        ASSERT_TRUE(OpenArchive(first.c_str(), 0, keep | (writable ? SFILE_ARCHIVE_WRITE_PERMISSION : 0), &handleA));
        ASSERT_TRUE(OpenArchive(second.c_str(), 0, 0, &handleB));
        {
            uint32_t owner = 0, index = 0;
            Archive* holder = nullptr;
            static const uint8_t any[16] = {};
            ASSERT_EQ(FindFileInArchives(handleA, "plain.bin", any, 0, &owner, &holder, &index), FIND_IN_ARCHIVE);
            holder->blocks[index].md5[0] ^= 0xFF; // the cache's copy no longer matches its entry
            holder->blocks[index].md5Check = 1;
            CloseArchiveInternal(holder);
        }
        State().verify = 1;
        std::unique_ptr<SFile> file;
        ASSERT_EQ(SFileOpenFileEx(0, "plain.bin", nullptr, 0, &file), 1);
        ASSERT_EQ(file->archive->handle, handleA);
        std::vector<uint8_t> buffer(cached.size());
        uint32_t read = 0;
        EXPECT_EQ(SFileReadFile(file.get(), buffer.data(), static_cast<uint32_t>(buffer.size()), &read), writable);
        if (writable)
        {
            EXPECT_EQ(read, buffer.size());
            EXPECT_EQ(buffer, base);
            EXPECT_EQ(file->archive->handle, handleB);
            EXPECT_EQ(Count("Cache Purge of plain.bin: success"), 1);
        }
        EXPECT_EQ(Finds(handleA, "plain.bin"), !writable);
        SFileCloseFile(std::move(file));
        State().verify = 0;
        EXPECT_TRUE(CloseArchive(handleB));
        EXPECT_TRUE(CloseArchive(handleA));
    }
}

// A chunk whose digest fails in streamed storage is marked remote with its
// digest and read again; without streamed storage the read fails.
TEST_F(RepairTest, ChunksThatFailTheirDigestAreFetchedAgain)
{
    std::vector<uint8_t> data(3 * k_sector + 100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const struct
    {
        const char* name;
        bool streamed, refetch, reads;
        int marks;
        const char* line;
    } cases[] = {
        {"re-fetched", true, true, true, 2, "Succeeded to re-read MD5"},
        // Three tries of chunk and digest, the whole file marked by the
        // failed read's repair, and three more tries in its retry.
        {"still damaged", true, false, false, 3 * 2 + 1 + 3 * 2, "Repair of blob.bin: success"},
        {"no streamed storage", false, true, false, 0, "Corruption in archive"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ClearLog();
        const std::string path = m_scratch.File(std::string(row.name) + ".vsa");
        uint32_t handle = OpenBytes(path, BuildArchive({}, {.version = 3, .rawChunkSize = k_sector, .hashCount = 4}).bytes,
                                    SFILE_ARCHIVE_WRITE_PERMISSION);
        ASSERT_TRUE(Store(handle, "blob.bin", data, 0));
        ASSERT_TRUE(CloseArchive(handle));
        FakeStorage storage;
        storage.streamed = row.streamed;
        storage.refetch = row.refetch;
        storage.path = path;
        storage.good = StorageTest::ReadFile(path);
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
        uint32_t owner = 0, index = 0;
        Archive* holder = nullptr;
        static const uint8_t any[16] = {};
        ASSERT_EQ(FindFileInArchives(handle, "blob.bin", any, 0, &owner, &holder, &index), FIND_IN_ARCHIVE);
        const uint64_t dataOffset = holder->blocks[index].dataOffset;
        CloseArchiveInternal(holder);
        std::vector<uint8_t> damaged = storage.good;
        damaged[dataOffset + k_sector + 7] ^= 0x01; // chunk 1
        StorageTest::WriteFile(path, damaged);
        SetRepairStorage(&storage);

        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_EQ(SFileLoadFile(handle, "blob.bin", &loaded, &size, 0, 0), row.reads);
        if (row.reads)
        {
            EXPECT_EQ(loaded, data);
        }
        ASSERT_EQ(static_cast<int>(storage.marks.size()), row.marks);
        if (row.marks > 0)
        {
            EXPECT_EQ(storage.marks[0], std::make_pair(dataOffset + k_sector, uint64_t{k_sector}));
            EXPECT_EQ(storage.marks[1], std::make_pair(dataOffset + data.size() + 16, uint64_t{16}));
        }
        EXPECT_GE(Count(row.line), 1);
        SetRepairStorage(nullptr);
        EXPECT_TRUE(CloseArchive(handle));
    }
}
