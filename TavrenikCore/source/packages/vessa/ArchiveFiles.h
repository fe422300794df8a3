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

// An open file: inside an archive through its I/O stack, or on disk.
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

// 0 failed, 1 opened inside an archive, 2 opened from disk. md5 may be
// null (any).
int SFileOpenFileEx(uint32_t archiveHandle, const char* filename, const uint8_t* md5, uint32_t flags,
                    std::unique_ptr<SFile>* filehandle);
bool SFileReadFile(SFile* file, void* buffer, uint32_t count, uint32_t* read);
bool SFileWriteFile(SFile* file, const void* data, uint32_t count);
// Flushes and closes; the result is the flush's.
bool SFileCloseFile(std::unique_ptr<SFile> file);
// Loads a whole file into buffer with zeros zero bytes behind its data.
bool SFileLoadFile(uint32_t archiveHandle, const char* name, std::vector<uint8_t>* buffer, uint64_t* size,
                   uint32_t zeros, uint32_t flags);
bool SFileCreateFile(uint32_t archiveHandle, const char* path, uint64_t fileSize, uint32_t flags,
                     std::unique_ptr<SFile>* outFile);
bool CreateFileInArchive(Archive* archive, const char* path, uint64_t fileSize, uint32_t flags,
                         std::unique_ptr<SFile>* outFile);
bool SFileRemoveFile(uint32_t archiveHandle, const char* name);

} // namespace System_SFile
