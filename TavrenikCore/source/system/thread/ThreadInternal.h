// What the thread unit's source files share: the registry lock (it also
// guards the thread-local key table and the non-Core entries), the calling
// thread's own record, and record helpers that do not set the registry up
// (they run inside its set-up).
#pragma once

#include "Tavrenik/Sys/Thread.h"

namespace Tavrenik::Thread::Internal
{

Lock::Mutex& RegistryLock();
// Whether the registry has been set up.
bool IsInitialised();

// The record in the current-thread key, without the pool-task substitution
// of GetCurrentThreadRecord (null on threads the core did not create).
ThreadRecord* OwnRecord();

// The system's id of the calling thread.
uint32_t CurrentThreadId();

// NewRecord without the registry set-up; null when out of memory.
ThreadRecord* CreateRecord(ThreadFunction entry, void* argument, const char* name);
// One reference less; the last one closes the handle, unregisters and frees.
void DropReference(ThreadRecord* record);

// Returns once the pool task has ended (its state is below zero); the caller
// holds a reference to it.
void WaitForTaskEnd(ThreadRecord* task);

// Thread-local storage's part of the registry set-up: the key whose
// destructor plays the thread-detach callback.
void InitThreadLocalStorage();

// For tests: while set, growing the non-Core table fails as it would on an
// exhausted heap, so a value that needs a new entry is refused.
void FailNonCoreGrowth(bool fail);

} // namespace Tavrenik::Thread::Internal
