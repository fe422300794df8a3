// Small archives built from the format codecs for the archive library's
// tests: a header of a chosen version, a hash table and a block table whose
// entries point at no data, with the header's table MD5s filled when the
// archive has a raw chunk size.
#pragma once

#include "vessa/Archive.h"

#include "../StorageTestFiles.h"
#include "Tavrenik/Util/MD5.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace ArchiveTest
{

struct Entry
{
    std::string name;
    uint32_t flags = Tavrenik::Vessa::VSA_FILE_EXISTS;
    uint16_t locale = 0;
    uint8_t md5[16] = {};
    uint64_t fileSize = 0;
    uint64_t storedSize = 0;
};

struct Layout
{
    uint16_t version = 0;
    uint32_t rawChunkSize = 0;
    uint32_t hashCount = 16;
    bool compressTables = false;
    uint16_t sectorShift = 3; // 4096-byte sectors
};

struct Built
{
    std::vector<uint8_t> bytes;
    uint64_t hashPos = 0, blockPos = 0, hashSize = 0, blockSize = 0;
};

inline Built BuildArchive(const std::vector<Entry>& entries, const Layout& layout = {})
{
    using namespace Tavrenik::Vessa;
    Built built;
    const uint32_t headerSize = HeaderSizeForVersion(layout.version);
    std::vector<HashEntry> table = EmptyHashTable(layout.hashCount);
    std::vector<BlockEntry> blocks;
    for (const Entry& entry : entries)
    {
        BlockEntry block;
        block.dataOffset = headerSize;
        block.flags = entry.flags;
        block.fileSize = entry.fileSize;
        block.storedSize = entry.storedSize;
        std::memcpy(block.md5, entry.md5, 16);
        InsertHashEntry(table, entry.name.c_str(), entry.locale, 0, static_cast<uint32_t>(blocks.size()), {});
        blocks.push_back(block);
    }
    const std::vector<uint8_t> hash = EncodeHashTable(table, layout.compressTables);
    std::vector<uint8_t> block, ext;
    EncodeBlockTable(blocks, layout.compressTables, &block, &ext);
    VsaHeader header{};
    header.version = layout.version;
    header.sectorSizeShift = layout.sectorShift;
    header.hashTableEntries = layout.hashCount;
    header.blockTableEntries = static_cast<uint32_t>(blocks.size());
    header.rawChunkSize = layout.rawChunkSize;
    built.hashPos = headerSize;
    built.blockPos = headerSize + hash.size();
    built.hashSize = hash.size();
    built.blockSize = block.size();
    header.SetHashTablePos(built.hashPos);
    header.SetBlockTablePos(built.blockPos);
    header.SetArchiveSize(built.blockPos + block.size());
    Tavrenik::Util::MD5::Compute(header.md5HashTable, hash.data(), hash.size());
    Tavrenik::Util::MD5::Compute(header.md5BlockTable, block.data(), block.size());
    uint8_t bytes[HEADER_SIZE_V3];
    uint32_t written = 0;
    WriteHeader(header, bytes, &written);
    built.bytes.assign(bytes, bytes + written);
    built.bytes.insert(built.bytes.end(), hash.begin(), hash.end());
    built.bytes.insert(built.bytes.end(), block.begin(), block.end());
    return built;
}

// A scratch folder removed at the end of the test.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/archive_test_XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Opens an archive written to path; 0 on failure.
inline uint32_t OpenBytes(const std::string& path, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    StorageTest::WriteFile(path, bytes);
    uint32_t handle = 0;
    System_SFile::OpenArchive(path.c_str(), 0, flags, &handle);
    return handle;
}

} // namespace ArchiveTest
