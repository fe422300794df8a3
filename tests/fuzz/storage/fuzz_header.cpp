// Archive bytes through the header codec and the classic table readers: the
// header is read from the start, the tables are located in an archive that
// fills the input, and the bytes after the header are decoded as a hash
// table and a block table.
#include "vessa/VessaFormat.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Tavrenik::Vessa;
    VsaHeader header;
    if (ReadHeader(data, size, &header))
    {
        uint8_t written[208];
        uint32_t length = 0;
        WriteHeader(header, written, &length);
        TableRegion hash, block, ext;
        if (LocateClassicTables(header, 0, size, &hash, &block, &ext))
        {
            std::vector<HashEntry> table;
            std::vector<BlockEntry> entries;
            bool compressed = false;
            DecodeHashTable(data + hash.position, hash.storedSize, header.hashTableEntries,
                            header.blockTableEntries, &table, &compressed);
            DecodeBlockTable(data + block.position, block.storedSize, header.blockTableEntries,
                             ext.storedSize ? data + ext.position : nullptr, &entries, &compressed);
            for (const HashEntry& entry : table)
                (void)entry;
            FindHashSlot(table, "(listfile)", 0, 0, true);
        }
    }
    if (size > 1)
    {
        // The bytes as a stored table of a size the first byte chooses.
        const uint32_t count = 1u << (data[0] % 8);
        std::vector<HashEntry> table;
        std::vector<BlockEntry> entries;
        bool compressed = false;
        DecodeHashTable(data + 1, size - 1, count, count, &table, &compressed);
        DecodeBlockTable(data + 1, size - 1, count, nullptr, &entries, &compressed);
        bool checksums = false;
        if ((size - 1) / 4 >= 3)
        {
            std::vector<uint32_t> words((size - 1) / 4);
            std::memcpy(words.data(), data + 1, words.size() * 4);
            CheckSectorOffsetTable(words.data(), static_cast<uint32_t>(words.size() - 2), size, &checksums);
        }
    }
    return 0;
}
