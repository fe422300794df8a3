// The archive I/O handlers over a memory-backed archive: sector and
// whole-file round trips over a table of ranges, the sector table and the
// checksums a write leaves, damaged tables and sectors, and short files.
#include "MemoryArchive.h"

#include "Tavrenik/Sys/Error.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace System_Vessa;
using namespace Tavrenik::Vessa;
using Bytes = std::vector<uint8_t>;

namespace
{

constexpr uint32_t k_sector = 4096;

Bytes Compressible(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>("sector data "[i % 12] + (random() % 4 == 0 ? 1 : 0));
    return data;
}

// Writes a new file in pieces of piece bytes; returns its block index.
uint32_t Store(MemoryArchive& archive, const Bytes& data, uint32_t flags, size_t piece, uint64_t declared = 0)
{
    const uint32_t index = archive.NewEntry(declared ? declared : data.size(), CreationFlags(flags, data.size()));
    auto file = OpenArchivedFile(&archive, true, "dir/file.bin", archive.Entry(index), index, OPEN_WRITE);
    EXPECT_TRUE(file);
    for (size_t at = 0; at < data.size(); at += piece)
    {
        uint32_t amount = static_cast<uint32_t>(std::min(piece, data.size() - at));
        EXPECT_TRUE(StackWrite(file->Get(), data.data() + at, 0, &amount)) << at;
    }
    EXPECT_TRUE(StackFlush(file->Get()));
    return index;
}

std::unique_ptr<HandleHolder> Open(MemoryArchive& archive, uint32_t index, VsaErrorHandler* errors = nullptr)
{
    return OpenArchivedFile(&archive, false, "dir/file.bin", archive.Entry(index), index, 0, errors);
}

bool Read(HandleHolder& file, int64_t offset, uint32_t amount, Bytes* out)
{
    out->assign(amount, 0);
    uint32_t got = amount;
    const bool ok = StackRead(file.Get(), out->data(), offset, &got);
    out->resize(got);
    return ok;
}

uint32_t TableWord(MemoryArchive& archive, uint32_t index, uint32_t word)
{
    uint32_t value;
    std::memcpy(&value, archive.bytes.bytes.data() + archive.Entry(index).dataOffset + 4 * word, 4);
    return value;
}

void SetTableWord(MemoryArchive& archive, uint32_t index, uint32_t word, uint32_t value)
{
    std::memcpy(archive.bytes.bytes.data() + archive.Entry(index).dataOffset + 4 * word, &value, 4);
}

// Collects what the handlers ask about damaged data.
class CollectingHandler : public VsaErrorHandler
{
public:
    bool HandleSectorError(IOStackHandle*, uint32_t sector) override
    {
        badSectors.push_back(sector);
        return false;
    }
    std::vector<uint32_t> badSectors;
};

} // namespace

TEST(IOHandlers, SectorFilesRoundTripOverRanges)
{
    MemoryArchive archive(k_sector);
    const Bytes data = Compressible(3 * k_sector + 1500, 1);
    const Bytes exact = Compressible(3 * k_sector, 2);
    const Bytes small = Compressible(1000, 3);
    const uint32_t multi = Store(archive, data, VSA_COMPRESSED_SCOMP, 1000);
    const uint32_t whole = Store(archive, exact, VSA_COMPRESSED_SCOMP, exact.size());
    const uint32_t single = Store(archive, small, VSA_COMPRESSED_SCOMP, 333);
    // Asked for as one unit: stored single-sector although it spans sectors.
    const uint32_t unit = Store(archive, data, VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR, 5000);
    EXPECT_TRUE(archive.Entry(unit).flags & VSA_FILE_SINGLESECTOR);
    const struct
    {
        const char* name;
        uint32_t index;
        const Bytes* data;
        int64_t offset;
        uint32_t amount;
    } ranges[] = {
        {"inside one sector", multi, &data, 100, 200},
        {"head across sectors", multi, &data, 4000, 5000},
        {"whole middle sectors", multi, &data, k_sector, 2 * k_sector},
        {"tail to the end", multi, &data, 12000, 3 * k_sector + 1500 - 12000},
        {"everything", multi, &data, 0, 3 * k_sector + 1500},
        {"beyond the end is clamped", multi, &data, 13000, 5000},
        {"exact multiple: last whole sector", whole, &exact, 2 * k_sector, k_sector},
        {"exact multiple: all", whole, &exact, 0, 3 * k_sector},
        {"single sector", single, &small, 10, 500},
        {"one unit spanning sectors", unit, &data, 4000, 6000},
    };
    for (const auto& r : ranges)
    {
        auto file = Open(archive, r.index);
        ASSERT_TRUE(file) << r.name;
        Bytes out;
        ASSERT_TRUE(Read(*file, r.offset, r.amount, &out)) << r.name;
        const size_t end = std::min<size_t>(r.data->size(), r.offset + r.amount);
        EXPECT_EQ(out, Bytes(r.data->begin() + r.offset, r.data->begin() + static_cast<long>(end))) << r.name;
    }
    // A second read inside the same sector is served from the sector buffer.
    auto file = Open(archive, multi);
    Bytes out;
    ASSERT_TRUE(Read(*file, 100, 10, &out));
    auto* handler = static_cast<SectorReadHandler*>(file->Get()->ioHandler);
    EXPECT_EQ(handler->BufferedSector(), 0);
    archive.bytes.bytes[archive.Entry(multi).dataOffset + TableWord(archive, multi, 0) + 5] ^= 0xFF;
    ASSERT_TRUE(Read(*file, 200, 10, &out)) << "the damaged stored bytes are not read again";
    EXPECT_EQ(out, Bytes(data.begin() + 200, data.begin() + 210));
}

TEST(IOHandlers, SectorTableAndChecksumsAfterAWrite)
{
    MemoryArchive archive(k_sector);
    const Bytes data = Compressible(5 * k_sector, 4);
    const uint32_t multi = Store(archive, data, VSA_COMPRESSED_SCOMP, 7000);
    const BlockEntry entry = archive.Entry(multi);
    EXPECT_EQ(TableWord(archive, multi, 0), (5u + 2) * 4);
    EXPECT_TRUE(entry.flags & VSA_FILE_EXISTS);
    EXPECT_TRUE(entry.flags & VSA_FILE_SECTOR_CHECKSUMS);
    EXPECT_FALSE(entry.flags & VSA_FILE_SINGLESECTOR);
    EXPECT_EQ(entry.storedSize, TableWord(archive, multi, 6));
    EXPECT_GT(TableWord(archive, multi, 6), TableWord(archive, multi, 5)) << "a checksum table follows";

    // Each sector's checksum against Python's zlib.adler32(stored, 0).
    auto file = Open(archive, multi);
    Bytes out;
    ASSERT_TRUE(Read(*file, 0, 1, &out));
    const auto* handler = static_cast<const SectorReadHandler*>(file->Get()->ioHandler);
    ASSERT_EQ(handler->ChecksumTable().size(), 5u);
    std::vector<std::string> sectors;
    for (uint32_t i = 0; i < 5; ++i)
    {
        std::string hex;
        for (uint32_t b = TableWord(archive, multi, i); b < TableWord(archive, multi, i + 1); ++b)
        {
            char digits[3];
            std::snprintf(digits, sizeof(digits), "%02x", archive.bytes.bytes[entry.dataOffset + b]);
            hex += digits;
        }
        sectors.push_back(hex);
    }
    const std::vector<std::string> sums = TestSupport::RunPython(
        "import sys, zlib\n"
        "for line in open(sys.argv[1]):\n"
        "    s = zlib.adler32(bytes.fromhex(line.strip()), 0)\n"
        "    print(s if s else 0xFFFFFFFF)\n",
        sectors);
    ASSERT_EQ(sums.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(handler->ChecksumTable()[i], std::stoul(sums[i])) << i;

    // A one-sector file is single-sector and carries no checksums.
    const uint32_t one = Store(archive, Compressible(3000, 5), VSA_COMPRESSED_SCOMP, 3000);
    EXPECT_TRUE(archive.Entry(one).flags & VSA_FILE_SINGLESECTOR);
    EXPECT_FALSE(archive.Entry(one).flags & VSA_FILE_SECTOR_CHECKSUMS);
    EXPECT_LT(archive.Entry(one).storedSize, 3000u);
}

TEST(IOHandlers, DamagedSectorTablesAreRefusedBeforeAnyDataIsRead)
{
    const struct
    {
        const char* name;
        uint32_t word;
        int delta; // added to the word
    } cases[] = {
        {"entry that does not rise", 2, -1000000},
        {"sector stored larger than its data", 2, 5000},
        {"entry beyond the stored size", 4, 100000},
    };
    for (const auto& c : cases)
    {
        MemoryArchive archive(k_sector);
        const uint32_t index = Store(archive, Compressible(3 * k_sector, 6), VSA_COMPRESSED_SCOMP, 5000);
        const uint32_t word = TableWord(archive, index, c.word);
        SetTableWord(archive, index, c.word, c.delta < 0 ? TableWord(archive, index, c.word - 1) : word + c.delta);
        auto file = Open(archive, index);
        Bytes out;
        EXPECT_FALSE(Read(*file, 0, 100, &out)) << c.name;
        const auto* handler = static_cast<const SectorReadHandler*>(file->Get()->ioHandler);
        EXPECT_EQ(handler->BufferedSector(), -1) << c.name;
    }
    // A stored size too small for the table fails the open of the table.
    MemoryArchive archive(k_sector);
    const uint32_t index = Store(archive, Compressible(3 * k_sector, 6), VSA_COMPRESSED_SCOMP, 5000);
    BlockEntry entry = archive.Entry(index);
    entry.storedSize = 12;
    archive.StoreEntry(index, entry);
    EXPECT_FALSE(Open(archive, index)) << "the open fails";
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_FILE_NOT_USABLE);
    Bytes out;
    // A single-sector file stored larger than its size.
    const uint32_t one = Store(archive, Compressible(1000, 7), VSA_COMPRESSED_SCOMP, 1000);
    entry = archive.Entry(one);
    entry.storedSize = 2000;
    archive.StoreEntry(one, entry);
    auto single = Open(archive, one);
    EXPECT_FALSE(Read(*single, 0, 100, &out));
    EXPECT_EQ(Tavrenik::Error::GetLastError(), ERROR_INVALID_PARAMETER);

    // A single-sector file claiming 1 GiB from a few stored bytes: a partial
    // read is refused before the sector buffer is sized by the claim.
    const uint32_t claimed = Store(archive, Compressible(1000, 8), VSA_COMPRESSED_SCOMP, 1000);
    entry = archive.Entry(claimed);
    entry.fileSize = 1ull << 30;
    archive.StoreEntry(claimed, entry);
    auto huge = Open(archive, claimed);
    ASSERT_TRUE(huge);
    EXPECT_FALSE(Read(*huge, 10, 100, &out));
    EXPECT_EQ(static_cast<const SectorReadHandler*>(huge->Get()->ioHandler)->BufferedSector(), -1);
    bool refused = false;
    for (const auto* e = Tavrenik::Error::GetErrorStack(); e; e = e->older)
        refused = refused || (e->code == ERROR_FILE_NOT_USABLE && std::string(e->text).find("cannot come from") != std::string::npos);
    EXPECT_TRUE(refused);
}

TEST(IOHandlers, CorruptSectorsAndUncheckedSectors)
{
    MemoryArchive archive(k_sector);
    // Sector 0 compresses, sector 1 is random (kept raw, so unchecked).
    Bytes data = Compressible(2 * k_sector, 8);
    std::mt19937 random(3);
    for (uint32_t i = k_sector; i < 2 * k_sector; ++i)
        data[i] = static_cast<uint8_t>(random());
    const uint32_t index = Store(archive, data, VSA_COMPRESSED_SCOMP, data.size());
    const uint64_t base = archive.Entry(index).dataOffset;
    EXPECT_EQ(TableWord(archive, index, 2) - TableWord(archive, index, 1), k_sector) << "sector 1 is raw";

    // A raw sector has checksum 0: a damaged byte there goes unnoticed.
    archive.bytes.bytes[base + TableWord(archive, index, 1) + 10] ^= 0x01;
    {
        auto file = Open(archive, index);
        Bytes out;
        ASSERT_TRUE(Read(*file, k_sector, k_sector, &out));
        EXPECT_EQ(out[10], data[k_sector + 10] ^ 0x01);
    }
    // A damaged compressed sector: error 1006, and the error handler hears of it.
    archive.bytes.bytes[base + TableWord(archive, index, 0) + 3] ^= 0x40;
    CollectingHandler collector;
    auto file = Open(archive, index, &collector);
    Bytes out;
    EXPECT_FALSE(Read(*file, 0, 100, &out));
    EXPECT_EQ(collector.badSectors, std::vector<uint32_t>{0});
    bool saw1006 = false;
    for (const auto* e = Tavrenik::Error::GetErrorStack(); e; e = e->older)
        saw1006 = saw1006 || (e->code == ERROR_FILE_INVALID &&
                              std::string(e->text).rfind("System_Vessa::SectorReadHandler::ProcessSectors", 0) == 0);
    EXPECT_TRUE(saw1006);
}

TEST(IOHandlers, WritesContinueWhereTheLastEnded)
{
    MemoryArchive archive(k_sector);
    const uint32_t index = archive.NewEntry(10000, CreationFlags(VSA_COMPRESSED_SCOMP, 10000));
    auto file = OpenArchivedFile(&archive, true, "a", archive.Entry(index), index, OPEN_WRITE);
    ASSERT_TRUE(file);
    auto* handler = static_cast<IOHandler*>(file->Get()->ioHandler);
    const Bytes data = Compressible(10000, 9);
    EXPECT_FALSE(handler->WriteData(data.data(), 5, 100)) << "a write at a wrong offset";
    EXPECT_TRUE(handler->WriteData(data.data(), 0, 100));
    EXPECT_FALSE(handler->WriteData(data.data(), 50, 100));
    EXPECT_FALSE(handler->WriteData(data.data(), 100, 20000)) << "beyond the file size";
    // A read-only open refuses writes.
    const uint32_t other = Store(archive, data, VSA_COMPRESSED_SCOMP, 10000);
    auto reader = Open(archive, other);
    uint32_t amount = 10;
    EXPECT_FALSE(StackWrite(reader->Get(), data.data(), 0, &amount));
}

TEST(IOHandlers, ShortFilesEndAtTheBytesWritten)
{
    MemoryArchive archive(k_sector);
    const Bytes data = Compressible(6000, 10);
    // Sectors: declared 3 sectors, 6000 bytes written.
    const uint32_t sector = Store(archive, data, VSA_COMPRESSED_SCOMP, 2500, 3 * k_sector);
    EXPECT_EQ(archive.Entry(sector).fileSize, 6000u);
    {
        auto file = Open(archive, sector);
        Bytes out;
        ASSERT_TRUE(Read(*file, 0, 6000, &out));
        EXPECT_EQ(out, data);
    }
    // Nothing written: an empty file that opens and reads nothing.
    const uint32_t empty = Store(archive, {}, VSA_COMPRESSED_SCOMP, 1, 2 * k_sector);
    EXPECT_EQ(archive.Entry(empty).fileSize, 0u);
    EXPECT_EQ(archive.Entry(empty).storedSize, 0u);
    {
        auto file = Open(archive, empty);
        ASSERT_TRUE(file);
        Bytes out;
        EXPECT_TRUE(Read(*file, 0, 100, &out));
        EXPECT_TRUE(out.empty());
    }
    // Declared two sectors, fewer bytes than one written: one unit.
    const uint32_t tiny = Store(archive, Bytes(data.begin(), data.begin() + 3000), VSA_COMPRESSED_SCOMP, 1000,
                                2 * k_sector);
    EXPECT_TRUE(archive.Entry(tiny).flags & VSA_FILE_SINGLESECTOR);
    {
        auto file = Open(archive, tiny);
        Bytes out;
        ASSERT_TRUE(Read(*file, 0, 3000, &out));
        EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 3000));
    }
    // Whole file: the reservation beyond the bytes written goes back, as it
    // is the last one.
    const uint64_t before = archive.End();
    const uint32_t plain = Store(archive, data, 0, 4000, 20000);
    EXPECT_EQ(archive.Entry(plain).fileSize, 6000u);
    EXPECT_EQ(archive.Entry(plain).dataOffset, before);
    EXPECT_EQ(archive.End(), before + 6000);
    auto file = Open(archive, plain);
    Bytes out;
    ASSERT_TRUE(Read(*file, 0, 6000, &out));
    EXPECT_EQ(out, data);
}

TEST(IOHandlers, WholeFileAndRawHandlers)
{
    MemoryArchive archive(k_sector);
    const Bytes data = Compressible(9000, 11);
    const uint32_t plain = Store(archive, data, 0, 9000);
    auto file = Open(archive, plain);
    EXPECT_NE(dynamic_cast<VessaReadHandler*>(static_cast<IOHandler*>(file->Get()->ioHandler)), nullptr);
    EXPECT_EQ(dynamic_cast<SectorReadHandler*>(static_cast<IOHandler*>(file->Get()->ioHandler)), nullptr);
    Bytes out;
    ASSERT_TRUE(Read(*file, 8000, 2000, &out));
    EXPECT_EQ(out, Bytes(data.begin() + 8000, data.end()));
    uint32_t amount = 5;
    EXPECT_FALSE(StackRead(file->Get(), out.data(), 9001, &amount)) << "offset beyond the file";

    // A compressed entry opened raw gets the whole-file reader: its stored bytes.
    const uint32_t packed = Store(archive, data, VSA_COMPRESSED_SCOMP, 9000);
    auto raw = OpenArchivedFile(&archive, false, "x", archive.Entry(packed), packed, OPEN_RAW);
    EXPECT_EQ(dynamic_cast<SectorReadHandler*>(static_cast<IOHandler*>(raw->Get()->ioHandler)), nullptr);
}

TEST(IOHandlers, ReservationsGiveSpaceBackOnlyWhenLast)
{
    ArchiveSpace space(100);
    const uint64_t first = space.Reserve(50);
    const uint64_t second = space.Reserve(30);
    EXPECT_EQ(first, 100u);
    EXPECT_EQ(second, 150u);
    space.ReleaseReserved(first, 50, 10);
    EXPECT_EQ(space.End(), 180u) << "not the last reservation: the end stays";
    space.ReleaseReserved(second, 30, 5);
    EXPECT_EQ(space.End(), 155u);
    uint64_t end = 0;
    int owner = 0;
    ASSERT_TRUE(space.BeginAppend(&owner, &end));
    EXPECT_EQ(end, 155u);
    space.EndAppend(&owner, 200);
    EXPECT_EQ(space.End(), 200u);
}

TEST(IOHandlers, AppendLockOwnership)
{
    AppendLock lock;
    int a = 0, b = 0;
    ASSERT_TRUE(lock.Acquire(&a));
    EXPECT_FALSE(lock.Acquire(&a)) << "the same owner";
    EXPECT_FALSE(lock.Acquire(&b)) << "another owner on the holder's thread would wait for itself";
    lock.Release(&b);
    EXPECT_TRUE(lock.IsHeld()) << "only the owner releases";
    lock.Release(&a);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.Acquire(&b));
    lock.Release(&b);
}

TEST(IOHandlers, StackKeysOfArchiveOpens)
{
    BlockEntry plain;
    BlockEntry checked;
    checked.md5Check = 1;
    BlockEntry withMetadata;
    withMetadata.flags = 0x00300000;
    const ArchiveStackOptions none, verify{false, true}, attributes{true, false};
    const struct
    {
        bool write;
        uint32_t flags;
        const BlockEntry* entry;
        const ArchiveStackOptions* options;
        uint32_t key;
    } cases[] = {
        {false, 0, &plain, &none, STACK_VSA},
        {false, 0x20, &plain, &none, STACK_VSA | STACK_LOCK},
        {false, 0, &checked, &verify, STACK_VSA | STACK_CHECKSUM},
        {false, OPEN_RAW, &checked, &verify, STACK_VSA},
        {false, OPEN_IN_PLACE, &plain, &attributes, STACK_VSA | STACK_CHECKSUM},
        {false, 0, &withMetadata, &none, STACK_VSA | STACK_METADATA},
        {true, OPEN_WRITE, &plain, &attributes, STACK_VSA | STACK_CHECKSUM},
        {true, OPEN_WRITE | OPEN_RAW, &plain, &attributes, STACK_VSA},
        {true, OPEN_WRITE | 0x20, &withMetadata, &none, STACK_VSA | STACK_LOCK | STACK_DELTA},
    };
    for (const auto& c : cases)
    {
        const uint32_t key = c.write ? WriteStackKey(c.flags, *c.entry, *c.options)
                                     : ReadStackKey(c.flags, *c.entry, *c.options);
        EXPECT_EQ(key, c.key) << c.write << " " << std::hex << c.flags;
    }
}

TEST(IOHandlers, HandlerChoiceTable)
{
    MemoryArchive archive(k_sector);
    const Bytes data = Compressible(9000, 12);
    const uint32_t packed = Store(archive, data, VSA_COMPRESSED_SCOMP, 9000);
    const uint32_t plain = Store(archive, data, 0, 9000);
    const struct
    {
        uint32_t index;
        bool writable;
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {plain, true, OPEN_IN_PLACE, "VessaInPlaceReadWriteHandler"},
        {packed, true, OPEN_IN_PLACE, "SectorInPlaceReadWriteHandler"},
        {plain, true, OPEN_WRITE, "VessaReadWriteHandler"},
        {packed, true, OPEN_WRITE, "SectorReadWriteHandler"},
        {plain, false, 0, "VessaReadHandler"},
        {packed, false, 0, "SectorReadHandler"},
        {packed, false, OPEN_RAW, "VessaReadHandler"},
        {packed, true, 0, "SectorReadHandler"},
    };
    for (const auto& c : cases)
    {
        auto file = OpenArchivedFile(&archive, c.writable, "f", archive.Entry(c.index), c.index, c.flags);
        ASSERT_TRUE(file) << c.expected;
        IOHandler* h = static_cast<IOHandler*>(file->Get()->ioHandler);
        const char* name = dynamic_cast<SectorInPlaceReadWriteHandler*>(h)  ? "SectorInPlaceReadWriteHandler"
                           : dynamic_cast<SectorReadWriteHandler*>(h)       ? "SectorReadWriteHandler"
                           : dynamic_cast<SectorReadHandler*>(h)            ? "SectorReadHandler"
                           : dynamic_cast<VessaInPlaceReadWriteHandler*>(h) ? "VessaInPlaceReadWriteHandler"
                           : dynamic_cast<VessaReadWriteHandler*>(h)        ? "VessaReadWriteHandler"
                           : dynamic_cast<VessaReadHandler*>(h)             ? "VessaReadHandler"
                                                                            : "IOHandler";
        EXPECT_STREQ(name, c.expected) << c.index << " " << std::hex << c.flags;
    }
}

TEST(IOHandlers, InPlaceRewritesStayInsideTheOldExtent)
{
    MemoryArchive archive(k_sector);
    const Bytes original = Compressible(4 * k_sector, 13);
    const uint32_t index = Store(archive, original, VSA_COMPRESSED_SCOMP, original.size());
    const BlockEntry before = archive.Entry(index);
    const uint64_t endBefore = archive.End();

    // A smaller, as compressible content fits: rewritten where it was.
    const Bytes smaller = Compressible(3 * k_sector, 14);
    {
        auto file = OpenArchivedFile(&archive, true, "f", before, index, OPEN_IN_PLACE);
        ASSERT_TRUE(file);
        uint32_t amount = static_cast<uint32_t>(smaller.size());
        ASSERT_TRUE(StackWrite(file->Get(), smaller.data(), 0, &amount));
    }
    const BlockEntry after = archive.Entry(index);
    EXPECT_EQ(after.dataOffset, before.dataOffset);
    EXPECT_EQ(after.fileSize, smaller.size());
    EXPECT_LE(after.storedSize, before.storedSize);
    EXPECT_EQ(archive.End(), endBefore) << "nothing appended";
    {
        auto file = Open(archive, index);
        Bytes out;
        ASSERT_TRUE(Read(*file, 0, static_cast<uint32_t>(smaller.size()), &out));
        EXPECT_EQ(out, smaller);
    }
    // Random bytes no longer fit the old extent: refused, the file unchanged.
    Bytes noise(3 * k_sector);
    std::mt19937 random(1);
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    {
        auto file = OpenArchivedFile(&archive, true, "f", archive.Entry(index), index, OPEN_IN_PLACE);
        ASSERT_TRUE(file);
        uint32_t amount = static_cast<uint32_t>(noise.size());
        EXPECT_FALSE(StackWrite(file->Get(), noise.data(), 0, &amount));
    }
    auto file = Open(archive, index);
    Bytes out;
    ASSERT_TRUE(Read(*file, 0, static_cast<uint32_t>(smaller.size()), &out));
    EXPECT_EQ(out, smaller);

    // Whole-file in place: offset 0 only, within the file size.
    const uint32_t plain = Store(archive, original, 0, original.size());
    auto whole = OpenArchivedFile(&archive, true, "g", archive.Entry(plain), plain, OPEN_IN_PLACE);
    ASSERT_TRUE(whole);
    auto* handler = static_cast<IOHandler*>(whole->Get()->ioHandler);
    EXPECT_FALSE(handler->WriteData(smaller.data(), 1, 10));
    EXPECT_FALSE(handler->WriteData(smaller.data(), 0, static_cast<uint32_t>(original.size() + 1)));
    ASSERT_TRUE(handler->WriteData(smaller.data(), 0, 5000));
    EXPECT_EQ(archive.Entry(plain).fileSize, 5000u);
    auto reread = Open(archive, plain);
    ASSERT_TRUE(Read(*reread, 0, 5000, &out));
    EXPECT_EQ(out, Bytes(smaller.begin(), smaller.begin() + 5000));
}

TEST(IOHandlers, AnOpenFileKeepsTheArchiveFileOpen)
{
    MemoryBuffer bytes;
    auto archiveFile = OpenMemoryFile(&bytes);
    IOStackHandle* raw = archiveFile->Get();
    struct Store : MemoryArchive
    {
        IOStackHandle* file = nullptr;
        IOStackHandle* ArchiveFile() override { return file; }
    } archive;
    archive.file = raw;
    const uint32_t index = archive.NewEntry(0, 0);
    {
        auto file = OpenArchivedFile(&archive, false, "f", archive.Entry(index), index, 0);
        ASSERT_TRUE(file);
        EXPECT_EQ(raw->references.load(), 2);
        archiveFile.reset(); // the archive lets go first
        EXPECT_EQ(raw->references.load(), 1);
        EXPECT_NE(raw->memory, nullptr) << "still open for the file's handler";
    }
    // The handler's reference was the last: the archive's file is closed and freed (ASan checks).
}
