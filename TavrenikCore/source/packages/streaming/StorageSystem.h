// The streaming storage's foundation: the fixed chunk size, the pool of chunk
// buffers in which chunks travel from a source to a partial file (handed out
// as small packed handles with per-chunk reference markers), the factory of
// the partial files' chunk bit fields, and the library-wide storage state
// (storage lock, unit map, write-queue worker, parked partial-chunk trackers,
// streaming flags) with its start and shut-down.
//
// Lock order: the storage lock before the pool's own lock, never the reverse.
#pragma once

#include "Tavrenik/Sys/Allocator_STL.h"
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Thread.h"

#include <cstdint>

namespace Tavrenik::Storage
{

// Streaming storage works in chunks of this many bytes.
inline constexpr uint32_t k_chunkSize = 16384;
inline uint32_t GetChunkSize()
{
    return k_chunkSize;
}

// ---------------------------------------------------------------------------
// Chunk pool

inline constexpr uint32_t k_poolChunks = 128;
inline constexpr uint32_t k_maxRunChunks = 127; // a handle's length field holds 7 bits

// A run of pool chunks: bits 0-6 the first chunk, bits 7-13 the count; 0 is
// no handle.
union ChunkHandle
{
    uint32_t all;
    struct
    {
        uint32_t start : 7;
        uint32_t length : 7;
        uint32_t unused : 18;
    } m;
};

inline ChunkHandle NoHandle()
{
    ChunkHandle handle;
    handle.all = 0;
    return handle;
}

class StorageSystem
{
public:
    struct Statistics
    {
        uint32_t highestEnd;    // highest end index handed out
        uint32_t longestRun;    // longest run handed out
        uint64_t totalChunks;   // chunks handed out in total
        int32_t currentChunks;  // chunks in use now
        int32_t peakChunks;     // peak of chunks in use
    };

    StorageSystem() = default;
    ~StorageSystem() = default;
    StorageSystem(const StorageSystem&) = delete;
    StorageSystem& operator=(const StorageSystem&) = delete;

    // Makes the lock, the pool and the markers (what the start-up item does).
    bool Create();
    // Checks that every marker is free ("allocationMarkers[i]==0" once per
    // marker still held), then frees the pool and the markers and deletes
    // the lock.
    void Destroy();
    bool IsCreated() const;

    ChunkHandle AllocateExact(uint32_t count);
    ChunkHandle AllocateUpTo(uint32_t count);
    // A second reference on the chunks of [offset, offset + length) of a
    // handle (offset chunk-aligned); handle 0 for a length of 0.
    ChunkHandle SubHandle(ChunkHandle handle, uint32_t offset, uint32_t length);
    void Release(ChunkHandle handle);
    uint8_t* Address(ChunkHandle handle);

    int32_t GetCurrentChunks();
    Statistics GetStatistics();
    // The marker of one pool chunk (tests and diagnostics).
    uint8_t Marker(uint32_t index);

    // The process's pool, made at start-up and checked at exit.
    static StorageSystem& Instance();

private:
    struct Run
    {
        uint32_t start;
        uint32_t length;
    };
    Run FindRun(uint32_t from, uint32_t wanted) const;
    ChunkHandle Take(Run run);

    Lock::Mutex m_lock{};
    uint8_t* m_pool = nullptr;
    uint8_t* m_markers = nullptr;
    uint32_t m_markerCount = 0;
    Statistics m_statistics{};
};

// ---------------------------------------------------------------------------
// Chunk bit fields

struct Bitfield
{
    uint8_t owned;
    uint32_t bitCount;
    uint32_t length; // (bitCount + 7) / 8
    uint8_t* bytes;
};

// The largest bit field the storage makes (chunks of one partial file).
inline constexpr uint32_t k_maxBitCount = 1u << 28;

class IBitfieldFactory
{
public:
    virtual ~IBitfieldFactory() = default;
    virtual bool HasShared(const char* id) = 0;
    virtual Bitfield* Attach(const char* id, uint32_t bitCount, Bitfield* bits) = 0;
    // Null when the bit count is beyond k_maxBitCount or memory runs out.
    virtual Bitfield* Allocate(const char* id, uint32_t bitCount) = 0;
    virtual void Free(Bitfield* bits) = 0;
};

// Bit fields of this process only.
class LocalBitfieldFactory final : public IBitfieldFactory
{
public:
    bool HasShared(const char* id) override;
    Bitfield* Attach(const char* id, uint32_t bitCount, Bitfield* bits) override;
    Bitfield* Allocate(const char* id, uint32_t bitCount) override;
    void Free(Bitfield* bits) override;
};

IBitfieldFactory& GetBitfieldFactory();

// Atomic bit operations, so that readers may test bits while chunks arrive.
void SetBit(Bitfield& bits, uint32_t index);
void ClearBit(Bitfield& bits, uint32_t index);
bool TestBit(const Bitfield& bits, uint32_t index);

// ---------------------------------------------------------------------------
// Storage state

class StorageUnit;
using UnitMap = Memory::Map<Memory::String, StorageUnit*>;

struct StorageState
{
    Lock::Mutex lock;           // unit map, write queues, transfer statistics
    UnitMap* unitMap;           // by canonical path
    Lock::Event workerEvent;    // signalled when a write is queued or on stop
    int32_t workerStop;
    int32_t workerStopped;
    Thread::ThreadRecord* worker;
    int32_t initialised;        // read and written under `spin`
    int32_t spin;
    int32_t streamingEnabled;
    int32_t streamedWritesAllowed; // off unless the streaming start-up sets it
    int32_t flushBeforeClose;      // a library setting, on by default
    int32_t progressThrottle;      // a library setting, on by default
};

StorageState& State();

// Starts the storage: the storage lock, the unit map, the worker event and
// the worker thread that writes queued chunks to their backing stores; then
// sets the initialised and streaming-enabled flags. False when it runs
// already or the worker cannot start.
bool StartStorage();
// The spin-guarded test of the initialised flag.
bool IsStorageInitialised();
// Stops the worker (which first writes everything queued), drops the parked
// trackers, destroys the unit map (which must be empty), deletes the storage
// lock and checks that no pool chunk is in use.
void ShutdownStorage();

// The parked partial-chunk trackers (kept by path between partial files).
void ClearParkedTrackers();

} // namespace Tavrenik::Storage
