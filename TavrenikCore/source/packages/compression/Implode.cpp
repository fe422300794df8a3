// Decoder of the PKWARE Data Compression Library's implode format (method
// 0x08), written from the format's public description.
//
// A stream starts with two bytes: the literal mode (0: literals are plain
// 8-bit values, 1: literals are Huffman coded) and the dictionary size as a
// bit count (4, 5 or 6: 1, 2 or 4 KiB). Then bits, least significant first
// within each byte. A 0 bit is followed by a literal, a 1 bit by a copy: a
// coded length symbol with extra bits, a coded distance symbol giving the high
// bits of the distance and the low bits plain (2 low bits for length 2, else
// the dictionary's count). Length 519 ends the stream. The format's Huffman
// codes are canonical codes over the fixed code lengths below, sent with
// every bit inverted.
#include "Tavrenik/Storage/SComp.h"

#include <array>
#include <cstring>

namespace System_SComp
{
namespace
{

constexpr int k_maximumCodeLength = 13;
constexpr uint32_t k_endLength = 519;

// Code lengths of the 256 coded literals.
constexpr uint8_t k_literalLengths[256] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8, 7, 12, 12, 7, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,
    4, 10, 8, 12, 10, 12, 10, 8, 7, 7, 8, 9, 7, 6, 7, 8,
    7, 6, 7, 7, 7, 7, 8, 7, 7, 8, 8, 12, 11, 7, 9, 11,
    12, 6, 7, 6, 6, 5, 7, 8, 8, 6, 11, 9, 6, 7, 6, 6,
    7, 11, 6, 6, 6, 7, 9, 8, 9, 9, 11, 8, 11, 9, 12, 8,
    12, 5, 6, 6, 6, 5, 6, 6, 6, 5, 11, 7, 5, 6, 5, 5,
    6, 10, 5, 5, 5, 5, 8, 7, 8, 8, 10, 11, 11, 12, 12, 12,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
};
// Code lengths of the 16 length symbols, their base lengths and extra bits.
constexpr uint8_t k_lengthLengths[16] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint16_t k_lengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t k_lengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// Code lengths of the 64 distance symbols (the distance's high bits).
constexpr uint8_t k_distanceLengths[64] = {2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                           7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                           7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// A canonical code: symbols per length and the symbols in code order.
struct Code
{
    uint16_t perLength[k_maximumCodeLength + 1] = {};
    uint16_t symbols[256] = {};
};

Code BuildCode(const uint8_t* lengths, int count)
{
    Code code;
    for (int s = 0; s < count; ++s)
        ++code.perLength[lengths[s]];
    uint16_t offsets[k_maximumCodeLength + 2] = {};
    for (int len = 1; len <= k_maximumCodeLength; ++len)
        offsets[len + 1] = static_cast<uint16_t>(offsets[len] + code.perLength[len]);
    for (int s = 0; s < count; ++s)
        code.symbols[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
    return code;
}

struct Codes
{
    Code literal = BuildCode(k_literalLengths, 256);
    Code length = BuildCode(k_lengthLengths, 16);
    Code distance = BuildCode(k_distanceLengths, 64);
};

// Built once, on first use; the initialisation of a local static is safe
// against threads that arrive at the same time.
const Codes& TheCodes()
{
    static const Codes codes;
    return codes;
}

class BitReader
{
public:
    BitReader(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    // Takes count bits (at most 16), least significant first; false when the
    // input ends.
    bool Bits(int count, uint32_t* value)
    {
        while (m_held < count)
        {
            if (m_at >= m_size)
                return false;
            m_buffer |= static_cast<uint32_t>(m_data[m_at++]) << m_held;
            m_held += 8;
        }
        *value = m_buffer & ((1u << count) - 1);
        m_buffer >>= count;
        m_held -= count;
        return true;
    }

    // One symbol of a canonical code sent with inverted bits; -1 at the end
    // of the input or for a code the table does not hold.
    int Decode(const Code& code)
    {
        int value = 0, first = 0, index = 0;
        for (int len = 1; len <= k_maximumCodeLength; ++len)
        {
            uint32_t bit;
            if (!Bits(1, &bit))
                return -1;
            value |= static_cast<int>(bit ^ 1);
            const int count = code.perLength[len];
            if (value - first < count)
                return code.symbols[index + value - first];
            index += count;
            first = (first + count) << 1;
            value <<= 1;
        }
        return -1;
    }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_at = 0;
    uint32_t m_buffer = 0;
    int m_held = 0;
};

} // namespace

bool ImplodeDecompress(void* dest, uint32_t* destsize, const void* source, uint32_t sourcesize)
{
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(dest);
    if (sourcesize < 2)
        return false;
    const uint8_t literalMode = in[0];
    const int dictionaryBits = in[1];
    if (literalMode > 1 || dictionaryBits < 4 || dictionaryBits > 6)
        return false;
    const Codes& codes = TheCodes();
    BitReader reader(in + 2, sourcesize - 2);
    const uint32_t capacity = *destsize;
    uint32_t produced = 0;
    for (;;)
    {
        uint32_t isCopy;
        if (!reader.Bits(1, &isCopy))
            return false;
        if (isCopy)
        {
            const int symbol = reader.Decode(codes.length);
            uint32_t extra;
            if (symbol < 0 || !reader.Bits(k_lengthExtra[symbol], &extra))
                return false;
            const uint32_t length = k_lengthBase[symbol] + extra;
            if (length == k_endLength)
                break;
            const int lowBits = length == 2 ? 2 : dictionaryBits;
            const int high = reader.Decode(codes.distance);
            uint32_t low;
            if (high < 0 || !reader.Bits(lowBits, &low))
                return false;
            const uint32_t distance = ((static_cast<uint32_t>(high) << lowBits) | low) + 1;
            if (distance > produced || length > capacity - produced)
                return false;
            // Byte by byte: the source may overlap what is being written.
            for (uint32_t i = 0; i < length; ++i, ++produced)
                out[produced] = out[produced - distance];
        }
        else
        {
            uint32_t literal;
            if (literalMode)
            {
                const int symbol = reader.Decode(codes.literal);
                if (symbol < 0)
                    return false;
                literal = static_cast<uint32_t>(symbol);
            }
            else if (!reader.Bits(8, &literal))
                return false;
            if (produced >= capacity)
                return false;
            out[produced++] = static_cast<uint8_t>(literal);
        }
    }
    *destsize = produced;
    return true;
}

bool ImplodeCompress(void*, uint32_t* destsize, const void*, uint32_t sourcesize)
{
    // Never smaller than its input, so the method is never kept.
    *destsize = sourcesize;
    return true;
}

} // namespace System_SComp
