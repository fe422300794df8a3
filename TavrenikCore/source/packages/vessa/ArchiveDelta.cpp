// The metadata and delta layers of the archive I/O stack. A file whose entry
// carries a metadata kind starts with a 28-byte block; for a delta file the
// block tells the length and MD5 of a patch stored behind it, and the
// metadata layer moves the file's handle to the delta stack, opened over the
// patch. The file's content is that patch applied to the file of the same
// name in the next archive of the list (itself possibly a delta, so a chain
// is applied from its oldest level up). A whole read at offset 0 is patched
// straight into the caller's buffer; other reads are served from the whole
// target, built once.
#include "vessa/ArchiveFiles.h"
#include "vessa/IOHandlers.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Storage/Patch.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <cstring>

using namespace Tavrenik::Vessa;
using namespace System_Vessa;
using Tavrenik::Storage::ReadLE32;

namespace System_Vessa
{

// The delta layer's state of a handle.
struct DeltaData
{
    bool ok = false; // false: every read fails
    uint32_t patchLength = 0;
    uint64_t targetSize = 0;
    uint32_t sourceSize = 0;
    uint8_t sourceMd5[16] = {};
    uint8_t targetMd5[16] = {};
    uint8_t patchMd5[16] = {};
    std::vector<uint8_t> patch;
    std::vector<uint8_t> applied; // the whole target, built on the first partial read
};

} // namespace System_Vessa

namespace System_SFile
{
namespace
{

constexpr uint32_t k_metadataSize = 28;
constexpr uint32_t IS_DELTA_FILE = 0x80000000;
constexpr uint32_t k_largestPatch = 0x7FFFFFFF;

bool Fail(uint32_t code, const char* format, const char* name, const char* where)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, Tavrenik::String::FormatBuffer<512>(format, where, name).c_str(), 0);
    return false;
}

// Finds the "MD5_" chunk (source and target MD5) of a chunked patch.
bool LoadPatchDigests(DeltaData* delta)
{
    const std::vector<uint8_t>& patch = delta->patch;
    if (patch.size() < 16 || ReadLE32(patch.data()) != Tavrenik::Patch::TAG_PTCH)
        return false;
    delta->sourceSize = ReadLE32(patch.data() + 8);
    const uint32_t target = ReadLE32(patch.data() + 12);
    // A whole read patches straight into a buffer of the entry's size.
    if (target != delta->targetSize)
        return false;
    for (size_t at = 16; at + 8 <= patch.size();)
    {
        const uint32_t tag = ReadLE32(patch.data() + at), length = ReadLE32(patch.data() + at + 4);
        if (length == 0 || length > patch.size() - at)
            return false;
        if (tag == Tavrenik::Patch::TAG_MD5)
        {
            if (length < 40)
                return false;
            std::memcpy(delta->sourceMd5, patch.data() + at + 8, 16);
            std::memcpy(delta->targetMd5, patch.data() + at + 24, 16);
            return true;
        }
        at += length;
    }
    return false;
}

// The archive after this one in the list, where the source lives.
uint32_t NextArchive(uint32_t handle)
{
    LibraryState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.listLock);
    const auto next = state.registry.upper_bound(handle);
    return next == state.registry.end() ? 0 : next->first;
}

bool ReadSource(Archive* archive, const char* name, DeltaData* delta, std::vector<uint8_t>* source)
{
    const uint32_t from = NextArchive(archive->handle);
    std::unique_ptr<SFile> file;
    if (from == 0 || SFileOpenFileEx(from, name, delta->sourceMd5, FIND_FROM_ARCHIVE, &file) != 1 ||
        file->size != delta->sourceSize)
        return Fail(ERROR_FILE_INVALID, "%s - fail to open %s", name, "System_Vessa::DeltaData::OpenSrcFile");
    source->resize(delta->sourceSize);
    uint32_t read = 0;
    uint8_t digest[16];
    if (!SFileReadFile(file.get(), source->data(), delta->sourceSize, &read) || read != delta->sourceSize)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read source error %s", name, "System_Vessa::DeltaData::ReadSource");
    Tavrenik::Util::MD5::Compute(digest, source->data(), source->size());
    if (std::memcmp(digest, delta->sourceMd5, 16) != 0)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read source error %s", name, "System_Vessa::DeltaData::ReadSource");
    return true;
}

bool PatchInto(IOStackHandle* handle, DeltaData* delta, uint8_t* destination)
{
    Archive* archive = ArchiveOfHandle(handle);
    const char* name = handle->name ? handle->name : "";
    std::vector<uint8_t> source;
    if (!archive || !ReadSource(archive, name, delta, &source))
        return false;
    if (!Tavrenik::Patch::ApplyPatch(delta->patch.data(), delta->patchLength, destination,
                                     static_cast<uint32_t>(delta->targetSize), source.data(), delta->sourceSize))
        return Fail(131, "%s - PatchLevel error %s", name, "System_Vessa::DeltaData::PatchIntoBuffer");
    uint8_t digest[16];
    Tavrenik::Util::MD5::Compute(digest, destination, delta->targetSize);
    if (std::memcmp(digest, delta->targetMd5, 16) != 0)
        return Fail(131, "%s - PatchLevel error %s", name, "System_Vessa::DeltaData::PatchIntoBuffer");
    return true;
}

// Reads stored bytes of the file through its handler's read entry (and so
// through its verify handle, when it has one).
bool ReadStored(IOStackHandle* handle, uint64_t offset, void* buffer, uint64_t length)
{
    auto* handler = static_cast<IOHandler*>(handle->ioHandler);
    if (!handler || length > k_largestPatch)
        return false;
    uint32_t moved = static_cast<uint32_t>(length);
    return handler->ReadEntry(buffer, static_cast<int64_t>(offset), &moved) && moved == length;
}

// The flags of every layer of a stack (a record's flags hold those of the
// records below it).
uint32_t StackKeyOf(const IOStackLayer* top)
{
    return top ? top->flags : 0;
}

} // namespace

// Reads the metadata block; a delta file's handle is switched to the delta
// stack (its key without the metadata layer, with the delta layer) and
// opened there over its patch. False when the block is unusable.
bool ReadAndInitializeMetadata(IOStackHandle* handle)
{
    constexpr const char* where = "System_Vessa::ReadAndInitializeMetadata";
    if (!(StackKeyOf(handle->top) & STACK_METADATA))
        return true;
    const char* name = handle->name ? handle->name : "";
    const BlockEntry entry = handle->entry;
    uint8_t block[k_metadataSize];
    const uint64_t length = std::min<uint64_t>(k_metadataSize, entry.storedSize);
    if (!ArchiveOfHandle(handle) || !handle->ioHandler)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - fail in readFunc %s", name, where);
    if (length < 8 || !ReadStored(handle, 0, block, length))
        return Fail(ERROR_FILE_NOT_USABLE, "%s - read incomplete %s", name, where);
    if (block[2] != 0)
        return Fail(131, "%s - Unsupported Metadata version in file %s, please check the archive and try again.", name,
                    where);
    if (ReadLE32(block + 4) != IS_DELTA_FILE)
        return Fail(131, "%s - Unknown flag in metadata for file %s, please check the archive and try again.", name,
                    where);
    if (length < k_metadataSize || block[0] != k_metadataSize)
        return Fail(131, "%s - meta corrupted %s", name, where);
    const uint32_t key = (StackKeyOf(handle->top) & ~STACK_METADATA) | STACK_DELTA;
    IOStackLayer* stack = GetStack(key);
    IOStackLayer* deltaRecord = stack;
    while (deltaRecord && !(deltaRecord->flags & STACK_DELTA))
        deltaRecord = deltaRecord->next;
    if (!deltaRecord)
        return Fail(131, "%s - meta corrupted %s", name, where);
    // The layers above the delta layer keep what they set up at the first open.
    handle->top = stack;
    IOStackParms parms{};
    parms.op = IOSTACK_OPEN;
    parms.handle = handle;
    parms.path = handle->name;
    parms.openFlags = OPEN_ADJUSTED_ENTRY;
    parms.blockEntry = &handle->entry;
    parms.blockIndex = handle->blockIndex;
    parms.buffer = block;
    return CallLayer(deltaRecord, &parms);
}

namespace
{

bool MetadataRead(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    IOStackLayer* before = handle->top;
    if (!ReadAndInitializeMetadata(handle))
    {
        parms->amount = 0;
        return false;
    }
    return handle->top == before ? PassOn(layer, parms) : CallLayer(handle->top, parms);
}

bool MetadataGetSize(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    IOStackLayer* before = handle->top;
    if (ReadAndInitializeMetadata(handle) && handle->top != before)
        return CallLayer(handle->top, parms);
    return PassOn(layer, parms);
}

// The delta layer over a file's patch: the block in the request's buffer
// field moves the entry past it; reads apply the patch chain.
bool DeltaOpen(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    if (!(parms->openFlags & OPEN_ADJUSTED_ENTRY))
    {
        // A file written as a delta: nothing to apply.
        if (!PassOn(layer, parms))
            return false;
        handle->delta = new DeltaData;
        handle->delta->ok = true;
        return true;
    }
    const char* name = handle->name ? handle->name : "";
    const auto* block = static_cast<const uint8_t*>(parms->buffer);
    auto* data = new DeltaData;
    handle->delta = data; // freed at Close, whatever the open's outcome
    data->patchLength = ReadLE32(block + 8);
    std::memcpy(data->patchMd5, block + 12, 16);
    data->targetSize = handle->entry.fileSize;
    if (data->patchLength == 0)
        return Fail(ERROR_INVALID_PARAMETER, "%s - m_deltaSize is 0 %s", name,
                    "System_Vessa::DeltaData::AdjustHandleBlockEntry");
    if (data->patchLength > k_largestPatch || handle->entry.storedSize < k_metadataSize ||
        handle->entry.storedSize - k_metadataSize < data->patchLength || data->targetSize > k_largestPatch)
        return Fail(131, "%s - InitializeDeltaData error %s", name, "System_Vessa::delta_open");
    handle->entry.dataOffset += k_metadataSize;
    handle->entry.storedSize -= k_metadataSize;
    handle->entry.fileSize = data->patchLength;
    handle->position = 0;
    if (!PassOn(layer, parms))
        return Fail(131, "%s - stack open error %s", name, "System_Vessa::delta_open");
    Archive* archive = ArchiveOfHandle(handle);
    if (archive && (archive->openFlags & SFILE_ARCHIVE_RAW_DELTA))
    {
        data->ok = true;
        return true;
    }
    // The patch, read through the layers below, and its digests.
    data->patch.resize(data->patchLength);
    IOStackParms read{};
    read.op = IOSTACK_READ;
    read.handle = handle;
    read.buffer = data->patch.data();
    read.offset = 0;
    read.amount = data->patchLength;
    uint8_t digest[16];
    if (!PassOn(layer, &read) || read.amount != data->patchLength)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read delta error %s", name, "System_Vessa::DeltaData::PatchLevel");
    Tavrenik::Util::MD5::Compute(digest, data->patch.data(), data->patch.size());
    if (std::memcmp(digest, data->patchMd5, 16) != 0)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read delta error %s", name, "System_Vessa::DeltaData::PatchLevel");
    if (!LoadPatchDigests(data))
        return Fail(131, "%s - InitializeDeltaData error %s", name, "System_Vessa::delta_open");
    data->ok = true;
    return true;
}

bool DeltaRead(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    DeltaData* delta = handle->delta;
    if (!delta || !delta->ok)
    {
        parms->amount = 0;
        return false;
    }
    if (delta->patch.empty())
        return PassOn(layer, parms);
    const uint64_t offset = static_cast<uint64_t>(std::max<int64_t>(parms->offset, 0));
    if (parms->offset < 0 || offset > delta->targetSize)
    {
        parms->amount = 0;
        return false;
    }
    const uint32_t amount = static_cast<uint32_t>(std::min<uint64_t>(parms->amount, delta->targetSize - offset));
    uint8_t* destination = static_cast<uint8_t*>(parms->buffer);
    if (offset == 0 && amount == delta->targetSize && delta->applied.empty())
    {
        if (!PatchInto(handle, delta, destination))
        {
            parms->amount = 0;
            return false;
        }
    }
    else
    {
        if (delta->applied.empty() && delta->targetSize > 0)
        {
            std::vector<uint8_t> applied(delta->targetSize);
            if (!PatchInto(handle, delta, applied.data()))
            {
                parms->amount = 0;
                return Fail(131, "%s - PatchIntoAppliedBuffer error %s", handle->name ? handle->name : "",
                            "System_Vessa::DeltaData::Read");
            }
            delta->applied = std::move(applied);
        }
        if (amount > 0)
            std::memcpy(destination, delta->applied.data() + offset, amount);
    }
    parms->amount = amount;
    handle->position = static_cast<int64_t>(offset + amount);
    return true;
}

bool DeltaGetSize(IOStackLayer* layer, IOStackParms* parms)
{
    DeltaData* delta = parms->handle->delta;
    if (!delta || delta->patch.empty())
        return PassOn(layer, parms);
    parms->offset = static_cast<int64_t>(delta->targetSize);
    return true;
}

bool DeltaClose(IOStackLayer* layer, IOStackParms* parms)
{
    delete parms->handle->delta;
    parms->handle->delta = nullptr;
    return PassOn(layer, parms);
}

} // namespace
} // namespace System_SFile

namespace System_Vessa
{
extern const IOStackLayer k_metadataLayer;
const IOStackLayer k_metadataLayer = {STACK_METADATA,
                                      nullptr,
                                      {nullptr, nullptr, System_SFile::MetadataRead, nullptr, nullptr,
                                       System_SFile::MetadataGetSize, nullptr, nullptr, nullptr, nullptr}};
extern const IOStackLayer k_deltaLayer;
const IOStackLayer k_deltaLayer = {STACK_DELTA,
                                   nullptr,
                                   {System_SFile::DeltaOpen, System_SFile::DeltaClose, System_SFile::DeltaRead, nullptr,
                                    nullptr, System_SFile::DeltaGetSize, nullptr, nullptr, nullptr, nullptr}};
} // namespace System_Vessa
