// The layout of a stored file: creation flags, sector offset table, sector
// checksums, the per-chunk MD5 trailer, and the "(attributes)" file that
// carries CRCs, times, MD5s and delta flags of the block entries.
#include "vessa/VessaFormat.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"

#include <zlib.h>

#include <cstring>

using Tavrenik::Storage::ReadLE32;
using Tavrenik::Storage::AppendLE32;

namespace Tavrenik::Vessa
{
namespace
{

constexpr uint32_t k_md5Size = 16;
constexpr uint32_t k_knownAttributes = ATTRIBUTE_CRC | ATTRIBUTE_TIME | ATTRIBUTE_MD5 | ATTRIBUTE_DELTA;

bool IsZero(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

} // namespace

uint32_t CreationFlags(uint32_t flags, uint64_t fileSize)
{
    TAVRENIK_ASSERT_MSG(0 == (flags & ~(Vessa::VSA_ADD_REPLACE | Vessa::VSA_FILE_SINGLESECTOR |
                                        Vessa::VSA_COMPRESSED_SCOMP | Vessa::VSA_FILE_METADATA_MASK)),
                        String::FormatBuffer<48>("flags = %d", static_cast<int>(flags)).c_str());
    const bool compressed = (flags & VSA_COMPRESSED_SCOMP) != 0;
    if (fileSize == 0 || !compressed)
        flags &= ~VSA_FILE_SINGLESECTOR;
    if (compressed && !(flags & VSA_FILE_SINGLESECTOR))
        flags |= VSA_FILE_SECTOR_CHECKSUMS;
    return flags & ~VSA_ADD_REPLACE;
}

uint32_t SectorCount(uint64_t fileSize, uint32_t sectorSize)
{
    if (fileSize == 0 || sectorSize == 0)
        return 0;
    const uint64_t count = (fileSize - 1) / sectorSize + 1;
    return count > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

bool CheckSectorOffsetTable(const uint32_t* words, uint32_t sectorCount, uint64_t storedSize, bool* hasChecksums)
{
    *hasChecksums = false;
    const uint64_t wordCount = static_cast<uint64_t>(sectorCount) + 2;
    for (uint64_t i = 1; i <= sectorCount; ++i)
        if (words[i] <= words[i - 1])
            return false;
    if (storedSize < (1ull << 32))
        for (uint64_t i = 0; i < wordCount; ++i)
            if (words[i] > storedSize)
                return false;
    const uint32_t lastEnd = words[sectorCount], checksumEnd = words[sectorCount + 1];
    if (words[0] >= wordCount * 4 && checksumEnd != lastEnd)
    {
        if (checksumEnd < lastEnd || checksumEnd - lastEnd > static_cast<uint64_t>(sectorCount) * 4)
            return false;
        *hasChecksums = true;
    }
    return true;
}

uint32_t SectorChecksum(const void* data, size_t size)
{
    const uint32_t sum = static_cast<uint32_t>(adler32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
    return sum == 0 ? 0xFFFFFFFFu : sum;
}

bool StoredSizeWithTrailer(uint64_t n, uint32_t chunkSize, uint64_t* stored)
{
    if (chunkSize == 0)
    {
        *stored = n;
        return true;
    }
    if (chunkSize <= k_md5Size)
        return false;
    *stored = n == 0 ? 0 : n + ((n - 1) / chunkSize + 1) * k_md5Size;
    return true;
}

bool ReadAttributes(const uint8_t* data, uint64_t size, std::vector<BlockEntry>& entries)
{
    const uint64_t n = entries.size();
    if (size < 8 || size > n * 512 + 8)
        return false;
    const uint32_t flags = ReadLE32(data + 4);
    const uint64_t deltaBits = (n + 6) / 8;
    uint64_t required = 8;
    if (flags & ATTRIBUTE_CRC)
        required += n * 4;
    if (flags & ATTRIBUTE_TIME)
        required += n * 8;
    if (flags & ATTRIBUTE_MD5)
        required += n * 16;
    const uint64_t beforeDelta = required;
    if (flags & ATTRIBUTE_DELTA)
        required += deltaBits;
    // Delta flags may also be stored as one 32-bit word per entry.
    const bool wideDelta = (flags & ATTRIBUTE_DELTA) && size == beforeDelta + n * 4 && size != required;
    if (size < required || (size != required && !wideDelta && (flags & ~k_knownAttributes) == 0))
        return false;

    const uint8_t* at = data + 8;
    for (uint64_t i = 0; i < n && (flags & ATTRIBUTE_CRC); ++i, at += 4)
        entries[i].crc = ReadLE32(at);
    for (uint64_t i = 0; i < n && (flags & ATTRIBUTE_TIME); ++i, at += 8)
        std::memcpy(&entries[i].time, at, 8);
    for (uint64_t i = 0; i < n && (flags & ATTRIBUTE_MD5); ++i, at += 16)
        std::memcpy(entries[i].md5, at, 16);
    if (flags & ATTRIBUTE_DELTA)
    {
        for (uint64_t i = 0; i < n; ++i)
        {
            if (wideDelta)
                entries[i].delta = ReadLE32(at + 4 * i) != 0;
            else
                entries[i].delta = i + 1 < n && ((at[i / 8] >> (i % 8)) & 1);
        }
    }
    return true;
}

std::vector<uint8_t> WriteAttributes(const std::vector<BlockEntry>& entries)
{
    uint32_t flags = 0;
    for (const BlockEntry& entry : entries)
    {
        if (entry.crc)
            flags |= ATTRIBUTE_CRC;
        if (entry.time)
            flags |= ATTRIBUTE_TIME;
        if (!IsZero(entry.md5, 16))
            flags |= ATTRIBUTE_MD5;
        if (entry.delta)
            flags |= ATTRIBUTE_DELTA;
    }
    std::vector<uint8_t> out;
    AppendLE32(out, ATTRIBUTES_VERSION);
    AppendLE32(out, flags);
    if (flags & ATTRIBUTE_CRC)
        for (const BlockEntry& entry : entries)
            AppendLE32(out, entry.crc);
    if (flags & ATTRIBUTE_TIME)
        for (const BlockEntry& entry : entries)
            for (int i = 0; i < 8; ++i)
                out.push_back(static_cast<uint8_t>(entry.time >> (8 * i)));
    if (flags & ATTRIBUTE_MD5)
        for (const BlockEntry& entry : entries)
            out.insert(out.end(), entry.md5, entry.md5 + 16);
    if (flags & ATTRIBUTE_DELTA)
    {
        const size_t n = entries.size();
        std::vector<uint8_t> bits((n + 6) / 8, 0);
        for (size_t i = 0; i + 1 < n; ++i)
            if (entries[i].delta)
                bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | (1u << (i % 8)));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

} // namespace Tavrenik::Vessa
