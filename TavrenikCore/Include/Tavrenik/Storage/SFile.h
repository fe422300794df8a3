// The archive library's entry points: opening and closing "Vessa" archives,
// and opening, reading, creating, loading and removing the files inside them
// (or on disk). Archives are kept in one process-wide list; a file name is
// looked up in one archive or along the list, where the first archive that
// knows the name (or marks it deleted) decides.
//
// An archive path of the form "<archive>#<inner prefix>" opens a view of a
// subtree of the archive: every name is looked up under the prefix, and
// names that are absolute or hold a ".." component find nothing. Such a view
// takes its tables from the plain archive of the file (its base archive).
//
// Failures are false (or 0) results with the library's last error set
// (Tavrenik::Error::GetLastError, codes below) and an error-stack entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrenik::Vessa
{

// Last-error codes of the storage package.
inline constexpr uint32_t ERROR_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_SHORT_READ = 38;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_FILE_NOT_USABLE = 104;
inline constexpr uint32_t ERROR_FILE_INVALID = 1006;

// Flags a new file may be created with.
inline constexpr uint32_t VSA_ADD_REPLACE = 0x00000001;      // replace a file of the same name
inline constexpr uint32_t VSA_COMPRESSED_SCOMP = 0x00000200; // sectors compressed, with a method byte
inline constexpr uint32_t VSA_FILE_METADATA_MASK = 0x00F00000;
inline constexpr uint32_t VSA_FILE_SINGLESECTOR = 0x01000000; // stored as one unit

// Open flags of an archive.
inline constexpr uint32_t SFILE_ARCHIVE_WRITE_PERMISSION = 0x10;
inline constexpr uint32_t SFILE_ARCHIVE_CHECK_MD5_VALUES = 0x200;
inline constexpr uint32_t SFILE_ARCHIVE_EXTENDED_TABLES = 0x400; // extended tables in memory

} // namespace Tavrenik::Vessa

namespace System_SFile
{

using Tavrenik::Vessa::SFILE_ARCHIVE_CHECK_MD5_VALUES;
using Tavrenik::Vessa::SFILE_ARCHIVE_EXTENDED_TABLES;
using Tavrenik::Vessa::SFILE_ARCHIVE_WRITE_PERMISSION;

// Open flags of an archive: which values of "(attributes)" it keeps.
inline constexpr uint32_t SFILE_ARCHIVE_KEEP_MD5 = 0x40;
inline constexpr uint32_t SFILE_ARCHIVE_KEEP_CRC = 0x80;
inline constexpr uint32_t SFILE_ARCHIVE_KEEP_TIME = 0x100;
inline constexpr uint32_t SFILE_ARCHIVE_KEEP_DELTA = 0x1000;
inline constexpr uint32_t SFILE_ARCHIVE_RAW_DELTA = 0x2000;

// Flags of the look-ups (SFileOpenFileEx, SFileLoadFile).
inline constexpr uint32_t FIND_ON_DISK = 0x1;       // on disk first, at the path as given
inline constexpr uint32_t FIND_UNDER_BASE = 0x2;    // on disk first, under the program's folder
inline constexpr uint32_t FIND_DISK_ONLY = 0x8;     // on disk only
inline constexpr uint32_t FIND_UNREFERENCED = 0x10; // also archives nobody holds open
inline constexpr uint32_t FIND_FROM_ARCHIVE = 0x1000; // along the list from the given archive

// An open file, inside an archive or on disk. Closed by SFileCloseFile (or
// when its holder goes).
struct SFile;

} // namespace System_SFile

// The file record is the library's own; holders delete it through it.
template <>
struct std::default_delete<System_SFile::SFile>
{
    void operator()(System_SFile::SFile* file) const;
};

namespace System_SFile
{

// Opens an archive: the path of its file (or folder, or "<archive>#<inner
// prefix>"), the offset of the archive in its file, open flags; the handle
// of the open archive.
bool OpenArchive(const char* path, uint64_t archiveOffset, uint32_t flags, uint32_t* handle);
bool CloseArchive(uint32_t handle);
// The archive's path, or with withPrefix "<path>#<inner prefix>" for an
// archive that has an inner prefix; false for an unknown handle or a name
// that does not fit the buffer.
bool GetArchiveName(uint32_t handle, char* buffer, size_t size, bool withPrefix);

// 0 failed, 1 opened inside an archive, 2 opened from disk. md5 may be null
// (any); an archive handle of 0 looks along the whole list.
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
bool SFileRemoveFile(uint32_t archiveHandle, const char* name);

} // namespace System_SFile
