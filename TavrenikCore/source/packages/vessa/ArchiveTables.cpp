// Lazy loading of an archive's tables (classic, extended, and the extended
// block table's high offset bits), checked against the header's MD5s, and
// the look-up of a path in one archive or along the list of archives.
#include "vessa/Archive.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Util/MD5.h"

#include <cstdio>
#include <cstring>

using namespace Tavrenik::Vessa;

namespace System_SFile
{
namespace
{

constexpr uint8_t k_emptyDigest[16] = {};

bool IsEmptyDigest(const uint8_t* md5)
{
    return md5 == nullptr || std::memcmp(md5, k_emptyDigest, 16) == 0;
}

// Drops every table: the archive then answers nothing, and is not loaded
// again.
void ResetToEmptyTables(Archive* archive)
{
    archive->m_newBlockTable.reset();
    archive->m_newHashTable.reset();
    archive->blocks.clear();
    archive->hashTable = EmptyHashTable(1);
    archive->header.blockTableEntries = 0;
    archive->tablesChanged = true;
}

bool ReadExtendedTables(Archive* archive)
{
    const VsaHeader& header = archive->header;
    const uint64_t archiveSize = header.ArchiveSize();
    const uint64_t betPos = header.blockEntryTablePos, hetPos = header.hashEntryTablePos;
    const uint64_t betSize = header.blockEntryTableStoredSize, hetSize = header.hashEntryTableStoredSize;
    if (header.version < 3 || betPos == 0 || hetPos == 0 || betSize == 0 || hetSize == 0 ||
        betPos > archiveSize || betSize > archiveSize - betPos || hetPos > archiveSize ||
        hetSize > archiveSize - hetPos)
        return false;
    std::vector<uint8_t> betStored(betSize), hetStored(hetSize), betData, hetData;
    bool betCompressed = false, hetCompressed = false;
    if (!ReadTableRegion(archive, betPos, betSize, header.md5BlockEntryTable, betStored.data()) ||
        !ReadTableRegion(archive, hetPos, hetSize, header.md5HashEntryTable, hetStored.data()) ||
        !DecodeExtendedTable(betStored.data(), betSize, BET_SIGNATURE, BlockTableKey(), &betData, &betCompressed) ||
        !DecodeExtendedTable(hetStored.data(), hetSize, HET_SIGNATURE, HashTableKey(), &hetData, &hetCompressed))
        return false;
    auto bet = BlockEntryTable::Load(betData.data(), betData.size(), archive->openFlags);
    auto het = HashEntryTable::Load(hetData.data(), hetData.size());
    if (!bet || !het)
        return false;
    std::vector<BlockEntry> entries(bet->GetCount());
    for (uint32_t i = 0; i < bet->GetCount(); ++i)
        entries[i] = bet->GetEntry(i);
    archive->blocks = std::move(entries);
    archive->hashTable.clear();
    archive->m_newBlockTable = std::move(bet);
    archive->m_newHashTable = std::move(het);
    if (hetCompressed)
        archive->tablesCompressed = true;
    return true;
}

// A read-only archive asked for extended tables whose disk holds none gets
// them built from its classic tables and its listed names; the classic hash
// table goes when the hash entry table could be built.
void ConvertToExtendedTables(Archive* archive)
{
    std::unique_ptr<BlockEntryTable> bet;
    std::unique_ptr<HashEntryTable> het;
    const std::vector<std::string> names = ListedNames(archive);
    ConvertClassicTables(archive->blocks, archive->hashTable, names, archive->locale, archive->platform,
                         archive->openFlags, &bet, &het);
    if (!bet)
        return;
    archive->m_newBlockTable = std::move(bet);
    if (het)
    {
        archive->m_newHashTable = std::move(het);
        archive->hashTable.clear();
    }
}

bool ReadClassicTables(Archive* archive)
{
    const VsaHeader& header = archive->header;
    const char* path = archive->path.c_str();
    TableRegion hash, block, ext;
    // The opener checked the regions against the file; a region that fails
    // here came from a header changed since.
    const bool located = LocateClassicTables(header, archive->archiveOffset, archive->fileSize, &hash, &block, &ext);
    std::vector<uint8_t> stored(located ? hash.storedSize : 0);
    bool compressed = false;
    if (!located || !ReadTableRegion(archive, hash.position, hash.storedSize, header.md5HashTable, stored.data()) ||
        !DecodeHashTable(stored.data(), hash.storedSize, header.hashTableEntries, header.blockTableEntries,
                         &archive->hashTable, &compressed))
    {
        std::fprintf(stderr, "Unable to read archive hash table: \"%s\"\n", path);
        return false;
    }
    archive->tablesCompressed = archive->tablesCompressed || compressed;

    std::vector<uint8_t> extBytes;
    if (ext.storedSize > 0)
    {
        extBytes.resize(ext.storedSize);
        if (!ReadTableRegion(archive, ext.position, ext.storedSize, header.md5ExtBlockTable, extBytes.data()))
        {
            std::fprintf(stderr, "Unable to read extended block table: \"%s\"\n", path);
            return false;
        }
    }
    stored.assign(block.storedSize, 0);
    if (!ReadTableRegion(archive, block.position, block.storedSize, header.md5BlockTable, stored.data()) ||
        !DecodeBlockTable(stored.data(), block.storedSize, header.blockTableEntries,
                          extBytes.empty() ? nullptr : extBytes.data(), &archive->blocks, &compressed))
    {
        std::fprintf(stderr, "Unable to read archive block table: \"%s\"\n", path);
        return false;
    }
    archive->tablesCompressed = archive->tablesCompressed || compressed;
    return true;
}

// The archive whose tables the calling thread is loading: reading
// "(attributes)" looks the file up in the tables being loaded.
thread_local const Archive* t_loading = nullptr;

bool LoadOnce(Archive* archive)
{
    if (archive->header.hashTableEntries == 0)
    {
        std::fprintf(stderr, "Unable to read archive hash/block table: \"%s\"\n", archive->path.c_str());
        ResetToEmptyTables(archive);
        return false;
    }
    bool loaded = false;
    if (archive->header.version >= 2 && !archive->Writable() && (archive->openFlags & SFILE_ARCHIVE_EXTENDED_TABLES))
    {
        loaded = ReadExtendedTables(archive);
        if (!loaded)
        {
            archive->m_newBlockTable.reset();
            archive->m_newHashTable.reset();
            archive->blocks.clear();
        }
    }
    if (!loaded && !ReadClassicTables(archive))
    {
        ResetToEmptyTables(archive);
        return false;
    }
    t_loading = archive;
    if (!State().options.skipAttributes && !ReadAttributeFile(archive))
        std::fprintf(stderr, "Unable to read extra attributes: \"%s\"\n", archive->path.c_str());
    if (!loaded && !archive->Writable() && (archive->openFlags & SFILE_ARCHIVE_EXTENDED_TABLES))
        ConvertToExtendedTables(archive);
    t_loading = nullptr;
    archive->tablesChanged = false;
    archive->tablesLoaded.store(true, std::memory_order_release);
    return true;
}

} // namespace

bool ReadTableRegion(Archive* archive, uint64_t position, uint64_t size, const uint8_t* md5, uint8_t* buffer)
{
    if (!archive->io || size > archive->fileSize || archive->archiveOffset > archive->fileSize - size ||
        position > archive->fileSize - size - archive->archiveOffset)
        return false;
    if (!archive->io->ReadAt(archive->archiveOffset + position, buffer, size))
        return false;
    if (archive->RawChunkSize() == 0)
        return true;
    uint8_t digest[16];
    Tavrenik::Util::MD5::Compute(digest, buffer, size);
    if (std::memcmp(digest, md5, 16) == 0)
        return true;
    LibraryState& state = State();
    if (state.options.noRepair || state.repairHandler == nullptr)
        return false;
    return state.repairHandler(archive, position, size, md5, buffer);
}

bool LoadTables(Archive* archive)
{
    if (archive->baseArchive != 0)
    {
        ArchiveRef base(archive->baseArchive);
        return base && LoadTables(base.Get());
    }
    // One load per archive, whichever thread asks first; the others wait
    // for it. A failed load leaves empty tables and is not repeated.
    if (t_loading != archive)
        std::call_once(archive->tablesOnce, [archive] { LoadOnce(archive); });
    return !archive->hashTable.empty() || archive->m_newHashTable != nullptr;
}

bool GetBlockEntry(Archive* archive, uint32_t blockIndex, BlockEntry* entry)
{
    if (blockIndex >= archive->blocks.size())
        return false;
    *entry = archive->blocks[blockIndex];
    return true;
}

bool StoreBlockEntry(Archive* archive, uint32_t blockIndex, const BlockEntry& entry)
{
    if (blockIndex >= archive->blocks.size())
        return false;
    archive->blocks[blockIndex] = entry;
    archive->tablesChanged = true;
    return true;
}

int FindFileInArchive(Archive* archive, const char* path, const uint8_t* md5, uint32_t flags, uint64_t hash64,
                      uint32_t* blockIndex)
{
    *blockIndex = SLOT_NONE;
    if (!(flags & FIND_UNREFERENCED) && (archive->externalRefs.load() == 0 || archive->closing.load() > 0))
        return FIND_NONE;
    // A view of a subtree looks up nothing outside it.
    if (!archive->innerPrefix.empty() && EscapesInnerPrefix(path))
        return FIND_NONE;
    std::string name = archive->innerPrefix + path;
    if (name.size() >= 259)
        return FIND_NONE;
    if (!archive->folder.empty())
    {
        std::string onDisk;
        return JoinUnder(archive->folder, name.c_str(), &onDisk) && Tavrenik::File::IsFile(onDisk.c_str())
                   ? FIND_IN_FOLDER
                   : FIND_NONE;
    }
    ArchiveRef baseRef;
    Archive* holder = archive;
    if (archive->baseArchive != 0)
    {
        holder = baseRef.Reset(archive->baseArchive);
        if (!holder)
            return FIND_NONE;
    }
    if (!LoadTables(holder))
        return FIND_NONE;
    uint32_t index = SLOT_NONE;
    if (holder->m_newHashTable && holder->m_newBlockTable)
    {
        const uint64_t hash = archive->innerPrefix.empty() ? hash64 : HashString64(name.c_str());
        index = holder->m_newHashTable->Lookup(hash, *holder->m_newBlockTable);
    }
    else
    {
        const uint32_t slot = FindHashSlot(holder->hashTable, name.c_str(), holder->locale, holder->platform, true);
        if (slot != SLOT_NONE)
            index = holder->hashTable[slot].blockIndex;
    }
    BlockEntry entry;
    if (index == SLOT_NONE || !GetBlockEntry(holder, index, &entry))
        return FIND_NONE;
    if (!IsEmptyDigest(md5) && !IsEmptyDigest(entry.md5) && std::memcmp(md5, entry.md5, 16) != 0)
        return FIND_NONE;
    if (!(entry.flags & VSA_FILE_EXISTS))
        return FIND_NONE;
    *blockIndex = index;
    return (entry.flags & VSA_FILE_DELETED) ? FIND_DELETED : FIND_IN_ARCHIVE;
}

int FindFileInArchives(uint32_t handle, const char* path, const uint8_t* md5, uint32_t flags, uint32_t* outHandle,
                       Archive** outArchive, uint32_t* blockIndex)
{
    TAVRENIK_ASSERT_MSG(path != nullptr, "path != NULL");
    TAVRENIK_ASSERT_MSG(*path != 0, "*path != 0");
    *outHandle = 0;
    *outArchive = nullptr;
    *blockIndex = SLOT_NONE;
    ArchiveRef given;
    if (handle != 0 && !given.Reset(handle))
        return FIND_NONE;

    if (flags & (FIND_ON_DISK | FIND_UNDER_BASE))
    {
        std::string onDisk;
        bool joined = false;
        if (flags & FIND_UNDER_BASE)
        {
            LibraryState& state = State();
            std::lock_guard<std::mutex> guard(state.baseLock);
            joined = JoinUnder(state.baseDirectory, path, &onDisk);
        }
        else
            joined = FullDiskPath(path, &onDisk);
        if (joined && Tavrenik::File::IsFile(onDisk.c_str()))
            return FIND_ON_DISK_FILE;
    }
    if (flags & FIND_DISK_ONLY)
        return FIND_NONE;

    const uint64_t hash64 = HashString64(path);
    Archive* found = nullptr;
    int result = FIND_NONE;
    if (given && !(flags & FIND_FROM_ARCHIVE))
    {
        result = FindFileInArchive(given.Get(), path, md5, flags, hash64, blockIndex);
        found = given.Get();
    }
    else
    {
        LibraryState& state = State();
        std::lock_guard<std::recursive_mutex> guard(state.listLock);
        for (auto it = given ? state.registry.find(handle) : state.registry.begin(); it != state.registry.end();
             ++it)
        {
            result = FindFileInArchive(it->second, path, md5, flags, hash64, blockIndex);
            if (result != FIND_NONE)
            {
                found = it->second;
                break;
            }
        }
    }
    if (result == FIND_NONE || !found)
        return FIND_NONE;
    // The archive that holds the entry: the base archive when there is one.
    Archive* holder = found->baseArchive != 0 ? GetArchivePtr(found->baseArchive, true)
                                              : GetArchivePtr(found->handle, true);
    if (!holder)
        return FIND_NONE;
    *outHandle = found->handle;
    *outArchive = holder;
    return result;
}

} // namespace System_SFile
