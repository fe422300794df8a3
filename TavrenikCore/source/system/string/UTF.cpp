// UTF-8 and UTF-16 conversions for the system boundary. Lone UTF-16
// surrogates are written as 3-byte sequences; continuation bytes are not
// checked. Decoding never yields a character that a shorter sequence spells
// (overlong forms), an encoded surrogate, or a value beyond U+10FFFF: those
// become U+FFFD, so a text checked as UTF-8 means the same once converted.
#include "Tavrenik/Sys/String.h"

#include "Tavrenik/Sys/Debug.h"

namespace Tavrenik::String
{
namespace
{
// Offsets of the sum of a sequence's 6-bit groups, by sequence length.
constexpr uint32_t k_utf8Offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                       0x03C82080u, 0xFA082080u, 0x82082080u};

inline int SequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

// The smallest value a sequence of each length may carry; 5- and 6-byte
// sequences carry no valid character at all.
constexpr uint32_t k_utf8Minimum[6] = {0x0u, 0x80u, 0x800u, 0x10000u, 0x110000u, 0x110000u};

inline bool IsValidDecoded(uint32_t value, int length)
{
    return value >= k_utf8Minimum[length - 1] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// UTF-8 to UTF-16; a null dst only counts (dstUnits is then ignored).
int32_t Utf8ToUtf16(char16_t* dst, size_t dstUnits, const unsigned char* src, int32_t srcLen, size_t& out,
                    size_t& in)
{
    const bool bounded = srcLen >= 0;
    const size_t srcEnd = bounded ? static_cast<size_t>(srcLen) : 0;
    out = 0;
    in = 0;
    for (;;)
    {
        if (bounded && in >= srcEnd)
            return -1;
        const unsigned char lead = src[in];
        if (lead == 0)
        {
            if (dst && out + 1 > dstUnits)
                return 1;
            if (dst)
                dst[out] = 0;
            ++out;
            return 0;
        }
        const int length = SequenceLength(lead);
        if (bounded && in + static_cast<size_t>(length) > srcEnd)
            return -length;
        uint32_t value = lead;
        for (int k = 1; k < length; ++k)
        {
            const unsigned char next = src[in + static_cast<size_t>(k)];
            if (!bounded && next == 0) // the terminator inside a sequence: never read past it
                return -length;
            value = (value << 6) + next;
        }
        value -= k_utf8Offsets[length - 1];
        if (!IsValidDecoded(value, length))
            value = 0xFFFD;

        if (value > 0xFFFF && value <= 0x10FFFF)
        {
            if (dst && out + 2 > dstUnits)
                return 1;
            if (dst)
            {
                value -= 0x10000;
                dst[out] = static_cast<char16_t>(0xD800 + (value >> 10));
                dst[out + 1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
            }
            out += 2;
        }
        else
        {
            if (dst && out + 1 > dstUnits)
                return 1;
            if (dst)
                dst[out] = static_cast<char16_t>(value <= 0xFFFF ? value : 0xFFFD);
            out += 1;
        }
        in += static_cast<size_t>(length);
    }
}
} // namespace

int32_t ConvertUTF16toUTF8(char* dst, size_t dstSize, const char16_t* src, int32_t srcLen, size_t* written,
                           size_t* consumed)
{
    const bool bounded = srcLen >= 0;
    const size_t srcEnd = bounded ? static_cast<size_t>(srcLen) : 0;
    size_t out = 0;
    size_t in = 0;
    int32_t result;
    for (;;)
    {
        if (bounded && in >= srcEnd)
        {
            result = -1;
            break;
        }
        const char16_t unit = src[in];
        if (unit == 0)
        {
            if (out + 1 > dstSize)
            {
                result = 1;
                break;
            }
            dst[out++] = 0;
            result = 0;
            break;
        }
        uint32_t value = unit;
        size_t units = 1;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (bounded && in + 1 == srcEnd)
            {
                result = -1; // a high surrogate at the end of bounded input is dropped
                break;
            }
            const char16_t low = src[in + 1]; // terminated input: at worst the terminator
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                value = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
                units = 2;
            }
        }
        const size_t length = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (out + length > dstSize)
        {
            result = static_cast<int32_t>(length);
            break;
        }
        switch (length)
        {
            case 1:
                dst[out] = static_cast<char>(value);
                break;
            case 2:
                dst[out] = static_cast<char>(0xC0 | (value >> 6));
                dst[out + 1] = static_cast<char>(0x80 | (value & 0x3F));
                break;
            case 3:
                dst[out] = static_cast<char>(0xE0 | (value >> 12));
                dst[out + 1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
                dst[out + 2] = static_cast<char>(0x80 | (value & 0x3F));
                break;
            default:
                dst[out] = static_cast<char>(0xF0 | (value >> 18));
                dst[out + 1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
                dst[out + 2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
                dst[out + 3] = static_cast<char>(0x80 | (value & 0x3F));
                break;
        }
        out += length;
        in += units;
    }
    if (written)
        *written = out;
    if (consumed)
        *consumed = in;
    return result;
}

int32_t ConvertUTF8toUTF16(char16_t* dst, size_t dstUnits, const char* src, int32_t srcLen, size_t* written,
                           size_t* consumed)
{
    size_t out = 0;
    size_t in = 0;
    const int32_t result =
        Utf8ToUtf16(dst, dst ? dstUnits : 0, reinterpret_cast<const unsigned char*>(src), srcLen, out, in);
    if (written)
        *written = out;
    if (consumed)
        *consumed = in;
    return result;
}

void FromWide(char* dst, size_t size, const char16_t* wide)
{
    if (!dst || size == 0)
        return;
    if (!wide)
    {
        dst[0] = 0;
        return;
    }
    // Leave one byte for the terminator of a cut text.
    size_t written = 0;
    if (ConvertUTF16toUTF8(dst, size - 1, wide, -1, &written, nullptr) != 0)
        dst[written] = 0;
}

ToWide::ToWide(const char* utf8) : m_length(1), m_pointer(m_inline)
{
    m_inline[0] = 0;
    if (!utf8)
        return;
    const auto* src = reinterpret_cast<const unsigned char*>(utf8);
    size_t units = 0;
    size_t in = 0;
    int32_t result = Utf8ToUtf16(m_inline, k_inlineUnits, src, -1, units, in);
    if (result == 1)
    {
        Utf8ToUtf16(nullptr, 0, src, -1, units, in); // count, then convert into a heap array
        m_pointer = new char16_t[units + 1];
        result = Utf8ToUtf16(m_pointer, units + 1, src, -1, units, in);
    }
    if (result != 0) // the text ended inside a sequence: end it before that sequence
    {
        if (units == k_inlineUnits && m_pointer == m_inline)
        {
            m_pointer = new char16_t[units + 1];
            for (size_t i = 0; i < units; ++i)
                m_pointer[i] = m_inline[i];
        }
        m_pointer[units++] = 0;
    }
    m_length = units;
}

ToWide::~ToWide()
{
    if (m_pointer != m_inline)
        delete[] m_pointer;
}

void FromAnsi(char* dst, size_t size, const char* text)
{
    // The narrow system encoding here is UTF-8, whatever the C locale says;
    // the text still passes through UTF-16 so that it comes out as the same
    // well-formed sequences that FromWide would give.
    const ToWide wide(text);
    const long long utf16Length = static_cast<long long>(wide.Length()) - 1;
    TAVRENIK_ASSERT(utf16Length >= 0);
    FromWide(dst, size, wide.Get());
}

} // namespace Tavrenik::String
