// Extended-table bytes through their loaders: the first byte chooses the
// reader (block entry table data, hash entry table data, a stored and
// enciphered table, or "(attributes)"); loaded tables are then looked into.
#include "vessa/ExtendedTables.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Tavrenik::Vessa;
    using namespace System_SFile;
    if (size < 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    switch (data[0] % 4)
    {
    case 0:
        if (auto bet = BlockEntryTable::Load(body, bodySize, 0))
            for (uint32_t i = 0; i < bet->GetCount() && i < 1000; ++i)
            {
                bet->GetEntry(i);
                bet->GetHashCheck(i);
            }
        break;
    case 1:
        if (auto het = HashEntryTable::Load(body, bodySize))
        {
            auto bet = BlockEntryTable::Build(std::vector<BlockEntry>(het->m_numEntries % 4096), 0);
            het->Lookup(HashString64("(listfile)"), *bet);
            het->Lookup(0x8000000000000000ull, *bet);
        }
        break;
    case 2:
    {
        std::vector<uint8_t> plain;
        bool compressed = false;
        if (DecodeExtendedTable(body, bodySize, BET_SIGNATURE, BlockTableKey(), &plain, &compressed))
            BlockEntryTable::Load(plain.data(), plain.size(), SFILE_ARCHIVE_EXTENDED_TABLES);
        if (DecodeExtendedTable(body, bodySize, HET_SIGNATURE, HashTableKey(), &plain, &compressed))
            HashEntryTable::Load(plain.data(), plain.size());
        break;
    }
    default:
    {
        std::vector<BlockEntry> entries(bodySize % 37);
        ReadAttributes(body, bodySize, entries);
        break;
    }
    }
    return 0;
}
