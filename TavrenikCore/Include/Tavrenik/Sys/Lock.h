// Locks, events and atomics of the core library: a re-entrant mutex with a
// debug word that catches use before creation or after destruction, an
// auto-reset event, scoped guards, and interlocked counters with the two
// lock-free idioms the core library builds on (lazy one-time creation and a
// spin lock on a counter).
#pragma once

#include <cstdint>
#include <pthread.h>

#include "Tavrenik/Sys/Debug.h"

namespace Tavrenik::Lock
{

// A re-entrant mutex used in place. `debug` is the first word: non-zero once
// the mutex is created, zeroed again when it is destroyed. A zero-initialised
// Mutex (a static one, say) is therefore "not created".
struct Mutex
{
    void* debug;
    pthread_mutex_t native;
};

// The platform object behind an event handle (private to the lock unit).
struct EventObject;

// An auto-reset event: one handle, created not signalled.
struct Event
{
    EventObject* handle;
};

// The time-out that means "wait without limit".
constexpr uint32_t WAIT_INFINITE = 0xFFFFFFFFu;

void MutexCreate(Mutex& mutex);
void MutexDestroy(Mutex& mutex);

// Enter and leave report "mutex.debug != NULL" on a mutex that is not created;
// the operation is then skipped.
inline void MutexEnter(Mutex& mutex)
{
    if (mutex.debug == nullptr)
    {
        ::Tavrenik::Debug::AssertMessage("mutex.debug != NULL", "", __FILE__, __LINE__);
        return;
    }
    pthread_mutex_lock(&mutex.native);
}

inline void MutexLeave(Mutex& mutex)
{
    if (mutex.debug == nullptr)
    {
        ::Tavrenik::Debug::AssertMessage("mutex.debug != NULL", "", __FILE__, __LINE__);
        return;
    }
    pthread_mutex_unlock(&mutex.native);
}

// Creates the event (auto-reset, not signalled) and returns its handle
// (null after the assertion "event.handle != NULL" when it cannot be made).
EventObject* EventCreate(Event& event);
// Signals the event: releases one waiter, or stays pending until the next
// wait when nobody waits; repeated Sets coalesce.
bool EventSet(Event& event);
// Waits until the event is signalled and clears it.
void EventWait(Event& event);
// Waits at most ms milliseconds (WAIT_INFINITE: no limit); true when the
// event was signalled (and is now cleared), false on time-out.
bool EventWaitTimeout(uint32_t ms, Event& event);
// Closes the handle and clears it, so a later use is reported.
bool EventDestroy(Event& event);

// Scoped guard: enters on construction when lockNow, and leaves on
// destruction only when it entered.
class MutexGuard
{
public:
    explicit MutexGuard(Mutex& mutex, bool lockNow = true) : m_mutex(&mutex), m_locked(lockNow)
    {
        if (m_locked)
            MutexEnter(*m_mutex);
    }
    ~MutexGuard()
    {
        if (m_locked)
            MutexLeave(*m_mutex);
    }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex* m_mutex;
    bool m_locked;
};

// Plain scoped lock: always enters and always leaves.
class ScopedLock
{
public:
    explicit ScopedLock(Mutex& mutex) : m_mutex(&mutex) { MutexEnter(*m_mutex); }
    ~ScopedLock() { MutexLeave(*m_mutex); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_mutex;
};

// Sleeps ms milliseconds; 0 yields the rest of the time slice.
void Sleep(uint32_t ms);

} // namespace Tavrenik::Lock

namespace Tavrenik::Atomic
{

// Interlocked operations on signed 32-bit counters; every one is a full
// barrier. Counters are plain int32_t so that they can live in C-style
// records; read and write them elsewhere only through Load and Store.
inline int32_t Increment(int32_t* counter)
{
    return __atomic_add_fetch(counter, 1, __ATOMIC_SEQ_CST);
}
inline int32_t Decrement(int32_t* counter)
{
    return __atomic_sub_fetch(counter, 1, __ATOMIC_SEQ_CST);
}

// True when *target held expected (and now holds newValue).
inline bool CompareExchange(int32_t expected, int32_t newValue, int32_t* target)
{
    return __atomic_compare_exchange_n(target, &expected, newValue, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}

inline int32_t Load(const int32_t* counter)
{
    return __atomic_load_n(counter, __ATOMIC_SEQ_CST);
}
inline void Store(int32_t* counter, int32_t value)
{
    __atomic_store_n(counter, value, __ATOMIC_SEQ_CST);
}

// Lazy one-time creation: the first caller to count 1 runs create() and sets
// the flag; every other caller sleeps 1 ms at a time until the flag is set.
template <class CreateFunction> void CreateOnce(int32_t* created, int32_t* counter, CreateFunction&& create)
{
    if (Load(created))
        return;
    if (Increment(counter) == 1)
    {
        create();
        Store(created, 1);
        return;
    }
    while (!Load(created))
        ::Tavrenik::Lock::Sleep(1);
}

// Spin lock on a counter: holds when the increment gives 1; otherwise backs
// out, yields and tries again. Released by one decrement.
inline void SpinLockAcquire(int32_t* counter)
{
    while (Increment(counter) != 1)
    {
        Decrement(counter);
        ::Tavrenik::Lock::Sleep(0);
    }
}
inline void SpinLockRelease(int32_t* counter)
{
    Decrement(counter);
}

} // namespace Tavrenik::Atomic

namespace Tavrenik::Event
{

// Member-style wrappers for objects that hold an event (threads, downloads).
inline bool Set(Lock::Event& event)
{
    return Lock::EventSet(event);
}
inline void Wait(Lock::Event& event)
{
    Lock::EventWait(event);
}
inline bool TimedWait(Lock::Event& event, uint32_t ms)
{
    return Lock::EventWaitTimeout(ms, event);
}

} // namespace Tavrenik::Event
