// Thread pools and worker groups: task records, joining tasks, worker limits,
// idle-worker reuse, what a task leaves on its worker, destruction, and the
// group's job.
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/Thread.h"

#include "ThreadTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <linux/capability.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Tavrenik::Thread;
using ThreadTest::Latch;
using ThreadTest::RecordedAsserts;
using ThreadTest::WaitUntil;

namespace
{

struct Task
{
    Latch* latch = nullptr;
    int sleepMs = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<uint32_t> tid{0};
    std::atomic<ThreadRecord*> current{nullptr};
    uint32_t result = 0;
};

uint32_t RunTask(void* argument)
{
    auto* task = static_cast<Task*>(argument);
    task->tid = ThreadTest::CurrentTid();
    task->current = GetCurrentThreadRecord();
    task->started = true;
    if (task->latch != nullptr)
        task->latch->Wait();
    if (task->sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(task->sleepMs));
    task->finished = true;
    return task->result;
}

const Affinity k_all{AFFINITY_ALL_PROCESSORS, 0};

int NiceOf(uint32_t tid)
{
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

} // namespace

TEST(ThreadPool, ATaskRecordIsJoinedAndReleasedLikeAThreadRecord)
{
    const size_t baseline = GetRegisteredCount();
    ThreadPool pool(1, 0, 0, 0, k_all);
    Latch latch;
    Task task;
    task.latch = &latch;
    task.sleepMs = 30;
    task.result = 17;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &task, &record, 0, 0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handle, nullptr);
    EXPECT_STREQ(record->name, "");
    EXPECT_TRUE(WaitUntil([&] { return task.started.load(); }));
    EXPECT_EQ(task.current.load(), record); // the worker's current record is the task's
    EXPECT_EQ(record->threadId, task.tid.load());
    EXPECT_TRUE(IsRunning(record));

    latch.Open();
    EXPECT_TRUE(Join(record));
    EXPECT_TRUE(task.finished);
    EXPECT_EQ(record->exitCode, 17u);
    EXPECT_FALSE(IsRunning(record));
    EXPECT_TRUE(Join(record));
    ReleaseThread(record);
    EXPECT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 1; }));
    // One worker's own record beside the baseline; the task's record goes
    // once the worker has let go of it too.
    EXPECT_TRUE(WaitUntil([&] { return GetRegisteredCount() == baseline + 1; }));
    EXPECT_EQ(GetRegisteredCount(), baseline + 1);
}

TEST(ThreadPool, ConcurrentJoinsOfARunningTask)
{
    ThreadPool pool(0, 0, 0, 0, k_all);
    Latch latch;
    Task task;
    task.latch = &latch;
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &task, &record, 0, 0));
    std::vector<std::thread> joiners;
    for (int i = 0; i < 3; ++i)
        joiners.emplace_back(
            [&]
            {
                EXPECT_TRUE(Join(record));
                EXPECT_TRUE(task.finished);
            });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    latch.Open();
    for (auto& joiner : joiners)
        joiner.join();
    ReleaseThread(record);

    // The worker still takes tasks afterwards.
    Task next;
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &next, &record, 0, 0));
    Join(record);
    EXPECT_TRUE(next.finished);
    ReleaseThread(record);
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
}

namespace
{
struct JoinWatch
{
    std::atomic<bool> joined{false};
    bool sawJoin = false;
};
uint32_t WaitForTheJoin(void* argument)
{
    auto* watch = static_cast<JoinWatch*>(argument);
    watch->sawJoin = WaitUntil([watch] { return watch->joined.load(); }, 1000);
    return 0;
}
} // namespace

// The worker of a joined task is taken at once by the next task, which waits
// for the joiner: the join must return when its own task ends.
TEST(ThreadPool, AJoinReturnsWhenItsOwnTaskEndsThoughTheWorkerIsTakenAgain)
{
    ThreadPool pool(1, 1, 0, 0, k_all);
    for (int round = 0; round < 20; ++round)
    {
        Latch release;
        Task first;
        first.latch = &release;
        ThreadRecord* firstRecord = nullptr;
        // A joined task has ended; its worker is idle again a moment later.
        ASSERT_TRUE(WaitUntil([&] { return ThreadPool::Run(&pool, RunTask, &first, &firstRecord, 0, 0); }));
        ASSERT_TRUE(WaitUntil([&] { return first.started.load(); }));
        JoinWatch watch;
        std::thread joiner(
            [&]
            {
                Join(firstRecord);
                watch.joined = true;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the joiner is waiting
        release.Open();
        ThreadRecord* next = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return ThreadPool::Run(&pool, WaitForTheJoin, &watch, &next, 0, 0); }));
        EXPECT_TRUE(Join(next));
        joiner.join();
        EXPECT_TRUE(first.finished.load());
        ReleaseThread(firstRecord);
        ReleaseThread(next);
        ASSERT_TRUE(watch.sawJoin) << "round " << round;
    }
}

// A pool made without initial workers reuses its idle workers.
TEST(ThreadPool, AnEmptyPoolReusesItsIdleWorker)
{
    ThreadPool pool(0, 0, 0, 0, k_all);
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
    std::set<uint32_t> tids;
    for (int i = 0; i < 20; ++i)
    {
        Task task;
        ThreadRecord* record = nullptr;
        ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &task, &record, 0, 0));
        Join(record);
        ReleaseThread(record);
        tids.insert(task.tid);
        ASSERT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 1; }));
    }
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    EXPECT_EQ(tids.size(), 1u);
}

TEST(ThreadPool, TheLastIdledWorkerIsTakenFirst)
{
    ThreadPool pool(0, 0, 0, 0, k_all);
    Latch first, second;
    Task a, b;
    a.latch = &first;
    b.latch = &second;
    ThreadRecord* ra = nullptr;
    ThreadRecord* rb = nullptr;
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &a, &ra, 0, 0));
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &b, &rb, 0, 0));
    EXPECT_EQ(pool.GetWorkerCount(), 2u);
    ASSERT_TRUE(WaitUntil([&] { return a.started && b.started; }));
    first.Open();
    Join(ra);
    ASSERT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 1; }));
    second.Open();
    Join(rb);
    ASSERT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 2; }));

    Task c;
    ThreadRecord* rc = nullptr;
    ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &c, &rc, 0, 0));
    Join(rc);
    EXPECT_EQ(c.tid.load(), b.tid.load());
    for (ThreadRecord* record : {ra, rb, rc})
        ReleaseThread(record);
}

TEST(ThreadPool, ALimitOfTwoRefusesAThirdTaskWhileBothWorkersAreBusy)
{
    ThreadPool pool(0, 2, 0, 0, k_all);
    Latch latch;
    Task busy[2];
    ThreadRecord* records[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        busy[i].latch = &latch;
        ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &busy[i], &records[i], 0, 0));
    }
    Task third;
    ThreadRecord* refused = reinterpret_cast<ThreadRecord*>(1);
    EXPECT_FALSE(ThreadPool::Run(&pool, RunTask, &third, &refused, 0, 0));
    EXPECT_EQ(refused, nullptr);
    EXPECT_FALSE(ThreadPool::RunDetached(&pool, RunTask, &third, 0, 0));
    EXPECT_EQ(pool.GetWorkerCount(), 2u);

    latch.Open();
    for (ThreadRecord* record : records)
    {
        Join(record);
        ReleaseThread(record);
    }
    ASSERT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 2; }));
    ThreadRecord* record = nullptr;
    EXPECT_TRUE(ThreadPool::Run(&pool, RunTask, &third, &record, 0, 0));
    Join(record);
    ReleaseThread(record);
    EXPECT_TRUE(third.finished);
    EXPECT_EQ(pool.GetWorkerCount(), 2u);
}

TEST(ThreadPool, TheDefaultPoolHasNoLimitAndDetachedTasksFreeTheirRecords)
{
    ThreadPool* pool = ThreadPool::GetDefault();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ThreadPool::GetDefault(), pool);
    const size_t baseline = GetRegisteredCount();
    const size_t workersBefore = pool->GetWorkerCount();

    Latch latch;
    constexpr int k_tasks = 5;
    Task tasks[k_tasks];
    for (Task& task : tasks)
    {
        task.latch = &latch;
        ASSERT_TRUE(ThreadPool::RunDetached(nullptr, RunTask, &task, 0, 0));
    }
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            for (Task& task : tasks)
                if (!task.started)
                    return false;
            return true;
        }));
    EXPECT_GE(pool->GetWorkerCount(), static_cast<size_t>(k_tasks));
    std::set<uint32_t> tids;
    for (Task& task : tasks)
        tids.insert(task.tid);
    EXPECT_EQ(tids.size(), static_cast<size_t>(k_tasks));
    latch.Open();
    // Only the new workers' own records remain.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            return pool->GetIdleCount() == pool->GetWorkerCount() &&
                   GetRegisteredCount() == baseline + (pool->GetWorkerCount() - workersBefore);
        }));
}

TEST(ThreadPool, DestructionWaitsForABusyWorker)
{
    const size_t baseline = GetRegisteredCount();
    Task task;
    task.sleepMs = 100;
    {
        ThreadPool pool(2, 0, 0, 0, k_all);
        EXPECT_EQ(pool.GetWorkerCount(), 2u);
        EXPECT_EQ(pool.GetIdleCount(), 2u);
        ASSERT_TRUE(ThreadPool::RunDetached(&pool, RunTask, &task, 0, 0));
        ASSERT_TRUE(WaitUntil([&] { return task.started.load(); }));
    }
    EXPECT_TRUE(task.finished);
    EXPECT_EQ(GetRegisteredCount(), baseline);
}

TEST(ThreadPool, AHeldTaskNeverRunsAndReleasingItFreesTheWorker)
{
    const size_t baseline = GetRegisteredCount();
    Task held;
    {
        ThreadPool pool(0, 1, 0, 0, k_all);
        ThreadRecord* record = nullptr;
        ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &held, &record, THREAD_START_HELD, 0));
        EXPECT_EQ(record->state, THREAD_STATE_HELD);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(held.started);
        ReleaseThread(record);
        ASSERT_TRUE(WaitUntil([&] { return pool.GetIdleCount() == 1; }));

        Task next;
        ASSERT_TRUE(ThreadPool::Run(&pool, RunTask, &next, &record, 0, 0));
        Join(record);
        ReleaseThread(record);
        EXPECT_TRUE(next.finished);
    }
    EXPECT_FALSE(held.started);
    EXPECT_EQ(GetRegisteredCount(), baseline);
}

namespace
{
struct PriorityTask
{
    int32_t lowerTo = -1; // level the task sets, or -1
    int32_t seen = -1;    // level GetPriority reports inside the task
    bool setResult = false;
    int niceInside = 0;
    uint32_t tid = 0;
    Affinity affinity{-1, 0}; // affinity the task sets, or kind -1
};

uint32_t PriorityEntry(void* argument)
{
    auto* task = static_cast<PriorityTask*>(argument);
    task->tid = ThreadTest::CurrentTid();
    ThreadRecord* self = GetCurrentThreadRecord();
    if (task->lowerTo >= 0)
        task->setResult = SetPriority(self, task->lowerTo);
    if (task->affinity.kind >= 0)
        SetAffinity(self, task->affinity);
    GetPriority(self, &task->seen);
    task->niceInside = NiceOf(task->tid);
    return 0;
}

void RunOn(ThreadPool& pool, PriorityTask& task)
{
    ThreadRecord* record = nullptr;
    ASSERT_TRUE(ThreadPool::Run(&pool, PriorityEntry, &task, &record, 0, 0));
    Join(record);
    ReleaseThread(record);
}

// A task lowers its own thread's priority (and narrows its affinity); the
// next task on the same worker finds neither. Returns a failure text or "".
std::string CheckTaskDoesNotLeaveItsPriority(bool expectAdvisory)
{
    ThreadPool pool(1, 1, 0, 0, k_all);
    PriorityTask before;
    RunOn(pool, before);
    if (before.seen != PRIORITY_NORMAL)
        return "worker does not start at normal: " + std::to_string(before.seen);
    const int baseNice = before.niceInside;

    cpu_set_t allowed;
    sched_getaffinity(0, sizeof(allowed), &allowed);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed))
        ++cpu;

    PriorityTask lowering;
    lowering.lowerTo = 1;
    lowering.affinity = Affinity{AFFINITY_ONE_PROCESSOR, cpu};
    RunOn(pool, lowering);
    if (lowering.tid != before.tid)
        return "not the same worker";
    if (!lowering.setResult)
        return "SetPriority refused a lowering";
    if (lowering.seen != 1)
        return "GetPriority inside the task: " + std::to_string(lowering.seen);
    if (expectAdvisory != (lowering.niceInside == baseNice))
        return "nice inside the task: " + std::to_string(lowering.niceInside);

    PriorityTask after;
    RunOn(pool, after);
    if (after.tid != before.tid)
        return "not the same worker afterwards";
    if (after.seen != PRIORITY_NORMAL)
        return "worker left at level " + std::to_string(after.seen);
    if (after.niceInside != baseNice)
        return "worker left at nice " + std::to_string(after.niceInside);
    cpu_set_t now;
    sched_getaffinity(static_cast<pid_t>(after.tid), sizeof(now), &now);
    if (!CPU_EQUAL(&now, &allowed))
        return "worker left with a narrowed affinity";
    return "";
}

bool DropNicePrivilege()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    if (syscall(SYS_capset, &header, data) != 0)
        return false;
    rlimit limit{0, 0};
    return setrlimit(RLIMIT_NICE, &limit) == 0;
}
} // namespace

TEST(ThreadPoolPriority, ATaskThatLowersItsPriorityDoesNotLeaveTheWorkerThere)
{
    // Privileged (CI runs as root): the system's priority really changes and
    // is put back. Without privilege the lowering stays advisory.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    const bool privileged = (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
    EXPECT_EQ(CheckTaskDoesNotLeaveItsPriority(!privileged), "");
}

TEST(ThreadPoolPriority, InANicedProcessTheLevelsBelowNormalStayApart)
{
    // Started niced, the process's normal is nice 10, and idle and the level
    // above it both clamp to nice 19: the lowered task must still read back
    // the level it set, and the worker must go back to normal.
    if (std::getenv("TAVRENIK_NICED_CHILD") != nullptr)
        GTEST_SKIP() << "runs from its parent only";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    // The child runs at nice 10 whatever this process runs at.
    const std::string command =
        "TAVRENIK_NICED_CHILD=1 nice -n " + std::to_string(10 - current) + " '" + self +
        "' --gtest_filter=ThreadPoolPriority.ATaskThatLowersItsPriorityDoesNotLeaveTheWorkerThere"
        " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ThreadPoolPriority, WithoutPrivilegeALoweringStaysAdvisory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!DropNicePrivilege())
                _exit(2);
            const std::string failure = CheckTaskDoesNotLeaveItsPriority(true);
            if (!failure.empty())
            {
                fprintf(stderr, "%s\n", failure.c_str());
                _exit(1);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
struct GroupJob
{
    std::mutex mutex;
    std::vector<int> calls;
    std::set<uint32_t> tids;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
};

void GroupEntry(void* argument, uint32_t index)
{
    auto* job = static_cast<GroupJob*>(argument);
    const int inside = ++job->inside;
    int most = job->most;
    while (inside > most && !job->most.compare_exchange_weak(most, inside))
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        ++job->calls[index];
        job->tids.insert(ThreadTest::CurrentTid());
    }
    --job->inside;
}
} // namespace

TEST(WorkerGroup, EveryCoreWorkerRunsTheJobOnceAndTheGroupEndsThemAll)
{
    const size_t baseline = GetRegisteredCount();
    {
        WorkerGroup group;
        Tavrenik::System::CountProcessorCores();
        uint32_t cores = Tavrenik::System::GetCoreCount();
        EXPECT_EQ(group.GetCount(), cores == 0 ? 1u : cores);
        EXPECT_EQ(GetRegisteredCount(), baseline + group.GetCount());

        for (int round = 0; round < 3; ++round)
        {
            GroupJob job;
            job.calls.assign(group.GetCount(), 0);
            group.RunAll(GroupEntry, &job);
            EXPECT_EQ(job.inside.load(), 0); // RunAll returned after every worker
            EXPECT_EQ(job.calls, std::vector<int>(group.GetCount(), 1));
            EXPECT_EQ(job.tids.size(), group.GetCount());
        }
    }
    EXPECT_EQ(GetRegisteredCount(), baseline);
}
