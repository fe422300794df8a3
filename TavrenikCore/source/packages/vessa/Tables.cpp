// The classic tables as stored: where they lie, and their decoding and
// encoding (cipher, optional compression, the extended block table).
#include "vessa/VessaFormat.h"

#include "Tavrenik/Storage/SComp.h"

#include <algorithm>
#include <cstring>

namespace Tavrenik::Vessa
{
namespace
{

constexpr uint64_t k_largestTable = 0xFFFFFFFFull; // the coders take 32-bit sizes
// Tables are written with zlib, which expands no stream more than about
// 1,032 times; a compressed table claiming more is refused before its plain
// size is allocated.
constexpr uint64_t k_largestExpansion = 2048;
constexpr uint64_t k_expansionSlack = 4096;

bool Inside(uint64_t position, uint64_t size, uint64_t limit)
{
    return position <= limit && size <= limit - position;
}

// A stored size that a plain size of plainSize can have.
bool StoredSizeFits(uint64_t storedSize, uint64_t plainSize)
{
    if (storedSize > plainSize || (storedSize == 0 && plainSize != 0))
        return false;
    return storedSize == plainSize || plainSize <= storedSize * k_largestExpansion + k_expansionSlack;
}

// Deciphers a stored table and decompresses it into plain when smaller.
bool DecodeTable(const uint8_t* stored, uint64_t storedSize, uint8_t* plain, uint64_t plainSize, uint32_t key,
                 bool* compressed)
{
    *compressed = false;
    if (!StoredSizeFits(storedSize, plainSize))
        return false;
    if (storedSize == plainSize)
    {
        if (plainSize > 0)
            std::memcpy(plain, stored, plainSize);
        DecryptBlock(plain, plainSize, key);
        return true;
    }
    std::vector<uint8_t> scratch(stored, stored + storedSize);
    DecryptBlock(scratch.data(), scratch.size(), key);
    uint32_t size = static_cast<uint32_t>(plainSize);
    if (!System_SComp::Decompress(plain, &size, scratch.data(), static_cast<uint32_t>(storedSize)))
        return false;
    *compressed = true;
    return true;
}

} // namespace

std::vector<uint8_t> CompressTable(const uint8_t* plain, size_t size, bool compress)
{
    std::vector<uint8_t> out(plain, plain + size);
    if (!compress || size < 2 || size > k_largestTable)
        return out;
    const System_SComp::Algorithm zlib{System_SComp::METHOD_ZLIB, 0};
    uint32_t outSize = static_cast<uint32_t>(size);
    bool needsChecksum = false;
    if (System_SComp::Compress(out.data(), &outSize, &needsChecksum, plain, static_cast<uint32_t>(size), 1, &zlib))
        out.resize(outSize);
    return out;
}

bool LocateClassicTables(const VsaHeader& header, uint64_t archiveOffset, uint64_t fileSize, TableRegion* hash,
                         TableRegion* block, TableRegion* extBlock)
{
    *hash = *block = *extBlock = TableRegion{};
    const uint64_t archiveSize = header.ArchiveSize();
    if (!Inside(archiveOffset, archiveSize, fileSize))
        return false;
    const uint32_t hashCount = header.hashTableEntries, blockCount = header.blockTableEntries;
    if (hashCount == 0 || (hashCount & (hashCount - 1)) != 0)
        return false;
    const uint64_t hashPlain = static_cast<uint64_t>(hashCount) * sizeof(HashEntry);
    const uint64_t blockPlain = static_cast<uint64_t>(blockCount) * sizeof(BlockTableEntry);
    if (hashPlain > k_largestTable || blockPlain > k_largestTable)
        return false;

    hash->position = header.HashTablePos();
    block->position = header.BlockTablePos();
    if (header.version >= 1 && header.extBlockTablePos != 0)
    {
        extBlock->position = header.extBlockTablePos;
        extBlock->storedSize = static_cast<uint64_t>(blockCount) * 2;
        if (!Inside(extBlock->position, extBlock->storedSize, archiveSize))
            return false;
    }

    if (header.version >= 3 && header.hashTableStoredSize != 0)
    {
        hash->storedSize = header.hashTableStoredSize;
        block->storedSize = header.blockTableStoredSize;
    }
    else
    {
        if (block->position <= hash->position)
            return false;
        hash->storedSize = block->position - hash->position;
        // The block table runs to the next region after it, else to the
        // archive's end: never into bytes that follow the archive.
        uint64_t end = archiveSize;
        for (uint64_t next : {extBlock->position, header.version >= 2 ? header.blockEntryTablePos : 0,
                              header.version >= 2 ? header.hashEntryTablePos : 0})
            if (next > block->position && next < end)
                end = next;
        if (end < block->position)
            return false;
        block->storedSize = std::min(end - block->position, blockPlain);
    }
    return hash->storedSize > 0 && hash->storedSize <= hashPlain && block->storedSize <= blockPlain &&
           (block->storedSize > 0 || blockPlain == 0) && Inside(hash->position, hash->storedSize, archiveSize) &&
           Inside(block->position, block->storedSize, archiveSize);
}

bool DecodeHashTable(const uint8_t* stored, uint64_t storedSize, uint32_t count, uint32_t blockCount,
                     std::vector<HashEntry>* table, bool* compressed)
{
    table->clear();
    if (count == 0 || (count & (count - 1)) != 0 || static_cast<uint64_t>(count) * 16 > k_largestTable)
        return false;
    if (!StoredSizeFits(storedSize, static_cast<uint64_t>(count) * sizeof(HashEntry)))
        return false;
    std::vector<HashEntry> decoded(count);
    if (!DecodeTable(stored, storedSize, reinterpret_cast<uint8_t*>(decoded.data()),
                     static_cast<uint64_t>(count) * sizeof(HashEntry), HashTableKey(), compressed))
        return false;
    for (HashEntry& entry : decoded)
    {
        entry.reserved = 0;
        if (entry.blockIndex != HASH_ENTRY_EMPTY && entry.blockIndex != HASH_ENTRY_DELETED &&
            entry.blockIndex >= blockCount)
            return false;
    }
    *table = std::move(decoded);
    return true;
}

bool DecodeBlockTable(const uint8_t* stored, uint64_t storedSize, uint32_t count, const uint8_t* extBlock,
                      std::vector<BlockEntry>* entries, bool* compressed)
{
    entries->clear();
    const uint64_t plainSize = static_cast<uint64_t>(count) * sizeof(BlockTableEntry);
    if (plainSize > k_largestTable)
        return false;
    if (!StoredSizeFits(storedSize, plainSize))
        return false;
    std::vector<BlockTableEntry> raw(count);
    if (!DecodeTable(stored, storedSize, reinterpret_cast<uint8_t*>(raw.data()), plainSize, BlockTableKey(),
                     compressed))
        return false;
    std::vector<BlockEntry> expanded(count);
    for (uint32_t i = count; i-- > 0;)
    {
        BlockEntry& entry = expanded[i];
        entry.dataOffset = raw[i].dataOffset32;
        if (extBlock)
        {
            const uint64_t high = static_cast<uint64_t>(extBlock[2 * i]) | static_cast<uint64_t>(extBlock[2 * i + 1]) << 8;
            entry.dataOffset += high << 32;
        }
        entry.storedSize = raw[i].storedSize32;
        entry.fileSize = raw[i].fileSize32;
        entry.flags = raw[i].flags;
    }
    *entries = std::move(expanded);
    return true;
}

std::vector<uint8_t> EncodeHashTable(const std::vector<HashEntry>& table, bool compress)
{
    std::vector<uint8_t> out =
        CompressTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * sizeof(HashEntry), compress);
    EncryptBlock(out.data(), out.size(), HashTableKey());
    return out;
}

bool EncodeBlockTable(const std::vector<BlockEntry>& entries, bool compress, std::vector<uint8_t>* block,
                      std::vector<uint8_t>* extBlock)
{
    block->clear();
    extBlock->clear();
    std::vector<BlockTableEntry> raw(entries.size());
    bool needsExt = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const BlockEntry& entry = entries[i];
        if ((entry.dataOffset >> 48) != 0 || (entry.storedSize >> 32) != 0 || (entry.fileSize >> 32) != 0)
            return false;
        raw[i] = {static_cast<uint32_t>(entry.dataOffset), static_cast<uint32_t>(entry.storedSize),
                  static_cast<uint32_t>(entry.fileSize), entry.flags};
        needsExt = needsExt || (entry.dataOffset >> 32) != 0;
    }
    *block = CompressTable(reinterpret_cast<const uint8_t*>(raw.data()), raw.size() * sizeof(BlockTableEntry), compress);
    EncryptBlock(block->data(), block->size(), BlockTableKey());
    if (needsExt)
        for (const BlockEntry& entry : entries)
        {
            extBlock->push_back(static_cast<uint8_t>(entry.dataOffset >> 32));
            extBlock->push_back(static_cast<uint8_t>(entry.dataOffset >> 40));
        }
    return true;
}

} // namespace Tavrenik::Vessa
