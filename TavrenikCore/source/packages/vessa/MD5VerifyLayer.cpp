// The MD5-verify layer: the stack of a file's verify handle. The file's own
// I/O handler transfers its stored bytes through the verify handle, which
// reads them from the archive and checks every chunk a read touches against
// the table of per-chunk digests stored right after the file's data (the
// last chunk over the bytes it holds). A chunk that fails goes to the verify
// handle's error handler, at most three times, until it matches. Writes keep
// the table up to date chunk by chunk; closing a written file puts the table
// behind the bytes written.
#include "vessa/IOHandlers.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <algorithm>
#include <cstring>

namespace System_Vessa
{
using namespace Tavrenik::Vessa;
namespace String = Tavrenik::String;

struct MD5VerifyData
{
    std::vector<uint8_t> table; // 16 bytes per chunk
    bool tableLoaded = false;
    std::vector<uint8_t> scratch; // one chunk
    uint32_t frequency = 0;       // chunk length
    uint64_t length = 0;          // the file's stored bytes
    uint64_t count = 0;
    int64_t position = 0; // of the file's data in the archive
    IOStackHandle* handle = nullptr;
    std::unique_ptr<IOHandler> handler;
    std::unique_ptr<VsaErrorHandler> errors;
    bool writeMode = false;
    uint64_t endWritten = 0; // end of the bytes written so far

    // The bytes a read may see: while writing, only those written.
    uint64_t Extent() const { return writeMode ? endWritten : length; }
    uint64_t ChunkStart(uint64_t index) const { return index * frequency; }

    bool ReadStored(void* buffer, uint64_t offset, uint64_t amount);
    bool LoadTable();
    bool ValidateBlock(uint8_t* data, uint64_t index, uint32_t length);
    bool Read(uint8_t* destination, uint64_t offset, uint32_t amount);

    void BeginWriting();
    void GrowTo(uint64_t end);
    bool WriteRange(const uint8_t* source, uint64_t offset, uint32_t amount);
    bool Write(const uint8_t* source, uint64_t offset, uint32_t amount);
    bool WriteTable();
};

namespace
{

// The digest of a chunk no write has touched yet.
constexpr uint8_t k_emptyDigest[16] = {};

void Report(uint32_t code, const char* text)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, text, 0);
}

uint64_t ChunkCount(uint64_t length, uint32_t frequency)
{
    return length == 0 ? 0 : (length - 1) / frequency + 1;
}

} // namespace

bool MD5VerifyData::ReadStored(void* buffer, uint64_t offset, uint64_t amount)
{
    if (!handler || amount > 0x7FFFFFFF)
        return false;
    uint32_t moved = static_cast<uint32_t>(amount);
    return handler->ReadEntry(buffer, static_cast<int64_t>(offset), &moved) && moved == amount;
}

bool MD5VerifyData::LoadTable()
{
    if (tableLoaded)
        return true;
    table.assign(count * 16, 0);
    if (!ReadStored(table.data(), length, table.size()))
        return false;
    tableLoaded = true;
    return true;
}

bool MD5VerifyData::ValidateBlock(uint8_t* data, uint64_t index, uint32_t chunkBytes)
{
    uint8_t* expected = table.data() + index * 16;
    if (writeMode && std::memcmp(expected, k_emptyDigest, 16) == 0)
        return true;
    uint8_t digest[16];
    Tavrenik::Util::MD5::Compute(digest, data, chunkBytes);
    if (std::memcmp(digest, expected, 16) == 0)
        return true;
    for (int attempt = 0; attempt < 3 && errors; ++attempt)
    {
        const bool mended = errors->HandleMD5BlockError(handle, data, static_cast<int64_t>(length),
                                                        static_cast<uint32_t>(index), frequency, chunkBytes, expected);
        if (mended)
            Tavrenik::Util::MD5::Compute(digest, data, chunkBytes);
        Report(ERROR_FILE_INVALID, String::FormatBuffer<160>("%s - ValidateBlock fail %d %d %d %d",
                                                             "System_Vessa::MD5VerifyData::ValidateBlock",
                                                             static_cast<int>(index), static_cast<int>(chunkBytes),
                                                             static_cast<int>(frequency), attempt)
                                       .c_str());
        if (mended && std::memcmp(digest, expected, 16) == 0)
            return true;
        if (!mended)
            break;
    }
    return false;
}

bool MD5VerifyData::Read(uint8_t* destination, uint64_t offset, uint32_t amount)
{
    if (!LoadTable())
        return false;
    const uint64_t end = offset + amount;
    const uint64_t first = offset / frequency;
    const uint64_t last = (end - 1) / frequency;
    const uint64_t extent = Extent();
    auto chunkBytes = [&](uint64_t index)
    { return static_cast<uint32_t>(std::min<uint64_t>(frequency, extent - ChunkStart(index))); };
    auto whole = [&](uint64_t index) { return ChunkStart(index) >= offset && ChunkStart(index) + chunkBytes(index) <= end; };

    // A partial chunk is read whole into the scratch buffer, checked, and
    // the wanted part copied out.
    auto partial = [&](uint64_t index)
    {
        const uint32_t n = chunkBytes(index);
        if (!ReadStored(scratch.data(), ChunkStart(index), n) || !ValidateBlock(scratch.data(), index, n))
            return false;
        const uint64_t from = std::max(offset, ChunkStart(index));
        const uint64_t to = std::min(end, ChunkStart(index) + n);
        std::memcpy(destination + (from - offset), scratch.data() + (from - ChunkStart(index)), to - from);
        return true;
    };
    uint64_t firstWhole = first, lastWhole = last + 1; // the run of whole chunks [firstWhole, lastWhole)
    if (!whole(first))
    {
        if (!partial(first))
            return false;
        firstWhole = first + 1;
    }
    if (last >= firstWhole && !whole(last))
    {
        if (!partial(last))
            return false;
        lastWhole = last;
    }
    if (firstWhole < lastWhole)
    {
        // Whole chunks go straight into the destination and are checked there.
        const uint64_t from = ChunkStart(firstWhole);
        const uint64_t to = ChunkStart(lastWhole - 1) + chunkBytes(lastWhole - 1);
        uint8_t* at = destination + (from - offset);
        if (!ReadStored(at, from, to - from))
            return false;
        for (uint64_t index = firstWhole; index < lastWhole; ++index)
            if (!ValidateBlock(at + (ChunkStart(index) - from), index, chunkBytes(index)))
                return false;
    }
    return true;
}

void MD5VerifyData::BeginWriting()
{
    if (writeMode)
        return;
    // A file opened for reading and then written: nothing is written yet,
    // so no chunk has a digest.
    writeMode = true;
    table.assign(count * 16, 0);
    tableLoaded = true;
}

void MD5VerifyData::GrowTo(uint64_t end)
{
    if (end <= length)
        return;
    const size_t oldSize = table.size();
    length = end;
    count = ChunkCount(length, frequency);
    const size_t newSize = count * 16;
    TAVRENIK_ASSERT_MSG(oldSize <= newSize, "oldSize <= newSize");
    table.resize(newSize, 0);
    scratch.resize(static_cast<size_t>(std::min<uint64_t>(frequency, length)));
}

// Writes bytes that start at or before the end written so far.
bool MD5VerifyData::WriteRange(const uint8_t* source, uint64_t offset, uint32_t amount)
{
    const uint64_t end = offset + amount;
    GrowTo(end);
    const uint64_t first = offset / frequency;
    const uint64_t last = (end - 1) / frequency;
    // After the write a chunk holds its bytes up to the larger of the two
    // ends (within the chunk).
    auto chunkEnd = [&](uint64_t index) { return std::min<uint64_t>(ChunkStart(index) + frequency, length); };
    auto heldEnd = [&](uint64_t index) { return std::min(chunkEnd(index), std::max(end, endWritten)); };
    auto whole = [&](uint64_t index) { return offset <= ChunkStart(index) && end >= heldEnd(index); };

    // A chunk the write covers only in part is read back, checked, merged
    // with the new bytes and hashed, before the write changes it.
    struct Merged
    {
        uint64_t index;
        uint8_t digest[16];
    };
    Merged merged[2];
    int mergedCount = 0;
    for (const uint64_t index : {first, last})
    {
        if (whole(index) || (mergedCount == 1 && merged[0].index == index))
            continue;
        const uint64_t start = ChunkStart(index);
        const uint64_t held =
            std::min(endWritten, chunkEnd(index)) > start ? std::min(endWritten, chunkEnd(index)) - start : 0;
        const uint64_t after = heldEnd(index);
        if (after > length)
            TAVRENIK_ASSERT_MSG(false, "false");
        if (held > 0 && (!ReadStored(scratch.data(), start, held) ||
                         !ValidateBlock(scratch.data(), index, static_cast<uint32_t>(held))))
            return false;
        const uint64_t from = std::max(offset, start);
        const uint64_t to = std::min(end, chunkEnd(index));
        std::memcpy(scratch.data() + (from - start), source + (from - offset), to - from);
        merged[mergedCount].index = index;
        Tavrenik::Util::MD5::Compute(merged[mergedCount].digest, scratch.data(), after - start);
        ++mergedCount;
    }
    if (!handler || !handler->WriteEntry(source, static_cast<int64_t>(offset), amount))
        return false;
    // Whole chunks are hashed from the caller's bytes.
    for (uint64_t index = first; index <= last; ++index)
    {
        if (!whole(index))
            continue;
        const uint64_t startOffset = ChunkStart(index);
        const uint64_t bytes = heldEnd(index) - startOffset;
        TAVRENIK_ASSERT_MSG((startOffset % frequency) == 0, "(startOffset % m_frequency) == 0");
        TAVRENIK_ASSERT_MSG((startOffset + bytes) <= length, "(startOffset + length) <= m_length");
        Tavrenik::Util::MD5::Compute(table.data() + index * 16, source + (startOffset - offset), bytes);
    }
    for (int i = 0; i < mergedCount; ++i)
        std::memcpy(table.data() + merged[i].index * 16, merged[i].digest, 16);
    endWritten = std::max(endWritten, end);
    return true;
}

bool MD5VerifyData::Write(const uint8_t* source, uint64_t offset, uint32_t amount)
{
    BeginWriting();
    if (amount == 0)
        return true;
    if (offset > endWritten)
    {
        // The gap before the offset is filled with zero chunks.
        const std::vector<uint8_t> zeros(frequency, 0);
        while (endWritten < offset)
        {
            const uint64_t boundary = ChunkStart(endWritten / frequency + 1);
            const uint32_t piece = static_cast<uint32_t>(std::min(offset, boundary) - endWritten);
            if (!WriteRange(zeros.data(), endWritten, piece))
                return false;
        }
    }
    return WriteRange(source, offset, amount);
}

bool MD5VerifyData::WriteTable()
{
    if (!writeMode || !tableLoaded || endWritten == 0 || !handler)
        return true;
    const uint64_t bytes = ChunkCount(endWritten, frequency) * 16;
    constexpr uint64_t k_piece = 1 << 20;
    for (uint64_t done = 0; done < bytes; done += k_piece)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min(k_piece, bytes - done));
        if (!handler->WriteEntry(table.data() + done, static_cast<int64_t>(endWritten + done), piece))
            return false;
    }
    return true;
}

namespace
{

bool VerifyOpen(IOStackLayer*, IOStackParms* parms)
{
    TAVRENIK_ASSERT_MSG(parms->blockEntry != nullptr, "parms->block");
    IOStackHandle* handle = parms->handle;
    const auto* file = static_cast<const IOStackHandle*>(parms->blockEntry);
    TAVRENIK_ASSERT_MSG(handle->md5Verify == nullptr, "handle->md5VerifyData != NULL");
    auto data = std::make_unique<MD5VerifyData>();
    handle->entry = file->entry;
    handle->blockIndex = file->blockIndex;
    handle->position = 0;
    data->handle = handle;
    data->frequency = parms->amount;
    data->length = file->entry.storedSize != 0 ? file->entry.storedSize : file->entry.fileSize;
    const bool writing = (parms->openFlags & OPEN_WRITE) != 0;
    TAVRENIK_ASSERT_MSG(writing || static_cast<int64_t>(data->length) >= 0, "m_writeMode || length >= 0");
    TAVRENIK_ASSERT_MSG(data->frequency > 0, "freq > 0");
    data->count = ChunkCount(data->length, data->frequency);
    if (writing)
        data->BeginWriting();
    // The chunk length comes from the archive's header: the scratch buffer
    // never exceeds the file's own bytes.
    data->scratch.resize(static_cast<size_t>(std::min<uint64_t>(data->frequency, data->length)));
    handle->md5Verify = data.release();
    return true;
}

bool VerifyClose(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    // A written file's table goes right behind the bytes written.
    const bool ok = !handle->md5Verify || handle->md5Verify->WriteTable();
    delete handle->md5Verify;
    handle->md5Verify = nullptr;
    handle->ioHandler = nullptr;
    handle->errorHandler = nullptr;
    return ok;
}

bool VerifyRead(IOStackLayer*, IOStackParms* parms)
{
    MD5VerifyData* data = parms->handle->md5Verify;
    if (!data)
        return false;
    const int64_t offset = parms->offset - data->position;
    const uint64_t extent = data->Extent();
    if (offset < 0 || static_cast<uint64_t>(offset) > extent)
    {
        Report(ERROR_INVALID_PARAMETER,
               String::FormatBuffer<128>("%s - offset:%lld beyond the data %llu",
                                         "System_Vessa::MD5VerifyData::Read", static_cast<long long>(offset),
                                         static_cast<unsigned long long>(extent))
                   .c_str());
        parms->amount = 0;
        return false;
    }
    // The digest table behind the data is not part of the file.
    parms->amount =
        static_cast<uint32_t>(std::min<uint64_t>(parms->amount, extent - static_cast<uint64_t>(offset)));
    if (parms->amount == 0)
        return true;
    if (data->Read(static_cast<uint8_t*>(parms->buffer), static_cast<uint64_t>(offset), parms->amount))
        return true;
    Report(ERROR_FILE_INVALID, String::FormatBuffer<160>("%s - InitializeMD5Buffer fail %d %lld",
                                                         "System_Vessa::MD5VerifyData::ValidateRead",
                                                         static_cast<int>(parms->amount), static_cast<long long>(offset))
                                   .c_str());
    // Read again next time: the table may have been what was damaged. A
    // table being written lives only here.
    if (!data->writeMode)
        data->tableLoaded = false;
    parms->amount = 0;
    return false;
}

bool VerifyGetSize(IOStackLayer*, IOStackParms* parms)
{
    MD5VerifyData* data = parms->handle->md5Verify;
    parms->offset = data ? static_cast<int64_t>(data->Extent()) : 0;
    return data != nullptr;
}

bool VerifyWrite(IOStackLayer*, IOStackParms* parms)
{
    MD5VerifyData* data = parms->handle->md5Verify;
    const int64_t offset = data ? parms->offset - data->position : -1;
    // A new file is written only once it has its place.
    if (!data || data->position < 0 || offset < 0 ||
        !data->Write(static_cast<const uint8_t*>(parms->buffer), static_cast<uint64_t>(offset),
                     parms->amount))
    {
        parms->amount = 0;
        return false;
    }
    return true;
}

} // namespace

extern const IOStackLayer k_md5VerifyLayer;
const IOStackLayer k_md5VerifyLayer = {STACK_MD5VERIFY,
                                       nullptr,
                                       {VerifyOpen, VerifyClose, VerifyRead, VerifyWrite, nullptr,
                                        VerifyGetSize, nullptr, nullptr, nullptr, nullptr}};

bool AttachVerifyHandle(IOStackHandle* handle, ArchiveStore* archive, uint32_t chunkLength,
                        uint32_t openFlags)
{
    TAVRENIK_ASSERT_MSG(handle != nullptr, "handle");
    auto* fileHandler = static_cast<IOHandler*>(handle->ioHandler);
    if (!fileHandler || !archive)
        return false;
    std::unique_ptr<HandleHolder> verify =
        OpenHandle(GetStack(STACK_MD5VERIFY), handle->name, nullptr, openFlags, handle, handle->blockIndex,
                   nullptr, chunkLength);
    if (!verify)
        return false;
    IOStackHandle* verifyHandle = verify->Get();
    TAVRENIK_ASSERT_MSG(verifyHandle->ioHandler == nullptr, "!verifyHandle->ioHandler");
    TAVRENIK_ASSERT_MSG(verifyHandle->errorHandler == nullptr, "!verifyHandle->errorHandler");
    MD5VerifyData* data = verifyHandle->md5Verify;
    data->handler = std::make_unique<IOHandler>(verifyHandle, archive->ArchiveFile());
    data->errors = archive->MakeVerifyErrorHandler();
    verifyHandle->ioHandler = data->handler.get();
    verifyHandle->errorHandler = data->errors.get();
    verifyHandle->archive = handle->archive;
    verifyHandle->name = handle->name;
    data->position = fileHandler->BasePosition();
    fileHandler->TransferThrough(std::move(verify));
    return true;
}

void PlaceVerifyHandle(IOStackHandle* verifyHandle, int64_t position)
{
    MD5VerifyData* data = verifyHandle ? verifyHandle->md5Verify : nullptr;
    if (!data)
        return;
    data->position = position;
    verifyHandle->entry.dataOffset = static_cast<uint64_t>(position);
    if (data->handler)
        data->handler->ResetPosition();
}

} // namespace System_Vessa
