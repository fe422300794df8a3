// The checksum and metadata layers: CRC-32 and MD5 of written files checked
// by md5sum and Python's zlib, a verified read that mismatches, a metadata
// block of an unknown version, and a three-level delta chain made with
// Debian's bsdiff.
#include "ArchiveFixture.h"
#include "TestSupport.h"

#include "vessa/ArchiveFiles.h"

#include "Tavrenik/Sys/Error.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>

using namespace ArchiveTest;
using namespace System_SFile;
using namespace Tavrenik::Vessa;

namespace
{

std::string Shell(const std::string& command)
{
    return TestSupport::CommandOutput(command);
}

std::string Hex(const uint8_t* digest)
{
    return TestSupport::HexBytes(digest, 16);
}

bool Put(uint32_t handle, const std::string& name, const std::vector<uint8_t>& data, uint32_t flags)
{
    std::unique_ptr<SFile> file;
    return SFileCreateFile(handle, name.c_str(), data.size(), flags, &file) &&
           (data.empty() || SFileWriteFile(file.get(), data.data(), static_cast<uint32_t>(data.size()))) &&
           SFileCloseFile(std::move(file));
}

uint32_t NewArchive(const std::string& path, uint32_t flags = 0)
{
    return OpenBytes(path, BuildArchive({}, {.hashCount = 4}).bytes, SFILE_ARCHIVE_WRITE_PERMISSION | flags);
}

uint32_t SlotIndex(Archive* archive, const char* name)
{
    const uint32_t slot = FindHashSlot(archive->hashTable, name, 0, 0, true);
    return slot == SLOT_NONE ? SLOT_NONE : archive->hashTable[slot].blockIndex;
}

std::vector<uint8_t> Bytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>((i * 31 + seed * 7 + (i >> 9)) ^ (i % 13 == 0 ? seed : 0));
    return data;
}

std::string s_report;
std::string s_reportName;
void RecordMismatch(const char* name, const char* report)
{
    s_reportName = name;
    s_report = report;
}

} // namespace

TEST(ArchiveLayers, WrittenFilesCarryTheirCrcAndMd5)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("sums.vsa");
    uint32_t handle = NewArchive(path, SFILE_ARCHIVE_KEEP_CRC | SFILE_ARCHIVE_KEEP_MD5);
    ASSERT_NE(handle, 0u);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"one.bin", Bytes(1, 1)}, {"sector.bin", Bytes(4096, 2)}, {"long.bin", Bytes(3 * 4096 + 7, 3)}};
    for (const auto& [name, data] : files)
    {
        ASSERT_TRUE(Put(handle, name, data, VSA_COMPRESSED_SCOMP));
        StorageTest::WriteFile(scratch.File(name), data);
    }
    ASSERT_TRUE(CloseArchive(handle));

    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    Archive* archive = GetArchivePtr(handle, true);
    ASSERT_TRUE(LoadTables(archive));
    for (const auto& [name, data] : files)
    {
        SCOPED_TRACE(name);
        const uint32_t index = SlotIndex(archive, name.c_str());
        ASSERT_NE(index, SLOT_NONE);
        const BlockEntry& entry = archive->blocks[index];
        const std::string md5sum = Shell("md5sum '" + scratch.File(name) + "'");
        EXPECT_EQ(md5sum.substr(0, 32), Hex(entry.md5));
        const std::string crc = Shell("python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()))\" '" +
                                    scratch.File(name) + "'");
        EXPECT_EQ(std::stoul(crc), entry.crc);
    }
    CloseArchiveInternal(archive);

    // A verified read whose MD5 differs calls the callback and fails.
    State().verify = 1;
    State().mismatchCallback = RecordMismatch;
    archive = GetArchivePtr(handle, true);
    BlockEntry& entry = archive->blocks[SlotIndex(archive, "long.bin")];
    entry.md5[0] ^= 0xFF;
    entry.md5Check = 1;
    CloseArchiveInternal(archive);
    std::vector<uint8_t> loaded;
    uint64_t size = 0;
    EXPECT_FALSE(SFileLoadFile(handle, "long.bin", &loaded, &size, 0, 0));
    EXPECT_EQ(s_reportName, "long.bin");
    std::string reported = s_report.substr(0, 32);
    for (char& c : reported)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(reported, Shell("md5sum '" + scratch.File("long.bin") + "'").substr(0, 32));
    EXPECT_NE(s_report.find(path), std::string::npos);
    EXPECT_EQ(entry.md5Check, 0) << "checked once";
    // Unchecked reads of another file go on as before.
    EXPECT_TRUE(SFileLoadFile(handle, "one.bin", &loaded, &size, 0, 0));
    State().verify = 0;
    State().mismatchCallback = nullptr;
    CloseArchive(handle);
}

namespace
{

constexpr uint32_t k_deltaKind = 0x00100000;

// A delta file's stored data: the metadata block, then the patch, raw.
std::vector<uint8_t> DeltaFile(const std::vector<uint8_t>& patch, uint8_t version = 0)
{
    std::vector<uint8_t> block(28, 0);
    block[0] = 28;
    block[2] = version;
    const uint32_t flags = 0x80000000, length = static_cast<uint32_t>(patch.size());
    std::memcpy(block.data() + 4, &flags, 4);
    std::memcpy(block.data() + 8, &length, 4);
    Tavrenik::Util::MD5::Compute(block.data() + 12, patch.data(), patch.size());
    block.insert(block.end(), patch.begin(), patch.end());
    return block;
}

// Stores a delta file whose entry says the target's size.
void PutDelta(const std::string& path, const std::string& name, const std::vector<uint8_t>& stored, uint64_t target)
{
    uint32_t handle = NewArchive(path);
    ASSERT_TRUE(Put(handle, name, stored, k_deltaKind));
    Archive* archive = GetArchivePtr(handle, true);
    archive->blocks[SlotIndex(archive, name.c_str())].fileSize = target;
    CloseArchiveInternal(archive);
    ASSERT_TRUE(CloseArchive(handle));
}

std::vector<uint8_t> MakePatch(ScratchFolder& scratch, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                               int level)
{
    const std::string oldPath = scratch.File("old" + std::to_string(level)),
                      newPath = scratch.File("new" + std::to_string(level)),
                      diff = scratch.File("diff" + std::to_string(level)),
                      out = scratch.File("patch" + std::to_string(level));
    StorageTest::WriteFile(oldPath, from);
    StorageTest::WriteFile(newPath, to);
    const std::string script = std::string(TAVRENIK_SOURCE_DIR) + "/tests/TavrenikCore/packages/util/Patch/make_patch.py";
    EXPECT_EQ(std::system(("bsdiff '" + oldPath + "' '" + newPath + "' '" + diff + "'").c_str()), 0);
    EXPECT_EQ(std::system(("python3 '" + script + "' v2 BSDP '" + oldPath + "' '" + newPath + "' '" + diff + "' '" +
                           out + "'")
                              .c_str()),
              0);
    return StorageTest::ReadFile(out);
}

} // namespace

TEST(ArchiveLayers, AThreeLevelDeltaChainAppliesTheOldestPatchFirst)
{
    ScratchFolder scratch;
    std::vector<std::vector<uint8_t>> versions = {Bytes(20000, 1)};
    for (int level = 1; level < 4; ++level)
    {
        std::vector<uint8_t> next = versions.back();
        next.insert(next.begin() + 1000 * level, 300, static_cast<uint8_t>(level));
        for (size_t i = 5000; i < 5100; ++i)
            next[i] ^= static_cast<uint8_t>(level * 3);
        versions.push_back(next);
    }
    // The newest archive opens first, so it is asked first.
    const std::string paths[] = {scratch.File("v3.vsa"), scratch.File("v2.vsa"), scratch.File("v1.vsa"),
                                 scratch.File("v0.vsa")};
    for (int level = 3; level >= 1; --level)
        PutDelta(paths[3 - level], "game.dat", DeltaFile(MakePatch(scratch, versions[level - 1], versions[level], level)),
                 versions[level].size());
    {
        uint32_t handle = NewArchive(paths[3]);
        ASSERT_TRUE(Put(handle, "game.dat", versions[0], VSA_COMPRESSED_SCOMP));
        ASSERT_TRUE(CloseArchive(handle));
    }
    std::vector<uint32_t> handles;
    for (const std::string& path : paths)
    {
        uint32_t handle = 0;
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
        handles.push_back(handle);
    }
    std::vector<uint8_t> whole;
    uint64_t size = 0;
    ASSERT_TRUE(SFileLoadFile(0, "game.dat", &whole, &size, 0, 0));
    EXPECT_EQ(whole, versions[3]);
    // One byte at a time gives the same bytes.
    std::unique_ptr<SFile> file;
    ASSERT_EQ(SFileOpenFileEx(0, "game.dat", nullptr, 0, &file), 1);
    std::vector<uint8_t> bytes;
    uint8_t one = 0;
    uint32_t got = 0;
    while (SFileReadFile(file.get(), &one, 1, &got) && got == 1)
        bytes.push_back(one);
    EXPECT_EQ(bytes, versions[3]);
    // The handle runs on the delta stack now: the metadata layer is gone.
    uint32_t key = 0;
    for (const System_Vessa::IOStackLayer* record = file->stack->Get()->top; record; record = record->next)
        key |= record->flags;
    EXPECT_EQ(key & (System_Vessa::STACK_DELTA | System_Vessa::STACK_METADATA), System_Vessa::STACK_DELTA);
    SFileCloseFile(std::move(file));
    // Without the archive of the oldest version the chain cannot be applied.
    CloseArchive(handles.back());
    handles.pop_back();
    EXPECT_FALSE(SFileLoadFile(0, "game.dat", &whole, &size, 0, 0));
    for (uint32_t handle : handles)
        CloseArchive(handle);
}

TEST(ArchiveLayers, BadMetadataBlocksFailTheReadAndTheProcessGoesOn)
{
    ScratchFolder scratch;
    const std::vector<uint8_t> patch = {'P', 'T', 'C', 'H', 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> stored;
        uint64_t target;
        uint32_t code;
    } cases[] = {
        {"version 1", DeltaFile(patch, 1), 5, 131},
        {"unknown flag", [&] { auto b = DeltaFile(patch); b[7] = 0x40; return b; }(), 5, 131},
        {"empty patch", DeltaFile({}), 5, ERROR_INVALID_PARAMETER},
        {"target size differs from the entry", DeltaFile(patch), 6, 131},
        {"patch MD5", [&] { auto b = DeltaFile(patch); b.back() ^= 1; return b; }(), 5, ERROR_FILE_NOT_USABLE},
        {"short", {28, 0, 0}, 5, ERROR_FILE_NOT_USABLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.File("bad.vsa");
        PutDelta(path, "f.dat", c.stored, c.target);
        uint32_t handle = 0;
        ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
        std::vector<uint8_t> bytes;
        uint64_t size = 0;
        Tavrenik::Error::SetLastError(0);
        EXPECT_FALSE(SFileLoadFile(handle, "f.dat", &bytes, &size, 0, 0));
        bool seen = false;
        for (const auto* entry = Tavrenik::Error::GetErrorStack(); entry; entry = entry->older)
            seen = seen || entry->code == c.code;
        EXPECT_TRUE(seen);
        CloseArchive(handle);
    }
}

namespace
{

int s_chunkCalls = 0;
bool s_chunkAnswer = true;
bool s_chunkMend = false; // flip the last byte of the chunk back
bool CountChunkError(Archive*, const char*, uint8_t* data, uint64_t, uint32_t, uint32_t, uint32_t length, uint8_t*)
{
    ++s_chunkCalls;
    if (s_chunkMend)
        data[length - 1] ^= 0x01;
    return s_chunkAnswer;
}

// Reads amount bytes of an archived file at offset; empty when it fails.
std::optional<std::vector<uint8_t>> ReadRange(uint32_t handle, const char* name, uint64_t offset, uint32_t amount)
{
    std::unique_ptr<SFile> file;
    if (SFileOpenFileEx(handle, name, nullptr, 0, &file) != 1)
        return std::nullopt;
    file->position = offset;
    std::vector<uint8_t> bytes(amount);
    uint32_t read = 0;
    if (!SFileReadFile(file.get(), bytes.data(), amount, &read) || read != amount)
        return std::nullopt;
    return bytes;
}

} // namespace

TEST(ArchiveLayers, ChunkDigestsFollowEveryStoredFile)
{
    ScratchFolder scratch;
    constexpr uint32_t k_chunk = 1000;
    const std::string path = scratch.File("chunks.vsa");
    uint32_t handle = OpenBytes(path, BuildArchive({}, {.version = 3, .rawChunkSize = k_chunk, .hashCount = 4}).bytes,
                                SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(handle, 0u);
    const std::vector<std::pair<std::string, uint32_t>> files = {{"raw.bin", 0}, {"packed.bin", VSA_COMPRESSED_SCOMP}};
    for (const auto& [name, flags] : files)
        ASSERT_TRUE(Put(handle, name, Bytes(name == "raw.bin" ? 2500 : 9000, 5), flags));
    // A file with metadata: its block and patch are read through the chunk checks too.
    ASSERT_TRUE(Put(handle, "meta.bin", DeltaFile(Bytes(1500, 6)), k_deltaKind));
    ASSERT_TRUE(CloseArchive(handle));

    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    Archive* archive = GetArchivePtr(handle, true);
    ASSERT_TRUE(LoadTables(archive));
    const std::vector<uint8_t> bytes = StorageTest::ReadFile(path);
    const BlockEntry meta = archive->blocks[SlotIndex(archive, "meta.bin")];
    BlockEntry raw;
    for (const auto& [name, flags] : files)
    {
        SCOPED_TRACE(name);
        const BlockEntry entry = archive->blocks[SlotIndex(archive, name.c_str())];
        if (name == "raw.bin")
            raw = entry;
        const auto at = bytes.begin() + static_cast<long>(entry.dataOffset);
        StorageTest::WriteFile(scratch.File("stored"), std::vector<uint8_t>(at, at + static_cast<long>(entry.storedSize)));
        // split gives the chunks, md5sum their digests, in order.
        const std::string sums = Shell("cd '" + scratch.Path() + "' && rm -f piece.* && split -b " + std::to_string(k_chunk) +
                                       " stored piece. && md5sum piece.* | cut -c1-32");
        const uint64_t count = (entry.storedSize - 1) / k_chunk + 1;
        std::string trailer;
        for (uint64_t i = 0; i < count; ++i)
            trailer += Hex(&*(at + static_cast<long>(entry.storedSize + i * 16))) + "\n";
        EXPECT_EQ(sums, trailer);
        EXPECT_NE(entry.storedSize % k_chunk, 0u) << "the last chunk is short";
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_TRUE(SFileLoadFile(handle, name.c_str(), &loaded, &size, 0, 0));
    }
    CloseArchiveInternal(archive);
    CloseArchive(handle);

    // One flipped byte in the last, short chunk of the raw file.
    std::vector<uint8_t> damaged = bytes;
    damaged[raw.dataOffset + raw.storedSize - 1] ^= 0x01;
    StorageTest::WriteFile(path, damaged);
    // Counted per read: the read's own retry would ask again.
    State().options.noRetry = 1;
    State().chunkErrorHandler = CountChunkError;
    const std::vector<uint8_t> original = Bytes(2500, 5);
    // Loads name (which must fail; the undamaged file still loads) and
    // answers how often the chunk error handler was asked.
    auto callsOfFailedLoad = [&](const char* name, bool answer)
    {
        s_chunkAnswer = answer;
        s_chunkCalls = 0;
        uint32_t opened = 0;
        EXPECT_TRUE(OpenArchive(path.c_str(), 0, 0, &opened));
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        EXPECT_FALSE(SFileLoadFile(opened, name, &loaded, &size, 0, 0));
        EXPECT_TRUE(SFileLoadFile(opened, "packed.bin", &loaded, &size, 0, 0));
        CloseArchive(opened);
        return s_chunkCalls;
    };
    EXPECT_EQ(callsOfFailedLoad("raw.bin", true), 3);
    EXPECT_EQ(callsOfFailedLoad("raw.bin", false), 1);

    // A flipped version byte of the metadata block is caught by its chunk
    // digest before the block is looked at.
    std::vector<uint8_t> metaDamaged = damaged;
    metaDamaged[meta.dataOffset + 2] ^= 0x01;
    StorageTest::WriteFile(path, metaDamaged);
    EXPECT_EQ(callsOfFailedLoad("meta.bin", false), 1);
    StorageTest::WriteFile(path, damaged);

    // Only the chunks a read touches are checked: reads that stay out of
    // the damaged last chunk succeed without the handler; any that reach it
    // fail.
    struct Range
    {
        uint64_t offset;
        uint32_t amount;
        bool reachesDamage;
    };
    const Range ranges[] = {{0, 1000, false},   {0, 2000, false},   {500, 1000, false}, {999, 2, false},
                            {1500, 499, false}, {1999, 1, false},   {1999, 2, true},    {2000, 500, true},
                            {2499, 1, true},    {0, 2500, true},    {2200, 100, true}};
    s_chunkAnswer = false;
    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    for (const Range& range : ranges)
    {
        SCOPED_TRACE(std::to_string(range.offset) + "+" + std::to_string(range.amount));
        s_chunkCalls = 0;
        const auto bytes = ReadRange(handle, "raw.bin", range.offset, range.amount);
        EXPECT_EQ(bytes.has_value(), !range.reachesDamage);
        EXPECT_EQ(s_chunkCalls, range.reachesDamage ? 1 : 0);
        if (bytes)
        {
            EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), original.begin() + static_cast<long>(range.offset)));
        }
    }

    // A handler that mends the chunk makes the read succeed with the right bytes.
    s_chunkAnswer = true;
    s_chunkMend = true;
    for (const Range& range : {Range{2200, 300, true}, Range{0, 2500, true}})
    {
        s_chunkCalls = 0;
        const auto bytes = ReadRange(handle, "raw.bin", range.offset, range.amount);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(s_chunkCalls, 1);
        EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), original.begin() + static_cast<long>(range.offset)));
    }
    CloseArchive(handle);
    s_chunkMend = false;
    State().chunkErrorHandler = nullptr;
    State().options.noRetry = 0;
}

TEST(ArchiveLayers, WrittenFilesKeepTheirChunkDigestsWhateverThePieces)
{
    // Many files in one archive, raw and sector-compressed, of every size
    // around the chunk length and written in pieces of every kind; each
    // file's digests, right behind its stored bytes, must be those of split
    // and md5sum after the whole archive is written.
    ScratchFolder scratch;
    constexpr uint32_t k_chunk = 100;
    const std::string path = scratch.File("pieces.vsa");
    uint32_t handle =
        OpenBytes(path, BuildArchive({}, {.version = 3, .rawChunkSize = k_chunk, .hashCount = 64}).bytes,
                  SFILE_ARCHIVE_WRITE_PERMISSION);
    ASSERT_NE(handle, 0u);
    struct File
    {
        std::string name;
        std::vector<uint8_t> data;
        uint32_t flags;
    };
    std::vector<File> files;
    const uint64_t sizes[] = {0, 1, k_chunk - 1, k_chunk, k_chunk + 1, 3 * k_chunk + 7};
    const uint32_t steps[] = {0 /* one piece */, k_chunk, 37};
    for (const uint32_t flags : {0u, VSA_COMPRESSED_SCOMP})
        for (const uint64_t size : sizes)
            for (const uint32_t step : steps)
            {
                File file{std::to_string(flags) + "-" + std::to_string(size) + "-" + std::to_string(step) +
                              ".bin",
                          Bytes(size, static_cast<uint32_t>(files.size())), flags};
                std::unique_ptr<SFile> out;
                ASSERT_TRUE(SFileCreateFile(handle, file.name.c_str(), size, flags, &out)) << file.name;
                const uint64_t piece = step == 0 ? std::max<uint64_t>(size, 1) : step;
                for (uint64_t at = 0; at < size; at += piece)
                    ASSERT_TRUE(SFileWriteFile(out.get(), file.data.data() + at,
                                               static_cast<uint32_t>(std::min(piece, size - at))))
                        << file.name;
                ASSERT_TRUE(SFileCloseFile(std::move(out))) << file.name;
                files.push_back(std::move(file));
            }
    ASSERT_TRUE(CloseArchive(handle));

    ASSERT_TRUE(OpenArchive(path.c_str(), 0, 0, &handle));
    Archive* archive = GetArchivePtr(handle, true);
    ASSERT_TRUE(LoadTables(archive));
    const std::vector<uint8_t> bytes = StorageTest::ReadFile(path);
    for (const File& file : files)
    {
        SCOPED_TRACE(file.name);
        const uint32_t index = SlotIndex(archive, file.name.c_str());
        ASSERT_NE(index, SLOT_NONE);
        const BlockEntry entry = archive->blocks[index];
        std::vector<uint8_t> loaded;
        uint64_t size = 0;
        ASSERT_TRUE(SFileLoadFile(handle, file.name.c_str(), &loaded, &size, 0, 0));
        EXPECT_EQ(loaded, file.data);
        if (file.data.empty())
        {
            EXPECT_EQ(entry.storedSize, 0u);
            continue;
        }
        ASSERT_LE(entry.dataOffset + entry.storedSize, bytes.size());
        const auto at = bytes.begin() + static_cast<long>(entry.dataOffset);
        StorageTest::WriteFile(scratch.File("stored"),
                               std::vector<uint8_t>(at, at + static_cast<long>(entry.storedSize)));
        const std::string sums =
            Shell("cd '" + scratch.Path() + "' && rm -f piece.* && split -b " + std::to_string(k_chunk) +
                  " stored piece. && md5sum piece.* | cut -c1-32");
        const uint64_t count = (entry.storedSize - 1) / k_chunk + 1;
        ASSERT_LE(entry.dataOffset + entry.storedSize + count * 16, bytes.size());
        std::string table;
        for (uint64_t i = 0; i < count; ++i)
            table += Hex(&*(at + static_cast<long>(entry.storedSize + i * 16))) + "\n";
        EXPECT_EQ(sums, table);
    }
    CloseArchiveInternal(archive);
    CloseArchive(handle);
}
