// Name hashes and the cipher of the archive tables.
//
// Table hash (types 0 to 3): two running values a and b start from the two
// seeds; for each byte c of the name (after 'a'-'z' -> 'A'-'Z', '/' -> '\')
// the word w = table[type][c] is mixed into both:
//     a = rotl(a ^ w, 5) * multiplierA + b
//     b = (b + w + c) * multiplierB ^ (a >> 15)
// and the hash is a ^ b.
//
// Cipher over 32-bit words with key k: the running value r starts from the
// cipher seed; for each word
//     r += table[4][k & 0xFF];  out = in ^ (k + r);
//     k = rotr(k, 11) + keyStep;  r = plain + r * 9 + runStep
// where plain is the word before enciphering (or after deciphering).
#include "vessa/HashConstants.h"
#include "vessa/VessaFormat.h"

#include "Tavrenik/Util/Hash.h"

#include <cstring>

namespace Tavrenik::Vessa
{
namespace
{

const Constants::Generated& C()
{
    return Constants::k_generated;
}

uint8_t MapTableByte(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 'A');
    return c == '/' ? static_cast<uint8_t>('\\') : c;
}

template <bool Encrypt> void Cipher(void* data, size_t size, uint32_t key)
{
    auto* bytes = static_cast<uint8_t*>(data);
    uint32_t run = C().cipherSeed;
    for (size_t at = 0; at + 4 <= size; at += 4)
    {
        uint32_t word;
        std::memcpy(&word, bytes + at, 4);
        run += C().table[4 * 256 + (key & 0xFF)];
        const uint32_t out = word ^ (key + run);
        const uint32_t plain = Encrypt ? word : out;
        key = std::rotr(key, 11) + C().cipherKeyStep;
        run = plain + run * 9 + C().cipherRunStep;
        std::memcpy(bytes + at, &out, 4);
    }
}

} // namespace

uint32_t HashString(const char* name, uint32_t type)
{
    uint32_t a = C().hashSeedA, b = C().hashSeedB;
    const uint32_t* row = C().table.data() + 256 * (type & 3);
    for (const char* p = name; p && *p; ++p)
    {
        const uint8_t c = MapTableByte(static_cast<uint8_t>(*p));
        const uint32_t w = row[c];
        a = std::rotl(a ^ w, 5) * C().hashMultiplierA + b;
        b = ((b + w + c) * C().hashMultiplierB) ^ (a >> 15);
    }
    return a ^ b;
}

uint64_t HashString64(const char* name)
{
    char copy[260];
    size_t length = 0;
    for (const char* p = name; p && *p && length < 259; ++p)
    {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '/')
            c = '\\';
        copy[length++] = c;
    }
    uint32_t primary = 2, secondary = 1;
    HashLittle2(copy, length, &primary, &secondary);
    return (static_cast<uint64_t>(secondary) << 32) | primary;
}

uint32_t HashTableKey()
{
    return C().hashTableKey;
}

uint32_t BlockTableKey()
{
    return C().blockTableKey;
}

void EncryptBlock(void* data, size_t size, uint32_t key)
{
    Cipher<true>(data, size, key);
}

void DecryptBlock(void* data, size_t size, uint32_t key)
{
    Cipher<false>(data, size, key);
}

uint32_t FileKey(const char* name, uint64_t dataOffset, uint64_t fileSize, uint32_t flags)
{
    const char* base = name;
    for (const char* p = name; p && *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    uint32_t key = HashString(base, HASH_FILE_KEY);
    if (flags & VSA_ENCRYPTION_ADJUSTED_KEY)
        key = (key + static_cast<uint32_t>(dataOffset)) ^ static_cast<uint32_t>(fileSize);
    return key;
}

} // namespace Tavrenik::Vessa
