// Storage units with a counting fake source: local pieces, whole-chunk and
// partial fetches, the write queue and its worker, the pool running out, the
// last release with queued writes, and units shared between threads.
#include "streaming/StorageUnit.h"

#include "StreamingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
using namespace Tavrenik::Storage;
using StreamingTest::Pattern;

constexpr uint32_t C = k_chunkSize;

class CountingSource final : public StorageSource
{
public:
    explicit CountingSource(std::string data) : m_data(std::move(data)) {}

    bool Read(void* buffer, int64_t offset, int64_t amount) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back({offset, amount});
        if (m_fail || offset < 0 || static_cast<size_t>(offset + amount) > m_data.size())
            return false;
        std::memcpy(buffer, m_data.data() + offset, static_cast<size_t>(amount));
        return true;
    }
    bool SkipLocal(Range&) override { return false; }
    bool MeasureMissing(Range&) override { return false; }
    void AdjustRange(Range&) override {}

    std::vector<std::pair<int64_t, int64_t>> Calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    void SetFail(bool fail)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fail = fail;
    }

private:
    std::mutex m_lock;
    std::string m_data;
    std::vector<std::pair<int64_t, int64_t>> m_calls;
    bool m_fail = false;
};

template <class Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class StorageUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartStorage());
        PartialFile::SetRetrySleep([](uint32_t) {});
    }
    void TearDown() override
    {
        if (unit)
            ReleaseUnit(unit);
        ShutdownStorage();
        PartialFile::SetRetrySleep(nullptr);
    }

    // A unit over a fresh partial file of `size` bytes of Pattern(size).
    void MakeUnit(uint64_t size, const char* key = "\\streamed\\unit.bin")
    {
        data = Pattern(size, 3);
        path = folder.path() + "/unit.bin";
        unit = GetUnit(key);
        ASSERT_NE(unit, nullptr);
        auto partialFile = PartialFile::Open(nullptr, path.c_str(), size, 1);
        ASSERT_NE(partialFile, nullptr);
        partial = partialFile.get();
        unit->SetBackingStore(std::move(partialFile), size);
        unit->SetCacheSource();
        auto counting = std::make_unique<CountingSource>(data);
        source = counting.get();
        unit->SetSource(std::move(counting));
    }

    std::string ReadBack(int64_t offset, int64_t amount, bool* ok = nullptr)
    {
        std::string out(static_cast<size_t>(amount), '\0');
        const bool result = unit->Read(offset, amount, out.data());
        if (ok)
            *ok = result;
        return result ? out : std::string();
    }

    TestSupport::TempFolder folder{"storage-unit"};
    std::string data;
    std::string path;
    StorageUnit* unit = nullptr;
    PartialFile* partial = nullptr;
    CountingSource* source = nullptr;
};

TEST_F(StorageUnitTest, PresentChunksNeverCallTheSource)
{
    MakeUnit(4 * C);
    ASSERT_TRUE(partial->WriteChunks(data.data() + C, C, 2 * C));
    EXPECT_EQ(ReadBack(C + 7, 2 * C - 20), data.substr(C + 7, 2 * C - 20));
    EXPECT_TRUE(source->Calls().empty());
}

TEST_F(StorageUnitTest, ATenByteReadFetchesItsChunkAndQueuesOneWrite)
{
    MakeUnit(4 * C);
    StorageSystem& pool = StorageSystem::Instance();
    {
        // The worker waits behind the storage lock while we look.
        Tavrenik::Lock::ScopedLock hold(State().lock);
        EXPECT_EQ(ReadBack(C + 100, 10), data.substr(C + 100, 10));
        EXPECT_EQ(unit->QueuedWrites(), 1u);
        EXPECT_EQ(pool.GetCurrentChunks(), 1);
        EXPECT_FALSE(partial->IsRangeLocal(C, C));
    }
    const auto calls = source->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(int64_t{C}, int64_t{C}));
    EXPECT_TRUE(WaitFor([&] { return partial->IsRangeLocal(C, C); }));
    EXPECT_TRUE(WaitFor([&] { return pool.GetCurrentChunks() == 0; }));
    EXPECT_EQ(ReadBack(C, C), data.substr(C, C));
    EXPECT_EQ(source->Calls().size(), 1u) << "the second read is served locally";
    EXPECT_GE(GetTransferredBytes(), uint64_t{C});
}

TEST_F(StorageUnitTest, PartialFetchesFeedTheTransferStatistics)
{
    MakeUnit(4 * C);
    // The rate samples are library-wide: let the newest one an earlier test
    // in this process took grow older than a sample's 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    struct Calls
    {
        std::atomic<int> count{0};
        std::atomic<uint64_t> total{0};
    } calls;
    SetProgressCallback(
        [](void* context, uint64_t, uint64_t total) {
            auto* c = static_cast<Calls*>(context);
            ++c->count;
            c->total = total;
        },
        &calls);
    const uint64_t before = GetTransferredBytes();
    ReadBack(5, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ReadBack(C + 5, 5);
    SetProgressCallback(nullptr, nullptr);
    EXPECT_EQ(GetTransferredBytes() - before, uint64_t{2 * C});
    EXPECT_EQ(calls.count.load(), 1) << "the next call waits five seconds";
    EXPECT_EQ(calls.total.load(), before + C);
    EXPECT_GT(GetTransferRate(), 0u);
    // Whole-chunk pieces go to the store without the statistics step.
    ReadBack(2 * C, 2 * C);
    EXPECT_EQ(GetTransferredBytes() - before, uint64_t{2 * C});
}

TEST_F(StorageUnitTest, ReadsAcrossPresentAndMissingChunksUseEachPieceKind)
{
    const uint64_t size = 5 * uint64_t{C} + 300;
    MakeUnit(size);
    ASSERT_TRUE(partial->WriteChunks(data.data() + C, C, C));
    // Partial chunk 0, local chunk 1, whole chunks 2-3, partial chunk 4.
    EXPECT_EQ(ReadBack(C / 2, 4 * C), data.substr(C / 2, 4 * C));
    const auto calls = source->Calls();
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {0, C}, {2 * C, 2 * C}, {4 * C, C}};
    EXPECT_EQ(calls, expected);
    // A whole-chunk piece may end with the file's short last chunk.
    EXPECT_EQ(ReadBack(5 * C, 300), data.substr(5 * C, 300));
    EXPECT_EQ(source->Calls().back(), std::make_pair(int64_t{5 * C}, int64_t{300}));
    EXPECT_TRUE(WaitFor([&] { return partial->IsComplete() || partial->IsRangeLocal(0, size); }));
}

TEST_F(StorageUnitTest, WholeChunkPiecesAreCapped)
{
    const uint64_t size = 3u << 20;
    MakeUnit(size);
    EXPECT_EQ(ReadBack(0, size), data);
    int64_t total = 0;
    for (const auto& [offset, amount] : source->Calls())
    {
        EXPECT_LE(amount, int64_t{k_maxWholePiece});
        EXPECT_EQ(offset, total);
        total += amount;
    }
    EXPECT_EQ(total, static_cast<int64_t>(size));
    EXPECT_TRUE(WaitFor([&] { return partial->IsRangeLocal(0, size); }));
}

TEST_F(StorageUnitTest, WithThePoolExhaustedWholeChunksAreWrittenAtOnceAndPiecesFail)
{
    MakeUnit(4 * C);
    StorageSystem& pool = StorageSystem::Instance();
    const ChunkHandle most = pool.AllocateUpTo(127);
    const ChunkHandle last = pool.AllocateUpTo(1);
    ASSERT_EQ(pool.GetCurrentChunks(), 128);
    EXPECT_EQ(ReadBack(0, 2 * C), data.substr(0, 2 * C));
    EXPECT_TRUE(partial->IsRangeLocal(0, 2 * C)) << "written before the read returned";
    bool ok = true;
    ReadBack(2 * C + 5, 10, &ok);
    EXPECT_FALSE(ok) << "a partial piece needs a pool chunk";
    EXPECT_FALSE(partial->IsRangeLocal(2 * C, C));
    pool.Release(most);
    pool.Release(last);
}

TEST_F(StorageUnitTest, APoolFullOfQueuedWritesDoesNotFailAPiece)
{
    MakeUnit(4 * C);
    StorageSystem& pool = StorageSystem::Instance();
    const ChunkHandle held = pool.AllocateUpTo(127);
    ASSERT_EQ(pool.GetCurrentChunks(), 127);
    {
        // The worker waits behind the storage lock: it writes nothing here.
        Tavrenik::Lock::ScopedLock hold(State().lock);
        EXPECT_EQ(ReadBack(5, 10), data.substr(5, 10));
        ASSERT_EQ(pool.GetCurrentChunks(), 128) << "the last pool chunk waits in the queue";
        ASSERT_EQ(unit->QueuedWrites(), 1u);
        bool ok = false;
        EXPECT_EQ(ReadBack(2 * C + 5, 10, &ok), data.substr(2 * C + 5, 10));
        EXPECT_TRUE(ok) << "the queued write is written to free its chunk";
        EXPECT_TRUE(partial->IsRangeLocal(0, C)) << "written by the reader, not the worker";
        EXPECT_FALSE(partial->IsRangeLocal(2 * C, C));
        EXPECT_EQ(unit->QueuedWrites(), 1u);
        EXPECT_EQ(pool.GetCurrentChunks(), 128);
    }
    EXPECT_TRUE(WaitFor([&] { return partial->IsRangeLocal(2 * C, C); }));
    EXPECT_TRUE(WaitFor([&] { return pool.GetCurrentChunks() == 127; }));
    pool.Release(held);
}

TEST_F(StorageUnitTest, TheLastReleaseWithQueuedWritesGivesThePoolBack)
{
    MakeUnit(4 * C);
    StorageSystem& pool = StorageSystem::Instance();
    {
        Tavrenik::Lock::ScopedLock hold(State().lock);
        ReadBack(10, 10);
        ReadBack(3 * C, 10);
        EXPECT_EQ(unit->QueuedWrites(), 2u);
        ReleaseUnit(unit);
        unit = nullptr;
        // The queued writes hold the unit: it is still mapped.
        EXPECT_EQ(State().unitMap->size(), 1u);
        EXPECT_EQ(pool.GetCurrentChunks(), 2);
    }
    EXPECT_TRUE(WaitFor([&] { return pool.GetCurrentChunks() == 0; }));
    EXPECT_TRUE(WaitFor([&] {
        Tavrenik::Lock::ScopedLock guard(State().lock);
        return State().unitMap->empty();
    }));
    // The writes reached the partial file before it went with its unit.
    auto reopened = PartialFile::Open(nullptr, path.c_str(), 4 * C, 1);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->IsRangeLocal(0, C));
    EXPECT_TRUE(reopened->IsRangeLocal(3 * C, C));
    EXPECT_FALSE(reopened->IsRangeLocal(C, 2 * C));
}

TEST_F(StorageUnitTest, FailuresAndPlainSources)
{
    MakeUnit(2 * C);
    source->SetFail(true);
    bool ok = true;
    ReadBack(0, 2 * C, &ok);
    EXPECT_FALSE(ok);
    ReadBack(5, 5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(unit->Read(0, 1, nullptr));
    ReadBack(C, C + 1, &ok);
    EXPECT_FALSE(ok) << "beyond the unit's size";
    EXPECT_EQ(StorageSystem::Instance().GetCurrentChunks(), 0);

    // Without a backing store the source answers directly.
    StorageUnit* plain = GetUnit("\\streamed\\plain.bin");
    ASSERT_NE(plain, nullptr);
    auto counting = std::make_unique<CountingSource>("0123456789");
    CountingSource* raw = counting.get();
    plain->SetSource(std::move(counting));
    char out[4] = {};
    EXPECT_TRUE(plain->Read(3, 4, out));
    EXPECT_EQ(std::string(out, 4), "3456");
    EXPECT_EQ(raw->Calls().size(), 1u);
    ReleaseUnit(plain);
}

TEST_F(StorageUnitTest, UnitsAreSharedByPathAndGoWithTheirLastReference)
{
    StorageUnit* a = GetUnit("\\x\\a");
    StorageUnit* again = GetUnit("\\x\\a");
    StorageUnit* b = GetUnit("\\x\\b");
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    ReleaseUnit(again);
    ReleaseUnit(a);
    ReleaseUnit(b);
    Tavrenik::Lock::ScopedLock guard(State().lock);
    EXPECT_TRUE(State().unitMap->empty());
}

TEST_F(StorageUnitTest, ThreadsReadOneUnitWhileOthersComeAndGo)
{
    const uint64_t size = 40 * uint64_t{C} + 17;
    MakeUnit(size);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            uint32_t state = static_cast<uint32_t>(t) * 7919u + 1;
            for (int i = 0; i < 60; ++i)
            {
                state = state * 1103515245u + 12345u;
                const int64_t offset = state % size;
                const int64_t amount = std::min<int64_t>(1 + (state >> 8) % (3 * C), size - offset);
                std::string out(static_cast<size_t>(amount), '\0');
                if (!unit->Read(offset, amount, out.data()) || out != data.substr(offset, amount))
                    ++wrong;
            }
        });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 300; ++i)
            {
                StorageUnit* churn = GetUnit("\\x\\churn");
                ReleaseUnit(churn);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(WaitFor([] { return StorageSystem::Instance().GetCurrentChunks() == 0; }));
}

TEST(StorageUnitOutsideStorage, NoUnitsWithoutStorage)
{
    EXPECT_FALSE(IsStorageInitialised());
    EXPECT_EQ(GetUnit("\\x\\y"), nullptr);
}

} // namespace
