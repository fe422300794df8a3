// The archive I/O stack: every file the archive library opens is reached
// through a chain of small layers chosen by a key of STACK_ flags. A request
// is a parameter block whose first word is the operation code (the byte
// offset of its slot: 8 + 4 x slot); a layer that does not handle an
// operation is skipped. Stacks are built once per key and shared; each open
// file has a reference-counted handle that carries the per-file state of
// every layer.
#pragma once

#include "vessa/VessaFormat.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Lock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace System_Vessa
{

struct IOStackHandle;
struct IOStackParms;
struct IOStackLayer;

using IOStackOperation = bool (*)(IOStackLayer* layer, IOStackParms* parms);

inline constexpr int IOSTACK_SLOTS = 10;

enum IOStackOp : uint32_t
{
    IOSTACK_OPEN = 8,
    IOSTACK_CLOSE = 12,
    IOSTACK_READ = 16,
    IOSTACK_WRITE = 20,
    IOSTACK_FLUSH = 24,
    IOSTACK_GETSIZE = 28,
    IOSTACK_SETSIZE = 32,
    IOSTACK_SETPOSITION = 36,
    IOSTACK_REOPEN = 40,
    IOSTACK_RELEASECACHE = 44,
};

constexpr int IOStackSlot(uint32_t op)
{
    return (op >= IOSTACK_OPEN && op <= IOSTACK_RELEASECACHE && (op - IOSTACK_OPEN) % 4 == 0)
               ? static_cast<int>((op - IOSTACK_OPEN) / 4)
               : -1;
}

// Layer flags: the key of a stack.
enum StackFlags : uint32_t
{
    STACK_NONE = 0x0,
    STACK_FILE = 0x1,
    STACK_VSA = 0x2,
    STACK_MEMORY = 0x4,
    STACK_CHECKSUM = 0x8,
    STACK_LOCK = 0x10,
    STACK_ALIGN = 0x40,
    STACK_CACHE = 0x80,
    STACK_WRITECHECK = 0x100,
    STACK_METADATA = 0x200,
    STACK_DELTA = 0x400,
    STACK_TAVPAQ = 0x2000,
    STACK_MD5VERIFY = 0x4000,
    STACK_NOOFFSET = 0x8000,
};

// One record of a built stack (or a layer's static descriptor).
struct IOStackLayer
{
    uint32_t flags;
    IOStackLayer* next;
    IOStackOperation operations[IOSTACK_SLOTS];
};

// The parameter block of a request, zeroed before each one.
struct IOStackParms
{
    uint32_t op;
    IOStackHandle* handle;
    const char* path;
    const char* alternatePath;
    uint32_t openFlags;
    const void* blockEntry;
    uint32_t blockIndex;
    void* buffer;
    int64_t offset; // also the size of SetSize and the result of GetSize
    uint32_t amount;
};

// A growable byte buffer of the memory stack.
struct MemoryBuffer
{
    std::vector<uint8_t> bytes;
};

struct MemoryLayerData
{
    MemoryBuffer* buffer;
    bool owned;
};

struct AlignData;
struct CacheData;
struct WriteCheckData;
struct VsaLayerData;
struct MD5VerifyData;
struct DeltaData;
struct ChecksumData;

// The state of one open file.
struct IOStackHandle
{
    Tavrenik::Vessa::BlockEntry entry;
    uint32_t blockIndex = 0xFFFFFFFE;
    int64_t position = 0;
    Tavrenik::File::StreamRecord* file = nullptr;
    std::unique_ptr<char[]> filePath; // the plain-file layer's copy of the path
    uint32_t fileMode = 0;            // and the core file mode it was opened with
    const char* name = nullptr;
    Tavrenik::Lock::Mutex* lock = nullptr;
    void* ioHandler = nullptr;
    void* errorHandler = nullptr;
    IOStackLayer* top = nullptr;
    void* archive = nullptr;
    void* sourceArchive = nullptr;
    std::atomic<int32_t> references{0};
    MemoryLayerData* memory = nullptr;
    AlignData* align = nullptr;
    CacheData* cache = nullptr;
    WriteCheckData* writeCheck = nullptr;
    VsaLayerData* vsa = nullptr;
    DeltaData* delta = nullptr;
    ChecksumData* checksum = nullptr;
    MD5VerifyData* md5Verify = nullptr;
    int64_t baseOffset = 0;
};

// Sends a request to the first record from layer down that implements it;
// false when none does.
bool CallLayer(IOStackLayer* layer, IOStackParms* parms);
// Passes a request on to the next implementer below layer.
bool PassOn(IOStackLayer* layer, IOStackParms* parms);

// The descriptors a stack is built from, one per layer flag.
struct LayerSet
{
    const IOStackLayer* file;
    const IOStackLayer* vsa;
    const IOStackLayer* memory;
    const IOStackLayer* baseOffset;
    const IOStackLayer* delta;
    const IOStackLayer* checksum;
    const IOStackLayer* align;
    const IOStackLayer* writeCheck;
    const IOStackLayer* cache;
    const IOStackLayer* metadata;
    const IOStackLayer* md5Verify;
    const IOStackLayer* lock;
};

// The layers of this package (a layer not built yet is null and pushes
// nothing).
const LayerSet& DefaultLayers();

// Builds a stack for a key from the given descriptors: null record at the
// bottom, then the source layer, base offset (unless STACK_NOOFFSET), delta,
// checksum, align, write check with the cache above it, metadata, MD5 verify,
// lock on top. Asserts when STACK_VSA and STACK_TAVPAQ are both set. The
// records are never freed by the caller (see ReleaseStack).
IOStackLayer* BuildStack(uint32_t flags, const LayerSet& layers);
// Frees the records of a stack built by BuildStack.
void ReleaseStack(IOStackLayer* top);

// The shared stack of a key, built on first request.
IOStackLayer* GetStack(uint32_t flags);

// Sends a read or write to the first implementer from start down.
bool TransferFrom(IOStackLayer* start, IOStackHandle* handle, uint32_t op, void* buffer, int64_t offset,
                  uint32_t* amount);

// Request senders on a handle.
bool StackRead(IOStackHandle* handle, void* buffer, int64_t offset, uint32_t* amount);
bool StackWrite(IOStackHandle* handle, const void* buffer, int64_t offset, uint32_t* amount);
bool StackSetSize(IOStackHandle* handle, int64_t size);
int64_t StackGetSize(IOStackHandle* handle);
bool StackFlush(IOStackHandle* handle);

// Owns one reference of a handle; the last release sends Close down the
// stack and frees the handle.
class HandleHolder
{
public:
    explicit HandleHolder(IOStackHandle* handle);
    ~HandleHolder();
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;

    IOStackHandle* Get() const { return m_handle; }
    // Another holder of the same handle.
    std::unique_ptr<HandleHolder> Share() const;
    // Releases the holder's reference now: the answer of Close when it was
    // the last one, else true.
    static bool Close(std::unique_ptr<HandleHolder> holder);

private:
    static bool Drop(IOStackHandle* handle);
    IOStackHandle* m_handle;
};

// Opens a handle on the stack of key: fills the request from the arguments
// and sends Open (amount in the request's amount field); null when it fails.
std::unique_ptr<HandleHolder> OpenHandle(IOStackLayer* stack, const char* path, const char* alternatePath,
                                         uint32_t openFlags, const void* blockEntry, uint32_t blockIndex,
                                         void* buffer, uint32_t amount = 0);

// Opens a plain file on disk (options 0x4 write, 0x20 lock, 0x40 unbuffered
// with the align layer, 0x80 write check and cache, 0x8000 share).
std::unique_ptr<HandleHolder> OpenPlainFile(const char* path, uint32_t options, const char* alternatePath);
// Creates a plain file on disk for writing (option 0x20 lock, option bit 0
// clear: the file must not exist).
std::unique_ptr<HandleHolder> CreatePlainFile(const char* path, uint32_t options);
// Opens a memory file over buffer (or an owned buffer when null).
std::unique_ptr<HandleHolder> OpenMemoryFile(MemoryBuffer* buffer, uint32_t extraFlags = 0);

} // namespace System_Vessa

namespace System_Vessa
{

// One end of a transfer of the archive's table code: an I/O stack handle or
// a core file. Reads and writes move exactly the amount asked, or fail.
struct TransferEndpoint
{
    IOStackHandle* handle = nullptr;
    Tavrenik::File::StreamRecord* file = nullptr;

    bool Read(int64_t offset, void* buffer, uint32_t amount) const;
    bool Write(int64_t offset, const void* buffer, uint32_t amount) const;
};

// Copies size bytes between two endpoints through work, grown to the size.
bool CopyRange(const TransferEndpoint& from, int64_t fromOffset, const TransferEndpoint& to, int64_t toOffset,
               uint32_t size, std::vector<uint8_t>& work);

} // namespace System_Vessa
