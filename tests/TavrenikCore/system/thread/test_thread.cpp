// Core threads: the record's lifecycle and references, joining, the start
// gate, names as the system shows them, affinity and the shut-down.
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/Thread.h"

#include "ThreadTestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sched.h>
#include <sys/prctl.h>

using namespace Tavrenik::Thread;
using ThreadTest::Latch;
using ThreadTest::WaitUntil;

namespace
{

struct Probe
{
    Latch* latch = nullptr;
    std::atomic<uint32_t> tid{0};
    std::atomic<bool> ran{false};
    std::atomic<ThreadRecord*> current{nullptr};
    std::string commSeen;
};

uint32_t ProbeEntry(void* argument)
{
    auto* probe = static_cast<Probe*>(argument);
    probe->tid = ThreadTest::CurrentTid();
    probe->current = GetCurrentThreadRecord();
    probe->commSeen = ThreadTest::ReadComm(probe->tid);
    if (probe->latch != nullptr)
        probe->latch->Wait();
    probe->ran = true;
    return 42;
}

int32_t LoadRefs(ThreadRecord* record)
{
    return __atomic_load_n(&record->refCount, __ATOMIC_SEQ_CST);
}

} // namespace

TEST(ThreadLifecycle, JoinWaitsForTheWholeTailAndCanBeRepeated)
{
    const size_t baseline = GetRegisteredCount();
    Probe probe;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Lifecycle", 0, 0));
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->threadId, 0u); // known when CreateThread returns
    EXPECT_TRUE(IsRegistered(record));

    EXPECT_TRUE(Join(record));
    // The thread has finished everything: its entry, its state, its reference.
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(record->exitCode, 42u);
    EXPECT_EQ(record->state, THREAD_STATE_ENDED);
    EXPECT_FALSE(IsRunning(record));
    EXPECT_EQ(LoadRefs(record), 1);
    EXPECT_EQ(record->threadId, probe.tid.load());
    EXPECT_EQ(probe.current.load(), record);
    EXPECT_TRUE(IsRegistered(record));

    // An ended record joins at once, any number of times.
    EXPECT_TRUE(Join(record));
    EXPECT_TRUE(Join(record));
    EXPECT_TRUE(ReleaseThread(record));
    EXPECT_EQ(GetRegisteredCount(), baseline);
    EXPECT_TRUE(Join(nullptr));
}

// Seen ended (state -1), a thread may still be dropping its reference: Join
// still waits for that.
TEST(ThreadLifecycle, JoinOfARecordSeenEndedStillWaitsForTheThreadsReference)
{
    for (int i = 0; i < 200; ++i)
    {
        Probe probe;
        ThreadRecord* record = nullptr;
        ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, nullptr, 0, 0));
        while (__atomic_load_n(&record->state, __ATOMIC_SEQ_CST) != THREAD_STATE_ENDED)
        {
        }
        EXPECT_TRUE(Join(record));
        ASSERT_EQ(LoadRefs(record), 1) << "iteration " << i;
        ReleaseThread(record);
    }
}

TEST(ThreadLifecycle, SeveralThreadsJoinOneRecordTogether)
{
    Latch latch;
    Probe probe;
    probe.latch = &latch;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Joined", 0, 0));

    std::atomic<int> joined{0};
    std::vector<std::thread> joiners;
    for (int i = 0; i < 4; ++i)
        joiners.emplace_back(
            [&]
            {
                EXPECT_TRUE(Join(record));
                EXPECT_TRUE(probe.ran);
                EXPECT_EQ(LoadRefs(record), 1);
                ++joined;
            });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(joined.load(), 0);
    EXPECT_TRUE(IsRunning(record));
    latch.Open();
    for (auto& joiner : joiners)
        joiner.join();
    EXPECT_EQ(joined.load(), 4);
    ReleaseThread(record);
}

TEST(ThreadLifecycle, ReleasedBeforeItEndsTheThreadRunsOnAndFreesTheRecord)
{
    const size_t baseline = GetRegisteredCount();
    Latch latch;
    Probe probe;
    probe.latch = &latch;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Released", 0, 0));
    EXPECT_EQ(GetRegisteredCount(), baseline + 1);
    ReleaseThread(record);
    EXPECT_EQ(GetRegisteredCount(), baseline + 1); // the thread's reference keeps it

    latch.Open();
    EXPECT_TRUE(WaitUntil([&] { return probe.ran.load(); }));
    EXPECT_TRUE(WaitUntil([&] { return GetRegisteredCount() == baseline; }));
}

TEST(ThreadLifecycle, WithoutAnOutPointerTheThreadOwnsItsRecord)
{
    const size_t baseline = GetRegisteredCount();
    Probe probe;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, nullptr, nullptr, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return probe.ran.load() && GetRegisteredCount() == baseline; }));
}

TEST(ThreadLifecycle, AHeldThreadWaitsAtTheGateAndReleasingItCancelsIt)
{
    const size_t baseline = GetRegisteredCount();
    Probe probe;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Held", THREAD_START_HELD, 0));
    EXPECT_NE(record->threadId, 0u); // started, waiting at the gate
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(record->state, THREAD_STATE_HELD);
    EXPECT_TRUE(IsRunning(record));
    EXPECT_FALSE(probe.ran);

    ReleaseThread(record);
    EXPECT_TRUE(WaitUntil([&] { return GetRegisteredCount() == baseline; }));
    EXPECT_FALSE(probe.ran);
    EXPECT_EQ(probe.tid.load(), 0u);
}

TEST(ThreadLifecycle, MainThreadHasARecordAndOtherThreadsNone)
{
    ThreadRecord* main = GetCurrentThreadRecord();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->handle, nullptr);
    EXPECT_STREQ(main->name, "");
    EXPECT_EQ(main->threadId, ThreadTest::CurrentTid());
    EXPECT_TRUE(IsRunning(main));
    EXPECT_FALSE(Join(main)); // nothing to wait for

    ThreadRecord* seen = main;
    std::thread([&] { seen = GetCurrentThreadRecord(); }).join();
    EXPECT_EQ(seen, nullptr);
}

TEST(ThreadNames, TheSystemShowsTheFirstFifteenBytesAndTheRecordTheWholeName)
{
    char creatorName[16] = {};
    prctl(PR_GET_NAME, creatorName, 0, 0, 0);

    struct Case
    {
        const char* given;
        const char* record;
        std::string system;
    };
    const Case cases[] = {
        {"Short", "Short", "Short"},
        {"Exactly15Bytes!", "Exactly15Bytes!", "Exactly15Bytes!"},
        {"Tavrenik Thread Pool Worker", "Tavrenik Thread Pool Worker", "Tavrenik Thread"},
        {"", "", creatorName},      // unnamed: keeps what it inherited
        {nullptr, "", creatorName}, // absent name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        Latch latch;
        Probe probe;
        probe.latch = &latch;
        ThreadRecord* record = nullptr;
        ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, c.given, 0, 0));
        EXPECT_STREQ(record->name, c.record);
        // Named before CreateThread returns, and before the entry runs.
        EXPECT_EQ(ThreadTest::ReadComm(record->threadId), c.system);
        latch.Open();
        Join(record);
        EXPECT_EQ(probe.commSeen, c.system);
        ReleaseThread(record);
    }
}

TEST(ThreadNames, SetDebuggerThreadNameNamesAnotherThreadOfTheProcess)
{
    Latch latch;
    Probe probe;
    probe.latch = &latch;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Before", 0, 0));
    SetDebuggerThreadName("Renamed by another thread", record->threadId);
    EXPECT_EQ(ThreadTest::ReadComm(record->threadId), "Renamed by anot");
    SetDebuggerThreadName("", record->threadId); // nothing happens
    EXPECT_EQ(ThreadTest::ReadComm(record->threadId), "Renamed by anot");
    latch.Open();
    Join(record);
    ReleaseThread(record);
}

namespace
{
cpu_set_t ThreadAffinity(uint32_t tid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(static_cast<pid_t>(tid), sizeof(set), &set);
    return set;
}
} // namespace

TEST(ThreadAffinity, OneProcessorAllProcessorsAndRefusals)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int firstAllowed = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && firstAllowed < 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            firstAllowed = cpu;
    ASSERT_GE(firstAllowed, 0);
    const int count = static_cast<int>(Tavrenik::System::GetProcessorCount());

    Latch latch;
    Probe probe;
    probe.latch = &latch;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, "Affinity", 0, 0));
    Affinity kept{};
    EXPECT_TRUE(GetAffinity(record, &kept)); // 0/0 after creation
    EXPECT_EQ(kept.kind, AFFINITY_ONE_PROCESSOR);
    EXPECT_EQ(kept.index, 0);

    ASSERT_TRUE(SetAffinity(record, Affinity{AFFINITY_ONE_PROCESSOR, firstAllowed}));
    cpu_set_t one = ThreadAffinity(record->threadId);
    EXPECT_EQ(CPU_COUNT(&one), 1);
    EXPECT_TRUE(CPU_ISSET(firstAllowed, &one));
    ASSERT_TRUE(GetAffinity(record, &kept));
    EXPECT_EQ(kept.kind, AFFINITY_ONE_PROCESSOR);
    EXPECT_EQ(kept.index, firstAllowed);

    ASSERT_TRUE(SetAffinity(record, Affinity{AFFINITY_ALL_PROCESSORS, 0}));
    cpu_set_t all = ThreadAffinity(record->threadId);
    EXPECT_TRUE(CPU_EQUAL(&all, &allowed));

    // Refused: the pair kept stays as it was.
    const Affinity refused[] = {
        {2, 0}, {-1, 0}, {AFFINITY_ONE_PROCESSOR, -1}, {AFFINITY_ONE_PROCESSOR, count}};
    for (const Affinity& affinity : refused)
        EXPECT_FALSE(SetAffinity(record, affinity)) << affinity.kind << "/" << affinity.index;
    ASSERT_TRUE(GetAffinity(record, &kept));
    EXPECT_EQ(kept.kind, AFFINITY_ALL_PROCESSORS);
    EXPECT_FALSE(SetAffinity(nullptr, Affinity{AFFINITY_ALL_PROCESSORS, 0}));
    EXPECT_FALSE(GetAffinity(nullptr, &kept));

    latch.Open();
    Join(record);
    ReleaseThread(record);
}

namespace
{
struct Inheritance
{
    int32_t childLevel = -1;
    int childNice = 0;
    cpu_set_t childAffinity;
};

uint32_t ReportChild(void* argument)
{
    auto* report = static_cast<Inheritance*>(argument);
    GetPriority(GetCurrentThreadRecord(), &report->childLevel);
    errno = 0;
    report->childNice = getpriority(PRIO_PROCESS, 0);
    sched_getaffinity(0, sizeof(report->childAffinity), &report->childAffinity);
    return 0;
}

// Lowers its own priority, narrows its affinity, then starts a thread.
uint32_t LowerThenCreate(void* argument)
{
    ThreadRecord* self = GetCurrentThreadRecord();
    SetPriority(self, 1);
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof(allowed), &allowed);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed))
        ++cpu;
    SetAffinity(self, Affinity{AFFINITY_ONE_PROCESSOR, cpu});
    ThreadRecord* child = nullptr;
    if (!CreateThread(ReportChild, argument, &child, "Child", 0, 0))
        return 1;
    Join(child);
    ReleaseThread(child);
    return 0;
}
} // namespace

TEST(ThreadPriority, ANewThreadStartsAtNormalOnEveryAllowedProcessor)
{
    errno = 0;
    const int baseNice = getpriority(PRIO_PROCESS, 0);
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);

    Inheritance report;
    ThreadRecord* parent = nullptr;
    ASSERT_TRUE(CreateThread(LowerThenCreate, &report, &parent, "Parent", 0, 0));
    Join(parent);
    EXPECT_EQ(parent->exitCode, 0u);
    ReleaseThread(parent);
    EXPECT_EQ(report.childLevel, PRIORITY_NORMAL);
    EXPECT_EQ(report.childNice, baseNice);
    EXPECT_TRUE(CPU_EQUAL(&report.childAffinity, &allowed));
}

TEST(ThreadPriority, LevelsOutsideTheRangeAreRefused)
{
    ThreadRecord* main = GetCurrentThreadRecord();
    int32_t level = -7;
    GetPriority(main, &level);
    EXPECT_EQ(level, PRIORITY_NORMAL);
    EXPECT_FALSE(SetPriority(main, -1));
    EXPECT_FALSE(SetPriority(main, 7));
    EXPECT_FALSE(SetPriority(nullptr, 3));
    level = -7;
    GetPriority(nullptr, &level);
    EXPECT_EQ(level, -7);

    // An ended thread's id may already be another's: nothing acts on it.
    Probe probe;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(CreateThread(ProbeEntry, &probe, &record, nullptr, 0, 0));
    Join(record);
    EXPECT_FALSE(SetPriority(record, PRIORITY_NORMAL));
    EXPECT_FALSE(SetAffinity(record, Affinity{AFFINITY_ALL_PROCESSORS, 0}));
    GetPriority(record, &level);
    EXPECT_EQ(level, -7);
    ReleaseThread(record);
}

namespace
{
struct ExitProbe
{
    std::atomic<int> destroyed{0};
};
Tavrenik::Thread::TLSKey s_mainKey{};
ExitProbe* s_exitProbe = nullptr;
void CountMainDestroy(void* value)
{
    if (value == s_exitProbe)
        ++s_exitProbe->destroyed;
}
uint32_t Nothing(void*)
{
    return 0;
}
} // namespace

// The shut-down of "Tavrenik::Thread", in a child process because it ends
// the main thread's record and the default pool for the rest of the run.
TEST(ThreadShutdown, RunsTheCallersThreadLocalDestroyFreesTheMainRecordAndTheDefaultPool)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitProbe probe;
            s_exitProbe = &probe;
            TLSAlloc(&s_mainKey, CountMainDestroy);
            TLSSetValue(&s_mainKey, &probe);
            ThreadRecord* task = nullptr;
            if (!ThreadPool::Run(nullptr, Nothing, nullptr, &task, 0, 0))
                _exit(2);
            Join(task);
            ReleaseThread(task);
            if (ThreadPool::GetDefault()->GetWorkerCount() != 1 || GetRegisteredCount() < 2)
                _exit(3);
            Shutdown();
            if (probe.destroyed != 1)
                _exit(4);
            if (GetCurrentThreadRecord() != nullptr || GetRegisteredCount() != 0)
                _exit(5);
            // A second shut-down finds nothing to do.
            Shutdown();
            if (probe.destroyed != 1)
                _exit(6);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
