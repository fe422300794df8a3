// Core threads over pthreads: reference-counted records in a registry of live
// threads, the start gate, joining, names, priorities and affinity.
//
// Every core thread has a handle object of our own around its pthread. Join
// joins the pthread once (later joins return at once), so it returns only
// when the thread has wholly finished; whoever drops a record's last
// reference closes the handle and detaches a pthread that nobody joined.
#include "ThreadInternal.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Process.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tavrenik::Thread
{

struct ThreadHandle
{
    pthread_t thread;
    Lock::Mutex joinLock; // guards joined
    bool joined;
    Lock::Event started;   // set by the new thread once its id and name are in place
    int32_t advisoryLevel; // a priority level kept without the system (-1: none); atomic
    // The level last set through the system (-1: none); atomic. In a niced
    // process several levels can clamp to one nice value, and this tells
    // them apart.
    int32_t systemLevel;
};

namespace
{

// On the platform heap, like the records themselves: a core thread may end
// after the core heap's shut-down at exit (the process reaper may still be
// polling then), and unregistering it must neither go to a heap that is gone
// nor race the heap's teardown.
using LiveSet = std::set<ThreadRecord*>;

// Registry set-up state.
constinit int32_t s_initialised = 0;
constinit int32_t s_initCounter = 0;
constinit Lock::Mutex s_registryLock{};
constinit Lock::Mutex s_setLock{};
constinit LiveSet* s_live = nullptr; // guarded by s_setLock; exists while it holds records
pthread_key_t s_currentKey;
constinit ThreadRecord* s_mainRecord = nullptr; // guarded by s_registryLock
// The main thread has no handle in its record; this stands for it.
constinit ThreadHandle s_mainHandle{};
// What the process may run on, and its priority at set-up (the base of the
// priority levels).
cpu_set_t s_allowedProcessors;
int s_baseNice = 0;

constexpr int k_thread_name_limit = 15; // bytes the system keeps of a name

// Nice offsets of the levels 0 (idle) to 6 (time-critical), from the base.
constexpr int k_level_offsets[7] = {19, 10, 5, 0, -5, -10, -20};

int LevelNice(int32_t level)
{
    int nice = s_baseNice + k_level_offsets[level];
    if (nice < -20)
        nice = -20;
    if (nice > 19)
        nice = 19;
    return nice;
}

void Register(ThreadRecord* record)
{
    Lock::ScopedLock lock(s_setLock);
    if (s_live == nullptr)
        s_live = new LiveSet();
    try
    {
        s_live->insert(record);
    }
    catch (...)
    {
        if (s_live->empty())
        {
            delete s_live;
            s_live = nullptr;
        }
        throw;
    }
}

void Unregister(ThreadRecord* record)
{
    Lock::ScopedLock lock(s_setLock);
    if (s_live == nullptr)
        return;
    s_live->erase(record);
    if (s_live->empty())
    {
        delete s_live;
        s_live = nullptr;
    }
}

void FreeHandle(ThreadHandle* handle)
{
    Lock::EventDestroy(handle->started);
    Lock::MutexDestroy(handle->joinLock);
    handle->~ThreadHandle();
    free(handle);
}

// The last reference: a pthread that nobody joined is detached, so that it
// leaves nothing behind when it ends.
void CloseHandle(ThreadHandle* handle)
{
    if (handle == nullptr)
        return;
    Lock::MutexEnter(handle->joinLock);
    const bool joined = handle->joined;
    Lock::MutexLeave(handle->joinLock);
    if (!joined)
        pthread_detach(handle->thread);
    FreeHandle(handle);
}

void FreeRecord(ThreadRecord* record)
{
    CloseHandle(record->handle);
    record->handle = nullptr;
    Unregister(record);
    free(record);
}

// The thread that a record's priority and affinity act on: a core thread's
// own, a pool task's worker thread, or the main thread.
ThreadHandle* PlatformThread(const ThreadRecord* record)
{
    // An ended thread's id may already belong to another thread.
    if (record == nullptr || Atomic::Load(&record->state) < 0)
        return nullptr;
    if (record->handle != nullptr)
        return record->handle;
    if (record->worker != nullptr && record->worker->thread != nullptr && record->worker->thread != record)
        return record->worker->thread->handle;
    Lock::ScopedLock lock(s_registryLock);
    return record == s_mainRecord ? &s_mainHandle : nullptr;
}

// Whether the calling thread could bring a thread back to the given nice
// value after lowering it: with CAP_SYS_NICE, or within RLIMIT_NICE.
bool CanRaiseBackTo(int nice)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) == 0 &&
        (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))))
        return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY)
        return true;
    return nice >= 20 - static_cast<long>(limit.rlim_cur);
}

// A new thread starts at the normal level on every processor the process may
// use, as a Win32 thread does, not with what its creator had (Linux threads
// inherit both). Without privilege a lowered creator's level stays.
void StartAsNormal()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && nice != LevelNice(PRIORITY_NORMAL))
        setpriority(PRIO_PROCESS, 0, LevelNice(PRIORITY_NORMAL));
    cpu_set_t current;
    if (CPU_COUNT(&s_allowedProcessors) != 0 &&
        pthread_getaffinity_np(pthread_self(), sizeof(current), &current) == 0 &&
        !CPU_EQUAL(&current, &s_allowedProcessors))
        pthread_setaffinity_np(pthread_self(), sizeof(s_allowedProcessors), &s_allowedProcessors);
}

void* PthreadStart(void* argument)
{
    auto* record = static_cast<ThreadRecord*>(argument);
    // The crash handler runs on it, also when the thread's own stack is spent.
    Debug::ThreadSignalStack signalStack;
    record->threadId = Internal::CurrentThreadId();
    StartAsNormal();
    if (record->name[0] != '\0')
        SetDebuggerThreadName(record->name, record->threadId);
    Lock::EventSet(record->handle->started);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(ThreadEntry(record)));
}

void CreateRegistry()
{
    Lock::MutexCreate(s_registryLock);
    Lock::MutexCreate(s_setLock);
    pthread_key_create(&s_currentKey, nullptr);
    Internal::InitThreadLocalStorage();

    CPU_ZERO(&s_allowedProcessors);
    if (sched_getaffinity(0, sizeof(s_allowedProcessors), &s_allowedProcessors) != 0)
        CPU_ZERO(&s_allowedProcessors);
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    s_baseNice = errno == 0 ? nice : 0;

    s_mainHandle.thread = pthread_self();
    s_mainHandle.advisoryLevel = -1;
    s_mainHandle.systemLevel = -1;
    ThreadRecord* main = Internal::CreateRecord(nullptr, nullptr, nullptr);
    if (main != nullptr)
    {
        main->threadId = Internal::CurrentThreadId();
        main->state = THREAD_STATE_RUNNING;
        main->refCount = 1;
        pthread_setspecific(s_currentKey, main);
    }
    s_mainRecord = main;
}

} // namespace

// ---------------------------------------------------------------------------

namespace Internal
{

Lock::Mutex& RegistryLock()
{
    return s_registryLock;
}

bool IsInitialised()
{
    return Atomic::Load(&s_initialised) != 0;
}

ThreadRecord* OwnRecord()
{
    if (!Atomic::Load(&s_initialised))
        return nullptr;
    return static_cast<ThreadRecord*>(pthread_getspecific(s_currentKey));
}

uint32_t CurrentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

ThreadRecord* CreateRecord(ThreadFunction entry, void* argument, const char* name)
{
    const size_t length = name != nullptr ? strlen(name) : 0;
    auto* record = static_cast<ThreadRecord*>(malloc(sizeof(ThreadRecord) + length + 1));
    if (record == nullptr)
        return nullptr;
    record->handle = nullptr;
    record->threadId = 0;
    record->affinityKind = AFFINITY_ONE_PROCESSOR;
    record->affinityIndex = 0;
    record->argument = argument;
    record->entry = entry;
    record->state = THREAD_STATE_HELD;
    record->refCount = 2;
    record->exitCode = 0;
    record->worker = nullptr;
    if (length != 0)
        memcpy(record->name, name, length);
    record->name[length] = '\0';
    try
    {
        Register(record);
    }
    catch (...)
    {
        free(record);
        return nullptr;
    }
    return record;
}

void DropReference(ThreadRecord* record)
{
    if (Atomic::Decrement(&record->refCount) == 0)
        FreeRecord(record);
}

} // namespace Internal

// ---------------------------------------------------------------------------

void InitRegistry()
{
    Atomic::CreateOnce(&s_initialised, &s_initCounter, CreateRegistry);
}

ThreadRecord* NewRecord(ThreadFunction entry, void* argument, const char* name)
{
    InitRegistry();
    return Internal::CreateRecord(entry, argument, name);
}

bool BeginThread(ThreadRecord* record, uint32_t flags, uint32_t stackSize)
{
    void* block = malloc(sizeof(ThreadHandle));
    if (block == nullptr)
        return false;
    auto* handle = new (block) ThreadHandle{};
    Lock::MutexCreate(handle->joinLock);
    handle->joined = false;
    handle->advisoryLevel = -1;
    handle->systemLevel = -1;
    if (Lock::EventCreate(handle->started) == nullptr)
    {
        Lock::MutexDestroy(handle->joinLock);
        free(handle);
        return false;
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize > 0)
    {
        size_t size = stackSize < static_cast<uint32_t>(PTHREAD_STACK_MIN) ? PTHREAD_STACK_MIN : stackSize;
        pthread_attr_setstacksize(&attributes, size);
    }
    // A thread that is not held passes the start gate at once.
    if ((flags & THREAD_START_HELD) == 0)
        Atomic::Store(&record->state, THREAD_STATE_RUNNING);
    record->handle = handle;
    const int result = pthread_create(&handle->thread, &attributes, PthreadStart, record);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        record->handle = nullptr;
        Atomic::Store(&record->state, THREAD_STATE_HELD);
        Lock::EventDestroy(handle->started);
        Lock::MutexDestroy(handle->joinLock);
        free(handle);
        return false;
    }
    // The id (and the name) are in place once the thread has started.
    Lock::EventWait(handle->started);
    return true;
}

bool CreateThread(ThreadFunction entry, void* argument, ThreadRecord** out, const char* name, uint32_t flags,
                  uint32_t stackSize)
{
    if (out != nullptr)
        *out = nullptr;
    InitRegistry();
    ThreadRecord* record = Internal::CreateRecord(entry, argument, name);
    if (record == nullptr)
        return false;
    if (!BeginThread(record, flags, stackSize))
    {
        Unregister(record);
        free(record);
        return false;
    }
    if (out != nullptr)
        *out = record;
    else
        Internal::DropReference(record); // nobody keeps the creator's reference
    return true;
}

uint32_t ThreadEntry(ThreadRecord* record)
{
    pthread_setspecific(s_currentKey, record);
    // The start gate: a held record waits; one released while held (-1)
    // never runs its entry.
    int32_t state;
    while ((state = Atomic::Load(&record->state)) == THREAD_STATE_HELD)
        Lock::Sleep(1);
    if (state > 0 && record->entry != nullptr)
        record->exitCode = record->entry(record->argument);
    ThreadExitCleanup();
    const uint32_t exitCode = record->exitCode;
    Atomic::Store(&record->state, THREAD_STATE_ENDED);
    pthread_setspecific(s_currentKey, nullptr);
    Internal::DropReference(record);
    return exitCode;
}

bool ReleaseThread(ThreadRecord* record)
{
    if (record == nullptr)
        return true;
    if (Atomic::CompareExchange(THREAD_STATE_HELD, THREAD_STATE_ENDED, &record->state))
    {
        // A held pool task: let its worker clear it.
        PoolWorker* worker = record->worker;
        if (worker != nullptr && worker->thread != record)
            Lock::EventSet(worker->wake);
    }
    Internal::DropReference(record);
    return true;
}

bool Join(ThreadRecord* record)
{
    if (record == nullptr)
        return true;
    if (ThreadHandle* handle = record->handle)
    {
        if (pthread_equal(handle->thread, pthread_self()))
            return false; // a thread cannot wait for its own end
        Lock::ScopedLock lock(handle->joinLock);
        if (!handle->joined)
        {
            pthread_join(handle->thread, nullptr);
            handle->joined = true;
        }
        return true;
    }
    if (Atomic::Load(&record->state) < 0)
        return true;
    PoolWorker* worker = record->worker;
    if (worker != nullptr && worker->thread != record)
    {
        Internal::WaitForTaskEnd(record);
        return true;
    }
    return false; // the main thread's record: nothing to wait for
}

bool IsRunning(const ThreadRecord* record)
{
    return record != nullptr && Atomic::Load(&record->state) >= 0;
}

bool Sleep(uint32_t ms)
{
    Lock::Sleep(ms);
    return true;
}

bool SetPriority(ThreadRecord* record, int32_t level)
{
    if (level < PRIORITY_IDLE || level > PRIORITY_TIME_CRITICAL)
        return false;
    ThreadHandle* platform = PlatformThread(record);
    if (platform == nullptr || record->threadId == 0)
        return false;
    const id_t tid = static_cast<id_t>(record->threadId);
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return false;
    const int target = LevelNice(level);
    if (target > current && !CanRaiseBackTo(current))
    {
        // Lowering that could never be undone: keep it as advice only.
        __atomic_store_n(&platform->advisoryLevel, level, __ATOMIC_SEQ_CST);
        return true;
    }
    if (setpriority(PRIO_PROCESS, tid, target) != 0)
        return false;
    __atomic_store_n(&platform->systemLevel, level, __ATOMIC_SEQ_CST);
    __atomic_store_n(&platform->advisoryLevel, -1, __ATOMIC_SEQ_CST);
    return true;
}

void GetPriority(ThreadRecord* record, int32_t* level)
{
    ThreadHandle* platform = PlatformThread(record);
    if (platform == nullptr || level == nullptr || record->threadId == 0)
        return;
    const int32_t advisory = __atomic_load_n(&platform->advisoryLevel, __ATOMIC_SEQ_CST);
    if (advisory >= 0)
    {
        *level = advisory;
        return;
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(record->threadId));
    if (errno != 0)
        return;
    const int32_t set = __atomic_load_n(&platform->systemLevel, __ATOMIC_SEQ_CST);
    if (set >= 0 && LevelNice(set) == nice)
    {
        *level = set;
        return;
    }
    if (nice == LevelNice(PRIORITY_NORMAL))
    {
        *level = PRIORITY_NORMAL;
        return;
    }
    for (int32_t candidate = PRIORITY_IDLE; candidate <= PRIORITY_TIME_CRITICAL; ++candidate)
    {
        if (LevelNice(candidate) == nice)
        {
            *level = candidate;
            return;
        }
    }
}

namespace
{
bool ValidAffinity(const Affinity& affinity)
{
    if (affinity.kind == AFFINITY_ONE_PROCESSOR)
        return affinity.index >= 0 && static_cast<uint32_t>(affinity.index) < System::GetProcessorCount() &&
               affinity.index < CPU_SETSIZE;
    return affinity.kind == AFFINITY_ALL_PROCESSORS;
}
} // namespace

bool SetAffinity(ThreadRecord* record, const Affinity& affinity)
{
    InitRegistry();
    ThreadHandle* platform = PlatformThread(record);
    if (platform == nullptr || !ValidAffinity(affinity))
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (affinity.kind == AFFINITY_ONE_PROCESSOR)
    {
        if (!CPU_ISSET(affinity.index, &s_allowedProcessors))
            return false;
        CPU_SET(affinity.index, &set);
    }
    else
    {
        set = s_allowedProcessors;
        if (CPU_COUNT(&set) == 0)
            return false;
    }
    if (pthread_setaffinity_np(platform->thread, sizeof(set), &set) != 0)
        return false;
    __atomic_store_n(&record->affinityKind, affinity.kind, __ATOMIC_SEQ_CST);
    __atomic_store_n(&record->affinityIndex, affinity.index, __ATOMIC_SEQ_CST);
    return true;
}

bool GetAffinity(const ThreadRecord* record, Affinity* out)
{
    if (record == nullptr || out == nullptr)
        return false;
    const Affinity kept{__atomic_load_n(&record->affinityKind, __ATOMIC_SEQ_CST),
                        __atomic_load_n(&record->affinityIndex, __ATOMIC_SEQ_CST)};
    if (!ValidAffinity(kept))
        return false;
    *out = kept;
    return true;
}

void SetDebuggerThreadName(const char* name, uint32_t threadId)
{
    if (name == nullptr || name[0] == '\0' || threadId == 0)
        return;
    char cut[k_thread_name_limit + 1];
    size_t length = strnlen(name, k_thread_name_limit);
    memcpy(cut, name, length);
    cut[length] = '\0';
    if (threadId == Internal::CurrentThreadId())
    {
        prctl(PR_SET_NAME, cut, 0, 0, 0);
        return;
    }
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/task/%u/comm", threadId);
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return;
    ssize_t written = write(file, cut, length);
    (void)written;
    close(file);
}

ThreadRecord* GetCurrentThreadRecord()
{
    InitRegistry();
    auto* record = static_cast<ThreadRecord*>(pthread_getspecific(s_currentKey));
    if (record != nullptr && record->worker != nullptr && record->worker->thread == record)
    {
        if (ThreadRecord* task = __atomic_load_n(&record->worker->task, __ATOMIC_SEQ_CST))
            return task;
    }
    return record;
}

void Shutdown()
{
    if (!Atomic::Load(&s_initialised))
        return;
    Lock::MutexEnter(s_registryLock);
    ThreadRecord* main = s_mainRecord;
    Lock::MutexLeave(s_registryLock);
    if (main != nullptr)
    {
        ThreadExitCleanup();
        Lock::MutexEnter(s_registryLock);
        s_mainRecord = nullptr;
        Lock::MutexLeave(s_registryLock);
        if (pthread_getspecific(s_currentKey) == main)
            pthread_setspecific(s_currentKey, nullptr);
        Unregister(main);
        free(main);
    }
    ThreadPool::DestroyDefault();
}

size_t GetRegisteredCount()
{
    InitRegistry();
    Lock::ScopedLock lock(s_setLock);
    return s_live != nullptr ? s_live->size() : 0;
}

bool IsRegistered(const ThreadRecord* record)
{
    InitRegistry();
    Lock::ScopedLock lock(s_setLock);
    return s_live != nullptr && s_live->count(const_cast<ThreadRecord*>(record)) != 0;
}

} // namespace Tavrenik::Thread
