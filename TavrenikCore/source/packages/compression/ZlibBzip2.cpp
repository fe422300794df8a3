// zlib and bzip2 coders of the sector compression. zlib units are zlib
// streams (two header bytes, deflate data, Adler-32 trailer): inflate then
// needs no window setting of its own, and the trailer catches damage. The
// deflate window shrinks with the input (2^9 up to 512 bytes, since zlib
// takes no 256-byte window, then one bit per doubling up to 2^15); all of the
// coder's memory comes from the per-thread arena.
#include "Tavrenik/Storage/SComp.h"

#include "compression/Arena.h"

#include <bzlib.h>
#include <zlib.h>

namespace System_SComp
{
namespace
{

voidpf ArenaZAlloc(voidpf, uInt items, uInt size)
{
    return Arena::Allocate(static_cast<size_t>(items) * size);
}

void ArenaZFree(voidpf, voidpf address)
{
    Arena::Release(address);
}

int WindowBits(uint32_t sourcesize)
{
    int bits = 9;
    while (bits < 15 && sourcesize > (1u << bits))
        ++bits;
    return bits;
}

} // namespace

bool ZlibCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize, int level)
{
    Arena::Reset();
    z_stream stream{};
    stream.zalloc = ArenaZAlloc;
    stream.zfree = ArenaZFree;
    if (deflateInit2(&stream, level, Z_DEFLATED, WindowBits(sourcesize), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourcesize;
    stream.next_out = static_cast<Bytef*>(dest);
    stream.avail_out = *destsize;
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    *destsize = static_cast<uint32_t>(produced);
    return true;
}

bool ZlibDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    Arena::Reset();
    z_stream stream{};
    stream.zalloc = ArenaZAlloc;
    stream.zfree = ArenaZFree;
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourcesize;
    stream.next_out = static_cast<Bytef*>(dest);
    stream.avail_out = *destsize;
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    *destsize = static_cast<uint32_t>(produced);
    return true;
}

bool Bzip2Compress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    unsigned int length = *destsize;
    const int result = BZ2_bzBuffToBuffCompress(static_cast<char*>(dest), &length,
                                                static_cast<char*>(const_cast<void*>(source)), sourcesize, 9, 0, 0);
    if (result != BZ_OK)
        return false;
    *destsize = length;
    return true;
}

bool Bzip2Decompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    unsigned int length = *destsize;
    const int result = BZ2_bzBuffToBuffDecompress(static_cast<char*>(dest), &length,
                                                  static_cast<char*>(const_cast<void*>(source)), sourcesize, 0, 0);
    if (result != BZ_OK)
        return false;
    *destsize = length;
    return true;
}

} // namespace System_SComp
