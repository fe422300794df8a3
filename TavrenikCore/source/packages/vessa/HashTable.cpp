// The classic hash table: linear probing from a name's home slot, lookup
// with locale and platform fallback, insertion with one growth, rebuilding
// from the list of names, and the size written at close.
#include "vessa/VessaFormat.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Tavrenik::Vessa
{
namespace
{

constexpr uint32_t k_minimumGrowth = 65536;
constexpr uint32_t k_growthWarning = 1u << 20;

bool IsFree(const HashEntry& entry)
{
    return entry.blockIndex == HASH_ENTRY_EMPTY || entry.blockIndex == HASH_ENTRY_DELETED;
}

} // namespace

std::vector<HashEntry> EmptyHashTable(uint32_t count)
{
    std::vector<HashEntry> table(count);
    if (count > 0)
        std::memset(table.data(), 0xFF, table.size() * sizeof(HashEntry));
    return table;
}

uint32_t FindHashSlot(const std::vector<HashEntry>& table, const char* name, uint16_t locale, uint8_t platform,
                      bool fallback)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    if (count == 0 || (count & (count - 1)) != 0)
        return SLOT_NONE;
    const uint32_t home = HashString(name, HASH_TABLE_OFFSET) & (count - 1);
    if (table[home].blockIndex == HASH_ENTRY_EMPTY)
        return SLOT_NONE;
    const uint32_t a = HashString(name, HASH_NAME_A), b = HashString(name, HASH_NAME_B);
    uint32_t candidate = SLOT_NONE;
    uint32_t slot = home;
    do
    {
        const HashEntry& entry = table[slot];
        if (entry.blockIndex == HASH_ENTRY_EMPTY)
            break;
        if (entry.nameA == a && entry.nameB == b && entry.blockIndex != HASH_ENTRY_DELETED)
        {
            if (entry.locale == locale && entry.platform == platform)
                return slot;
            if (fallback && (entry.locale == 0 || entry.locale == locale) &&
                (entry.platform == 0 || entry.platform == platform))
                candidate = slot;
        }
        slot = (slot + 1) & (count - 1);
    } while (slot != home);
    return candidate;
}

namespace
{

// Puts an entry at the first free slot from home; false when none is free.
bool PlaceFrom(std::vector<HashEntry>& table, uint32_t home, const HashEntry& entry)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    uint32_t slot = home;
    do
    {
        if (IsFree(table[slot]))
        {
            table[slot] = entry;
            return true;
        }
        slot = (slot + 1) & (count - 1);
    } while (slot != home);
    return false;
}

bool PlaceName(std::vector<HashEntry>& table, const char* name, uint16_t locale, uint8_t platform,
               uint32_t blockIndex)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    if (count == 0)
        return false;
    HashEntry entry;
    entry.nameA = HashString(name, HASH_NAME_A);
    entry.nameB = HashString(name, HASH_NAME_B);
    entry.locale = locale;
    entry.platform = platform;
    entry.reserved = 0;
    entry.blockIndex = blockIndex;
    return PlaceFrom(table, HashString(name, HASH_TABLE_OFFSET) & (count - 1), entry);
}

} // namespace

bool InsertHashEntry(std::vector<HashEntry>& table, const char* name, uint16_t locale, uint8_t platform,
                     uint32_t blockIndex, const std::vector<std::string>& names)
{
    if (PlaceName(table, name, locale, platform, blockIndex))
        return true;
    const uint64_t doubled = static_cast<uint64_t>(table.size()) * 2;
    const uint64_t grown = std::max<uint64_t>(doubled, k_minimumGrowth);
    if (grown >= k_growthWarning)
        std::fprintf(stderr, "SFileCreateFile: warning - hash table about to exceed 2^24 items!\n");
    if (grown > 0x80000000u || !GrowHashTable(table, static_cast<uint32_t>(grown), names) ||
        !PlaceName(table, name, locale, platform, blockIndex))
    {
        std::fprintf(stderr, "SFileCreateFile: unable to insert an entry into the hash table!\n");
        return false;
    }
    return true;
}

bool GrowHashTable(std::vector<HashEntry>& table, uint32_t newHashTableEntries, const std::vector<std::string>& names)
{
    TAVRENIK_ASSERT_MSG(0 == (newHashTableEntries & (newHashTableEntries - 1)),
                        String::FormatBuffer<64>("newHashTableEntries = %d", static_cast<int>(newHashTableEntries))
                            .c_str());
    if (newHashTableEntries == 0)
        return false;
    struct Checks
    {
        uint32_t a, b;
        size_t name;
        bool operator<(const Checks& other) const { return std::pair(a, b) < std::pair(other.a, other.b); }
    };
    std::vector<Checks> checks;
    checks.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        checks.push_back(
            {HashString(names[i].c_str(), HASH_NAME_A), HashString(names[i].c_str(), HASH_NAME_B), i});
    std::sort(checks.begin(), checks.end());

    std::vector<HashEntry> grown = EmptyHashTable(newHashTableEntries);
    for (const HashEntry& entry : table)
    {
        if (IsFree(entry))
            continue;
        const Checks key{entry.nameA, entry.nameB, 0};
        const auto found = std::lower_bound(checks.begin(), checks.end(), key);
        if (found == checks.end() || found->a != entry.nameA || found->b != entry.nameB)
            return false; // a stored name that no listed name explains
        const uint32_t home = HashString(names[found->name].c_str(), HASH_TABLE_OFFSET) & (newHashTableEntries - 1);
        if (!PlaceFrom(grown, home, entry))
            return false;
    }
    table = std::move(grown);
    return true;
}

void ReleaseHashSlot(std::vector<HashEntry>& table, uint32_t slot)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    if (slot >= count)
        return;
    const HashEntry& next = table[(slot + 1) & (count - 1)];
    table[slot].blockIndex = next.blockIndex != HASH_ENTRY_EMPTY ? HASH_ENTRY_DELETED : HASH_ENTRY_EMPTY;
}

uint32_t HashTableSizeForBlocks(uint32_t blockCount)
{
    if (blockCount >= 32768 && blockCount <= 65535)
        return 65536;
    const uint64_t wanted = static_cast<uint64_t>(blockCount) * 4 / 3;
    uint64_t size = 4;
    while (size < wanted)
        size <<= 1;
    return static_cast<uint32_t>(std::min<uint64_t>(size, 0x80000000u));
}

} // namespace Tavrenik::Vessa
