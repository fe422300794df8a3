// Opening and closing archives. The opener reads the header at the archive
// offset, restores the archive from its write-cache backup when an earlier
// rewrite did not finish (the magic is zero), checks magic, header size,
// version and every table's region against the file before anything is
// read, and registers the archive with one external and one internal
// reference. A folder stands for an archive whose files are on disk.
#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"

#include <cstring>

using namespace Tavrenik::Vessa;

namespace System_SFile
{
namespace
{

bool Fail(uint32_t code, const char* text)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, text, 0);
    return false;
}

// The extended tables' regions (version 3 records their sizes) lie inside
// the archive.
bool ExtendedRegionsFit(const VsaHeader& header)
{
    if (header.version < 3)
        return true;
    const uint64_t size = header.ArchiveSize();
    auto fits = [size](uint64_t position, uint64_t length) {
        return (position == 0 && length == 0) || (position <= size && length <= size - position);
    };
    return fits(header.blockEntryTablePos, header.blockEntryTableStoredSize) &&
           fits(header.hashEntryTablePos, header.hashEntryTableStoredSize);
}

uint32_t Register(std::unique_ptr<Archive> archive)
{
    LibraryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.listLock);
    archive->handle = state.nextHandle++;
    archive->internalRefs.store(1);
    archive->externalRefs.store(1);
    const uint32_t handle = archive->handle;
    state.registry.emplace(handle, archive.release());
    return handle;
}

} // namespace

bool OpenArchive(const char* path, uint64_t archiveOffset, uint32_t flags, uint32_t* handle)
{
    *handle = 0;
    if (path == nullptr || *path == 0 || std::strlen(path) >= 260)
        return Fail(ERROR_INVALID_PARAMETER, "SFileOpenArchive - invalid path");
    // Asked of the core file stack: a streamed archive need not be on disk.
    const uint32_t type = Tavrenik::File::GetFileType(path);
    if (type == Tavrenik::File::TYPE_NONE)
        return Fail(ERROR_NOT_FOUND, "SFileOpenArchive - no such file");
    auto archive = std::make_unique<Archive>();
    archive->path = path;
    archive->openFlags = flags;
    if (type == Tavrenik::File::TYPE_DIRECTORY)
    {
        archive->folder = path;
        archive->hashTable = EmptyHashTable(1);
        std::call_once(archive->tablesOnce, [] {});
        archive->tablesLoaded.store(true);
        *handle = Register(std::move(archive));
        return true;
    }
    const bool writable = (flags & SFILE_ARCHIVE_WRITE_PERMISSION) != 0;
    archive->io = OpenDiskFile(path, writable);
    if (!archive->io)
        return Fail(ERROR_NOT_FOUND, "SFileOpenArchive - unable to open file");

    uint8_t bytes[HEADER_SIZE_V3] = {};
    uint64_t fileSize = archive->io->Size();
    if (archiveOffset >= fileSize || fileSize - archiveOffset < HEADER_SIZE_V0)
        return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - no archive header");
    size_t headerBytes = static_cast<size_t>(std::min<uint64_t>(sizeof(bytes), fileSize - archiveOffset));
    if (!archive->io->ReadAt(archiveOffset, bytes, headerBytes))
        return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - unable to read the header");

    static constexpr uint8_t k_zeroMagic[4] = {};
    const std::string backup = archive->path + ".writeCacheBackup";
    if (std::memcmp(bytes, k_zeroMagic, 4) == 0 && Tavrenik::File::IsFile(backup.c_str()))
    {
        // An earlier rewrite did not finish: put header and tail back.
        std::unique_ptr<ArchiveIO> repair = writable ? nullptr : OpenDiskFile(path, true);
        ArchiveIO* target = writable ? archive->io.get() : repair.get();
        if (!target || !RestoreWriteCacheBackup(target, backup, archiveOffset))
            return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - unable to restore the write-cache backup");
        fileSize = archive->io->Size();
        headerBytes = static_cast<size_t>(std::min<uint64_t>(sizeof(bytes), fileSize - archiveOffset));
        if (!archive->io->ReadAt(archiveOffset, bytes, headerBytes))
            return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - unable to read the header");
    }

    TableRegion hash, block, ext;
    if (!ReadHeader(bytes, headerBytes, &archive->header))
        return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - not an archive");
    if (!LocateClassicTables(archive->header, archiveOffset, fileSize, &hash, &block, &ext) ||
        !ExtendedRegionsFit(archive->header))
        return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - tables lie outside the archive");
    uint64_t chunkCheck = 0;
    if (!StoredSizeWithTrailer(0, archive->RawChunkSize(), &chunkCheck))
        return Fail(ERROR_FILE_INVALID, "SFileOpenArchive - invalid chunk size");
    archive->archiveOffset = archiveOffset;
    archive->fileSize = fileSize;
    archive->sectorSize = archive->header.SectorSize();
    archive->setFileSize = writable && archiveOffset + archive->header.ArchiveSize() == fileSize;
    if (!OpenArchiveStack(archive.get()))
        return Fail(ERROR_NOT_FOUND, "SFileOpenArchive - unable to open file");
    *handle = Register(std::move(archive));
    return true;
}

bool CloseArchive(uint32_t handle)
{
    Archive* archive = nullptr;
    {
        LibraryState& state = State();
        std::lock_guard<std::recursive_mutex> guard(state.listLock);
        archive = GetArchivePtr(handle, false);
        if (!archive || archive->externalRefs.load() <= 0)
            return archive ? Fail(ERROR_INVALID_HANDLE, "SFileCloseArchive - not open") : false;
        archive->closing.fetch_add(1);
        if (archive->externalRefs.fetch_sub(1) - 1 > 0)
        {
            archive->closing.fetch_sub(1);
            return true;
        }
    }
    // The opener's internal reference; open files may hold the archive on.
    return CloseArchiveInternal(archive);
}

} // namespace System_SFile
