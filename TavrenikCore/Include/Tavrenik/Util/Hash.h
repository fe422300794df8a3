// Name hashes: 32-bit FNV-1a over upper-cased bytes (ASCII letters only are
// folded), which keys caches by name regardless of letter case, and lookup3's
// hashlittle2, which the archive format's name hash is built on.
#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a (offset basis 2166136261, prime 16777619) over each byte with 'a'
// to 'z' turned into 'A' to 'Z'; length 0 gives the offset basis.
uint32_t HashStringNoCaseFnv1a(const void* bytes, size_t length);
// The same over a zero-terminated text; a null text gives the offset basis.
uint32_t HashCStringNoCaseFnv1a(const char* text);

// lookup3 hashlittle2: both results are seeded by the values passed in and
// receive the primary and secondary hash. Reads only the `length` bytes.
void HashLittle2(const void* data, size_t length, uint32_t* primary, uint32_t* secondary);
