// The transfer layers of the archive I/O stack that shape what passes
// through them: sector alignment for unbuffered files, a write-back cache of
// four 1 MiB blocks, and a write check that reads every written unit back.
#include "vessa/IOStack.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace System_Vessa
{

namespace
{

constexpr int64_t k_fourGiB = int64_t(1) << 32;

// Asks the layer below for the size of the handle's file.
bool SizeBelow(IOStackLayer* layer, IOStackHandle* handle, int64_t* size)
{
    IOStackParms parms{};
    parms.op = IOSTACK_GETSIZE;
    parms.handle = handle;
    if (!PassOn(layer, &parms))
        return false;
    *size = parms.offset;
    return true;
}

bool TransferBelow(IOStackLayer* layer, IOStackHandle* handle, uint32_t op, void* buffer, int64_t offset,
                   uint32_t* amount)
{
    return TransferFrom(layer->next, handle, op, buffer, offset, amount);
}

// A buffer whose start is aligned to alignment (a power of two).
struct AlignedBuffer
{
    std::unique_ptr<uint8_t[]> raw;
    uint8_t* aligned = nullptr;

    void Allocate(size_t size, size_t alignment)
    {
        raw.reset(new uint8_t[size + alignment]);
        const auto address = reinterpret_cast<uintptr_t>(raw.get());
        aligned = raw.get() + ((alignment - (address & (alignment - 1))) & (alignment - 1));
    }
};

} // namespace

// ---------------------------------------------------------------------------
// STACK_ALIGN

struct AlignData
{
    static constexpr uint32_t k_alignedBufferSize = 1u << 20;
    AlignedBuffer buffer;
    uint32_t m_alignmentMask = 0xFFFF;
    int64_t logicalSize = 0;
};

namespace
{

// Bytes per sector of the volume that holds path: the direct-I/O alignment
// when the file system gives one, else the block size; 0 when unknown.
uint32_t BytesPerSector(const char* path)
{
    if (!path)
        return 0;
    std::string posix(path);
    std::replace(posix.begin(), posix.end(), '\\', '/');
#ifdef STATX_DIOALIGN
    struct statx info{};
    if (statx(AT_FDCWD, posix.c_str(), 0, STATX_DIOALIGN, &info) == 0 && (info.stx_mask & STATX_DIOALIGN) &&
        info.stx_dio_offset_align > 0)
        return info.stx_dio_offset_align;
#endif
    struct statvfs volume{};
    if (statvfs(posix.c_str(), &volume) == 0 && volume.f_bsize > 0 && volume.f_bsize <= 0xFFFFFFFFu)
        return static_cast<uint32_t>(volume.f_bsize);
    return 0;
}

bool AlignOpen(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    IOStackHandle* handle = parms->handle;
    auto* data = new AlignData;
    if (!SizeBelow(layer, handle, &data->logicalSize))
        data->logicalSize = static_cast<int64_t>(handle->entry.fileSize);
    const uint32_t bytes = BytesPerSector(handle->filePath ? handle->filePath.get() : parms->path);
    if (bytes != 0 && (bytes & (bytes - 1)) == 0)
    {
        data->m_alignmentMask = bytes - 1;
        TAVRENIK_ASSERT(data->m_alignmentMask <= 0xFFFF);
        data->m_alignmentMask = std::min<uint32_t>(data->m_alignmentMask, 0xFFFF);
    }
    data->buffer.Allocate(AlignData::k_alignedBufferSize, data->m_alignmentMask + 1);
    handle->align = data;
    return true;
}

bool IsAligned(const AlignData& data, const void* buffer, uint32_t amount)
{
    return (reinterpret_cast<uintptr_t>(buffer) & data.m_alignmentMask) == 0 && (amount & data.m_alignmentMask) == 0;
}

uint32_t RoundUp(const AlignData& data, uint32_t amount)
{
    return (amount + data.m_alignmentMask) & ~data.m_alignmentMask;
}

bool AlignRead(IOStackLayer* layer, IOStackParms* parms)
{
    AlignData* data = parms->handle->align;
    if (!data || IsAligned(*data, parms->buffer, parms->amount))
        return PassOn(layer, parms);
    auto* out = static_cast<uint8_t*>(parms->buffer);
    uint32_t copied = 0;
    bool ok = true;
    while (copied < parms->amount)
    {
        const uint32_t readAmount = std::min(parms->amount - copied, AlignData::k_alignedBufferSize);
        TAVRENIK_ASSERT(readAmount <= AlignData::k_alignedBufferSize);
        uint32_t got = RoundUp(*data, readAmount);
        if (!TransferBelow(layer, parms->handle, IOSTACK_READ, data->buffer.aligned, parms->offset + copied, &got))
        {
            ok = copied > 0;
            break;
        }
        const uint32_t useful = std::min(got, readAmount);
        std::memcpy(out + copied, data->buffer.aligned, useful);
        copied += useful;
        if (useful < readAmount)
            break;
    }
    parms->amount = copied;
    return ok;
}

bool AlignWrite(IOStackLayer* layer, IOStackParms* parms)
{
    AlignData* data = parms->handle->align;
    if (!data)
        return PassOn(layer, parms);
    const int64_t end = parms->offset + parms->amount;
    if (IsAligned(*data, parms->buffer, parms->amount))
    {
        if (!PassOn(layer, parms))
            return false;
        data->logicalSize = std::max(data->logicalSize, end);
        return true;
    }
    const auto* in = static_cast<const uint8_t*>(parms->buffer);
    uint32_t written = 0;
    while (written < parms->amount)
    {
        const uint32_t writeAmount = std::min(parms->amount - written, AlignData::k_alignedBufferSize);
        TAVRENIK_ASSERT(writeAmount <= AlignData::k_alignedBufferSize);
        const uint32_t padded = RoundUp(*data, writeAmount);
        std::memcpy(data->buffer.aligned, in + written, writeAmount);
        std::memset(data->buffer.aligned + writeAmount, 0, padded - writeAmount);
        uint32_t moved = padded;
        if (!TransferBelow(layer, parms->handle, IOSTACK_WRITE, data->buffer.aligned, parms->offset + written,
                           &moved) ||
            moved < writeAmount)
        {
            parms->amount = written;
            return false;
        }
        written += writeAmount;
        data->logicalSize = std::max(data->logicalSize, parms->offset + written);
    }
    return true;
}

bool AlignGetSize(IOStackLayer*, IOStackParms* parms)
{
    if (!parms->handle->align)
        return false;
    parms->offset = parms->handle->align->logicalSize;
    return true;
}

bool AlignSetSize(IOStackLayer* layer, IOStackParms* parms)
{
    AlignData* data = parms->handle->align;
    if (!data || parms->offset < 0 || parms->offset >= k_fourGiB)
        return false;
    data->logicalSize = parms->offset;
    parms->offset = (parms->offset + data->m_alignmentMask) & ~static_cast<int64_t>(data->m_alignmentMask);
    return PassOn(layer, parms);
}

bool AlignClose(IOStackLayer* layer, IOStackParms* parms)
{
    IOStackHandle* handle = parms->handle;
    AlignData* data = handle->align;
    if (!data)
        return PassOn(layer, parms);
    int64_t physical = -1;
    SizeBelow(layer, handle, &physical);
    const int64_t logical = data->logicalSize;
    const std::string path = handle->filePath ? handle->filePath.get() : "";
    delete data;
    handle->align = nullptr;
    const bool closed = PassOn(layer, parms);
    if (physical <= logical || path.empty())
        return closed;
    // The padding of the last write goes: the file ends at the bytes written.
    Tavrenik::File::StreamRecord* file = nullptr;
    bool cut = Tavrenik::File::Open(path.c_str(), 4110, &file);
    if (cut)
    {
        cut = Tavrenik::File::SetEndOfFile(file, logical);
        cut = Tavrenik::File::Close(file) && cut;
    }
    return closed && cut;
}

} // namespace

extern const IOStackLayer k_alignLayer;
const IOStackLayer k_alignLayer = {STACK_ALIGN,
                                   nullptr,
                                   {AlignOpen, AlignClose, AlignRead, AlignWrite, nullptr, AlignGetSize, AlignSetSize,
                                    nullptr, nullptr, nullptr}};

// ---------------------------------------------------------------------------
// STACK_CACHE (IOAlignUnit): four blocks of 1 MiB, written back when evicted,
// flushed or closed. Entry 0 is the most recently used.

struct CacheData
{
    struct Entry
    {
        int64_t offset = -1;
        bool dirty = false;
        uint8_t* block = nullptr;
    };
    static constexpr int k_entries = 4;
    int64_t start = 0;
    int64_t logicalSize = 0;
    int64_t writtenBelow = 0;
    uint32_t blockSize = 1u << 20;
    bool wholeSpanReads = false;
    bool keepTail = false;
    uint32_t blockAlignment = 64u << 10;
    bool noFlushBeforeDirectWrite = false;
    int count = k_entries;
    Entry entries[k_entries];
    AlignedBuffer area;
};

namespace
{

CacheData* Data(IOStackParms* parms)
{
    CacheData* data = parms->handle->cache;
    TAVRENIK_ASSERT(data);
    return data;
}

void EnsureArea(CacheData& data)
{
    if (data.area.raw)
        return;
    data.area.Allocate(static_cast<size_t>(data.blockSize) * CacheData::k_entries, data.blockAlignment);
    std::memset(data.area.aligned, 0, static_cast<size_t>(data.blockSize) * CacheData::k_entries);
    for (int i = 0; i < CacheData::k_entries; ++i)
        data.entries[i].block = data.area.aligned + static_cast<size_t>(i) * data.blockSize;
}

bool WriteBack(IOStackLayer* layer, IOStackHandle* handle, CacheData& data, CacheData::Entry& entry)
{
    if (!entry.dirty || entry.offset < 0)
        return true;
    const int64_t length = std::min<int64_t>(data.blockSize, data.logicalSize - entry.offset);
    if (length > 0)
    {
        uint32_t amount = static_cast<uint32_t>(length);
        if (!TransferBelow(layer, handle, IOSTACK_WRITE, entry.block, entry.offset, &amount) ||
            amount != static_cast<uint32_t>(length))
            return false;
        data.writtenBelow = std::max(data.writtenBelow, entry.offset + length);
    }
    entry.dirty = false;
    return true;
}

void MoveToFront(CacheData& data, int index)
{
    const CacheData::Entry chosen = data.entries[index];
    for (int i = index; i > 0; --i)
        data.entries[i] = data.entries[i - 1];
    data.entries[0] = chosen;
}

void MoveToBack(CacheData& data, int index)
{
    const CacheData::Entry chosen = data.entries[index];
    for (int i = index; i + 1 < CacheData::k_entries; ++i)
        data.entries[i] = data.entries[i + 1];
    data.entries[CacheData::k_entries - 1] = chosen;
}

// The block at blockOffset, now entry 0; null when it cannot be filled.
CacheData::Entry* GetBlock(IOStackLayer* layer, IOStackHandle* handle, CacheData& data, int64_t blockOffset)
{
    EnsureArea(data);
    for (int i = 0; i < CacheData::k_entries; ++i)
        if (data.entries[i].offset == blockOffset)
        {
            MoveToFront(data, i);
            return &data.entries[0];
        }
    CacheData::Entry& victim = data.entries[CacheData::k_entries - 1];
    if (!WriteBack(layer, handle, data, victim))
        return nullptr;
    victim.offset = -1;
    const int64_t inside = std::clamp<int64_t>(data.writtenBelow - blockOffset, 0, data.blockSize);
    if (inside > 0)
    {
        uint32_t amount = static_cast<uint32_t>(inside);
        if (!TransferBelow(layer, handle, IOSTACK_READ, victim.block, blockOffset, &amount))
            return nullptr;
        std::memset(victim.block + amount, 0, data.blockSize - amount);
    }
    else
        std::memset(victim.block, 0, data.blockSize);
    victim.offset = blockOffset;
    victim.dirty = false;
    MoveToFront(data, CacheData::k_entries - 1);
    return &data.entries[0];
}

int64_t BlockOf(const CacheData& data, int64_t offset)
{
    return data.start + (offset - data.start) / data.blockSize * data.blockSize;
}

bool CacheOpen(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    auto* data = new CacheData;
    int64_t size = 0;
    if (SizeBelow(layer, parms->handle, &size))
        data->logicalSize = data->writtenBelow = size;
    parms->handle->cache = data;
    return true;
}

bool RangeError()
{
    Tavrenik::Error::SetLastError(10);
    Tavrenik::Error::PushError(10, "IOAlignUnit::Read - Range Error", 0);
    return false;
}

bool CacheRead(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data)
        return false;
    if (parms->offset < data->start)
        return RangeError();
    if (parms->amount == 0 || parms->offset == data->logicalSize)
    {
        parms->amount = 0;
        return true;
    }
    if (parms->offset > data->logicalSize)
        return RangeError();
    const uint32_t total = static_cast<uint32_t>(std::min<int64_t>(parms->amount, data->logicalSize - parms->offset));
    auto* out = static_cast<uint8_t*>(parms->buffer);
    int64_t at = parms->offset;
    uint32_t done = 0;
    while (done < total)
    {
        const int64_t block = BlockOf(*data, at);
        const uint32_t within = static_cast<uint32_t>(at - block);
        const uint32_t piece = std::min<uint32_t>(total - done, data->blockSize - within);
        if (within == 0 && piece == data->blockSize)
        {
            // A whole block: straight from below, after writing back a dirty copy.
            for (int i = 0; i < CacheData::k_entries; ++i)
                if (data->entries[i].offset == block && !WriteBack(layer, parms->handle, *data, data->entries[i]))
                    return false;
            uint32_t amount = piece;
            if (!TransferBelow(layer, parms->handle, IOSTACK_READ, out + done, at, &amount))
                return false;
            if (amount < piece)
                std::memset(out + done + amount, 0, piece - amount);
        }
        else
        {
            CacheData::Entry* entry = GetBlock(layer, parms->handle, *data, block);
            if (!entry)
                return false;
            std::memcpy(out + done, entry->block + within, piece);
        }
        done += piece;
        at += piece;
    }
    parms->amount = total;
    return true;
}

bool CacheWrite(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data || parms->offset < data->start)
        return false;
    const auto* in = static_cast<const uint8_t*>(parms->buffer);
    int64_t at = parms->offset;
    uint32_t done = 0;
    while (done < parms->amount)
    {
        const int64_t block = BlockOf(*data, at);
        const uint32_t within = static_cast<uint32_t>(at - block);
        const uint32_t piece = std::min<uint32_t>(parms->amount - done, data->blockSize - within);
        if (within == 0 && piece == data->blockSize)
        {
            // A whole block goes straight down; a cached copy of it is dropped.
            for (int i = 0; i < CacheData::k_entries; ++i)
                if (data->entries[i].offset == block)
                {
                    data->entries[i].offset = -1;
                    data->entries[i].dirty = false;
                    MoveToBack(*data, i);
                    break;
                }
            uint32_t amount = piece;
            if (!TransferBelow(layer, parms->handle, IOSTACK_WRITE, const_cast<uint8_t*>(in + done), at, &amount) ||
                amount != piece)
                return false;
            data->writtenBelow = std::max(data->writtenBelow, at + piece);
        }
        else
        {
            CacheData::Entry* entry = GetBlock(layer, parms->handle, *data, block);
            if (!entry)
                return false;
            std::memcpy(entry->block + within, in + done, piece);
            entry->dirty = true;
        }
        done += piece;
        at += piece;
        data->logicalSize = std::max(data->logicalSize, at);
    }
    return true;
}

bool WriteBackAll(IOStackLayer* layer, IOStackHandle* handle, CacheData& data)
{
    int order[CacheData::k_entries] = {0, 1, 2, 3};
    std::sort(order, order + CacheData::k_entries,
              [&data](int a, int b) { return data.entries[a].offset < data.entries[b].offset; });
    bool ok = true;
    for (int index : order)
        ok = WriteBack(layer, handle, data, data.entries[index]) && ok;
    return ok;
}

bool CacheFlush(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data)
        return false;
    const bool written = WriteBackAll(layer, parms->handle, *data);
    return PassOn(layer, parms) && written;
}

bool CacheClose(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data)
        return PassOn(layer, parms);
    const bool written = WriteBackAll(layer, parms->handle, *data);
    delete data;
    parms->handle->cache = nullptr;
    // The close goes down even when the write-back failed: nothing is left open.
    const bool closed = PassOn(layer, parms);
    return written && closed;
}

bool CacheReleaseCache(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data)
        return false;
    data->area.raw.reset();
    data->area.aligned = nullptr;
    for (CacheData::Entry& entry : data->entries)
        entry = CacheData::Entry{};
    return PassOn(layer, parms);
}

bool CacheGetSize(IOStackLayer*, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data)
        return false;
    parms->offset = data->logicalSize;
    return true;
}

bool CacheSetSize(IOStackLayer* layer, IOStackParms* parms)
{
    CacheData* data = Data(parms);
    if (!data || parms->offset < 0)
        return false;
    const int64_t size = parms->offset;
    for (CacheData::Entry& entry : data->entries)
    {
        if (entry.offset < 0)
            continue;
        if (entry.offset >= size)
        {
            entry.offset = -1;
            entry.dirty = false;
        }
        else if (entry.offset + data->blockSize > size)
            std::memset(entry.block + (size - entry.offset), 0, static_cast<size_t>(entry.offset + data->blockSize - size));
    }
    data->logicalSize = size;
    data->writtenBelow = std::min(data->writtenBelow, size);
    return PassOn(layer, parms);
}

} // namespace

extern const IOStackLayer k_cacheLayer;
const IOStackLayer k_cacheLayer = {STACK_CACHE,
                                   nullptr,
                                   {CacheOpen, CacheClose, CacheRead, CacheWrite, CacheFlush, CacheGetSize,
                                    CacheSetSize, nullptr, nullptr, CacheReleaseCache}};

// ---------------------------------------------------------------------------
// STACK_WRITECHECK: every written unit is read back and compared by Adler-32.

struct WriteCheckData
{
    struct Record
    {
        uint32_t pending = 0;
        uint32_t sums[32] = {};
    };
    int64_t start = 0;
    uint32_t unitSize = 1u << 20;
    int64_t logicalSize = 0;
    std::vector<Record> records;
    AlignedBuffer readBack;
};

namespace
{

bool CheckOpen(IOStackLayer* layer, IOStackParms* parms)
{
    if (!PassOn(layer, parms))
        return false;
    int64_t size = -1;
    if (!SizeBelow(layer, parms->handle, &size) || size == -1)
    {
        IOStackParms close{};
        close.op = IOSTACK_CLOSE;
        close.handle = parms->handle;
        PassOn(layer, &close);
        return false;
    }
    auto* data = new WriteCheckData;
    data->logicalSize = size;
    parms->handle->writeCheck = data;
    return true;
}

bool CheckWrite(IOStackLayer* layer, IOStackParms* parms)
{
    WriteCheckData* data = parms->handle->writeCheck;
    if (!data || parms->offset < data->start || (parms->offset - data->start) % data->unitSize != 0)
        return false;
    const int64_t end = parms->offset + parms->amount;
    if (end > data->logicalSize)
        data->logicalSize = end;
    else if (parms->amount % data->unitSize != 0)
        return false;
    const int64_t offset = parms->offset;
    const uint32_t amount = parms->amount;
    if (!PassOn(layer, parms))
        return false;
    if (!data->readBack.raw)
        data->readBack.Allocate(data->unitSize, 4096);
    const auto* in = static_cast<const uint8_t*>(parms->buffer);
    for (uint32_t done = 0; done < amount;)
    {
        const uint32_t piece = std::min(amount - done, data->unitSize);
        const uint64_t unit = static_cast<uint64_t>(offset + done - data->start) / data->unitSize;
        if (unit / 32 >= data->records.size())
            data->records.resize(unit / 32 + 1);
        WriteCheckData::Record& record = data->records[unit / 32];
        const uint32_t bit = 1u << (unit % 32);
        record.sums[unit % 32] = static_cast<uint32_t>(adler32(1, in + done, piece));
        record.pending |= bit;
        uint32_t got = piece;
        if (!TransferBelow(layer, parms->handle, IOSTACK_READ, data->readBack.aligned, offset + done, &got) ||
            got != piece || static_cast<uint32_t>(adler32(1, data->readBack.aligned, piece)) != record.sums[unit % 32])
            return false;
        record.pending &= ~bit;
        done += piece;
    }
    return true;
}

bool CheckGetSize(IOStackLayer*, IOStackParms* parms)
{
    if (!parms->handle->writeCheck)
        return false;
    parms->offset = parms->handle->writeCheck->logicalSize;
    return true;
}

bool CheckSetSize(IOStackLayer* layer, IOStackParms* parms)
{
    WriteCheckData* data = parms->handle->writeCheck;
    if (!data || parms->offset < 0)
        return false;
    if (parms->offset != data->logicalSize)
    {
        const uint64_t units = (static_cast<uint64_t>(parms->offset) + data->unitSize - 1) / data->unitSize;
        data->records.resize((units + 31) / 32);
        if (!data->records.empty() && units % 32 != 0)
            data->records.back().pending &= (1u << (units % 32)) - 1;
        data->logicalSize = parms->offset;
    }
    return PassOn(layer, parms);
}

bool CheckClose(IOStackLayer* layer, IOStackParms* parms)
{
    delete parms->handle->writeCheck;
    parms->handle->writeCheck = nullptr;
    return PassOn(layer, parms);
}

} // namespace

extern const IOStackLayer k_writeCheckLayer;
const IOStackLayer k_writeCheckLayer = {STACK_WRITECHECK,
                                        nullptr,
                                        {CheckOpen, CheckClose, nullptr, CheckWrite, nullptr, CheckGetSize,
                                         CheckSetSize, nullptr, nullptr, nullptr}};

} // namespace System_Vessa
