// Mutexes, events, guards and atomics: the debug-word checks, event
// semantics (pending, coalescing, one waiter per Set, clearing waits),
// compare-exchange and the two lock-free idioms, also across threads.
#include "Tavrenik/Sys/Lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrenik;

namespace
{

struct Reported
{
    std::string expression;
    std::string file;
};

std::mutex g_reportedLock;
std::vector<Reported> g_reported;

void RecordingHandler(const char* expression, const char*, const char* file, int)
{
    std::lock_guard<std::mutex> hold(g_reportedLock);
    g_reported.push_back({expression, file});
}

// Installs a handler that returns, so failed checks can be observed.
class ReturningAssertions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_reported.clear();
        m_previous = Debug::GetAssertHandler();
        Debug::SetAssertHandler(RecordingHandler);
    }
    void TearDown() override { Debug::SetAssertHandler(m_previous); }

    static std::vector<std::string> Expressions()
    {
        std::lock_guard<std::mutex> hold(g_reportedLock);
        std::vector<std::string> out;
        for (const auto& r : g_reported)
            out.push_back(r.expression);
        return out;
    }

private:
    Debug::AssertHandler m_previous = nullptr;
};

using Strings = std::vector<std::string>;

// True when another thread can take the mutex right now.
bool FreeForOtherThreads(Lock::Mutex& mutex)
{
    bool taken = false;
    std::thread(
        [&]
        {
            if (pthread_mutex_trylock(&mutex.native) == 0)
            {
                taken = true;
                pthread_mutex_unlock(&mutex.native);
            }
        })
        .join();
    return taken;
}

} // namespace

using MutexChecks = ReturningAssertions;

// A mutex that was never created (its lock bytes are garbage) or was destroyed
// is reported before enter and before leave, and its lock is left untouched.
TEST_F(MutexChecks, UseWithoutCreationIsReportedAndSkipped)
{
    Lock::Mutex garbage;
    std::memset(&garbage, 0xA5, sizeof garbage);
    garbage.debug = nullptr;
    unsigned char pattern[sizeof garbage.native];
    std::memset(pattern, 0xA5, sizeof pattern);

    Lock::MutexEnter(garbage);
    Lock::MutexLeave(garbage);
    EXPECT_EQ(Expressions(), (Strings{"mutex.debug != NULL", "mutex.debug != NULL"}));
    EXPECT_EQ(std::memcmp(&garbage.native, pattern, sizeof pattern), 0);

    g_reported.clear();
    Lock::Mutex destroyed;
    Lock::MutexCreate(destroyed);
    EXPECT_NE(destroyed.debug, nullptr);
    Lock::MutexDestroy(destroyed);
    EXPECT_EQ(destroyed.debug, nullptr);
    Lock::MutexEnter(destroyed);
    {
        Lock::ScopedLock scoped(destroyed);
    }
    EXPECT_EQ(Expressions(), (Strings{"mutex.debug != NULL", "mutex.debug != NULL", "mutex.debug != NULL"}));
}

TEST_F(MutexChecks, GuardWithoutLockNowNeitherEntersNorLeaves)
{
    Lock::Mutex never{};
    {
        Lock::MutexGuard guard(never, false);
    }
    EXPECT_TRUE(Expressions().empty());

    Lock::Mutex mutex;
    Lock::MutexCreate(mutex);
    {
        Lock::MutexGuard guard(mutex, false);
        EXPECT_TRUE(FreeForOtherThreads(mutex));
    }
    {
        Lock::MutexGuard guard(mutex, true);
        EXPECT_FALSE(FreeForOtherThreads(mutex));
    }
    EXPECT_TRUE(FreeForOtherThreads(mutex));
    Lock::MutexDestroy(mutex);
    EXPECT_TRUE(Expressions().empty());
}

TEST(Mutex, IsReentrantForItsOwner)
{
    Lock::Mutex mutex;
    Lock::MutexCreate(mutex);
    Lock::MutexEnter(mutex);
    Lock::MutexEnter(mutex);
    Lock::MutexLeave(mutex);
    EXPECT_FALSE(FreeForOtherThreads(mutex));
    Lock::MutexLeave(mutex);
    EXPECT_TRUE(FreeForOtherThreads(mutex));
    Lock::MutexDestroy(mutex);
}

TEST(Mutex, SerialisesThreads)
{
    Lock::Mutex mutex;
    Lock::MutexCreate(mutex);
    long shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    Lock::ScopedLock outer(mutex);
                    Lock::MutexGuard inner(mutex, true);
                    ++shared;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 8 * 20000);
    Lock::MutexDestroy(mutex);
}

// Single-thread semantics as a sequence of operations on one new event:
// 'S' Set, 'w' WaitTimeout(0) expecting false, 'W' WaitTimeout(0) expecting true.
TEST(Event, SetWaitSequences)
{
    struct Case
    {
        const char* name;
        const char* steps;
    } cases[] = {
        {"unsignalled times out at once", "ww"},
        {"a set with no waiter stays pending; the wait clears it", "SWw"},
        {"repeated sets coalesce into one", "SSSWw"},
        {"set again after a wait", "SWSWw"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lock::Event event{};
        ASSERT_NE(Lock::EventCreate(event), nullptr);
        for (const char* step = c.steps; *step; ++step)
        {
            if (*step == 'S')
                EXPECT_TRUE(Event::Set(event));
            else
            {
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(Lock::EventWaitTimeout(0, event), *step == 'W');
                EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
            }
        }
        EXPECT_TRUE(Lock::EventDestroy(event));
        EXPECT_EQ(event.handle, nullptr);
    }
}

TEST(Event, TimedWaitWaitsItsTime)
{
    Lock::Event event{};
    Lock::EventCreate(event);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Event::TimedWait(event, 60));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    Lock::EventDestroy(event);
}

TEST(Event, SetFromAnotherThreadReleasesAWaiter)
{
    Lock::Event event{};
    Lock::EventCreate(event);
    std::thread setter(
        [&]
        {
            Lock::Sleep(20);
            Lock::EventSet(event);
        });
    Event::Wait(event);
    setter.join();
    std::thread late(
        [&]
        {
            Lock::Sleep(20);
            Lock::EventSet(event);
        });
    EXPECT_TRUE(Lock::EventWaitTimeout(10000, event));
    late.join();
    EXPECT_FALSE(Lock::EventWaitTimeout(0, event));
    Lock::EventDestroy(event);
}

TEST(Event, OneSetReleasesOneWaiter)
{
    Lock::Event event{};
    Lock::EventCreate(event);
    std::atomic<int> released{0};
    std::atomic<int> timedOut{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 3; ++t)
        waiters.emplace_back(
            [&]
            {
                if (Lock::EventWaitTimeout(3000, event))
                    ++released;
                else
                    ++timedOut;
            });
    Lock::Sleep(100);
    for (int set = 1; set <= 3; ++set)
    {
        Lock::EventSet(event);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (released.load() < set && std::chrono::steady_clock::now() < deadline)
            Lock::Sleep(1);
        Lock::Sleep(50); // time for a second waiter to be released wrongly
        EXPECT_EQ(released.load(), set);
    }
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(timedOut.load(), 0);
    Lock::EventDestroy(event);
}

using EventChecks = ReturningAssertions;

TEST_F(EventChecks, OperationsOnAClosedEventAreReported)
{
    Lock::Event event{};
    Lock::EventCreate(event);
    Lock::EventDestroy(event);
    EXPECT_FALSE(Lock::EventSet(event));
    Lock::EventWait(event);
    EXPECT_FALSE(Lock::EventWaitTimeout(0, event));
    EXPECT_FALSE(Lock::EventDestroy(event));
    EXPECT_EQ(Expressions(), (Strings{"success", "result == WAIT_OBJECT_0",
                                      "result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT", "success"}));
}

TEST(Atomic, CompareExchange)
{
    struct Case
    {
        int32_t before, expected, desired;
        bool swapped;
        int32_t after;
    } cases[] = {
        {5, 5, 7, true, 7},
        {6, 5, 7, false, 6},
        {-1, -1, 0, true, 0},
        {INT32_MIN, INT32_MAX, 0, false, INT32_MIN},
    };
    for (const auto& c : cases)
    {
        int32_t x = c.before;
        EXPECT_EQ(Atomic::CompareExchange(c.expected, c.desired, &x), c.swapped) << c.before;
        EXPECT_EQ(x, c.after) << c.before;
    }
}

TEST(Atomic, IncrementAndDecrementAnswerTheNewValue)
{
    int32_t counter = 0;
    EXPECT_EQ(Atomic::Increment(&counter), 1);
    EXPECT_EQ(Atomic::Increment(&counter), 2);
    EXPECT_EQ(Atomic::Decrement(&counter), 1);
    EXPECT_EQ(Atomic::Decrement(&counter), 0);
    EXPECT_EQ(Atomic::Decrement(&counter), -1);

    int32_t shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    Atomic::Increment(&shared);
                    Atomic::Increment(&shared);
                    Atomic::Decrement(&shared);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Atomic::Load(&shared), 8 * 10000);
}

TEST(Atomic, SpinLockOnACounterExcludes)
{
    int32_t spin = 0;
    long plain = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    Atomic::SpinLockAcquire(&spin);
                    ++plain;
                    Atomic::SpinLockRelease(&spin);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(plain, 8 * 5000);
    EXPECT_EQ(Atomic::Load(&spin), 0);
}

// Every racer returns only once the object exists, and it is made once.
TEST(Atomic, CreateOnceMakesTheObjectOnce)
{
    int32_t created = 0;
    int32_t counter = 0;
    int made = 0;
    long object = 0;
    std::atomic<bool> go{false};
    std::atomic<int> sawObject{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    Lock::Sleep(0);
                Atomic::CreateOnce(&created, &counter,
                                   [&]
                                   {
                                       Lock::Sleep(20);
                                       ++made;
                                       object = 42;
                                   });
                if (object == 42)
                    ++sawObject;
            });
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(sawObject.load(), 8);
    EXPECT_EQ(Atomic::Load(&created), 1);
}

TEST(Sleep, ZeroYieldsAndOneWaits)
{
    auto start = std::chrono::steady_clock::now();
    Lock::Sleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    start = std::chrono::steady_clock::now();
    Lock::Sleep(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}
