// The multiplexer of the sector compression: Compress tries each method of
// an algorithm list on the source and keeps the smallest unit (raw when none
// is smaller); Decompress reads the method byte and runs its decoder, the
// chained methods through an intermediate buffer.
#include "Tavrenik/Storage/SComp.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/String.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace System_SComp
{
namespace
{

constexpr uint32_t k_invalidParameter = 87;
constexpr uint32_t k_inlineIntermediate = 16384;

bool IsKnownMethod(uint8_t method)
{
    switch (method)
    {
    case METHOD_ZLIB:
    case METHOD_IMPLODE:
    case METHOD_BZIP2:
    case METHOD_LZMA:
    case METHOD_SPARSE:
    case METHOD_SPARSE_ZLIB:
    case METHOD_SPARSE_BZIP2:
        return true;
    default:
        return false;
    }
}

bool IsChained(uint8_t method)
{
    return method == METHOD_SPARSE_ZLIB || method == METHOD_SPARSE_BZIP2;
}

int ZlibLevel(uint8_t parameter)
{
    return parameter == 1 ? 9 : parameter == 2 ? 1 : Z_DEFAULT_COMPRESSION;
}

// Scratch buffers of one compression call: one block cut into equal
// buffers, with a bit mask of those in use.
class ScratchPool
{
public:
    ScratchPool(uint32_t chunkCount, uint32_t chunkSize) : m_count(chunkCount), m_size(chunkSize)
    {
        TAVRENIK_ASSERT_MSG(chunkCount < 32,
                            Tavrenik::String::FormatBuffer<64>("chunkCount = %d", static_cast<int>(chunkCount)).c_str());
        if (chunkCount > 0)
            m_block = std::make_unique<uint8_t[]>(static_cast<size_t>(chunkCount) * chunkSize);
    }

    uint8_t* Take()
    {
        for (uint32_t i = 0; i < m_count; ++i)
            if (!(m_used & (1u << i)))
            {
                m_used |= 1u << i;
                return m_block.get() + static_cast<size_t>(i) * m_size;
            }
        TAVRENIK_ASSERT(!"pool ran out of entries!");
        return nullptr;
    }

    bool Owns(const uint8_t* buffer) const
    {
        return m_block && buffer >= m_block.get() && buffer < m_block.get() + static_cast<size_t>(m_count) * m_size;
    }

    void Give(const uint8_t* buffer)
    {
        if (!Owns(buffer) || (buffer - m_block.get()) % m_size != 0)
        {
            TAVRENIK_ASSERT(!"freed a non-pool entry!");
            return;
        }
        m_used &= ~(1u << ((buffer - m_block.get()) / m_size));
    }

private:
    uint32_t m_count;
    uint32_t m_size;
    uint32_t m_used = 0;
    std::unique_ptr<uint8_t[]> m_block;
};

// Runs one plain coder with a limit; the output must end below the limit.
bool RunCoder(uint8_t method, uint8_t parameter, uint8_t* out, uint32_t limit, const uint8_t* in, uint32_t size,
              uint32_t* produced)
{
    uint32_t room = limit;
    bool ok = false;
    switch (method)
    {
    case METHOD_ZLIB:
        ok = ZlibCompress(out, &room, in, size, ZlibLevel(parameter));
        break;
    case METHOD_BZIP2:
        ok = Bzip2Compress(out, &room, in, size);
        break;
    case METHOD_LZMA:
        ok = LzmaCompress(out, &room, in, size);
        break;
    case METHOD_SPARSE:
        ok = SparseCompress(out, &room, in, size);
        break;
    case METHOD_IMPLODE:
        ok = ImplodeCompress(out, &room, in, size);
        break;
    default:
        return false;
    }
    if (!ok || room >= limit)
        return false;
    *produced = room;
    return true;
}

bool RunDecoder(uint8_t method, uint8_t* out, uint32_t* size, const uint8_t* in, uint32_t insize)
{
    switch (method)
    {
    case METHOD_ZLIB:
        return ZlibDecompress(out, size, in, insize);
    case METHOD_IMPLODE:
        return ImplodeDecompress(out, size, in, insize);
    case METHOD_BZIP2:
        return Bzip2Decompress(out, size, in, insize);
    case METHOD_LZMA:
        return LzmaDecompress(out, size, in, insize);
    case METHOD_SPARSE:
        return SparseDecompress(out, size, in, insize);
    default:
        return false;
    }
}

} // namespace

bool Compress(void* dest, uint32_t* destsize, bool* needsChecksum, const void* source, uint32_t sourcesize,
              uint32_t algorithmCount, const Algorithm* algorithms)
{
    TAVRENIK_ASSERT(dest);
    TAVRENIK_ASSERT(destsize);
    TAVRENIK_ASSERT(*destsize >= sourcesize);
    TAVRENIK_ASSERT(source);
    TAVRENIK_ASSERT(needsChecksum);
    *needsChecksum = false;
    auto* const out = static_cast<uint8_t*>(dest);
    const auto* const in = static_cast<const uint8_t*>(source);

    for (uint32_t i = 0; i < algorithmCount; ++i)
        if (!IsKnownMethod(algorithms[i].method))
        {
            Tavrenik::Error::PushError(algorithms[i].method, "System_SComp::Compress - Unrecognized Compression Type",
                                       0);
            return false;
        }

    // Nothing below two bytes can shrink: the limit "size - 1" leaves no room.
    if (algorithmCount == 0 || sourcesize < 2)
    {
        if (out != in)
            std::memmove(out, in, sourcesize);
        *destsize = sourcesize;
        *needsChecksum = true;
        return true;
    }

    bool anyChained = false;
    for (uint32_t i = 0; i < algorithmCount; ++i)
        anyChained = anyChained || IsChained(algorithms[i].method);
    const bool overlap = out == in;
    ScratchPool pool((overlap ? 1 : 0) + (algorithmCount > 1 ? 1 : 0) + (anyChained ? 1 : 0), sourcesize);

    const uint8_t* best = in;
    uint32_t bestSize = sourcesize;
    uint8_t bestMethod = 0;
    const uint32_t limit = sourcesize - 1;

    for (uint32_t i = 0; i < algorithmCount; ++i)
    {
        const uint8_t method = algorithms[i].method;
        uint8_t* output = (!overlap && best != out) ? out : pool.Take();
        uint32_t produced = 0;
        bool ok;
        if (IsChained(method))
        {
            uint8_t* sparse = pool.Take();
            uint32_t sparseSize = 0;
            ok = RunCoder(METHOD_SPARSE, 0, sparse, limit, in, sourcesize, &sparseSize) && sparseSize > 1 &&
                 RunCoder(method == METHOD_SPARSE_ZLIB ? METHOD_ZLIB : METHOD_BZIP2, algorithms[i].parameter,
                          output + 1, sparseSize - 1, sparse, sparseSize, &produced);
            pool.Give(sparse);
        }
        else
            ok = RunCoder(method, algorithms[i].parameter, output + 1, limit, in, sourcesize, &produced);

        if (ok && produced + 1 <= bestSize)
        {
            output[0] = method;
            if (pool.Owns(best))
                pool.Give(best);
            best = output;
            bestSize = produced + 1;
            bestMethod = method;
        }
        else if (pool.Owns(output))
            pool.Give(output);
    }

    if (best != out)
        std::memmove(out, best, bestSize);
    *destsize = bestSize;
    *needsChecksum = !(bestMethod == METHOD_ZLIB || bestMethod == METHOD_BZIP2 || bestMethod == METHOD_LZMA);
    return true;
}

bool Decompress(void* dest, uint32_t* size, const void* source, uint32_t storedsize)
{
    const uint32_t expected = *size;
    // An empty unit is stored as nothing at all.
    if (expected == 0 && storedsize == 0)
        return true;
    if (expected < storedsize || storedsize == 0)
    {
        Tavrenik::Error::SetLastError(k_invalidParameter);
        Tavrenik::Error::PushError(
            k_invalidParameter,
            Tavrenik::String::FormatBuffer<160>("%s - size error %u %u %u", "System_SComp::Decompress", expected,
                                                storedsize, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(size)))
                .c_str(),
            0);
        return false;
    }
    auto* out = static_cast<uint8_t*>(dest);
    const auto* in = static_cast<const uint8_t*>(source);
    if (expected == storedsize)
    {
        if (out != in)
            std::memmove(out, in, storedsize);
        return true;
    }

    const uint8_t method = in[0];
    uint32_t produced = expected;
    bool ok;
    if (IsChained(method))
    {
        // The sparse stream is smaller than the plain data it stands for.
        uint8_t inlineRoom[k_inlineIntermediate];
        std::unique_ptr<uint8_t[]> heap;
        uint8_t* intermediate = inlineRoom;
        if (expected > k_inlineIntermediate)
        {
            heap = std::make_unique<uint8_t[]>(expected);
            intermediate = heap.get();
        }
        uint32_t sparseSize = expected;
        ok = RunDecoder(method == METHOD_SPARSE_ZLIB ? METHOD_ZLIB : METHOD_BZIP2, intermediate, &sparseSize, in + 1,
                        storedsize - 1) &&
             SparseDecompress(out, &produced, intermediate, sparseSize);
    }
    else if (IsKnownMethod(method))
        ok = RunDecoder(method, out, &produced, in + 1, storedsize - 1);
    else
    {
        Tavrenik::Error::PushError(method, "System_SComp::Decompress - Unrecognized Compression Type", 0);
        return false;
    }
    // A unit must give back exactly the size it was stored for.
    if (!ok || produced != expected)
        return false;
    *size = produced;
    return true;
}

} // namespace System_SComp
