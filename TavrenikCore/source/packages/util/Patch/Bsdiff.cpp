// BSDiff data applied to a source, and the zero-run coding that "BSD0" wraps
// it in. The BSDiff header and control numbers are 32-bit sign-magnitude
// values (bit 31 the sign); the header's 8-byte fields carry them in their
// low 4 bytes. Every length is checked against what is left of its block and
// of the destination, and positions move in 64 bits.
#include "Tavrenik/Storage/Patch.h"

#include <algorithm>
#include <cstring>

namespace Tavrenik::Patch
{
namespace
{

constexpr uint32_t k_bsdiffHeaderSize = 32;

int64_t SignMagnitude(const uint8_t* bytes)
{
    const uint32_t word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    const int64_t magnitude = word & 0x7FFFFFFF;
    return (word & 0x80000000u) ? -magnitude : magnitude;
}

// dst[i] = diff[i] + src[q + i] where 0 <= q + i < k, else diff[i].
void AddDifference(uint8_t* dst, const uint8_t* diff, uint64_t count, const uint8_t* src, int64_t q, uint64_t k)
{
    const int64_t sourceEnd = static_cast<int64_t>(k);
    // The stretch [from, to) of i whose source byte exists.
    const int64_t from = std::clamp<int64_t>(-q, 0, static_cast<int64_t>(count));
    const int64_t to = std::clamp<int64_t>(sourceEnd - q, from, static_cast<int64_t>(count));
    if (from > 0)
        std::memcpy(dst, diff, static_cast<size_t>(from));
    if (to > from)
    {
        const uint8_t* s = src + (q + from);
        for (int64_t i = from; i < to; ++i)
            dst[i] = static_cast<uint8_t>(diff[i] + s[i - from]);
    }
    if (static_cast<int64_t>(count) > to)
        std::memcpy(dst + to, diff + to, static_cast<size_t>(static_cast<int64_t>(count) - to));
}

} // namespace

bool BsdiffApply(const void* data, uint32_t size, void* destination, uint32_t destinationSize, const void* source,
                 uint32_t sourceSize)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto* dst = static_cast<uint8_t*>(destination);
    const auto* src = static_cast<const uint8_t*>(source);
    if (size < k_bsdiffHeaderSize || std::memcmp(bytes, "BSDIFF40", 8) != 0)
        return false;
    const int64_t controlLength = SignMagnitude(bytes + 8);
    const int64_t differenceLength = SignMagnitude(bytes + 16);
    const int64_t targetSize = SignMagnitude(bytes + 24);
    if (controlLength < 0 || differenceLength < 0 || targetSize != destinationSize)
        return false;
    const int64_t extraLength = static_cast<int64_t>(size) - k_bsdiffHeaderSize - controlLength - differenceLength;
    if (extraLength < 0)
        return false;
    const uint8_t* control = bytes + k_bsdiffHeaderSize;
    const uint8_t* difference = control + controlLength;
    const uint8_t* extra = difference + differenceLength;
    const int64_t m = destinationSize;

    int64_t controlAt = 0, differenceAt = 0, extraAt = 0;
    int64_t p = 0, q = 0;
    while (p < m)
    {
        if (controlLength - controlAt < 12)
            return false;
        const int64_t x = SignMagnitude(control + controlAt);
        const int64_t y = SignMagnitude(control + controlAt + 4);
        const int64_t z = SignMagnitude(control + controlAt + 8);
        controlAt += 12;
        if (x < 0 || y < 0 || x > m - p || x > differenceLength - differenceAt)
            return false;
        AddDifference(dst + p, difference + differenceAt, static_cast<uint64_t>(x), src, q, sourceSize);
        differenceAt += x;
        p += x;
        q += x;
        if (y > m - p || y > extraLength - extraAt)
            return false;
        if (y > 0)
            std::memcpy(dst + p, extra + extraAt, static_cast<size_t>(y));
        extraAt += y;
        p += y;
        q += z;
    }
    return controlAt == controlLength && differenceAt == differenceLength && extraAt == extraLength;
}

bool ZeroRunDecode(const uint8_t* runs, uint64_t runsSize, uint32_t decodedSize, std::vector<uint8_t>* out)
{
    // No control byte stands for more than 128 bytes: a larger size cannot
    // be produced, and nothing is allocated for it.
    out->clear();
    if (decodedSize > runsSize * 128)
        return false;
    out->assign(decodedSize, 0);
    uint8_t* d = out->data();
    uint64_t produced = 0, at = 0;
    while (at < runsSize && produced < decodedSize)
    {
        const uint8_t control = runs[at++];
        const uint64_t count = std::min<uint64_t>((control & 0x7F) + 1u, decodedSize - produced);
        if (control & 0x80)
        {
            if (count > runsSize - at)
                return false;
            if (count > 0)
                std::memcpy(d + produced, runs + at, static_cast<size_t>(count));
            at += count;
        }
        produced += count; // zeros are already there
    }
    return produced == decodedSize;
}

} // namespace Tavrenik::Patch
