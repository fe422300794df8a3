// Partial files: the local copy of a streamed file, filled chunk by chunk.
// On disk: the data at its final offsets, a bit field of the chunks present
// (least significant bit first) and a 24-byte "ptv3" trailer. A lock file
// beside it (path + ".lock") marks the process that writes it; an opener that
// cannot take the lock gets a read-only partial file.
//
// Also the storage sources every unit joins: StorageSource (the remote side),
// BackingStore (the local side) and CacheSource (a source that refuses).
#pragma once

#include "streaming/StorageSystem.h"

#include "Tavrenik/Sys/File.h"

#include <cstdint>
#include <memory>

namespace Tavrenik::Storage
{

// A byte range with its chunk count.
struct Range
{
    int64_t offset;
    int64_t length;
    uint32_t count;
};

class StorageSource
{
public:
    virtual ~StorageSource() = default;
    virtual bool Read(void* buffer, int64_t offset, int64_t amount) = 0;
    virtual bool SkipLocal(Range& range) = 0;
    virtual bool MeasureMissing(Range& range) = 0;
    virtual void AdjustRange(Range& range) = 0;
};

class CacheSource final : public StorageSource
{
public:
    bool Read(void*, int64_t, int64_t) override { return false; }
    bool SkipLocal(Range&) override { return false; }
    bool MeasureMissing(Range&) override { return false; }
    void AdjustRange(Range&) override {}
};

class BackingStore : public StorageSource
{
public:
    virtual uint32_t GetChunkSize() = 0;
    virtual uint64_t GetLocalBytes() = 0;
    virtual bool WriteChunks(const void* buffer, int64_t offset, uint32_t amount) = 0;
    virtual bool FlushBitfield() = 0;
    virtual void Close() = 0;
    virtual bool Write(const void* buffer, int64_t offset, uint32_t amount) = 0;
    virtual void MarkWritten(int64_t offset, uint32_t amount) = 0;
    virtual bool IsRangeLocal(int64_t offset, int64_t amount) = 0;
    virtual uint64_t LocalBytesInRange(int64_t offset, int64_t amount) = 0;
    virtual bool MarkRangeRemote(int64_t offset, int64_t amount) = 0;
    virtual bool IsComplete() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool FirstMissingRun(int64_t offset, int64_t amount, Range& out) = 0;
    virtual bool Matches(const char* path, uint64_t size, uint32_t contentId) = 0;
};

// The trailer at the end of a partial file.
inline constexpr uint32_t k_trailerSize = 24;
inline constexpr uint32_t k_trailerVersion = 3;

struct Trailer
{
    char magic[4]; // "ptv3"
    uint32_t version;
    uint32_t contentId;
    uint64_t logicalSize;
    uint32_t chunkSize;
};

// Reads the 24 trailer bytes (little-endian); false when the magic, the
// version or the chunk size (which must be the storage's) is wrong.
bool ParseTrailer(const uint8_t* bytes, Trailer& out);
// The 24 bytes of a trailer.
void EncodeTrailer(const Trailer& trailer, uint8_t* bytes);
// Chunks of a file of that size, and the bit field's bytes; false when the
// size needs more than the storage's largest bit field.
bool ChunkCountOf(uint64_t logicalSize, uint32_t chunkSize, uint32_t& chunks);
// True when data, bit field and trailer make up exactly fileLength bytes.
bool TrailerFits(const Trailer& trailer, uint64_t fileLength);

// What arrived of chunks that came in pieces: byte intervals per chunk, so a
// piece delivered twice counts once. Parked by path when destroyed and taken
// over by the next tracker of the same path.
class PartialChunkTracker
{
public:
    PartialChunkTracker(const char* path, uint64_t logicalSize, uint32_t chunkSize);
    ~PartialChunkTracker();
    PartialChunkTracker(const PartialChunkTracker&) = delete;
    PartialChunkTracker& operator=(const PartialChunkTracker&) = delete;

    // Adds [begin, end) of a chunk (bytes within the chunk); true when the
    // chunk is now whole (its entry is then dropped).
    bool Add(uint32_t chunk, uint32_t begin, uint32_t end);
    // Bytes of the chunk received so far.
    uint32_t Received(uint32_t chunk) const;

    // One chunk's received intervals, as [begin, end) pairs, merged.
    using Intervals = Memory::Map<uint32_t, uint32_t>;
    using ChunkMap = Memory::Map<uint32_t, Intervals>;

private:
    uint32_t ChunkBytes(uint32_t chunk) const;

    uint32_t m_lastChunkSize;
    uint32_t m_chunkSize;
    uint32_t m_chunkCount;
    ChunkMap m_chunks;
    Memory::String m_path;
};

class PartialFile final : public BackingStore
{
public:
    ~PartialFile() override;

    bool Read(void* buffer, int64_t offset, int64_t amount) override;
    bool SkipLocal(Range& range) override;
    bool MeasureMissing(Range& range) override;
    void AdjustRange(Range& range) override;

    uint32_t GetChunkSize() override { return m_chunkSize; }
    uint64_t GetLocalBytes() override;
    bool WriteChunks(const void* buffer, int64_t offset, uint32_t amount) override;
    bool FlushBitfield() override;
    void Close() override;
    bool Write(const void* buffer, int64_t offset, uint32_t amount) override;
    void MarkWritten(int64_t offset, uint32_t amount) override;
    bool IsRangeLocal(int64_t offset, int64_t amount) override;
    uint64_t LocalBytesInRange(int64_t offset, int64_t amount) override;
    bool MarkRangeRemote(int64_t offset, int64_t amount) override;
    bool IsComplete() override;
    bool IsReadOnly() override;
    bool FirstMissingRun(int64_t offset, int64_t amount, Range& out) override;
    bool Matches(const char* path, uint64_t size, uint32_t contentId) override;

    bool RebuildHeader();
    uint64_t GetLogicalSize() const { return m_logicalSize; }
    uint32_t GetChunkCount() const { return m_chunkCount; }

    // Opens (creating when needed) the partial file of a streamed file of
    // that size and content id on the given file stack (null: the global
    // top). Null when the folder cannot be made or the file not opened.
    static std::unique_ptr<PartialFile> Open(File::FileStackLayer* stack, const char* path, uint64_t logicalSize,
                                             uint32_t contentId);

    // The pause after each failed open (tests shorten it); null restores
    // the core sleep.
    using SleepFunction = void (*)(uint32_t ms);
    static void SetRetrySleep(SleepFunction sleep);

private:
    PartialFile(File::FileStackLayer* stack, const char* path, uint64_t logicalSize, uint32_t contentId);
    bool Initialise();
    bool ReadFile(void* buffer, int64_t offset, uint32_t amount);
    bool WriteFile(const void* buffer, int64_t offset, uint32_t amount);
    bool SetLength(int64_t length);
    bool FlushFile();
    void CloseFile();
    void MarkChunks(uint32_t first, uint32_t last);
    void WidenDirty(uint32_t first, uint32_t last);
    bool AllBitsSet() const;
    // Takes a stale lock over when this opener does not hold it; true when
    // the lock is held afterwards.
    bool TryTakeStaleLock();
    bool ChunkPresent(uint32_t chunk) const;
    int64_t ChunkEnd(uint32_t chunk) const;

    uint32_t m_version = k_trailerVersion;
    uint32_t m_chunkSize;
    uint64_t m_logicalSize;
    uint32_t m_contentId;
    uint32_t m_chunkCount = 0;
    File::StreamRecord* m_file = nullptr;
    File::StreamRecord* m_lockFile = nullptr;
    Memory::String m_path;
    int64_t m_dirtyFirst = -1;
    int64_t m_dirtyLast = -1;
    int64_t m_lastBitfieldWrite = 0;
    Bitfield* m_bits = nullptr;
    std::unique_ptr<PartialChunkTracker> m_tracker;
    uint8_t m_opened = 0;
    uint8_t m_complete = 0;
    File::FileStackLayer* m_stack;
    // Guards the dirty range, the tracker and the lock takeover; the bits
    // themselves change atomically.
    Lock::Mutex m_lock{};
};

// The lock file's path of a partial file.
Memory::String LockPathOf(const char* path);
// Opens and locks a lock file (core mode 1027); null when another process
// holds it or the file at the path is no longer the one that was locked.
File::StreamRecord* OpenLockFile(File::FileStackLayer* stack, const char* lockPath);

} // namespace Tavrenik::Storage
