// The checksum layer of the archive I/O stack: keeps the CRC-32 and the MD5
// of a file as it is written (stored into its block entry when the last
// byte has passed), and in verify mode checks the MD5 of a file as it is
// read, reporting a mismatch to the library's callback.
#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/Hash.h"
#include "Tavrenik/Util/MD5.h"

#include <zlib.h>

#include <cstring>

using namespace Tavrenik::Vessa;
using namespace System_Vessa;

namespace System_Vessa
{

// The checksum layer's state of a handle.
struct ChecksumData
{
    uint32_t crc = 0;
    Tavrenik::Util::MD5::Context md5;
    uint64_t fed = 0;
    uint64_t total = 0;
    uint32_t mode = 0;
    bool finished = false;
    bool mismatch = false; // a verified read found another MD5: later reads fail too
};

} // namespace System_Vessa

namespace System_SFile
{
namespace
{

enum ChecksumMode : uint32_t
{
    MODE_CRC = 1,
    MODE_MD5 = 2,
    MODE_VERIFY = 4,
};

bool Finish(IOStackHandle* handle, ChecksumData* data)
{
    data->finished = true;
    Archive* archive = ArchiveOfHandle(handle);
    uint8_t digest[16] = {};
    if (data->mode & (MODE_MD5 | MODE_VERIFY))
        Tavrenik::Util::MD5::Final(&data->md5, digest);
    if (data->mode & MODE_VERIFY)
    {
        const bool match = std::memcmp(digest, handle->entry.md5, 16) == 0;
        if (archive)
        {
            BlockEntry entry;
            std::lock_guard<std::mutex> guard(archive->lock);
            if (GetBlockEntry(archive, handle->blockIndex, &entry))
            {
                entry.md5Check = 0;
                archive->blocks[handle->blockIndex] = entry;
            }
        }
        handle->entry.md5Check = 0;
        if (match)
            return true;
        data->mismatch = true;
        char hex[33];
        Tavrenik::Util::MD5::Digest value;
        std::memcpy(value.bytes, digest, 16);
        value.ToHex(hex, sizeof(hex));
        std::string report = Tavrenik::String::FormatBuffer<128>("%s %lld %d\n", hex,
                                                                 static_cast<long long>(data->fed),
                                                                 State().options.noRepair ? 1 : 0)
                                 .c_str();
        report += archive ? archive->path : std::string("<<Direct File>>");
        report += "\n";
        if (report.size() > 4095)
            report.resize(4095);
        if (State().mismatchCallback)
            State().mismatchCallback(handle->name ? handle->name : "", report.c_str());
        return false;
    }
    if (data->mode & MODE_CRC)
        handle->entry.crc = data->crc;
    if (data->mode & MODE_MD5)
        std::memcpy(handle->entry.md5, digest, 16);
    if (archive)
    {
        std::lock_guard<std::mutex> guard(archive->lock);
        BlockEntry entry;
        if (GetBlockEntry(archive, handle->blockIndex, &entry))
        {
            if (data->mode & MODE_CRC)
                entry.crc = data->crc;
            if (data->mode & MODE_MD5)
                std::memcpy(entry.md5, digest, 16);
            StoreBlockEntry(archive, handle->blockIndex, entry);
        }
    }
    return true;
}

// Feeds the part of [offset, offset + amount) that continues exactly at the
// bytes fed so far.
bool Feed(IOStackHandle* handle, ChecksumData* data, const void* buffer, int64_t offset, uint32_t amount)
{
    if (data && data->mismatch)
        return false;
    if (!data || data->finished || offset < 0)
        return true;
    const uint64_t start = static_cast<uint64_t>(offset), end = start + amount;
    if (start > data->fed || end <= data->fed)
        return true;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer) + (data->fed - start);
    const uint64_t length = std::min(end, data->total) - data->fed;
    if (end > data->fed && data->fed < data->total)
    {
        if (data->mode & MODE_CRC)
            data->crc = static_cast<uint32_t>(crc32(data->crc, bytes, static_cast<uInt>(length)));
        if (data->mode & (MODE_MD5 | MODE_VERIFY))
            Tavrenik::Util::MD5::Update(&data->md5, bytes, length);
        data->fed += length;
    }
    if (data->fed >= data->total)
        return Finish(handle, data);
    return true;
}

bool ChecksumOpen(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
    {
        TAVRENIK_ASSERT_MSG(false, "Failure to initialize checksum calculations. Did you mean to use the Checksum stack?");
        return false;
    }
    IOStackHandle* handle = parms->handle;
    auto data = std::make_unique<ChecksumData>();
    const BlockEntry* entry = parms->blockEntry ? static_cast<const BlockEntry*>(parms->blockEntry) : &handle->entry;
    data->total = entry->fileSize;
    Archive* archive = ArchiveOfHandle(handle);
    const bool writing = (parms->openFlags & OPEN_WRITE) != 0;
    if (!entry->md5Check || !State().verify || writing)
    {
        const uint32_t flags = archive ? archive->openFlags : 0;
        if (flags & SFILE_ARCHIVE_KEEP_CRC)
            data->mode |= MODE_CRC;
        if (flags & SFILE_ARCHIVE_KEEP_MD5)
            data->mode |= MODE_MD5;
    }
    else
    {
        data->mode = MODE_VERIFY;
        RecordCheckedFile(handle->name ? handle->name : "", entry->md5);
    }
    data->crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    Tavrenik::Util::MD5::Init(&data->md5);
    // Opened again (a delta file moved to its patch): the new state replaces the old.
    delete handle->checksum;
    handle->checksum = data.release();
    ChecksumData* raw = handle->checksum;
    // An empty file is finished at once.
    if (raw->total == 0 && writing)
        Finish(handle, raw);
    return true;
}

bool ChecksumRead(IOStackLayer* layer, IOStackParms* parms)
{
    const int64_t offset = parms->offset;
    if (!PassOn(layer, parms))
        return false;
    return Feed(parms->handle, parms->handle->checksum, parms->buffer, offset, parms->amount);
}

bool ChecksumWrite(IOStackLayer* layer, IOStackParms* parms)
{
    const int64_t offset = parms->handle->position;
    if (!PassOn(layer, parms))
        return false;
    return Feed(parms->handle, parms->handle->checksum, parms->buffer, offset, parms->amount);
}

bool ChecksumSetSize(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    if (ChecksumData* data = parms->handle->checksum)
        data->total = static_cast<uint64_t>(parms->offset);
    return true;
}

bool ChecksumClose(IOStackLayer* layer, IOStackParms* parms)
{
    delete parms->handle->checksum;
    parms->handle->checksum = nullptr;
    return PassOn(layer, parms);
}

} // namespace

void RecordCheckedFile(const char* name, const uint8_t* md5)
{
    char lowered[260];
    size_t n = 0;
    for (; name[n] && n < 259; ++n)
        lowered[n] = static_cast<char>(name[n] >= 'A' && name[n] <= 'Z' ? name[n] - 'A' + 'a' : name[n]);
    lowered[n] = 0;
    uint32_t primary = 2, secondary = 1;
    ::HashLittle2(lowered, n, &primary, &secondary);
    const uint64_t key = ((static_cast<uint64_t>(secondary) << 32) | primary) | 0x3F;
    LibraryState& state = State();
    std::lock_guard<std::mutex> guard(state.checkedLock);
    std::array<uint8_t, 16> digest;
    std::memcpy(digest.data(), md5, 16);
    state.checkedFiles[key] = digest;
}

} // namespace System_SFile

namespace System_Vessa
{
extern const IOStackLayer k_checksumLayer;
const IOStackLayer k_checksumLayer = {STACK_CHECKSUM,
                                      nullptr,
                                      {System_SFile::ChecksumOpen, System_SFile::ChecksumClose,
                                       System_SFile::ChecksumRead, System_SFile::ChecksumWrite, nullptr, nullptr,
                                       System_SFile::ChecksumSetSize, nullptr, nullptr, nullptr}};
} // namespace System_Vessa
