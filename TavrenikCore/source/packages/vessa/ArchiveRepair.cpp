// Repair of damaged archive data: the on-demand and standalone error
// handlers, the region marking of streamed storage, the cache-file repair
// and the re-open of a file whose read failed.
#include "vessa/ArchiveRepair.h"

#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Storage/Streaming.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Log.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

using System_SFile::Archive;
using System_Vessa::IOStackHandle;
using Tavrenik::String::FormatBuffer;

namespace Tavrenik::Vessa
{

namespace
{

constexpr const char* k_log = "Logs/repair-on-demand.log";
constexpr uint32_t k_attempts = 3;
// Marks and reads move in pieces that fit the 32-bit amounts below.
constexpr uint64_t k_piece = 1ull << 30;

RepairStorage s_defaultStorage;
std::atomic<RepairStorage*> s_storage{nullptr};
std::atomic<RepairCorruptedHook> s_corrupted{nullptr};
std::atomic<RepairErrorHook> s_error{nullptr};
std::atomic<RepairRepairedHook> s_repaired{nullptr};

RepairStorage& Storage()
{
    RepairStorage* storage = s_storage.load(std::memory_order_acquire);
    return storage ? *storage : s_defaultStorage;
}

void Corrupted(const char* name, int64_t at, uint64_t amount)
{
    if (RepairCorruptedHook hook = s_corrupted.load(std::memory_order_acquire))
        hook(name, at, amount);
}

void Failed(const char* name, int64_t at, uint64_t amount, int64_t value, const char* key)
{
    if (RepairErrorHook hook = s_error.load(std::memory_order_acquire))
        hook(name, at, amount, value, key);
}

void Repaired(const char* name, int64_t at, uint64_t amount, int64_t value)
{
    if (RepairRepairedHook hook = s_repaired.load(std::memory_order_acquire))
        hook(name, at, amount, value);
}

void Push(const char* text)
{
    Error::PushError(ERROR_FILE_INVALID, text, 0);
}

long long Signed(uint64_t value)
{
    return static_cast<long long>(value);
}

std::string Hex(const uint8_t* digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

Archive* ArchiveOf(IOStackHandle* file)
{
    return System_SFile::ArchiveOfHandle(file);
}

bool EndsWithWav(const std::string& name)
{
    return name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".wav") == 0;
}

bool RemoveFromArchive(Archive* archive, const char* name)
{
    return archive->Writable() && System_SFile::PrepareArchiveForWriting(archive) &&
           System_SFile::RemoveArchivedFile(archive, (archive->innerPrefix + name).c_str(), SLOT_NONE);
}

} // namespace

// ---------------------------------------------------------------------------
// Storage and hooks.

bool RepairStorage::IsStreamed(Archive* archive)
{
    return archive->stackFile && archive->stackFile->Get()->file && Storage::IsPathStreamed(archive->path.c_str());
}

bool RepairStorage::IsReadOnly(Archive* archive)
{
    return !archive->stackFile || !archive->stackFile->Get()->file ||
           Streaming::IsStreamedFileReadOnly(archive->stackFile->Get()->file);
}

bool RepairStorage::MarkRemote(Archive* archive, uint64_t position, uint64_t length)
{
    if (!archive->stackFile || !archive->stackFile->Get()->file)
        return false;
    for (uint64_t done = 0; done < length;)
    {
        const uint64_t piece = std::min(length - done, k_piece);
        if (!Storage::MarkRemote(archive->stackFile->Get()->file, static_cast<int64_t>(position + done),
                                 static_cast<uint32_t>(piece)))
            return false;
        done += piece;
    }
    return true;
}

bool RepairStorage::Read(Archive* archive, uint64_t position, void* buffer, uint64_t length)
{
    if (!archive->stackFile)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint64_t done = 0; done < length;)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min(length - done, k_piece));
        uint32_t moved = piece;
        if (!System_Vessa::StackRead(archive->stackFile->Get(), out + done, static_cast<int64_t>(position + done),
                                     &moved) ||
            moved != piece)
            return false;
        done += piece;
    }
    return true;
}

void SetRepairStorage(RepairStorage* storage)
{
    s_storage.store(storage, std::memory_order_release);
}

void SetRepairHooks(RepairCorruptedHook corrupted, RepairErrorHook error, RepairRepairedHook repaired)
{
    s_corrupted.store(corrupted, std::memory_order_release);
    s_error.store(error, std::memory_order_release);
    s_repaired.store(repaired, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Regions of streamed storage.

bool MarkOffsetRemote(Archive* archive, uint64_t offset, uint64_t length)
{
    const uint64_t position = archive->archiveOffset + offset;
    if (Storage().IsStreamed(archive) && Storage().MarkRemote(archive, position, length))
    {
        Log::Printf(0, k_log, "Succeeded to mark data (offset = %lld, length = %lld) remote \n", Signed(position),
                    Signed(length));
        return true;
    }
    Log::Printf(0, k_log, "Failed to mark data (offset = %lld, length = %lld) remote \n", Signed(position),
                Signed(length));
    Push(FormatBuffer<300>("%s -  Failed to mark data (offset = %lld, length = %lld) remote", "MarkOffsetRemote",
                           Signed(position), Signed(length))
             .c_str());
    return false;
}

bool RepairChunk(Archive* archive, uint64_t offset, uint64_t length)
{
    Corrupted("Section_corrupted", static_cast<int64_t>(offset), length);
    Log::Printf(0, k_log, "Detected bad section: offset = %lld, length = %lld\n", Signed(offset), Signed(length));
    if (MarkOffsetRemote(archive, offset, length))
    {
        Log::Printf(0, k_log, "Repaired bad section: offset = %lld, length = %lld\n", Signed(offset), Signed(length));
        Repaired("Section_repaired", static_cast<int64_t>(offset), length, 0);
        return true;
    }
    Failed("Section", static_cast<int64_t>(offset), length, 0, "make_remote_error");
    Log::Printf(0, k_log, "Failed to repair bad section: offset = %lld, length = %lld\n", Signed(offset),
                Signed(length));
    Push(FormatBuffer<300>("%s - Failed to repair bad section: offset = %lld, length = %lld", "RepairChunk",
                           Signed(offset), Signed(length))
             .c_str());
    return false;
}

// ---------------------------------------------------------------------------
// The on-demand handler.

bool VsaRepairOnDemandErrorHandler::HandleLoadAndVerify(Archive* archive, uint8_t* buffer, uint64_t offset,
                                                        uint64_t length, const uint8_t* md5)
{
    Log::Printf(0, k_log, "Detected Vessa B/H table error: offset = %lld, length = %lld\n", Signed(offset),
                Signed(length));
    if (!Storage().IsStreamed(archive))
        return false;
    if (Storage().IsReadOnly(archive))
    {
        Log::Printf(0, k_log, "Could not repair because the storage file is readonly.\n");
        return false;
    }
    if (!RepairChunk(archive, offset, length))
        return false;
    for (uint32_t attempt = 0; attempt < k_attempts; ++attempt)
    {
        bool verified = false;
        if (Storage().Read(archive, offset, buffer, length))
        {
            uint8_t digest[16];
            Util::MD5::Compute(digest, buffer, length);
            verified = std::memcmp(digest, md5, 16) == 0;
            if (!verified)
                Push(FormatBuffer<300>("%s - fail md5 verification %s %s",
                                       "Tavrenik::Vessa::VsaRepairOnDemandErrorHandler::HandleLoadAndVerify",
                                       Hex(md5).c_str(), Hex(digest).c_str())
                         .c_str());
        }
        if (verified)
        {
            Log::Printf(0, k_log, "Successfully re-read and verify the bad section: offset = %lld, length = %lld\n",
                        Signed(offset), Signed(length));
            return true;
        }
        Log::Printf(0, k_log, "Failed to re-read and verify the bad section: offset = %lld, length = %lld\n",
                    Signed(offset), Signed(length));
    }
    return false;
}

bool VsaRepairOnDemandErrorHandler::HandleSectorTableError(IOStackHandle* file, uint32_t* buffer, int64_t offset,
                                                           uint32_t length)
{
    Log::Printf(0, k_log, "Detected VSA sector table error: offset = %lld, length = %lld\n",
                static_cast<long long>(offset), static_cast<long long>(length));
    Archive* archive = ArchiveOf(file);
    if (!archive || !Storage().IsStreamed(archive))
        return false;
    if (Storage().IsReadOnly(archive))
    {
        Log::Printf(0, k_log, "Could not repair because the storage file is readonly.\n");
        return false;
    }
    return RepairFile(file, buffer, offset, length);
}

bool VsaRepairOnDemandErrorHandler::HandleMD5BlockError(IOStackHandle* file, uint8_t* data, int64_t dataLength,
                                                        uint32_t block, uint32_t chunkLength, uint32_t amount,
                                                        uint8_t* digest)
{
    return dataLength >= 0 && RepairChunkDigest(ArchiveOf(file), file && file->name ? file->name : "", data,
                                                static_cast<uint64_t>(dataLength), block, chunkLength, amount, digest);
}

bool RepairChunkDigest(Archive* archive, const char* name, uint8_t* data, uint64_t dataLength, uint32_t block,
                       uint32_t chunkLength, uint32_t amount, uint8_t* md5)
{
    const char* handler = "Tavrenik::Vessa::VsaRepairOnDemandErrorHandler::HandleMD5BlockError";
    Log::Printf(0, k_log, "Detected corruption for MD5 block #%u, amount = %u\n", block, amount);
    Corrupted("MD5block_corrupted", block, amount);
    Log::Printf(0, k_log, "Corruption in archive = %s, file = %s\n", archive ? archive->path.c_str() : "", name);
    if (!archive || !Storage().IsStreamed(archive))
        return false;
    // Where the chunk and its digest lie: the file's data, then one digest
    // per chunk behind it.
    uint32_t index = SLOT_NONE;
    BlockEntry entry;
    if (System_SFile::FindFileInArchive(archive, name, nullptr, System_SFile::FIND_UNREFERENCED, HashString64(name),
                                        &index) != System_SFile::FIND_IN_ARCHIVE ||
        !System_SFile::StoreOf(archive)->LoadEntry(index, &entry))
        return false;
    const uint64_t position = entry.dataOffset + static_cast<uint64_t>(block) * chunkLength;
    const uint64_t md5Position = entry.dataOffset + dataLength + static_cast<uint64_t>(block) * 16;
    if (!MarkOffsetRemote(archive, position, amount))
    {
        Log::Printf(0, k_log, "MarkOffsetRemote failed to mark the data as remote (block #%u, amount = %u)\n", block,
                    amount);
        Failed("MD5block", block, amount, 0, "make_remote_error");
        Push(FormatBuffer<300>("%s - MarkOffsetRemote error (block #%u, amount = %u)", handler, block, amount).c_str());
        return false;
    }
    if (!Storage().Read(archive, position, data, amount))
    {
        Log::Printf(0, k_log, "Failed to re-read data (offset = %lld, length = %u)\n", Signed(position), amount);
        Failed("MD5block", static_cast<int64_t>(position), amount, 0, "read_data_error");
        Push(FormatBuffer<300>("%s - Failed to re-read data (offset = %lld, length = %u)", handler, Signed(position),
                               amount)
                 .c_str());
        return false;
    }
    Log::Printf(0, k_log, "Succeeded to re-read data (offset = %lld, length = %u)\n", Signed(position), amount);
    if (!MarkOffsetRemote(archive, md5Position, 16))
    {
        Log::Printf(0, k_log, "MarkOffsetRemote failed to mark the MD5 as remote (block #%u, amount = %u)\n", block,
                    amount);
        Failed("MD5block", block, amount, 0, "make_remote_error");
        Push(FormatBuffer<300>("%s - Failed to mark the MD5 as remote (block #%u, amount = %u)", handler, block, amount)
                 .c_str());
        return false;
    }
    if (!Storage().Read(archive, md5Position, md5, 16))
    {
        Log::Printf(0, k_log, "Failed to re-read MD5 (offset = %lld, length = %u)\n", Signed(md5Position), 16u);
        Failed("MD5block", static_cast<int64_t>(md5Position), 16, 0, "read_md5_error");
        return false;
    }
    Log::Printf(0, k_log, "Succeeded to re-read MD5 (offset = %lld, length = %u)\n", Signed(md5Position), 16u);
    Repaired("MD5block_repaired", block, amount, 0);
    return true;
}

bool VsaRepairOnDemandErrorHandler::HandleCachedFile(IOStackHandle* file, void* buffer, int64_t offset,
                                                     uint64_t amount)
{
    return RepairCacheFile(file, offset, amount, buffer);
}

bool RepairFile(IOStackHandle* file, void* buffer, int64_t offset, uint64_t length)
{
    Archive* archive = ArchiveOf(file);
    const char* name = file->name ? file->name : "";
    Corrupted("Section_corrupted", offset, length);
    Log::Printf(0, k_log, "Detected corruption of %s in section: offset = %lld, length = %lld\n", name,
                static_cast<long long>(offset), Signed(length));
    const BlockEntry& entry = file->entry;
    // The section lies inside the file's stored data.
    const bool inside = archive && offset >= 0 && static_cast<uint64_t>(offset) <= entry.storedSize &&
                        length <= entry.storedSize - static_cast<uint64_t>(offset);
    if (!inside || !MarkOffsetRemote(archive, entry.dataOffset + offset, length) ||
        !MarkOffsetRemote(archive, entry.dataOffset + entry.storedSize,
                          System_SFile::ChunkDigestsSize(archive, entry.storedSize)))
    {
        Log::Printf(0, k_log, "Failed to make remote the section: offset = %lld, length = %lld\n",
                    static_cast<long long>(offset), Signed(length));
        Push(FormatBuffer<300>("%s - Failed to make remote the section: offset = %lld, length = %lld", "RepairFile",
                               static_cast<long long>(offset), Signed(length))
                 .c_str());
        return false;
    }
    Log::Printf(0, k_log, "Successfully made remote the section: offset = %lld, length = %lld\n",
                static_cast<long long>(offset), Signed(length));
    for (uint32_t attempt = 0; attempt < k_attempts; ++attempt)
    {
        if (Storage().Read(archive, entry.dataOffset + offset, buffer, length))
        {
            Log::Printf(0, k_log, "Successfully re-read the bad section: offset = %lld, length = %lld\n",
                        static_cast<long long>(offset), Signed(length));
            Repaired("Section_repaired", offset, length, 0);
            return true;
        }
        Log::Printf(0, k_log, "Failed to re-read the bad section: offset = %lld, length = %lld\n",
                    static_cast<long long>(offset), Signed(length));
        Push(FormatBuffer<300>("%s - Failed to re-read the bad section: offset = %lld, length = %lld", "RepairFile",
                               static_cast<long long>(offset), Signed(length))
                 .c_str());
    }
    Failed("Section", offset, length, 0, "read_error");
    return false;
}

// ---------------------------------------------------------------------------
// Cached files outside streamed storage.

int RemoveFileForRepair(uint32_t archiveHandle, const char* name, uint32_t flags)
{
    if ((archiveHandle == 0 && !(flags & System_SFile::FIND_DISK_ONLY)) || (flags & System_SFile::FIND_UNDER_BASE))
    {
        Error::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static constexpr uint8_t anyDigest[16] = {};
    uint32_t owner = 0, index = SLOT_NONE;
    Archive* holder = nullptr;
    const int found =
        System_SFile::FindFileInArchives(archiveHandle, name, anyDigest, flags, &owner, &holder, &index);
    System_SFile::ArchiveRef reference;
    reference.Adopt(holder);
    int result = 0;
    if (found == System_SFile::FIND_IN_ARCHIVE && RemoveFromArchive(holder, name))
        result = 1;
    else if (found == System_SFile::FIND_ON_DISK_FILE)
    {
        std::string full;
        if (System_SFile::FullDiskPath(name, &full) && File::Delete(full.c_str()))
            result = 2;
    }
    if (result == 0)
        Error::SetLastError(ERROR_FILE_NOT_USABLE);
    return result;
}

bool RepairCacheFile(IOStackHandle* file, int64_t offset, uint64_t length, void* buffer)
{
    Archive* archive = ArchiveOf(file);
    const std::string name = file->name ? file->name : "";
    const bool removed = archive && !name.empty() && RemoveFileForRepair(archive->handle, name.c_str(), 0) != 0;
    if (EndsWithWav(name))
    {
        // Sounds are loaded again later by their player, not here.
        if (removed)
            Log::Printf(0, k_log, "Deleted and skipped reloading cached WAV file %s\n", name.c_str());
        else
            Push(FormatBuffer<600>("%s -  Failed to delete %s", "RepairCacheFile", name.c_str()).c_str());
        return false;
    }
    if (!removed)
    {
        Failed(name.c_str(), offset, length, 0, "delete_file_error");
        Log::Printf(0, k_log, "Failed to delete %s\n", name.c_str());
        Push(FormatBuffer<600>("%s -  Error in deleting %s", "RepairCacheFile", name.c_str()).c_str());
        return false;
    }
    Log::Printf(0, k_log, "Successfully deleted %s\n", name.c_str());
    // The whole file is loaded into a buffer of its own (it may be larger
    // than the caller's), and only the asked range is copied out.
    std::vector<uint8_t> reloaded;
    uint64_t size = 0;
    const bool loaded = System_SFile::SFileLoadFile(0, name.c_str(), &reloaded, &size, 0, 0);
    if (loaded && offset >= 0 && static_cast<uint64_t>(offset) <= size && length <= size - offset)
    {
        if (length > 0)
            std::memcpy(buffer, reloaded.data() + offset, length);
        Log::Printf(0, k_log, "Successfully reloaded %s\n", name.c_str());
        Repaired(name.c_str(), offset, length, 0);
        return true;
    }
    Failed(name.c_str(), offset, length, 0, "open_file_error");
    Log::Printf(0, k_log, "Failed to reload %s\n", name.c_str());
    Push(FormatBuffer<600>("%s -  Failed to reload %s ", "RepairCacheFile", name.c_str()).c_str());
    return false;
}

// ---------------------------------------------------------------------------
// The standalone handler.

bool VsaStandaloneRepairErrorHandler::HandleSectorError(IOStackHandle*, uint32_t sector)
{
    m_sectors.push_back(sector);
    return true;
}

bool VsaStandaloneRepairErrorHandler::CollectedSectors(std::vector<uint32_t>* out)
{
    *out = m_sectors;
    return true;
}

// ---------------------------------------------------------------------------
// Re-opening after a failed read.

bool ReopenAfterFailedRead(System_SFile::SFile* file)
{
    if (!file || !file->stack || !file->archive || System_SFile::State().options.noRepair)
        return false;
    Archive* archive = file->archive;
    const BlockEntry entry = file->stack->Get()->entry;
    const bool streamed = Storage().IsStreamed(archive);
    const bool repaired = streamed && MarkOffsetRemote(archive, entry.dataOffset, entry.storedSize);
    if (streamed)
        Log::Printf(0, k_log, "Repair of %s: %s, %lld, %lld\n", file->name.c_str(), repaired ? "success" : "failed",
                    Signed(entry.dataOffset), Signed(entry.storedSize));
    if (repaired)
        return true;
    // Opening the same bytes of a read-only archive again mends nothing, and
    // would turn a failed verification into a good read.
    if (!archive->Writable())
        return false;
    const bool purged = RemoveFromArchive(archive, file->name.c_str());
    Log::Printf(0, k_log, "Cache Purge of %s: %s\n", file->name.c_str(), purged ? "success" : "failed");
    if (!purged)
        return false;
    // Along the list from the archive it was opened through: a purged file
    // is found in the next archive that has it.
    std::unique_ptr<System_SFile::SFile> again;
    const uint32_t from = file->askedArchive != 0 ? file->askedArchive : archive->handle;
    // The name as the archive asked knows it: a view's prefix comes off.
    std::string asked = file->name;
    if (file->askedArchive != 0)
        if (System_SFile::ArchiveRef view(file->askedArchive);
            view && !view->innerPrefix.empty() && asked.compare(0, view->innerPrefix.size(), view->innerPrefix) == 0)
            asked.erase(0, view->innerPrefix.size());
    if (System_SFile::SFileOpenFileEx(from, asked.c_str(), entry.md5, System_SFile::FIND_FROM_ARCHIVE, &again) !=
            1 ||
        !again->stack)
        return false;
    // The new handle's file moves into the caller's; the old one closes.
    std::swap(file->stack, again->stack);
    std::swap(file->archive, again->archive);
    file->size = again->size;
    return true;
}

void InstallRepairHandlers(System_SFile::LibraryState* state)
{
    // No state of its own: one handler serves every archive and thread, and
    // outlives the exit-time shut-downs.
    static VsaRepairOnDemandErrorHandler* const handler = new VsaRepairOnDemandErrorHandler;
    state->errorHandler = handler;
    state->chunkErrorHandler = RepairChunkDigest;
    state->repairHandler = [](Archive* archive, uint64_t position, uint64_t size, const uint8_t* md5,
                              uint8_t* buffer) {
        return VsaRepairOnDemandErrorHandler::HandleLoadAndVerify(archive, buffer, position, size, md5);
    };
}

} // namespace Tavrenik::Vessa
