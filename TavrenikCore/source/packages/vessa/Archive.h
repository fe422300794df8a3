// The archive library's state and its open archives: the process-wide list
// of archives (registry by handle, reference counts, the close callback),
// the archive object with its lazily loaded tables, the look-up of a path
// along the list, the list of names of an archive, and the preparation and
// writing of an archive's changes. The archive's own file is reached through
// ArchiveIO, so that tests can put a failing file in its place.
#pragma once

#include "Tavrenik/Storage/SFile.h"
#include "vessa/ExtendedTables.h"
#include "vessa/VessaFormat.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace System_Vessa
{
class AppendLock;
class ArchiveStore;
class HandleHolder;
} // namespace System_Vessa

namespace Tavrenik::Vessa
{
class VsaErrorHandler;
}

namespace System_SFile
{

// The archive's own file: positioned reads and writes counted from the start
// of the file (not of the archive).
class ArchiveIO
{
public:
    virtual ~ArchiveIO() = default;
    virtual bool ReadAt(uint64_t position, void* buffer, size_t size) = 0;
    virtual bool WriteAt(uint64_t position, const void* buffer, size_t size) = 0;
    virtual bool Flush() = 0;
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
};

// A file on disk through the core file stack; null when it cannot be opened.
std::unique_ptr<ArchiveIO> OpenDiskFile(const char* path, bool writable, bool create = false);

// Results of the look-ups.
enum FindResult : int
{
    FIND_NONE = 0,
    FIND_IN_ARCHIVE = 1,
    FIND_IN_FOLDER = 2,
    FIND_ON_DISK_FILE = 3,
    FIND_DELETED = 4,
};

class Archive;
using CloseCallback = bool (*)(Archive* archive);

// The parsed "(listfile)" and the names added since, with the name list of
// the archive: (name, block index) pairs.
struct ListOfNames
{
    std::vector<char> data;           // the file's text, line ends replaced by zeros
    std::vector<const char*> files;   // the names read from the file
    std::deque<std::string> added;    // names stored later (stable addresses)
    std::vector<std::pair<const char*, uint32_t>> nameList;
};

class Archive
{
public:
    Archive();
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    uint32_t handle = 0;
    std::unique_ptr<ArchiveIO> io; // tables and header; none for an archive that stands for a folder
    // The same file on the I/O stack, through which files' stored bytes move
    // (counted from the archive start), and the handlers' view of the archive.
    std::unique_ptr<System_Vessa::HandleHolder> stackFile;
    std::unique_ptr<System_Vessa::ArchiveStore> store;
    std::unique_ptr<System_Vessa::AppendLock> appendLock;
    uint32_t baseArchive = 0;
    Tavrenik::Vessa::VsaHeader header{};
    uint64_t archiveOffset = 0;
    uint64_t fileSize = 0;
    uint32_t openFlags = 0;
    uint32_t sectorSize = 0;
    bool tablesCompressed = false;
    std::string path;
    std::string innerPrefix;
    std::string folder; // set when the archive stands for a folder on disk

    std::unique_ptr<BlockEntryTable> m_newBlockTable;
    std::unique_ptr<HashEntryTable> m_newHashTable;
    std::vector<Tavrenik::Vessa::BlockEntry> blocks;
    std::vector<Tavrenik::Vessa::HashEntry> hashTable;
    std::once_flag tablesOnce; // tables load once, whichever thread comes first
    std::atomic<bool> tablesLoaded{false};
    bool tablesChanged = false;
    uint16_t locale = 0;
    uint8_t platform = 0;

    ListOfNames names;
    int32_t m_listfileRefcount = 0;
    bool namesComplete = false;

    CloseCallback closeCallback = nullptr;
    bool prepared = false;
    bool changesWritten = false;
    std::string backupPath; // the write-cache backup while one exists
    // Set at open when the archive ended its file: the file is then cut to
    // the archive's end after a rewrite.
    bool setFileSize = false;

    std::mutex lock; // guards endOfData and reserved
    uint64_t endOfData = ~0ull;
    uint64_t reserved = 0;

    std::atomic<int32_t> internalRefs{0};
    std::atomic<int32_t> externalRefs{0};
    std::atomic<int32_t> closing{0}; // the second use counter: above 0 while the archive closes

    uint32_t RawChunkSize() const { return header.version >= 3 ? header.rawChunkSize : 0; }
    bool Writable() const { return (openFlags & SFILE_ARCHIVE_WRITE_PERMISSION) != 0; }
    // The largest archive of the format version.
    uint64_t LargestArchive() const { return header.version == 0 ? 0xFFFFFFFFull : (1ull << 48) - 1; }
};

// ---------------------------------------------------------------------------
// Library state.

struct LibraryOptions
{
    uint8_t skipAttributes = 0;
    uint8_t noRetry = 0;
    uint8_t noRepair = 0;
};

// Asks a repair handler to re-read and verify a region of an archive; the
// repair package installs one, without it a mismatch fails.
using LoadAndVerifyHandler = bool (*)(Archive* archive, uint64_t position, uint64_t size, const uint8_t* md5,
                                      uint8_t* buffer);

// Called with a file's name and a report text when a verified read finds
// another MD5 than its block entry holds.
using MismatchCallback = void (*)(const char* name, const char* report);

// Asked to repair a chunk whose MD5 does not match: data holds the chunk's
// length bytes, expected its digest; true when one of them was mended.
using ChunkErrorHandler = bool (*)(Archive* archive, const char* name, uint8_t* data, uint64_t dataLength,
                                   uint32_t chunkIndex, uint32_t chunkLength, uint32_t length, uint8_t* expected);

struct LibraryState
{
    std::map<uint32_t, Archive*> registry;
    std::recursive_mutex listLock;
    uint32_t nextHandle = 1;
    std::string baseDirectory;
    std::mutex baseLock;
    LibraryOptions options;
    LoadAndVerifyHandler repairHandler = nullptr;
    // The error handler of archived files opened for reading (none: the
    // plain one, which repairs nothing).
    Tavrenik::Vessa::VsaErrorHandler* errorHandler = nullptr;
    uint32_t verify = 0;
    MismatchCallback mismatchCallback = nullptr;
    ChunkErrorHandler chunkErrorHandler = nullptr;
    // MD5s of the files read with verification, by the hash of the lower-cased name.
    std::mutex checkedLock;
    std::map<uint64_t, std::array<uint8_t, 16>> checkedFiles;
};

// The state, created on first use by exactly one caller.
LibraryState& State();
// Destroys the state when it was created; a later use creates it afresh.
void ShutdownState();

extern std::atomic<bool> s_archiveListMutable;

// The archive of a handle, with an internal reference when addReference is
// set; null (last error 6) for an unknown handle, null without error for 0.
Archive* GetArchivePtr(uint32_t handle, bool addReference);
// Drops an internal reference; the last one runs the close callback and
// frees the archive. False when the callback or the release failed.
bool CloseArchiveInternal(Archive* archive);

// Holds an internal reference (and optionally the list lock).
class ArchiveRef
{
public:
    ArchiveRef() = default;
    explicit ArchiveRef(uint32_t handle, bool holdListLock = false) { Reset(handle, holdListLock); }
    ~ArchiveRef() { Reset(0); }
    ArchiveRef(const ArchiveRef&) = delete;
    ArchiveRef& operator=(const ArchiveRef&) = delete;
    // Points at another archive, dropping the old one first.
    Archive* Reset(uint32_t handle, bool holdListLock = false);
    // Takes over an archive pointer that already carries a reference.
    void Adopt(Archive* archive);
    Archive* Get() const { return m_archive; }
    Archive* operator->() const { return m_archive; }
    explicit operator bool() const { return m_archive != nullptr; }

private:
    Archive* m_archive = nullptr;
    std::unique_lock<std::recursive_mutex> m_listLock;
};

// ---------------------------------------------------------------------------
// Tables and look-ups.

// Loads the tables once; a failed load leaves the archive with empty tables.
bool LoadTables(Archive* archive);
// Reads a region of the archive (counted from the archive start), checking
// its MD5 when the archive has a raw chunk size.
bool ReadTableRegion(Archive* archive, uint64_t position, uint64_t size, const uint8_t* md5, uint8_t* buffer);

// Looks a path up in one archive: 0, 1, 2 or 4.
int FindFileInArchive(Archive* archive, const char* path, const uint8_t* md5, uint32_t flags, uint64_t hash64,
                      uint32_t* blockIndex);
int FindFileInArchives(uint32_t handle, const char* path, const uint8_t* md5, uint32_t flags,
                       uint32_t* outHandle, Archive** outArchive, uint32_t* blockIndex);

// The block entry of an index in the archive's tables (classic or extended).
bool GetBlockEntry(Archive* archive, uint32_t blockIndex, Tavrenik::Vessa::BlockEntry* entry);
bool StoreBlockEntry(Archive* archive, uint32_t blockIndex, const Tavrenik::Vessa::BlockEntry& entry);

// Joins a name that came from content under a folder; false for an absolute
// name, one with "..", or one that does not fit 260 bytes.
bool JoinUnder(const std::string& folder, const char* name, std::string* out);
// The base directory joined with a relative name (absolute names as given).
bool FullDiskPath(const char* name, std::string* out);

// ---------------------------------------------------------------------------
// The list of names.

bool AcquireNames(Archive* archive);
void ReleaseNames(Archive* archive);
// Parses list text (any mix of line ends; a last line without end is not a
// name) into the list.
void ParseListText(ListOfNames& list, const char* text, size_t size);
const char* AddName(Archive* archive, const char* name, uint32_t blockIndex);
// Every listed name once, then the reserved names the list did not hold.
std::vector<std::string> ListedNames(Archive* archive);

// Reads a whole archived file of the archive (not along the list);
// *missing tells a file that is not there from one that fails to read.
bool ReadWholeArchivedFile(Archive* archive, const char* name, std::vector<uint8_t>* out, bool* missing);
// Creates a file in the archive and writes all of it; *created tells
// whether the creation succeeded (and the write failed).
bool WriteWholeArchivedFile(Archive* archive, const char* name, const void* data, size_t size, uint32_t flags,
                            bool* created);

// Removes a file from the tables (slot SLOT_NONE: look the name up).
bool RemoveArchivedFile(Archive* archive, const char* name, uint32_t slot);

// ---------------------------------------------------------------------------
// Writing changes.

bool PrepareArchiveForWriting(Archive* archive);
bool WriteArchiveChanges(Archive* archive);
bool ReadAttributeFile(Archive* archive);
bool WriteAttributeFile(Archive* archive);
// Reserves a new file's n bytes under the archive's lock (with its MD5
// trailer); false when it does not fit.
bool ReserveSpace(Archive* archive, uint64_t size);
// Room for a table at the end of data; CorrectAllocation sets the end to
// position + real size when the table is the last region.
uint64_t AllocateTable(Archive* archive, uint64_t size, bool raw);
void CorrectAllocation(Archive* archive, uint64_t position, uint64_t allocated, uint64_t real, bool raw);
// Restores an archive from its write-cache backup (magic found zeroed).
bool RestoreWriteCacheBackup(ArchiveIO* file, const std::string& backupPath, uint64_t archiveOffset);

// An inner prefix as archives keep it: '\\' separators and one at the end;
// false for an empty, absolute or ".." prefix, or one that does not fit.
bool NormaliseInnerPrefix(const char* text, std::string* out);
// A name that an inner prefix cannot confine: absolute, or with a ".."
// component.
bool EscapesInnerPrefix(const char* name);

} // namespace System_SFile
