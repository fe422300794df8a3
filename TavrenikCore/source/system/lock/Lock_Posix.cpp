// Mutexes and auto-reset events over pthreads. A mutex is a recursive pthread
// mutex; an event is a mutex, a condition variable on CLOCK_MONOTONIC and a
// signalled flag, so a Set with no waiter stays pending until the next wait.
#include "Tavrenik/Sys/Lock.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <sched.h>

namespace Tavrenik::Lock
{

struct EventObject
{
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    bool signalled;
};

void MutexCreate(Mutex& mutex)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex.native, &attributes);
    pthread_mutexattr_destroy(&attributes);
    mutex.debug = &mutex.native;
}

void MutexDestroy(Mutex& mutex)
{
    if (mutex.debug == nullptr)
        return;
    pthread_mutex_destroy(&mutex.native);
    mutex.debug = nullptr;
}

EventObject* EventCreate(Event& event)
{
    event.handle = nullptr;
    auto* object = new (std::nothrow) EventObject;
    if (object != nullptr)
    {
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        const bool made = pthread_mutex_init(&object->mutex, nullptr) == 0;
        const bool madeCondition = made && pthread_cond_init(&object->condition, &attributes) == 0;
        pthread_condattr_destroy(&attributes);
        if (madeCondition)
        {
            object->signalled = false;
            event.handle = object;
        }
        else
        {
            if (made)
                pthread_mutex_destroy(&object->mutex);
            delete object;
        }
    }
    if (event.handle == nullptr)
        ::Tavrenik::Debug::AssertMessage("event.handle != NULL", "", __FILE__, __LINE__);
    return event.handle;
}

bool EventSet(Event& event)
{
    EventObject* object = event.handle;
    const bool success = object != nullptr;
    if (success)
    {
        pthread_mutex_lock(&object->mutex);
        object->signalled = true;
        pthread_cond_signal(&object->condition);
        pthread_mutex_unlock(&object->mutex);
    }
    else
        ::Tavrenik::Debug::AssertMessage("success", "", __FILE__, __LINE__);
    return success;
}

void EventWait(Event& event)
{
    EventObject* object = event.handle;
    if (object == nullptr)
    {
        ::Tavrenik::Debug::AssertMessage("result == WAIT_OBJECT_0", "", __FILE__, __LINE__);
        return;
    }
    pthread_mutex_lock(&object->mutex);
    while (!object->signalled)
        pthread_cond_wait(&object->condition, &object->mutex);
    object->signalled = false;
    pthread_mutex_unlock(&object->mutex);
}

bool EventWaitTimeout(uint32_t ms, Event& event)
{
    EventObject* object = event.handle;
    if (object == nullptr)
    {
        ::Tavrenik::Debug::AssertMessage("result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT", "", __FILE__,
                                         __LINE__);
        return false;
    }
    if (ms == WAIT_INFINITE)
    {
        EventWait(event);
        return true;
    }

    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    pthread_mutex_lock(&object->mutex);
    int result = 0;
    while (!object->signalled && result != ETIMEDOUT)
    {
        result = pthread_cond_timedwait(&object->condition, &object->mutex, &deadline);
        if (result != 0 && result != ETIMEDOUT && result != EINTR)
            break;
    }
    const bool signalled = object->signalled;
    object->signalled = false;
    pthread_mutex_unlock(&object->mutex);

    if (!signalled && result != 0 && result != ETIMEDOUT)
        ::Tavrenik::Debug::AssertMessage("result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT", "", __FILE__,
                                         __LINE__);
    return signalled;
}

bool EventDestroy(Event& event)
{
    EventObject* object = event.handle;
    const bool success = object != nullptr;
    if (success)
    {
        pthread_cond_destroy(&object->condition);
        pthread_mutex_destroy(&object->mutex);
        delete object;
        event.handle = nullptr;
    }
    else
        ::Tavrenik::Debug::AssertMessage("success", "", __FILE__, __LINE__);
    return success;
}

void Sleep(uint32_t ms)
{
    if (ms == 0)
    {
        sched_yield();
        return;
    }
    timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

} // namespace Tavrenik::Lock
