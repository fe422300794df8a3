// Partial files: the layout on disk (checked with Python's struct), trailers
// that restart the file, chunk writes and pieces, the range questions, and
// the lock file against a second process, a stale lock and an unlinked one.
#include "streaming/PartialFile.h"

#include "StreamingTestSupport.h"

#include "Tavrenik/Sys/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace
{
using namespace Tavrenik::Storage;
using StreamingTest::Pattern;
using TestSupport::ReadFile;

constexpr uint32_t C = k_chunkSize;

class PartialFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        path = folder.path() + "/data/file.bin";
        PartialFile::SetRetrySleep([](uint32_t) {});
    }
    void TearDown() override { PartialFile::SetRetrySleep(nullptr); }

    std::unique_ptr<PartialFile> Open(uint64_t size, uint32_t id)
    {
        return PartialFile::Open(nullptr, path.c_str(), size, id);
    }

    TestSupport::TempFolder folder{"partial-file"};
    std::string path;
};

// Prints magic, version, content id, size, chunk size and the bit-field bytes
// of a partial file of the given logical size, read with struct.
const char* k_layoutOracle = R"(
import struct, sys
path, size = open(sys.argv[1]).read().split()
size = int(size)
data = open(path, 'rb').read()
magic, version, cid, logical, chunk = struct.unpack('<4sIIQI', data[-24:])
count = (logical + chunk - 1) // chunk
bits = data[logical:logical + (count + 7) // 8]
print(magic.decode(), version, cid, logical, chunk, len(data), ' '.join('%02x' % b for b in bits))
)";

TEST_F(PartialFileTest, LayoutIsDataThenBitFieldThenTrailer)
{
    const uint64_t size = 9 * uint64_t{C} + 100; // ten chunks, the last one short
    const std::string data = Pattern(size);
    {
        auto partial = Open(size, 77);
        ASSERT_NE(partial, nullptr);
        EXPECT_FALSE(partial->IsReadOnly());
        EXPECT_EQ(partial->GetChunkCount(), 10u);
        for (uint32_t chunk : {0u, 2u, 3u, 8u})
            ASSERT_TRUE(partial->WriteChunks(data.data() + chunk * C, chunk * C, C));
        ASSERT_TRUE(partial->WriteChunks(data.data() + 9 * C, 9 * C, 100));
        EXPECT_EQ(partial->GetLocalBytes(), 5u * C);
        EXPECT_TRUE(partial->FlushBitfield());
    }
    const std::vector<std::string> out =
        TestSupport::RunPython(k_layoutOracle, {path + " " + std::to_string(size)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "ptv3 3 77 147556 16384 147582 0d 03");
    const std::string onDisk = ReadFile(path);
    EXPECT_EQ(onDisk.substr(2 * C, 2 * C), data.substr(2 * C, 2 * C));
    EXPECT_EQ(onDisk.substr(9 * C, 100), data.substr(9 * C, 100));
    EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "the lock file goes with its partial file";
}

TEST_F(PartialFileTest, ReopeningKeepsTheChunksPresent)
{
    const std::string data = Pattern(4 * C);
    {
        auto partial = Open(4 * C, 5);
        ASSERT_TRUE(partial->WriteChunks(data.data() + C, C, 2 * C));
    }
    auto partial = Open(4 * C, 5);
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->IsComplete());
    EXPECT_TRUE(partial->IsRangeLocal(C, 2 * C));
    EXPECT_FALSE(partial->IsRangeLocal(0, 1));
    std::string back(2 * C, '\0');
    ASSERT_TRUE(partial->Read(back.data(), C, 2 * C));
    EXPECT_EQ(back, data.substr(C, 2 * C));
}

TEST_F(PartialFileTest, AFileOfTheLogicalSizeIsCompleteAndGetsItsTail)
{
    const std::string data = Pattern(3 * C + 7);
    StreamingTest::WriteAll(path, data);
    auto partial = Open(data.size(), 9);
    ASSERT_NE(partial, nullptr);
    EXPECT_TRUE(partial->IsComplete());
    EXPECT_EQ(partial->GetLocalBytes(), data.size());
    std::string back(data.size(), '\0');
    ASSERT_TRUE(partial->Read(back.data(), 0, back.size()));
    EXPECT_EQ(back, data);
    partial.reset();
    const std::vector<std::string> out =
        TestSupport::RunPython(k_layoutOracle, {path + " " + std::to_string(data.size())});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "ptv3 3 9 49159 16384 49184 0f");
}

// A trailer that does not fit the opener restarts the file with no chunk.
TEST_F(PartialFileTest, TrailersThatDoNotMatchRestartTheFile)
{
    struct Case
    {
        const char* what;
        uint64_t size;
        uint32_t id;
        int patchOffsetFromEnd; // -1: no patch
        uint32_t patchValue;
    } cases[] = {
        {"another content id", 4 * C, 6, -1, 0},
        {"another logical size", 5 * C, 5, -1, 0},
        {"another chunk size", 4 * C, 5, 4, 8192},
        {"another version", 4 * C, 5, 20, 2},
        {"another magic", 4 * C, 5, 24, 0x34767470},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        {
            auto partial = Open(4 * C, 5);
            ASSERT_TRUE(partial->WriteChunks(Pattern(C).data(), 0, C));
        }
        if (c.patchOffsetFromEnd >= 0)
        {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(-c.patchOffsetFromEnd, std::ios::end);
            uint8_t bytes[4];
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<uint8_t>(c.patchValue >> (8 * i));
            f.write(reinterpret_cast<char*>(bytes), 4);
        }
        auto partial = Open(c.size, c.id);
        ASSERT_NE(partial, nullptr);
        EXPECT_EQ(partial->GetLocalBytes(), 0u);
        EXPECT_FALSE(partial->IsRangeLocal(0, 1));
        EXPECT_EQ(std::filesystem::file_size(path), c.size + (c.size / C + 7) / 8 + 24);
    }
}

TEST_F(PartialFileTest, WholeChunkWritesMustBeAlignedAndEndOnlyShortAtTheEnd)
{
    const uint64_t size = 3 * uint64_t{C} + 10;
    auto partial = Open(size, 1);
    const std::string data = Pattern(2 * C);
    struct Case
    {
        int64_t offset;
        uint32_t amount;
        bool accepted;
    } cases[] = {
        {1, C, false},            // not chunk-aligned
        {0, C / 2, false},        // a short chunk that is not the last
        {C, C + 5, false},        // a partial chunk in the middle
        {3 * C, 11, false},       // beyond the end
        {3 * C, 10, true},        // the short last chunk
        {0, 2 * C, true},         // whole chunks
        {2 * C, C + 10, true},    // whole chunk plus the short last one
    };
    for (const Case& c : cases)
        EXPECT_EQ(partial->WriteChunks(data.data(), c.offset, c.amount), c.accepted)
            << c.offset << " " << c.amount;
    EXPECT_TRUE(partial->IsRangeLocal(0, size));
}

TEST_F(PartialFileTest, PiecesSetTheirChunkOnlyWhenEveryByteHasArrived)
{
    const std::string data = Pattern(2 * C);
    auto partial = Open(2 * C, 1);
    ASSERT_TRUE(partial->Write(data.data(), 0, C / 2));
    EXPECT_FALSE(partial->IsRangeLocal(0, 1));
    // The same half again adds nothing.
    ASSERT_TRUE(partial->Write(data.data(), 0, C / 2));
    EXPECT_FALSE(partial->IsRangeLocal(0, 1));
    // An overlapping piece that still leaves a hole.
    ASSERT_TRUE(partial->Write(data.data() + C / 4, C / 4, C / 2));
    EXPECT_FALSE(partial->IsRangeLocal(0, 1));
    ASSERT_TRUE(partial->Write(data.data() + C / 2, C / 2, C / 2));
    EXPECT_TRUE(partial->IsRangeLocal(0, C));
    EXPECT_FALSE(partial->IsRangeLocal(C, 1));
    // A piece across a chunk boundary fills the tail of one and the head of
    // the next.
    ASSERT_TRUE(partial->Write(data.data() + C + 10, C + 10, C - 10));
    EXPECT_FALSE(partial->IsRangeLocal(C, 1));
    ASSERT_TRUE(partial->Write(data.data() + C, C, 10));
    EXPECT_TRUE(partial->IsComplete() || partial->IsRangeLocal(0, 2 * C));
    std::string back(2 * C, '\0');
    ASSERT_TRUE(partial->Read(back.data(), 0, 2 * C));
    EXPECT_EQ(back, data);
}

TEST_F(PartialFileTest, PiecesReceivedSurviveTheirPartialFile)
{
    const std::string data = Pattern(C);
    {
        auto partial = Open(C, 3);
        ASSERT_TRUE(partial->Write(data.data(), 0, 100));
    }
    auto partial = Open(C, 3);
    ASSERT_TRUE(partial->Write(data.data() + 100, 100, C - 100));
    EXPECT_TRUE(partial->IsRangeLocal(0, C));
}

TEST_F(PartialFileTest, ReadsNeedEveryChunkOfTheirRange)
{
    const std::string data = Pattern(3 * C);
    auto partial = Open(3 * C, 1);
    ASSERT_TRUE(partial->WriteChunks(data.data(), 0, C));
    ASSERT_TRUE(partial->WriteChunks(data.data() + 2 * C, 2 * C, C));
    std::string back(3 * C, '\0');
    EXPECT_TRUE(partial->Read(back.data(), 10, C - 10));
    EXPECT_FALSE(partial->Read(back.data(), C - 1, 2)) << "the second byte lies in a missing chunk";
    EXPECT_FALSE(partial->Read(back.data(), 0, 3 * C));
    EXPECT_FALSE(partial->Read(back.data(), 2 * C, C + 1)) << "past the logical size";
    EXPECT_FALSE(partial->Read(back.data(), -1, 1));
    ASSERT_TRUE(partial->WriteChunks(data.data() + C, C, C));
    EXPECT_TRUE(partial->Read(back.data(), 0, 3 * C));
    EXPECT_EQ(back, data);
}

TEST_F(PartialFileTest, RangeQuestions)
{
    const uint64_t size = 5 * uint64_t{C} + 1000;
    auto partial = Open(size, 1);
    const std::string data = Pattern(C);
    for (uint32_t chunk : {1u, 2u, 4u})
        ASSERT_TRUE(partial->WriteChunks(data.data(), chunk * C, C));
    // Present: 1, 2, 4; missing: 0, 3, 5 (the short last one).
    EXPECT_EQ(partial->LocalBytesInRange(C / 2, 2 * C), uint64_t{3 * C / 2});
    EXPECT_EQ(partial->LocalBytesInRange(0, size), uint64_t{3 * C});

    Range range{C + 5, 4 * C, 0};
    EXPECT_TRUE(partial->SkipLocal(range));
    EXPECT_EQ(range.offset, 3 * C);
    EXPECT_EQ(range.length, 2 * C + 5);
    EXPECT_TRUE(partial->MeasureMissing(range));
    EXPECT_EQ(range.length, C) << "the missing run ends at the present chunk 4";

    Range allLocal{C, 2 * C, 0};
    EXPECT_FALSE(partial->SkipLocal(allLocal));
    EXPECT_EQ(allLocal.length, 0);

    Range adjust{C + 5, 10, 0};
    partial->AdjustRange(adjust);
    EXPECT_EQ(adjust.offset, C);
    EXPECT_EQ(adjust.length, C);
    EXPECT_EQ(adjust.count, 1u);
    Range tail{5 * C + 3, 5, 0};
    partial->AdjustRange(tail);
    EXPECT_EQ(tail.offset, 5 * C);
    EXPECT_EQ(tail.length, 1000) << "the end stops at the logical size";

    Range run{};
    EXPECT_FALSE(partial->FirstMissingRun(C, size - C, run));
    EXPECT_EQ(run.offset, 3 * C);
    EXPECT_EQ(run.length, C);
    EXPECT_FALSE(partial->FirstMissingRun(4 * C, 2 * C, run));
    EXPECT_EQ(run.offset, 5 * C);
    EXPECT_EQ(run.length, 1000);
    EXPECT_TRUE(partial->FirstMissingRun(C, 2 * C, run));

    EXPECT_TRUE(partial->MarkRangeRemote(C + 1, 1));
    EXPECT_FALSE(partial->IsRangeLocal(C, 1));
    EXPECT_TRUE(partial->IsRangeLocal(2 * C, C));
    EXPECT_TRUE(partial->Matches(path.c_str(), size, 1));
    EXPECT_FALSE(partial->Matches(path.c_str(), size, 2));
    EXPECT_FALSE(partial->Matches(path.c_str(), size + 1, 1));
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(c));
    EXPECT_TRUE(partial->Matches(upper.c_str(), size, 1)) << "paths compare without letter case";
}

TEST_F(PartialFileTest, AFileWhereTheFolderShouldBeFails)
{
    StreamingTest::WriteAll(folder.path() + "/data", "not a folder");
    EXPECT_EQ(Open(C, 1), nullptr);
}

TEST_F(PartialFileTest, ASecondProcessOpensReadOnlyWhileTheLockIsHeld)
{
    auto partial = Open(4 * C, 1);
    ASSERT_NE(partial, nullptr);
    const std::string lock = path + ".lock";
    EXPECT_NE(StreamingTest::Shell("flock -n '" + lock + "' true"), 0) << "the lock file is held";
    StreamingTest::ChildResult second =
        StreamingTest::Run({STREAMING_HELPER, "open", path, std::to_string(4 * C), "1"});
    EXPECT_TRUE(second.Exited(0)) << second.err;
    EXPECT_EQ(second.out, "readonly=1\n");
    partial.reset();
    EXPECT_FALSE(std::filesystem::exists(lock));
    StreamingTest::ChildResult third =
        StreamingTest::Run({STREAMING_HELPER, "open", path, std::to_string(4 * C), "1"});
    EXPECT_EQ(third.out, "readonly=0\n");
}

TEST_F(PartialFileTest, AStaleLockIsTakenOverOnlyOnceNobodyHoldsIt)
{
    const std::string lock = path + ".lock";
    std::filesystem::create_directories(folder.path() + "/data");
    // Another writer holds the lock.
    pid_t holder = -1;
    {
        // One process that holds the lock until it is killed.
        std::string script = "import fcntl, sys, time\n"
                             "f = open(sys.argv[1], 'a')\n"
                             "fcntl.flock(f, fcntl.LOCK_EX)\n"
                             "time.sleep(60)\n";
        std::string lockArgument = lock;
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), script.data(), lockArgument.data(),
                        nullptr};
        ASSERT_EQ(posix_spawnp(&holder, "python3", nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 200 && StreamingTest::Shell("flock -n '" + lock + "' true") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto partial = Open(2 * C, 1);
    ASSERT_NE(partial, nullptr);
    EXPECT_TRUE(partial->IsReadOnly());
    const std::string data = Pattern(C);
    EXPECT_FALSE(partial->WriteChunks(data.data(), 0, C)) << "a read-only partial file takes no writes";

    ASSERT_EQ(StreamingTest::Shell("touch -d '-2 min' '" + lock + "'"), 0);
    EXPECT_FALSE(partial->WriteChunks(data.data(), 0, C)) << "aged, but its holder still has it";
    EXPECT_TRUE(partial->IsReadOnly());

    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(StreamingTest::Shell("touch -d '-2 min' '" + lock + "'"), 0);
    EXPECT_TRUE(partial->WriteChunks(data.data(), 0, C));
    EXPECT_FALSE(partial->IsReadOnly());
    EXPECT_NE(StreamingTest::Shell("flock -n '" + lock + "' true"), 0);
    EXPECT_TRUE(partial->FlushBitfield());
    struct stat st;
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_LT(std::abs(time(nullptr) - st.st_mtime), 30) << "the bit-field write touched the lock";
}

TEST_F(PartialFileTest, FreshLockFileIsNotTakenOver)
{
    const std::string lock = path + ".lock";
    auto first = Open(C, 1);
    auto second = Open(C, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsReadOnly()) << "the same process's second opener does not get the lock either";
    EXPECT_TRUE(second->FlushBitfield()) << "nothing to write, not a failure";
    EXPECT_TRUE(second->IsReadOnly());
}

// A layer that unlinks what it has just opened, as an old owner that deletes
// its lock file between our open and our lock would.
bool UnlinkAfterOpen(Tavrenik::File::FileStackLayer* layer, Tavrenik::File::FileParms* parms)
{
    if (!Tavrenik::File::Forward(layer, parms))
        return false;
    ::unlink(parms->path);
    return true;
}

TEST_F(PartialFileTest, ALockFileUnlinkedByItsOldOwnerIsNotWon)
{
    Tavrenik::File::FileStackLayer layer{};
    for (auto& operation : layer.operations)
        operation = &Tavrenik::File::Forward;
    layer.operations[Tavrenik::File::SlotIndex(Tavrenik::File::OP_OPEN)] = &UnlinkAfterOpen;
    layer.next = Tavrenik::File::EnsureStack();
    std::filesystem::create_directories(folder.path() + "/data");
    const std::string lock = path + ".lock";
    EXPECT_EQ(OpenLockFile(&layer, lock.c_str()), nullptr);
    Tavrenik::File::StreamRecord* won = OpenLockFile(layer.next, lock.c_str());
    ASSERT_NE(won, nullptr);
    Tavrenik::File::Close(won);
}

} // namespace
