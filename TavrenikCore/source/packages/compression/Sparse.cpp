// The sparse method: zero-run coding of its own. A stream is the plain size
// (4 bytes, big endian) and then runs: a control byte c with bit 7 set is
// followed by (c & 0x7F) + 1 literal bytes, one with bit 7 clear stands for
// (c & 0x7F) + 3 zero bytes. Runs are cut to the plain bytes still missing.
#include "Tavrenik/Storage/SComp.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"

#include <cstring>

namespace System_SComp
{
namespace
{

constexpr uint32_t k_maximumRunData = 127 + k_minimumRunData;  // 128
constexpr uint32_t k_maximumRunZero = 127 + k_minimumRunZero;  // 130

// Output with the encoder's limit: a write that would reach the end of the
// destination fails, so that the finished size stays below it.
struct SparseWriter
{
    uint8_t* out;
    uint32_t limit;
    uint32_t used = 0;

    bool Put(uint8_t control, const uint8_t* literals, uint32_t count)
    {
        if (static_cast<uint64_t>(used) + 1 + count >= limit)
            return false;
        out[used++] = control;
        if (count > 0)
            std::memcpy(out + used, literals, count);
        used += count;
        return true;
    }
};

bool PutLiterals(SparseWriter& writer, const uint8_t* data, uint32_t dataBytesToOutput)
{
    while (dataBytesToOutput > k_maximumRunData + 1)
    {
        if (!writer.Put(0xFF, data, k_maximumRunData))
            return false;
        data += k_maximumRunData;
        dataBytesToOutput -= k_maximumRunData;
    }
    if (dataBytesToOutput == k_maximumRunData + 1)
    {
        if (!writer.Put(0x80, data, 1))
            return false;
        ++data;
        --dataBytesToOutput;
    }
    if (dataBytesToOutput == 0)
        return true;
    TAVRENIK_ASSERT_MSG((dataBytesToOutput) <= (127 + k_minimumRunData),
                        Tavrenik::String::FormatBuffer<64>("(dataBytesToOutput) = %d",
                                                           static_cast<int>(dataBytesToOutput))
                            .c_str());
    return writer.Put(static_cast<uint8_t>(0x80 + dataBytesToOutput - k_minimumRunData), data, dataBytesToOutput);
}

bool PutZeros(SparseWriter& writer, uint32_t count)
{
    while (count > k_maximumRunZero + k_minimumRunZero)
    {
        if (!writer.Put(0x7F, nullptr, 0))
            return false;
        count -= k_maximumRunZero;
    }
    if (count > k_maximumRunZero)
    {
        if (!writer.Put(0x00, nullptr, 0))
            return false;
        count -= k_minimumRunZero;
    }
    return writer.Put(static_cast<uint8_t>(count - k_minimumRunZero), nullptr, 0);
}

} // namespace

bool SparseCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    const auto* in = static_cast<const uint8_t*>(source);
    SparseWriter writer{static_cast<uint8_t*>(dest), *destsize};
    if (writer.limit < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        writer.out[i] = static_cast<uint8_t>(sourcesize >> (24 - 8 * i));
    writer.used = 4;

    uint32_t at = 0;
    while (sourcesize - at >= 4)
    {
        // The next run of at least three zero bytes, and its length.
        uint32_t run = at;
        while (run + k_minimumRunZero <= sourcesize && !(in[run] == 0 && in[run + 1] == 0 && in[run + 2] == 0))
            ++run;
        if (run + k_minimumRunZero > sourcesize)
            run = sourcesize;
        if (!PutLiterals(writer, in + at, run - at))
            return false;
        uint32_t end = run;
        while (end < sourcesize && in[end] == 0)
            ++end;
        if (end > run && !PutZeros(writer, end - run))
            return false;
        at = end;
    }
    if (at < sourcesize)
    {
        bool anyData = false;
        for (uint32_t i = at; i < sourcesize; ++i)
            anyData = anyData || in[i] != 0;
        if (anyData ? !writer.Put(0xFF, in + at, sourcesize - at) : !writer.Put(0x7F, nullptr, 0))
            return false;
    }
    const uint32_t finalsize = writer.used;
    TAVRENIK_ASSERT_MSG(finalsize < *destsize,
                        Tavrenik::String::FormatBuffer<64>("finalsize = %d", static_cast<int>(finalsize)).c_str());
    *destsize = finalsize;
    return true;
}

bool SparseDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(dest);
    if (sourcesize < 5)
        return false;
    const uint32_t plain = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                           (static_cast<uint32_t>(in[2]) << 8) | in[3];
    if (plain > *destsize)
        return false;
    uint32_t produced = 0;
    uint32_t at = 4;
    while (at < sourcesize && produced < plain)
    {
        const uint8_t control = in[at++];
        const uint32_t missing = plain - produced;
        if (control & 0x80)
        {
            uint32_t count = (control & 0x7F) + k_minimumRunData;
            if (count > missing)
                count = missing;
            if (count > sourcesize - at)
                return false;
            std::memcpy(out + produced, in + at, count);
            at += count;
            produced += count;
        }
        else
        {
            uint32_t count = (control & 0x7F) + k_minimumRunZero;
            if (count > missing)
                count = missing;
            std::memset(out + produced, 0, count);
            produced += count;
        }
    }
    if (produced != plain)
        return false;
    *destsize = produced;
    return true;
}

} // namespace System_SComp
