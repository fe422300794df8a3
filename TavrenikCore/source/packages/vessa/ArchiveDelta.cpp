// The metadata layer of the archive I/O stack and the delta files it finds.
// A file whose entry carries a metadata kind starts with a 28-byte block;
// for a delta file the block tells the length and MD5 of a patch stored
// behind it, and the file's content is that patch applied to the file of the
// same name in the next archive of the list (itself possibly a delta, so a
// chain is applied from its oldest level up). A whole read at offset 0 is
// patched straight into the caller's buffer; other reads are served from
// the whole target, built once.
#include "vessa/ArchiveFiles.h"
#include "vessa/IOHandlers.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Storage/Patch.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <cstring>
#include <unordered_map>

using namespace Tavrenik::Vessa;
using namespace System_Vessa;
using Tavrenik::Storage::ReadLE32;

namespace System_SFile
{
namespace
{

constexpr uint32_t k_metadataSize = 28;
constexpr uint32_t IS_DELTA_FILE = 0x80000000;
constexpr uint32_t k_largestPatch = 0x7FFFFFFF;

struct DeltaData
{
    bool ok = false;
    uint32_t patchLength = 0;
    uint64_t targetSize = 0;
    uint32_t sourceSize = 0;
    uint8_t sourceMd5[16] = {};
    uint8_t targetMd5[16] = {};
    uint8_t patchMd5[16] = {};
    std::vector<uint8_t> patch;
    std::vector<uint8_t> applied; // the whole target, built on the first partial read
};

std::mutex s_deltaLock;
std::unordered_map<const IOStackHandle*, std::unique_ptr<DeltaData>> s_delta;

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

DeltaData* DeltaOf(const IOStackHandle* handle)
{
    std::lock_guard<std::mutex> guard(s_deltaLock);
    const auto found = s_delta.find(handle);
    return found == s_delta.end() ? nullptr : found->second.get();
}

} // namespace

// Reads the metadata block once; false (and the state marked failed) when
// it is not a usable delta block.
bool ReadAndInitializeMetadata(IOStackHandle* handle)
{
    if (DeltaData* known = DeltaOf(handle))
        return known->ok;
    auto delta = std::make_unique<DeltaData>();
    DeltaData* data = delta.get();
    {
        std::lock_guard<std::mutex> guard(s_deltaLock);
        s_delta[handle] = std::move(delta);
    }
    constexpr const char* where = "System_Vessa::ReadAndInitializeMetadata";
    const char* name = handle->name ? handle->name : "";
    Archive* archive = ArchiveOfHandle(handle);
    const BlockEntry entry = handle->entry;
    uint8_t block[k_metadataSize];
    const uint64_t length = std::min<uint64_t>(k_metadataSize, entry.storedSize);
    if (!archive || !handle->ioHandler)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - fail in readFunc %s", name, where);
    // The stored bytes carry chunk digests: read them through a verify handle.
    if (archive->RawChunkSize() > 0 && entry.storedSize > 0 &&
        !AttachVerifyHandle(handle, StoreOf(archive), archive->RawChunkSize()))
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
    data->patchLength = ReadLE32(block + 8);
    std::memcpy(data->patchMd5, block + 12, 16);
    data->targetSize = entry.fileSize;
    if (data->patchLength == 0)
        return Fail(ERROR_INVALID_PARAMETER, "%s - m_deltaSize is 0 %s", name,
                    "System_Vessa::DeltaData::AdjustHandleBlockEntry");
    if (data->patchLength > k_largestPatch || entry.storedSize - k_metadataSize < data->patchLength ||
        data->targetSize > k_largestPatch)
        return Fail(131, "%s - meta corrupted %s", name, where);
    // The patch: the bytes behind the block, read raw.
    data->patch.resize(data->patchLength);
    uint8_t digest[16];
    if (!ReadStored(handle, k_metadataSize, data->patch.data(), data->patchLength))
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read delta error %s", name, "System_Vessa::DeltaData::PatchLevel");
    Tavrenik::Util::MD5::Compute(digest, data->patch.data(), data->patch.size());
    if (std::memcmp(digest, data->patchMd5, 16) != 0)
        return Fail(ERROR_FILE_NOT_USABLE, "%s - Read delta error %s", name, "System_Vessa::DeltaData::PatchLevel");
    if (!LoadPatchDigests(data))
        return Fail(131, "%s - InitializeDeltaData error %s", name, "System_Vessa::delta_open");
    data->ok = true;
    return true;
}

namespace
{

bool MetadataRead(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    if (!ReadAndInitializeMetadata(handle))
    {
        parms->amount = 0;
        return false;
    }
    DeltaData* delta = DeltaOf(handle);
    if (!delta)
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

bool MetadataGetSize(IOStackLayer* layer, IOStackParms* parms)
{
    if (ReadAndInitializeMetadata(parms->handle))
    {
        parms->offset = static_cast<int64_t>(DeltaOf(parms->handle)->targetSize);
        return true;
    }
    return PassOn(layer, parms);
}

bool MetadataClose(IOStackLayer* layer, IOStackParms* parms)
{
    {
        std::lock_guard<std::mutex> guard(s_deltaLock);
        s_delta.erase(parms->handle);
    }
    return PassOn(layer, parms);
}

} // namespace
} // namespace System_SFile

namespace System_Vessa
{
extern const IOStackLayer k_metadataLayer;
const IOStackLayer k_metadataLayer = {STACK_METADATA,
                                      nullptr,
                                      {nullptr, System_SFile::MetadataClose, System_SFile::MetadataRead, nullptr,
                                       nullptr, System_SFile::MetadataGetSize, nullptr, nullptr, nullptr, nullptr}};
} // namespace System_Vessa
