// An archive's list of names: "(listfile)" parsed (any mix of line ends),
// names added by file creation, the (name, block index) list that growing
// and rewriting the hash table need, and the removal of a file from the
// tables.
#include "vessa/Archive.h"

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"

#include <cstdio>
#include <cstring>
#include <set>

using namespace Tavrenik::Vessa;

namespace System_SFile
{
namespace
{

constexpr const char* k_reservedNames[] = {LISTFILE_NAME, ATTRIBUTES_NAME, SIGNATURE_NAME, PATCH_METADATA_NAME};

// Every used slot whose checks match the name, from its home slot on.
template <typename Visit> void ForEachSlotOf(const std::vector<HashEntry>& table, const char* name, Visit visit)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    if (count == 0 || (count & (count - 1)) != 0)
        return;
    const uint32_t home = HashString(name, HASH_TABLE_OFFSET) & (count - 1);
    const uint32_t a = HashString(name, HASH_NAME_A), b = HashString(name, HASH_NAME_B);
    uint32_t slot = home;
    do
    {
        const HashEntry& entry = table[slot];
        if (entry.blockIndex == HASH_ENTRY_EMPTY)
            return;
        if (entry.nameA == a && entry.nameB == b && entry.blockIndex < HASH_ENTRY_DELETED)
            visit(slot);
        slot = (slot + 1) & (count - 1);
    } while (slot != home);
}

void BuildNameList(Archive* archive)
{
    ListOfNames& list = archive->names;
    list.nameList.clear();
    if (archive->m_newHashTable && archive->m_newBlockTable)
    {
        for (const char* name : list.files)
            list.nameList.emplace_back(
                name, archive->m_newHashTable->Lookup(HashString64(name), *archive->m_newBlockTable));
        archive->namesComplete = true;
        return;
    }
    std::vector<bool> explained(archive->hashTable.size(), false);
    auto pairUp = [&](const char* name, bool report) {
        bool any = false;
        ForEachSlotOf(archive->hashTable, name, [&](uint32_t slot) {
            explained[slot] = true;
            list.nameList.emplace_back(name, archive->hashTable[slot].blockIndex);
            any = true;
        });
        if (!any && report)
            std::fprintf(stderr, "Listfile references unknown file \"%s\"!\n", name);
    };
    for (const char* name : list.files)
        pairUp(name, true);
    for (const char* name : k_reservedNames)
        pairUp(name, false);
    bool complete = true;
    for (size_t slot = 0; slot < archive->hashTable.size(); ++slot)
        if (archive->hashTable[slot].blockIndex < HASH_ENTRY_DELETED && !explained[slot])
            complete = false;
    if (!complete)
        std::fprintf(stderr, "Archive \"%s\" has an incomplete listfile!\n", archive->path.c_str());
    archive->namesComplete = complete;
}

} // namespace

void ParseListText(ListOfNames& list, const char* text, size_t size)
{
    list.data.assign(text, text + size);
    list.data.push_back(0);
    list.files.clear();
    size_t start = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (list.data[i] != '\r' && list.data[i] != '\n')
            continue;
        const bool crlf = list.data[i] == '\r' && i + 1 < size && list.data[i + 1] == '\n';
        list.data[i] = 0;
        if (i > start)
            list.files.push_back(list.data.data() + start);
        if (crlf)
            list.data[++i] = 0;
        start = i + 1;
    }
}

bool AcquireNames(Archive* archive)
{
    if (archive->m_listfileRefcount++ > 0)
        return archive->namesComplete;
    LoadTables(archive);
    // A first acquisition (also after a full release) builds the list anew.
    archive->names.data.clear();
    archive->names.files.clear();
    archive->names.added.clear();
    std::vector<uint8_t> text;
    bool missing = false;
    if (ReadWholeArchivedFile(archive, LISTFILE_NAME, &text, &missing))
        ParseListText(archive->names, reinterpret_cast<const char*>(text.data()), text.size());
    BuildNameList(archive);
    return archive->namesComplete;
}

void ReleaseNames(Archive* archive)
{
    --archive->m_listfileRefcount;
    TAVRENIK_ASSERT_MSG(archive->m_listfileRefcount >= 0, "m_listfileRefcount == 0");
    if (archive->m_listfileRefcount == 0)
    {
        archive->names.nameList.clear();
        archive->namesComplete = false;
    }
}

const char* AddName(Archive* archive, const char* name, uint32_t blockIndex)
{
    const char* stored = archive->names.added.emplace_back(name).c_str();
    archive->names.nameList.emplace_back(stored, blockIndex);
    return stored;
}

std::vector<std::string> ListedNames(Archive* archive)
{
    AcquireNames(archive);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& [name, index] : archive->names.nameList)
        if (index != SLOT_NONE && seen.insert(name).second)
            names.emplace_back(name);
    for (const char* name : {SIGNATURE_NAME, LISTFILE_NAME, ATTRIBUTES_NAME, PATCH_METADATA_NAME})
        if (seen.insert(name).second)
            names.emplace_back(name);
    ReleaseNames(archive);
    return names;
}

bool RemoveArchivedFile(Archive* archive, const char* name, uint32_t slot)
{
    if (archive->m_newHashTable)
        return false;
    if (slot == SLOT_NONE)
        slot = FindHashSlot(archive->hashTable, name, archive->locale, archive->platform, true);
    if (slot == SLOT_NONE || slot >= archive->hashTable.size() ||
        archive->hashTable[slot].blockIndex >= archive->blocks.size())
    {
        Tavrenik::Error::SetLastError(ERROR_NOT_FOUND);
        return false;
    }
    const uint32_t index = archive->hashTable[slot].blockIndex;
    BlockEntry& entry = archive->blocks[index];
    entry.flags &= ~VSA_FILE_EXISTS;
    for (auto& pair : archive->names.nameList)
        if (pair.second == index)
            pair.second = SLOT_NONE;
    ReleaseHashSlot(archive->hashTable, slot);
    {
        std::lock_guard<std::mutex> guard(archive->lock);
        uint64_t stored = entry.storedSize;
        StoredSizeWithTrailer(entry.storedSize, archive->RawChunkSize(), &stored);
        if (archive->endOfData != ~0ull && entry.dataOffset + stored == archive->endOfData &&
            entry.dataOffset != ~0ull)
            archive->endOfData = entry.dataOffset;
    }
    archive->tablesChanged = true;
    return true;
}

} // namespace System_SFile
