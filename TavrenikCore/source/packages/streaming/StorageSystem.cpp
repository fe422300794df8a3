// The chunk pool, the bit-field factory and the storage state with its start
// and shut-down. The process's pool is made by a static constructor at start-
// up and checked and freed at exit through the core's start-up table.
#include "streaming/StorageSystem.h"

#include "streaming/StorageUnit.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/Using.h"

#include <cstring>
#include <new>

namespace Tavrenik::Storage
{

namespace
{

void Check(bool condition, const char* expression)
{
    if (!condition)
        Debug::AssertMessage(expression, "", __FILE__, __LINE__);
}

} // namespace

// ---------------------------------------------------------------------------
// Chunk pool

bool StorageSystem::Create()
{
    if (m_pool)
        return true;
    Lock::MutexCreate(m_lock);
    void* pool = nullptr;
    void* markers = nullptr;
    if (!Memory::Allocate(&pool, k_chunkSize * k_poolChunks, 0, __FILE__, __LINE__, "StoragePool") ||
        !Memory::Allocate(&markers, k_poolChunks, Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "StorageMarkers"))
    {
        Memory::FreeSimple(pool);
        Lock::MutexDestroy(m_lock);
        return false;
    }
    m_pool = static_cast<uint8_t*>(pool);
    m_markers = static_cast<uint8_t*>(markers);
    m_markerCount = k_poolChunks;
    m_statistics = {};
    return true;
}

void StorageSystem::Destroy()
{
    if (!m_pool)
        return;
    for (uint32_t i = 0; i < m_markerCount; ++i)
        Check(m_markers[i] == 0, "allocationMarkers[i]==0");
    Memory::FreeSimple(m_markers);
    Memory::FreeSimple(m_pool);
    m_markers = nullptr;
    m_pool = nullptr;
    m_markerCount = 0;
    Lock::MutexDestroy(m_lock);
}

bool StorageSystem::IsCreated() const
{
    return m_pool != nullptr;
}

StorageSystem::Run StorageSystem::FindRun(uint32_t from, uint32_t wanted) const
{
    uint32_t s = from;
    while (s < m_markerCount && m_markers[s] != 0)
        ++s;
    uint32_t length = 0;
    while (s + length < m_markerCount && length < wanted && length < k_maxRunChunks && m_markers[s + length] == 0)
        ++length;
    return {s, length};
}

ChunkHandle StorageSystem::Take(Run run)
{
    for (uint32_t i = 0; i < run.length; ++i)
        m_markers[run.start + i] = 1;
    m_statistics.highestEnd = std::max(m_statistics.highestEnd, run.start + run.length);
    m_statistics.longestRun = std::max(m_statistics.longestRun, run.length);
    m_statistics.totalChunks += run.length;
    m_statistics.currentChunks += static_cast<int32_t>(run.length);
    m_statistics.peakChunks = std::max(m_statistics.peakChunks, m_statistics.currentChunks);
    ChunkHandle handle = NoHandle();
    handle.m.start = run.start;
    handle.m.length = run.length;
    return handle;
}

ChunkHandle StorageSystem::AllocateExact(uint32_t count)
{
    if (count == 0 || !m_pool)
        return NoHandle();
    Lock::ScopedLock guard(m_lock);
    uint32_t s = 0;
    // A search starts only while s + count stays below the marker count.
    while (s + count < m_markerCount)
    {
        const Run run = FindRun(s, count);
        if (run.length >= count)
            return Take(run);
        s = run.start + run.length;
    }
    return NoHandle();
}

ChunkHandle StorageSystem::AllocateUpTo(uint32_t count)
{
    if (count == 0 || !m_pool)
        return NoHandle();
    Lock::ScopedLock guard(m_lock);
    Run best{0, 0};
    uint32_t s = 0;
    while (s < m_markerCount && s + best.length < m_markerCount)
    {
        const Run run = FindRun(s, count);
        if (run.length == 0)
            break;
        if (run.length > best.length)
            best = run;
        if (run.length >= count)
            break;
        s = run.start + run.length;
    }
    return best.length ? Take(best) : NoHandle();
}

ChunkHandle StorageSystem::SubHandle(ChunkHandle handle, uint32_t offset, uint32_t length)
{
    if (handle.all == 0)
    {
        Debug::AssertMessage("handle.all!=0", "", __FILE__, __LINE__);
        return NoHandle();
    }
    if (offset % k_chunkSize != 0)
    {
        Debug::AssertMessage("offset%Tavrenik::Storage::GetChunkSize()==0", "", __FILE__, __LINE__);
        return NoHandle();
    }
    if (length == 0)
        return NoHandle();
    const uint32_t chunkOffset = offset / k_chunkSize;
    const uint32_t chunkCount = static_cast<uint32_t>((uint64_t{length} + k_chunkSize - 1) / k_chunkSize);
    if (chunkOffset + chunkCount > handle.m.length)
    {
        Debug::AssertMessage("((uint32)(chunkOffset+chunkCount))<=handle.m.length && chunkOffset >=0", "", __FILE__,
                             __LINE__);
        return NoHandle();
    }
    ChunkHandle sub = NoHandle();
    sub.m.start = handle.m.start + chunkOffset;
    sub.m.length = chunkCount;
    Lock::ScopedLock guard(m_lock);
    for (uint32_t i = 0; i < chunkCount; ++i)
    {
        uint8_t& marker = m_markers[sub.m.start + i];
        Check(marker >= 1 && marker <= 2,
              "allocationMarkers[subHandle.m.start+i]>=1 && allocationMarkers[subHandle.m.start+i]<=2");
        ++marker;
    }
    return sub;
}

void StorageSystem::Release(ChunkHandle handle)
{
    if (handle.all == 0)
    {
        Debug::AssertMessage("handle.all!=0", "", __FILE__, __LINE__);
        return;
    }
    Lock::ScopedLock guard(m_lock);
    for (uint32_t i = 0; i < handle.m.length; ++i)
    {
        uint8_t& marker = m_markers[handle.m.start + i];
        if (marker == 0)
        {
            Debug::AssertMessage("allocationMarkers[handle.m.start+i]!=0", "", __FILE__, __LINE__);
            continue;
        }
        if (--marker == 0)
            --m_statistics.currentChunks;
    }
}

uint8_t* StorageSystem::Address(ChunkHandle handle)
{
    if (handle.all == 0)
    {
        Debug::AssertMessage("handle.all!=0", "", __FILE__, __LINE__);
        return nullptr;
    }
    return m_pool + size_t{handle.m.start} * k_chunkSize;
}

int32_t StorageSystem::GetCurrentChunks()
{
    if (!m_pool)
        return 0;
    Lock::ScopedLock guard(m_lock);
    return m_statistics.currentChunks;
}

StorageSystem::Statistics StorageSystem::GetStatistics()
{
    if (!m_pool)
        return {};
    Lock::ScopedLock guard(m_lock);
    return m_statistics;
}

uint8_t StorageSystem::Marker(uint32_t index)
{
    if (!m_pool || index >= m_markerCount)
        return 0;
    Lock::ScopedLock guard(m_lock);
    return m_markers[index];
}

namespace
{

// Constant-initialised, so it exists whichever static initialiser runs first.
constinit StorageSystem* s_pool = nullptr;
alignas(StorageSystem) unsigned char s_poolStorage[sizeof(StorageSystem)];

StorageSystem& PoolObject()
{
    if (!s_pool)
        s_pool = new (s_poolStorage) StorageSystem();
    return *s_pool;
}

void DestroyPoolAtExit()
{
    if (s_pool)
        s_pool->Destroy();
}

void ClearTrackersAtExit()
{
    if (IsStorageInitialised())
        ShutdownStorage();
    ClearParkedTrackers();
}

// The start-up items of the storage system: the pool is made here and its
// check and release run when the core releases the item at exit.
struct StorageStartup
{
    StorageStartup()
    {
        PoolObject().Create();
        Using::Startup::InstallShutdown(Using::Startup::StoragePool, &DestroyPoolAtExit);
        Using::Startup::InstallShutdown(Using::Startup::LocalityMap, &ClearTrackersAtExit);
    }
};
StorageStartup s_storageStartup;

} // namespace

StorageSystem& StorageSystem::Instance()
{
    return PoolObject();
}

// ---------------------------------------------------------------------------
// Bit fields

bool LocalBitfieldFactory::HasShared(const char*)
{
    return false;
}

Bitfield* LocalBitfieldFactory::Attach(const char*, uint32_t, Bitfield* bits)
{
    if (!bits)
        Debug::AssertMessage("initData", "", __FILE__, __LINE__);
    return bits;
}

Bitfield* LocalBitfieldFactory::Allocate(const char*, uint32_t bitCount)
{
    if (bitCount > k_maxBitCount)
        return nullptr;
    void* record = nullptr;
    if (!Memory::Allocate(&record, sizeof(Bitfield), Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "Bitfield"))
        return nullptr;
    auto* bits = static_cast<Bitfield*>(record);
    bits->bitCount = bitCount;
    bits->length = (bitCount + 7) / 8;
    bits->owned = 1;
    bits->bytes = nullptr;
    if (bits->length)
    {
        void* bytes = nullptr;
        if (!Memory::Allocate(&bytes, bits->length, Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "BitfieldBytes"))
        {
            Memory::FreeSimple(record);
            return nullptr;
        }
        bits->bytes = static_cast<uint8_t*>(bytes);
    }
    return bits;
}

void LocalBitfieldFactory::Free(Bitfield* bits)
{
    if (!bits)
        return;
    if (bits->owned)
        Memory::FreeSimple(bits->bytes);
    Memory::FreeSimple(bits);
}

IBitfieldFactory& GetBitfieldFactory()
{
    // Never destroyed: partial files still free their fields during the
    // shut-downs at exit, after ordinary statics are gone.
    alignas(LocalBitfieldFactory) static unsigned char storage[sizeof(LocalBitfieldFactory)];
    static LocalBitfieldFactory* factory = new (storage) LocalBitfieldFactory();
    return *factory;
}

void SetBit(Bitfield& bits, uint32_t index)
{
    if ((index >> 3) >= bits.length)
    {
        Debug::AssertMessage("(index >> 3) < length", "", __FILE__, __LINE__);
        return;
    }
    __atomic_fetch_or(&bits.bytes[index >> 3], static_cast<uint8_t>(1u << (index & 7)), __ATOMIC_SEQ_CST);
}

void ClearBit(Bitfield& bits, uint32_t index)
{
    if ((index >> 3) >= bits.length)
    {
        Debug::AssertMessage("(index >> 3) < length", "", __FILE__, __LINE__);
        return;
    }
    __atomic_fetch_and(&bits.bytes[index >> 3], static_cast<uint8_t>(~(1u << (index & 7))), __ATOMIC_SEQ_CST);
}

bool TestBit(const Bitfield& bits, uint32_t index)
{
    if ((index >> 3) >= bits.length)
        return false;
    return (__atomic_load_n(&bits.bytes[index >> 3], __ATOMIC_SEQ_CST) >> (index & 7)) & 1;
}

// ---------------------------------------------------------------------------
// Storage state

namespace
{

constinit StorageState s_state{{}, nullptr, {}, 0, 0, nullptr, 0, 0, 0, 0, 1, 1};

uint32_t WorkerMain(void*)
{
    StorageState& state = s_state;
    for (;;)
    {
        Lock::EventWaitTimeout(100, state.workerEvent);
        const bool stop = Atomic::Load(&state.workerStop) != 0;
        DrainWriteQueues();
        if (stop)
            break;
    }
    Atomic::Store(&state.workerStopped, 1);
    return 0;
}

} // namespace

StorageState& State()
{
    return s_state;
}

bool IsStorageInitialised()
{
    Atomic::SpinLockAcquire(&s_state.spin);
    const bool initialised = s_state.initialised != 0;
    Atomic::SpinLockRelease(&s_state.spin);
    return initialised;
}

bool StartStorage()
{
    StorageState& state = s_state;
    Atomic::SpinLockAcquire(&state.spin);
    if (state.initialised)
    {
        Atomic::SpinLockRelease(&state.spin);
        return false;
    }
    StorageSystem::Instance();
    Lock::MutexCreate(state.lock);
    void* block = nullptr;
    if (!Memory::Allocate(&block, sizeof(UnitMap), 0, __FILE__, __LINE__, "UnitMap"))
    {
        Lock::MutexDestroy(state.lock);
        Atomic::SpinLockRelease(&state.spin);
        return false;
    }
    state.unitMap = new (block) UnitMap();
    Lock::EventCreate(state.workerEvent);
    Atomic::Store(&state.workerStop, 0);
    Atomic::Store(&state.workerStopped, 0);
    // Initialised before the worker runs, so that it may release units.
    state.initialised = 1;
    Atomic::Store(&state.streamingEnabled, 1);
    if (!Thread::CreateThread(&WorkerMain, nullptr, &state.worker, "Tavrenik Storage Writer", 0, 0))
    {
        state.initialised = 0;
        Atomic::Store(&state.streamingEnabled, 0);
        Lock::EventDestroy(state.workerEvent);
        state.unitMap->~UnitMap();
        Memory::FreeSimple(state.unitMap);
        state.unitMap = nullptr;
        Lock::MutexDestroy(state.lock);
        Atomic::SpinLockRelease(&state.spin);
        return false;
    }
    Atomic::SpinLockRelease(&state.spin);
    return true;
}

void ShutdownStorage()
{
    StorageState& state = s_state;
    Atomic::SpinLockAcquire(&state.spin);
    const bool initialised = state.initialised != 0;
    Atomic::SpinLockRelease(&state.spin);
    if (!initialised)
        return;
    // The worker writes what is queued before it acknowledges the stop.
    if (state.unitMap)
    {
        Atomic::Store(&state.workerStop, 1);
        if (!Lock::EventSet(state.workerEvent))
            Debug::AssertMessage("success", "", __FILE__, __LINE__);
        while (!Atomic::Load(&state.workerStopped))
            Lock::Sleep(10);
        Thread::Join(state.worker);
        Thread::ReleaseThread(state.worker);
        state.worker = nullptr;
        Lock::EventDestroy(state.workerEvent);
    }
    ClearParkedTrackers();
    UnitMap* map = nullptr;
    {
        Lock::ScopedLock guard(state.lock);
        map = state.unitMap;
        state.unitMap = nullptr;
    }
    if (map && !map->empty())
        Debug::AssertMessage("!unitMap || unitMap->empty()", "", __FILE__, __LINE__);
    if (map)
    {
        map->~UnitMap();
        Memory::FreeSimple(map);
    }
    Lock::MutexDestroy(state.lock);
    if (StorageSystem::Instance().GetCurrentChunks() != 0)
        Debug::AssertMessage("check->GetCurrentChunks() == 0", "", __FILE__, __LINE__);
    Atomic::Store(&state.streamingEnabled, 0);
    Atomic::SpinLockAcquire(&state.spin);
    state.initialised = 0;
    Atomic::SpinLockRelease(&state.spin);
}

} // namespace Tavrenik::Storage
