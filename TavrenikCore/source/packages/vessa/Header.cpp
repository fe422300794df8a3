// The archive header codec: four versions of one record (32, 44, 68 and 208
// bytes), read in place and written by version.
#include "vessa/VessaFormat.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Util/MD5.h"

#include <cstring>

namespace Tavrenik::Vessa
{
namespace
{

constexpr size_t k_headerMd5Span = 0xC0;
constexpr uint16_t k_largestSectorShift = 22; // 512 << 22 = 2 GiB

} // namespace

uint32_t HeaderSizeForVersion(uint16_t version)
{
    switch (version)
    {
    case 0:
        return HEADER_SIZE_V0;
    case 1:
        return HEADER_SIZE_V1;
    case 2:
        return HEADER_SIZE_V2;
    case 3:
        return HEADER_SIZE_V3;
    default:
        return 0;
    }
}

uint64_t VsaHeader::HashTablePos() const
{
    return hashTablePos32 | (version >= 1 ? static_cast<uint64_t>(hashTablePosHigh) << 32 : 0);
}

uint64_t VsaHeader::BlockTablePos() const
{
    return blockTablePos32 | (version >= 1 ? static_cast<uint64_t>(blockTablePosHigh) << 32 : 0);
}

uint64_t VsaHeader::ArchiveSize() const
{
    return version >= 2 ? archiveSize64 : archiveSize32;
}

void VsaHeader::SetHashTablePos(uint64_t position)
{
    hashTablePos32 = static_cast<uint32_t>(position);
    hashTablePosHigh = static_cast<uint16_t>(position >> 32);
}

void VsaHeader::SetBlockTablePos(uint64_t position)
{
    blockTablePos32 = static_cast<uint32_t>(position);
    blockTablePosHigh = static_cast<uint16_t>(position >> 32);
}

void VsaHeader::SetArchiveSize(uint64_t size)
{
    archiveSize32 = static_cast<uint32_t>(size);
    archiveSize64 = size;
}

uint16_t SectorSizeShift(uint32_t sectorSize)
{
    const uint32_t ratio = sectorSize / 512;
    const uint16_t shift = ratio == 0 ? 0 : static_cast<uint16_t>(std::bit_width(ratio) - 1);
    TAVRENIK_ASSERT_MSG((512u << shift) == sectorSize,
                        String::FormatBuffer<64>("m_options.sectorsize = %d", static_cast<int>(sectorSize)).c_str());
    return shift;
}

bool ReadHeader(const void* bytes, size_t size, VsaHeader* header)
{
    std::memset(header, 0, sizeof(*header));
    if (bytes == nullptr || size < HEADER_SIZE_V0)
        return false;
    VsaHeader start;
    std::memcpy(&start, bytes, HEADER_SIZE_V0);
    const uint32_t expected = HeaderSizeForVersion(start.version);
    if (std::memcmp(start.magic, VSA_MAGIC, 4) != 0 || expected == 0 || start.headerSize != expected ||
        size < expected || start.sectorSizeShift > k_largestSectorShift)
        return false;
    std::memcpy(header, bytes, expected);
    if (header->version == 3)
    {
        uint8_t digest[16];
        Util::MD5::Compute(digest, header, k_headerMd5Span);
        if (std::memcmp(digest, header->md5Header, 16) != 0)
        {
            std::memset(header, 0, sizeof(*header));
            return false;
        }
    }
    return true;
}

bool WriteHeader(const VsaHeader& header, uint8_t* out, uint32_t* written)
{
    *written = 0;
    const uint32_t size = HeaderSizeForVersion(header.version);
    if (size == 0 || header.sectorSizeShift > k_largestSectorShift)
        return false;
    VsaHeader copy = header;
    std::memcpy(copy.magic, VSA_MAGIC, 4);
    copy.headerSize = size;
    // Version 0 has 32-bit positions and no extended block table; versions 0
    // and 1 keep the archive size in 32 bits.
    if (copy.version == 0 && (copy.hashTablePosHigh != 0 || copy.blockTablePosHigh != 0 || copy.extBlockTablePos != 0))
        return false;
    if (copy.version < 2 && (copy.archiveSize64 >> 32) != 0)
        return false;
    copy.archiveSize32 = static_cast<uint32_t>(copy.archiveSize64);
    if (copy.version == 3)
        Util::MD5::Compute(copy.md5Header, &copy, k_headerMd5Span);
    std::memcpy(out, &copy, size);
    *written = size;
    return true;
}

} // namespace Tavrenik::Vessa
