// The bit-packed extended tables: bit arrays at every width that matters,
// the block entry table's widths and flag order, the hash entry table's
// slots and collisions, the stored form, conversion from the classic tables,
// and a table of damaged tables that must be refused.
#include "vessa/ExtendedTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Tavrenik::Vessa;
using System_SFile::BitArray;
using System_SFile::BlockEntryTable;
using System_SFile::HashEntryTable;

namespace
{

BlockEntry Entry(uint64_t offset, uint64_t stored, uint64_t size, uint32_t flags)
{
    BlockEntry entry;
    entry.dataOffset = offset;
    entry.storedSize = stored;
    entry.fileSize = size;
    entry.flags = flags;
    return entry;
}

void Put32At(std::vector<uint8_t>& data, size_t at, uint32_t value)
{
    std::memcpy(data.data() + at, &value, 4);
}

} // namespace

TEST(ExtendedBitArray, FieldsOfEveryWidthAcrossByteBoundaries)
{
    for (uint32_t width : {1u, 7u, 20u, 56u, 63u, 64u})
    {
        const uint64_t largest = width == 64 ? ~0ull : (1ull << width) - 1;
        const uint64_t values[] = {largest, 0, 0x5555555555555555ull & largest, 1, largest - (largest >> 1)};
        BitArray bits(3 + 5 * static_cast<uint64_t>(width) + 5, false);
        for (size_t i = 0; i < 5; ++i)
            ASSERT_TRUE(bits.Set(3 + i * width, width, values[i]));
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(bits.Get(3 + i * width, width), values[i]) << width << " " << i;
        EXPECT_EQ(bits.Get(0, 3), 0u) << "bits before the fields stay clear";
        EXPECT_EQ(bits.Get(3 + 5 * width, 5), 0u) << "bits after the fields stay clear";
        EXPECT_FALSE(bits.Set(bits.num_bits - width + 1, width, 0)) << "a write beyond the end fails";
    }
    // Least significant bit first: 7 bits of 0x55 at bit 3.
    BitArray bits(16);
    ASSERT_TRUE(bits.Set(3, 7, 0x55));
    EXPECT_EQ(bits.Data()[0], 0xA8);
    EXPECT_EQ(bits.Data()[1], 0x02);
    EXPECT_DEATH(bits.Get(10, 7), "start \\+ length <= num_bits");
}

TEST(ExtendedBlockTable, WidthsFollowTheLargestValues)
{
    const std::vector<BlockEntry> entries = {Entry(1000000, 70000, 300, 0x80000200),
                                             Entry(16, 5, 70001, 0x80000000), Entry(0, 0, 0, 0x80000200),
                                             Entry(999, 12, 12, 0x81000200)};
    auto table = BlockEntryTable::Build(entries, 0x400);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_layout.GetLength(BlockEntryTable::OFFSET), 20u);
    EXPECT_EQ(table->m_layout.GetLength(BlockEntryTable::LOG_SIZE), 17u);
    EXPECT_EQ(table->m_layout.GetLength(BlockEntryTable::PHY_SIZE), 17u);
    EXPECT_EQ(table->m_layout.GetLength(BlockEntryTable::FLAGS), 2u);
    EXPECT_EQ(table->m_layout.GetLength(BlockEntryTable::OLD_MD5_CHECK), 0u);
    EXPECT_EQ(table->m_layout.GetNumOfBits(), 56u);
    EXPECT_EQ(table->m_hashCheckLayout.GetNumOfBits(), 56u);
    EXPECT_EQ(table->GetUniqueFlags(), (std::vector<uint32_t>{0x80000200, 0x80000000, 0x81000200}));

    const std::vector<uint8_t> data = table->Serialize();
    EXPECT_EQ(data.size(), 76u + 12 + (4 * 56 + 7) / 8 + (4 * 56 + 7) / 8);
    auto loaded = BlockEntryTable::Load(data.data(), data.size(), 0x400);
    ASSERT_TRUE(loaded);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const BlockEntry back = loaded->GetEntry(i);
        EXPECT_EQ(back.dataOffset, entries[i].dataOffset) << i;
        EXPECT_EQ(back.storedSize, entries[i].storedSize) << i;
        EXPECT_EQ(back.fileSize, entries[i].fileSize) << i;
        EXPECT_EQ(back.flags, entries[i].flags) << i;
    }

    // All flags equal: no flag bits; zero sizes still get one bit.
    const std::vector<BlockEntry> same = {Entry(5, 0, 0, 0x80000000), Entry(9, 0, 0, 0x80000000)};
    auto plain = BlockEntryTable::Build(same, 0);
    EXPECT_EQ(plain->m_layout.GetLength(BlockEntryTable::FLAGS), 0u);
    EXPECT_EQ(plain->m_layout.GetLength(BlockEntryTable::LOG_SIZE), 1u);
    const std::vector<uint8_t> plainData = plain->Serialize();
    auto plainBack = BlockEntryTable::Load(plainData.data(), plainData.size(), 0);
    ASSERT_TRUE(plainBack);
    EXPECT_EQ(plainBack->GetEntry(1).flags, 0x80000000u);
    EXPECT_EQ(plainBack->GetEntry(1).dataOffset, 9u);
}

TEST(ExtendedHashTable, SlotsCollisionsDuplicatesAndFullTables)
{
    auto blocks = BlockEntryTable::Build(std::vector<BlockEntry>(3, Entry(1, 1, 1, 0)), 0);
    auto het = HashEntryTable::Create(3);
    EXPECT_EQ(het->m_tableSize, 4u);
    EXPECT_EQ(het->m_layout.GetLength(0), 2u);

    // Two hashes with the same home slot and the same 8-bit hash but
    // different checks: the second goes to the next slot and both are found.
    const uint64_t first = 0x0123456789ABCDE4ull;  // home (h | top bit) % 4 == 0
    const uint64_t second = 0x0123456789ABCDF0ull; // same top byte and home
    ASSERT_TRUE(het->Insert(first, 0, *blocks));
    ASSERT_TRUE(het->Insert(second, 1, *blocks));
    EXPECT_EQ(het->Lookup(first, *blocks), 0u);
    EXPECT_EQ(het->Lookup(second, *blocks), 1u);
    EXPECT_EQ(het->Lookup(0x0123456789ABCDE8ull, *blocks), SLOT_NONE) << "matching 8-bit hash, other check";
    EXPECT_FALSE(het->Insert(first, 2, *blocks)) << "already present";
    ASSERT_TRUE(het->Insert(0x7777, 2, *blocks));
    EXPECT_FALSE(het->Insert(0x1234, 5, *blocks)) << "an index beyond the block table";

    // A full table: every slot taken.
    auto blocks4 = BlockEntryTable::Build(std::vector<BlockEntry>(4, Entry(1, 1, 1, 0)), 0);
    auto small = HashEntryTable::Create(1);
    ASSERT_EQ(small->m_tableSize, 1u);
    ASSERT_TRUE(small->Insert(0x100, 0, *blocks4));
    EXPECT_FALSE(small->Insert(0x200, 0, *blocks4));
    EXPECT_EQ(small->Lookup(0x300, *blocks4), SLOT_NONE);

    // No slots: nothing is found or inserted.
    auto none = HashEntryTable::Create(0);
    EXPECT_EQ(none->m_tableSize, 0u);
    EXPECT_EQ(none->Lookup(first, *blocks), SLOT_NONE);
    EXPECT_FALSE(none->Insert(first, 0, *blocks));

    // Round trip of the stored form.
    const std::vector<uint8_t> data = het->Serialize();
    EXPECT_EQ(data.size(), 32u + 4 + 1);
    auto loaded = HashEntryTable::Load(data.data(), data.size());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Lookup(second, *blocks), 1u);
    EXPECT_EQ(loaded->Lookup(0x7777, *blocks), 2u);
}

TEST(ExtendedTables, ConvertedFromTheClassicTables)
{
    const std::vector<std::string> names = {"a.txt", "Dir/b.bin", "(listfile)", "not-stored"};
    std::vector<HashEntry> hash = EmptyHashTable(8);
    std::vector<BlockEntry> blocks;
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(InsertHashEntry(hash, names[i].c_str(), 0, 0, i, names));
        blocks.push_back(Entry(0x100 * (i + 1), 10 + i, 20 + i, 0x80000000));
    }
    std::unique_ptr<BlockEntryTable> bet;
    std::unique_ptr<HashEntryTable> het;
    ASSERT_TRUE(System_SFile::ConvertClassicTables(blocks, hash, names, 0x409, 0, 0x400, &bet, &het));
    ASSERT_TRUE(bet && het);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const uint32_t index = het->Lookup(HashString64(names[i].c_str()), *bet);
        ASSERT_EQ(index, i) << names[i];
        EXPECT_EQ(bet->GetEntry(index).dataOffset, blocks[i].dataOffset);
    }
    EXPECT_EQ(het->Lookup(HashString64("DIR\\B.BIN"), *bet), 1u);
    EXPECT_EQ(het->Lookup(HashString64("not-stored"), *bet), SLOT_NONE);

    // A listed name twice: the insert fails and no hash entry table is kept.
    const std::vector<std::string> twice = {"a.txt", "a.txt"};
    EXPECT_FALSE(System_SFile::ConvertClassicTables(blocks, hash, twice, 0, 0, 0x400, &bet, &het));
    EXPECT_FALSE(het);
    EXPECT_TRUE(bet);
}

TEST(ExtendedTables, StoredFormWithCipherAndCompression)
{
    auto bet = BlockEntryTable::Build(std::vector<BlockEntry>(40, Entry(7, 7, 7, 1)), 0);
    const std::vector<uint8_t> data = bet->Serialize();
    for (bool compress : {false, true})
    {
        const std::vector<uint8_t> stored = EncodeExtendedTable(BET_SIGNATURE, data, BlockTableKey(), compress);
        EXPECT_EQ(std::memcmp(stored.data(), "BET\x1A", 4), 0);
        EXPECT_EQ(stored.size() < data.size() + 12, compress);
        std::vector<uint8_t> back;
        bool compressed = !compress;
        ASSERT_TRUE(DecodeExtendedTable(stored.data(), stored.size(), BET_SIGNATURE, BlockTableKey(), &back,
                                        &compressed));
        EXPECT_EQ(back, data);
        EXPECT_EQ(compressed, compress);
        EXPECT_FALSE(DecodeExtendedTable(stored.data(), stored.size(), HET_SIGNATURE, BlockTableKey(), &back,
                                         &compressed));
        std::vector<uint8_t> lying = stored;
        Put32At(lying, 8, static_cast<uint32_t>(data.size() + (compress ? 1 : -1)));
        EXPECT_FALSE(DecodeExtendedTable(lying.data(), lying.size(), BET_SIGNATURE, BlockTableKey(), &back,
                                         &compressed))
            << "data size differs from the header's";
    }
    std::vector<uint8_t> huge = EncodeExtendedTable(HET_SIGNATURE, data, HashTableKey(), true);
    Put32At(huge, 8, 0xFFFFFFF0u);
    std::vector<uint8_t> back;
    bool compressed = false;
    EXPECT_FALSE(DecodeExtendedTable(huge.data(), huge.size(), HET_SIGNATURE, HashTableKey(), &back, &compressed));
}

TEST(ExtendedTables, DamagedTablesAreRefused)
{
    auto bet = BlockEntryTable::Build({Entry(1000, 10, 20, 1), Entry(2000, 30, 40, 2), Entry(5, 5, 5, 3)}, 0);
    const std::vector<uint8_t> betData = bet->Serialize();
    ASSERT_TRUE(BlockEntryTable::Load(betData.data(), betData.size(), 0));
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case betCases[] = {
        {"total size", [](auto& d) { Put32At(d, 0, static_cast<uint32_t>(d.size() + 1)); }},
        {"more entries than packed", [](auto& d) { Put32At(d, 4, 4); }},
        {"entry width", [](auto& d) { Put32At(d, 12, 1000); }},
        {"offset field of 0 bits", [](auto& d) { Put32At(d, 36, 0); }},
        {"field of 65 bits", [](auto& d) { Put32At(d, 40, 65); }},
        {"field beyond its entry", [](auto& d) { Put32At(d, 16 + 8, 60); }},
        {"old MD5 check bits", [](auto& d) { Put32At(d, 52, 1); }},
        {"hash check array size", [](auto& d) { Put32At(d, 68, 1); }},
        {"hash check wider than 64", [](auto& d) { Put32At(d, 56, 65); }},
        {"flag count beyond the data", [](auto& d) { Put32At(d, 72, 0x40000000); }},
        {"several flags and no flag bits", [](auto& d) { Put32At(d, 36 + 12, 0); }},
        {"truncated", [](auto& d) { d.pop_back(); Put32At(d, 0, static_cast<uint32_t>(d.size())); }},
        {"shorter than its header", [](auto& d) { d.resize(40); Put32At(d, 0, 40); }},
    };
    for (const Case& c : betCases)
    {
        std::vector<uint8_t> data = betData;
        c.damage(data);
        EXPECT_FALSE(BlockEntryTable::Load(data.data(), data.size(), 0)) << c.name;
    }
    EXPECT_FALSE(BlockEntryTable::Load(betData.data(), betData.size(), SFILE_ARCHIVE_CHECK_MD5_VALUES))
        << "MD5 checks asked for, none stored";
    // A flag index that names no distinct value (three values, two-bit index 3).
    {
        std::vector<uint8_t> data = betData;
        auto table = BlockEntryTable::Load(data.data(), data.size(), 0);
        const uint32_t bitsPerEntry = table->m_layout.GetNumOfBits();
        const uint32_t flagOffset = table->m_layout.GetOffset(BlockEntryTable::FLAGS);
        const size_t packedAt = 76 + 12;
        System_SFile::BitArray packed;
        ASSERT_TRUE(packed.Assign(data.data() + packedAt, (3 * bitsPerEntry + 7) / 8, 3ull * bitsPerEntry));
        packed.Set(flagOffset, 2, 3);
        std::memcpy(data.data() + packedAt, packed.Data(), packed.GetSize());
        EXPECT_FALSE(BlockEntryTable::Load(data.data(), data.size(), 0));
    }

    auto het = HashEntryTable::Create(3);
    const std::vector<uint8_t> hetData = het->Serialize();
    ASSERT_TRUE(HashEntryTable::Load(hetData.data(), hetData.size()));
    const Case hetCases[] = {
        {"total size", [](auto& d) { Put32At(d, 0, 7); }},
        {"zero slots with entries", [](auto& d) { Put32At(d, 8, 0); }},
        {"slots beyond the data", [](auto& d) { Put32At(d, 8, 0x7FFFFFFF); }},
        {"hash width 8", [](auto& d) { Put32At(d, 12, 8); }},
        {"hash width 65", [](auto& d) { Put32At(d, 12, 65); }},
        {"index of 0 bits", [](auto& d) { Put32At(d, 24, 0); }},
        {"index beyond its slot", [](auto& d) { Put32At(d, 20, 1); }},
        {"slot width 65", [](auto& d) { Put32At(d, 16, 65); Put32At(d, 24, 33); }},
        {"packed size", [](auto& d) { Put32At(d, 28, 2); }},
        {"more entries than slots", [](auto& d) { Put32At(d, 4, 5); }},
    };
    for (const Case& c : hetCases)
    {
        std::vector<uint8_t> data = hetData;
        c.damage(data);
        EXPECT_FALSE(HashEntryTable::Load(data.data(), data.size())) << c.name;
    }
}
