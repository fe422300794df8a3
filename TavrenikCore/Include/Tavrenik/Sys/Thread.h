// Threads of the core library: every thread of the program's own code is
// started here and gets a reference-counted record, a name the system and the
// debugger show, and a place in the registry of live threads. Also
// thread-local storage keys whose values are destroyed when their thread
// ends (core threads and threads the core did not start alike), pools of
// reusable worker threads, and worker groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Memory.h"

namespace Tavrenik::Thread
{

struct PoolWorker;
class ThreadPool;

// The platform thread behind a record (private to the thread unit).
struct ThreadHandle;

using ThreadFunction = uint32_t (*)(void* argument);

// Creation flags.
constexpr uint32_t THREAD_START_HELD = 1; // bit 0: the entry waits until the state is set

// Record states.
constexpr int32_t THREAD_STATE_HELD = 0;
constexpr int32_t THREAD_STATE_RUNNING = 1;
constexpr int32_t THREAD_STATE_ENDED = -1;

// Affinity kinds.
constexpr int32_t AFFINITY_ONE_PROCESSOR = 0;
constexpr int32_t AFFINITY_ALL_PROCESSORS = 1;

struct Affinity
{
    int32_t kind;  // AFFINITY_ONE_PROCESSOR or AFFINITY_ALL_PROCESSORS
    int32_t index; // processor index for AFFINITY_ONE_PROCESSOR
};

// Priority levels 0 (idle) to 6 (time-critical); 3 is normal.
constexpr int32_t PRIORITY_IDLE = 0;
constexpr int32_t PRIORITY_NORMAL = 3;
constexpr int32_t PRIORITY_TIME_CRITICAL = 6;

// One block from the platform heap: the fixed fields followed by the name.
// state and refCount change only atomically (Tavrenik::Atomic).
struct ThreadRecord
{
    ThreadHandle* handle;  // null for a pool task's record and the main thread's
    uint32_t threadId;     // the system's thread id (as in /proc/self/task)
    int32_t affinityKind;  // 0 one processor, 1 all processors (0 after creation)
    int32_t affinityIndex; // processor index for kind 0
    void* argument;        // passed to the entry
    ThreadFunction entry;  // the thread's body
    int32_t state;         // THREAD_STATE_*
    int32_t refCount;      // 2 at creation (creator and thread), 1 for the main thread
    uint32_t exitCode;     // the entry's result
    PoolWorker* worker;    // the worker running this task, or owning this record
    char name[];           // zero-terminated, "" when none
};

// Makes sure the registry is set up, then creates and starts a thread running
// entry(argument). On success *out holds the record (the caller owns one
// reference) and its state is 1 (0 with THREAD_START_HELD). On failure
// nothing is left behind, *out is null and the result false. The name (full
// length) stays in the record; the system is given its first 15 bytes.
bool CreateThread(ThreadFunction entry, void* argument, ThreadRecord** out, const char* name, uint32_t flags,
                  uint32_t stackSize);

// Allocates, fills (refCount 2, state 0, affinity 0/0) and registers a record.
ThreadRecord* NewRecord(ThreadFunction entry, void* argument, const char* name);
// Starts the platform thread of a record; stack size 0 is the default.
bool BeginThread(ThreadRecord* record, uint32_t flags, uint32_t stackSize);
// The body of every core thread (record as argument).
uint32_t ThreadEntry(ThreadRecord* record);

// Drops one reference; the last one closes the handle, unregisters and frees
// the record. Releasing a record that is still held (state 0) cancels it: its
// entry never runs and its thread ends. Always true.
bool ReleaseThread(ThreadRecord* record);

// Waits until the thread has wholly finished (its exit work done, its
// reference dropped), or until a pool task has finished. May be called any
// number of times; true at once for null and for a finished record. False for
// a record with nothing to wait for (the main thread's).
bool Join(ThreadRecord* record);

bool IsRunning(const ThreadRecord* record);
bool Sleep(uint32_t ms);

// Priority levels 0-6 (false for other levels or when the system refuses).
// A lowering that the process could not undo (no privilege to raise a thread
// back) is not given to the system: it is kept as an advisory level, which
// GetPriority reports until a later SetPriority replaces it.
bool SetPriority(ThreadRecord* record, int32_t level);
// Stores the thread's level in *level; leaves it unchanged when the thread's
// system priority is none of the seven levels.
void GetPriority(ThreadRecord* record, int32_t* level);

// Kind 0: processor index (0 <= index < processor count, and allowed to the
// process); kind 1: every processor the process may use. On success the
// record keeps the pair.
bool SetAffinity(ThreadRecord* record, const Affinity& affinity);
bool GetAffinity(const ThreadRecord* record, Affinity* out);

// Gives the system (and so the debugger) the name of a thread of this
// process, cut to 15 bytes.
void SetDebuggerThreadName(const char* name, uint32_t threadId);

// The calling thread's record; for a pool worker, the record of the task it
// runs; null for a thread that the core did not create.
ThreadRecord* GetCurrentThreadRecord();

// Sets up the registry once (the calling thread's record becomes the main
// thread's record). Every thread and TLS operation calls it.
void InitRegistry();

// Shut-down of "Tavrenik::Thread": runs the calling thread's thread-local
// destroy work, frees the main thread's record, destroys the default pool.
void Shutdown();

// Runs the destroy callback of every key that has one and a value on the
// calling thread (the value is cleared first).
void ThreadExitCleanup();

// Diagnostics: the number of registered (live) records, and whether a record
// is registered.
size_t GetRegisteredCount();
bool IsRegistered(const ThreadRecord* record);

// ---------------------------------------------------------------------------
// Thread-local storage.

using TLSDestroyFunction = void (*)(void* value);
using TLSFactoryFunction = void* (*)(void* factoryArgument);

// A key, usually a static. slot holds the complement of the platform key, so
// a zero-initialised key is not allocated. Read and written atomically. An
// allocated key stays in the key table for the rest of the run, so it must
// live as long (a static).
struct TLSKey
{
    uint32_t slot;
    TLSDestroyFunction destroy;
};

bool TLSSlotIsAllocated(uint32_t slot);

// Allocates the key and enters it in the key table.
bool TLSAlloc(TLSKey* key, TLSDestroyFunction destroy);
// The calling thread's value (null when none or the key is not allocated).
void* TLSGetValue(TLSKey* key);
// Allocates the key on first use; makes the calling thread's value with
// factory(factoryArgument) when it has none.
void* TLSGetOrCreate(TLSKey* key, TLSFactoryFunction factory, void* factoryArgument,
                     TLSDestroyFunction destroy);
// Sets the calling thread's value. On a thread that the core did not create,
// a value with a destroy callback is also kept in the non-Core table (it
// grows with the number of such threads) so that it is destroyed when the
// thread ends; setting the key again replaces that entry, and null removes it.
void TLSSetValue(TLSKey* key, void* value);

// Diagnostics: the number of non-Core entries in use.
int GetNonCoreEntryCount();

// ---------------------------------------------------------------------------
// Pools of reusable worker threads.

struct PoolWorker
{
    ThreadRecord* thread; // the worker's own record
    ThreadPool* pool;
    Lock::Event wake;   // auto-reset
    Lock::Event ready;  // auto-reset
    ThreadRecord* task; // current task record (atomic)
    ThreadFunction taskFunction;
    void* taskArgument;
    int32_t savedPriority;
    Affinity savedAffinity;
};

class ThreadPool
{
public:
    // initialWorkers are started at once (named, with the pool's affinity)
    // and left idle; workerLimit 0 means no limit. The two words are unused.
    ThreadPool(uint32_t initialWorkers, uint32_t workerLimit, uint32_t unused1, uint32_t unused2,
               const Affinity& affinity);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs function(argument) on a worker of the pool (the default pool when
    // pool is null). *out receives the task record (the caller owns one
    // reference). False when no worker can be had.
    static bool Run(ThreadPool* pool, ThreadFunction function, void* argument, ThreadRecord** out,
                    uint32_t flags, uint32_t stackSize);
    // Run, then release the task record.
    static bool RunDetached(ThreadPool* pool, ThreadFunction function, void* argument, uint32_t flags,
                            uint32_t stackSize);
    // An idle worker, else a new one within the limit; null when none.
    static PoolWorker* GetWorker(ThreadPool* pool, uint32_t flags, uint32_t stackSize);

    // The default pool (one worker, no limit, all processors), made on first
    // use; null when it cannot be made.
    static ThreadPool* GetDefault();
    // Destroys the default pool (the shut-down of "Tavrenik::Thread").
    static void DestroyDefault();

    // Diagnostics.
    size_t GetWorkerCount();
    size_t GetIdleCount();

private:
    friend uint32_t PoolWorkerMain(void* argument);
    PoolWorker* CreateWorker(uint32_t flags, uint32_t stackSize);
    void DestroyWorker(PoolWorker* worker);

    int32_t m_open; // non-zero while the pool hands out workers
    uint32_t m_workerLimit;
    Lock::Mutex m_lock;
    Memory::Vector<PoolWorker*> m_idle; // a stack: the last idled is taken first
    Memory::Vector<PoolWorker*> m_workers;
    Affinity m_affinity;
};

uint32_t PoolWorkerMain(void* argument);

// ---------------------------------------------------------------------------
// Worker groups: one worker per processor core, all running the same job.

using GroupFunction = void (*)(void* argument, uint32_t workerIndex);

struct GroupWorker
{
    ThreadRecord* thread;
    Lock::Event wake;   // a job (or the end) is due
    Lock::Event second; // the job is done
    int32_t run;        // cleared to make the worker leave (atomic)
};

class WorkerGroup
{
public:
    // Probes the processor and starts one worker per core.
    WorkerGroup();
    ~WorkerGroup();
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    uint32_t GetCount() const { return m_count; }
    // Every worker runs function(argument, its index) once; returns when all
    // have finished. One job at a time (serialised by the group's lock).
    void RunAll(GroupFunction function, void* argument);

private:
    friend uint32_t GroupWorkerMain(void* argument);
    struct Start; // what a worker's thread is given: its group and index

    Lock::Mutex m_lock;
    GroupWorker* m_workers;
    uint32_t m_count;
    Start* m_starts;
    GroupFunction m_function;
    void* m_argument;
};

uint32_t GroupWorkerMain(void* argument);

} // namespace Tavrenik::Thread

namespace Tavrenik::ThreadLocalStorage
{

// Shut-down of "Tavrenik::ThreadLocalStorage": runs the destroy callback of
// every remaining non-Core entry and clears the table.
void Shutdown();

} // namespace Tavrenik::ThreadLocalStorage
