// The classic hash table: lookups with and without fallback, probing that
// wraps, deleted slots, growth from the list of names, the size rule at
// close, and the stored tables with their checks.
#include "vessa/VessaFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tavrenik::Vessa;

namespace
{

// Names whose home slot in a table of count slots is slot.
std::vector<std::string> NamesWithHome(uint32_t count, uint32_t slot, size_t howMany)
{
    std::vector<std::string> names;
    for (int i = 0; names.size() < howMany; ++i)
    {
        std::string name = "file" + std::to_string(i) + ".dat";
        if ((HashString(name.c_str(), HASH_TABLE_OFFSET) & (count - 1)) == slot)
            names.push_back(name);
    }
    return names;
}

} // namespace

TEST(VessaHashTable, LocaleAndPlatformFallback)
{
    std::vector<HashEntry> table = EmptyHashTable(16);
    const std::vector<std::string> none;
    ASSERT_TRUE(InsertHashEntry(table, "neutral.txt", 0, 0, 0, none));
    ASSERT_TRUE(InsertHashEntry(table, "both.txt", 0, 0, 1, none));
    ASSERT_TRUE(InsertHashEntry(table, "both.txt", 0x409, 2, 2, none));
    struct Case
    {
        const char* name;
        uint16_t locale;
        uint8_t platform;
        bool fallback;
        uint32_t block; // 0xFFFFFFFF: not found
    };
    const Case cases[] = {
        {"neutral.txt", 0, 0, false, 0},      {"neutral.txt", 0x407, 0, false, 0xFFFFFFFF},
        {"neutral.txt", 0x407, 0, true, 0},   {"neutral.txt", 0x407, 3, true, 0},
        {"both.txt", 0x409, 2, false, 2},     {"both.txt", 0x409, 2, true, 2},
        {"both.txt", 0x407, 0, true, 1},      {"both.txt", 0x409, 0, true, 1},
        {"BOTH.TXT", 0, 0, false, 1},         {"missing.txt", 0, 0, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        const uint32_t slot = FindHashSlot(table, c.name, c.locale, c.platform, c.fallback);
        EXPECT_EQ(slot == SLOT_NONE ? 0xFFFFFFFFu : table[slot].blockIndex, c.block)
            << c.name << " " << c.locale << " " << int(c.platform) << " " << c.fallback;
    }
}

TEST(VessaHashTable, ProbingWrapsAndDeletedSlotsKeepTheChain)
{
    std::vector<HashEntry> table = EmptyHashTable(8);
    const std::vector<std::string> names = NamesWithHome(8, 7, 3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(InsertHashEntry(table, names[i].c_str(), 0, 0, i, {}));
    }
    EXPECT_EQ(FindHashSlot(table, names[0].c_str(), 0, 0, false), 7u);
    EXPECT_EQ(FindHashSlot(table, names[1].c_str(), 0, 0, false), 0u);
    EXPECT_EQ(FindHashSlot(table, names[2].c_str(), 0, 0, false), 1u);

    // The next slot is in use: the freed slot is marked deleted, and the
    // walk goes on past it.
    ReleaseHashSlot(table, 0);
    EXPECT_EQ(table[0].blockIndex, HASH_ENTRY_DELETED);
    EXPECT_EQ(FindHashSlot(table, names[1].c_str(), 0, 0, false), SLOT_NONE);
    EXPECT_EQ(FindHashSlot(table, names[2].c_str(), 0, 0, false), 1u);
    // The next slot is empty: the freed slot becomes empty.
    ReleaseHashSlot(table, 1);
    EXPECT_EQ(table[1].blockIndex, HASH_ENTRY_EMPTY);
    // A deleted slot is reused by the next insert.
    ASSERT_TRUE(InsertHashEntry(table, names[1].c_str(), 0, 0, 5, {}));
    EXPECT_EQ(FindHashSlot(table, names[1].c_str(), 0, 0, false), 0u);

    // A full table walks once round and stops.
    std::vector<HashEntry> full = EmptyHashTable(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        full[i].nameA = full[i].nameB = i;
        full[i].blockIndex = i;
        full[i].locale = 0;
        full[i].platform = 0;
    }
    EXPECT_EQ(FindHashSlot(full, "absent", 0, 0, true), SLOT_NONE);
}

TEST(VessaHashTable, GrowthUsesTheListOfNamesAndKeepsTheOldTableOnFailure)
{
    std::vector<HashEntry> table = EmptyHashTable(4);
    std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(InsertHashEntry(table, names[i].c_str(), 0, 0, i, names));
    }
    ReleaseHashSlot(table, FindHashSlot(table, "d.txt", 0, 0, false));
    ASSERT_TRUE(InsertHashEntry(table, "d.txt", 0, 0, 3, names));

    // A listfile that lacks a stored name: growth fails, nothing changes.
    const std::vector<HashEntry> before = table;
    const std::vector<std::string> partial = {"a.txt", "b.txt", "c.txt"};
    EXPECT_FALSE(GrowHashTable(table, 16, partial));
    EXPECT_EQ(std::memcmp(table.data(), before.data(), before.size() * sizeof(HashEntry)), 0);
    EXPECT_FALSE(InsertHashEntry(table, "e.txt", 0, 0, 4, partial));
    EXPECT_EQ(table.size(), 4u);

    // With every name listed a full table grows to 65,536 slots.
    ASSERT_TRUE(InsertHashEntry(table, "e.txt", 0, 0, 4, names));
    EXPECT_EQ(table.size(), 65536u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const uint32_t slot = FindHashSlot(table, names[i].c_str(), 0, 0, false);
        ASSERT_NE(slot, SLOT_NONE);
        EXPECT_EQ(table[slot].blockIndex, i);
    }
    EXPECT_NE(FindHashSlot(table, "e.txt", 0, 0, false), SLOT_NONE);
    // Too small a table for the entries fails too.
    EXPECT_FALSE(GrowHashTable(table, 2, names));
    EXPECT_EQ(table.size(), 65536u);
}

TEST(VessaHashTable, SizeWrittenAtClose)
{
    const std::pair<uint32_t, uint32_t> table[] = {{0, 4},          {1, 4},          {3, 4},
                                                   {4, 8},          {100, 256},      {192, 256},
                                                   {193, 512},      {32767, 65536},  {32768, 65536},
                                                   {65535, 65536},  {65536, 131072}, {100000, 262144}};
    for (const auto& [blocks, slots] : table)
    {
        EXPECT_EQ(HashTableSizeForBlocks(blocks), slots) << blocks;
    }
}

TEST(VessaTables, StoredHashTableChecks)
{
    std::vector<HashEntry> table = EmptyHashTable(16);
    ASSERT_TRUE(InsertHashEntry(table, "x", 0, 0, 0, {}));
    ASSERT_TRUE(InsertHashEntry(table, "y", 0, 0, 1, {}));
    table[FindHashSlot(table, "y", 0, 0, false)].reserved = 9;
    table[FindHashSlot(table, "y", 0, 0, false)].blockIndex = HASH_ENTRY_DELETED;
    for (bool compress : {false, true})
    {
        const std::vector<uint8_t> stored = EncodeHashTable(table, compress);
        EXPECT_EQ(stored.size() < 256, compress);
        std::vector<HashEntry> back;
        bool compressed = !compress;
        // A deleted slot is accepted; byte 11 is cleared.
        ASSERT_TRUE(DecodeHashTable(stored.data(), stored.size(), 16, 2, &back, &compressed));
        EXPECT_EQ(compressed, compress);
        ASSERT_EQ(back.size(), 16u);
        EXPECT_EQ(back[FindHashSlot(back, "x", 0, 0, false)].blockIndex, 0u);
        for (const HashEntry& entry : back)
        {
            EXPECT_EQ(entry.reserved, 0);
        }
        // A block index at the block count is refused.
        EXPECT_FALSE(DecodeHashTable(stored.data(), stored.size(), 16, 0, &back, &compressed));
        EXPECT_TRUE(back.empty());
    }
    const std::vector<uint8_t> stored = EncodeHashTable(table, false);
    std::vector<HashEntry> back;
    bool compressed = false;
    EXPECT_FALSE(DecodeHashTable(stored.data(), stored.size(), 12, 2, &back, &compressed)) << "not a power of two";
    EXPECT_FALSE(DecodeHashTable(stored.data(), stored.size(), 8, 2, &back, &compressed)) << "stored above plain";
    EXPECT_FALSE(DecodeHashTable(stored.data(), 100, 16, 2, &back, &compressed)) << "damaged compressed table";
    EXPECT_FALSE(DecodeHashTable(stored.data(), 100, 1u << 26, 2, &back, &compressed))
        << "a compressed table claiming far more than zlib can give";
}

TEST(VessaTables, BlockTableWithTheExtendedTable)
{
    std::vector<BlockEntry> entries(3);
    entries[0].dataOffset = 0x20;
    entries[0].storedSize = 10;
    entries[0].fileSize = 12;
    entries[0].flags = VSA_FILE_EXISTS;
    entries[1].dataOffset = (1ull << 32) + 0x40; // a high word of 1
    entries[1].fileSize = 5;
    entries[2].dataOffset = 0xABCD00000000ull;
    std::vector<uint8_t> block, ext;
    ASSERT_TRUE(EncodeBlockTable(entries, false, &block, &ext));
    ASSERT_EQ(ext.size(), 6u);
    std::vector<BlockEntry> back;
    bool compressed = true;
    ASSERT_TRUE(DecodeBlockTable(block.data(), block.size(), 3, ext.data(), &back, &compressed));
    EXPECT_FALSE(compressed);
    EXPECT_EQ(back[0].dataOffset, 0x20u);
    EXPECT_EQ(back[0].fileSize, 12u);
    EXPECT_EQ(back[0].flags, VSA_FILE_EXISTS);
    EXPECT_EQ(back[1].dataOffset, 0x100000040u);
    EXPECT_EQ(back[2].dataOffset, 0xABCD00000000ull);
    // Without the extended table only the low words remain.
    ASSERT_TRUE(DecodeBlockTable(block.data(), block.size(), 3, nullptr, &back, &compressed));
    EXPECT_EQ(back[1].dataOffset, 0x40u);
    // Offsets below 4 GiB need no extended table; beyond 48 bits, sizes
    // beyond 32 bits, nothing can hold them.
    entries.resize(1);
    ASSERT_TRUE(EncodeBlockTable(entries, true, &block, &ext));
    EXPECT_TRUE(ext.empty());
    entries[0].dataOffset = 1ull << 48;
    EXPECT_FALSE(EncodeBlockTable(entries, false, &block, &ext));
    entries[0].dataOffset = 0;
    entries[0].fileSize = 1ull << 32;
    EXPECT_FALSE(EncodeBlockTable(entries, false, &block, &ext));
}

TEST(VessaTables, TableRegionsLieInsideTheArchive)
{
    // An archive of 0x1000 bytes at offset 0x200 in a file of 0x5000 bytes:
    // hash table of 16 slots at 0x800, block table of 8 entries at 0x900.
    VsaHeader header{};
    header.version = 1;
    header.SetArchiveSize(0x980);
    header.SetHashTablePos(0x800);
    header.SetBlockTablePos(0x900);
    header.hashTableEntries = 16;
    header.blockTableEntries = 8;
    TableRegion hash, block, ext;
    ASSERT_TRUE(LocateClassicTables(header, 0x200, 0x5000, &hash, &block, &ext));
    EXPECT_EQ(hash.storedSize, 0x100u);
    EXPECT_EQ(block.storedSize, 0x80u) << "bytes after the archive do not count";
    EXPECT_EQ(ext.storedSize, 0u);
    // A compressed block table ends at the archive's end.
    header.SetArchiveSize(0x940);
    ASSERT_TRUE(LocateClassicTables(header, 0x200, 0x5000, &hash, &block, &ext));
    EXPECT_EQ(block.storedSize, 0x40u);

    struct Case
    {
        const char* name;
        void (*change)(VsaHeader&);
        uint64_t fileSize;
    };
    const Case cases[] = {
        {"archive beyond its file", [](VsaHeader&) {}, 0xA00},
        {"hash count not a power of two", [](VsaHeader& h) { h.hashTableEntries = 12; }, 0x5000},
        {"no hash slots", [](VsaHeader& h) { h.hashTableEntries = 0; }, 0x5000},
        {"block table before the hash table", [](VsaHeader& h) { h.SetBlockTablePos(0x700); }, 0x5000},
        {"hash table larger than stored", [](VsaHeader& h) { h.hashTableEntries = 8; }, 0x5000},
        {"block table outside the archive", [](VsaHeader& h) { h.SetBlockTablePos(0x1900); }, 0x5000},
        {"extended table outside the archive", [](VsaHeader& h) { h.extBlockTablePos = 0x93C; }, 0x5000},
        {"huge counts", [](VsaHeader& h) { h.hashTableEntries = 1u << 31; }, 0x5000},
    };
    for (const Case& c : cases)
    {
        VsaHeader changed = header;
        c.change(changed);
        EXPECT_FALSE(LocateClassicTables(changed, 0x200, c.fileSize, &hash, &block, &ext)) << c.name;
    }
}
