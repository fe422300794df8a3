// The source and simple transfer layers of the archive I/O stack: a plain
// file over the core file stack, a growable memory buffer, the base offset
// and the per-handle lock. Each layer keeps its per-file state in the handle
// and passes what it does not finish to the next implementer below.
#include "vessa/IOStack.h"

#include "Tavrenik/Sys/String.h"

#include <cstring>
#include <limits>

namespace System_Vessa
{

// Defined with the transfer layers that need more room.
extern const IOStackLayer k_alignLayer;
extern const IOStackLayer k_cacheLayer;
extern const IOStackLayer k_writeCheckLayer;
extern const IOStackLayer k_vsaLayer;

namespace
{

constexpr uint32_t k_initialMemory = 32768;
constexpr int64_t k_fourGiB = int64_t(1) << 32;

// ---------------------------------------------------------------------------
// STACK_FILE

bool FileFillSizes(IOStackHandle* handle)
{
    Tavrenik::File::FileInfo info{};
    if (!Tavrenik::File::GetStreamFileInfo(handle->file, &info))
        return false;
    handle->entry.storedSize = info.size;
    handle->entry.fileSize = info.size;
    return true;
}

bool FileOpen(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    const char* path = parms->alternatePath ? parms->alternatePath : parms->path;
    if (!path || !Tavrenik::File::Open(path, parms->openFlags, &handle->file))
        return false;
    if (!FileFillSizes(handle))
    {
        Tavrenik::File::Close(handle->file);
        handle->file = nullptr;
        return false;
    }
    const size_t length = std::strlen(path);
    handle->filePath.reset(new char[length + 1]);
    std::memcpy(handle->filePath.get(), path, length + 1);
    handle->fileMode = parms->openFlags;
    handle->position = 0;
    return true;
}

bool FileClose(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    handle->filePath.reset();
    if (!handle->file)
        return false;
    const bool ok = Tavrenik::File::Close(handle->file);
    handle->file = nullptr;
    return ok;
}

bool FileRead(IOStackLayer*, IOStackParms* parms)
{
    return parms->handle->file &&
           Tavrenik::File::ReadAt(parms->handle->file, parms->buffer, parms->offset, &parms->amount, 0);
}

bool FileWrite(IOStackLayer*, IOStackParms* parms)
{
    return parms->handle->file &&
           Tavrenik::File::WriteAt(parms->handle->file, parms->buffer, parms->offset, &parms->amount, 0);
}

bool FileFlush(IOStackLayer*, IOStackParms* parms)
{
    if (!parms->handle->file)
        return false;
    Tavrenik::File::FileParms request{};
    request.op = Tavrenik::File::OP_FLUSH;
    request.file = parms->handle->file;
    return Tavrenik::File::Request(&request);
}

bool FileGetSize(IOStackLayer*, IOStackParms* parms)
{
    Tavrenik::File::FileInfo info{};
    if (!parms->handle->file || !Tavrenik::File::GetStreamFileInfo(parms->handle->file, &info))
        return false;
    parms->offset = static_cast<int64_t>(info.size);
    return true;
}

bool FileSetSize(IOStackLayer*, IOStackParms* parms)
{
    return parms->handle->file && Tavrenik::File::SetEndOfFile(parms->handle->file, parms->offset);
}

bool FileSetPosition(IOStackLayer*, IOStackParms* parms)
{
    return parms->handle->file && Tavrenik::File::SetPosition(parms->handle->file, parms->offset, 0);
}

bool FileReopen(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    if (!handle->file || !handle->filePath)
        return false;
    // The same file again: never created anew or emptied.
    const uint32_t mode = (handle->fileMode & ~(Tavrenik::File::Mode::exclusive | Tavrenik::File::Mode::truncate |
                                                 Tavrenik::File::Mode::create)) |
                          Tavrenik::File::Mode::mustExist;
    Tavrenik::File::Close(handle->file);
    handle->file = nullptr;
    return Tavrenik::File::Open(handle->filePath.get(), mode, &handle->file);
}

// ---------------------------------------------------------------------------
// STACK_MEMORY

bool MemoryOpen(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    auto* data = new MemoryLayerData;
    if (parms->buffer)
    {
        data->buffer = static_cast<MemoryBuffer*>(parms->buffer);
        data->owned = false;
    }
    else
    {
        data->buffer = new MemoryBuffer;
        data->buffer->bytes.resize(k_initialMemory);
        data->owned = true;
    }
    handle->memory = data;
    handle->position = 0;
    return true;
}

bool MemoryClose(IOStackLayer*, IOStackParms* parms)
{
    MemoryLayerData* data = parms->handle->memory;
    if (!data)
        return false;
    if (data->owned)
        delete data->buffer;
    delete data;
    parms->handle->memory = nullptr;
    return true;
}

bool MemoryRead(IOStackLayer*, IOStackParms* parms)
{
    MemoryLayerData* data = parms->handle->memory;
    if (!data || parms->offset < 0 || parms->offset >= k_fourGiB)
        return false;
    const uint64_t size = data->buffer->bytes.size();
    const uint64_t offset = static_cast<uint64_t>(parms->offset);
    if (offset > size)
        return false;
    const uint64_t count = std::min<uint64_t>(parms->amount, size - offset);
    if (count > 0)
        std::memcpy(parms->buffer, data->buffer->bytes.data() + offset, count);
    parms->amount = static_cast<uint32_t>(count);
    return true;
}

bool MemoryWrite(IOStackLayer*, IOStackParms* parms)
{
    MemoryLayerData* data = parms->handle->memory;
    if (!data || parms->offset < 0 || parms->amount > std::numeric_limits<int64_t>::max() - parms->offset ||
        parms->offset + parms->amount > k_fourGiB)
        return false;
    const uint64_t end = static_cast<uint64_t>(parms->offset) + parms->amount;
    if (end > data->buffer->bytes.size())
        data->buffer->bytes.resize(end);
    if (parms->amount > 0)
        std::memcpy(data->buffer->bytes.data() + parms->offset, parms->buffer, parms->amount);
    return true;
}

bool MemoryFlush(IOStackLayer*, IOStackParms*)
{
    return true;
}

bool MemoryGetSize(IOStackLayer*, IOStackParms* parms)
{
    if (!parms->handle->memory)
        return false;
    parms->offset = static_cast<int64_t>(parms->handle->memory->buffer->bytes.size());
    return true;
}

bool MemorySetSize(IOStackLayer*, IOStackParms* parms)
{
    if (!parms->handle->memory || parms->offset < 0 || parms->offset >= k_fourGiB)
        return false;
    parms->handle->memory->buffer->bytes.resize(static_cast<size_t>(parms->offset));
    return true;
}

// ---------------------------------------------------------------------------
// Base offset: offsets and sizes are counted from the handle's base.

bool OffsetShift(IOStackLayer* layer, IOStackParms* parms)
{
    parms->offset += parms->handle->baseOffset;
    return PassOn(layer, parms);
}

bool OffsetGetSize(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    parms->offset -= parms->handle->baseOffset;
    return true;
}

// ---------------------------------------------------------------------------
// STACK_LOCK: one lock per handle around every operation.

bool LockOpen(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    parms->handle->lock = new Tavrenik::Lock::Mutex{};
    Tavrenik::Lock::MutexCreate(*parms->handle->lock);
    return true;
}

bool LockClose(IOStackLayer* layer, IOStackParms* parms)
{
    const bool ok = PassOn(layer, parms);
    if (Tavrenik::Lock::Mutex* lock = parms->handle->lock)
    {
        Tavrenik::Lock::MutexDestroy(*lock);
        delete lock;
        parms->handle->lock = nullptr;
    }
    return ok;
}

bool LockAround(IOStackLayer* layer, IOStackParms* parms)
{
    Tavrenik::Lock::Mutex* lock = parms->handle->lock;
    if (!lock)
        return PassOn(layer, parms);
    Tavrenik::Lock::ScopedLock hold(*lock);
    return PassOn(layer, parms);
}

const IOStackLayer k_fileLayer = {STACK_FILE,
                                  nullptr,
                                  {FileOpen, FileClose, FileRead, FileWrite, FileFlush, FileGetSize, FileSetSize,
                                   FileSetPosition, FileReopen, nullptr}};
const IOStackLayer k_memoryLayer = {STACK_MEMORY,
                                    nullptr,
                                    {MemoryOpen, MemoryClose, MemoryRead, MemoryWrite, MemoryFlush, MemoryGetSize,
                                     MemorySetSize, nullptr, nullptr, nullptr}};
const IOStackLayer k_offsetLayer = {
    STACK_NONE, nullptr, {nullptr, nullptr, OffsetShift, OffsetShift, nullptr, OffsetGetSize, OffsetShift, nullptr,
                          nullptr, nullptr}};
const IOStackLayer k_lockLayer = {STACK_LOCK,
                                  nullptr,
                                  {LockOpen, LockClose, LockAround, LockAround, LockAround, LockAround, LockAround,
                                   LockAround, LockAround, LockAround}};

} // namespace

extern const IOStackLayer k_checksumLayer;
extern const IOStackLayer k_metadataLayer;
extern const IOStackLayer k_md5VerifyLayer;
extern const IOStackLayer k_deltaLayer;

const LayerSet& DefaultLayers()
{
    static const LayerSet layers = {
        &k_fileLayer,  &k_vsaLayer,      &k_memoryLayer, &k_offsetLayer,     &k_deltaLayer, &k_checksumLayer,
        &k_alignLayer, &k_writeCheckLayer, &k_cacheLayer, &k_metadataLayer,  &k_md5VerifyLayer, &k_lockLayer,
    };
    return layers;
}

} // namespace System_Vessa
