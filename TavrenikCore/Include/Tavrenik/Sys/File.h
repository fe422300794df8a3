// The core library's file system: one process-wide stack of file layers.
// Every operation is a request block (FileParms) whose first word is an
// operation code; it goes to the top layer, and each layer either carries it
// out or forwards it unchanged to the layer beneath. The default stack, built
// by the first request of the process, is the POSIX layer over a null layer
// that refuses everything. Callers use the thin wrappers below, which fill a
// block, send it to the top and copy the results back.
//
// Failures are false results with the calling thread's error code set
// (Tavrenik::Error::GetLastError, codes below); open, read and write failures
// also push an error-stack entry.
//
// Beside the stack, Tavrenik::Inode turns paths into one comparable form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Tavrenik/Sys/Allocator_STL.h"

namespace Tavrenik::File
{

// ---------------------------------------------------------------------------
// Records

// Core attribute bits of FileInfo::attributes.
namespace Attribute
{
inline constexpr uint32_t readOnly = 1;
inline constexpr uint32_t hidden = 2;
inline constexpr uint32_t system = 4;
inline constexpr uint32_t archive = 8;
inline constexpr uint32_t temporary = 16;
inline constexpr uint32_t normal = 32; // a regular file: set for everything that is not a directory
inline constexpr uint32_t directory = 64;
} // namespace Attribute

// FileInfo::type and the result of GetFileType.
inline constexpr uint32_t TYPE_NONE = 0; // does not exist
inline constexpr uint32_t TYPE_FILE = 1;
inline constexpr uint32_t TYPE_DIRECTORY = 2;

// A value record, copied whole by the info wrappers.
struct FileInfo
{
    const char* name; // the open file's path for a by-file query, null for a by-path query
    uint64_t size;
    uint32_t attributes;      // Attribute bits
    int64_t creationTime;     // core time (nanoseconds since 2000-01-01 UTC)
    int64_t modificationTime; // core time
    int64_t accessTime;       // core time
    uint32_t type;            // TYPE_NONE, TYPE_FILE, TYPE_DIRECTORY
    uint8_t regular;          // Attribute::normal is set
};

// The open mode (bits).
namespace Mode
{
inline constexpr uint32_t read = 0x1;
inline constexpr uint32_t write = 0x2;
inline constexpr uint32_t shareRead = 0x4;    // others may read while open
inline constexpr uint32_t shareWrite = 0x8;   // others may write while open
inline constexpr uint32_t nocache = 0x40;     // writes go straight through (O_DSYNC)
inline constexpr uint32_t temporary = 0x80;   // no effect on this platform
inline constexpr uint32_t truncate = 0x100;   // create or replace
inline constexpr uint32_t append = 0x200;     // after opening, the position is the end of the file
inline constexpr uint32_t create = 0x400;     // create or replace
inline constexpr uint32_t exclusive = 0x800;  // create a new file; fail when one exists
inline constexpr uint32_t mustExist = 0x1000; // open an existing file only
} // namespace Mode

// Per-thread error codes set by the file layers.
inline constexpr uint32_t ERROR_COPY_SOURCE = 2; // the source of a copy cannot be opened
inline constexpr uint32_t ERROR_OPEN = 4;        // cannot open, reopen, or open a copy's destination
inline constexpr uint32_t ERROR_READ = 5;
inline constexpr uint32_t ERROR_WRITE = 6;
inline constexpr uint32_t ERROR_END_OF_FILE = 7; // a read met the end of the file (the read succeeds)
inline constexpr uint32_t ERROR_BAD = 8;         // bad handle, bad path or a failed system call
inline constexpr uint32_t ERROR_NOT_SUPPORTED = 9;
inline constexpr uint32_t ERROR_DISK_FULL = 11;

// One open file. Allocated zero-filled through the memory stack with room for
// the path behind the fixed part, freed by Close. Layers above the bottom one
// (the streaming layer) may make records of their own with `streaming` set.
struct StreamRecord
{
    int handle;        // file descriptor; -1 and -2 are invalid
    uint32_t mode;     // Mode bits
    uint8_t infoValid; // `info` is current
    FileInfo info;     // its name points at `path`
    void* streaming;   // the streaming layer's record (its first word: the storage unit), else null
    char* path;        // the path as handed to the system ('/' separators), stored behind the record
};

// ---------------------------------------------------------------------------
// The stack

// Operation codes: 8 plus 4 times the slot index.
enum Operation : uint32_t
{
    OP_SET_WORKING_DIRECTORY = 8,
    OP_CLOSE = 12,
    OP_RESERVED = 16,
    OP_GET_WORKING_DIRECTORY = 20,
    OP_FOR_EACH_FILE = 24,
    OP_GET_FILE_TYPE = 28,
    OP_FLUSH = 32,
    OP_GET_FILE_INFO = 36,
    OP_GET_FREE_SPACE = 40,
    OP_GET_POSITION = 44,
    OP_GET_ROOT_LENGTH = 48,
    OP_IS_ABSOLUTE_PATH = 52,
    OP_IS_READ_ONLY = 56,
    OP_MAKE_ABSOLUTE_PATH = 60,
    OP_CREATE_DIRECTORY = 64,
    OP_MOVE = 68,
    OP_COPY_FILE = 72,
    OP_OPEN = 76,
    OP_READ = 80,
    OP_READ_AT = 84,
    OP_REMOVE_DIRECTORY = 88,
    OP_SET_OPEN_MODE = 92,
    OP_SET_END_OF_FILE = 96,
    OP_SET_FILE_INFO = 100,
    OP_SET_POSITION = 104,
    OP_DELETE = 108,
    OP_WRITE = 112,
    OP_WRITE_AT = 116,
    OP_SHUTDOWN = 120
};

constexpr int LAYER_SLOTS = 29;

// Slot index of an operation code, or -1 when the code names no slot.
constexpr int SlotIndex(uint32_t op)
{
    return (op >= OP_SET_WORKING_DIRECTORY && op <= OP_SHUTDOWN && (op - OP_SET_WORKING_DIRECTORY) % 4 == 0)
               ? static_cast<int>((op - OP_SET_WORKING_DIRECTORY) / 4)
               : -1;
}

// SetFileInfo's field mask bits.
inline constexpr uint32_t FIELD_ATTRIBUTES = 4;
inline constexpr uint32_t FIELD_MODIFICATION_TIME = 16;

// The entry handed to a ForEachFile callback.
struct FileEnumEntry
{
    const char* directory; // the path that was passed
    const char* name;      // UTF-8
    void* context;
    uint8_t isDirectory;
};
// A false result stops the walk (the request then fails).
using EnumCallback = bool (*)(const FileEnumEntry* entry);

// The request block, filled on the caller's stack. Each operation reads and
// writes only its own fields.
struct FileParms
{
    uint32_t op;
    const char* path;
    const char* secondPath; // Move's new name, CopyFile's destination
    StreamRecord* file;     // written by Open
    FileInfo* info;         // info read or written; null for the by-file query
    FileInfo infoStorage;   // storage for `info`
    uint32_t fieldMask;     // SetFileInfo: FIELD_ bits to apply; each applied bit is cleared
    uint32_t wantedMask;    // all ones from the info queries; ignored by the bottom layer
    uint32_t mode;          // Open and SetOpenMode; ForEachFile's enumeration word
    void* buffer;           // Read, ReadAt, Write, WriteAt
    uint32_t amount;        // in: bytes asked for; out: bytes moved
    int64_t offset;         // ReadAt/WriteAt offset (Write: -1), SetEndOfFile size, SetPosition position;
                            // result of GetPosition, GetFreeSpace, GetRootLength
    uint32_t origin;        // SetPosition: 0 begin, 1 current, else end
    char* textBuffer;       // GetWorkingDirectory, MakeAbsolutePath (out)
    uint32_t textSize;      // its size in bytes
    uint8_t recursive;      // CreateDirectory, RemoveDirectory
    uint8_t absolute;       // passed by MakeAbsolutePath; ignored by the bottom layer
    void* enumContext;
    EnumCallback enumCallback;
    uint8_t enumFlag;       // passed as 0
    uint8_t overwrite;      // CopyFile replaces an existing destination
    uint8_t shared;         // CreateDirectory makes shared folders
    uint32_t transferFlags; // passed through by ReadAt and WriteAt
};

struct FileStackLayer;
using LayerOperation = bool (*)(FileStackLayer* layer, FileParms* parms);

// One record per layer. A layer never leaves a slot empty: what it does not
// handle it fills with Forward.
struct FileStackLayer
{
    const FileStackLayer* identity; // the layer's own (template) record
    FileStackLayer* next;           // the layer beneath, null at the bottom
    LayerOperation operations[LAYER_SLOTS];
};

// The forwarder: false when there is no layer beneath, else the same slot of
// `next` with the same block.
bool Forward(FileStackLayer* layer, FileParms* parms);

// Hands a block to one layer's slot for its op (false for a null layer or an
// unknown op), or to the global top.
bool CallLayer(FileStackLayer* layer, FileParms* parms);
bool Request(FileParms* parms);

// The global top: the start-up layer before the first request, null after
// Shutdown. EnsureStack builds the default stack when the top is still the
// start-up layer and returns the top.
FileStackLayer* GetTopLayer();
FileStackLayer* EnsureStack();

// Installs a layer: copies the template onto the heap (malloc), links it
// above the current top (the default stack is built first) and makes it the
// top. Shutdown frees it with the rest. Null after Shutdown or when out of
// memory.
FileStackLayer* PushLayer(const FileStackLayer& layerTemplate);
// Removes a pushed layer that is the current top and frees its record;
// false when it is not the top or is the bottom of the stack.
bool PopLayer(FileStackLayer* layer);

// The read-only filter layer: a static record whose identity is its own
// address and which forwards everything except Write and WriteAt (refused,
// no error code). SetupReadOnlyLayer fills it (start-up item 14); it is not
// part of the default stack: install it with PushLayer(*GetReadOnlyLayer()).
void SetupReadOnlyLayer();
const FileStackLayer* GetReadOnlyLayer();

// The throttle layer (not part of the default stack): forwards everything,
// charging Read and ReadAt against 56888 bytes per second. Install with
// PushLayer(GetThrottleLayer()). The fixed pause before each timed read is in
// milliseconds (default 0).
const FileStackLayer& GetThrottleLayer();
void SetThrottlePause(uint32_t milliseconds);

// Shut-down of "Tavrenik::File": sends OP_SHUTDOWN to the top (the bottom
// layer reports each file left open on the standard error and frees its
// table), frees every layer record and leaves no stack. False when files were
// left open (or there was no stack).
bool Shutdown();
// The same without a result, for the start-up registry's shut-down slot.
void ShutdownAtExit();

// ---------------------------------------------------------------------------
// Wrappers. Every one reads the global top at the call; after Shutdown they
// do nothing and return false (GetStreamInfo the static empty record,
// GetFileType 0). Out-parameters are written only on success, except
// ReadAt's amount, which is set to 0 first.

bool SetWorkingDirectory(const char* path);
// Closes an open file; the record is freed.
bool Close(StreamRecord* file);
// The buffer is emptied first; an empty text when the folder cannot be read.
bool GetWorkingDirectory(char* buffer, size_t size);
// Calls the callback once per entry except "." and "..".
bool ForEachFile(const char* path, EnumCallback callback, void* context);

// TYPE_NONE (also for a null path or stack), TYPE_FILE or TYPE_DIRECTORY.
uint32_t GetFileTypeOn(FileStackLayer* stack, const char* path);
uint32_t GetFileType(const char* path);
bool IsFile(const char* path);
bool IsDirectory(const char* path);

// By path (info->name is null).
bool GetFileInfo(const char* path, FileInfo* out);
// The open file's own (refreshed) info, or the static empty record on failure.
const FileInfo* GetStreamInfo(StreamRecord* file);
bool GetStreamFileInfo(StreamRecord* file, FileInfo* out);

bool GetPosition(StreamRecord* file, int64_t* out);
// Length of the path's root part; 0 on failure or for a relative path.
uint32_t GetRootLength(const char* path);
bool IsAbsolutePath(const char* path);
// The absolute form of the path with '/' separators; a result that does not
// fit the buffer fails (error 8) rather than being cut. The flag is passed
// through.
bool MakeAbsolutePath(const char* path, char* buffer, size_t size, bool flag);

// Creates a folder (with its parents when recursive); shared folders are
// writable by their group and pass it on to what is made inside them.
bool CreateDirectory(const char* path, bool recursive, bool shared);
bool MakeDirectory(const char* path, bool recursive);

// Renames; an existing target is never replaced.
bool Move(const char* oldName, const char* newName);

bool OpenOn(FileStackLayer* stack, const char* path, uint32_t mode, StreamRecord** out);
bool Open(const char* path, uint32_t mode, StreamRecord** out);

// amount: in, bytes asked for; out, bytes read (0 first, whatever happens).
bool ReadAt(StreamRecord* file, void* buffer, int64_t offset, uint32_t* amount, uint32_t flags);
// True only when the whole amount was read.
bool ReadBytesAt(StreamRecord* file, void* buffer, int64_t offset, uint32_t amount, uint32_t flags);

// Never recursive (the bottom layer's recursive removal is reached through
// the request's recursive byte).
bool RemoveDirectory(const char* path);
bool SetEndOfFile(StreamRecord* file, int64_t size);
// Applies the attributes (only Attribute::readOnly has an effect here).
bool SetFileInfo(const char* path, uint32_t attributes);
bool SetModificationTime(StreamRecord* file, int64_t time);
bool SetPosition(StreamRecord* file, int64_t position, uint32_t origin);
bool Delete(const char* path);

// At the current position; the amount is written back only on success.
bool Write(StreamRecord* file, const void* buffer, uint32_t* amount);
bool WriteBytes(StreamRecord* file, const void* buffer, uint32_t amount);
bool WriteAt(StreamRecord* file, const void* buffer, int64_t offset, uint32_t* amount, uint32_t flags);
bool WriteBytesAt(StreamRecord* file, const void* buffer, int64_t offset, uint32_t amount, uint32_t flags);

// The first of the names that exists (as any type) in the folder: its path
// (folder + name) goes into out. False when none exists or it does not fit.
bool FindFirstExisting(char* out, size_t outSize, const char* folder,
                       std::initializer_list<const char*> names);

} // namespace Tavrenik::File

namespace Tavrenik::Inode
{

// The canonical form of a path: absolute, lower case, '\' separators. A
// comparison key, never opened. Empty when it cannot be made. Cached per path
// for the whole run.
Tavrenik::Memory::String GetCanonicalPath(const char* path);

// Shut-down of "Tavrenik::Inode": deletes the cache.
void Shutdown();

} // namespace Tavrenik::Inode
