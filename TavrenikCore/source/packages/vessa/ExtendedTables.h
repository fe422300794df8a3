// The extended tables of format version 2 and later: a hash entry table
// that maps the 64-bit name hash to a block entry index, and the block entry
// table that keeps every file's offset, sizes and flags in the fewest bits
// the archive needs. Both are bit-packed; bits are numbered least
// significant first within each byte, and a field's bit j is bit
// (position + j) of its array. Tables read from an archive are checked
// before anything is allocated for them; a table that fails a check is not
// used (the caller falls back to the classic tables).
#pragma once

#include "vessa/VessaFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrenik::Vessa
{

inline constexpr uint8_t HET_SIGNATURE[4] = {'H', 'E', 'T', 0x1A};
inline constexpr uint8_t BET_SIGNATURE[4] = {'B', 'E', 'T', 0x1A};

// The number of significant bits of value; 1 for 0, so that every field can
// hold its largest value.
uint32_t SignificantBits(uint64_t value);

// Wraps table data for storage: the 12-byte plain header (signature, version
// 1, data size), then the data, compressed when compress is set and that is
// smaller, and enciphered with key.
std::vector<uint8_t> EncodeExtendedTable(const uint8_t (&signature)[4], const std::vector<uint8_t>& data,
                                         uint32_t key, bool compress);
// Undoes it: checks the signature and that the data decompresses to the
// header's size. *compressed tells whether it was stored compressed.
bool DecodeExtendedTable(const uint8_t* stored, uint64_t storedSize, const uint8_t (&signature)[4], uint32_t key,
                         std::vector<uint8_t>* data, bool* compressed);

} // namespace Tavrenik::Vessa

namespace System_SFile
{

// An array of bits packed least significant first.
class BitArray
{
public:
    explicit BitArray(uint64_t numBits = 0, bool ones = false);
    // Takes the packed bytes of numBits bits; false when their count is not
    // (numBits + 7) / 8.
    bool Assign(const uint8_t* bytes, size_t size, uint64_t numBits);

    // Reads length bits (at most 64) at start; asserts "start + length <=
    // num_bits" (callers check first).
    uint64_t Get(uint64_t start, uint32_t length) const;
    // Writes the low length bits of value at start; false beyond the end.
    bool Set(uint64_t start, uint32_t length, uint64_t value);

    size_t GetSize() const { return m_bytes.size(); }
    const uint8_t* Data() const { return m_bytes.data(); }

    uint64_t num_bits;

private:
    std::vector<uint8_t> m_bytes;
};

class BlockEntryTable
{
public:
    enum Field : uint32_t
    {
        OFFSET = 0,
        LOG_SIZE = 1,
        PHY_SIZE = 2,
        FLAGS = 3,
        OLD_MD5_CHECK = 4,
        FIELD_COUNT = 5,
    };
    enum HashField : uint32_t
    {
        HASH_CHECK = 0,
    };
    enum Md5Field : uint32_t
    {
        MD5_CHECK = 0,
    };

    // Bit positions and lengths of the fields of one packed entry.
    template <uint32_t N> struct Layout
    {
        uint32_t numBits = 0;
        uint32_t offsets[N] = {};
        uint32_t lengths[N] = {};
        uint32_t GetNumOfBits() const { return numBits; }
        uint32_t GetLength(uint32_t field) const { return lengths[field]; }
        uint32_t GetOffset(uint32_t field) const { return offsets[field]; }
    };

    // Builds the table from block entries: each field as wide as its largest
    // value needs, the distinct flag values in first-seen order, hash checks
    // of 56 bits (all zero until the hash entry table writes them).
    static std::unique_ptr<BlockEntryTable> Build(const std::vector<Tavrenik::Vessa::BlockEntry>& entries,
                                                  uint32_t openFlags);
    // Reads stored table data; null when a check fails.
    static std::unique_ptr<BlockEntryTable> Load(const uint8_t* data, size_t size, uint32_t openFlags);
    std::vector<uint8_t> Serialize() const;
    uint32_t GetBlockTableBytes() const;

    uint32_t GetCount() const { return m_numEntries; }
    // Offset, sizes and flags of entry index (index below GetCount()).
    Tavrenik::Vessa::BlockEntry GetEntry(uint32_t index) const;
    uint64_t GetHashCheck(uint32_t index) const;
    bool SetHashCheck(uint32_t index, uint64_t check);
    const std::vector<uint32_t>& GetUniqueFlags() const { return m_uniqueFlags; }

    uint32_t m_numEntries = 0;
    uint32_t m_openFlags = 0;
    Layout<FIELD_COUNT> m_layout;
    Layout<1> m_hashCheckLayout;
    Layout<1> m_md5CheckLayout; // MD5 checks are never stored
    std::vector<uint32_t> m_uniqueFlags;
    std::unique_ptr<BitArray> m_packedData;
    std::unique_ptr<BitArray> m_hashCheckData;
};

class HashEntryTable
{
public:
    // A table for entryCount files: entryCount * 100 / 75 slots, indices as
    // wide as the entry count needs, every slot free.
    static std::unique_ptr<HashEntryTable> Create(uint32_t entryCount);
    // Reads stored table data; null when a check fails.
    static std::unique_ptr<HashEntryTable> Load(const uint8_t* data, size_t size);
    std::vector<uint8_t> Serialize() const;
    uint32_t GetHashEntryTableBytes() const;

    // Adds the file at blockIndex under its 64-bit name hash and writes its
    // hash check into blocks. Fails when the name is present, the table is
    // full or the index does not fit.
    bool Insert(uint64_t hash, uint32_t blockIndex, BlockEntryTable& blocks);
    // The block index of a name hash, or SLOT_NONE.
    uint32_t Lookup(uint64_t hash, const BlockEntryTable& blocks) const;

    uint32_t m_numEntries = 0;
    uint32_t m_tableSize = 0; // slots
    uint32_t m_hashBits = 64;
    BlockEntryTable::Layout<1> m_layout; // the index field of a slot
    std::vector<uint8_t> m_nameHashes;   // one 8-bit hash per slot, 0 free
    std::unique_ptr<BitArray> m_packedData;

private:
    struct Probe
    {
        uint32_t home;
        uint8_t nameHash;
        uint64_t check;
    };
    Probe Prepare(uint64_t hash) const;
    uint32_t IndexAt(uint32_t slot) const;
};

// Converts classic tables into extended ones in memory: the block entry
// table from the block entries, and the hash entry table from every listed
// name that the hash table finds (with fallback). het is left empty when an
// insert fails.
bool ConvertClassicTables(const std::vector<Tavrenik::Vessa::BlockEntry>& entries,
                          const std::vector<Tavrenik::Vessa::HashEntry>& hashTable,
                          const std::vector<std::string>& names, uint16_t locale, uint8_t platform,
                          uint32_t openFlags, std::unique_ptr<BlockEntryTable>* bet,
                          std::unique_ptr<HashEntryTable>* het);

} // namespace System_SFile
