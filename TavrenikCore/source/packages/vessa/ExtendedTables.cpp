// The bit-packed extended tables (see ExtendedTables.h).
#include "vessa/ExtendedTables.h"

#include "util/LittleEndian.h"

#include "Tavrenik/Storage/SComp.h"
#include "Tavrenik/Sys/Debug.h"

#include <algorithm>
#include <cstring>

using Tavrenik::Storage::ReadLE32;
using Tavrenik::Storage::AppendLE32;

namespace Tavrenik::Vessa
{

uint32_t SignificantBits(uint64_t value)
{
    return value == 0 ? 1u : static_cast<uint32_t>(std::bit_width(value));
}

namespace
{

constexpr uint32_t k_extendedHeaderSize = 12;
constexpr uint32_t k_extendedVersion = 1;
// Table data beyond this is refused before anything is allocated for it;
// compressed data may claim at most this many times its stored size (the
// tables hold hashes, which hardly compress, and are written with zlib).
constexpr uint64_t k_largestTableData = 1ull << 28;
constexpr uint64_t k_largestExpansion = 2048;
constexpr uint64_t k_expansionSlack = 4096;

} // namespace

std::vector<uint8_t> EncodeExtendedTable(const uint8_t (&signature)[4], const std::vector<uint8_t>& data,
                                         uint32_t key, bool compress)
{
    std::vector<uint8_t> body = CompressTable(data.data(), data.size(), compress);
    EncryptBlock(body.data(), body.size(), key);
    std::vector<uint8_t> out(signature, signature + 4);
    AppendLE32(out, k_extendedVersion);
    AppendLE32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool DecodeExtendedTable(const uint8_t* stored, uint64_t storedSize, const uint8_t (&signature)[4], uint32_t key,
                         std::vector<uint8_t>* data, bool* compressed)
{
    data->clear();
    *compressed = false;
    if (storedSize < k_extendedHeaderSize || std::memcmp(stored, signature, 4) != 0)
        return false;
    const uint64_t dataSize = ReadLE32(stored + 8);
    const uint64_t bodySize = storedSize - k_extendedHeaderSize;
    if (dataSize > k_largestTableData || bodySize > dataSize || (bodySize == 0 && dataSize != 0) ||
        (bodySize < dataSize && dataSize > bodySize * k_largestExpansion + k_expansionSlack))
        return false;
    std::vector<uint8_t> body(stored + k_extendedHeaderSize, stored + storedSize);
    DecryptBlock(body.data(), body.size(), key);
    if (bodySize == dataSize)
    {
        *data = std::move(body);
        return true;
    }
    std::vector<uint8_t> plain(dataSize);
    uint32_t uncompSize = static_cast<uint32_t>(dataSize);
    if (!System_SComp::Decompress(plain.data(), &uncompSize, body.data(), static_cast<uint32_t>(bodySize)) ||
        uncompSize != dataSize)
        return false;
    *data = std::move(plain);
    *compressed = true;
    return true;
}

} // namespace Tavrenik::Vessa

namespace System_SFile
{
using namespace Tavrenik::Vessa;

namespace
{

constexpr uint32_t k_betHeaderSize = 76;
constexpr uint32_t k_hetHeaderSize = 32;
constexpr uint32_t k_hashBits = 64;
constexpr uint32_t k_hashCheckBits = k_hashBits - 8;

uint64_t PackedBytes(uint64_t count, uint64_t bits)
{
    return (count * bits + 7) / 8;
}

// Reads the packed array of count entries of bits each that follows at
// *cursor; false when the stated size differs or the bytes are not there.
bool TakePacked(const uint8_t* data, size_t size, size_t* cursor, uint64_t count, uint64_t bits, uint64_t stated,
                std::unique_ptr<BitArray>* out)
{
    if (PackedBytes(count, bits) != stated || stated > size - *cursor)
        return false;
    auto array = std::make_unique<BitArray>();
    if (!array->Assign(data + *cursor, static_cast<size_t>(stated), count * bits))
        return false;
    *cursor += static_cast<size_t>(stated);
    *out = std::move(array);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Bit array.

BitArray::BitArray(uint64_t numBits, bool ones) : num_bits(numBits), m_bytes((numBits + 7) / 8, ones ? 0xFF : 0)
{
}

bool BitArray::Assign(const uint8_t* bytes, size_t size, uint64_t numBits)
{
    if ((numBits + 7) / 8 != size)
        return false;
    m_bytes.assign(bytes, bytes + size);
    num_bits = numBits;
    return true;
}

uint64_t BitArray::Get(uint64_t start, uint32_t length) const
{
    TAVRENIK_ASSERT(length <= 64 && start + length <= num_bits);
    if (length > 64 || start + length > num_bits)
        return 0;
    uint64_t result = 0;
    uint32_t got = 0;
    while (got < length)
    {
        const uint64_t at = start + got;
        const uint32_t bit = static_cast<uint32_t>(at % 8);
        const uint32_t take = std::min(8 - bit, length - got);
        const uint64_t part = (m_bytes[at / 8] >> bit) & ((1u << take) - 1);
        result |= part << got;
        got += take;
    }
    return result;
}

bool BitArray::Set(uint64_t start, uint32_t length, uint64_t value)
{
    if (length > 64 || start > num_bits || length > num_bits - start)
        return false;
    uint32_t put = 0;
    while (put < length)
    {
        const uint64_t at = start + put;
        const uint32_t bit = static_cast<uint32_t>(at % 8);
        const uint32_t take = std::min(8 - bit, length - put);
        const uint32_t mask = ((1u << take) - 1) << bit;
        const uint32_t part = static_cast<uint32_t>((value >> put) << bit) & mask;
        m_bytes[at / 8] = static_cast<uint8_t>((m_bytes[at / 8] & ~mask) | part);
        put += take;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Block entry table.

std::unique_ptr<BlockEntryTable> BlockEntryTable::Build(const std::vector<BlockEntry>& entries, uint32_t openFlags)
{
    auto table = std::make_unique<BlockEntryTable>();
    table->m_numEntries = static_cast<uint32_t>(entries.size());
    table->m_openFlags = openFlags;
    uint64_t largestOffset = 0, largestFile = 0, largestStored = 0;
    for (const BlockEntry& entry : entries)
    {
        largestOffset = std::max(largestOffset, entry.dataOffset);
        largestFile = std::max(largestFile, entry.fileSize);
        largestStored = std::max(largestStored, entry.storedSize);
        if (std::find(table->m_uniqueFlags.begin(), table->m_uniqueFlags.end(), entry.flags) ==
            table->m_uniqueFlags.end())
            table->m_uniqueFlags.push_back(entry.flags);
    }
    const uint32_t lengths[FIELD_COUNT] = {
        SignificantBits(largestOffset), SignificantBits(largestFile), SignificantBits(largestStored),
        table->m_uniqueFlags.size() <= 1 ? 0u : SignificantBits(table->m_uniqueFlags.size() - 1), 0};
    uint32_t position = 0;
    for (uint32_t f = 0; f < FIELD_COUNT; ++f)
    {
        table->m_layout.offsets[f] = position;
        table->m_layout.lengths[f] = lengths[f];
        position += lengths[f];
    }
    table->m_layout.numBits = position;
    table->m_hashCheckLayout.numBits = k_hashCheckBits;
    table->m_hashCheckLayout.lengths[HASH_CHECK] = k_hashCheckBits;
    table->m_packedData = std::make_unique<BitArray>(static_cast<uint64_t>(entries.size()) * position);
    table->m_hashCheckData = std::make_unique<BitArray>(static_cast<uint64_t>(entries.size()) * k_hashCheckBits);
    for (uint32_t i = 0; i < table->m_numEntries; ++i)
    {
        const BlockEntry& entry = entries[i];
        const uint64_t flagIndex =
            std::find(table->m_uniqueFlags.begin(), table->m_uniqueFlags.end(), entry.flags) -
            table->m_uniqueFlags.begin();
        const uint64_t values[FIELD_COUNT] = {entry.dataOffset, entry.fileSize, entry.storedSize, flagIndex, 0};
        const uint64_t base = static_cast<uint64_t>(i) * position;
        for (uint32_t f = 0; f < FIELD_COUNT; ++f)
            table->m_packedData->Set(base + table->m_layout.offsets[f], table->m_layout.lengths[f], values[f]);
    }
    return table;
}

uint32_t BlockEntryTable::GetBlockTableBytes() const
{
    return static_cast<uint32_t>(k_betHeaderSize + 4 * m_uniqueFlags.size() + m_packedData->GetSize() +
                                 m_hashCheckData->GetSize());
}

std::vector<uint8_t> BlockEntryTable::Serialize() const
{
    TAVRENIK_ASSERT(static_cast<uint64_t>(m_numEntries) * m_layout.GetNumOfBits() == m_packedData->num_bits);
    TAVRENIK_ASSERT(static_cast<uint64_t>(m_numEntries) * m_hashCheckLayout.GetNumOfBits() ==
                    m_hashCheckData->num_bits);
    std::vector<uint8_t> out;
    AppendLE32(out, GetBlockTableBytes());
    AppendLE32(out, m_numEntries);
    AppendLE32(out, m_openFlags);
    AppendLE32(out, m_layout.numBits);
    for (uint32_t offset : m_layout.offsets)
        AppendLE32(out, offset);
    for (uint32_t length : m_layout.lengths)
        AppendLE32(out, length);
    AppendLE32(out, m_hashCheckLayout.numBits);
    AppendLE32(out, m_hashCheckLayout.offsets[HASH_CHECK]);
    AppendLE32(out, m_hashCheckLayout.lengths[HASH_CHECK]);
    AppendLE32(out, static_cast<uint32_t>(m_hashCheckData->GetSize()));
    AppendLE32(out, static_cast<uint32_t>(m_uniqueFlags.size()));
    for (uint32_t flags : m_uniqueFlags)
        AppendLE32(out, flags);
    out.insert(out.end(), m_packedData->Data(), m_packedData->Data() + m_packedData->GetSize());
    out.insert(out.end(), m_hashCheckData->Data(), m_hashCheckData->Data() + m_hashCheckData->GetSize());
    TAVRENIK_ASSERT(static_cast<uint32_t>(out.size()) == GetBlockTableBytes());
    return out;
}

std::unique_ptr<BlockEntryTable> BlockEntryTable::Load(const uint8_t* buf, size_t bufsize, uint32_t openFlags)
{
    if (bufsize < k_betHeaderSize || ReadLE32(buf) != bufsize)
        return nullptr;
    auto table = std::make_unique<BlockEntryTable>();
    table->m_numEntries = ReadLE32(buf + 4);
    table->m_openFlags = ReadLE32(buf + 8);
    table->m_layout.numBits = ReadLE32(buf + 12);
    for (uint32_t f = 0; f < FIELD_COUNT; ++f)
    {
        table->m_layout.offsets[f] = ReadLE32(buf + 16 + 4 * f);
        table->m_layout.lengths[f] = ReadLE32(buf + 36 + 4 * f);
    }
    table->m_hashCheckLayout.numBits = ReadLE32(buf + 56);
    table->m_hashCheckLayout.offsets[HASH_CHECK] = ReadLE32(buf + 60);
    table->m_hashCheckLayout.lengths[HASH_CHECK] = ReadLE32(buf + 64);
    const uint32_t hashCheckDataSize = ReadLE32(buf + 68);
    const uint64_t flagCount = ReadLE32(buf + 72);

    // Every field must lie inside its entry and be at most 64 bits wide.
    if (table->m_layout.numBits > 64 * FIELD_COUNT || table->m_hashCheckLayout.numBits > 64)
        return nullptr;
    for (uint32_t f = 0; f < FIELD_COUNT; ++f)
        if (table->m_layout.lengths[f] > 64 ||
            static_cast<uint64_t>(table->m_layout.offsets[f]) + table->m_layout.lengths[f] > table->m_layout.numBits)
            return nullptr;
    const auto& hashLayout = table->m_hashCheckLayout;
    if (hashLayout.lengths[HASH_CHECK] > 64 ||
        static_cast<uint64_t>(hashLayout.offsets[HASH_CHECK]) + hashLayout.lengths[HASH_CHECK] > hashLayout.numBits)
        return nullptr;
    if (table->m_layout.GetLength(OFFSET) == 0 || table->m_layout.GetLength(PHY_SIZE) == 0 ||
        table->m_layout.GetLength(LOG_SIZE) == 0 || table->m_layout.GetLength(OLD_MD5_CHECK) != 0)
        return nullptr;
    if ((openFlags & SFILE_ARCHIVE_CHECK_MD5_VALUES) && table->m_md5CheckLayout.GetLength(MD5_CHECK) == 0)
        return nullptr;

    size_t cursor = k_betHeaderSize;
    if (flagCount * 4 > bufsize - cursor)
        return nullptr;
    for (uint64_t i = 0; i < flagCount; ++i, cursor += 4)
        table->m_uniqueFlags.push_back(ReadLE32(buf + cursor));
    if (!(table->m_uniqueFlags.size() <= 1 || table->m_layout.GetLength(FLAGS) > 0))
        return nullptr;
    if (table->m_numEntries > 0 && table->m_uniqueFlags.empty())
        return nullptr;
    const uint64_t entryBytes = PackedBytes(table->m_numEntries, table->m_layout.numBits);
    if (!TakePacked(buf, bufsize, &cursor, table->m_numEntries, table->m_layout.numBits, entryBytes,
                    &table->m_packedData) ||
        !TakePacked(buf, bufsize, &cursor, table->m_numEntries, hashLayout.numBits, hashCheckDataSize,
                    &table->m_hashCheckData) ||
        cursor != bufsize)
        return nullptr;
    // Every flag index must name a distinct value.
    if (table->m_layout.GetLength(FLAGS) > 0)
        for (uint32_t i = 0; i < table->m_numEntries; ++i)
            if (table->m_packedData->Get(static_cast<uint64_t>(i) * table->m_layout.numBits +
                                             table->m_layout.GetOffset(FLAGS),
                                         table->m_layout.GetLength(FLAGS)) >= table->m_uniqueFlags.size())
                return nullptr;
    return table;
}

BlockEntry BlockEntryTable::GetEntry(uint32_t index) const
{
    BlockEntry entry;
    const uint64_t base = static_cast<uint64_t>(index) * m_layout.numBits;
    auto field = [&](Field f) { return m_packedData->Get(base + m_layout.offsets[f], m_layout.lengths[f]); };
    entry.dataOffset = field(OFFSET);
    entry.fileSize = field(LOG_SIZE);
    entry.storedSize = field(PHY_SIZE);
    const uint64_t flagIndex = m_layout.lengths[FLAGS] > 0 ? field(FLAGS) : 0;
    entry.flags = flagIndex < m_uniqueFlags.size() ? m_uniqueFlags[flagIndex] : 0;
    return entry;
}

uint64_t BlockEntryTable::GetHashCheck(uint32_t index) const
{
    return m_hashCheckData->Get(static_cast<uint64_t>(index) * m_hashCheckLayout.numBits +
                                    m_hashCheckLayout.offsets[HASH_CHECK],
                                m_hashCheckLayout.lengths[HASH_CHECK]);
}

bool BlockEntryTable::SetHashCheck(uint32_t index, uint64_t check)
{
    if (index >= m_numEntries)
        return false;
    return m_hashCheckData->Set(static_cast<uint64_t>(index) * m_hashCheckLayout.numBits +
                                    m_hashCheckLayout.offsets[HASH_CHECK],
                                m_hashCheckLayout.lengths[HASH_CHECK], check);
}

// ---------------------------------------------------------------------------
// Hash entry table.

std::unique_ptr<HashEntryTable> HashEntryTable::Create(uint32_t entryCount)
{
    auto table = std::make_unique<HashEntryTable>();
    table->m_numEntries = entryCount;
    table->m_tableSize = static_cast<uint32_t>(static_cast<uint64_t>(entryCount) * 100 / 75);
    table->m_hashBits = k_hashBits;
    table->m_layout.numBits = SignificantBits(entryCount);
    table->m_layout.lengths[0] = table->m_layout.numBits;
    table->m_nameHashes.assign(table->m_tableSize, 0);
    table->m_packedData =
        std::make_unique<BitArray>(static_cast<uint64_t>(table->m_tableSize) * table->m_layout.numBits, true);
    return table;
}

uint32_t HashEntryTable::GetHashEntryTableBytes() const
{
    return static_cast<uint32_t>(k_hetHeaderSize + m_nameHashes.size() + m_packedData->GetSize());
}

std::vector<uint8_t> HashEntryTable::Serialize() const
{
    std::vector<uint8_t> out;
    AppendLE32(out, GetHashEntryTableBytes());
    AppendLE32(out, m_numEntries);
    AppendLE32(out, m_tableSize);
    AppendLE32(out, m_hashBits);
    AppendLE32(out, m_layout.numBits);
    AppendLE32(out, m_layout.offsets[0]);
    AppendLE32(out, m_layout.lengths[0]);
    AppendLE32(out, static_cast<uint32_t>(m_packedData->GetSize()));
    out.insert(out.end(), m_nameHashes.begin(), m_nameHashes.end());
    out.insert(out.end(), m_packedData->Data(), m_packedData->Data() + m_packedData->GetSize());
    TAVRENIK_ASSERT(static_cast<uint32_t>(out.size()) == GetHashEntryTableBytes());
    return out;
}

std::unique_ptr<HashEntryTable> HashEntryTable::Load(const uint8_t* buf, size_t bufsize)
{
    if (bufsize < k_hetHeaderSize || ReadLE32(buf) != bufsize)
        return nullptr;
    auto table = std::make_unique<HashEntryTable>();
    table->m_numEntries = ReadLE32(buf + 4);
    table->m_tableSize = ReadLE32(buf + 8);
    table->m_hashBits = ReadLE32(buf + 12);
    table->m_layout.numBits = ReadLE32(buf + 16);
    table->m_layout.offsets[0] = ReadLE32(buf + 20);
    table->m_layout.lengths[0] = ReadLE32(buf + 24);
    const uint32_t packedDataSize = ReadLE32(buf + 28);
    const auto& layout = table->m_layout;
    if (table->m_hashBits <= 8 || table->m_hashBits > 64 || layout.lengths[0] == 0 || layout.lengths[0] > 32 ||
        layout.numBits > 64 ||
        static_cast<uint64_t>(layout.offsets[0]) + layout.lengths[0] > layout.numBits)
        return nullptr;
    // Entries need slots; and an index field must be able to say "free".
    if ((table->m_tableSize == 0 && table->m_numEntries > 0) || table->m_tableSize < table->m_numEntries)
        return nullptr;
    size_t cursor = k_hetHeaderSize;
    if (table->m_tableSize > bufsize - cursor)
        return nullptr;
    table->m_nameHashes.assign(buf + cursor, buf + cursor + table->m_tableSize);
    cursor += table->m_tableSize;
    if (!TakePacked(buf, bufsize, &cursor, table->m_tableSize, layout.numBits, packedDataSize, &table->m_packedData) ||
        cursor != bufsize)
        return nullptr;
    return table;
}

HashEntryTable::Probe HashEntryTable::Prepare(uint64_t hash) const
{
    const uint64_t mask = m_hashBits >= 64 ? ~0ull : (1ull << m_hashBits) - 1;
    const uint64_t h = (hash & mask) | (1ull << (m_hashBits - 1));
    Probe probe;
    probe.home = m_tableSize == 0 ? 0 : static_cast<uint32_t>(h % m_tableSize);
    probe.nameHash = static_cast<uint8_t>(h >> (m_hashBits - 8));
    probe.check = h & (mask >> 8);
    return probe;
}

uint32_t HashEntryTable::IndexAt(uint32_t slot) const
{
    return static_cast<uint32_t>(m_packedData->Get(static_cast<uint64_t>(slot) * m_layout.numBits + m_layout.offsets[0],
                                                   m_layout.lengths[0]));
}

uint32_t HashEntryTable::Lookup(uint64_t hash, const BlockEntryTable& blocks) const
{
    if (m_tableSize == 0)
        return SLOT_NONE;
    const Probe probe = Prepare(hash);
    uint32_t slot = probe.home;
    do
    {
        if (m_nameHashes[slot] == 0)
            return SLOT_NONE;
        if (m_nameHashes[slot] == probe.nameHash)
        {
            const uint32_t index = IndexAt(slot);
            if (index < blocks.GetCount() && blocks.GetHashCheck(index) == probe.check)
                return index;
        }
        slot = (slot + 1) % m_tableSize;
    } while (slot != probe.home);
    return SLOT_NONE;
}

bool HashEntryTable::Insert(uint64_t hash, uint32_t blockIndex, BlockEntryTable& blocks)
{
    if (m_tableSize == 0 || blockIndex >= blocks.GetCount() ||
        (m_layout.lengths[0] < 32 && blockIndex >= (1u << m_layout.lengths[0])))
        return false;
    const Probe probe = Prepare(hash);
    uint32_t slot = probe.home;
    do
    {
        if (m_nameHashes[slot] == 0)
        {
            m_packedData->Set(static_cast<uint64_t>(slot) * m_layout.numBits + m_layout.offsets[0], m_layout.lengths[0],
                              blockIndex);
            m_nameHashes[slot] = probe.nameHash;
            return blocks.SetHashCheck(blockIndex, probe.check);
        }
        if (m_nameHashes[slot] == probe.nameHash)
        {
            const uint32_t index = IndexAt(slot);
            if (index < blocks.GetCount() && blocks.GetHashCheck(index) == probe.check)
                return false; // already present
        }
        slot = (slot + 1) % m_tableSize;
    } while (slot != probe.home);
    return false; // full
}

bool ConvertClassicTables(const std::vector<BlockEntry>& entries, const std::vector<HashEntry>& hashTable,
                          const std::vector<std::string>& names, uint16_t locale, uint8_t platform,
                          uint32_t openFlags, std::unique_ptr<BlockEntryTable>* bet,
                          std::unique_ptr<HashEntryTable>* het)
{
    *bet = BlockEntryTable::Build(entries, openFlags);
    het->reset();
    auto table = HashEntryTable::Create(static_cast<uint32_t>(entries.size()));
    for (const std::string& name : names)
    {
        const uint32_t slot = FindHashSlot(hashTable, name.c_str(), locale, platform, true);
        if (slot == SLOT_NONE)
            continue;
        if (!table->Insert(HashString64(name.c_str()), hashTable[slot].blockIndex, **bet))
            return false;
    }
    *het = std::move(table);
    return true;
}

} // namespace System_SFile
