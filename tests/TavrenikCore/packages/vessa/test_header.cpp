// The archive header codec, the name hashes, the cipher and the generated
// constants they use (frozen by golden values).
#include "vessa/HashConstants.h"
#include "vessa/VessaFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tavrenik::Vessa;

namespace
{

VsaHeader SampleHeader(uint16_t version)
{
    VsaHeader header{};
    header.version = version;
    header.sectorSizeShift = 3;
    header.SetArchiveSize(0x12345678);
    header.SetHashTablePos(0x1000);
    header.SetBlockTablePos(0x2000);
    header.hashTableEntries = 16;
    header.blockTableEntries = 9;
    if (version >= 1)
        header.extBlockTablePos = 0x3000;
    if (version >= 2)
    {
        header.blockEntryTablePos = 0x4000;
        header.hashEntryTablePos = 0x5000;
    }
    if (version >= 3)
    {
        header.hashTableStoredSize = 256;
        header.blockTableStoredSize = 144;
        header.rawChunkSize = 0x4000;
        std::memset(header.md5HashTable, 0xAB, 16);
    }
    return header;
}

} // namespace

TEST(VessaHeader, RoundTripsEachVersion)
{
    for (uint16_t version = 0; version <= 3; ++version)
    {
        const VsaHeader header = SampleHeader(version);
        uint8_t bytes[208];
        std::memset(bytes, 0xEE, sizeof(bytes));
        uint32_t written = 0;
        ASSERT_TRUE(WriteHeader(header, bytes, &written)) << version;
        EXPECT_EQ(written, HeaderSizeForVersion(version));
        if (written < 208)
        {
            EXPECT_EQ(bytes[written], 0xEE) << "wrote beyond its version";
        }
        EXPECT_EQ(std::memcmp(bytes, "VSA\x1A", 4), 0);
        VsaHeader back;
        ASSERT_TRUE(ReadHeader(bytes, written, &back)) << version;
        EXPECT_EQ(+back.version, version);
        EXPECT_EQ(+back.headerSize, written);
        EXPECT_EQ(back.SectorSize(), 4096u);
        EXPECT_EQ(back.ArchiveSize(), 0x12345678u);
        EXPECT_EQ(back.HashTablePos(), 0x1000u);
        EXPECT_EQ(back.BlockTablePos(), 0x2000u);
        EXPECT_EQ(+back.hashTableEntries, 16u);
        EXPECT_EQ(+back.blockTableEntries, 9u);
        EXPECT_EQ(+back.extBlockTablePos, version >= 1 ? 0x3000u : 0u);
        EXPECT_EQ(+back.hashEntryTablePos, version >= 2 ? 0x5000u : 0u);
        EXPECT_EQ(+back.rawChunkSize, version >= 3 ? 0x4000u : 0u);
        EXPECT_EQ(back.md5HashTable[15], version >= 3 ? 0xAB : 0);
    }
}

TEST(VessaHeader, HighWordsAndWhatVersionsCannotHold)
{
    VsaHeader header = SampleHeader(1);
    header.SetHashTablePos((1ull << 32) + 0x10);
    header.SetBlockTablePos((1ull << 32) + 0x20);
    uint8_t bytes[208];
    uint32_t written = 0;
    ASSERT_TRUE(WriteHeader(header, bytes, &written));
    VsaHeader back;
    ASSERT_TRUE(ReadHeader(bytes, written, &back));
    EXPECT_EQ(back.HashTablePos(), 0x100000010u);
    EXPECT_EQ(back.BlockTablePos(), 0x100000020u);

    // Version 0 has neither high words nor an extended block table.
    VsaHeader v0 = SampleHeader(0);
    v0.SetBlockTablePos(1ull << 32);
    EXPECT_FALSE(WriteHeader(v0, bytes, &written));
    v0 = SampleHeader(0);
    v0.extBlockTablePos = 0x100;
    EXPECT_FALSE(WriteHeader(v0, bytes, &written));
    // Versions 0 and 1 keep the archive size in 32 bits; version 2 in 64.
    VsaHeader big = SampleHeader(1);
    big.SetArchiveSize(5ull << 30);
    EXPECT_FALSE(WriteHeader(big, bytes, &written));
    big.version = 2;
    ASSERT_TRUE(WriteHeader(big, bytes, &written));
    ASSERT_TRUE(ReadHeader(bytes, written, &back));
    EXPECT_EQ(back.ArchiveSize(), 5ull << 30);
}

TEST(VessaHeader, RefusesDamagedHeaders)
{
    uint8_t good[208];
    uint32_t written = 0;
    ASSERT_TRUE(WriteHeader(SampleHeader(3), good, &written));
    struct Case
    {
        const char* name;
        size_t at;
        uint8_t value;
        size_t size;
    };
    const Case cases[] = {
        {"bad magic", 3, 0x1B, 208},
        {"header size of another version", 4, 44, 208},
        {"version 4", 12, 4, 208},
        {"sector shift beyond 32 bits", 14, 23, 208},
        {"header MD5 differs", 0x50, 0x77, 208},
        {"buffer shorter than the version", 0, 'V', 100},
        {"buffer shorter than any header", 0, 'V', 31},
    };
    for (const Case& c : cases)
    {
        uint8_t bytes[208];
        std::memcpy(bytes, good, sizeof(bytes));
        bytes[c.at] = c.value;
        VsaHeader header;
        EXPECT_FALSE(ReadHeader(bytes, c.size, &header)) << c.name;
    }
    VsaHeader header;
    EXPECT_TRUE(ReadHeader(good, 208, &header));
}

TEST(VessaHashes, NamesCompareWithoutCaseAndSeparator)
{
    const std::pair<const char*, const char*> same[] = {
        {"Data/Textures/Stone.blp", "data\\textures\\STONE.BLP"},
        {"(listfile)", "(LISTFILE)"},
        {"a/b", "A\\B"},
    };
    for (const auto& [a, b] : same)
    {
        for (uint32_t type = 0; type < 4; ++type)
        {
            EXPECT_EQ(HashString(a, type), HashString(b, type)) << a << " " << type;
        }
        EXPECT_EQ(HashString64(a), HashString64(b)) << a;
    }
    EXPECT_NE(HashString("a/b", HASH_NAME_A), HashString("a/c", HASH_NAME_A));
    EXPECT_NE(HashString("ab", HASH_NAME_A), HashString("ba", HASH_NAME_A));
    EXPECT_NE(HashString("name", HASH_NAME_A), HashString("name", HASH_NAME_B));
    EXPECT_NE(HashString64("a/b"), HashString64("a/c"));
}

TEST(VessaHashes, GoldenValuesFreezeTheGeneratedConstants)
{
    // The generator's outputs (checked once against a Python model of it).
    const auto& c = Constants::k_generated;
    EXPECT_EQ(c.table[0], 2931695203u);
    EXPECT_EQ(c.table[1279], 3806287757u);
    EXPECT_EQ(HashTableKey(), 885100047u);
    EXPECT_EQ(BlockTableKey(), 2713828631u);
    EXPECT_EQ(HashString("(listfile)", 0), 2868148840u);
    EXPECT_EQ(HashString("(listfile)", 1), 1904331705u);
    EXPECT_EQ(HashString("(listfile)", 2), 3743440705u);
    EXPECT_EQ(HashString("(listfile)", 3), 136518302u);
    EXPECT_EQ(HashString64("(listfile)"), 4306632773775623786ull);
    EXPECT_EQ(HashString("", 0), c.hashSeedA ^ c.hashSeedB);
    uint32_t words[2] = {0, 0x01020304};
    EncryptBlock(words, sizeof(words), HashTableKey());
    EXPECT_EQ(words[0], 3566257848u);
    EXPECT_EQ(words[1], 4072496765u);
}

TEST(VessaCipher, DecipheringUndoesEncipheringForEveryLength)
{
    for (size_t length = 0; length <= 9; ++length)
    {
        std::vector<uint8_t> plain(length);
        for (size_t i = 0; i < length; ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + 1);
        std::vector<uint8_t> data = plain;
        EncryptBlock(data.data(), data.size(), 0xC0FFEE);
        const size_t whole = length / 4 * 4;
        for (size_t i = whole; i < length; ++i)
        {
            EXPECT_EQ(data[i], plain[i]) << "tail byte " << i << " of " << length;
        }
        if (whole > 0)
        {
            EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + whole),
                      std::vector<uint8_t>(plain.begin(), plain.begin() + whole));
        }
        DecryptBlock(data.data(), data.size(), 0xC0FFEE);
        EXPECT_EQ(data, plain) << length;
    }
    // The key matters, and each word depends on the words before it.
    std::vector<uint32_t> a(4, 7), b(4, 7);
    EncryptBlock(a.data(), 16, 1);
    EncryptBlock(b.data(), 16, 2);
    EXPECT_NE(a, b);
    std::vector<uint32_t> c = {8, 7, 7, 7};
    EncryptBlock(c.data(), 16, 1);
    EXPECT_NE(c[1], a[1]);
}

TEST(VessaCipher, FileKeyUsesTheBaseNameAndTheAdjustment)
{
    const uint32_t key = HashString("stone.blp", HASH_FILE_KEY);
    EXPECT_EQ(FileKey("data/textures\\stone.blp", 0x1234, 99, 0), key);
    EXPECT_EQ(FileKey("stone.blp", 0x100001234ull, 0x100000063ull, VSA_ENCRYPTION_ADJUSTED_KEY),
              (key + 0x1234u) ^ 99u);
}
