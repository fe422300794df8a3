// Repair of damaged archive data. The on-demand handler marks a damaged
// region of a streamed archive as remote, so that the streaming storage
// fetches it again, and reads it anew; cached files outside streamed storage
// are removed from their archive and loaded again from the next archive that
// has them. The standalone handler only collects damaged sector numbers for a
// separate repair pass. Every step is logged to "Logs/repair-on-demand.log"
// and failures leave 1006 on the error stack.
#pragma once

#include "vessa/Archive.h"
#include "vessa/IOHandlers.h"

#include <cstdint>
#include <vector>

namespace System_SFile
{
struct SFile;
}

namespace Tavrenik::Vessa
{

// The storage behind an archive, as the repair sees it. The default one asks
// the streaming storage; tests put their own in its place.
class RepairStorage
{
public:
    virtual ~RepairStorage() = default;
    // The archive's file is a streamed file with a local store.
    virtual bool IsStreamed(System_SFile::Archive* archive);
    // Its local store takes no writes (another process holds its lock).
    virtual bool IsReadOnly(System_SFile::Archive* archive);
    // Marks [position, position + length) of the storage file remote.
    virtual bool MarkRemote(System_SFile::Archive* archive, uint64_t position, uint64_t length);
    // Reads length bytes at position (counted from the archive start)
    // through the archive's I/O stack.
    virtual bool Read(System_SFile::Archive* archive, uint64_t position, void* buffer, uint64_t length);
};

// Null puts the default storage back.
void SetRepairStorage(RepairStorage* storage);

// Optional process-wide repair hooks, each called only when set.
using RepairCorruptedHook = void (*)(const char* name, int64_t offsetOrBlock, uint64_t amount);
using RepairErrorHook = void (*)(const char* name, int64_t offset, uint64_t amount, int64_t value, const char* key);
using RepairRepairedHook = void (*)(const char* name, int64_t offset, uint64_t amount, int64_t value);
void SetRepairHooks(RepairCorruptedHook corrupted, RepairErrorHook error, RepairRepairedHook repaired);

class VsaRepairOnDemandErrorHandler : public VsaErrorHandler
{
public:
    bool HandleSectorTableError(System_Vessa::IOStackHandle* file, uint32_t* buffer, int64_t offset,
                                uint32_t length) override;
    bool HandleMD5BlockError(System_Vessa::IOStackHandle* file, uint8_t* data, int64_t dataLength, uint32_t block,
                             uint32_t chunkLength, uint32_t amount, uint8_t* digest) override;
    bool HandleCachedFile(System_Vessa::IOStackHandle* file, void* buffer, int64_t offset, uint64_t amount) override;

    // A table region whose MD5 did not match: repairs it and reads it again
    // into buffer, verified against md5.
    static bool HandleLoadAndVerify(System_SFile::Archive* archive, uint8_t* buffer, uint64_t offset, uint64_t length,
                                    const uint8_t* md5);
};

class VsaStandaloneRepairErrorHandler : public VsaErrorHandler
{
public:
    bool HandleSectorError(System_Vessa::IOStackHandle* file, uint32_t sector) override;
    bool CollectedSectors(std::vector<uint32_t>* out) override;

private:
    std::vector<uint32_t> m_sectors; // one repair pass's, not locked
};

// Marks a region of an archived file's archive remote (offset counted from
// the archive start).
bool MarkOffsetRemote(System_SFile::Archive* archive, uint64_t offset, uint64_t length);
bool RepairChunk(System_SFile::Archive* archive, uint64_t offset, uint64_t length);
// A chunk of a file's stored data that failed its digest: marks the chunk
// and its digest remote and reads both again into data and digest.
bool RepairChunkDigest(System_SFile::Archive* archive, const char* name, uint8_t* data, uint64_t dataLength,
                       uint32_t block, uint32_t chunkLength, uint32_t amount, uint8_t* digest);
// Re-fetches a section of a file's stored data and reads it into buffer.
bool RepairFile(System_Vessa::IOStackHandle* file, void* buffer, int64_t offset, uint64_t length);
// Removes a damaged cached file and loads it again; only [offset, offset +
// length) of the reloaded file goes into buffer.
bool RepairCacheFile(System_Vessa::IOStackHandle* file, int64_t offset, uint64_t length, void* buffer);
// 0 failed, 1 removed from its archive, 2 deleted from disk.
int RemoveFileForRepair(uint32_t archiveHandle, const char* name, uint32_t flags);
// After a failed read: repairs or purges the file and opens it again.
bool ReopenAfterFailedRead(System_SFile::SFile* file);

// Gives the archive library the on-demand handler: table MD5 mismatches and
// failed reads are repaired (unless the no-repair option is set). The
// library's state gets it when it is created.
void InstallRepairHandlers(System_SFile::LibraryState* state);

} // namespace Tavrenik::Vessa
