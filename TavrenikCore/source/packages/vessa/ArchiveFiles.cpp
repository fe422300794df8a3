// The archived-file interface: opening a file along the archive list (or
// from disk), reading with one retry, loading a whole file, creating a file
// in a writable archive (name checks, space reservation, hash insertion)
// and writing it, removing a file, and closing a handle. Stored bytes move
// through the archive's I/O stack; the archive serves the handlers as their
// ArchiveStore.
#include "vessa/ArchiveFiles.h"
#include "vessa/ArchiveRepair.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/String.h"

#include <cstring>

using namespace Tavrenik::Vessa;
using System_Vessa::HandleHolder;

namespace System_SFile
{

thread_local bool t_readRetry = false;

namespace
{

constexpr uint8_t k_anyDigest[16] = {};
constexpr uint32_t k_stackFlagMask = 0x424;
constexpr uint32_t k_createOnDisk = 0x2;

void Report(uint32_t code, const char* text)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, text, 0);
}

// Hands a chunk that fails its digest on to the library's chunk error
// handler, when one is set.
class ChunkErrors final : public VsaErrorHandler
{
public:
    explicit ChunkErrors(Archive* archive) : m_archive(archive) {}
    bool HandleMD5BlockError(System_Vessa::IOStackHandle* handle, uint8_t* data, int64_t dataLength, uint32_t chunkIndex,
                             uint32_t chunkLength, uint32_t length, uint8_t* digest) override
    {
        const ChunkErrorHandler handler = State().chunkErrorHandler;
        return handler && handler(m_archive, handle->name ? handle->name : "", data, static_cast<uint64_t>(dataLength),
                                  chunkIndex, chunkLength, length, digest);
    }

private:
    Archive* m_archive;
};

// What the handlers need of an archive: its sector size, its file, its end
// of data with the append lock, its reservations and its block entries.
class Store final : public System_Vessa::ArchiveStore
{
public:
    explicit Store(Archive* archive) : m_archive(archive) {}
    uint32_t SectorSize() const override { return m_archive->sectorSize; }
    std::vector<System_SComp::Algorithm> Methods() const override { return {}; }
    System_Vessa::IOStackHandle* ArchiveFile() override { return m_archive->stackFile->Get(); }
    bool BeginAppend(const void* owner, uint64_t* end) override
    {
        if (!m_archive->appendLock->Acquire(owner))
            return false;
        std::lock_guard<std::mutex> guard(m_archive->lock);
        *end = m_archive->endOfData;
        m_appendStart = m_archive->endOfData;
        return true;
    }
    void EndAppend(const void* owner, uint64_t newEnd) override
    {
        // Room for the file's chunk digests, which its verify handle writes
        // behind it when it closes.
        if (newEnd > m_appendStart)
            newEnd += ChunkDigestsSize(m_archive, newEnd - m_appendStart);
        {
            std::lock_guard<std::mutex> guard(m_archive->lock);
            m_archive->endOfData = std::max(m_archive->endOfData, newEnd);
        }
        m_archive->appendLock->Release(owner);
    }
    uint64_t Reserve(uint64_t size) override
    {
        std::lock_guard<std::mutex> guard(m_archive->lock);
        const uint64_t position = m_archive->endOfData;
        m_archive->endOfData += size + ChunkDigestsSize(m_archive, size);
        return position;
    }
    void ReleaseReserved(uint64_t position, uint64_t reserved, uint64_t used) override
    {
        // The room of the digests shrinks with the file.
        std::lock_guard<std::mutex> guard(m_archive->lock);
        if (m_archive->endOfData == position + reserved + ChunkDigestsSize(m_archive, reserved))
            m_archive->endOfData = position + used + ChunkDigestsSize(m_archive, used);
    }
    bool LoadEntry(uint32_t blockIndex, BlockEntry* entry) override
    {
        std::lock_guard<std::mutex> guard(m_archive->lock);
        return GetBlockEntry(m_archive, blockIndex, entry);
    }
    bool StoreEntry(uint32_t blockIndex, const BlockEntry& entry) override
    {
        std::lock_guard<std::mutex> guard(m_archive->lock);
        return StoreBlockEntry(m_archive, blockIndex, entry);
    }

    std::unique_ptr<VsaErrorHandler> MakeVerifyErrorHandler() override
    {
        return std::make_unique<ChunkErrors>(m_archive);
    }

    Archive* archive() const { return m_archive; }

private:
    Archive* m_archive;
    uint64_t m_appendStart = 0; // where the holder of the append lock began
};

System_Vessa::ArchiveStackOptions StackOptions(const Archive* archive)
{
    System_Vessa::ArchiveStackOptions options;
    options.keepsAttributes = (archive->openFlags & (SFILE_ARCHIVE_KEEP_CRC | SFILE_ARCHIVE_KEEP_MD5)) != 0;
    options.verify = State().verify != 0;
    options.rawChunkSize = archive->RawChunkSize();
    return options;
}

bool HasLineEnd(const char* path)
{
    return std::strpbrk(path, "\r\n") != nullptr;
}

// Creates a file on disk (folders first) for writing.
std::unique_ptr<SFile> CreateOnDisk(const char* path, uint64_t size)
{
    std::string full;
    if (!FullDiskPath(path, &full))
    {
        Report(ERROR_INVALID_PARAMETER, "SFileCreateFile - SFILE_ERROR_INVALID_PARAMETER");
        return nullptr;
    }
    const size_t slash = full.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        Tavrenik::File::MakeDirectory(full.substr(0, slash).c_str(), true);
    auto file = std::make_unique<SFile>();
    file->disk = OpenDiskFile(full.c_str(), true, true);
    if (!file->disk)
    {
        Report(ERROR_FILE_INVALID, "SFileCreateFile - SFILE_ERROR_FILE_INVALID");
        return nullptr;
    }
    file->size = size;
    file->name = path;
    file->writable = true;
    return file;
}

// The sector handlers hold one unpacked unit (a sector, or the whole of a
// single-sector file) at a time. Its size comes from the archive, so it is
// allowed only where the stored bytes could plausibly unpack to it: 4096
// times their size is far beyond what the sector coders reach on real data.
bool PlausibleExpansion(const BlockEntry& entry, uint32_t sectorSize)
{
    if (!(entry.flags & VSA_COMPRESSION_MASK))
        return true;
    const uint64_t unit = (entry.flags & VSA_FILE_SINGLESECTOR) ? entry.fileSize : std::min<uint64_t>(entry.fileSize, sectorSize);
    return System_Vessa::PlausibleUnitSize(unit, entry.storedSize);
}

// Reads a whole file; the buffer grows as the bytes arrive, so a size an
// archive claims never sizes an allocation by itself.
bool ReadAll(SFile* file, std::vector<uint8_t>* out)
{
    constexpr uint64_t k_piece = 1 << 20;
    out->clear();
    while (out->size() < file->size)
    {
        const size_t done = out->size();
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(k_piece, file->size - done));
        out->resize(done + piece);
        uint32_t read = 0;
        if (!SFileReadFile(file, out->data() + done, piece, &read) || read != piece)
            return false;
    }
    return true;
}

} // namespace

Archive::Archive() : appendLock(std::make_unique<System_Vessa::AppendLock>()) {}

Archive::~Archive()
{
    store.reset();
    stackFile.reset();
}

bool OpenArchiveStack(Archive* archive)
{
    archive->stackFile = System_Vessa::OpenPlainFile(archive->path.c_str(), archive->Writable() ? System_Vessa::OPEN_WRITE : 0,
                                                     nullptr);
    if (!archive->stackFile)
        return false;
    archive->stackFile->Get()->baseOffset = static_cast<int64_t>(archive->archiveOffset);
    return true;
}

Archive* ArchiveOfHandle(const System_Vessa::IOStackHandle* handle)
{
    auto* store = handle ? dynamic_cast<Store*>(static_cast<System_Vessa::ArchiveStore*>(handle->archive)) : nullptr;
    return store ? store->archive() : nullptr;
}

System_Vessa::ArchiveStore* StoreOf(Archive* archive)
{
    if (!archive->store)
        archive->store = std::make_unique<Store>(archive);
    return archive->store.get();
}

SFile::~SFile()
{
    if (archive)
        CloseArchiveInternal(archive);
}

std::unique_ptr<SFile> OpenArchivedEntry(Archive* archive, const char* name, uint32_t blockIndex, uint32_t openFlags)
{
    BlockEntry entry;
    if (!archive->stackFile || !GetBlockEntry(archive, blockIndex, &entry) || !(entry.flags & VSA_FILE_EXISTS))
        return nullptr;
    // A plain file stores exactly its bytes, and what a file stores lies in
    // the archive.
    if (!(openFlags & System_Vessa::OPEN_WRITE) &&
        ((!(entry.flags & 0x001FFF00) && entry.storedSize != entry.fileSize) ||
         entry.dataOffset > archive->fileSize || entry.storedSize > archive->fileSize - entry.dataOffset ||
         !PlausibleExpansion(entry, archive->sectorSize)))
        return nullptr;
    auto file = std::make_unique<SFile>();
    Tavrenik::Vessa::VsaErrorHandler* errors = State().options.noRepair ? nullptr : State().errorHandler;
    file->stack = System_Vessa::OpenArchivedFile(StoreOf(archive), archive->Writable(), name, entry, blockIndex,
                                                 openFlags, errors, StackOptions(archive));
    if (!file->stack)
        return nullptr;
    file->name = name;
    file->size = entry.fileSize;
    archive->internalRefs.fetch_add(1);
    file->archive = archive;
    return file;
}

int SFileOpenFileEx(uint32_t archiveHandle, const char* filename, const uint8_t* md5, uint32_t flags,
                    std::unique_ptr<SFile>* filehandle)
{
    TAVRENIK_ASSERT_MSG(filehandle != nullptr, "filehandle");
    TAVRENIK_ASSERT_MSG(filename != nullptr, "filename");
    TAVRENIK_ASSERT_MSG(filename[0] != '\0', "filename[0] != '\\0'");
    filehandle->reset();
    uint32_t owner = 0, index = SLOT_NONE;
    Archive* holder = nullptr;
    const int found = FindFileInArchives(archiveHandle, filename, md5 ? md5 : k_anyDigest, flags, &owner, &holder,
                                         &index);
    ArchiveRef reference;
    reference.Adopt(holder);
    int result = 0;
    uint32_t error = ERROR_NOT_FOUND;
    if (found == FIND_IN_ARCHIVE)
    {
        // A view's file is named as its base archive holds it, so that
        // repairs find it there.
        std::string stored = filename;
        if (owner != holder->handle)
            if (ArchiveRef asked(owner); asked)
                stored = asked->innerPrefix + filename;
        *filehandle = OpenArchivedEntry(holder, stored.c_str(), index, 0);
        if (*filehandle)
        {
            if (owner != holder->handle)
                (*filehandle)->askedArchive = owner;
            result = 1;
        }
        else
            error = ERROR_FILE_INVALID;
    }
    else if (found == FIND_IN_FOLDER || found == FIND_ON_DISK_FILE)
    {
        std::string full;
        bool joined = false;
        if (found == FIND_IN_FOLDER)
            joined = JoinUnder(holder->folder, (holder->innerPrefix + filename).c_str(), &full);
        else
            joined = FullDiskPath(filename, &full);
        auto file = std::make_unique<SFile>();
        file->disk = joined ? OpenDiskFile(full.c_str(), false) : nullptr;
        if (file->disk)
        {
            file->size = file->disk->Size();
            file->name = filename;
            *filehandle = std::move(file);
            result = 2;
        }
    }
    if (result == 0)
    {
        Tavrenik::Error::SetLastError(error);
        Tavrenik::Error::PushError(error, Tavrenik::String::FormatBuffer<300>("SFileOpenFileEx - %s", filename).c_str(),
                                   0);
    }
    return result;
}

bool SFileReadFile(SFile* file, void* buffer, uint32_t count, uint32_t* read)
{
    *read = 0;
    bool ok = false;
    uint32_t amount = count;
    if (file->disk)
    {
        amount = static_cast<uint32_t>(std::min<uint64_t>(count, file->size > file->position ? file->size - file->position : 0));
        ok = file->disk->ReadAt(file->position, buffer, amount);
    }
    else
    {
        ok = System_Vessa::StackRead(file->stack->Get(), buffer, static_cast<int64_t>(file->position), &amount);
        if (!ok && !State().options.noRetry)
        {
            // With repair installed the file is first repaired in its
            // storage, or purged and opened again from the next archive.
            if (State().errorHandler)
                Tavrenik::Vessa::ReopenAfterFailedRead(file);
            t_readRetry = true;
            amount = count;
            ok = System_Vessa::StackRead(file->stack->Get(), buffer, static_cast<int64_t>(file->position), &amount);
            t_readRetry = false;
        }
    }
    if (!ok)
    {
        const char* archivePath = file->archive ? file->archive->path.c_str() : nullptr;
        Tavrenik::Error::PushError(
            0,
            archivePath ? Tavrenik::String::FormatBuffer<600>("SFileReadFile - %s - %s", archivePath, file->name.c_str()).c_str()
                        : Tavrenik::String::FormatBuffer<300>("SFileReadFile - %s", file->name.c_str()).c_str(),
            0);
        return false;
    }
    file->position += amount;
    *read = amount;
    if (amount < count)
        Tavrenik::Error::SetLastError(ERROR_SHORT_READ);
    return true;
}

bool SFileWriteFile(SFile* file, const void* data, uint32_t count)
{
    if (!file->writable)
    {
        Report(ERROR_INVALID_PARAMETER, "SFileWriteFile - not open for writing");
        return false;
    }
    bool ok = false;
    if (file->disk)
        ok = file->disk->WriteAt(file->position, data, count);
    else
        ok = System_Vessa::StackWrite(file->stack->Get(), data, static_cast<int64_t>(file->position), &count);
    if (ok)
        file->position += count;
    return ok;
}

bool SFileCloseFile(std::unique_ptr<SFile> file)
{
    if (!file)
        return false;
    bool ok = true;
    if (file->stack)
    {
        ok = System_Vessa::StackFlush(file->stack->Get());
        // A written file's chunk digests go behind it as its verify handle
        // closes (its writer closes it when it finishes the file); a failure
        // there fails the close.
        ok = System_Vessa::CloseVerifyHandle(file->stack->Get()) && ok;
    }
    else if (file->disk && file->writable)
        ok = file->disk->Flush();
    file->stack.reset();
    file->disk.reset();
    if (file->reservation > 0 && file->archive)
    {
        std::lock_guard<std::mutex> guard(file->archive->lock);
        file->archive->reserved -= std::min(file->archive->reserved, file->reservation);
    }
    return ok; // the archive reference goes with the handle
}

bool SFileLoadFile(uint32_t archiveHandle, const char* name, std::vector<uint8_t>* buffer, uint64_t* size,
                   uint32_t zeros, uint32_t flags)
{
    *size = 0;
    std::unique_ptr<SFile> file;
    if (!SFileOpenFileEx(archiveHandle, name, nullptr, flags, &file))
        return false;
    const uint64_t fileSize = file->size;
    // The size and the zeros behind it are counted in 64 bits.
    if (fileSize > 0xEFFFFFFFull || fileSize + zeros > 0xEFFFFFFFull + 0x10000ull)
    {
        Report(ERROR_FILE_NOT_USABLE, "fileSize <= 0xEFFFFFFF");
        return false;
    }
    if (!ReadAll(file.get(), buffer))
    {
        buffer->clear();
        return false;
    }
    buffer->resize(buffer->size() + zeros, 0);
    *size = fileSize;
    return SFileCloseFile(std::move(file));
}

bool CreateFileInArchive(Archive* archive, const char* path, uint64_t fileSize, uint32_t flags,
                         std::unique_ptr<SFile>* outFile)
{
    const uint32_t stackFlags = flags & k_stackFlagMask;
    flags &= ~k_stackFlagMask;
    const uint32_t entryFlags = CreationFlags(flags, fileSize);
    // The stored name: "/" as "\"; a name that does not fit fails (a cut
    // name would store the file under another one).
    if (std::strlen(path) >= 260)
    {
        Report(ERROR_INVALID_PARAMETER, "SFileCreateFile - SFILE_ERROR_INVALID_PARAMETER");
        return false;
    }
    if (!PrepareArchiveForWriting(archive))
        return false;
    std::string name(path);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    const uint32_t existing = FindHashSlot(archive->hashTable, name.c_str(), archive->locale, archive->platform, false);
    if (existing != SLOT_NONE)
    {
        if (!(flags & VSA_ADD_REPLACE) || !RemoveArchivedFile(archive, name.c_str(), existing))
        {
            Report(ERROR_FILE_INVALID, "SFileCreateFile - file exists");
            return false;
        }
    }
    if (!ReserveSpace(archive, fileSize))
    {
        Report(ERROR_FILE_INVALID, "SFileCreateFile - no room in the archive");
        return false;
    }
    BlockEntry entry;
    entry.dataOffset = ~0ull;
    entry.fileSize = fileSize;
    entry.flags = entryFlags | VSA_FILE_EXISTS;
    const uint32_t index = static_cast<uint32_t>(archive->blocks.size());
    std::vector<std::string> names;
    for (const auto& pair : archive->names.nameList)
        if (pair.second != SLOT_NONE)
            names.emplace_back(pair.first);
    for (const char* reserved : {LISTFILE_NAME, ATTRIBUTES_NAME, SIGNATURE_NAME, PATCH_METADATA_NAME})
        names.emplace_back(reserved);
    if (!InsertHashEntry(archive->hashTable, name.c_str(), archive->locale, archive->platform, index, names))
    {
        std::lock_guard<std::mutex> guard(archive->lock);
        archive->reserved -= std::min(archive->reserved, fileSize);
        Report(ERROR_FILE_INVALID, "SFileCreateFile - SFILE_ERROR_FILE_INVALID");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(archive->lock);
        archive->blocks.push_back(entry);
        archive->header.hashTableEntries = static_cast<uint32_t>(archive->hashTable.size());
        archive->header.blockTableEntries = static_cast<uint32_t>(archive->blocks.size());
    }
    archive->tablesChanged = true;
    auto file = OpenArchivedEntry(archive, name.c_str(), index, stackFlags | System_Vessa::OPEN_WRITE);
    if (!file)
    {
        // The entry stays without its exists bit and goes at compaction.
        archive->blocks[index].flags &= ~VSA_FILE_EXISTS;
        const uint32_t slot = FindHashSlot(archive->hashTable, name.c_str(), archive->locale, archive->platform, false);
        if (slot != SLOT_NONE)
            ReleaseHashSlot(archive->hashTable, slot);
        Report(ERROR_FILE_INVALID, "SFileCreateFile - SFILE_ERROR_FILE_INVALID");
        return false;
    }
    file->writable = true;
    StoredSizeWithTrailer(fileSize, archive->RawChunkSize(), &file->reservation);
    AddName(archive, name.c_str(), index);
    *outFile = std::move(file);
    return true;
}

bool SFileCreateFile(uint32_t archiveHandle, const char* path, uint64_t fileSize, uint32_t flags,
                     std::unique_ptr<SFile>* outFile)
{
    TAVRENIK_ASSERT_MSG(path != nullptr, "path");
    TAVRENIK_ASSERT_MSG(outFile != nullptr, "outFile");
    outFile->reset();
    if (HasLineEnd(path) || *path == 0)
    {
        Report(ERROR_INVALID_PARAMETER, "SFileCreateFile - SFILE_ERROR_INVALID_PARAMETER");
        return false;
    }
    if (flags & k_createOnDisk)
    {
        *outFile = CreateOnDisk(path, fileSize);
        return *outFile != nullptr;
    }
    ArchiveRef reference(archiveHandle);
    if (!reference)
        return false;
    Archive* archive = reference.Get();
    if (!archive->innerPrefix.empty() && EscapesInnerPrefix(path))
    {
        Report(ERROR_INVALID_PARAMETER, "SFileCreateFile - SFILE_ERROR_INVALID_PARAMETER");
        return false;
    }
    const std::string prefixed = archive->innerPrefix + path;
    ArchiveRef base;
    if (archive->baseArchive != 0)
    {
        archive = base.Reset(archive->baseArchive);
        if (!archive)
            return false;
        TAVRENIK_ASSERT_MSG(archive->baseArchive == 0, "archiveptr->m_parentHSArchive == NULL");
    }
    if (!archive->folder.empty())
    {
        std::string full;
        if (!JoinUnder(archive->folder, prefixed.c_str(), &full))
        {
            Report(ERROR_INVALID_PARAMETER, "SFileCreateFile - SFILE_ERROR_INVALID_PARAMETER");
            return false;
        }
        *outFile = CreateOnDisk(full.c_str(), fileSize);
        return *outFile != nullptr;
    }
    return CreateFileInArchive(archive, prefixed.c_str(), fileSize, flags, outFile);
}

bool SFileRemoveFile(uint32_t archiveHandle, const char* name)
{
    ArchiveRef reference(archiveHandle);
    if (!reference || !PrepareArchiveForWriting(reference.Get()))
        return false;
    return RemoveArchivedFile(reference.Get(), (reference->innerPrefix + name).c_str(), SLOT_NONE);
}

bool ReadWholeArchivedFile(Archive* archive, const char* name, std::vector<uint8_t>* out, bool* missing)
{
    *missing = false;
    out->clear();
    uint32_t index = SLOT_NONE;
    if (FindFileInArchive(archive, name, nullptr, FIND_UNREFERENCED, HashString64(name), &index) != FIND_IN_ARCHIVE)
    {
        *missing = true;
        return false;
    }
    auto file = OpenArchivedEntry(archive, name, index, 0);
    if (!file || file->size > 0xEFFFFFFFull || !ReadAll(file.get(), out))
    {
        out->clear();
        return false;
    }
    return true;
}

bool WriteWholeArchivedFile(Archive* archive, const char* name, const void* data, size_t size, uint32_t flags,
                            bool* created)
{
    *created = false;
    std::unique_ptr<SFile> file;
    if (!CreateFileInArchive(archive, name, size, flags, &file))
        return false;
    *created = true;
    const uint8_t* at = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < size;)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(size - done, 1u << 20));
        if (!SFileWriteFile(file.get(), at + done, piece))
            return false;
        done += piece;
    }
    return SFileCloseFile(std::move(file));
}

} // namespace System_SFile
