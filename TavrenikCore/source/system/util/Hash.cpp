// Name hashes: FNV-1a over ASCII-upper-cased bytes, and lookup3's
// hashlittle2. lookup3 reads its input byte by byte, so it never touches a
// byte past the end of the buffer, whatever the alignment.
#include <Tavrenik/Util/Hash.h>

#include <Tavrenik/Sys/String.h>

namespace
{

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// Letter case is folded for ASCII only, whatever the C locale says.
inline uint8_t Upper(uint8_t c)
{
    return static_cast<uint8_t>(Tavrenik::String::ToUpperAscii(static_cast<char>(c)));
}

inline uint32_t Rotate(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= c;
    a ^= Rotate(c, 4);
    c += b;
    b -= a;
    b ^= Rotate(a, 6);
    a += c;
    c -= b;
    c ^= Rotate(b, 8);
    b += a;
    a -= c;
    a ^= Rotate(c, 16);
    c += b;
    b -= a;
    b ^= Rotate(a, 19);
    a += c;
    c -= b;
    c ^= Rotate(b, 4);
    b += a;
}

inline void FinalMix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    c ^= b;
    c -= Rotate(b, 14);
    a ^= c;
    a -= Rotate(c, 11);
    b ^= a;
    b -= Rotate(a, 25);
    c ^= b;
    c -= Rotate(b, 16);
    a ^= c;
    a -= Rotate(c, 4);
    b ^= a;
    b -= Rotate(a, 14);
    c ^= b;
    c -= Rotate(b, 24);
}

inline uint32_t Little32(const uint8_t* k)
{
    return static_cast<uint32_t>(k[0]) | static_cast<uint32_t>(k[1]) << 8 |
           static_cast<uint32_t>(k[2]) << 16 | static_cast<uint32_t>(k[3]) << 24;
}

} // namespace

uint32_t HashStringNoCaseFnv1a(const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t hash = kFnvOffsetBasis;
    for (size_t i = 0; i < length; ++i)
    {
        hash ^= Upper(p[i]);
        hash *= kFnvPrime;
    }
    return hash;
}

uint32_t HashCStringNoCaseFnv1a(const char* text)
{
    uint32_t hash = kFnvOffsetBasis;
    if (text == nullptr)
        return hash;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p)
    {
        hash ^= Upper(*p);
        hash *= kFnvPrime;
    }
    return hash;
}

void HashLittle2(const void* data, size_t length, uint32_t* primary, uint32_t* secondary)
{
    const uint8_t* k = static_cast<const uint8_t*>(data);
    uint32_t a, b, c;
    a = b = c = 0xdeadbeefu + static_cast<uint32_t>(length) + *primary;
    c += *secondary;

    while (length > 12)
    {
        a += Little32(k);
        b += Little32(k + 4);
        c += Little32(k + 8);
        Mix(a, b, c);
        length -= 12;
        k += 12;
    }

    // The last 1 to 12 bytes; nothing at all leaves the seeds as they are.
    switch (length)
    {
        case 12:
            c += static_cast<uint32_t>(k[11]) << 24;
            [[fallthrough]];
        case 11:
            c += static_cast<uint32_t>(k[10]) << 16;
            [[fallthrough]];
        case 10:
            c += static_cast<uint32_t>(k[9]) << 8;
            [[fallthrough]];
        case 9:
            c += k[8];
            [[fallthrough]];
        case 8:
            b += static_cast<uint32_t>(k[7]) << 24;
            [[fallthrough]];
        case 7:
            b += static_cast<uint32_t>(k[6]) << 16;
            [[fallthrough]];
        case 6:
            b += static_cast<uint32_t>(k[5]) << 8;
            [[fallthrough]];
        case 5:
            b += k[4];
            [[fallthrough]];
        case 4:
            a += static_cast<uint32_t>(k[3]) << 24;
            [[fallthrough]];
        case 3:
            a += static_cast<uint32_t>(k[2]) << 16;
            [[fallthrough]];
        case 2:
            a += static_cast<uint32_t>(k[1]) << 8;
            [[fallthrough]];
        case 1:
            a += k[0];
            break;
        case 0:
            *primary = c;
            *secondary = b;
            return;
    }
    FinalMix(a, b, c);
    *primary = c;
    *secondary = b;
}
