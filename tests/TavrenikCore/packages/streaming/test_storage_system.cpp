// The chunk pool (runs, sub-handles, markers, statistics), the check of the
// process's pool at exit, and the bit-field factory.
#include "streaming/StorageSystem.h"

#include "StreamingTestSupport.h"

#include "Tavrenik/Sys/Debug.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Tavrenik::Storage;

class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pool.Create()); }
    void TearDown() override
    {
        for (ChunkHandle handle : held)
            pool.Release(handle);
        pool.Destroy();
    }
    ChunkHandle Keep(ChunkHandle handle)
    {
        if (handle.all)
            held.push_back(handle);
        return handle;
    }

    StorageSystem pool;
    std::vector<ChunkHandle> held;
};

TEST_F(PoolTest, ExactRunsStartAtTheFirstFreeRunAndAreAtMost127Chunks)
{
    ChunkHandle first = Keep(pool.AllocateExact(127));
    EXPECT_EQ(first.m.start, 0u);
    EXPECT_EQ(first.m.length, 127u);
    EXPECT_EQ(pool.GetCurrentChunks(), 127);
    EXPECT_EQ(pool.AllocateExact(128).all, 0u);
    pool.Release(first);
    held.clear();
    // With every chunk free, 128 still cannot be had: runs hold 127 at most.
    EXPECT_EQ(pool.AllocateExact(128).all, 0u);
    EXPECT_EQ(pool.GetCurrentChunks(), 0);
}

TEST_F(PoolTest, ExactSkipsRunsThatAreTooShort)
{
    ChunkHandle a = Keep(pool.AllocateExact(2));  // 0-1
    ChunkHandle b = Keep(pool.AllocateExact(3));  // 2-4
    ChunkHandle c = Keep(pool.AllocateExact(1));  // 5
    pool.Release(b);
    held.erase(held.begin() + 1);
    ChunkHandle d = Keep(pool.AllocateExact(4)); // the 3-run at 2 is too short
    EXPECT_EQ(a.m.start, 0u);
    EXPECT_EQ(c.m.start, 5u);
    EXPECT_EQ(d.m.start, 6u);
    ChunkHandle e = Keep(pool.AllocateExact(3)); // fits the gap
    EXPECT_EQ(e.m.start, 2u);
}

TEST_F(PoolTest, UpToTakesTheLongestFreeRun)
{
    Keep(pool.AllocateExact(1));                 // 0
    ChunkHandle two = pool.AllocateExact(2);     // 1-2
    Keep(pool.AllocateExact(1));                 // 3
    ChunkHandle five = pool.AllocateExact(5);    // 4-8
    Keep(pool.AllocateExact(1));                 // 9
    ChunkHandle rest = Keep(pool.AllocateUpTo(127));
    EXPECT_EQ(rest.m.start, 10u);
    EXPECT_EQ(rest.m.length, 118u);
    pool.Release(two);
    pool.Release(five);

    // Free: 1-2 and 4-8. A run of the wanted length ends the search.
    ChunkHandle three = Keep(pool.AllocateUpTo(3));
    EXPECT_EQ(three.m.start, 4u);
    EXPECT_EQ(three.m.length, 3u);
    // Free: 1-2 and 7-8; neither is long enough, the first longest wins.
    ChunkHandle first = Keep(pool.AllocateUpTo(5));
    EXPECT_EQ(first.m.start, 1u);
    EXPECT_EQ(first.m.length, 2u);
    ChunkHandle second = Keep(pool.AllocateUpTo(5));
    EXPECT_EQ(second.m.start, 7u);
    EXPECT_EQ(pool.AllocateUpTo(1).all, 0u);
    EXPECT_EQ(pool.GetCurrentChunks(), 128);
}

TEST_F(PoolTest, SubHandleRaisesMarkersAndBothReleasesFreeTheChunks)
{
    ChunkHandle handle = pool.AllocateExact(3);
    ChunkHandle sub = pool.SubHandle(handle, k_chunkSize, k_chunkSize + 1);
    EXPECT_EQ(sub.m.start, handle.m.start + 1);
    EXPECT_EQ(sub.m.length, 2u);
    EXPECT_EQ(pool.Marker(0), 1);
    EXPECT_EQ(pool.Marker(1), 2);
    EXPECT_EQ(pool.Marker(2), 2);
    EXPECT_EQ(pool.SubHandle(handle, 0, 0).all, 0u);
    pool.Release(handle);
    EXPECT_EQ(pool.GetCurrentChunks(), 2);
    EXPECT_EQ(pool.Marker(1), 1);
    pool.Release(sub);
    EXPECT_EQ(pool.GetCurrentChunks(), 0);
    EXPECT_EQ(pool.Marker(1), 0);
    const StorageSystem::Statistics stats = pool.GetStatistics();
    EXPECT_EQ(stats.peakChunks, 3);
    EXPECT_EQ(stats.longestRun, 3u);
    EXPECT_EQ(stats.totalChunks, 3u);
    EXPECT_EQ(stats.highestEnd, 3u);
}

TEST_F(PoolTest, AddressesArePoolChunks)
{
    ChunkHandle a = Keep(pool.AllocateExact(1));
    ChunkHandle b = Keep(pool.AllocateExact(2));
    EXPECT_EQ(pool.Address(b) - pool.Address(a), static_cast<ptrdiff_t>(k_chunkSize));
    std::memset(pool.Address(b), 0x5A, 2 * k_chunkSize); // the whole run is writable
}

using PoolDeathTest = PoolTest;

TEST_F(PoolDeathTest, MisuseOfHandlesAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(pool.Release(NoHandle()), "handle.all!=0");
    EXPECT_DEATH(pool.Address(NoHandle()), "handle.all!=0");
    ChunkHandle handle = Keep(pool.AllocateExact(2));
    EXPECT_DEATH(pool.SubHandle(handle, 100, 10), "offset%Tavrenik::Storage::GetChunkSize\\(\\)==0");
    EXPECT_DEATH(pool.SubHandle(handle, k_chunkSize, 2 * k_chunkSize), "chunkOffset\\+chunkCount");
    ChunkHandle freed = pool.AllocateExact(1);
    pool.Release(freed);
    EXPECT_DEATH(pool.Release(freed), "allocationMarkers\\[handle.m.start\\+i\\]!=0");
}

TEST(StoragePoolAtExit, AChunkStillHeldIsReportedOncePerMarker)
{
    StreamingTest::ChildResult clean = StreamingTest::Run({STREAMING_HELPER, "leak", "0"});
    EXPECT_TRUE(clean.Exited(0));
    EXPECT_EQ(clean.err.find("allocationMarkers"), std::string::npos) << clean.err;

    StreamingTest::ChildResult leaked = StreamingTest::Run({STREAMING_HELPER, "leak", "2"});
    EXPECT_TRUE(leaked.Exited(0)) << leaked.err;
    EXPECT_EQ(leaked.out, "taken=2\n");
    EXPECT_EQ(leaked.err, "assertion: allocationMarkers[i]==0\nassertion: allocationMarkers[i]==0\n");
}

TEST(StoragePoolAtExit, StreamingStillRunningAtExitShutsDownCleanly)
{
    TestSupport::TempFolder folder("streaming-exit");
    StreamingTest::WriteAll(folder.path() + "/server/file.bin", StreamingTest::Pattern(50000));
    StreamingTest::WriteAll(folder.path() + "/manifest.txt", "[server disk]\nlocation=file://" + folder.path() +
                                                                 "/server/\n[file file.bin]\nsize=50000\naddress=file.bin\n");
    StreamingTest::ChildResult child = StreamingTest::Run({STREAMING_HELPER, "stream", folder.path()});
    EXPECT_TRUE(child.Exited(0)) << child.status << child.err;
    EXPECT_EQ(child.out, "read=1\n");
    EXPECT_EQ(child.err, "");
    // The fetched chunk reached the partial file before the exit ended.
    const std::string onDisk = TestSupport::ReadFile(folder.path() + "/root/file.bin");
    ASSERT_EQ(onDisk.size(), 50000u + 1 + 24);
    EXPECT_EQ(static_cast<uint8_t>(onDisk[50000]), 0x02);
}

TEST(BitfieldFactory, AllocatesZeroedFieldsAndSetsBitsLeastSignificantFirst)
{
    IBitfieldFactory& factory = GetBitfieldFactory();
    EXPECT_FALSE(factory.HasShared("x"));
    Bitfield* bits = factory.Attach("x", 13, factory.Allocate("x", 13));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->length, 2u);
    EXPECT_EQ(bits->owned, 1);
    EXPECT_EQ(bits->bytes[0] | bits->bytes[1], 0);
    SetBit(*bits, 0);
    SetBit(*bits, 9);
    EXPECT_EQ(bits->bytes[0], 0x01);
    EXPECT_EQ(bits->bytes[1], 0x02);
    EXPECT_TRUE(TestBit(*bits, 9));
    ClearBit(*bits, 9);
    EXPECT_FALSE(TestBit(*bits, 9));
    EXPECT_FALSE(TestBit(*bits, 200)) << "beyond the field";
    factory.Free(bits);
    EXPECT_EQ(factory.Allocate("huge", k_maxBitCount + 1), nullptr);
}

TEST(BitfieldFactoryDeathTest, AttachingNothingAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetBitfieldFactory().Attach("x", 1, nullptr), "initData");
}

} // namespace
