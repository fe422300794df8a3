// Files inside archives: creating, writing and reading them back over the
// sizes around a sector, the name rules, and the space reservation.
#include "ArchiveFixture.h"

#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Sys/Error.h"

#include <gtest/gtest.h>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

constexpr uint32_t k_sector = 4096; // the fixture's sector size

std::vector<uint8_t> Pattern(uint64_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint64_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Half repetitive, half noisy: both compressible and raw sectors.
        bytes[i] = (i / 512) % 2 ? static_cast<uint8_t>(i % 7) : static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

bool WriteFileTo(uint32_t handle, const std::string& name, const std::vector<uint8_t>& data, uint32_t flags)
{
    std::unique_ptr<SFile> file;
    if (!SFileCreateFile(handle, name.c_str(), data.size(), flags, &file))
        return false;
    // In pieces that do not line up with sectors.
    for (size_t done = 0; done < data.size();)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(data.size() - done, 1000 + done % 3000));
        if (!SFileWriteFile(file.get(), data.data() + done, piece))
            return false;
        done += piece;
    }
    return SFileCloseFile(std::move(file));
}

} // namespace

TEST(ArchiveFiles, RoundTripOverSizesKindsAndVersions)
{
    ScratchFolder scratch;
    const uint64_t sizes[] = {0, 1, k_sector - 1, k_sector, k_sector + 1, 3 * k_sector + 7};
    const struct
    {
        const char* name;
        uint32_t flags;
    } kinds[] = {{"raw", 0}, {"compressed", VSA_COMPRESSED_SCOMP}, {"single", VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR}};
    for (uint16_t version : {0, 3})
    {
        SCOPED_TRACE(version);
        const std::string path = scratch.File("v" + std::to_string(version) + ".vsa");
        uint32_t handle =
            OpenBytes(path, BuildArchive({}, {.version = version, .hashCount = 4}).bytes, SFILE_ARCHIVE_WRITE_PERMISSION);
        ASSERT_NE(handle, 0u);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> written;
        uint32_t seed = 1;
        for (const auto& kind : kinds)
            for (uint64_t size : sizes)
            {
                const std::string name = std::string("dir/") + kind.name + "_" + std::to_string(size) + ".bin";
                written.emplace_back(name, Pattern(size, seed++));
                ASSERT_TRUE(WriteFileTo(handle, name, written.back().second, kind.flags)) << name;
            }
        ASSERT_TRUE(CloseArchive(handle));

        ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
        for (const auto& [name, data] : written)
        {
            SCOPED_TRACE(name);
            std::vector<uint8_t> loaded;
            uint64_t size = 0;
            ASSERT_TRUE(SFileLoadFile(handle, name.c_str(), &loaded, &size, 2, 0));
            ASSERT_EQ(size, data.size());
            ASSERT_EQ(loaded.size(), data.size() + 2);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), loaded.begin()));
            EXPECT_EQ(loaded[size], 0);
            EXPECT_EQ(loaded[size + 1], 0);
            // Reads in odd pieces through the handle agree.
            std::unique_ptr<SFile> file;
            ASSERT_EQ(SFileOpenFileEx(handle, name.c_str(), nullptr, 0, &file), 1);
            std::vector<uint8_t> pieces;
            uint8_t buffer[777];
            uint32_t got = 0;
            while (SFileReadFile(file.get(), buffer, sizeof(buffer), &got) && got > 0)
                pieces.insert(pieces.end(), buffer, buffer + got);
            EXPECT_EQ(pieces, data);
            EXPECT_TRUE(SFileCloseFile(std::move(file)));
        }
        // Compressed multi-sector files carry sector checksums; raw files are
        // never single-sector.
        Archive* archive = GetArchivePtr(handle, true);
        for (const auto& [name, data] : written)
        {
            const uint32_t slot = FindHashSlot(archive->hashTable, name.c_str(), 0, 0, true);
            ASSERT_NE(slot, SLOT_NONE);
            const uint32_t flags = archive->blocks[archive->hashTable[slot].blockIndex].flags;
            if (name.find("raw") != std::string::npos)
            {
                EXPECT_FALSE(flags & VSA_FILE_SINGLESECTOR) << name;
            }
            if (name.find("compressed") != std::string::npos && data.size() > k_sector)
            {
                EXPECT_TRUE(flags & VSA_FILE_SECTOR_CHECKSUMS) << name;
            }
        }
        CloseArchiveInternal(archive);
        EXPECT_TRUE(CloseArchive(handle));
        // Read-only with the extended tables in memory (read from the disk
        // of version 3, converted from the classic tables of version 0): the
        // same files.
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, SFILE_ARCHIVE_EXTENDED_TABLES, &handle));
        archive = GetArchivePtr(handle, true);
        ASSERT_TRUE(LoadTables(archive));
        EXPECT_NE(archive->m_newHashTable, nullptr);
        EXPECT_NE(archive->m_newBlockTable, nullptr);
        EXPECT_TRUE(archive->hashTable.empty());
        CloseArchiveInternal(archive);
        for (const auto& [name, data] : written)
        {
            std::vector<uint8_t> loaded;
            uint64_t size = 0;
            EXPECT_TRUE(SFileLoadFile(handle, name.c_str(), &loaded, &size, 0, 0)) << name;
            loaded.resize(size);
            EXPECT_EQ(loaded, data) << name;
        }
        EXPECT_TRUE(CloseArchive(handle));
    }
}

TEST(ArchiveFiles, NameRules)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("names.vsa");
    const std::vector<uint8_t> original = BuildArchive({}, {.hashCount = 4}).bytes;
    uint32_t handle = OpenBytes(path, original, SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(handle, 0u);
    std::unique_ptr<SFile> file;
    for (const char* bad : {"line\nend.txt", "carriage\rreturn.txt"})
    {
        EXPECT_FALSE(SFileCreateFile(handle, bad, 4, 0, &file));
        EXPECT_EQ(StorageTest::ReadFile(path), original) << "nothing written for " << bad;
    }
    EXPECT_FALSE(SFileCreateFile(handle, std::string(300, 'n').c_str(), 4, 0, &file)) << "too long: refused, never cut";
    ASSERT_TRUE(WriteFileTo(handle, "same.txt", Pattern(10, 1), 0));
    EXPECT_FALSE(WriteFileTo(handle, "SAME.TXT", Pattern(20, 2), 0)) << "exists, no replace";
    Archive* archive = GetArchivePtr(handle, true);
    const uint32_t oldIndex = archive->hashTable[FindHashSlot(archive->hashTable, "same.txt", 0, 0, true)].blockIndex;
    ASSERT_TRUE(WriteFileTo(handle, "same.txt", Pattern(30, 3), VSA_ADD_REPLACE));
    EXPECT_FALSE(archive->blocks[oldIndex].flags & VSA_FILE_EXISTS);
    CloseArchiveInternal(archive);
    ASSERT_TRUE(CloseArchive(handle));

    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    std::vector<uint8_t> loaded;
    uint64_t size = 0;
    ASSERT_TRUE(SFileLoadFile(handle, "same.txt", &loaded, &size, 0, 0));
    EXPECT_EQ(loaded, Pattern(30, 3));
    archive = GetArchivePtr(handle, true);
    EXPECT_EQ(archive->blocks.size(), 2u) << "the replaced entry is gone after compaction (file and listfile)";
    CloseArchiveInternal(archive);
    CloseArchive(handle);
}

TEST(ArchiveFiles, ReservationLimitOfVersionZeroNearFourGigabytes)
{
    ScratchFolder scratch;
    for (uint16_t version : {0, 1})
    {
        SCOPED_TRACE(version);
        const std::string path = scratch.File("limit.vsa");
        uint32_t handle = OpenBytes(path, BuildArchive({}, {.version = version, .hashCount = 16}).bytes,
                                    SFILE_ARCHIVE_WRITE_PERMISSION);
        ASSERT_NE(handle, 0u);
        Archive* archive = GetArchivePtr(handle, true);
        ASSERT_TRUE(PrepareArchiveForWriting(archive));
        // 65,536 bytes of room, the hash table's 16 slots, the header.
        const uint64_t room = 0xFFFFFFFFull - 65536 - 16 * 16 - archive->endOfData;
        if (version == 0)
        {
            EXPECT_FALSE(ReserveSpace(archive, room + 1));
            EXPECT_TRUE(ReserveSpace(archive, room));
            EXPECT_FALSE(ReserveSpace(archive, 1));
            EXPECT_FALSE(ReserveSpace(archive, ~0ull)) << "sums saturate, never wrap";
        }
        else
            EXPECT_TRUE(ReserveSpace(archive, room + 1));
        archive->reserved = 0;
        CloseArchiveInternal(archive);
        EXPECT_TRUE(CloseArchive(handle));
    }
}

TEST(ArchiveFiles, MissingFilesAndDiskFiles)
{
    ScratchFolder scratch;
    const uint32_t handle = OpenBytes(scratch.File("a.vsa"), BuildArchive({}, {.hashCount = 4}).bytes);
    ASSERT_NE(handle, 0u);
    std::unique_ptr<SFile> file;
    EXPECT_EQ(SFileOpenFileEx(handle, "missing.txt", nullptr, 0, &file), 0);
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_NOT_FOUND);
    const std::string loose = scratch.File("loose.txt");
    StorageTest::WriteFile(loose, {'a', 'b', 'c'});
    EXPECT_EQ(SFileOpenFileEx(0, loose.c_str(), nullptr, FIND_ON_DISK, &file), 2);
    uint8_t buffer[8];
    uint32_t got = 0;
    EXPECT_TRUE(SFileReadFile(file.get(), buffer, sizeof(buffer), &got));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_SHORT_READ);
    EXPECT_TRUE(SFileCloseFile(std::move(file)));
    CloseArchive(handle);
}

TEST(ArchiveFiles, ClaimedSizesNeverSizeAnAllocation)
{
    ScratchFolder scratch;
    auto entry = [](const char* name, uint32_t flags, uint64_t fileSize, uint64_t storedSize) {
        Entry e;
        e.name = name;
        e.flags = VSA_FILE_EXISTS | flags;
        e.fileSize = fileSize;
        e.storedSize = storedSize;
        return e;
    };
    const uint32_t single = VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR;
    const uint32_t handle = OpenBytes(
        scratch.File("claims.vsa"),
        BuildArchive({entry("huge-single.bin", single, 0xEFFFFFF0ull, 16), entry("past-limit.bin", single, 0xF0000000ull, 16),
                      entry("plain-beyond.bin", 0, 1u << 30, 1u << 30), entry("sizes-differ.bin", 0, 100, 10)},
                     {.hashCount = 8})
            .bytes);
    ASSERT_NE(handle, 0u);
    for (const char* name : {"huge-single.bin", "past-limit.bin", "plain-beyond.bin", "sizes-differ.bin"})
    {
        SCOPED_TRACE(name);
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_FALSE(SFileLoadFile(handle, name, &loaded, &size, 0xFFFFFFFFu, 0));
        EXPECT_TRUE(loaded.empty());
        EXPECT_EQ(size, 0u);
    }
    CloseArchive(handle);
}

TEST(ArchiveFiles, TheNameListIsRebuiltAfterAFullRelease)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("list.vsa");
    uint32_t handle = OpenBytes(path, BuildArchive({}, {.hashCount = 4}).bytes, SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_TRUE(WriteFileTo(handle, "b.txt", Pattern(5, 1), 0));
    ASSERT_TRUE(WriteFileTo(handle, "a.txt", Pattern(5, 2), 0));
    ASSERT_TRUE(CloseArchive(handle));
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    Archive* archive = GetArchivePtr(handle, true);
    // Stored names first (the list file is one), then the reserved names not stored.
    const std::vector<std::string> want = {"a.txt", "b.txt", LISTFILE_NAME, SIGNATURE_NAME, ATTRIBUTES_NAME,
                                           PATCH_METADATA_NAME};
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(AcquireNames(archive)) << "every stored name is listed";
        EXPECT_EQ(ListedNames(archive), want);
        ReleaseNames(archive);
        EXPECT_EQ(archive->m_listfileRefcount, 0);
    }
    CloseArchiveInternal(archive);
    CloseArchive(handle);
}
