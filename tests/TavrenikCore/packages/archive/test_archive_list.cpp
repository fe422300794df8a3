// The archive list: opening archives, walking the list for a path, table
// loads that fail (and stay failed), and the joining of names under folders.
#include "ArchiveFixture.h"

#include "Tavrenik/Sys/Error.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

class ListTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (uint32_t handle : m_handles)
            CloseArchive(handle);
    }
    uint32_t Open(const std::string& name, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
    {
        const uint32_t handle = OpenBytes(m_scratch.File(name), bytes, flags);
        if (handle)
            m_handles.push_back(handle);
        return handle;
    }
    // The look-up along the whole list: result and the handle that answered.
    std::pair<int, uint32_t> Find(const char* path, uint32_t flags = 0, const uint8_t* md5 = nullptr,
                                  uint32_t from = 0)
    {
        uint32_t handle = 0, index = 0;
        Archive* archive = nullptr;
        const int result = FindFileInArchives(from, path, md5, flags, &handle, &archive, &index);
        if (archive)
            CloseArchiveInternal(archive);
        return {result, handle};
    }

    ScratchFolder m_scratch;
    std::vector<uint32_t> m_handles;
};

Entry Named(const char* name, uint32_t flags = VSA_FILE_EXISTS, uint8_t md5Byte = 0)
{
    Entry entry;
    entry.name = name;
    entry.flags = flags;
    if (md5Byte)
        std::memset(entry.md5, md5Byte, 16);
    return entry;
}

} // namespace

TEST_F(ListTest, TheFirstArchiveThatKnowsAPathDecides)
{
    const uint32_t first = Open("a.vsa", BuildArchive({Named("gone.txt", VSA_FILE_EXISTS | VSA_FILE_DELETED),
                                                       Named("absent.txt", 0), Named("data\\one.bin", VSA_FILE_EXISTS, 1),
                                                       Named("first.txt")})
                                             .bytes);
    const uint32_t second = Open("b.vsa", BuildArchive({Named("gone.txt"), Named("absent.txt"),
                                                        Named("data\\one.bin", VSA_FILE_EXISTS, 2), Named("second.txt")})
                                              .bytes);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // MD5s come from "(attributes)"; the fixture sets them in the loaded tables.
    for (uint32_t handle : {first, second})
    {
        Archive* archive = GetArchivePtr(handle, true);
        ASSERT_TRUE(LoadTables(archive));
        const uint32_t slot = FindHashSlot(archive->hashTable, "data\\one.bin", 0, 0, true);
        ASSERT_NE(slot, SLOT_NONE);
        std::memset(archive->blocks[archive->hashTable[slot].blockIndex].md5, handle == first ? 1 : 2, 16);
        CloseArchiveInternal(archive);
    }
    uint8_t wantTwo[16];
    std::memset(wantTwo, 2, 16);
    const uint8_t any[16] = {};
    struct Case
    {
        const char* path;
        uint32_t flags;
        const uint8_t* md5;
        uint32_t from;
        int result;
        uint32_t archive;
    } cases[] = {
        {"gone.txt", 0, nullptr, 0, FIND_DELETED, first},       // marked deleted: later archives are not asked
        {"absent.txt", 0, nullptr, 0, FIND_IN_ARCHIVE, second}, // exists bit clear: the next archive answers
        {"DATA/ONE.BIN", 0, wantTwo, 0, FIND_IN_ARCHIVE, second}, // MD5 mismatch skipped
        {"data/one.bin", 0, any, 0, FIND_IN_ARCHIVE, first},    // the all-zero MD5 accepts any
        {"second.txt", 0, nullptr, 0, FIND_IN_ARCHIVE, second},
        {"first.txt", FIND_FROM_ARCHIVE, nullptr, second, FIND_NONE, 0}, // walk starts at the given archive
        {"gone.txt", FIND_FROM_ARCHIVE, nullptr, second, FIND_IN_ARCHIVE, second},
        {"second.txt", 0, nullptr, first, FIND_NONE, 0}, // one archive only
        {"first.txt", FIND_DISK_ONLY, nullptr, 0, FIND_NONE, 0},
        {"nowhere.txt", 0, nullptr, 0, FIND_NONE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto [result, handle] = Find(c.path, c.flags, c.md5, c.from);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(handle, c.archive);
    }
}

TEST_F(ListTest, DiskLookUpsComeFirstAndClosingArchivesAreSkipped)
{
    const std::string onDisk = m_scratch.File("loose.txt");
    std::ofstream(onDisk) << "x";
    const uint32_t handle = Open("a.vsa", BuildArchive({Named("loose.txt")}).bytes);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Find(onDisk.c_str(), FIND_ON_DISK).first, FIND_ON_DISK_FILE);
    EXPECT_EQ(Find("loose.txt", FIND_ON_DISK).first, FIND_IN_ARCHIVE); // not beside the program
    EXPECT_EQ(Find("../../../../../../../../../../../../tmp/loose.txt", FIND_UNDER_BASE).first, FIND_NONE)
        << "names with \"..\" are never joined under the base folder";

    // An archive whose external reference is gone, held by an internal one.
    Archive* held = GetArchivePtr(handle, true);
    ASSERT_TRUE(CloseArchive(handle));
    m_handles.clear();
    EXPECT_EQ(Find("loose.txt").first, FIND_NONE);
    uint32_t index = 0;
    EXPECT_EQ(FindFileInArchive(held, "loose.txt", nullptr, FIND_UNREFERENCED, HashString64("loose.txt"), &index),
              FIND_IN_ARCHIVE);
    EXPECT_TRUE(CloseArchiveInternal(held));
    EXPECT_EQ(GetArchivePtr(handle, false), nullptr);
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ListTest, TheOpenerChecksHeaderAndTablesBeforeReading)
{
    const std::vector<uint8_t> good = BuildArchive({Named("a")}, {.version = 3}).bytes;
    auto changed = [&](size_t at, uint8_t value, bool rehash) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        if (rehash)
            Tavrenik::Util::MD5::Compute(bytes.data() + 0xC0, bytes.data(), 0xC0);
        return bytes;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bad magic", changed(1, 'X', true)},
        {"header size", changed(4, 44, true)},
        {"version", changed(0x0C, 4, true)},
        {"header MD5", changed(0x10, good[0x10] ^ 1, false)},
        {"hash table past the file", changed(0x13, 0x40, true)},
        {"block table count", changed(0x1F, 0x10, true)},
        {"truncated tables", truncated},
        {"too short", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open("bad.vsa", c.bytes), 0u);
        EXPECT_NE(Tavrenik::Error::GetLastError(), 0u);
    }
    // An archive placed at an offset inside its file.
    std::vector<uint8_t> placed(512, 0xAB);
    placed.insert(placed.end(), good.begin(), good.end());
    StorageTest::WriteFile(m_scratch.File("placed.vsa"), placed);
    uint32_t handle = 0;
    ASSERT_TRUE(OpenArchive(m_scratch.File("placed.vsa").c_str(), 512, 0, &handle));
    m_handles.push_back(handle);
    EXPECT_EQ(Find("a").first, FIND_IN_ARCHIVE);
}

TEST_F(ListTest, AFailedLoadLeavesEmptyTablesAndIsNotRetried)
{
    uint8_t wrong[16];
    std::memset(wrong, 0x5A, 16);
    enum Damage
    {
        BAD_INDEX,
        TRUNCATED_AFTER_OPEN,
        MD5_MISMATCH,
    };
    State().options.noRepair = 1;
    for (Damage damage : {BAD_INDEX, TRUNCATED_AFTER_OPEN, MD5_MISMATCH})
    {
        SCOPED_TRACE(damage);
        Layout layout;
        layout.version = damage == MD5_MISMATCH ? 3 : 0;
        layout.rawChunkSize = damage == MD5_MISMATCH ? 4096 : 0;
        Built built = BuildArchive({Named("file.txt")}, layout);
        const std::vector<uint8_t> pristine = built.bytes;
        if (damage == BAD_INDEX)
        {
            // One hash slot names block 5 of a one-entry table.
            std::vector<HashEntry> table = EmptyHashTable(16);
            InsertHashEntry(table, "file.txt", 0, 0, 5, {});
            const auto hash = EncodeHashTable(table, false);
            std::copy(hash.begin(), hash.end(), built.bytes.begin() + static_cast<long>(built.hashPos));
        }
        if (damage == MD5_MISMATCH)
            built.bytes[built.blockPos] ^= 0xFF;
        const std::string path = m_scratch.File("damaged.vsa");
        const uint32_t handle = Open("damaged.vsa", built.bytes);
        ASSERT_NE(handle, 0u);
        if (damage == TRUNCATED_AFTER_OPEN)
        {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(built.blockPos + 3)), 0);
        }
        EXPECT_EQ(Find("file.txt").first, FIND_NONE);
        // The file is whole again, yet the archive keeps its empty tables.
        StorageTest::WriteFile(path, pristine);
        EXPECT_EQ(Find("file.txt").first, FIND_NONE);
        Archive* archive = GetArchivePtr(handle, true);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->hashTable.size(), 1u);
        EXPECT_TRUE(archive->blocks.empty());
        EXPECT_TRUE(archive->tablesChanged);
        CloseArchiveInternal(archive);
        CloseArchive(handle);
        m_handles.pop_back();
    }
    State().options.noRepair = 0;
}

TEST_F(ListTest, CompressedTablesAndLocalesAreRead)
{
    Entry german = Named("text.txt");
    german.locale = 0x407;
    const uint32_t handle =
        Open("c.vsa", BuildArchive({german, Named("neutral.txt")}, {.version = 1, .compressTables = true}).bytes);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Find("neutral.txt").first, FIND_IN_ARCHIVE);
    Archive* archive = GetArchivePtr(handle, true);
    EXPECT_TRUE(archive->tablesCompressed);
    EXPECT_EQ(Find("text.txt").first, FIND_NONE); // exact or neutral locale only
    archive->locale = 0x407;
    EXPECT_EQ(Find("text.txt").first, FIND_IN_ARCHIVE);
    CloseArchiveInternal(archive);
}

TEST(ArchiveNames, JoiningRefusesNamesThatLeaveTheFolder)
{
    struct Case
    {
        const char* name;
        bool joined;
        const char* result;
    } cases[] = {
        {"a/b.txt", true, "/base/a/b.txt"},
        {"a\\b.txt", true, "/base/a/b.txt"},
        {"..\\secret", false, nullptr},
        {"a/../../etc/passwd", false, nullptr},
        {"/etc/passwd", false, nullptr},
        {"\\etc", false, nullptr},
        {"a..b/c", true, "/base/a..b/c"},
        {"", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(JoinUnder("/base", c.name, &out), c.joined);
        if (c.joined)
        {
            EXPECT_EQ(out, c.result);
        }
    }
    std::string out;
    EXPECT_FALSE(JoinUnder("/base", std::string(260, 'x').c_str(), &out)) << "too long: refused, never cut";
}

TEST(ArchiveNames, ListTextLineEndsGiveTheSameNames)
{
    const std::vector<std::string> want = {"a.txt", "dir\\b.txt", "c"};
    for (const char* text : {"a.txt\ndir\\b.txt\nc\n", "a.txt\rdir\\b.txt\rc\r", "a.txt\r\ndir\\b.txt\r\nc\r\n",
                             "a.txt\r\ndir\\b.txt\nc\r", "a.txt\n\ndir\\b.txt\r\n\r\nc\n", "a.txt\ndir\\b.txt\nc\nlast"})
    {
        SCOPED_TRACE(text);
        ListOfNames list;
        ParseListText(list, text, std::strlen(text));
        std::vector<std::string> got(list.files.begin(), list.files.end());
        EXPECT_EQ(got, want);
    }
}
