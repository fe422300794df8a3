// Thread-local storage: per-thread values, their destruction when core
// threads and other threads end, the non-Core table (replacement, removal,
// growing with the threads) and the thread-local storage shut-down.
#include "Tavrenik/Sys/Thread.h"

#include "ThreadTestSupport.h"
#include "system/thread/ThreadInternal.h"

#include <atomic>
#include <map>
#include <mutex>

using namespace Tavrenik::Thread;
using ThreadTest::Latch;
using ThreadTest::RecordedAsserts;
using ThreadTest::WaitUntil;

namespace
{

// Counts every destroy call by value.
class DestroyLog
{
public:
    void Add(void* value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts[value];
    }
    int Count(void* value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts.count(value) ? m_counts[value] : 0;
    }
    int Total()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int total = 0;
        for (auto& [value, count] : m_counts)
            total += count;
        return total;
    }

private:
    std::mutex m_mutex;
    std::map<void*, int> m_counts;
};

DestroyLog* s_log = nullptr;
void LogDestroy(void* value)
{
    s_log->Add(value);
}

class TLSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_log = &m_log;
        ASSERT_EQ(GetNonCoreEntryCount(), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(GetNonCoreEntryCount(), 0);
        s_log = nullptr;
    }
    DestroyLog m_log;
};

int s_values[64];

TLSKey s_coreKey{};
TLSKey s_replaceKey{};
TLSKey s_limitKey{};
TLSKey s_shutdownKey{};
TLSKey s_plainKey{};

void EnsureKey(TLSKey* key, TLSDestroyFunction destroy)
{
    if (!TLSSlotIsAllocated(key->slot))
    {
        ASSERT_TRUE(TLSAlloc(key, destroy));
    }
}

uint32_t SetAndReturn(void* argument)
{
    TLSSetValue(&s_coreKey, argument);
    EXPECT_EQ(TLSGetValue(&s_coreKey), argument);
    return 0;
}

} // namespace

TEST_F(TLSTest, ValuesArePerThreadAndACoreThreadDestroysItsOwnBeforeJoinReturns)
{
    EnsureKey(&s_coreKey, LogDestroy);
    TLSSetValue(&s_coreKey, &s_values[0]);

    ThreadRecord* records[3] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CreateThread(SetAndReturn, &s_values[1 + i], &records[i], "TLS", 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        Join(records[i]);
        EXPECT_EQ(m_log.Count(&s_values[1 + i]), 1) << i;
        ReleaseThread(records[i]);
    }
    // The main thread's value is its own and still there.
    EXPECT_EQ(TLSGetValue(&s_coreKey), &s_values[0]);
    EXPECT_EQ(m_log.Count(&s_values[0]), 0);
    TLSSetValue(&s_coreKey, nullptr);
    EXPECT_EQ(GetNonCoreEntryCount(), 0); // core threads keep no entries
}

TEST_F(TLSTest, ANonCoreThreadDestroysItsValueAsItEnds)
{
    EnsureKey(&s_coreKey, LogDestroy);
    std::thread(
        []
        {
            EXPECT_EQ(GetCurrentThreadRecord(), nullptr);
            TLSSetValue(&s_coreKey, &s_values[10]);
            EXPECT_EQ(GetNonCoreEntryCount(), 1);
        })
        .join();
    EXPECT_EQ(m_log.Count(&s_values[10]), 1);
}

// Setting a key again replaces its entry; null removes it. Nothing stale is
// destroyed, nothing twice.
TEST_F(TLSTest, SettingAKeyAgainOnANonCoreThreadReplacesItsEntry)
{
    EnsureKey(&s_replaceKey, LogDestroy);
    EnsureKey(&s_coreKey, LogDestroy);
    struct Case
    {
        const char* name;
        std::vector<void*> sets;
        void* destroyed; // the one value destroyed at exit, or null
        int entriesAfter;
    };
    void* a = &s_values[20];
    void* b = &s_values[21];
    const Case cases[] = {
        {"replaced", {a, b}, b, 1},
        {"same value twice", {a, a}, a, 1},
        {"cleared", {a, nullptr}, nullptr, 0},
        {"cleared then set", {a, nullptr, b}, b, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DestroyLog log;
        s_log = &log;
        std::thread(
            [&]
            {
                for (void* value : c.sets)
                    TLSSetValue(&s_replaceKey, value);
                EXPECT_EQ(GetNonCoreEntryCount(), c.entriesAfter);
                EXPECT_EQ(TLSGetValue(&s_replaceKey), c.sets.back());
            })
            .join();
        EXPECT_EQ(log.Total(), c.destroyed != nullptr ? 1 : 0);
        if (c.destroyed != nullptr)
        {
            EXPECT_EQ(log.Count(c.destroyed), 1);
        }
        s_log = &m_log;
    }

    // Two keys on one thread are two entries.
    std::thread(
        [&]
        {
            TLSSetValue(&s_replaceKey, a);
            TLSSetValue(&s_coreKey, b);
            EXPECT_EQ(GetNonCoreEntryCount(), 2);
        })
        .join();
    EXPECT_EQ(m_log.Count(a), 1);
    EXPECT_EQ(m_log.Count(b), 1);
}

TEST_F(TLSTest, ManyLiveOutsideThreadsEachKeepTheirValue)
{
    // Far more threads than any fixed table would hold, all alive at once.
    constexpr int k_threads = 48;
    EnsureKey(&s_limitKey, LogDestroy);
    RecordedAsserts asserts;
    Latch release;
    std::atomic<int> stored{0};
    std::vector<int> values(k_threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < k_threads; ++i)
        threads.emplace_back(
            [&, i]
            {
                TLSSetValue(&s_limitKey, &values[i]);
                ++stored;
                release.Wait();
                EXPECT_EQ(TLSGetValue(&s_limitKey), &values[i]);
            });
    ASSERT_TRUE(WaitUntil([&] { return stored.load() == k_threads; }));
    EXPECT_EQ(GetNonCoreEntryCount(), k_threads);
    EXPECT_TRUE(asserts.Taken().empty());

    release.Open();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(m_log.Total(), k_threads);
    for (int i = 0; i < k_threads; ++i)
        EXPECT_EQ(m_log.Count(&values[i]), 1) << i;
}

// A value the table cannot take (its growth failed) is refused with the
// assertion, and the thread's slot keeps nothing that nobody would destroy.
TEST_F(TLSTest, ARefusedOutsideValueLeavesTheSlotEmpty)
{
    EnsureKey(&s_limitKey, LogDestroy);
    RecordedAsserts asserts;
    std::thread(
        [&]
        {
            Internal::FailNonCoreGrowth(true);
            TLSSetValue(&s_limitKey, &s_values[60]);
            Internal::FailNonCoreGrowth(false);
            EXPECT_EQ(TLSGetValue(&s_limitKey), nullptr);
        })
        .join();
    EXPECT_EQ(asserts.Taken(), std::vector<std::string>{"!\"ran out of non-Core TLS entries\""});
    EXPECT_EQ(m_log.Count(&s_values[60]), 0);
}

TEST_F(TLSTest, TheShutdownDestroysWhatLiveNonCoreThreadsStillHoldOnce)
{
    EnsureKey(&s_shutdownKey, LogDestroy);
    Latch stored, release;
    std::thread thread(
        [&]
        {
            TLSSetValue(&s_shutdownKey, &s_values[40]);
            stored.Open();
            release.Wait();
        });
    stored.Wait();
    EXPECT_EQ(GetNonCoreEntryCount(), 1);
    Tavrenik::ThreadLocalStorage::Shutdown();
    EXPECT_EQ(m_log.Count(&s_values[40]), 1);
    EXPECT_EQ(GetNonCoreEntryCount(), 0);
    release.Open();
    thread.join();
    EXPECT_EQ(m_log.Count(&s_values[40]), 1);
}

namespace
{
std::atomic<int> s_made{0};
void* MakeValue(void* argument)
{
    ++s_made;
    return new int(*static_cast<int*>(argument));
}
void DeleteValue(void* value)
{
    s_log->Add(value);
    delete static_cast<int*>(value);
}
void* MakeNothing(void*)
{
    return nullptr;
}
} // namespace

TEST_F(TLSTest, GetOrCreateAllocatesTheKeyOnceAndMakesOneValuePerThread)
{
    // A fresh key on every run (keys stay allocated for good).
    static TLSKey lazyKeys[32];
    static int runs = 0;
    if (runs >= 32)
        GTEST_SKIP() << "no fresh key left";
    TLSKey& key = lazyKeys[runs++];
    ASSERT_FALSE(TLSSlotIsAllocated(key.slot));
    RecordedAsserts asserts;
    s_made = 0;
    int seed = 7;
    constexpr int k_threads = 8;
    Latch start;
    std::vector<std::thread> threads;
    std::vector<void*> values(k_threads);
    for (int i = 0; i < k_threads; ++i)
        threads.emplace_back(
            [&, i]
            {
                start.Wait();
                void* value = TLSGetOrCreate(&key, MakeValue, &seed, DeleteValue);
                EXPECT_EQ(TLSGetOrCreate(&key, MakeValue, &seed, DeleteValue), value);
                EXPECT_EQ(*static_cast<int*>(value), 7);
                values[i] = value;
            });
    start.Open();
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(asserts.Taken().empty());
    EXPECT_TRUE(TLSSlotIsAllocated(key.slot));
    EXPECT_EQ(s_made.load(), k_threads);
    EXPECT_EQ(m_log.Total(), k_threads); // each destroyed when its thread ended
}

TEST_F(TLSTest, MisuseIsReported)
{
    RecordedAsserts asserts;
    TLSKey unallocated{};
    TLSSetValue(&unallocated, &s_values[50]);
    EXPECT_EQ(TLSGetValue(&unallocated), nullptr);

    EnsureKey(&s_plainKey, nullptr);
    EXPECT_FALSE(TLSAlloc(&s_plainKey, nullptr));

    static TLSKey lazy{}; // allocated keys stay in the key table for good
    EXPECT_EQ(TLSGetOrCreate(&lazy, MakeNothing, nullptr, nullptr), nullptr);

    EXPECT_EQ(asserts.Taken(),
              (std::vector<std::string>{"Tavrenik::Thread::TLSSlotIsAllocated(slot)",
                                        "!System_Thread::TLSSlotIsAllocated(slot)", "value != NULL"}));
    // A key without a destroy callback keeps no entries.
    std::thread([] { TLSSetValue(&s_plainKey, &s_values[51]); }).join();
    EXPECT_EQ(GetNonCoreEntryCount(), 0);
}
