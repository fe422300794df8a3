// Storage units: one per streamed file while it is open, shared by reference
// count and listed in the storage state's unit map by canonical path. A unit
// joins the local backing store (a partial file), an optional second store
// and a remote source; reads take local chunks where they are present and
// fetch the rest, and every fetched chunk travels through the chunk pool and
// the unit's write queue to the backing store.
#pragma once

#include "streaming/PartialFile.h"
#include "streaming/StorageSystem.h"

#include <cstdint>
#include <memory>

namespace Tavrenik::Storage
{

class StorageUnit;

// A write waiting for the worker; it holds a reference on its unit and its
// own reference on the pool chunks.
struct PendingWrite
{
    StorageUnit* unit;
    int64_t position; // chunk-aligned
    uint32_t length;
    ChunkHandle handle;
};

// The largest whole-chunk piece one fetch asks a source for.
inline constexpr uint32_t k_maxWholePiece = 64 * k_chunkSize;

class StorageUnit
{
public:
    explicit StorageUnit(const char* name);
    ~StorageUnit();
    StorageUnit(const StorageUnit&) = delete;
    StorageUnit& operator=(const StorageUnit&) = delete;

    bool Read(int64_t offset, int64_t amount, void* buffer);

    void SetBackingStore(std::unique_ptr<BackingStore> store, uint64_t size);
    void SetCacheSource();
    void SetSource(std::unique_ptr<StorageSource> source);

    BackingStore* GetBackingStore() const { return m_backing.get(); }
    StorageSource* GetSecondStore() const { return m_second.get(); }
    StorageSource* GetSource() const { return m_source.get(); }
    uint64_t GetSize() const { return m_size; }
    const char* GetName() const { return m_name.c_str(); }
    int32_t GetReferenceCount() { return Atomic::Load(&m_refCount); }
    // Requests waiting for the worker (under the storage lock).
    size_t QueuedWrites();

private:
    friend StorageUnit* GetUnit(const char* canonicalPath);
    friend void AcquireUnit(StorageUnit* unit);
    friend void ReleaseUnit(StorageUnit* unit);
    friend void DrainWriteQueues();

    Range MakePlan(int64_t position, int64_t remaining);
    void QueueWrite(ChunkHandle handle, int64_t position, uint32_t length, bool statistics);
    // The pool chunk of a partial piece; see the definition.
    ChunkHandle TakePieceChunk();
    // Takes the oldest request of the first unit with a queue, writes it to
    // its backing store and gives back its pool chunks and unit reference;
    // false when nothing is queued.
    static bool WriteNextQueued();

    Memory::String m_name;
    uint64_t m_size = 0;
    uint32_t m_chunkSize;
    int32_t m_refCount = 0;
    std::unique_ptr<BackingStore> m_backing;
    std::unique_ptr<StorageSource> m_second;
    std::unique_ptr<StorageSource> m_source;
    Memory::List<PendingWrite> m_queue; // under the storage lock
    Lock::Mutex m_storeLock{};          // the worker's writes against a store being replaced
};

// The unit of a canonical path with one more reference (created and mapped
// when absent); null when the storage is not initialised.
StorageUnit* GetUnit(const char* canonicalPath);
// One more reference on a unit already held.
void AcquireUnit(StorageUnit* unit);
// Drops a reference; the last one removes the unit from the map (under the
// storage lock, so no lookup can revive it) and destroys it.
void ReleaseUnit(StorageUnit* unit);
// The worker's round: writes every queued request to its backing store in
// order, releasing its pool chunks and its unit reference.
void DrainWriteQueues();

// Reads exactly amount bytes at offset from the file that a "file://"
// address names (the text after the prefix), through the global file stack.
bool FetchLocalFile(const char* address, void* buffer, int64_t offset, uint32_t amount);

// Transfer statistics: bytes passed to backing stores through partial-chunk
// fetches, and a rate over the last samples.
using ProgressCallback = void (*)(void* context, uint64_t bytesPerSecond, uint64_t totalBytes);
void SetProgressCallback(ProgressCallback callback, void* context);
uint64_t GetTransferredBytes();
uint64_t GetTransferRate();

} // namespace Tavrenik::Storage
