// Sector compression of the archive format: every compressed unit is one
// method byte followed by the coder's output, or the plain bytes when no
// method makes them smaller. Compress tries the methods of an algorithm list
// and keeps the smallest result; Decompress dispatches on the method byte.
// Also the method coders themselves and the LZMA in-memory wrappers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace System_SComp
{

// Method bytes.
enum Method : uint8_t
{
    METHOD_ZLIB = 0x02,
    METHOD_IMPLODE = 0x08,
    METHOD_BZIP2 = 0x10,
    METHOD_LZMA = 0x12,
    METHOD_SPARSE = 0x20,
    METHOD_SPARSE_ZLIB = 0x22,
    METHOD_SPARSE_BZIP2 = 0x30,
};

// One entry of an algorithm list: a method byte and its parameter (for zlib:
// 1 best, 2 fastest, anything else the default level).
struct Algorithm
{
    uint8_t method;
    uint8_t parameter;
};

// Sparse format constants: the shortest zero run and literal run.
inline constexpr uint32_t k_minimumRunZero = 3;
inline constexpr uint32_t k_minimumRunData = 1;

// Compresses source into dest (which may be source itself). *destsize holds
// the room in dest (at least sourcesize) and receives the unit's size, method
// byte included. *needsChecksum is false when the kept method carries its own
// check (zlib, bzip2, LZMA), true otherwise. An unknown method in the list
// fails the call. Units of 0 or 1 byte are always kept raw.
bool Compress(void* dest, uint32_t* destsize, bool* needsChecksum, const void* source, uint32_t sourcesize,
              uint32_t algorithmCount, const Algorithm* algorithms);

// Decompresses a stored unit. *size holds the expected plain size (the room in
// dest) and receives the plain size produced, which must equal the expected
// size. A stored size equal to the expected size is a raw copy.
bool Decompress(void* dest, uint32_t* size, const void* source, uint32_t storedsize);

// Method coders: (destination, in/out destination size, source, source size).
// Encoders fail when the output does not fit below *destsize.
bool ZlibCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize, int level);
bool ZlibDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool Bzip2Compress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool Bzip2Decompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool LzmaCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool LzmaDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool SparseCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool SparseDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
bool ImplodeDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);
// The implode format is decoded only: the encoder reports an output as large
// as its input, so the method is never kept.
bool ImplodeCompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize);

} // namespace System_SComp

// LZMA in memory. Callbacks of the coder's allocator and a copy function; the
// first call of LzmaMemEncode fills the process-wide table with them (a field
// already set keeps its value).
using LzmaAllocFunction = void* (*)(size_t size);
using LzmaFreeFunction = void (*)(void* pointer);
using LzmaCopyFunction = void (*)(void* dst, const void* src, size_t size);

// Writes one zero byte, the 5 property bytes, the plain size (64-bit little
// endian) and the raw stream without end marker. Result 0 success, 1 the
// output did not fit, other values failure.
int LzmaMemEncode(const void* source, uint64_t sourcesize, void* dest, uint64_t destsize, uint64_t* written,
                  LzmaAllocFunction allocate, LzmaFreeFunction release, LzmaCopyFunction copy);
// Decodes such a unit into dest; *plainsize receives the bytes produced.
// Fails below 14 bytes, on a first byte other than 0, on bad properties, on a
// stored plain size above destsize and on a damaged stream.
bool LzmaMemDecode(const void* source, uint64_t sourcesize, void* dest, uint64_t destsize, uint64_t* plainsize,
                   LzmaAllocFunction allocate, LzmaFreeFunction release);
