// The streaming file-stack layer: opens of streamed paths, their reads
// through storage units, closes, information and listings merged with the
// streaming registry, and the streaming's tear-down at the stack's shut-down.
#include "streaming/StreamingLayer.h"

#include "streaming/Manifest.h"
#include "streaming/Transport.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Tavrenik::Storage
{

namespace
{

using File::FileParms;
using File::FileStackLayer;
using File::StreamRecord;

// The registry of open streamed files: records by canonical path. Its lock is
// taken before a record's own lock.
struct RecordRegistry
{
    Memory::Map<Memory::String, StreamRecord*> records;
};
std::mutex s_recordsLock;
RecordRegistry* s_records = nullptr;

StreamingRecord* StreamingOf(const StreamRecord* file)
{
    return file ? static_cast<StreamingRecord*>(file->streaming) : nullptr;
}

void FreeRecord(StreamRecord* record)
{
    StreamingRecord* streaming = StreamingOf(record);
    Lock::MutexDestroy(streaming->lock);
    streaming->~StreamingRecord();
    Memory::Free(record, 0, __FILE__, __LINE__, "StreamedFileRecord");
}

// Under s_recordsLock: the record of a path, made (open count 0) when absent.
StreamRecord* GetStreamedFileRecord(const char* canonicalPath, const char* requestedPath)
{
    if (!s_records)
        s_records = new (std::nothrow) RecordRegistry();
    if (!s_records)
        return nullptr;
    Memory::String key(canonicalPath);
    auto found = s_records->records.find(key);
    if (found != s_records->records.end())
        return found->second;
    const size_t length = String::Length(requestedPath);
    void* block = nullptr;
    if (!Memory::Allocate(&block, static_cast<uint32_t>(sizeof(StreamRecord) + sizeof(StreamingRecord) + length + 1),
                          Memory::FLAG_ZERO_FILL, __FILE__, __LINE__, "StreamedFileRecord"))
        return nullptr;
    auto* record = static_cast<StreamRecord*>(block);
    auto* streaming = new (record + 1) StreamingRecord();
    record->handle = -1;
    record->streaming = streaming;
    record->path = reinterpret_cast<char*>(streaming + 1);
    std::memcpy(record->path, requestedPath, length + 1);
    Lock::MutexCreate(streaming->lock);
    s_records->records.emplace(std::move(key), record);
    return record;
}

File::FileInfo ItemInfo(const Streaming::Manifests::FileItem& item, const char* name)
{
    File::FileInfo info{};
    info.name = name;
    info.size = item.size;
    info.attributes = File::Attribute::normal;
    info.type = item.size > 0 ? File::TYPE_FILE : File::TYPE_DIRECTORY;
    info.regular = 1;
    return info;
}

bool FindItemOfPath(const char* path, Streaming::Manifests::FileItem& item)
{
    if (!path || !Atomic::Load(&State().streamingEnabled))
        return false;
    const Memory::String canonical = Inode::GetCanonicalPath(path);
    return !canonical.empty() && Streaming::FindItem(canonical.c_str(), item);
}

// ---------------------------------------------------------------------------
// Operations

bool OpOpen(FileStackLayer* layer, FileParms* parms)
{
    if (parms->path && Atomic::Load(&State().streamingEnabled))
    {
        const Memory::String canonical = Inode::GetCanonicalPath(parms->path);
        if (!canonical.empty())
            if (StreamRecord* record = StreamingOpen(layer, parms, canonical.c_str()))
            {
                parms->file = record;
                return true;
            }
    }
    return File::Forward(layer, parms);
}

bool OpClose(FileStackLayer* layer, FileParms* parms)
{
    StreamRecord* file = parms->file;
    if (file && Atomic::Load(&State().flushBeforeClose))
    {
        FileParms flush{};
        flush.op = File::OP_FLUSH;
        flush.file = file;
        File::Request(&flush);
    }
    StreamingRecord* streaming = StreamingOf(file);
    if (!streaming)
        return File::Forward(layer, parms);
    StorageUnit* release = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_recordsLock);
        Lock::ScopedLock recordGuard(streaming->lock);
        if (--streaming->streamRefCount > 0)
            return true;
        if (s_records)
        {
            auto found = s_records->records.find(streaming->name);
            if (found != s_records->records.end() && found->second == file)
                s_records->records.erase(found);
        }
        release = streaming->unit;
        streaming->unit = nullptr;
        streaming->name.clear();
    }
    ReleaseUnit(release);
    FreeRecord(file);
    return true;
}

struct Collected
{
    Memory::Vector<Memory::String> names;
    Memory::Vector<uint8_t> folders;
};

bool Collect(const File::FileEnumEntry* entry)
{
    auto* collected = static_cast<Collected*>(entry->context);
    collected->names.emplace_back(entry->name);
    collected->folders.push_back(entry->isDirectory);
    return true;
}

bool OpForEachFile(FileStackLayer* layer, FileParms* parms)
{
    if (!parms->enumCallback)
        return File::Forward(layer, parms);
    Collected collected;
    FileParms below = *parms;
    below.enumCallback = &Collect;
    below.enumContext = &collected;
    bool ok = File::Forward(layer, &below);
    if (Atomic::Load(&State().streamingEnabled) && parms->path)
    {
        auto add = [&](const Memory::Vector<Memory::String>& names, uint8_t folder) {
            for (const Memory::String& name : names)
            {
                bool known = false;
                for (const Memory::String& have : collected.names)
                    if (String::EqualNoCase(have.c_str(), name.c_str()))
                        known = true;
                if (!known)
                {
                    collected.names.push_back(name);
                    collected.folders.push_back(folder);
                }
                ok = true;
            }
        };
        add(Streaming::ListStreamedFiles(parms->path), 0);
        add(Streaming::ListStreamedFolders(parms->path), 1);
    }
    if (!ok)
        return false;
    for (size_t i = 0; i < collected.names.size(); ++i)
    {
        File::FileEnumEntry entry{parms->path, collected.names[i].c_str(), parms->enumContext, collected.folders[i]};
        if (!parms->enumCallback(&entry))
            return false;
    }
    return true;
}

bool OpGetFileType(FileStackLayer* layer, FileParms* parms)
{
    File::FileInfo* info = parms->info ? parms->info : &parms->infoStorage;
    if (!parms->path)
    {
        info->type = File::TYPE_NONE;
        return File::Forward(layer, parms);
    }
    Streaming::Manifests::FileItem item;
    if (!FindItemOfPath(parms->path, item))
        return File::Forward(layer, parms);
    info->type = item.size != 0 ? File::TYPE_FILE : File::TYPE_DIRECTORY;
    return true;
}

bool OpFlush(FileStackLayer* layer, FileParms* parms)
{
    StreamingRecord* streaming = StreamingOf(parms->file);
    if (!streaming)
        return File::Forward(layer, parms);
    // The unit stays as it is; a flush has nothing of its own to write.
    if (streaming->unit)
    {
        AcquireUnit(streaming->unit);
        ReleaseUnit(streaming->unit);
    }
    return true;
}

bool OpGetFileInfo(FileStackLayer* layer, FileParms* parms)
{
    if (parms->path)
    {
        Streaming::Manifests::FileItem item;
        if (!FindItemOfPath(parms->path, item))
            return File::Forward(layer, parms);
        if (!parms->info)
            parms->info = &parms->infoStorage;
        *parms->info = ItemInfo(item, nullptr);
        return true;
    }
    StreamingRecord* streaming = StreamingOf(parms->file);
    if (!streaming)
        return File::Forward(layer, parms);
    // The record keeps the item's information (its size, not the partial
    // file's length on disk).
    parms->file->info = streaming->info;
    parms->file->info.name = parms->file->path;
    parms->file->infoValid = 1;
    parms->info = &parms->file->info;
    return true;
}

// Reads and writes at the current position: streamed files have none.
bool OpAtPosition(FileStackLayer* layer, FileParms* parms)
{
    if (StreamingOf(parms->file))
        return false;
    return File::Forward(layer, parms);
}

bool OpReadAt(FileStackLayer* layer, FileParms* parms)
{
    StreamingRecord* streaming = StreamingOf(parms->file);
    if (!streaming)
        return File::Forward(layer, parms);
    StorageUnit* unit = streaming->unit;
    if (!unit)
        return false;
    const uint32_t asked = parms->amount;
    parms->amount = 0;
    const uint64_t size = streaming->info.size;
    if (parms->offset < 0)
    {
        Error::SetLastError(File::ERROR_READ);
        return false;
    }
    const auto offset = static_cast<uint64_t>(parms->offset);
    if (asked == 0)
        return true;
    if (offset >= size)
    {
        // At the end: end of file; beyond it: a failed read.
        Error::SetLastError(offset == size ? File::ERROR_END_OF_FILE : File::ERROR_READ);
        return offset == size;
    }
    const auto amount = static_cast<uint32_t>(std::min<uint64_t>(asked, size - offset));
    AcquireUnit(unit);
    const bool ok = unit->Read(parms->offset, amount, parms->buffer);
    ReleaseUnit(unit);
    if (!ok)
    {
        Error::SetLastError(File::ERROR_READ);
        return false;
    }
    parms->amount = amount;
    return true;
}

bool OpDelete(FileStackLayer* layer, FileParms* parms)
{
    if (parms->path && IsPathStreamed(parms->path))
        return true;
    return File::Forward(layer, parms);
}

bool OpWriteAt(FileStackLayer* layer, FileParms* parms)
{
    StreamingRecord* streaming = StreamingOf(parms->file);
    if (!streaming)
        return File::Forward(layer, parms);
    if (!Atomic::Load(&State().streamedWritesAllowed) || !streaming->unit || !streaming->unit->GetBackingStore())
        return false;
    return streaming->unit->GetBackingStore()->Write(parms->buffer, parms->offset, parms->amount);
}

bool OpShutdown(FileStackLayer* layer, FileParms* parms)
{
    ShutdownStreaming();
    return File::Forward(layer, parms);
}

} // namespace

const File::FileStackLayer& GetStreamingLayer()
{
    static File::FileStackLayer layer = [] {
        File::FileStackLayer record{};
        for (auto& operation : record.operations)
            operation = &File::Forward;
        auto set = [&](uint32_t op, File::LayerOperation operation) {
            record.operations[File::SlotIndex(op)] = operation;
        };
        set(File::OP_CLOSE, &OpClose);
        set(File::OP_FOR_EACH_FILE, &OpForEachFile);
        set(File::OP_GET_FILE_TYPE, &OpGetFileType);
        set(File::OP_FLUSH, &OpFlush);
        set(File::OP_GET_FILE_INFO, &OpGetFileInfo);
        set(File::OP_OPEN, &OpOpen);
        set(File::OP_READ, &OpAtPosition);
        set(File::OP_READ_AT, &OpReadAt);
        set(File::OP_DELETE, &OpDelete);
        set(File::OP_WRITE, &OpAtPosition);
        set(File::OP_WRITE_AT, &OpWriteAt);
        set(File::OP_SHUTDOWN, &OpShutdown);
        return record;
    }();
    layer.identity = &layer;
    return layer;
}

StreamRecord* StreamingOpen(FileStackLayer* layer, FileParms* parms, const char* canonicalPath)
{
    Streaming::Manifests::FileItem item;
    if (!Streaming::FindItem(canonicalPath, item))
        return nullptr;
    // The lookup, the count and the record's lifetime change under the
    // registry lock, so a close cannot free a record an open is taking.
    std::lock_guard<std::mutex> guard(s_recordsLock);
    StreamRecord* record = GetStreamedFileRecord(canonicalPath, parms->path);
    if (!record)
    {
        Debug::AssertMessage("filedata", "", __FILE__, __LINE__);
        return nullptr;
    }
    StreamingRecord* streaming = StreamingOf(record);
    Lock::ScopedLock recordGuard(streaming->lock);
    if (streaming->streamRefCount > 0)
    {
        ++streaming->streamRefCount;
        return record;
    }
    StorageUnit* unit = GetUnit(canonicalPath);
    if (!unit)
        return nullptr;
    BackingStore* store = unit->GetBackingStore();
    if (!store || !store->Matches(parms->path, item.size, item.contentId))
    {
        std::unique_ptr<PartialFile> partial = PartialFile::Open(layer->next, parms->path, item.size, item.contentId);
        if (!partial)
        {
            Error::PushError(0, "FileStack_Streaming::StreamingOpen - Unable to open the storage file", 0);
            ReleaseUnit(unit);
            return nullptr;
        }
        unit->SetBackingStore(std::move(partial), item.size);
        unit->SetCacheSource();
        unit->SetSource(std::make_unique<HttpSource>(canonicalPath, item.size));
    }
    streaming->info = ItemInfo(item, record->path);
    streaming->unit = unit;
    streaming->name = canonicalPath;
    ++streaming->streamRefCount;
    return record;
}

void ShutdownStreaming()
{
    // A streamed file still open is the caller's fault: named first.
    {
        std::lock_guard<std::mutex> guard(s_recordsLock);
        if (s_records)
            for (auto& entry : s_records->records)
                if (StreamingOf(entry.second)->streamRefCount != 0)
                    Debug::AssertMessage("iter->second->streaming->streamRefCount==0", "", __FILE__, __LINE__);
    }
    Atomic::Store(&State().streamingEnabled, 0);
    Streaming::Transport::Shutdown();
    ShutdownStorage();
    Streaming::DestroyRegistry();
    std::lock_guard<std::mutex> guard(s_recordsLock);
    if (!s_records)
        return;
    for (auto& entry : s_records->records)
        FreeRecord(entry.second);
    delete s_records;
    s_records = nullptr;
}

size_t OpenStreamedRecordCount()
{
    std::lock_guard<std::mutex> guard(s_recordsLock);
    size_t count = 0;
    if (s_records)
        for (const auto& entry : s_records->records)
            if (StreamingOf(entry.second)->streamRefCount > 0)
                ++count;
    return count;
}

bool InstallStreamingLayer()
{
    return File::PushLayer(GetStreamingLayer()) != nullptr;
}

bool StartStreaming()
{
    if (!StartStorage())
        return false;
    if (!InstallStreamingLayer())
    {
        ShutdownStorage();
        return false;
    }
    return true;
}

void SetStreamedWritesAllowed(bool allowed)
{
    Atomic::Store(&State().streamedWritesAllowed, allowed ? 1 : 0);
}

void SetFlushBeforeClose(bool flush)
{
    Atomic::Store(&State().flushBeforeClose, flush ? 1 : 0);
}

bool IsPathStreamed(const char* path)
{
    if (!path || !Atomic::Load(&State().streamingEnabled) || !IsStorageInitialised())
        return false;
    const Memory::String canonical = Inode::GetCanonicalPath(path);
    if (canonical.empty())
        return false;
    StorageState& state = State();
    Lock::ScopedLock guard(state.lock);
    return state.unitMap && state.unitMap->count(canonical) != 0;
}

bool MarkRemote(StreamRecord* file, int64_t offset, uint32_t amount)
{
    StreamingRecord* streaming = StreamingOf(file);
    if (!streaming || !streaming->unit)
        return false;
    StorageUnit* unit = streaming->unit;
    AcquireUnit(unit);
    BackingStore* store = unit->GetBackingStore();
    const bool ok = store && store->MarkRangeRemote(offset, amount);
    ReleaseUnit(unit);
    return ok;
}

} // namespace Tavrenik::Storage

namespace Tavrenik::Streaming
{

bool IsStreamedFileReadOnly(File::StreamRecord* file)
{
    if (!file)
    {
        Debug::AssertMessage("false", "", __FILE__, __LINE__);
        return true;
    }
    auto* streaming = static_cast<Storage::StreamingRecord*>(file->streaming);
    if (!streaming || !streaming->unit || !streaming->unit->GetBackingStore())
        return true;
    return streaming->unit->GetBackingStore()->IsReadOnly();
}

} // namespace Tavrenik::Streaming
