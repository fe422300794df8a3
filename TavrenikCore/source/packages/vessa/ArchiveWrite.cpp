// Writing an archive's changes safely. The first change prepares the
// archive: a write-cache backup of the header and of the tail the rewrite
// will overwrite is written and synced, then the magic is zeroed. The last
// release writes "(listfile)", "(attributes)", the compacted tables and the
// header; only when all of that is flushed does the backup go. An archive
// found with a zeroed magic is restored from its backup at open.
#include "vessa/Archive.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Util/MD5.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Tavrenik::Vessa;

namespace System_SFile
{
namespace
{

constexpr size_t k_backupRecordSize = 32;
constexpr const char* k_backupSuffix = ".writeCacheBackup";

#pragma pack(push, 1)
struct BackupRecord
{
    uint64_t archiveOffset;
    uint32_t headerSize;
    uint32_t unused1;
    uint64_t tailStart;
    uint32_t tailLength;
    uint32_t unused2;
};
#pragma pack(pop)
static_assert(sizeof(BackupRecord) == k_backupRecordSize);

// Size of a stored region with its MD5 trailer (saturating).
uint64_t WithTrailer(const Archive* archive, uint64_t size)
{
    uint64_t stored = size;
    if (!StoredSizeWithTrailer(size, archive->RawChunkSize(), &stored))
        return ~0ull;
    return stored;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > ~0ull - b ? ~0ull : a + b;
}

void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// The lowest absolute position that a rewrite may overwrite: the internal
// files and every table (the tables too, so that an archive without
// internal files keeps its old tables in the backup).
uint64_t TailStart(Archive* archive)
{
    uint64_t start = archive->fileSize;
    for (const char* name : {ATTRIBUTES_NAME, LISTFILE_NAME, SIGNATURE_NAME})
    {
        const uint32_t slot = FindHashSlot(archive->hashTable, name, 0, 0, true);
        BlockEntry entry;
        if (slot != SLOT_NONE && GetBlockEntry(archive, archive->hashTable[slot].blockIndex, &entry) &&
            (entry.flags & VSA_FILE_EXISTS))
            start = std::min(start, SaturatingAdd(archive->archiveOffset, entry.dataOffset));
    }
    const VsaHeader& header = archive->header;
    for (uint64_t position : {header.HashTablePos(), header.BlockTablePos(), header.extBlockTablePos,
                              header.version >= 2 ? header.blockEntryTablePos : 0,
                              header.version >= 2 ? header.hashEntryTablePos : 0})
        if (position != 0)
            start = std::min(start, SaturatingAdd(archive->archiveOffset, position));
    return start;
}

bool WriteBackup(Archive* archive)
{
    const std::string backup = archive->path + k_backupSuffix;
    const uint32_t headerSize = HeaderSizeForVersion(archive->header.version);
    const uint64_t tailStart = std::max(TailStart(archive), archive->archiveOffset + headerSize);
    const uint64_t tailLength = archive->fileSize > tailStart ? archive->fileSize - tailStart : 0;
    if (tailLength > 0xFFFFFFFFull || headerSize == 0)
        return false;
    std::unique_ptr<ArchiveIO> out = OpenDiskFile(backup.c_str(), true, true);
    bool ok = out != nullptr;
    std::vector<uint8_t> bytes(headerSize);
    const uint8_t zeros[k_backupRecordSize] = {};
    ok = ok && out->WriteAt(0, zeros, sizeof(zeros)) &&
         archive->io->ReadAt(archive->archiveOffset, bytes.data(), headerSize) &&
         out->WriteAt(k_backupRecordSize, bytes.data(), headerSize);
    constexpr size_t k_piece = 1 << 20;
    std::vector<uint8_t> piece(std::min<uint64_t>(tailLength, k_piece));
    for (uint64_t done = 0; ok && done < tailLength; done += piece.size())
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(k_piece, tailLength - done));
        piece.resize(n);
        ok = archive->io->ReadAt(tailStart + done, piece.data(), n) &&
             out->WriteAt(k_backupRecordSize + headerSize + done, piece.data(), n);
    }
    // The record goes last: a backup without it is never restored.
    const BackupRecord record{archive->archiveOffset, headerSize, 0, tailStart, static_cast<uint32_t>(tailLength), 0};
    ok = ok && out->Flush() && out->WriteAt(0, &record, sizeof(record)) && out->Flush();
    out.reset();
    if (!ok)
    {
        Tavrenik::File::Delete(backup.c_str());
        return false;
    }
    SyncFolderOf(backup);
    archive->backupPath = backup;
    return true;
}

// The old-to-new map of the compaction; the slots and names of dropped
// entries are emptied first, so that nothing points at a moved entry.
void CompactBlockTable(Archive* archive)
{
    std::vector<uint32_t> map(archive->blocks.size(), SLOT_NONE);
    std::vector<BlockEntry> kept;
    for (size_t i = 0; i < archive->blocks.size(); ++i)
        // A file whose data was never placed did not finish: it goes too.
        if ((archive->blocks[i].flags & VSA_FILE_EXISTS) && archive->blocks[i].dataOffset != ~0ull)
        {
            map[i] = static_cast<uint32_t>(kept.size());
            kept.push_back(archive->blocks[i]);
        }
    for (uint32_t slot = 0; slot < archive->hashTable.size(); ++slot)
    {
        HashEntry& entry = archive->hashTable[slot];
        if (entry.blockIndex < HASH_ENTRY_DELETED)
            entry.blockIndex = entry.blockIndex < map.size() && map[entry.blockIndex] != SLOT_NONE
                                   ? map[entry.blockIndex]
                                   : HASH_ENTRY_DELETED;
    }
    for (auto& pair : archive->names.nameList)
        if (pair.second != SLOT_NONE)
            pair.second = pair.second < map.size() ? map[pair.second] : SLOT_NONE;
    archive->blocks = std::move(kept);
    archive->header.blockTableEntries = static_cast<uint32_t>(archive->blocks.size());
}

// Allocates, writes and records one table; md5 receives the digest of the
// bytes as written.
bool WriteTableBytes(Archive* archive, const std::vector<uint8_t>& bytes, bool raw, uint64_t* position,
                     uint8_t* md5)
{
    const uint64_t allocated = raw ? bytes.size() : WithTrailer(archive, bytes.size());
    *position = AllocateTable(archive, bytes.size(), raw);
    if (*position == ~0ull)
        return false;
    bool ok = archive->io->WriteAt(archive->archiveOffset + *position, bytes.data(), bytes.size());
    if (ok && !raw && archive->RawChunkSize() > 0 && !bytes.empty())
    {
        const uint32_t chunk = archive->RawChunkSize();
        std::vector<uint8_t> trailer;
        for (uint64_t at = 0; at < bytes.size(); at += chunk)
        {
            uint8_t digest[16];
            Tavrenik::Util::MD5::Compute(digest, bytes.data() + at, std::min<uint64_t>(chunk, bytes.size() - at));
            trailer.insert(trailer.end(), digest, digest + 16);
        }
        ok = archive->io->WriteAt(archive->archiveOffset + *position + bytes.size(), trailer.data(), trailer.size());
    }
    if (md5)
        Tavrenik::Util::MD5::Compute(md5, bytes.data(), bytes.size());
    CorrectAllocation(archive, *position, allocated, raw ? bytes.size() : WithTrailer(archive, bytes.size()), raw);
    return ok;
}

bool WriteInternalText(Archive* archive, const char* name, const std::vector<uint8_t>& bytes, const char* createError,
                       const char* writeError)
{
    bool created = false;
    const bool ok = WriteWholeArchivedFile(archive, name, bytes.data(), bytes.size(), VSA_COMPRESSED_SCOMP, &created);
    if (!ok)
        std::fprintf(stderr, "%s", created ? writeError : createError);
    return ok;
}

bool WriteListFile(Archive* archive)
{
    auto& list = archive->names.nameList;
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    std::vector<uint8_t> text;
    const char* previous = nullptr;
    for (const auto& [name, index] : list)
    {
        if (index == SLOT_NONE || (previous && std::strcmp(previous, name) == 0))
            continue;
        text.insert(text.end(), name, name + std::strlen(name));
        text.push_back('\r');
        text.push_back('\n');
        previous = name;
    }
    return WriteInternalText(archive, LISTFILE_NAME, text, "*** WriteArchiveChanges: creating listfile failed\n",
                             "*** WriteArchiveChanges: writing listfile failed\n");
}

bool WriteClassicTables(Archive* archive)
{
    bool ok = true;
    VsaHeader& header = archive->header;
    uint64_t position = 0;
    if (!WriteTableBytes(archive, EncodeHashTable(archive->hashTable, archive->tablesCompressed), true, &position,
                         header.md5HashTable))
    {
        std::fprintf(stderr, "*** WriteArchiveChanges: writing hash table failed\n");
        ok = false;
    }
    header.SetHashTablePos(position);
    header.hashTableEntries = static_cast<uint32_t>(archive->hashTable.size());
    std::vector<uint8_t> block, ext;
    if (!EncodeBlockTable(archive->blocks, archive->tablesCompressed, &block, &ext) ||
        (header.version == 0 && !ext.empty()))
    {
        if (header.version == 0 && !ext.empty())
            std::fprintf(stderr, "*** WriteBlockTable: archive is unable to support 64 bit offsets\n");
        std::fprintf(stderr, "*** WriteArchiveChanges: writing block table failed\n");
        return false;
    }
    if (!WriteTableBytes(archive, block, true, &position, header.md5BlockTable))
    {
        std::fprintf(stderr, "*** WriteArchiveChanges: writing block table failed\n");
        ok = false;
    }
    header.SetBlockTablePos(position);
    header.blockTableEntries = static_cast<uint32_t>(archive->blocks.size());
    uint64_t end = position + block.size();
    header.extBlockTablePos = 0;
    if (!ext.empty())
    {
        if (!WriteTableBytes(archive, ext, true, &position, header.md5ExtBlockTable))
        {
            std::fprintf(stderr, "*** WriteArchiveChanges: writing extended block table failed\n");
            ok = false;
        }
        header.extBlockTablePos = position;
        header.extBlockTableStoredSize = ext.size();
        end = position + ext.size();
    }
    if (header.version >= 3)
    {
        header.hashTableStoredSize = 0; // regions found from positions
        header.blockTableStoredSize = 0;
    }
    header.SetArchiveSize(end);
    return ok;
}

bool WriteExtendedTables(Archive* archive, const std::vector<std::string>& names)
{
    archive->m_newBlockTable = BlockEntryTable::Build(archive->blocks, archive->openFlags);
    archive->m_newHashTable = HashEntryTable::Create(static_cast<uint32_t>(archive->blocks.size()));
    TAVRENIK_ASSERT_MSG(archive->m_newBlockTable, "archiveptr->m_newBlockTable");
    TAVRENIK_ASSERT_MSG(archive->m_newHashTable, "archiveptr->m_newHashTable");
    for (const std::string& name : names)
    {
        const uint32_t slot = FindHashSlot(archive->hashTable, name.c_str(), 0, 0, true);
        if (slot != SLOT_NONE && archive->hashTable[slot].blockIndex < archive->blocks.size())
            archive->m_newHashTable->Insert(HashString64(name.c_str()), archive->hashTable[slot].blockIndex,
                                            *archive->m_newBlockTable);
    }
    VsaHeader& header = archive->header;
    bool ok = true;
    const auto het = EncodeExtendedTable(HET_SIGNATURE, archive->m_newHashTable->Serialize(), HashTableKey(),
                                         archive->tablesCompressed);
    uint64_t position = 0;
    if (!WriteTableBytes(archive, het, false, &position, header.md5HashEntryTable))
    {
        std::fprintf(stderr, "*** WriteArchiveChangesNew: writing hash table failed\n");
        ok = false;
    }
    header.hashEntryTablePos = position;
    header.hashEntryTableStoredSize = het.size();
    const auto bet = EncodeExtendedTable(BET_SIGNATURE, archive->m_newBlockTable->Serialize(), BlockTableKey(),
                                         archive->tablesCompressed);
    if (!WriteTableBytes(archive, bet, false, &position, header.md5BlockEntryTable))
    {
        std::fprintf(stderr, "*** WriteArchiveChangesNew: writing block table failed\n");
        ok = false;
    }
    header.blockEntryTablePos = position;
    header.blockEntryTableStoredSize = bet.size();
    archive->m_newBlockTable.reset();
    archive->m_newHashTable.reset();
    return ok;
}

// The header: first with the magic still zero, then the magic, each
// flushed, so that a torn write never leaves a valid magic over old fields.
bool WriteArchiveHeader(Archive* archive)
{
    uint8_t bytes[HEADER_SIZE_V3];
    uint32_t size = 0;
    if (!WriteHeader(archive->header, bytes, &size))
        return false;
    return archive->io->WriteAt(archive->archiveOffset + 4, bytes + 4, size - 4) && archive->io->Flush() &&
           archive->io->WriteAt(archive->archiveOffset, bytes, 4);
}

} // namespace

bool ReserveSpace(Archive* archive, uint64_t size)
{
    const uint64_t wanted = WithTrailer(archive, size);
    std::lock_guard<std::mutex> guard(archive->lock);
    // The space in use, summed with saturation: a total past the limit means
    // no room, never a wrapped-around "plenty".
    uint64_t used = 65536;
    used = SaturatingAdd(used, static_cast<uint64_t>(archive->names.nameList.size()) * 262);
    used = SaturatingAdd(used, static_cast<uint64_t>(archive->blocks.size()) * 58);
    used = SaturatingAdd(used, static_cast<uint64_t>(archive->hashTable.size()) * sizeof(HashEntry));
    used = SaturatingAdd(used, archive->reserved);
    used = SaturatingAdd(used, archive->endOfData == ~0ull ? 0 : archive->endOfData);
    used = SaturatingAdd(used, wanted);
    if (used > archive->LargestArchive())
        return false;
    archive->reserved += wanted;
    return true;
}

uint64_t AllocateTable(Archive* archive, uint64_t size, bool raw)
{
    const uint64_t stored = raw ? size : WithTrailer(archive, size);
    std::lock_guard<std::mutex> guard(archive->lock);
    if (archive->endOfData == ~0ull || SaturatingAdd(archive->endOfData, stored) == ~0ull)
        return ~0ull;
    const uint64_t position = archive->endOfData;
    archive->endOfData += stored;
    return position;
}

void CorrectAllocation(Archive* archive, uint64_t position, uint64_t allocated, uint64_t real, bool)
{
    std::lock_guard<std::mutex> guard(archive->lock);
    if (archive->endOfData == position + allocated)
        archive->endOfData = position + real;
}

bool PrepareArchiveForWriting(Archive* archive)
{
    if (!archive->Writable())
    {
        Tavrenik::Error::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!archive->io || archive->prepared)
        return true;
    LoadTables(archive);
    if (!WriteBackup(archive))
    {
        Tavrenik::Error::PushError(ERROR_FILE_INVALID, "PrepareArchiveForWriting - backup failed", 0);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(archive->lock);
        if (archive->endOfData == ~0ull)
            archive->endOfData = HeaderSizeForVersion(archive->header.version);
        for (const BlockEntry& entry : archive->blocks)
            if (entry.flags & VSA_FILE_EXISTS)
                archive->endOfData =
                    std::max(archive->endOfData, SaturatingAdd(entry.dataOffset, WithTrailer(archive, entry.storedSize)));
        archive->reserved = 0;
    }
    AcquireNames(archive);
    for (const char* name : {ATTRIBUTES_NAME, SIGNATURE_NAME, LISTFILE_NAME})
        RemoveArchivedFile(archive, name, SLOT_NONE);
    const uint8_t zero[4] = {};
    if (!archive->io->WriteAt(archive->archiveOffset, zero, 4) || !archive->io->Flush())
    {
        ReleaseNames(archive);
        return false;
    }
    archive->prepared = true;
    archive->closeCallback = WriteArchiveChanges;
    return true;
}

bool WriteArchiveChanges(Archive* archive)
{
    TAVRENIK_ASSERT_MSG(archive->m_newHashTable == nullptr, "archiveptr->m_newHashTable == NULL");
    archive->locale = 0;
    archive->platform = 0;
    bool ok = true;
    CompactBlockTable(archive);
    if (!WriteListFile(archive))
        ok = false;
    if (!WriteAttributeFile(archive))
        ok = false;
    const std::vector<std::string> names = ListedNames(archive);
    // Rebuilt even at the same size: the written table holds no deleted slots.
    if (!GrowHashTable(archive->hashTable, HashTableSizeForBlocks(static_cast<uint32_t>(archive->blocks.size())),
                       names))
    {
        std::fprintf(stderr, "*** WriteArchiveChanges: writing hash table failed\n");
        ok = false;
    }
    if (archive->header.version >= 2 && !archive->names.nameList.empty() && !WriteExtendedTables(archive, names))
        ok = false;
    if (!WriteClassicTables(archive))
        ok = false;
    if (!ok || !WriteArchiveHeader(archive))
    {
        if (ok)
            std::fprintf(stderr, "*** WriteArchiveChanges: writing archive header failed\n");
        ok = false;
    }
    if (ok && archive->setFileSize)
        ok = archive->io->SetSize(archive->archiveOffset + archive->header.ArchiveSize());
    if (!archive->io->Flush())
    {
        std::fprintf(stderr, "*** WriteArchiveChanges: flushing archive failed\n");
        ok = false;
    }
    ReleaseNames(archive);
    if (archive->m_listfileRefcount > 0)
        std::fprintf(stderr, "*** WriteArchiveChanges: listfile was Acquired more than Released\n");
    archive->changesWritten = ok;
    return ok;
}

bool ReadAttributeFile(Archive* archive)
{
    std::vector<uint8_t> bytes;
    bool missing = false;
    if (!ReadWholeArchivedFile(archive, ATTRIBUTES_NAME, &bytes, &missing))
        return missing;
    if (!ReadAttributes(bytes.data(), bytes.size(), archive->blocks))
        return false;
    for (BlockEntry& entry : archive->blocks)
        entry.md5Check = 0;
    return true;
}

bool WriteAttributeFile(Archive* archive)
{
    std::vector<BlockEntry> entries = archive->blocks;
    entries.push_back(BlockEntry{}); // the entry of "(attributes)" itself
    const std::vector<uint8_t> bytes = WriteAttributes(entries);
    if (bytes.size() >= 8 && bytes[4] == 0 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0)
        return true;
    return WriteInternalText(archive, ATTRIBUTES_NAME, bytes, "*** WriteAttributeFile: creating attributes file failed\n",
                             "*** WriteAttributeFile: writing attributes file header failed\n");
}

bool RestoreWriteCacheBackup(ArchiveIO* file, const std::string& backupPath, uint64_t archiveOffset)
{
    std::unique_ptr<ArchiveIO> backup = OpenDiskFile(backupPath.c_str(), false);
    if (!backup)
        return false;
    BackupRecord record;
    const uint64_t backupSize = backup->Size();
    if (backupSize < sizeof(record) || !backup->ReadAt(0, &record, sizeof(record)) ||
        record.archiveOffset != archiveOffset ||
        (record.headerSize != HEADER_SIZE_V0 && record.headerSize != HEADER_SIZE_V1 &&
         record.headerSize != HEADER_SIZE_V2 && record.headerSize != HEADER_SIZE_V3) ||
        backupSize != sizeof(record) + record.headerSize + static_cast<uint64_t>(record.tailLength) ||
        record.tailStart < archiveOffset + record.headerSize || record.tailStart > (1ull << 62))
        return false;
    std::vector<uint8_t> header(record.headerSize);
    if (!backup->ReadAt(sizeof(record), header.data(), header.size()) || std::memcmp(header.data(), VSA_MAGIC, 4) != 0)
        return false;
    constexpr size_t k_piece = 1 << 20;
    std::vector<uint8_t> piece;
    for (uint64_t done = 0; done < record.tailLength; done += piece.size())
    {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(k_piece, record.tailLength - done)));
        if (!backup->ReadAt(sizeof(record) + record.headerSize + done, piece.data(), piece.size()) ||
            !file->WriteAt(record.tailStart + done, piece.data(), piece.size()))
            return false;
    }
    // The header (its magic last) goes only when the tail is back on disk.
    if (!file->SetSize(record.tailStart + record.tailLength) ||
        !file->WriteAt(archiveOffset + 4, header.data() + 4, header.size() - 4) || !file->Flush() ||
        !file->WriteAt(archiveOffset, header.data(), 4) || !file->Flush())
        return false;
    Tavrenik::File::Delete(backupPath.c_str());
    SyncFolderOf(backupPath);
    return true;
}

} // namespace System_SFile
