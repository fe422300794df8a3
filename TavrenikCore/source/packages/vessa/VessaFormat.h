// The on-disk form of a Vessa archive: the header in its four versions, the
// hash table and block table (enciphered, optionally compressed), the
// extended block table, the file flags, a stored file's sector offset table
// and sector checksums, the per-chunk MD5 trailer, the internal file
// "(attributes)", and the name hashes and cipher the tables use. All numbers
// on disk are little endian. Everything read from an archive is checked in
// 64 bits before it is used; a bad value fails the call.
#pragma once

#include "Tavrenik/Storage/SFile.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the archive records are read in place");

namespace Tavrenik::Vessa
{

// File flags (block table and block entry table), beside the creation flags
// of the library's public header (VSA_ADD_REPLACE, VSA_COMPRESSED_SCOMP,
// VSA_FILE_METADATA_MASK, VSA_FILE_SINGLESECTOR); its last-error codes are
// the package's.
inline constexpr uint32_t VSA_COMPRESSION_MASK = 0x0000FF00;
inline constexpr uint32_t VSA_ENCRYPTION_MASK = 0x000F0000;
inline constexpr uint32_t VSA_ENCRYPTION_ADJUSTED_KEY = 0x00020000;
inline constexpr uint32_t VSA_FILE_DELETED = 0x02000000;
inline constexpr uint32_t VSA_FILE_SECTOR_CHECKSUMS = 0x04000000;
inline constexpr uint32_t VSA_FILE_EXISTS = 0x80000000;

// The flags a new file keeps: asserts that only the creation flags are
// asked for; compressed multi-sector files get sector checksums, and empty or
// uncompressed files are never single-sector.
uint32_t CreationFlags(uint32_t flags, uint64_t fileSize);

// Reserved names.
inline constexpr const char* LISTFILE_NAME = "(listfile)";
inline constexpr const char* ATTRIBUTES_NAME = "(attributes)";
inline constexpr const char* SIGNATURE_NAME = "(signature)";
inline constexpr const char* PATCH_METADATA_NAME = "(patch_metadata)";

// ---------------------------------------------------------------------------
// Header.

inline constexpr uint8_t VSA_MAGIC[4] = {'V', 'S', 'A', 0x1A};
inline constexpr uint32_t HEADER_SIZE_V0 = 32;
inline constexpr uint32_t HEADER_SIZE_V1 = 44;
inline constexpr uint32_t HEADER_SIZE_V2 = 68;
inline constexpr uint32_t HEADER_SIZE_V3 = 208;
uint32_t HeaderSizeForVersion(uint16_t version); // 0 for an unknown version

#pragma pack(push, 1)
struct VsaHeader
{
    uint8_t magic[4];
    uint32_t headerSize;
    uint32_t archiveSize32;
    uint16_t version;
    uint16_t sectorSizeShift;
    uint32_t hashTablePos32;
    uint32_t blockTablePos32;
    uint32_t hashTableEntries;
    uint32_t blockTableEntries;
    // version 1
    uint64_t extBlockTablePos;
    uint16_t hashTablePosHigh;
    uint16_t blockTablePosHigh;
    // version 2
    uint64_t archiveSize64;
    uint64_t blockEntryTablePos;
    uint64_t hashEntryTablePos;
    // version 3
    uint64_t hashTableStoredSize;
    uint64_t blockTableStoredSize;
    uint64_t extBlockTableStoredSize;
    uint64_t hashEntryTableStoredSize;
    uint64_t blockEntryTableStoredSize;
    uint32_t rawChunkSize;
    uint8_t md5BlockTable[16];
    uint8_t md5HashTable[16];
    uint8_t md5ExtBlockTable[16];
    uint8_t md5BlockEntryTable[16];
    uint8_t md5HashEntryTable[16];
    uint8_t md5Header[16];

    // Positions and sizes put together from their fields by version.
    uint64_t HashTablePos() const;
    uint64_t BlockTablePos() const;
    uint64_t ArchiveSize() const;
    uint32_t SectorSize() const { return 512u << sectorSizeShift; }
    void SetHashTablePos(uint64_t position);
    void SetBlockTablePos(uint64_t position);
    void SetArchiveSize(uint64_t size);
};
#pragma pack(pop)
static_assert(sizeof(VsaHeader) == HEADER_SIZE_V3);

// The sector size shift of a sector size; asserts that the size is 512 times
// a power of two.
uint16_t SectorSizeShift(uint32_t sectorSize);

// Reads a header at the archive start: magic, a header size that matches its
// version (0 to 3), a sector size that fits 32 bits, and for version 3 the MD5
// of its first 192 bytes. Fields beyond the version are zero.
bool ReadHeader(const void* bytes, size_t size, VsaHeader* header);
// Writes the header's version (32, 44, 68 or 208 bytes into out, which holds
// 208), taking the archive size from archiveSize64 (SetArchiveSize). Fails when a position or the archive size needs more bits than the
// version has (version 0: 32 bits, no extended block table; version 1:
// positions of 48 bits, archive size of 32).
bool WriteHeader(const VsaHeader& header, uint8_t* out, uint32_t* written);

// ---------------------------------------------------------------------------
// Name hashes and cipher.

enum HashType : uint32_t
{
    HASH_TABLE_OFFSET = 0, // home slot
    HASH_NAME_A = 1,
    HASH_NAME_B = 2,
    HASH_FILE_KEY = 3,
};

// The table hash of a name: 'a' to 'z' count as upper case and '/' as '\'.
uint32_t HashString(const char* name, uint32_t type);
// The 64-bit name hash of the hash entry table.
uint64_t HashString64(const char* name);

// The format's two table keys.
uint32_t HashTableKey();
uint32_t BlockTableKey();

// Enciphers and deciphers size bytes in place as 32-bit words; a trailing part
// shorter than 4 bytes is left as it is.
void EncryptBlock(void* data, size_t size, uint32_t key);
void DecryptBlock(void* data, size_t size, uint32_t key);

// The key of a file's sectors: the type 3 hash of the name after its last
// separator, adjusted by data offset and file size with flag 0x00020000.
uint32_t FileKey(const char* name, uint64_t dataOffset, uint64_t fileSize, uint32_t flags);

// ---------------------------------------------------------------------------
// Hash table.

#pragma pack(push, 1)
struct HashEntry
{
    uint32_t nameA;
    uint32_t nameB;
    uint16_t locale;
    uint8_t platform;
    uint8_t reserved;
    uint32_t blockIndex;
};
#pragma pack(pop)
static_assert(sizeof(HashEntry) == 16);

inline constexpr uint32_t HASH_ENTRY_EMPTY = 0xFFFFFFFF;
inline constexpr uint32_t HASH_ENTRY_DELETED = 0xFFFFFFFE;
inline constexpr uint32_t SLOT_NONE = 0xFFFFFFFF;

// A table of count empty slots (all bytes 0xFF).
std::vector<HashEntry> EmptyHashTable(uint32_t count);

// The slot of a name: an exact locale and platform match ends the walk; with
// fallback a neutral or matching locale and platform is the candidate (the
// last one seen). SLOT_NONE when not found.
uint32_t FindHashSlot(const std::vector<HashEntry>& table, const char* name, uint16_t locale, uint8_t platform,
                      bool fallback);

// Inserts a name at the first empty or deleted slot from its home slot. When
// no slot is free the table grows once (twice its size, at least 65,536
// slots) using names, the archive's list of names; on failure the old table
// is kept and the call fails.
bool InsertHashEntry(std::vector<HashEntry>& table, const char* name, uint16_t locale, uint8_t platform,
                     uint32_t blockIndex, const std::vector<std::string>& names);

// Rebuilds the table with newCount slots (a power of two) from the names
// that explain its used slots; deleted slots are dropped. Fails, keeping the
// old table, when a used slot has no listed name or the new table is full.
bool GrowHashTable(std::vector<HashEntry>& table, uint32_t newCount, const std::vector<std::string>& names);

// Frees a slot: deleted when the next slot (wrapping) is in use or deleted,
// else empty.
void ReleaseHashSlot(std::vector<HashEntry>& table, uint32_t slot);

// Slots of the hash table written at close for blockCount block entries.
uint32_t HashTableSizeForBlocks(uint32_t blockCount);

// ---------------------------------------------------------------------------
// Block table and block entries.

#pragma pack(push, 1)
struct BlockTableEntry
{
    uint32_t dataOffset32;
    uint32_t storedSize32;
    uint32_t fileSize32;
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(BlockTableEntry) == 16);

// A file's block entry in memory.
struct BlockEntry
{
    uint64_t dataOffset = 0;
    uint64_t storedSize = 0;
    uint64_t fileSize = 0;
    uint32_t flags = 0;
    uint64_t time = 0;
    uint32_t crc = 0;
    uint8_t md5[16] = {};
    uint8_t md5Check = 0;
    uint8_t delta = 0;
};

// Where a table lies in the archive (counted from the archive start) and how
// many bytes it takes there.
struct TableRegion
{
    uint64_t position = 0;
    uint64_t storedSize = 0;
};

// The regions of the classic tables, checked before anything is read: a hash
// count that is a power of two, counts whose plain sizes fit the coders, an
// archive that lies inside its file, and tables that lie inside the archive.
// The block table's stored size runs to the next region that follows it or to
// the archive's end (never to the file's end), and is at most its plain size.
// extBlock.storedSize is 0 when there is no extended block table.
bool LocateClassicTables(const VsaHeader& header, uint64_t archiveOffset, uint64_t fileSize, TableRegion* hash,
                         TableRegion* block, TableRegion* extBlock);

// Decodes a stored hash table of count entries: deciphered, and decompressed
// when its stored size is below its plain size (then *compressed is set).
// Byte 11 of every entry is cleared; an entry whose block index is neither
// empty, deleted, nor below blockCount fails the table.
bool DecodeHashTable(const uint8_t* stored, uint64_t storedSize, uint32_t count, uint32_t blockCount,
                     std::vector<HashEntry>* table, bool* compressed);
// Decodes a stored block table into block entries; extBlock (count 16-bit
// values, or null) gives bits 32 to 47 of each data offset.
bool DecodeBlockTable(const uint8_t* stored, uint64_t storedSize, uint32_t count, const uint8_t* extBlock,
                      std::vector<BlockEntry>* entries, bool* compressed);

// Encodes tables for writing: enciphered, and compressed (zlib) when
// compress is set and that makes them smaller.
std::vector<uint8_t> EncodeHashTable(const std::vector<HashEntry>& table, bool compress);
// The block table and, when some offset needs more than 32 bits, the
// extended block table (else extBlock is left empty). Fails when an offset
// needs more than 48 bits or a size more than 32.
bool EncodeBlockTable(const std::vector<BlockEntry>& entries, bool compress, std::vector<uint8_t>* block,
                      std::vector<uint8_t>* extBlock);

// Compresses a table region with zlib (enciphering is the caller's); keeps
// it plain when that is not smaller.
std::vector<uint8_t> CompressTable(const uint8_t* plain, size_t size, bool compress);

// ---------------------------------------------------------------------------
// File data.

// Sectors of a file of fileSize bytes: (fileSize - 1) / sectorSize + 1.
uint32_t SectorCount(uint64_t fileSize, uint32_t sectorSize);

// Checks a sector offset table of sectorCount + 2 words: the words up to the
// end of the last sector rise strictly, and when storedSize is below 4 GiB no
// word exceeds it. *hasChecksums tells whether the bytes between the last two
// words hold sector checksums (then at most sectorCount * 4 bytes).
bool CheckSectorOffsetTable(const uint32_t* words, uint32_t sectorCount, uint64_t storedSize, bool* hasChecksums);

// Adler-32 of a sector's stored bytes started from 0, 0 stored as 0xFFFFFFFF.
uint32_t SectorChecksum(const void* data, size_t size);

// Bytes a region of n bytes takes with one 16-byte MD5 per chunk of
// chunkSize bytes (chunkSize 0: no trailer). Chunk sizes of 1 to 16 are
// invalid (false).
bool StoredSizeWithTrailer(uint64_t n, uint32_t chunkSize, uint64_t* stored);

// ---------------------------------------------------------------------------
// "(attributes)".

inline constexpr uint32_t ATTRIBUTES_VERSION = 100;
inline constexpr uint32_t ATTRIBUTE_CRC = 1;
inline constexpr uint32_t ATTRIBUTE_TIME = 2;
inline constexpr uint32_t ATTRIBUTE_MD5 = 4;
inline constexpr uint32_t ATTRIBUTE_DELTA = 8;

// Fills CRC, time, MD5 and delta flag of the block entries from the file's
// bytes (one array entry per block entry). Fails, changing nothing, for a
// file shorter than 8 bytes, longer than n * 512 + 8, shorter than its flags
// require, or of another length when its flags hold only known bits.
bool ReadAttributes(const uint8_t* data, uint64_t size, std::vector<BlockEntry>& entries);
// The file's bytes for the block entries (the last one being "(attributes)"
// itself): an array for each attribute that some entry has.
std::vector<uint8_t> WriteAttributes(const std::vector<BlockEntry>& entries);

} // namespace Tavrenik::Vessa
