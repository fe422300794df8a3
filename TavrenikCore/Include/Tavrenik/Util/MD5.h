// MD5 (RFC 1321) with a 16-byte digest value type and its hexadecimal text.
// The storage package verifies archive blocks, patches and downloaded chunks
// with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrenik::Util::MD5
{

// Running state of one digest.
struct Context
{
    uint32_t countLow;  // bit count, low word
    uint32_t countHigh; // bit count, high word
    uint32_t state[4];
    uint8_t buffer[64]; // pending input, countLow / 8 % 64 bytes of it
};

// 16 bytes: the state words in little-endian byte order.
struct Digest
{
    uint8_t bytes[16];

    bool operator==(const Digest& other) const;
    bool operator!=(const Digest& other) const;

    // Reads exactly 32 hexadecimal digits (either case; any other character
    // counts as 0); a text of any other length leaves the digest unchanged.
    void FromHex(const char* text);

    // 32 upper-case digits and a zero; false (nothing written) when the size
    // is below 33.
    bool ToHex(char* buffer, size_t size) const;
};

void Init(Context* context);
void Update(Context* context, const void* data, size_t length);
// Pads, appends the bit count and writes the 16-byte digest.
void Final(Context* context, uint8_t* digest);
void Compute(uint8_t* digest, const void* data, size_t length);

} // namespace Tavrenik::Util::MD5

// The RFC 1321 block function over one 64-byte block.
void MD5Transform(Tavrenik::Util::MD5::Context* context, const uint8_t* block);
