// The file layer stack: the global top, the start-up, null, read-only and
// throttle layers, the wrappers that fill request blocks, the bottom layer's
// record and its table of open files, and the canonical-path registry.
// The bottom layer's operation bodies are in File_Posix.cpp.
#include "FileInternal.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace Tavrenik::File
{

// ---------------------------------------------------------------------------
// Layer records

namespace
{

constexpr FileStackLayer MakeLayer(const FileStackLayer* identity, LayerOperation every)
{
    FileStackLayer layer{identity, nullptr, {}};
    for (auto& slot : layer.operations)
        slot = every;
    return layer;
}

bool StartupRoutine(FileStackLayer* layer, FileParms* parms);
bool NullRefuse(FileStackLayer*, FileParms*)
{
    return false;
}
bool NullShutdown(FileStackLayer*, FileParms*)
{
    return true;
}
bool RefuseWrite(FileStackLayer*, FileParms*)
{
    return false;
}

// Before the first request every slot of the top builds the default stack.
extern const FileStackLayer s_startupLayer;
constinit const FileStackLayer s_startupLayer = MakeLayer(&s_startupLayer, &StartupRoutine);

extern const FileStackLayer s_nullLayer;
constexpr FileStackLayer MakeNullLayer()
{
    FileStackLayer layer = MakeLayer(&s_nullLayer, &NullRefuse);
    layer.operations[SlotIndex(OP_SHUTDOWN)] = &NullShutdown;
    return layer;
}
constinit const FileStackLayer s_nullLayer = MakeNullLayer();

// The read-only filter: static, its own identity, no next. Constant-
// initialised so that it is usable whenever it is pushed; SetupReadOnlyLayer
// is the start-up item that fills it.
extern FileStackLayer s_readOnlyLayer;
constexpr FileStackLayer MakeReadOnlyLayer()
{
    FileStackLayer layer = MakeLayer(&s_readOnlyLayer, &Forward);
    layer.operations[SlotIndex(OP_WRITE)] = &RefuseWrite;
    layer.operations[SlotIndex(OP_WRITE_AT)] = &RefuseWrite;
    return layer;
}
constinit FileStackLayer s_readOnlyLayer = MakeReadOnlyLayer();

// The throttle: a byte rate of 56888 per second on reads.
constexpr int64_t k_throttleRate = 56888;
constinit std::atomic<uint32_t> s_throttlePause{0};
constinit int64_t s_throttleDebt = 0; // nanoseconds; guarded by s_throttleMutex
constinit std::mutex s_throttleMutex;

bool ThrottleRead(FileStackLayer* layer, FileParms* parms)
{
    const uint32_t pause = s_throttlePause.load(std::memory_order_relaxed);
    const int64_t before = Time::CurrentTime();
    const bool result = Forward(layer, parms);
    const int64_t elapsed = Time::CurrentTime() - before;
    if (pause != 0)
        Lock::Sleep(pause);
    int64_t sleepMs = 0;
    {
        std::lock_guard<std::mutex> guard(s_throttleMutex);
        s_throttleDebt += static_cast<int64_t>(parms->amount) * 1000000000 / k_throttleRate - elapsed;
        if (s_throttleDebt < -1000000000)
            s_throttleDebt = -1000000000;
        else if (s_throttleDebt > 10000000)
        {
            sleepMs = s_throttleDebt / 1000000;
            s_throttleDebt -= sleepMs * 1000000;
        }
    }
    if (sleepMs > 0)
        Lock::Sleep(static_cast<uint32_t>(sleepMs));
    return result;
}

extern const FileStackLayer s_throttleLayer;
constexpr FileStackLayer MakeThrottleLayer()
{
    // Shutdown is forwarded too, so that the bottom layer still reports the
    // files left open and frees its table.
    FileStackLayer layer = MakeLayer(&s_throttleLayer, &Forward);
    layer.operations[SlotIndex(OP_READ)] = &ThrottleRead;
    layer.operations[SlotIndex(OP_READ_AT)] = &ThrottleRead;
    return layer;
}
constinit const FileStackLayer s_throttleLayer = MakeThrottleLayer();

// The global top. Dispatch only reads it; building and tearing down the
// stack are serialised by s_stackMutex.
constinit std::atomic<FileStackLayer*> s_top{const_cast<FileStackLayer*>(&s_startupLayer)};
constinit std::mutex s_stackMutex;

// A heap copy of a record (plain heap: layers live outside the allocator).
FileStackLayer* CopyLayer(const FileStackLayer& layerTemplate, FileStackLayer* next)
{
    auto* copy = static_cast<FileStackLayer*>(std::malloc(sizeof(FileStackLayer)));
    if (!copy)
        return nullptr;
    *copy = layerTemplate;
    if (!copy->identity)
        copy->identity = &layerTemplate;
    for (auto& slot : copy->operations)
        if (!slot)
            slot = &Forward;
    copy->next = next;
    return copy;
}

// Builds the default stack (bottom layer over null) when the top is still
// the start-up layer; returns the top.
FileStackLayer* BuildDefaultStack()
{
    std::lock_guard<std::mutex> guard(s_stackMutex);
    FileStackLayer* top = s_top.load(std::memory_order_acquire);
    if (top != &s_startupLayer)
        return top;
    FileStackLayer* null = CopyLayer(s_nullLayer, nullptr);
    FileStackLayer* bottom = null ? CopyLayer(Internal::BottomLayer().layer, null) : nullptr;
    if (!bottom)
    {
        std::free(null);
        return nullptr; // out of memory: stay at the start-up layer
    }
    s_top.store(bottom, std::memory_order_release);
    return bottom;
}

bool StartupRoutine(FileStackLayer*, FileParms* parms)
{
    FileStackLayer* top = BuildDefaultStack();
    if (!top || top == &s_startupLayer)
        return false;
    return CallLayer(top, parms);
}

inline FileStackLayer* Top()
{
    return s_top.load(std::memory_order_acquire);
}

inline bool Send(FileStackLayer* stack, FileParms* parms)
{
    return stack && stack->operations[SlotIndex(parms->op)](stack, parms);
}

inline FileParms MakeParms(uint32_t op)
{
    FileParms parms{};
    parms.op = op;
    return parms;
}

const FileInfo s_emptyInfo{};

} // namespace

bool Forward(FileStackLayer* layer, FileParms* parms)
{
    if (!layer || !layer->next)
        return false;
    return CallLayer(layer->next, parms);
}

bool CallLayer(FileStackLayer* layer, FileParms* parms)
{
    if (!layer || !parms)
        return false;
    const int slot = SlotIndex(parms->op);
    if (slot < 0)
        return false;
    return layer->operations[slot](layer, parms);
}

bool Request(FileParms* parms)
{
    return CallLayer(Top(), parms);
}

FileStackLayer* GetTopLayer()
{
    return Top();
}

FileStackLayer* EnsureStack()
{
    FileStackLayer* top = Top();
    if (top == &s_startupLayer)
        top = BuildDefaultStack();
    return top;
}

FileStackLayer* PushLayer(const FileStackLayer& layerTemplate)
{
    if (!EnsureStack())
        return nullptr;
    std::lock_guard<std::mutex> guard(s_stackMutex);
    FileStackLayer* top = s_top.load(std::memory_order_acquire);
    if (!top || top == &s_startupLayer)
        return nullptr;
    FileStackLayer* copy = CopyLayer(layerTemplate, top);
    if (copy)
        s_top.store(copy, std::memory_order_release);
    return copy;
}

bool PopLayer(FileStackLayer* layer)
{
    std::lock_guard<std::mutex> guard(s_stackMutex);
    FileStackLayer* top = s_top.load(std::memory_order_acquire);
    if (!layer || layer != top || !layer->next || layer->next->next == nullptr)
        return false; // not the top, or the bottom of the default stack
    s_top.store(layer->next, std::memory_order_release);
    std::free(layer);
    return true;
}

void SetupReadOnlyLayer()
{
    s_readOnlyLayer = MakeReadOnlyLayer();
}

const FileStackLayer* GetReadOnlyLayer()
{
    return &s_readOnlyLayer;
}

const FileStackLayer& GetThrottleLayer()
{
    return s_throttleLayer;
}

void SetThrottlePause(uint32_t milliseconds)
{
    s_throttlePause.store(milliseconds, std::memory_order_relaxed);
}

bool Shutdown()
{
    FileStackLayer* top = Top();
    if (!top)
        return false;
    FileParms parms = MakeParms(OP_SHUTDOWN);
    const bool result = CallLayer(top, &parms); // builds the default stack first when needed
    std::lock_guard<std::mutex> guard(s_stackMutex);
    FileStackLayer* layer = s_top.exchange(nullptr, std::memory_order_acq_rel);
    while (layer && layer != &s_startupLayer)
    {
        FileStackLayer* next = layer->next;
        std::free(layer);
        layer = next;
    }
    return result;
}

void ShutdownAtExit()
{
    Shutdown();
}

// ---------------------------------------------------------------------------
// Wrappers

bool SetWorkingDirectory(const char* path)
{
    FileParms parms = MakeParms(OP_SET_WORKING_DIRECTORY);
    parms.path = path;
    return Send(Top(), &parms);
}

bool Close(StreamRecord* file)
{
    FileParms parms = MakeParms(OP_CLOSE);
    parms.file = file;
    return Send(Top(), &parms);
}

bool GetWorkingDirectory(char* buffer, size_t size)
{
    FileParms parms = MakeParms(OP_GET_WORKING_DIRECTORY);
    parms.textBuffer = buffer;
    parms.textSize = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    return Send(Top(), &parms);
}

bool ForEachFile(const char* path, EnumCallback callback, void* context)
{
    FileParms parms = MakeParms(OP_FOR_EACH_FILE);
    parms.path = path;
    parms.enumCallback = callback;
    parms.enumContext = context;
    return Send(Top(), &parms);
}

uint32_t GetFileTypeOn(FileStackLayer* stack, const char* path)
{
    if (!path || !stack)
        return TYPE_NONE;
    FileParms parms = MakeParms(OP_GET_FILE_TYPE);
    parms.path = path;
    parms.info = &parms.infoStorage;
    if (!Send(stack, &parms))
        return TYPE_NONE;
    return parms.info ? parms.info->type : TYPE_NONE;
}

uint32_t GetFileType(const char* path)
{
    return GetFileTypeOn(Top(), path);
}

bool IsFile(const char* path)
{
    return GetFileType(path) == TYPE_FILE;
}

bool IsDirectory(const char* path)
{
    return GetFileType(path) == TYPE_DIRECTORY;
}

bool GetFileInfo(const char* path, FileInfo* out)
{
    FileParms parms = MakeParms(OP_GET_FILE_INFO);
    parms.path = path;
    parms.info = &parms.infoStorage;
    parms.wantedMask = 0xFFFFFFFFu;
    if (!Send(Top(), &parms) || !parms.info)
        return false;
    if (out)
        *out = *parms.info;
    return true;
}

const FileInfo* GetStreamInfo(StreamRecord* file)
{
    FileParms parms = MakeParms(OP_GET_FILE_INFO);
    parms.file = file;
    parms.wantedMask = 0xFFFFFFFFu;
    if (!Send(Top(), &parms) || !parms.info)
        return &s_emptyInfo;
    return parms.info;
}

bool GetStreamFileInfo(StreamRecord* file, FileInfo* out)
{
    FileParms parms = MakeParms(OP_GET_FILE_INFO);
    parms.file = file;
    parms.wantedMask = 0xFFFFFFFFu;
    if (!Send(Top(), &parms) || !parms.info)
        return false;
    if (out)
        *out = *parms.info;
    return true;
}

bool GetPosition(StreamRecord* file, int64_t* out)
{
    FileParms parms = MakeParms(OP_GET_POSITION);
    parms.file = file;
    if (!Send(Top(), &parms))
        return false;
    if (out)
        *out = parms.offset;
    return true;
}

uint32_t GetRootLength(const char* path)
{
    FileParms parms = MakeParms(OP_GET_ROOT_LENGTH);
    parms.path = path;
    if (!Send(Top(), &parms))
        return 0;
    return static_cast<uint32_t>(parms.offset);
}

bool IsAbsolutePath(const char* path)
{
    FileParms parms = MakeParms(OP_IS_ABSOLUTE_PATH);
    parms.path = path;
    return Send(Top(), &parms);
}

bool MakeAbsolutePath(const char* path, char* buffer, size_t size, bool flag)
{
    FileParms parms = MakeParms(OP_MAKE_ABSOLUTE_PATH);
    parms.path = path;
    parms.textBuffer = buffer;
    parms.textSize = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    parms.absolute = flag ? 1 : 0;
    return Send(Top(), &parms);
}

bool CreateDirectory(const char* path, bool recursive, bool shared)
{
    FileParms parms = MakeParms(OP_CREATE_DIRECTORY);
    parms.path = path;
    parms.recursive = recursive ? 1 : 0;
    parms.shared = shared ? 1 : 0;
    return Send(Top(), &parms);
}

bool MakeDirectory(const char* path, bool recursive)
{
    return CreateDirectory(path, recursive, false);
}

bool Move(const char* oldName, const char* newName)
{
    FileParms parms = MakeParms(OP_MOVE);
    parms.path = oldName;
    parms.secondPath = newName;
    return Send(Top(), &parms);
}

bool OpenOn(FileStackLayer* stack, const char* path, uint32_t mode, StreamRecord** out)
{
    FileParms parms = MakeParms(OP_OPEN);
    parms.path = path;
    parms.mode = mode;
    if (!Send(stack, &parms))
        return false;
    if (out)
        *out = parms.file;
    return true;
}

bool Open(const char* path, uint32_t mode, StreamRecord** out)
{
    return OpenOn(Top(), path, mode, out);
}

bool ReadAt(StreamRecord* file, void* buffer, int64_t offset, uint32_t* amount, uint32_t flags)
{
    FileParms parms = MakeParms(OP_READ_AT);
    parms.file = file;
    parms.buffer = buffer;
    parms.offset = offset;
    parms.transferFlags = flags;
    if (amount)
    {
        parms.amount = *amount;
        *amount = 0;
    }
    FileStackLayer* top = Top();
    if (!top)
        return false;
    if (!top->operations[SlotIndex(OP_READ_AT)](top, &parms))
        return false;
    if (amount)
        *amount = parms.amount;
    return true;
}

bool ReadBytesAt(StreamRecord* file, void* buffer, int64_t offset, uint32_t amount, uint32_t flags)
{
    uint32_t moved = amount;
    return ReadAt(file, buffer, offset, &moved, flags) && moved == amount;
}

bool RemoveDirectory(const char* path)
{
    FileParms parms = MakeParms(OP_REMOVE_DIRECTORY);
    parms.path = path;
    return Send(Top(), &parms);
}

bool SetEndOfFile(StreamRecord* file, int64_t size)
{
    FileParms parms = MakeParms(OP_SET_END_OF_FILE);
    parms.file = file;
    parms.offset = size;
    return Send(Top(), &parms);
}

bool SetFileInfo(const char* path, uint32_t attributes)
{
    FileParms parms = MakeParms(OP_SET_FILE_INFO);
    parms.path = path;
    parms.info = &parms.infoStorage;
    parms.infoStorage.attributes = attributes;
    parms.fieldMask = FIELD_ATTRIBUTES;
    return Send(Top(), &parms);
}

bool SetModificationTime(StreamRecord* file, int64_t time)
{
    FileParms parms = MakeParms(OP_SET_FILE_INFO);
    parms.file = file;
    parms.info = &parms.infoStorage;
    parms.infoStorage.modificationTime = time;
    parms.fieldMask = FIELD_MODIFICATION_TIME;
    return Send(Top(), &parms);
}

bool SetPosition(StreamRecord* file, int64_t position, uint32_t origin)
{
    FileParms parms = MakeParms(OP_SET_POSITION);
    parms.file = file;
    parms.offset = position;
    parms.origin = origin;
    return Send(Top(), &parms);
}

bool Delete(const char* path)
{
    FileParms parms = MakeParms(OP_DELETE);
    parms.path = path;
    return Send(Top(), &parms);
}

bool Write(StreamRecord* file, const void* buffer, uint32_t* amount)
{
    FileParms parms = MakeParms(OP_WRITE);
    parms.file = file;
    parms.buffer = const_cast<void*>(buffer);
    parms.offset = -1;
    parms.amount = amount ? *amount : 0;
    if (!Send(Top(), &parms))
        return false;
    if (amount)
        *amount = parms.amount;
    return true;
}

bool WriteBytes(StreamRecord* file, const void* buffer, uint32_t amount)
{
    return Write(file, buffer, &amount);
}

bool WriteAt(StreamRecord* file, const void* buffer, int64_t offset, uint32_t* amount, uint32_t flags)
{
    FileParms parms = MakeParms(OP_WRITE_AT);
    parms.file = file;
    parms.buffer = const_cast<void*>(buffer);
    parms.offset = offset;
    parms.transferFlags = flags;
    parms.amount = amount ? *amount : 0;
    if (!Send(Top(), &parms))
        return false;
    if (amount)
        *amount = parms.amount;
    return true;
}

bool WriteBytesAt(StreamRecord* file, const void* buffer, int64_t offset, uint32_t amount, uint32_t flags)
{
    return WriteAt(file, buffer, offset, &amount, flags);
}

bool FindFirstExisting(char* out, size_t outSize, const char* folder,
                       std::initializer_list<const char*> names)
{
    if (!out || outSize == 0)
        return false;
    const size_t folderLength = String::Length(folder);
    const bool needSeparator =
        folderLength > 0 && folder[folderLength - 1] != '/' && folder[folderLength - 1] != '\\';
    char candidate[1024];
    for (const char* name : names)
    {
        if (!name)
            continue;
        const int length = String::FormatOne(candidate, sizeof(candidate), "%s%s%s", folder ? folder : "",
                                             needSeparator ? "/" : "", name);
        if (length < 0 || static_cast<size_t>(length) >= sizeof(candidate))
            continue;
        if (GetFileType(candidate) != TYPE_NONE)
        {
            if (static_cast<size_t>(length) >= outSize)
                return false;
            String::Copy(out, candidate, outSize);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The bottom layer's record and its open-file table

namespace Internal
{

namespace
{
constexpr BottomLayerRecord MakeBottomLayer();
extern const BottomLayerRecord s_bottomLayer;

constexpr BottomLayerRecord MakeBottomLayer()
{
    BottomLayerRecord record{{&s_bottomLayer.layer, nullptr, {}}, &PosixRead, &PosixWrite};
    LayerOperation* slot = record.layer.operations;
    slot[SlotIndex(OP_SET_WORKING_DIRECTORY)] = &OpSetWorkingDirectory;
    slot[SlotIndex(OP_CLOSE)] = &OpClose;
    slot[SlotIndex(OP_RESERVED)] = &OpReserved;
    slot[SlotIndex(OP_GET_WORKING_DIRECTORY)] = &OpGetWorkingDirectory;
    slot[SlotIndex(OP_FOR_EACH_FILE)] = &OpForEachFile;
    slot[SlotIndex(OP_GET_FILE_TYPE)] = &OpGetFileType;
    slot[SlotIndex(OP_FLUSH)] = &OpFlush;
    slot[SlotIndex(OP_GET_FILE_INFO)] = &OpGetFileInfo;
    slot[SlotIndex(OP_GET_FREE_SPACE)] = &OpGetFreeSpace;
    slot[SlotIndex(OP_GET_POSITION)] = &OpGetPosition;
    slot[SlotIndex(OP_GET_ROOT_LENGTH)] = &OpGetRootLength;
    slot[SlotIndex(OP_IS_ABSOLUTE_PATH)] = &OpIsAbsolutePath;
    slot[SlotIndex(OP_IS_READ_ONLY)] = &OpIsReadOnly;
    slot[SlotIndex(OP_MAKE_ABSOLUTE_PATH)] = &OpMakeAbsolutePath;
    slot[SlotIndex(OP_CREATE_DIRECTORY)] = &OpCreateDirectory;
    slot[SlotIndex(OP_MOVE)] = &OpMove;
    slot[SlotIndex(OP_COPY_FILE)] = &OpCopyFile;
    slot[SlotIndex(OP_OPEN)] = &OpOpen;
    slot[SlotIndex(OP_READ)] = &OpRead;
    slot[SlotIndex(OP_READ_AT)] = &OpReadAt;
    slot[SlotIndex(OP_REMOVE_DIRECTORY)] = &OpRemoveDirectory;
    slot[SlotIndex(OP_SET_OPEN_MODE)] = &OpSetOpenMode;
    slot[SlotIndex(OP_SET_END_OF_FILE)] = &OpSetEndOfFile;
    slot[SlotIndex(OP_SET_FILE_INFO)] = &OpSetFileInfo;
    slot[SlotIndex(OP_SET_POSITION)] = &OpSetPosition;
    slot[SlotIndex(OP_DELETE)] = &OpDelete;
    slot[SlotIndex(OP_WRITE)] = &OpWrite;
    slot[SlotIndex(OP_WRITE_AT)] = &OpWriteAt;
    slot[SlotIndex(OP_SHUTDOWN)] = &OpShutdown;
    return record;
}
constinit const BottomLayerRecord s_bottomLayer = MakeBottomLayer();

// The open-file table, created on first use, freed by the report.
using RecordSet = std::unordered_set<StreamRecord*, std::hash<StreamRecord*>, std::equal_to<StreamRecord*>,
                                     Memory::AllocSTL<StreamRecord*>>;
struct OpenTable
{
    Lock::Mutex mutex;
    RecordSet records;
};

constinit std::atomic<OpenTable*> s_table{nullptr};
constinit std::mutex s_tableCreation; // guards making and freeing the table

OpenTable* Table(bool create)
{
    OpenTable* table = s_table.load(std::memory_order_acquire);
    if (table || !create)
        return table;
    std::lock_guard<std::mutex> guard(s_tableCreation);
    table = s_table.load(std::memory_order_acquire);
    if (table)
        return table;
    void* block = nullptr;
    if (!Memory::Allocate(&block, sizeof(OpenTable), Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "OpenTable"))
        return nullptr;
    table = new (block) OpenTable{};
    Lock::MutexCreate(table->mutex);
    s_table.store(table, std::memory_order_release);
    return table;
}

} // namespace

const BottomLayerRecord& BottomLayer()
{
    return s_bottomLayer;
}

void TableAdd(StreamRecord* file)
{
    OpenTable* table = Table(true);
    if (!table)
        return;
    Lock::ScopedLock lock(table->mutex);
    try
    {
        table->records.insert(file);
    }
    catch (const std::bad_alloc&)
    {
        // The file stays usable; it only goes unreported at shut-down.
    }
}

void TableRemove(StreamRecord* file)
{
    OpenTable* table = Table(false);
    if (!table)
        return;
    Lock::ScopedLock lock(table->mutex);
    table->records.erase(file);
}

bool TableReport()
{
    std::lock_guard<std::mutex> guard(s_tableCreation);
    OpenTable* table = s_table.exchange(nullptr, std::memory_order_acq_rel);
    if (!table)
        return true;
    bool leaked = false;
    {
        Lock::ScopedLock lock(table->mutex);
        for (StreamRecord* record : table->records)
        {
            leaked = true;
            std::fprintf(stderr, "Leaked %s %08" PRIXPTR " {pathname=\"%s\"}\n",
                         "struct Tavrenik::File::StreamRecord", reinterpret_cast<uintptr_t>(record),
                         record->path ? record->path : "");
        }
        table->records.clear();
    }
    Lock::MutexDestroy(table->mutex);
    table->~OpenTable();
    Memory::Free(table, 0, __FILE__, __LINE__, "OpenTable");
    return !leaked;
}

} // namespace Internal

} // namespace Tavrenik::File

// ---------------------------------------------------------------------------
// Canonical paths

namespace Tavrenik::Inode
{

namespace
{
using PathMap = Memory::Map<Memory::String, Memory::String>;

constinit std::mutex s_registryMutex;
constinit PathMap* s_paths = nullptr; // guarded by s_registryMutex

constexpr size_t k_canonicalBuffer = 260;
} // namespace

Memory::String GetCanonicalPath(const char* path)
{
    if (!path)
        return Memory::String();
    std::lock_guard<std::mutex> guard(s_registryMutex);
    try
    {
        if (!s_paths)
        {
            void* block = nullptr;
            if (!Memory::Allocate(&block, sizeof(PathMap), 0, __FILE__, __LINE__, "Inode"))
                return Memory::String();
            s_paths = new (block) PathMap();
        }
        Memory::String& cached = (*s_paths)[Memory::String(path)];
        if (!cached.empty())
            return cached;

        char absolute[k_canonicalBuffer];
        if (!File::MakeAbsolutePath(path, absolute, sizeof(absolute), true))
            return Memory::String(); // the empty entry stays; the next call tries again
        for (char* c = absolute; *c; ++c)
            if (*c == '/')
                *c = '\\';
        String::ToLower(absolute);
        cached = absolute;
        return cached;
    }
    catch (const std::bad_alloc&)
    {
        return Memory::String();
    }
}

void Shutdown()
{
    std::lock_guard<std::mutex> guard(s_registryMutex);
    if (!s_paths)
        return;
    s_paths->~PathMap();
    Memory::Free(s_paths, 0, __FILE__, __LINE__, "Inode");
    s_paths = nullptr;
}

} // namespace Tavrenik::Inode
