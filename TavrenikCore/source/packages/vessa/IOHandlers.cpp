// Archive I/O handlers (see IOHandlers.h) and the archive read layer that
// calls them.
#include "vessa/IOHandlers.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"

#include <algorithm>
#include <cstring>

namespace System_Vessa
{
using namespace Tavrenik::Vessa;
namespace String = Tavrenik::String;

namespace
{

constexpr uint64_t k_fourGiB = 1ull << 32;

void Report(uint32_t code, const char* text)
{
    Tavrenik::Error::SetLastError(code);
    Tavrenik::Error::PushError(code, text, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Append lock.

bool AppendLock::Acquire(const void* owner)
{
    std::unique_lock<std::mutex> hold(m_mutex);
    while (m_owner != nullptr)
    {
        // The holder's own thread would wait for itself.
        if (m_owner == owner || m_thread == std::this_thread::get_id())
            return false;
        m_free.wait(hold);
    }
    m_owner = owner;
    m_thread = std::this_thread::get_id();
    return true;
}

void AppendLock::Release(const void* owner)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_owner != owner)
            return;
        m_owner = nullptr;
        m_thread = std::thread::id();
    }
    m_free.notify_one();
}

bool AppendLock::IsHeld() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_owner != nullptr;
}

bool ArchiveSpace::BeginAppend(const void* owner, uint64_t* end)
{
    if (!m_append.Acquire(owner))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    *end = m_end;
    return true;
}

void ArchiveSpace::EndAppend(const void* owner, uint64_t newEnd)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_end = std::max(m_end, newEnd);
    }
    m_append.Release(owner);
}

uint64_t ArchiveSpace::Reserve(uint64_t size)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const uint64_t position = m_end;
    m_end += size;
    return position;
}

void ArchiveSpace::ReleaseReserved(uint64_t position, uint64_t reserved, uint64_t used)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (used < reserved && position + reserved == m_end)
        m_end = position + used;
}

uint64_t ArchiveSpace::End() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_end;
}

// ---------------------------------------------------------------------------
// Whole-file handlers.

IOHandler::IOHandler(IOStackHandle* handle, IOStackHandle* through)
    : m_handle(handle), m_through(through),
      m_throughReference(through ? std::make_unique<HandleHolder>(through) : nullptr),
      m_base(static_cast<int64_t>(handle->entry.dataOffset))
{
}

IOHandler::~IOHandler() = default;

std::unique_ptr<HandleHolder> IOHandler::ReleaseThrough()
{
    m_through = nullptr;
    return std::move(m_throughReference);
}

bool IOHandler::CloseVerifyHandle()
{
    if (!m_through || !m_through->md5Verify)
        return true;
    return HandleHolder::Close(ReleaseThrough());
}

bool CloseVerifyHandle(IOStackHandle* handle)
{
    auto* handler = handle ? static_cast<IOHandler*>(handle->ioHandler) : nullptr;
    return !handler || handler->CloseVerifyHandle();
}

void IOHandler::Placed()
{
    if (m_through && m_through->md5Verify)
        PlaceVerifyHandle(m_through, m_base);
}

void IOHandler::TransferThrough(std::unique_ptr<HandleHolder> through)
{
    m_through = through ? through->Get() : nullptr;
    m_throughReference = std::move(through);
}

bool IOHandler::ReadData(void* buffer, int64_t offset, uint32_t* amount)
{
    return StackRead(m_through, buffer, m_base + offset, amount);
}

bool IOHandler::InitializeAndRead(void* buffer, int64_t offset, uint32_t* amount)
{
    return ReadData(buffer, offset, amount);
}

bool IOHandler::WriteData(const void* buffer, int64_t offset, uint32_t amount)
{
    uint32_t moved = amount;
    return StackWrite(m_through, buffer, m_base + offset, &moved) && moved == amount;
}

bool IOHandler::Flush()
{
    return true;
}

uint32_t IOHandler::ClampReadAmount(uint32_t amount, int64_t position) const
{
    const int64_t size = static_cast<int64_t>(m_handle->entry.fileSize);
    if (position >= size)
        return 0;
    return static_cast<uint32_t>(std::min<int64_t>(amount, size - position));
}

void IOHandler::ResetPosition()
{
    m_base = static_cast<int64_t>(m_handle->entry.dataOffset);
}

bool IOHandler::ResizeSectorTable()
{
    return true;
}

void IOHandler::SetWriteLimit(uint64_t)
{
    ::Tavrenik::Debug::AssertMessage("false", "", "IOHandler", 37);
}

bool IOHandler::ReadEntry(void* buffer, int64_t offset, uint32_t* amount)
{
    if (!m_initialized)
        return InitializeAndRead(buffer, offset, amount);
    return ReadData(buffer, offset, amount);
}

VessaReadHandler::VessaReadHandler(IOStackHandle* handle, ArchiveStore* archive, VsaErrorHandler* errors)
    : IOHandler(handle, archive->ArchiveFile()), m_archive(archive), m_errors(errors)
{
}

bool VessaReadHandler::ReadRaw(void* buffer, int64_t offset, uint32_t amount)
{
    if (m_base < 0)
        return false;
    uint32_t moved = amount;
    return StackRead(m_through, buffer, m_base + offset, &moved) && moved == amount;
}

bool VessaReadHandler::ReadData(void* buffer, int64_t offset, uint32_t* amount)
{
    if (ReadRaw(buffer, offset, *amount))
        return true;
    Report(ERROR_FILE_NOT_USABLE, String::FormatBuffer<160>("%s - PerformRead error %lld %d",
                                                          "System_Vessa::VessaReadHandler::ReadData",
                                                          static_cast<long long>(offset), static_cast<int>(*amount))
                                      .c_str());
    if (m_archive->IsStreamed() || !m_errors->HandleReadError(m_handle, buffer, offset, amount))
        return false;
    return true;
}

VessaReadWriteHandler::VessaReadWriteHandler(IOStackHandle* handle, ArchiveStore* archive, VsaErrorHandler* errors)
    : VessaReadHandler(handle, archive, errors)
{
    // A new file has no place until its first write.
    if (!(handle->entry.flags & VSA_FILE_EXISTS))
        m_base = -1;
}

bool VessaReadWriteHandler::Place()
{
    if (m_base >= 0 || m_handle->blockIndex == HASH_ENTRY_DELETED)
        return m_base >= 0;
    BlockEntry entry = m_handle->entry;
    m_archive->LoadEntry(m_handle->blockIndex, &entry);
    m_reserved = entry.storedSize != 0 ? entry.storedSize : entry.fileSize;
    const uint64_t position = m_archive->Reserve(m_reserved);
    entry.dataOffset = position;
    m_handle->entry.dataOffset = position;
    m_base = static_cast<int64_t>(position);
    Placed();
    return m_archive->StoreEntry(m_handle->blockIndex, m_handle->entry);
}

bool VessaReadWriteHandler::Finish()
{
    m_handle->entry.storedSize = m_handle->entry.fileSize;
    m_handle->entry.flags |= VSA_FILE_EXISTS;
    // The finished file's digest table goes behind it now.
    const bool digests = CloseVerifyHandle();
    return m_archive->StoreEntry(m_handle->blockIndex, m_handle->entry) && digests;
}

bool VessaReadWriteHandler::WriteData(const void* buffer, int64_t offset, uint32_t amount)
{
    const uint64_t limit = std::max(m_handle->entry.storedSize, m_handle->entry.fileSize);
    if (offset < 0 || static_cast<uint64_t>(offset) != m_written || m_written + amount > limit)
        return false;
    if (!Place())
        return false;
    uint32_t moved = amount;
    if (!StackWrite(m_through, buffer, m_base + offset, &moved) || moved != amount)
        return false;
    m_written += amount;
    if (m_written == m_handle->entry.fileSize)
        return Finish();
    return true;
}

bool VessaReadWriteHandler::Flush()
{
    if (m_written == 0)
    {
        m_handle->entry.dataOffset = 0;
        return Finish();
    }
    if ((m_limit != 0 && m_written >= m_limit) || m_written == m_handle->entry.fileSize)
        return true;
    // A short file: the space beyond the bytes written goes back.
    m_archive->ReleaseReserved(static_cast<uint64_t>(m_base), m_reserved, m_written);
    m_handle->entry.fileSize = m_written;
    return Finish();
}

bool VessaInPlaceReadWriteHandler::WriteData(const void* buffer, int64_t offset, uint32_t amount)
{
    if (offset != 0 || amount > m_handle->entry.fileSize)
        return false;
    m_handle->entry.storedSize = m_handle->entry.fileSize = amount;
    m_base = -1;
    if (!Place())
        return false;
    uint32_t moved = amount;
    if (!StackWrite(m_through, buffer, m_base, &moved) || moved != amount)
        return false;
    m_written = amount;
    return Finish();
}

// ---------------------------------------------------------------------------
// Sector reader.

SectorReadHandler::SectorReadHandler(IOStackHandle* handle, ArchiveStore* archive, VsaErrorHandler* errors)
    : VessaReadHandler(handle, archive, errors), m_sectorSize(archive->SectorSize())
{
    const BlockEntry& entry = handle->entry;
    if (entry.flags & VSA_ENCRYPTION_MASK)
    {
        m_encrypted = true;
        m_key = FileKey(handle->name ? handle->name : "", entry.dataOffset, entry.fileSize, entry.flags);
    }
    if (entry.flags & VSA_FILE_SINGLESECTOR)
    {
        m_sectorCount = 1;
        m_table = {0, static_cast<uint32_t>(std::min<uint64_t>(entry.storedSize, 0xFFFFFFFFu))};
        m_sectorSize = static_cast<uint32_t>(std::min<uint64_t>(entry.fileSize, 0xFFFFFFFFu));
    }
    else
        m_initialized = false;
}

uint32_t SectorReadHandler::ClampReadAmount(uint32_t amount, int64_t position) const
{
    return IOHandler::ClampReadAmount(amount, position);
}

uint32_t SectorReadHandler::SectorLength(uint32_t index) const
{
    const uint64_t fileSize = m_handle->entry.fileSize;
    const uint64_t start = static_cast<uint64_t>(index) * m_sectorSize;
    return static_cast<uint32_t>(std::min<uint64_t>(m_sectorSize, fileSize - start));
}

bool SectorReadHandler::InitializeSectorTable()
{
    const BlockEntry& entry = m_handle->entry;
    if (m_sectorSize == 0)
        return false;
    const uint64_t count = entry.fileSize == 0 ? 0 : (entry.fileSize - 1) / m_sectorSize + 1;
    const uint64_t tableBytes = (count + 2) * 4;
    // The table must fit in the stored file, whose size bounds it.
    if (count > 0xFFFFFFFDull || tableBytes > entry.storedSize)
    {
        Report(ERROR_FILE_NOT_USABLE,
               String::FormatBuffer<160>("%s - fail to read sector table of size:%u, streaming:%d",
                                         "System_Vessa::SectorReadHandler::InitializeSectorTable",
                                         static_cast<uint32_t>(std::min<uint64_t>(tableBytes, 0xFFFFFFFFu)),
                                         m_archive->IsStreamed() ? 1 : 0)
                   .c_str());
        return false;
    }
    m_sectorCount = static_cast<uint32_t>(count);
    m_table.assign(count + 2, 0);
    if (!ReadRaw(m_table.data(), 0, static_cast<uint32_t>(tableBytes)))
    {
        Report(ERROR_FILE_NOT_USABLE,
               String::FormatBuffer<160>("%s - fail to read sector table of size:%u, streaming:%d",
                                         "System_Vessa::SectorReadHandler::InitializeSectorTable",
                                         static_cast<uint32_t>(tableBytes), m_archive->IsStreamed() ? 1 : 0)
                   .c_str());
        if (!m_archive->IsStreamed() ||
            !m_errors->HandleSectorTableError(m_handle, m_table.data(), 0, static_cast<uint32_t>(tableBytes)))
            return false;
    }
    if (m_encrypted)
        DecryptBlock(m_table.data(), tableBytes, m_key - 1);
    // Offsets rise strictly, stay inside the stored file, and no sector is
    // stored larger than its plain length.
    for (uint32_t i = 0; i <= m_sectorCount; ++i)
    {
        const bool rises = i == 0 || m_table[i] > m_table[i - 1];
        const bool inside = entry.storedSize >= k_fourGiB || m_table[i] <= entry.storedSize;
        const bool fits = i == 0 || m_table[i] - m_table[i - 1] <= SectorLength(i - 1);
        if (!rises || !inside || !fits)
        {
            Report(ERROR_FILE_NOT_USABLE,
                   String::FormatBuffer<200>("%s - fail to validate %u %u %u entry: %lld %llu %llu %u %d",
                                             "System_Vessa::SectorReadHandler::ValidateSectorTable", i,
                                             m_table[i], i > 0 ? m_table[i - 1] : 0,
                                             static_cast<long long>(entry.dataOffset),
                                             static_cast<unsigned long long>(entry.storedSize),
                                             static_cast<unsigned long long>(entry.fileSize), entry.flags,
                                             static_cast<int>(m_handle->blockIndex))
                       .c_str());
            return false;
        }
    }
    return InitializeChecksumTable();
}

bool SectorReadHandler::InitializeChecksumTable()
{
    const uint32_t n = m_sectorCount;
    const uint32_t start = m_table[n], end = m_table[n + 1];
    if (start == end || m_table[0] < (static_cast<uint64_t>(n) + 2) * 4)
        return true;
    const uint64_t plain = static_cast<uint64_t>(n) * 4;
    if (end < start || end - start > plain ||
        (m_handle->entry.storedSize < k_fourGiB && end > m_handle->entry.storedSize))
    {
        Report(ERROR_FILE_NOT_USABLE, String::FormatBuffer<128>("%s - fail to validate checksum %u %u",
                                                              "System_Vessa::SectorReadHandler::InitializeChecksumTable",
                                                              start, end)
                                          .c_str());
        return m_errors->HandleChecksumTableError(m_handle);
    }
    std::vector<uint32_t> sums(n, 0);
    if (!ReadRaw(sums.data(), start, end - start))
    {
        Report(ERROR_FILE_NOT_USABLE, String::FormatBuffer<128>("%s - fail to read checksum %u %u",
                                                              "System_Vessa::SectorReadHandler::InitializeChecksumTable",
                                                              start, end)
                                          .c_str());
        return m_errors->HandleChecksumTableError(m_handle);
    }
    uint32_t size = static_cast<uint32_t>(plain);
    if (!System_SComp::Decompress(sums.data(), &size, sums.data(), end - start) || size != plain)
    {
        Report(ERROR_FILE_INVALID, String::FormatBuffer<128>("%s - fail to decompress checksum %u",
                                                           "System_Vessa::SectorReadHandler::InitializeChecksumTable",
                                                           end - start)
                                       .c_str());
        return m_errors->HandleChecksumTableError(m_handle);
    }
    m_checksums = std::move(sums);
    return true;
}

bool SectorReadHandler::DecodeSector(uint8_t* stored, uint32_t storedLength, uint8_t* destination,
                                     uint32_t expected, uint32_t index)
{
    if (m_encrypted)
        DecryptBlock(stored, storedLength & ~3u, m_key + index);
    if (index < m_checksums.size() && m_checksums[index] != 0 &&
        SectorChecksum(stored, storedLength) != m_checksums[index])
        return false;
    uint32_t produced = expected;
    const uint32_t compression = m_handle->entry.flags & VSA_COMPRESSION_MASK;
    bool ok;
    if (compression == VSA_COMPRESSED_SCOMP)
        ok = System_SComp::Decompress(destination, &produced, stored, storedLength);
    else if (storedLength == expected)
    {
        std::memcpy(destination, stored, expected);
        ok = true;
    }
    else
        ok = System_SComp::ImplodeDecompress(destination, &produced, stored, storedLength);
    return ok && produced == expected;
}

bool SectorReadHandler::ReadAndDecompressData(uint8_t* destination, int64_t offset, uint32_t amount)
{
    const uint32_t first = static_cast<uint32_t>(offset / m_sectorSize);
    const uint32_t last = static_cast<uint32_t>((offset + amount - 1) / m_sectorSize);
    const uint32_t storedStart = m_table[first], storedEnd = m_table[last + 1];
    // No sector is stored larger than its plain length (a single-sector file
    // included): such a table is damaged.
    for (uint32_t index = first; index <= last; ++index)
        if (m_table[index + 1] < m_table[index] || m_table[index + 1] - m_table[index] > SectorLength(index))
        {
            Report(ERROR_FILE_NOT_USABLE, String::FormatBuffer<128>("%s - stored sector %u larger than its data",
                                                                  "System_Vessa::SectorReadHandler::ReadAndDecompressData",
                                                                  index)
                                              .c_str());
            return false;
        }
    m_stored.resize(storedEnd - storedStart);
    if (!ReadRaw(m_stored.data(), storedStart, storedEnd - storedStart))
    {
        Report(ERROR_FILE_NOT_USABLE,
               String::FormatBuffer<200>("%s - PerformRead error %u %u %u %u entry: %lld %llu %llu %u %d",
                                         "System_Vessa::SectorReadHandler::ReadAndDecompressData", first, last,
                                         storedStart, storedEnd, static_cast<long long>(m_handle->entry.dataOffset),
                                         static_cast<unsigned long long>(m_handle->entry.storedSize),
                                         static_cast<unsigned long long>(m_handle->entry.fileSize),
                                         m_handle->entry.flags, static_cast<int>(m_handle->blockIndex))
                   .c_str());
        return false;
    }
    uint8_t* out = destination;
    for (uint32_t index = first; index <= last; ++index)
    {
        const uint32_t length = SectorLength(index);
        const uint32_t storedLength = m_table[index + 1] - m_table[index];
        if (!DecodeSector(m_stored.data() + (m_table[index] - storedStart), storedLength, out, length, index))
        {
            Report(ERROR_FILE_INVALID,
                   String::FormatBuffer<200>("%s - transform error %u, %u %u entry: %lld %llu %llu %u %d",
                                             "System_Vessa::SectorReadHandler::ProcessSectors", index, storedLength,
                                             length, static_cast<long long>(m_handle->entry.dataOffset),
                                             static_cast<unsigned long long>(m_handle->entry.storedSize),
                                             static_cast<unsigned long long>(m_handle->entry.fileSize),
                                             m_handle->entry.flags, static_cast<int>(m_handle->blockIndex))
                       .c_str());
            if (!m_errors->HandleSectorError(m_handle, index))
                return false;
        }
        out += length;
    }
    return true;
}

bool SectorReadHandler::ReadFailed(void* buffer, int64_t offset, uint32_t* amount)
{
    if (m_archive->IsStreamed())
        return false;
    if (m_errors->HandleCachedFile(m_handle, buffer, offset, *amount))
        return true;
    Report(ERROR_INVALID_PARAMETER, String::FormatBuffer<160>("%s - fail to repair non-streamed file offset %lld amount %d",
                                                            "System_Vessa::SectorReadHandler::ReadData",
                                                            static_cast<long long>(offset), static_cast<int>(*amount))
                                        .c_str());
    return false;
}

bool SectorReadHandler::ReadData(void* buffer, int64_t offset, uint32_t* amount)
{
    const uint64_t fileSize = m_handle->entry.fileSize;
    if (offset < 0 || static_cast<uint64_t>(offset) > fileSize || *amount > fileSize - offset)
        return false;
    if (*amount == 0)
        return true;
    auto* out = static_cast<uint8_t*>(buffer);
    const uint64_t end = offset + *amount;
    const bool alignedStart = offset % m_sectorSize == 0;
    const bool alignedEnd = end % m_sectorSize == 0 || end == fileSize;
    if (alignedStart && alignedEnd)
        return ReadAndDecompressData(out, offset, *amount) || ReadFailed(buffer, offset, amount);

    uint64_t at = offset;
    uint32_t done = 0;
    while (done < *amount)
    {
        const uint32_t index = static_cast<uint32_t>(at / m_sectorSize);
        const uint32_t within = static_cast<uint32_t>(at % m_sectorSize);
        const uint32_t length = SectorLength(index);
        const uint32_t left = *amount - done;
        if (within == 0 && (left >= length))
        {
            // Whole sectors straight into the destination.
            uint64_t run = std::min<uint64_t>(left, fileSize - at);
            if (at + run != fileSize)
                run -= run % m_sectorSize;
            if (!ReadAndDecompressData(out + done, static_cast<int64_t>(at), static_cast<uint32_t>(run)))
                return ReadFailed(buffer, offset, amount);
            done += static_cast<uint32_t>(run);
            at += run;
            continue;
        }
        if (m_bufferedSector != static_cast<int32_t>(index))
        {
            const uint32_t storedLength = m_table[index + 1] >= m_table[index] ? m_table[index + 1] - m_table[index] : 0;
            if (!PlausibleUnitSize(length, storedLength))
            {
                Report(ERROR_FILE_NOT_USABLE,
                       String::FormatBuffer<160>("%s - sector %u of %u bytes cannot come from %u stored bytes",
                                                 "System_Vessa::SectorReadHandler::ReadData", index, length, storedLength)
                           .c_str());
                return false;
            }
            m_sectorBuffer.resize(length);
            m_bufferedSector = -1;
            if (!ReadAndDecompressData(m_sectorBuffer.data(), static_cast<int64_t>(index) * m_sectorSize, length))
                return ReadFailed(buffer, offset, amount);
            m_bufferedSector = static_cast<int32_t>(index);
        }
        const uint32_t piece = std::min(left, length - within);
        std::memcpy(out + done, m_sectorBuffer.data() + within, piece);
        done += piece;
        at += piece;
    }
    return true;
}

bool SectorReadHandler::InitializeAndRead(void* buffer, int64_t offset, uint32_t* amount)
{
    if (InitializeSectorTable())
    {
        m_initialized = true;
        if (ReadData(buffer, offset, amount))
            return true;
    }
    m_initialized = false;
    Report(ERROR_INVALID_PARAMETER, String::FormatBuffer<128>("%s - fail to repair offset %lld amount %d",
                                                            "System_Vessa::SectorReadHandler::InitializeAndRead",
                                                            static_cast<long long>(offset), static_cast<int>(*amount))
                                        .c_str());
    return false;
}

// ---------------------------------------------------------------------------
// Sector writer.

SectorReadWriteHandler::SectorReadWriteHandler(IOStackHandle* handle, ArchiveStore* archive,
                                               VsaErrorHandler* errors)
    : SectorReadHandler(handle, archive, errors), m_methods(archive->Methods())
{
    if (m_methods.empty())
        m_methods = {{System_SComp::METHOD_ZLIB, 0}};
    m_sectorSize = archive->SectorSize();
    m_base = -1;
    m_initialized = true;
    // The table is made at the first write, from the size then declared.
    m_table.clear();
    m_sectorCount = 0;
}

SectorReadWriteHandler::~SectorReadWriteHandler()
{
    // A file given up half written must not keep the archive's end locked.
    // Its verify handle closes first, while the end is still this writer's.
    if (m_appended && !m_finished)
    {
        CloseVerifyHandle();
        m_archive->EndAppend(this, static_cast<uint64_t>(m_base));
    }
}

void SectorReadWriteHandler::PrepareTable()
{
    BlockEntry& entry = m_handle->entry;
    // A file created single-sector is one unit whatever its size.
    const uint64_t count = entry.fileSize == 0                     ? 0
                           : (entry.flags & VSA_FILE_SINGLESECTOR) ? 1
                                                                   : (entry.fileSize - 1) / m_sectorSize + 1;
    m_sectorCount = static_cast<uint32_t>(count);
    m_table.assign(count + 2, 0);
    m_checksums.clear();
    if (count < 2)
    {
        entry.flags |= VSA_FILE_SINGLESECTOR;
        entry.flags &= ~VSA_FILE_SECTOR_CHECKSUMS;
    }
    else
        m_table[0] = static_cast<uint32_t>((count + 2) * 4);
}

bool SectorReadWriteHandler::WriteRaw(const void* buffer, int64_t offset, uint32_t amount)
{
    if (m_base < 0)
    {
        uint64_t end = 0;
        if (!m_archive->BeginAppend(this, &end))
            return false;
        m_base = static_cast<int64_t>(end);
        m_handle->entry.dataOffset = end;
        m_appended = true;
        Placed();
    }
    uint32_t moved = amount;
    return StackWrite(m_through, buffer, m_base + offset, &moved) && moved == amount;
}

bool SectorReadWriteHandler::CompressAndWriteSectors(const uint8_t* source, uint32_t first, uint32_t count)
{
    m_work.resize(static_cast<size_t>(count) * m_sectorSize + 1);
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index = first + i;
        const uint32_t length = SectorLength(index);
        uint32_t size = length;
        bool needsChecksum = false;
        if (!System_SComp::Compress(m_work.data() + used, &size, &needsChecksum, source + static_cast<size_t>(i) * m_sectorSize,
                                    length, static_cast<uint32_t>(m_methods.size()), m_methods.data()))
            return false;
        if (size < length && m_sectorCount >= 2)
        {
            if (m_checksums.empty())
                m_checksums.assign(m_sectorCount, 0);
            m_checksums[index] = SectorChecksum(m_work.data() + used, size);
        }
        m_table[index + 1] = m_table[index] + size;
        used += size;
    }
    return WriteRaw(m_work.data(), m_table[first], used);
}

bool SectorReadWriteHandler::WriteData(const void* buffer, int64_t offset, uint32_t amount)
{
    const uint64_t fileSize = m_handle->entry.fileSize;
    if (m_finished || offset < 0 || static_cast<uint64_t>(offset) != m_written || m_written + amount > fileSize)
        return false;
    if (m_written == 0 && m_table.empty())
        PrepareTable();
    if (m_sectorCount < 2)
        m_sectorSize = std::max<uint32_t>(static_cast<uint32_t>(fileSize), 1);
    m_sectorBuffer.resize(m_sectorSize);
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < amount)
    {
        const uint64_t accepted = m_written + done; // the sector buffer holds the bytes of a started sector
        const uint32_t index = static_cast<uint32_t>(accepted / m_sectorSize);
        const uint32_t within = static_cast<uint32_t>(accepted % m_sectorSize);
        const uint32_t length = SectorLength(index);
        const uint32_t left = amount - done;
        if (within > 0 || left < length)
        {
            const uint32_t piece = std::min(left, length - within);
            std::memcpy(m_sectorBuffer.data() + within, in + done, piece);
            m_pending = within + piece;
            done += piece;
            if (m_pending == length)
            {
                if (!CompressAndWriteSectors(m_sectorBuffer.data(), index, 1))
                    return false;
                m_pending = 0;
            }
            continue;
        }
        // Whole sectors straight from the caller's data, the final partial
        // sector with them when this write ends the file.
        uint32_t count = std::max<uint32_t>(left / m_sectorSize, 1);
        if (index + count == m_sectorCount - 1 && left - static_cast<uint64_t>(count) * m_sectorSize ==
                                                      SectorLength(m_sectorCount - 1))
            ++count;
        if (!CompressAndWriteSectors(in + done, index, count))
            return false;
        const uint64_t runEnd = std::min<uint64_t>(static_cast<uint64_t>(index + count) * m_sectorSize, fileSize);
        done += static_cast<uint32_t>(runEnd - static_cast<uint64_t>(index) * m_sectorSize);
    }
    m_written += amount;
    if (m_written == fileSize)
        return FinishWrite();
    return true;
}

bool SectorReadWriteHandler::WriteChecksumTable()
{
    const uint32_t n = m_sectorCount;
    if (m_checksums.empty() || n < 2)
    {
        m_table[n + 1] = m_table[n];
        return true;
    }
    std::vector<uint8_t> out(static_cast<size_t>(n) * 4 + 1);
    uint32_t size = n * 4;
    bool needsChecksum = false;
    const System_SComp::Algorithm sparse{System_SComp::METHOD_SPARSE, 0};
    if (!System_SComp::Compress(out.data(), &size, &needsChecksum, m_checksums.data(), n * 4, 1, &sparse) ||
        !WriteRaw(out.data(), m_table[n], size))
        return false;
    m_table[n + 1] = m_table[n] + size;
    m_handle->entry.flags |= VSA_FILE_SECTOR_CHECKSUMS;
    return true;
}

bool SectorReadWriteHandler::FinishWrite()
{
    if (m_finished)
        return true;
    if (m_table.empty())
        PrepareTable();
    const uint32_t n = m_sectorCount;
    if (!WriteChecksumTable())
        return false;
    if (n > 1 && !WriteRaw(m_table.data(), 0, (n + 2) * 4))
        return false;
    BlockEntry& entry = m_handle->entry;
    entry.storedSize = m_table[n + 1];
    if (n < 2)
        entry.flags &= ~VSA_FILE_SECTOR_CHECKSUMS;
    entry.flags |= VSA_FILE_EXISTS;
    if (m_base < 0)
        entry.dataOffset = 0;
    const bool stored = m_archive->StoreEntry(m_handle->blockIndex, entry);
    m_finished = true;
    // The digest table goes behind the file while the archive's end is
    // still this writer's (the end handed back leaves room for it).
    const bool digests = CloseVerifyHandle();
    if (m_appended)
        m_archive->EndAppend(this, static_cast<uint64_t>(m_base) + entry.storedSize);
    return stored && digests;
}

bool SectorReadWriteHandler::Flush()
{
    BlockEntry& entry = m_handle->entry;
    if (m_finished)
        return true;
    if (m_written == 0)
    {
        entry.dataOffset = 0;
        entry.fileSize = 0;
        m_table.clear();
        return FinishWrite();
    }
    if ((m_limit != 0 && m_written >= m_limit) || m_written == entry.fileSize)
        return true;
    // A short file: it ends at the bytes written.
    const uint32_t oldFirst = m_table[0];
    entry.fileSize = m_written;
    const uint32_t count = static_cast<uint32_t>((entry.fileSize - 1) / m_sectorSize + 1);
    m_sectorCount = count;
    m_table.resize(count + 2);
    if (count < 2)
    {
        // Nothing was written yet: the pending bytes become one unit.
        entry.flags |= VSA_FILE_SINGLESECTOR;
        entry.flags &= ~VSA_FILE_SECTOR_CHECKSUMS;
        m_table[0] = 0;
        m_checksums.clear();
        m_sectorSize = m_written;
    }
    else
    {
        m_table[0] = oldFirst;
        if (!m_checksums.empty())
            m_checksums.resize(count);
    }
    if (m_pending > 0)
    {
        if (!CompressAndWriteSectors(m_sectorBuffer.data(), count - 1, 1))
            return false;
        m_pending = 0;
    }
    return FinishWrite();
}

bool SectorReadWriteHandler::ResizeSectorTable()
{
    if (m_written > 0)
        return false;
    PrepareTable();
    return true;
}

bool SectorInPlaceReadWriteHandler::WriteData(const void* buffer, int64_t offset, uint32_t amount)
{
    BlockEntry& entry = m_handle->entry;
    if (offset != 0 || amount > entry.fileSize)
        return false;
    m_oldStoredSize = entry.storedSize;
    m_base = static_cast<int64_t>(entry.dataOffset);
    Placed();
    entry.fileSize = amount;
    PrepareTable();
    if (m_sectorCount < 2)
        m_sectorSize = std::max<uint32_t>(amount, 1);
    if (m_sectorCount > 0)
    {
        // Compress first: nothing is written unless it all fits the old extent.
        std::vector<uint8_t> work(static_cast<size_t>(amount) + 1);
        uint32_t used = 0;
        const auto* in = static_cast<const uint8_t*>(buffer);
        for (uint32_t index = 0; index < m_sectorCount; ++index)
        {
            const uint32_t length = SectorLength(index);
            uint32_t size = length;
            bool needsChecksum = false;
            if (!System_SComp::Compress(work.data() + used, &size, &needsChecksum,
                                        in + static_cast<size_t>(index) * m_sectorSize, length,
                                        static_cast<uint32_t>(m_methods.size()), m_methods.data()))
                return false;
            if (size < length && m_sectorCount >= 2)
            {
                if (m_checksums.empty())
                    m_checksums.assign(m_sectorCount, 0);
                m_checksums[index] = SectorChecksum(work.data() + used, size);
            }
            m_table[index + 1] = m_table[index] + size;
            used += size;
        }
        const uint64_t checksumRoom = m_checksums.empty() ? 0 : static_cast<uint64_t>(m_sectorCount) * 4;
        if (m_oldStoredSize < k_fourGiB && m_table[m_sectorCount] + checksumRoom > m_oldStoredSize)
            return false;
        uint32_t moved = used;
        if (!StackWrite(m_through, work.data(), m_base + m_table[0], &moved) || moved != used)
            return false;
    }
    m_written = amount;
    return FinishWrite();
}

// ---------------------------------------------------------------------------
// The archive read layer (STACK_VSA).

struct VsaLayerData
{
    std::unique_ptr<IOHandler> handler;
    std::unique_ptr<VsaErrorHandler> ownedErrors;
    VsaErrorHandler* errors = nullptr;
    ArchiveStore* archive = nullptr;
    std::string name;
};

namespace
{

struct VsaOpenRequest
{
    ArchiveStore* archive;
    bool archiveWritable;
    const char* name;
    VsaErrorHandler* errors;
};

// The handler for an open: in place, writable, sector or whole file. Null
// when a reader's sector table cannot fit in the stored file.
std::unique_ptr<IOHandler> ChooseHandler(IOStackHandle* handle, ArchiveStore* archive, VsaErrorHandler* errors,
                                         uint32_t openFlags, bool archiveWritable)
{
    const bool inPlace = openFlags & OPEN_IN_PLACE;
    const bool writable = archiveWritable && (openFlags & OPEN_WRITE);
    const bool sector = (handle->entry.flags & VSA_COMPRESSION_MASK) != 0 && !(openFlags & OPEN_RAW);
    // A reader's sector table must fit in the stored file.
    if (sector && !inPlace && !writable && !(handle->entry.flags & VSA_FILE_SINGLESECTOR) &&
        handle->entry.fileSize > 0)
    {
        const uint64_t sectorSize = archive->SectorSize();
        const uint64_t count = sectorSize == 0 ? 0 : (handle->entry.fileSize - 1) / sectorSize + 1;
        if ((count + 2) * 4 > handle->entry.storedSize)
        {
            Report(ERROR_FILE_NOT_USABLE,
                   String::FormatBuffer<128>("%s - sector table of %llu bytes beyond the stored size %llu",
                                             "System_Vessa::vessa_read", static_cast<unsigned long long>((count + 2) * 4),
                                             static_cast<unsigned long long>(handle->entry.storedSize))
                       .c_str());
            return nullptr;
        }
    }
    if (inPlace)
        return sector ? std::unique_ptr<IOHandler>(new SectorInPlaceReadWriteHandler(handle, archive, errors))
                      : std::unique_ptr<IOHandler>(new VessaInPlaceReadWriteHandler(handle, archive, errors));
    if (writable)
        return sector ? std::unique_ptr<IOHandler>(new SectorReadWriteHandler(handle, archive, errors))
                      : std::unique_ptr<IOHandler>(new VessaReadWriteHandler(handle, archive, errors));
    return sector ? std::unique_ptr<IOHandler>(new SectorReadHandler(handle, archive, errors))
                  : std::unique_ptr<IOHandler>(new VessaReadHandler(handle, archive, errors));
}

bool VsaOpen(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    // Opened again over an adjusted entry (a delta file's patch): a fresh
    // handler that keeps the transfers of the one it replaces.
    if ((parms->openFlags & OPEN_ADJUSTED_ENTRY) && handle->vsa)
    {
        VsaLayerData* data = handle->vsa;
        std::unique_ptr<IOHandler> fresh = ChooseHandler(handle, data->archive, data->errors, parms->openFlags, false);
        if (!fresh)
            return false;
        fresh->TransferThrough(data->handler->ReleaseThrough());
        data->handler = std::move(fresh);
        handle->ioHandler = data->handler.get();
        return true;
    }
    const auto* request = static_cast<const VsaOpenRequest*>(parms->buffer);
    if (!request || !request->archive)
        return false;
    auto data = std::make_unique<VsaLayerData>();
    data->archive = request->archive;
    data->name = request->name ? request->name : "";
    if (!(parms->openFlags & OPEN_ADJUSTED_ENTRY))
    {
        handle->entry = *static_cast<const BlockEntry*>(parms->blockEntry);
        handle->blockIndex = parms->blockIndex;
        handle->position = 0;
    }
    handle->name = data->name.c_str();
    if (request->errors)
        data->errors = request->errors;
    else
    {
        data->ownedErrors = std::make_unique<VsaErrorHandler>();
        data->errors = data->ownedErrors.get();
    }
    data->handler = ChooseHandler(handle, request->archive, data->errors, parms->openFlags, request->archiveWritable);
    if (!data->handler)
        return false;
    handle->ioHandler = data->handler.get();
    handle->errorHandler = data->errors;
    handle->archive = request->archive;
    handle->vsa = data.release();
    return true;
}

bool VsaClose(IOStackLayer*, IOStackParms* parms)
{
    delete parms->handle->vsa;
    parms->handle->vsa = nullptr;
    parms->handle->ioHandler = nullptr;
    parms->handle->errorHandler = nullptr;
    return true;
}

IOHandler* HandlerOf(IOStackParms* parms)
{
    return parms->handle->vsa ? parms->handle->vsa->handler.get() : nullptr;
}

bool VsaRead(IOStackLayer*, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    IOHandler* handler = HandlerOf(parms);
    if (!handler)
        return false;
    if (parms->offset < 0 || static_cast<uint64_t>(parms->offset) > handle->entry.fileSize)
    {
        Report(ERROR_INVALID_PARAMETER, String::FormatBuffer<128>("%s - offset:%lld out of range (0, %llu)",
                                                                "System_Vessa::vessa_read",
                                                                static_cast<long long>(parms->offset),
                                                                static_cast<unsigned long long>(handle->entry.fileSize))
                                            .c_str());
        return false;
    }
    handle->position = parms->offset;
    parms->amount = handler->ClampReadAmount(parms->amount, handle->position);
    if (parms->amount == 0)
        return true;
    uint32_t amount = parms->amount;
    if (handler->ReadEntry(parms->buffer, handle->position, &amount) ||
        handle->vsa->errors->HandleReadError(handle, parms->buffer, handle->position, &amount))
    {
        parms->amount = amount;
        handle->position += amount;
        return true;
    }
    Report(ERROR_INVALID_PARAMETER, String::FormatBuffer<128>("%s - fail to repair offset %lld amount %d",
                                                            "System_Vessa::vessa_read",
                                                            static_cast<long long>(parms->offset),
                                                            static_cast<int>(parms->amount))
                                        .c_str());
    parms->amount = 0;
    return false;
}

bool VsaWrite(IOStackLayer*, IOStackParms* parms)
{
    IOHandler* handler = HandlerOf(parms);
    if (!handler || !handler->WriteEntry(parms->buffer, parms->handle->position, parms->amount))
        return false;
    parms->handle->position += parms->amount;
    return true;
}

bool VsaFlush(IOStackLayer*, IOStackParms* parms)
{
    IOHandler* handler = HandlerOf(parms);
    return handler && handler->Flush();
}

bool VsaGetSize(IOStackLayer*, IOStackParms* parms)
{
    parms->offset = static_cast<int64_t>(parms->handle->entry.fileSize);
    return true;
}

bool VsaSetSize(IOStackLayer*, IOStackParms* parms)
{
    IOHandler* handler = HandlerOf(parms);
    if (!handler || parms->offset < 0)
        return false;
    const bool grew = static_cast<uint64_t>(parms->offset) > parms->handle->entry.fileSize;
    parms->handle->entry.fileSize = static_cast<uint64_t>(parms->offset);
    return grew ? handler->ResizeSectorTable() : true;
}

} // namespace

extern const IOStackLayer k_vsaLayer;
const IOStackLayer k_vsaLayer = {STACK_VSA,
                                 nullptr,
                                 {VsaOpen, VsaClose, VsaRead, VsaWrite, VsaFlush, VsaGetSize, VsaSetSize, nullptr,
                                  nullptr, nullptr}};

uint32_t ReadStackKey(uint32_t openFlags, const BlockEntry& entry, const ArchiveStackOptions& options)
{
    uint32_t key = STACK_VSA;
    if (openFlags & 0x20)
        key |= STACK_LOCK;
    if ((entry.md5Check && options.verify && !(openFlags & OPEN_RAW)) ||
        ((openFlags & OPEN_IN_PLACE) && options.keepsAttributes))
        key |= STACK_CHECKSUM;
    if (entry.flags & VSA_FILE_METADATA_MASK)
        key |= STACK_METADATA;
    return key;
}

uint32_t WriteStackKey(uint32_t openFlags, const BlockEntry& entry, const ArchiveStackOptions& options)
{
    uint32_t key = STACK_VSA;
    if (options.keepsAttributes && !(openFlags & OPEN_RAW))
        key |= STACK_CHECKSUM;
    if (openFlags & 0x20)
        key |= STACK_LOCK;
    if (entry.flags & 0x00100000)
        key |= STACK_DELTA;
    return key;
}

std::unique_ptr<HandleHolder> OpenArchivedFile(ArchiveStore* archive, bool archiveWritable, const char* name,
                                               const BlockEntry& entry, uint32_t blockIndex, uint32_t openFlags,
                                               VsaErrorHandler* errors, const ArchiveStackOptions& options)
{
    TAVRENIK_ASSERT(archive);
    const bool writing = (openFlags & (OPEN_WRITE | OPEN_IN_PLACE)) != 0;
    if (writing)
        TAVRENIK_ASSERT(archiveWritable);
    const uint32_t key = writing ? WriteStackKey(openFlags, entry, options) : ReadStackKey(openFlags, entry, options);
    VsaOpenRequest request{archive, archiveWritable, name, errors};
    std::unique_ptr<HandleHolder> holder = OpenHandle(GetStack(key), name, nullptr, openFlags, &entry, blockIndex,
                                                      &request);
    // A file that carries chunk digests is read through a verify handle
    // (for a file with metadata, before its block is read), and written
    // through one that keeps its digests.
    const bool hasData = writing ? (entry.storedSize != 0 || entry.fileSize != 0) : entry.storedSize > 0;
    if (holder && options.rawChunkSize > 0 && hasData &&
        !AttachVerifyHandle(holder->Get(), archive, options.rawChunkSize, openFlags))
        return nullptr;
    return holder;
}

} // namespace System_Vessa
