// The archived-file interface of the archive library: open, read, write,
// create, remove, load whole and close files inside archives (or on disk).
#pragma once

#include "vessa/Archive.h"
#include "vessa/IOHandlers.h"

#include <memory>
#include <string>
#include <vector>

namespace System_SFile
{

// The calling thread retries a failed read while this is set.
extern thread_local bool t_readRetry;

// An open file (declared in the public header): inside an archive through
// its I/O stack, or on disk.
struct SFile
{
    SFile() = default;
    ~SFile();
    SFile(const SFile&) = delete;
    SFile& operator=(const SFile&) = delete;

    std::unique_ptr<System_Vessa::HandleHolder> stack;
    std::unique_ptr<ArchiveIO> disk;
    Archive* archive = nullptr; // holds an internal reference
    uint32_t askedArchive = 0;  // the archive asked, when another one holds the file
    std::string name;
    uint64_t position = 0;
    uint64_t size = 0;
    uint64_t reservation = 0; // space reserved for a new file, given back at close
    bool writable = false;
};

// Opens the archive's file on the I/O stack (at its archive offset).
bool OpenArchiveStack(Archive* archive);
// The room of the per-chunk digests behind a stored region.
uint64_t ChunkDigestsSize(const Archive* archive, uint64_t length);
// The handlers' view of an archive (made on first use).
System_Vessa::ArchiveStore* StoreOf(Archive* archive);
// The archive a stack handle of an archived file belongs to (null for
// other handles).
Archive* ArchiveOfHandle(const System_Vessa::IOStackHandle* handle);
// Records the MD5 of a file read with verification.
void RecordCheckedFile(const char* name, const uint8_t* md5);
// Opens a block entry of an archive on its I/O stack.
std::unique_ptr<SFile> OpenArchivedEntry(Archive* archive, const char* name, uint32_t blockIndex, uint32_t openFlags);

// The entry points (SFileOpenFileEx, SFileReadFile, ...) are declared in
// the library's public header, Tavrenik/Storage/SFile.h.

bool CreateFileInArchive(Archive* archive, const char* path, uint64_t fileSize, uint32_t flags,
                         std::unique_ptr<SFile>* outFile);

} // namespace System_SFile
