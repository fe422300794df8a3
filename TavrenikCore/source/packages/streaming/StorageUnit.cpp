// Storage units: the unit map, references, the read that joins local chunks
// with fetched ones, the write queue and its worker round, the transfer
// statistics and the local-file fetch.
#include "streaming/StorageUnit.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"

#include <cstring>
#include <new>

namespace Tavrenik::Storage
{

namespace
{

bool Check(bool condition, const char* expression)
{
    if (!condition)
        Debug::AssertMessage(expression, "", __FILE__, __LINE__);
    return condition;
}

// Transfer statistics, under the storage lock.
constexpr int k_samples = 51;
struct Sample
{
    uint64_t bytes;
    int64_t timeMs;
};
struct TransferStatistics
{
    uint64_t bytes;
    Sample samples[k_samples];
    int newest;
    ProgressCallback callback;
    void* context;
    int32_t enabled;
    int64_t lastCallMs;
};
constinit TransferStatistics s_statistics{};

// Write requests taken off a queue whose pool chunks are not yet given back.
// Raised under the storage lock, lowered without it.
constinit int32_t s_writesInFlight = 0;

uint64_t RateLocked()
{
    const TransferStatistics& stats = s_statistics;
    const Sample& newest = stats.samples[stats.newest];
    // The oldest non-empty sample: the one after the newest, or further on.
    int index = (stats.newest + 1) % k_samples;
    while (index != stats.newest && stats.samples[index].timeMs == 0)
        index = (index + 1) % k_samples;
    const Sample& oldest = stats.samples[index];
    const int64_t bytes = static_cast<int64_t>(newest.bytes) - static_cast<int64_t>(oldest.bytes);
    const int64_t time = newest.timeMs - oldest.timeMs;
    if (bytes <= 0 || time <= 0)
        return 0;
    return static_cast<uint64_t>(bytes) * 1000 / static_cast<uint64_t>(time);
}

void StatisticsStep(int64_t position, uint32_t length)
{
    Check(position % GetChunkSize() == 0, "logicalPosition%Tavrenik::Storage::GetChunkSize()==0");
    StorageState& state = State();
    ProgressCallback callback = nullptr;
    void* context = nullptr;
    uint64_t rate = 0;
    uint64_t total = 0;
    {
        Lock::ScopedLock guard(state.lock);
        TransferStatistics& stats = s_statistics;
        stats.bytes += length;
        const int64_t now = Time::TickMilliseconds();
        if (now - stats.samples[stats.newest].timeMs > 100)
        {
            stats.newest = (stats.newest + 1) % k_samples;
            stats.samples[stats.newest] = {stats.bytes, now};
            const bool throttled = Atomic::Load(&state.progressThrottle) && stats.lastCallMs != 0 &&
                                   now - stats.lastCallMs < 5000;
            if (stats.callback && stats.enabled && !throttled)
            {
                callback = stats.callback;
                context = stats.context;
                rate = RateLocked();
                total = stats.bytes;
                stats.lastCallMs = now;
            }
        }
    }
    if (callback)
        callback(context, rate, total);
}

} // namespace

void SetProgressCallback(ProgressCallback callback, void* context)
{
    // Set before streaming starts or while it runs; the lock exists only then.
    if (IsStorageInitialised())
    {
        Lock::ScopedLock guard(State().lock);
        s_statistics.callback = callback;
        s_statistics.context = context;
        s_statistics.enabled = callback != nullptr;
        return;
    }
    s_statistics.callback = callback;
    s_statistics.context = context;
    s_statistics.enabled = callback != nullptr;
}

uint64_t GetTransferredBytes()
{
    if (!IsStorageInitialised())
        return s_statistics.bytes;
    Lock::ScopedLock guard(State().lock);
    return s_statistics.bytes;
}

uint64_t GetTransferRate()
{
    if (!IsStorageInitialised())
        return 0;
    Lock::ScopedLock guard(State().lock);
    return RateLocked();
}

// ---------------------------------------------------------------------------
// Units and references

StorageUnit::StorageUnit(const char* name) : m_name(name), m_chunkSize(GetChunkSize())
{
    Lock::MutexCreate(m_storeLock);
}

StorageUnit::~StorageUnit()
{
    // Queued requests hold references, so none is left here; a request that
    // is somehow still queued gives its pool chunks back.
    for (PendingWrite& write : m_queue)
        if (write.handle.all)
            StorageSystem::Instance().Release(write.handle);
    m_queue.clear();
    m_backing.reset();
    m_second.reset();
    m_source.reset();
    Lock::MutexDestroy(m_storeLock);
}

void StorageUnit::SetBackingStore(std::unique_ptr<BackingStore> store, uint64_t size)
{
    Lock::ScopedLock guard(m_storeLock);
    m_backing = std::move(store);
    m_size = size;
}

void StorageUnit::SetCacheSource()
{
    m_second = std::make_unique<CacheSource>();
}

void StorageUnit::SetSource(std::unique_ptr<StorageSource> source)
{
    m_source = std::move(source);
}

size_t StorageUnit::QueuedWrites()
{
    Lock::ScopedLock guard(State().lock);
    return m_queue.size();
}

StorageUnit* GetUnit(const char* canonicalPath)
{
    if (!canonicalPath || !IsStorageInitialised())
        return nullptr;
    StorageState& state = State();
    Lock::ScopedLock guard(state.lock);
    if (!state.unitMap)
        return nullptr;
    try
    {
        Memory::String key(canonicalPath);
        auto found = state.unitMap->find(key);
        if (found != state.unitMap->end())
        {
            Atomic::Increment(&found->second->m_refCount);
            return found->second;
        }
        auto* unit = new (std::nothrow) StorageUnit(canonicalPath);
        if (!unit)
            return nullptr;
        state.unitMap->emplace(std::move(key), unit);
        Atomic::Increment(&unit->m_refCount);
        return unit;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void AcquireUnit(StorageUnit* unit)
{
    if (unit)
        Atomic::Increment(&unit->m_refCount);
}

void ReleaseUnit(StorageUnit* unit)
{
    if (!unit)
        return;
    StorageState& state = State();
    if (!IsStorageInitialised())
    {
        if (Atomic::Decrement(&unit->m_refCount) == 0)
            delete unit;
        return;
    }
    {
        // The count reaches 0 and the unit leaves the map in one step under
        // the lock that GetUnit takes, so a lookup cannot revive it.
        Lock::ScopedLock guard(state.lock);
        if (Atomic::Decrement(&unit->m_refCount) != 0)
            return;
        if (state.unitMap)
        {
            auto found = state.unitMap->find(unit->m_name);
            if (found != state.unitMap->end() && found->second == unit)
                state.unitMap->erase(found);
        }
    }
    delete unit;
}

bool StorageUnit::WriteNextQueued()
{
    StorageState& state = State();
    PendingWrite write{};
    {
        Lock::ScopedLock guard(state.lock);
        if (!state.unitMap)
            return false;
        for (auto& entry : *state.unitMap)
        {
            StorageUnit* unit = entry.second;
            if (!unit->m_queue.empty())
            {
                write = unit->m_queue.front();
                unit->m_queue.pop_front();
                Atomic::Increment(&s_writesInFlight);
                break;
            }
        }
    }
    if (!write.unit)
        return false;
    StorageSystem& pool = StorageSystem::Instance();
    {
        Lock::ScopedLock guard(write.unit->m_storeLock);
        if (BackingStore* store = write.unit->m_backing.get())
            store->WriteChunks(pool.Address(write.handle), write.position, write.length);
    }
    pool.Release(write.handle);
    Atomic::Decrement(&s_writesInFlight);
    ReleaseUnit(write.unit);
    return true;
}

void DrainWriteQueues()
{
    while (StorageUnit::WriteNextQueued())
    {
    }
}

// ---------------------------------------------------------------------------
// Reading

Range StorageUnit::MakePlan(int64_t position, int64_t remaining)
{
    Range plan{position, remaining, 0};
    for (;;)
    {
        m_backing->SkipLocal(plan);
        if (!m_second)
            break;
        const int64_t before = plan.offset;
        m_second->SkipLocal(plan);
        if (plan.offset == before)
            break;
    }
    if (plan.length <= 0)
        return {plan.offset, 0, 0};
    m_backing->MeasureMissing(plan);
    if (m_second)
        m_second->MeasureMissing(plan);
    m_backing->AdjustRange(plan);
    return plan;
}

// Readers that fetch faster than the worker writes fill the pool with
// requests waiting to be written (often copies of the same chunks), and a
// partial piece must not fail for that: while any request is queued or being
// written, the reader writes queued ones itself, or waits for the one being
// written, and tries again. Handle 0 only when the pool is full of chunks that
// no write request holds.
ChunkHandle StorageUnit::TakePieceChunk()
{
    StorageSystem& pool = StorageSystem::Instance();
    ChunkHandle handle = pool.AllocateUpTo(1);
    if (handle.all || !IsStorageInitialised())
        return handle;
    StorageState& state = State();
    for (;;)
    {
        bool queued = false;
        {
            // Nothing leaves a queue while the lock is held, so the writes in
            // flight counted here can only finish, giving their chunks back.
            Lock::ScopedLock guard(state.lock);
            const bool inFlight = Atomic::Load(&s_writesInFlight) != 0;
            handle = pool.AllocateUpTo(1);
            if (handle.all)
                return handle;
            if (state.unitMap)
                for (const auto& entry : *state.unitMap)
                    if (!entry.second->m_queue.empty())
                    {
                        queued = true;
                        break;
                    }
            if (!queued && !inFlight)
                return NoHandle();
        }
        if (queued && WriteNextQueued())
            continue;
        Lock::Sleep(1);
    }
}

void StorageUnit::QueueWrite(ChunkHandle handle, int64_t position, uint32_t length, bool statistics)
{
    if (statistics)
        StatisticsStep(position, length);
    StorageSystem& pool = StorageSystem::Instance();
    const ChunkHandle sub = pool.SubHandle(handle, 0, length);
    if (sub.all == 0)
        return;
    StorageState& state = State();
    AcquireUnit(this);
    bool queued = false;
    {
        Lock::ScopedLock guard(state.lock);
        try
        {
            m_queue.push_back({this, position, length, sub});
            queued = true;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    if (!queued)
    {
        // Not kept; the chunk is fetched again next time.
        pool.Release(sub);
        ReleaseUnit(this);
        return;
    }
    if (!Lock::EventSet(state.workerEvent))
        Debug::AssertMessage("success", "", __FILE__, __LINE__);
}

bool StorageUnit::Read(int64_t offset, int64_t amount, void* buffer)
{
    if (!buffer)
        return false;
    if (!m_backing)
        return m_source && m_source->Read(buffer, offset, amount);
    if (offset < 0 || amount < 0 || static_cast<uint64_t>(offset) > m_size ||
        static_cast<uint64_t>(amount) > m_size - static_cast<uint64_t>(offset))
        return false;
    if (amount > 0 && !m_source)
        return m_backing->Read(buffer, offset, amount);

    StorageSystem& pool = StorageSystem::Instance();
    const int64_t size = static_cast<int64_t>(m_size);
    const int64_t chunk = m_chunkSize;
    const int64_t requestEnd = offset + amount;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t position = offset;
    Range plan{0, 0, 0};
    bool havePlan = false;
    while (position < requestEnd)
    {
        const int64_t remaining = requestEnd - position;
        if (!havePlan || position >= plan.offset + plan.length)
        {
            plan = MakePlan(position, remaining);
            havePlan = true;
        }
        const int64_t planEnd = plan.offset + plan.length;
        enum class Piece
        {
            Local,
            Whole,
            Partial
        } kind;
        int64_t length = 0;
        if (position < plan.offset || plan.length == 0)
        {
            kind = Piece::Local;
            length = std::min(plan.offset - position, remaining);
            if (plan.length == 0)
                length = remaining;
        }
        else
        {
            kind = Piece::Partial;
            if (position % chunk == 0)
            {
                const int64_t end = std::min(planEnd, requestEnd);
                int64_t whole = end == size ? end - position : (end - position) / chunk * chunk;
                whole = std::min<int64_t>(whole, k_maxWholePiece);
                if (whole >= chunk || (whole > 0 && position + whole == size))
                {
                    kind = Piece::Whole;
                    length = whole;
                }
            }
            if (kind == Piece::Partial)
                length = std::min(remaining, std::min((position / chunk + 1) * chunk, size) - position);
        }
        if (!Check(length <= remaining && length > 0, "chunk.length<=remaining && chunk.length>0") ||
            !Check(position + length <= requestEnd && position + length > 0,
                   "writePos+chunk.length<=length && writePos+chunk.length > 0"))
            return false;

        uint8_t* target = out + (position - offset);
        switch (kind)
        {
            case Piece::Local:
                if (!m_backing->Read(target, position, length))
                    return false;
                break;
            case Piece::Whole:
            {
                if (!Check(position % chunk == 0, "offset%chunksize==0"))
                    return false;
                if (!m_source->Read(target, position, length))
                    return false;
                const auto bytes = static_cast<uint32_t>(length);
                const ChunkHandle handle = pool.AllocateExact(static_cast<uint32_t>((length + chunk - 1) / chunk));
                if (handle.all)
                {
                    std::memcpy(pool.Address(handle), target, bytes);
                    QueueWrite(handle, position, bytes, false);
                    pool.Release(handle);
                }
                else
                {
                    // The pool is full: the chunks go to the store at once.
                    m_backing->WriteChunks(target, position, bytes);
                }
                break;
            }
            case Piece::Partial:
            {
                Range info{position, length, 0};
                m_backing->AdjustRange(info);
                if (!Check(info.length <= chunk, "info.length<=chunksize"))
                    return false;
                const ChunkHandle handle = TakePieceChunk();
                if (handle.all == 0)
                    return false;
                uint8_t* slot = pool.Address(handle);
                if (!m_source->Read(slot, info.offset, info.length))
                {
                    pool.Release(handle);
                    return false;
                }
                std::memcpy(target, slot + (position - info.offset), static_cast<size_t>(length));
                QueueWrite(handle, info.offset, static_cast<uint32_t>(info.length), true);
                pool.Release(handle);
                break;
            }
        }
        position += length;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Local-file fetch

bool FetchLocalFile(const char* address, void* buffer, int64_t offset, uint32_t amount)
{
    if (!address || String::Length(address) < 7)
        return false;
    File::StreamRecord* file = nullptr;
    if (!File::Open(address + 7, 4101, &file))
        return false;
    const bool ok = File::ReadBytesAt(file, buffer, offset, amount, 0);
    File::Close(file);
    return ok;
}

} // namespace Tavrenik::Storage
