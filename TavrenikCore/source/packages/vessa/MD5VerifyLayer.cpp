// The MD5-verify layer: the stack of a file's verify handle. The file's own
// I/O handler transfers its stored bytes through the verify handle, which
// reads them from the archive and checks every chunk a read touches against
// the table of per-chunk digests stored right after the file's data (the
// last chunk over the bytes it holds). A chunk that fails goes to the verify
// handle's error handler, at most three times, until it matches.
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

    bool ReadStored(void* buffer, uint64_t offset, uint64_t amount);
    bool LoadTable();
    bool ValidateBlock(uint8_t* data, uint64_t index, uint32_t length);
    bool Read(uint8_t* destination, uint64_t offset, uint32_t amount);
};

namespace
{

void Report(uint32_t code, const char* text)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, text, 0);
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
    auto chunkStart = [&](uint64_t index) { return index * frequency; };
    auto chunkBytes = [&](uint64_t index)
    { return static_cast<uint32_t>(std::min<uint64_t>(frequency, length - chunkStart(index))); };
    auto whole = [&](uint64_t index) { return chunkStart(index) >= offset && chunkStart(index) + chunkBytes(index) <= end; };

    // A partial chunk is read whole into the scratch buffer, checked, and
    // the wanted part copied out.
    auto partial = [&](uint64_t index)
    {
        const uint32_t n = chunkBytes(index);
        if (!ReadStored(scratch.data(), chunkStart(index), n) || !ValidateBlock(scratch.data(), index, n))
            return false;
        const uint64_t from = std::max(offset, chunkStart(index));
        const uint64_t to = std::min(end, chunkStart(index) + n);
        std::memcpy(destination + (from - offset), scratch.data() + (from - chunkStart(index)), to - from);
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
        const uint64_t from = chunkStart(firstWhole);
        const uint64_t to = chunkStart(lastWhole - 1) + chunkBytes(lastWhole - 1);
        uint8_t* at = destination + (from - offset);
        if (!ReadStored(at, from, to - from))
            return false;
        for (uint64_t index = firstWhole; index < lastWhole; ++index)
            if (!ValidateBlock(at + (chunkStart(index) - from), index, chunkBytes(index)))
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
    TAVRENIK_ASSERT_MSG(data->frequency > 0, "freq > 0");
    data->count = data->length == 0 ? 0 : (data->length - 1) / data->frequency + 1;
    // The chunk length comes from the archive's header: the scratch buffer
    // never exceeds the file's own bytes.
    data->scratch.resize(static_cast<size_t>(std::min<uint64_t>(data->frequency, data->length)));
    handle->md5Verify = data.release();
    return true;
}

bool VerifyClose(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    delete handle->md5Verify;
    handle->md5Verify = nullptr;
    handle->ioHandler = nullptr;
    handle->errorHandler = nullptr;
    return true;
}

bool VerifyRead(IOStackLayer*, IOStackParms* parms)
{
    MD5VerifyData* data = parms->handle->md5Verify;
    if (!data)
        return false;
    const int64_t offset = parms->offset - data->position;
    if (offset < 0 || static_cast<uint64_t>(offset) > data->length)
    {
        Report(ERROR_INVALID_PARAMETER, String::FormatBuffer<128>("%s - offset:%lld beyond the data %llu",
                                                                  "System_Vessa::MD5VerifyData::Read",
                                                                  static_cast<long long>(offset),
                                                                  static_cast<unsigned long long>(data->length))
                                            .c_str());
        parms->amount = 0;
        return false;
    }
    // The digest table behind the data is not part of the file.
    parms->amount = static_cast<uint32_t>(std::min<uint64_t>(parms->amount, data->length - static_cast<uint64_t>(offset)));
    if (parms->amount == 0)
        return true;
    if (data->Read(static_cast<uint8_t*>(parms->buffer), static_cast<uint64_t>(offset), parms->amount))
        return true;
    Report(ERROR_FILE_INVALID, String::FormatBuffer<160>("%s - InitializeMD5Buffer fail %d %lld",
                                                         "System_Vessa::MD5VerifyData::ValidateRead",
                                                         static_cast<int>(parms->amount), static_cast<long long>(offset))
                                   .c_str());
    // Read again next time: the table may have been what was damaged.
    data->tableLoaded = false;
    parms->amount = 0;
    return false;
}

bool VerifyGetSize(IOStackLayer*, IOStackParms* parms)
{
    MD5VerifyData* data = parms->handle->md5Verify;
    parms->offset = data ? static_cast<int64_t>(data->length) : 0;
    return data != nullptr;
}

} // namespace

extern const IOStackLayer k_md5VerifyLayer;
const IOStackLayer k_md5VerifyLayer = {STACK_MD5VERIFY,
                                       nullptr,
                                       {VerifyOpen, VerifyClose, VerifyRead, nullptr, nullptr, VerifyGetSize, nullptr,
                                        nullptr, nullptr, nullptr}};

bool AttachVerifyHandle(IOStackHandle* handle, ArchiveStore* archive, uint32_t chunkLength)
{
    TAVRENIK_ASSERT_MSG(handle != nullptr, "handle");
    auto* fileHandler = static_cast<IOHandler*>(handle->ioHandler);
    if (!fileHandler || !archive)
        return false;
    std::unique_ptr<HandleHolder> verify = OpenHandle(GetStack(STACK_MD5VERIFY), handle->name, nullptr, 0, handle,
                                                      handle->blockIndex, nullptr, chunkLength);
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

} // namespace System_Vessa
