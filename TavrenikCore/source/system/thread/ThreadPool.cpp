// Pools of reusable worker threads and worker groups.
//
// A pool worker loops: it says it is ready, waits to be woken, runs the task
// it was given, puts its thread's priority and affinity back, ends the task's
// record and goes back on the pool's idle stack. A task is handed to a worker
// that the caller has seen ready, so a worker never holds two tasks.
//
// A worker group keeps one worker per processor core; all of them run the
// group's job together.
#include "ThreadInternal.h"

#include "Tavrenik/Sys/Process.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace Tavrenik::Thread
{

namespace
{

constexpr const char* k_pool_worker_name = "Tavrenik Thread Pool Worker";

constinit ThreadPool* s_defaultPool = nullptr; // guarded by the registry lock

template <class T> T* AllocateObject()
{
    void* block = Memory::AllocateWithFlags(sizeof(T), Memory::FLAG_ZERO_FILL);
    return static_cast<T*>(block);
}

ThreadRecord* LoadTask(PoolWorker* worker)
{
    return __atomic_load_n(&worker->task, __ATOMIC_SEQ_CST);
}
void StoreTask(PoolWorker* worker, ThreadRecord* task)
{
    __atomic_store_n(&worker->task, task, __ATOMIC_SEQ_CST);
}

// Joiners of pool tasks wait here for their own task's end, not for the
// worker's next ready signal (which the next Run may take). Never destroyed:
// workers may end tasks while the program exits.
struct TaskEnds
{
    std::mutex mutex;
    std::condition_variable ended;
};
TaskEnds& TheTaskEnds()
{
    static TaskEnds* ends = new TaskEnds();
    return *ends;
}

void EndTask(ThreadRecord* task)
{
    TaskEnds& ends = TheTaskEnds();
    {
        std::lock_guard<std::mutex> lock(ends.mutex);
        Atomic::Store(&task->state, THREAD_STATE_ENDED);
    }
    ends.ended.notify_all();
}

} // namespace

namespace Internal
{
void WaitForTaskEnd(ThreadRecord* task)
{
    TaskEnds& ends = TheTaskEnds();
    std::unique_lock<std::mutex> lock(ends.mutex);
    ends.ended.wait(lock, [task] { return Atomic::Load(&task->state) < 0; });
}
} // namespace Internal

ThreadPool::ThreadPool(uint32_t initialWorkers, uint32_t workerLimit, uint32_t, uint32_t,
                       const Affinity& affinity)
    // The pool is open from the start even without initial workers, so that
    // its idle workers are reused.
    : m_open(initialWorkers != 0 ? static_cast<int32_t>(initialWorkers) : 1),
      m_workerLimit(workerLimit), m_lock{}, m_affinity(affinity)
{
    InitRegistry();
    Lock::MutexCreate(m_lock);
    for (uint32_t i = 0; i < initialWorkers; ++i)
    {
        Lock::ScopedLock lock(m_lock);
        PoolWorker* worker = CreateWorker(0, 0);
        if (worker == nullptr)
            break;
        m_idle.push_back(worker);
    }
}

ThreadPool::~ThreadPool()
{
    {
        Lock::ScopedLock lock(m_lock);
        m_idle.clear();
        m_open = 0;
    }
    // Closed: nobody adds workers any more.
    for (PoolWorker* worker : m_workers)
        DestroyWorker(worker);
    {
        Lock::ScopedLock lock(m_lock);
        m_workers.clear();
        m_idle.clear();
    }
    Memory::Vector<PoolWorker*>().swap(m_idle);
    Memory::Vector<PoolWorker*>().swap(m_workers);
    Lock::MutexDestroy(m_lock);
}

// Called under the pool lock.
PoolWorker* ThreadPool::CreateWorker(uint32_t flags, uint32_t stackSize)
{
    auto* worker = AllocateObject<PoolWorker>();
    if (worker == nullptr)
        return nullptr;
    worker->pool = this;
    worker->savedPriority = PRIORITY_NORMAL;
    worker->savedAffinity = Affinity{-1, 0}; // none kept: nothing to put back
    try
    {
        // Room for every worker on the idle stack, so that pushing never fails.
        m_workers.reserve(m_workers.size() + 1);
        m_idle.reserve(m_workers.size() + 1);
    }
    catch (...)
    {
        Memory::FreeSimple(worker);
        return nullptr;
    }
    if (Lock::EventCreate(worker->wake) == nullptr)
    {
        Memory::FreeSimple(worker);
        return nullptr;
    }
    if (Lock::EventCreate(worker->ready) == nullptr)
    {
        Lock::EventDestroy(worker->wake);
        Memory::FreeSimple(worker);
        return nullptr;
    }
    // A held worker thread could never become ready: only tasks are held.
    if (!CreateThread(PoolWorkerMain, worker, &worker->thread, k_pool_worker_name, flags & ~THREAD_START_HELD,
                      stackSize))
    {
        Lock::EventDestroy(worker->ready);
        Lock::EventDestroy(worker->wake);
        Memory::FreeSimple(worker);
        return nullptr;
    }
    worker->thread->worker = worker;
    if (SetAffinity(worker->thread, m_affinity))
        GetAffinity(worker->thread, &worker->savedAffinity);
    GetPriority(worker->thread, &worker->savedPriority);
    m_workers.push_back(worker);
    return worker;
}

void ThreadPool::DestroyWorker(PoolWorker* worker)
{
    // No task: the worker leaves its loop. A busy worker finishes first.
    Lock::EventSet(worker->wake);
    Lock::EventWait(worker->ready);
    if (worker->taskFunction != nullptr)
        Debug::AssertMessage("taskFunction == NULL", "", __FILE__, __LINE__);
    Lock::EventSet(worker->wake);
    Join(worker->thread);
    ReleaseThread(worker->thread);
    Lock::EventDestroy(worker->wake);
    Lock::EventDestroy(worker->ready);
    Memory::FreeSimple(worker);
}

PoolWorker* ThreadPool::GetWorker(ThreadPool* pool, uint32_t flags, uint32_t stackSize)
{
    if (pool == nullptr)
        return nullptr;
    Lock::ScopedLock lock(pool->m_lock);
    if (pool->m_open == 0)
        return nullptr;
    if (!pool->m_idle.empty())
    {
        PoolWorker* worker = pool->m_idle.back();
        pool->m_idle.pop_back();
        return worker;
    }
    if (pool->m_workerLimit != 0 && pool->m_workers.size() >= pool->m_workerLimit)
        return nullptr;
    return pool->CreateWorker(flags, stackSize);
}

bool ThreadPool::Run(ThreadPool* pool, ThreadFunction function, void* argument, ThreadRecord** out,
                     uint32_t flags, uint32_t stackSize)
{
    if (out != nullptr)
        *out = nullptr;
    InitRegistry();
    if (pool == nullptr)
        pool = GetDefault();
    if (pool == nullptr || function == nullptr)
        return false;
    PoolWorker* worker = GetWorker(pool, flags, stackSize);
    if (worker == nullptr)
        return false;
    Lock::EventWait(worker->ready);

    ThreadRecord* task = Internal::CreateRecord(function, argument, nullptr);
    if (task == nullptr)
    {
        Lock::EventSet(worker->ready);
        Lock::ScopedLock lock(pool->m_lock);
        pool->m_idle.push_back(worker);
        return false;
    }
    const bool held = (flags & THREAD_START_HELD) != 0;
    task->threadId = worker->thread->threadId;
    if (!held)
        Atomic::Store(&task->state, THREAD_STATE_RUNNING);
    task->worker = worker;
    worker->thread->worker = worker;
    worker->taskFunction = function;
    worker->taskArgument = argument;
    StoreTask(worker, task);
    if (out != nullptr)
        *out = task;
    else
        Internal::DropReference(task); // nobody keeps the caller's reference
    if (!held)
        Lock::EventSet(worker->wake);
    return true;
}

bool ThreadPool::RunDetached(ThreadPool* pool, ThreadFunction function, void* argument, uint32_t flags,
                             uint32_t stackSize)
{
    ThreadRecord* task = nullptr;
    if (!Run(pool, function, argument, &task, flags, stackSize))
        return false;
    ReleaseThread(task);
    return true;
}

ThreadPool* ThreadPool::GetDefault()
{
    InitRegistry();
    Lock::ScopedLock lock(Internal::RegistryLock());
    if (s_defaultPool == nullptr)
    {
        void* block = Memory::AllocateSimple(sizeof(ThreadPool));
        if (block != nullptr)
            s_defaultPool = new (block) ThreadPool(1, 0, 0, 0, Affinity{AFFINITY_ALL_PROCESSORS, 0});
    }
    return s_defaultPool;
}

void ThreadPool::DestroyDefault()
{
    if (!Internal::IsInitialised())
        return;
    ThreadPool* pool;
    {
        Lock::ScopedLock lock(Internal::RegistryLock());
        pool = s_defaultPool;
        s_defaultPool = nullptr;
    }
    // Outside the lock: its tasks may still need the registry lock.
    if (pool != nullptr)
    {
        pool->~ThreadPool();
        Memory::FreeSimple(pool);
    }
}

size_t ThreadPool::GetWorkerCount()
{
    Lock::ScopedLock lock(m_lock);
    return m_workers.size();
}

size_t ThreadPool::GetIdleCount()
{
    Lock::ScopedLock lock(m_lock);
    return m_idle.size();
}

uint32_t PoolWorkerMain(void* argument)
{
    auto* worker = static_cast<PoolWorker*>(argument);
    ThreadRecord* self = Internal::OwnRecord();
    for (;;)
    {
        Lock::EventSet(worker->ready);
        Lock::EventWait(worker->wake);
        ThreadFunction function = worker->taskFunction;
        if (function == nullptr)
            break;
        ThreadRecord* task = LoadTask(worker);
        // A held task that is woken runs; one released while held does not.
        Atomic::CompareExchange(THREAD_STATE_HELD, THREAD_STATE_RUNNING, &task->state);
        if (Atomic::Load(&task->state) == THREAD_STATE_RUNNING)
            task->exitCode = function(worker->taskArgument);

        // The task may have changed the thread's priority or affinity.
        SetPriority(self, worker->savedPriority);
        SetAffinity(self, worker->savedAffinity);

        StoreTask(worker, nullptr);
        worker->taskFunction = nullptr;
        worker->taskArgument = nullptr;
        {
            Lock::ScopedLock lock(worker->pool->m_lock);
            worker->pool->m_idle.push_back(worker);
        }
        // Ended once the worker is idle again, so that a joiner can hand the
        // pool its next task at once. The next Run waits for the ready signal
        // at the top of the loop; this task's record is still ours here.
        EndTask(task);
        Internal::DropReference(task);
    }
    Lock::EventSet(worker->ready);
    return 0;
}

// ---------------------------------------------------------------------------

struct WorkerGroup::Start
{
    WorkerGroup* group;
    uint32_t index;
};

WorkerGroup::WorkerGroup()
    : m_lock{}, m_workers(nullptr), m_count(0), m_starts(nullptr), m_function(nullptr), m_argument(nullptr)
{
    Lock::MutexCreate(m_lock);
    System::ProbeProcessor();
    System::CountProcessorCores();
    uint32_t cores = System::GetCoreCount();
    if (cores == 0)
        cores = 1;
    m_workers = static_cast<GroupWorker*>(
        Memory::AllocateWithFlags(cores * sizeof(GroupWorker), Memory::FLAG_ZERO_FILL));
    m_starts = static_cast<Start*>(Memory::AllocateWithFlags(cores * sizeof(Start), Memory::FLAG_ZERO_FILL));
    if (m_workers == nullptr || m_starts == nullptr)
        return;
    for (uint32_t i = 0; i < cores; ++i)
    {
        GroupWorker& worker = m_workers[m_count];
        m_starts[m_count] = Start{this, m_count};
        if (Lock::EventCreate(worker.wake) == nullptr)
            break;
        if (Lock::EventCreate(worker.second) == nullptr)
        {
            Lock::EventDestroy(worker.wake);
            break;
        }
        Atomic::Store(&worker.run, 1);
        if (!CreateThread(GroupWorkerMain, &m_starts[m_count], &worker.thread, nullptr, 0, 0))
        {
            Lock::EventDestroy(worker.second);
            Lock::EventDestroy(worker.wake);
            break;
        }
        ++m_count;
    }
}

WorkerGroup::~WorkerGroup()
{
    for (uint32_t i = 0; i < m_count; ++i)
    {
        GroupWorker& worker = m_workers[i];
        Atomic::Store(&worker.run, 0);
        Lock::EventSet(worker.wake);
        Join(worker.thread);
        ReleaseThread(worker.thread);
        Lock::EventDestroy(worker.wake);
        Lock::EventDestroy(worker.second);
    }
    Memory::FreeSimple(m_workers);
    Memory::FreeSimple(m_starts);
    Lock::MutexDestroy(m_lock);
}

void WorkerGroup::RunAll(GroupFunction function, void* argument)
{
    if (function == nullptr)
        return;
    Lock::ScopedLock lock(m_lock);
    m_function = function;
    m_argument = argument;
    for (uint32_t i = 0; i < m_count; ++i)
        Lock::EventSet(m_workers[i].wake);
    for (uint32_t i = 0; i < m_count; ++i)
        Lock::EventWait(m_workers[i].second);
    m_function = nullptr;
    m_argument = nullptr;
}

uint32_t GroupWorkerMain(void* argument)
{
    auto* start = static_cast<WorkerGroup::Start*>(argument);
    WorkerGroup* group = start->group;
    GroupWorker& worker = group->m_workers[start->index];
    for (;;)
    {
        Lock::EventWait(worker.wake);
        if (!Atomic::Load(&worker.run))
            break;
        group->m_function(group->m_argument, start->index);
        Lock::EventSet(worker.second);
    }
    return 0;
}

} // namespace Tavrenik::Thread
