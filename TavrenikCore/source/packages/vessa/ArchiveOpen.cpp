// Opening and closing archives. The opener reads the header at the archive
// offset, restores the archive from its write-cache backup when an earlier
// rewrite did not finish (the magic is zero), checks magic, header size,
// version and every table's region against the file before anything is
// read, and registers the archive with one external and one internal
// reference. A folder stands for an archive whose files are on disk.
//
// A name of the form "<archive>#<inner prefix>" (the form the archive's full
// name takes) opens a view of a subtree of an archive: the new archive puts
// the prefix before every name it looks up and takes its tables from a base
// archive, the plain archive of that file. An open plain archive of the same
// file, offset and flags serves as the base; otherwise one is opened that
// only the view holds (no external reference, so list walks skip it).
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

uint32_t Register(std::unique_ptr<Archive> archive, bool external = true)
{
    LibraryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.listLock);
    archive->handle = state.nextHandle++;
    archive->internalRefs.store(1);
    archive->externalRefs.store(external ? 1 : 0);
    const uint32_t handle = archive->handle;
    state.registry.emplace(handle, archive.release());
    return handle;
}

} // namespace

// Opens the archive of a file or folder that exists (type as the core file
// stack answers); external tells whether the caller holds it as an open
// archive or only as a base.
bool OpenExisting(const char* path, uint32_t type, uint64_t archiveOffset, uint32_t flags, const std::string& prefix,
                  bool external, uint32_t* handle)
{
    auto archive = std::make_unique<Archive>();
    archive->path = path;
    archive->openFlags = flags;
    if (type == Tavrenik::File::TYPE_DIRECTORY)
    {
        // A folder's view of a subtree is the folder archive with the prefix.
        archive->folder = path;
        archive->innerPrefix = prefix;
        archive->hashTable = EmptyHashTable(1);
        std::call_once(archive->tablesOnce, [] {});
        archive->tablesLoaded.store(true);
        *handle = Register(std::move(archive), external);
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
    *handle = Register(std::move(archive), external);
    return true;
}

// An open archive of the file that can serve as a base (it has a reference
// that keeps it, and is no view itself); it gets an internal reference.
Archive* ReuseBase(const std::string& path, uint64_t archiveOffset, uint32_t flags)
{
    LibraryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.listLock);
    for (const auto& [handle, archive] : state.registry)
        if (archive->path == path && archive->folder.empty() && archive->baseArchive == 0 &&
            archive->innerPrefix.empty() && archive->archiveOffset == archiveOffset && archive->openFlags == flags &&
            archive->closing.load() == 0 && archive->internalRefs.load() > 0)
        {
            archive->internalRefs.fetch_add(1);
            return archive;
        }
    return nullptr;
}

// Splits "<archive>#<prefix>" at the first '#' whose left part exists.
bool SplitPrefixedName(const std::string& name, std::string* file, std::string* prefix, uint32_t* type)
{
    for (size_t mark = name.find('#'); mark != std::string::npos; mark = name.find('#', mark + 1))
    {
        const std::string left = name.substr(0, mark);
        if (left.empty())
            continue;
        *type = Tavrenik::File::GetFileType(left.c_str());
        if (*type != Tavrenik::File::TYPE_NONE)
        {
            *file = left;
            *prefix = name.substr(mark + 1);
            return true;
        }
    }
    return false;
}

bool OpenView(const std::string& file, uint32_t type, const std::string& rawPrefix, uint64_t archiveOffset,
              uint32_t flags, uint32_t* handle)
{
    std::string prefix;
    if (!NormaliseInnerPrefix(rawPrefix.c_str(), &prefix))
        return Fail(ERROR_INVALID_PARAMETER, "SFileOpenArchive - invalid inner prefix");
    if (type == Tavrenik::File::TYPE_DIRECTORY)
        return OpenExisting(file.c_str(), type, archiveOffset, flags, prefix, true, handle);
    Archive* base = ReuseBase(file, archiveOffset, flags);
    if (!base)
    {
        uint32_t baseHandle = 0;
        if (!OpenExisting(file.c_str(), type, archiveOffset, flags, {}, false, &baseHandle))
            return false;
        base = GetArchivePtr(baseHandle, false); // the opener's reference becomes the view's
    }
    auto view = std::make_unique<Archive>();
    view->path = file;
    view->innerPrefix = std::move(prefix);
    view->baseArchive = base->handle;
    view->openFlags = flags;
    view->header = base->header;
    view->archiveOffset = base->archiveOffset;
    view->fileSize = base->fileSize;
    view->sectorSize = base->sectorSize;
    *handle = Register(std::move(view));
    return true;
}

bool NormaliseInnerPrefix(const char* text, std::string* out)
{
    if (text == nullptr)
        return false;
    std::string prefix(text);
    for (char& c : prefix)
        if (c == '/')
            c = '\\';
    while (!prefix.empty() && prefix.back() == '\\')
        prefix.pop_back();
    if (prefix.empty() || EscapesInnerPrefix(prefix.c_str()))
        return false;
    prefix += '\\';
    if (prefix.size() >= 259)
        return false;
    *out = std::move(prefix);
    return true;
}

bool EscapesInnerPrefix(const char* name)
{
    if (name == nullptr)
        return true;
    // Absolute: a leading separator, or a drive letter and a colon.
    if (name[0] == '/' || name[0] == '\\' || (name[0] != 0 && name[1] == ':'))
        return true;
    for (const char* part = name;;)
    {
        const char* end = part;
        while (*end != 0 && *end != '/' && *end != '\\')
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return true;
        if (*end == 0)
            return false;
        part = end + 1;
    }
}

bool OpenArchive(const char* path, uint64_t archiveOffset, uint32_t flags, uint32_t* handle)
{
    *handle = 0;
    if (path == nullptr || *path == 0 || std::strlen(path) >= 260)
        return Fail(ERROR_INVALID_PARAMETER, "SFileOpenArchive - invalid path");
    // Asked of the core file stack: a streamed archive need not be on disk.
    const uint32_t type = Tavrenik::File::GetFileType(path);
    if (type != Tavrenik::File::TYPE_NONE)
        return OpenExisting(path, type, archiveOffset, flags, {}, true, handle);
    std::string file, prefix;
    uint32_t fileType = Tavrenik::File::TYPE_NONE;
    if (SplitPrefixedName(path, &file, &prefix, &fileType))
        return OpenView(file, fileType, prefix, archiveOffset, flags, handle);
    return Fail(ERROR_NOT_FOUND, "SFileOpenArchive - no such file");
}

bool GetArchiveName(uint32_t handle, char* buffer, size_t size, bool withPrefix)
{
    ArchiveRef archive(handle);
    if (!archive || buffer == nullptr || size == 0)
        return false;
    std::string name = archive->path;
    if (withPrefix && !archive->innerPrefix.empty())
        name += "#" + archive->innerPrefix;
    if (name.size() >= size)
        return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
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

void std::default_delete<System_SFile::SFile>::operator()(System_SFile::SFile* file) const
{
    delete file;
}
