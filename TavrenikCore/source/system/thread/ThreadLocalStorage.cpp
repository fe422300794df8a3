// Thread-local storage keys over pthread keys. A key's slot holds the
// complement of its pthread key, so a zero-initialised key is unallocated.
//
// Values are destroyed when their thread ends: a core thread runs the destroy
// callback of every key itself after its entry returns; values that threads
// the core did not start store with a destroy callback are noted in the
// non-Core table, and the destructor of one more pthread key (set on such a
// thread) runs and removes that thread's entries as it departs. The table
// grows with the number of such threads; only a failed growth refuses a value.
#include "ThreadInternal.h"

#include <pthread.h>

#include <atomic>
#include <new>
#include <vector>

namespace Tavrenik::Thread
{

namespace
{

constexpr int k_max_keys = 128;

struct NonCoreEntry
{
    uint32_t threadId;
    TLSKey* key; // which key the value belongs to, so setting it again replaces it
    void* value;
    TLSDestroyFunction destroy;
};

// Guarded by the registry lock.
TLSKey* s_keys[k_max_keys];
constinit int s_keyCount = 0;
// Plain heap storage (not the core allocator, which itself uses thread-local
// values through the error stack). Never destroyed: threads may still depart
// during static destruction.
std::vector<NonCoreEntry>& NonCoreTable()
{
    static auto* table = new std::vector<NonCoreEntry>();
    return *table;
}

// Its destructor is the thread-detach callback; its value is non-null on a
// thread that has non-Core entries.
pthread_key_t s_detachKey;

void* const k_has_entries = reinterpret_cast<void*>(1);

// Tests make the table's growth fail as an exhausted heap would.
std::atomic<bool> s_failGrowth{false};

pthread_key_t PlatformKey(uint32_t slot)
{
    return static_cast<pthread_key_t>(~slot);
}

uint32_t LoadSlot(const TLSKey* key)
{
    return __atomic_load_n(&key->slot, __ATOMIC_ACQUIRE);
}

void RemoveEntryAt(std::vector<NonCoreEntry>& table, size_t index)
{
    table[index] = table.back();
    table.pop_back();
}

// Runs on a departing thread that stored non-Core values.
void ThreadDetach(void*)
{
    const uint32_t threadId = Internal::CurrentThreadId();
    // A thread holds at most one entry per key.
    NonCoreEntry due[k_max_keys];
    int dueCount = 0;
    {
        Lock::ScopedLock lock(Internal::RegistryLock());
        std::vector<NonCoreEntry>& table = NonCoreTable();
        for (size_t i = 0; i < table.size();)
        {
            if (table[i].threadId == threadId && dueCount < k_max_keys)
            {
                due[dueCount++] = table[i];
                RemoveEntryAt(table, i);
            }
            else
                ++i;
        }
    }
    for (int i = 0; i < dueCount; ++i)
    {
        pthread_setspecific(PlatformKey(LoadSlot(due[i].key)), nullptr);
        due[i].destroy(due[i].value);
    }
}

} // namespace

namespace Internal
{
void InitThreadLocalStorage()
{
    pthread_key_create(&s_detachKey, ThreadDetach);
}

void FailNonCoreGrowth(bool fail)
{
    s_failGrowth.store(fail);
}
} // namespace Internal

bool TLSSlotIsAllocated(uint32_t slot)
{
    return slot != 0;
}

bool TLSAlloc(TLSKey* key, TLSDestroyFunction destroy)
{
    InitRegistry();
    Lock::ScopedLock lock(Internal::RegistryLock());
    const uint32_t slot = LoadSlot(key);
    if (TLSSlotIsAllocated(slot))
    {
        Debug::AssertMessage("!System_Thread::TLSSlotIsAllocated(slot)", "", __FILE__, __LINE__);
        return false;
    }
    pthread_key_t platformKey;
    if (s_keyCount >= k_max_keys || pthread_key_create(&platformKey, nullptr) != 0)
    {
        Debug::AssertMessage("!\"failed to allocate TLS\"", "", __FILE__, __LINE__);
        return false;
    }
    key->destroy = destroy;
    __atomic_store_n(&key->slot, ~static_cast<uint32_t>(platformKey), __ATOMIC_RELEASE);
    s_keys[s_keyCount++] = key;
    return true;
}

void* TLSGetValue(TLSKey* key)
{
    const uint32_t slot = LoadSlot(key);
    if (!TLSSlotIsAllocated(slot))
        return nullptr;
    return pthread_getspecific(PlatformKey(slot));
}

void* TLSGetOrCreate(TLSKey* key, TLSFactoryFunction factory, void* factoryArgument,
                     TLSDestroyFunction destroy)
{
    InitRegistry();
    uint32_t slot = LoadSlot(key);
    if (!TLSSlotIsAllocated(slot))
    {
        bool allocated = true;
        {
            Lock::ScopedLock lock(Internal::RegistryLock());
            if (!TLSSlotIsAllocated(LoadSlot(key)))
                allocated = TLSAlloc(key, destroy);
        }
        if (!allocated)
        {
            Debug::AssertMessage("!\"Unable to allocate thread-local storage\"", "", __FILE__, __LINE__);
            return nullptr;
        }
        slot = LoadSlot(key);
    }
    void* value = pthread_getspecific(PlatformKey(slot));
    if (value == nullptr)
    {
        value = factory(factoryArgument);
        if (value == nullptr)
        {
            Debug::AssertMessage("value != NULL", "", __FILE__, __LINE__);
            return nullptr;
        }
        TLSSetValue(key, value);
    }
    return value;
}

void TLSSetValue(TLSKey* key, void* value)
{
    InitRegistry();
    const uint32_t slot = LoadSlot(key);
    if (!TLSSlotIsAllocated(slot))
    {
        Debug::AssertMessage("Tavrenik::Thread::TLSSlotIsAllocated(slot)", "", __FILE__, __LINE__);
        return;
    }
    pthread_setspecific(PlatformKey(slot), value);
    if (key->destroy == nullptr || Internal::OwnRecord() != nullptr)
        return;

    // A thread the core did not start: keep one entry per key and thread.
    const uint32_t threadId = Internal::CurrentThreadId();
    {
        Lock::ScopedLock lock(Internal::RegistryLock());
        std::vector<NonCoreEntry>& table = NonCoreTable();
        for (size_t i = 0; i < table.size(); ++i)
        {
            if (table[i].threadId == threadId && table[i].key == key)
            {
                if (value != nullptr)
                {
                    table[i].value = value;
                    table[i].destroy = key->destroy;
                }
                else
                    RemoveEntryAt(table, i);
                return;
            }
        }
        if (value == nullptr)
            return;
        try
        {
            if (s_failGrowth.load())
                throw std::bad_alloc();
            table.push_back(NonCoreEntry{threadId, key, value, key->destroy});
            pthread_setspecific(s_detachKey, k_has_entries);
            return;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    // Refused: the slot keeps nothing that no one would destroy.
    pthread_setspecific(PlatformKey(slot), nullptr);
    Debug::AssertMessage("!\"ran out of non-Core TLS entries\"", "", __FILE__, __LINE__);
}

void ThreadExitCleanup()
{
    InitRegistry();
    // A destroy callback may store a new value; a few rounds catch those.
    for (int round = 0; round < 4; ++round)
    {
        TLSKey* keys[k_max_keys];
        int keyCount;
        {
            Lock::ScopedLock lock(Internal::RegistryLock());
            keyCount = s_keyCount;
            for (int i = 0; i < keyCount; ++i)
                keys[i] = s_keys[i];
        }
        bool destroyed = false;
        for (int i = 0; i < keyCount; ++i)
        {
            TLSDestroyFunction destroy = keys[i]->destroy;
            void* value = TLSGetValue(keys[i]);
            if (destroy == nullptr || value == nullptr)
                continue;
            TLSSetValue(keys[i], nullptr);
            destroy(value);
            destroyed = true;
        }
        if (!destroyed)
            break;
    }
}

int GetNonCoreEntryCount()
{
    InitRegistry();
    Lock::ScopedLock lock(Internal::RegistryLock());
    return static_cast<int>(NonCoreTable().size());
}

} // namespace Tavrenik::Thread

namespace Tavrenik::ThreadLocalStorage
{

void Shutdown()
{
    using namespace Tavrenik::Thread;
    if (!Internal::IsInitialised())
        return;
    std::vector<NonCoreEntry> due;
    {
        Lock::ScopedLock lock(Internal::RegistryLock());
        due.swap(NonCoreTable());
    }
    // Outside the lock: a callback may use thread-local storage itself.
    for (const NonCoreEntry& entry : due)
        entry.destroy(entry.value);
}

} // namespace Tavrenik::ThreadLocalStorage
