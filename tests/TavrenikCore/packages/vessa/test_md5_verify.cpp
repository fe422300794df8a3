// The MD5-verify layer's write mode over a memory-backed archive: files
// written straight through a verify handle in every order a writer may use
// (one piece, chunk-aligned pieces, odd pieces, overwrites of part of a
// chunk, a gap), their digest table checked against split and md5sum of the
// bytes written, read back through a verify handle, and damaged chunks.
#include "MemoryArchive.h"
#include "TestSupport.h"

#include "Tavrenik/Util/MD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace System_Vessa;
using namespace Tavrenik::Vessa;
using Bytes = std::vector<uint8_t>;

namespace
{

constexpr uint32_t k_chunk = 100;
constexpr uint64_t k_at = 32; // where every file of these tests lies in the archive

struct Piece
{
    uint64_t offset;
    uint32_t amount;
};

Bytes Pattern(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (uint8_t& byte : data)
        byte = static_cast<uint8_t>(random());
    return data;
}

std::string Shell(const std::string& command)
{
    return TestSupport::CommandOutput(command);
}

std::string Hex(const uint8_t* digest)
{
    return TestSupport::HexBytes(digest, 16);
}

// The digests of bytes per chunk, one hex line each, as split -b and md5sum
// give them.
std::string SplitDigests(const Bytes& bytes)
{
    char pattern[] = "/tmp/md5_verify_XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::ofstream(folder + "/stored", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string sums = Shell("cd '" + folder + "' && split -b " + std::to_string(k_chunk) +
                                   " stored piece. && md5sum piece.* | cut -c1-32");
    std::system(("rm -rf '" + folder + "'").c_str());
    return sums;
}

std::string TableDigests(const uint8_t* table, uint64_t count)
{
    std::string out;
    for (uint64_t i = 0; i < count; ++i)
        out += Hex(table + i * 16) + "\n";
    return out;
}

// Answers every chunk error as told, counting the calls; a mending handler
// puts the damaged byte back first.
struct ChunkErrors
{
    int calls = 0;
    bool answer = false;
    int64_t mendAt = -1; // within the chunk
    uint8_t mendWith = 0;
};

class CountingHandler : public VsaErrorHandler
{
public:
    explicit CountingHandler(ChunkErrors* errors) : m_errors(errors) {}
    bool HandleMD5BlockError(IOStackHandle*, uint8_t* data, int64_t, uint32_t, uint32_t, uint32_t length,
                             uint8_t*) override
    {
        ++m_errors->calls;
        if (m_errors->mendAt >= 0 && m_errors->mendAt < length)
            data[m_errors->mendAt] = m_errors->mendWith;
        return m_errors->answer;
    }

private:
    ChunkErrors* m_errors;
};

class VerifyArchive : public MemoryArchive
{
public:
    using MemoryArchive::MemoryArchive;

    std::unique_ptr<VsaErrorHandler> MakeVerifyErrorHandler() override
    {
        return std::make_unique<CountingHandler>(&errors);
    }

    // An entry of a file at k_at.
    uint32_t Place(uint64_t fileSize, uint64_t storedSize)
    {
        const uint32_t index = NewEntry(fileSize, VSA_FILE_EXISTS);
        BlockEntry entry = Entry(index);
        entry.dataOffset = k_at;
        entry.storedSize = storedSize;
        StoreEntry(index, entry);
        return index;
    }
    std::unique_ptr<HandleHolder> OpenFile(uint32_t index, uint32_t openFlags)
    {
        ArchiveStackOptions options;
        options.rawChunkSize = k_chunk;
        return OpenArchivedFile(this, true, "dir/file.bin", Entry(index), index, openFlags, nullptr, options);
    }

    ChunkErrors errors;
};

IOStackHandle* VerifyHandleOf(HandleHolder& file)
{
    IOStackHandle* through = static_cast<IOHandler*>(file.Get()->ioHandler)->Through();
    return through && through->md5Verify ? through : nullptr;
}

bool WriteAt(IOStackHandle* verify, const uint8_t* data, uint64_t offset, uint32_t amount)
{
    uint32_t moved = amount;
    return StackWrite(verify, data, static_cast<int64_t>(k_at + offset), &moved) && moved == amount;
}

// Writes the pieces (piece i from Pattern(.., i + 1)) straight through the
// verify handle of a file of size bytes and closes it; model receives the
// bytes the file should hold (zeros in a gap).
void WritePieces(VerifyArchive& archive, uint64_t size, const std::vector<Piece>& pieces, Bytes* model)
{
    model->clear();
    auto file = archive.OpenFile(archive.Place(size, 0), OPEN_WRITE);
    ASSERT_TRUE(file);
    IOStackHandle* verify = VerifyHandleOf(*file);
    ASSERT_NE(verify, nullptr);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        const Bytes data = Pattern(piece.amount, static_cast<uint32_t>(i + 1));
        ASSERT_TRUE(WriteAt(verify, data.data(), piece.offset, piece.amount)) << i;
        if (model->size() < piece.offset + piece.amount)
            model->resize(piece.offset + piece.amount, 0);
        std::memcpy(model->data() + piece.offset, data.data(), piece.amount);
    }
    EXPECT_TRUE(HandleHolder::Close(std::move(file)));
}

std::vector<Piece> Sequential(uint64_t size, uint32_t step)
{
    std::vector<Piece> pieces;
    for (uint64_t at = 0; at < size; at += step)
        pieces.push_back({at, static_cast<uint32_t>(std::min<uint64_t>(step, size - at))});
    return pieces;
}

// The ways of writing a file of size bytes.
std::vector<std::pair<std::string, std::vector<Piece>>> WaysOfWriting(uint64_t size)
{
    const auto s = static_cast<uint32_t>(size);
    std::vector<std::pair<std::string, std::vector<Piece>>> ways = {
        {"one piece", {{0, s}}},
        {"chunk-aligned pieces", Sequential(size, k_chunk)},
        {"odd pieces", Sequential(size, 37)},
    };
    if (size >= 4)
    {
        // Whole, then part of it again: chunks overwritten in part keep the
        // bytes around the new ones.
        ways.push_back({"part overwritten", {{0, s}, {size / 3, s / 3 + 1}, {1, 2}}});
        // A half, then a write from inside it past its end.
        ways.push_back({"overlapping end", {{0, s / 2}, {size / 4, s - s / 4}}});
        // A gap from the start and one in the middle get zero chunks.
        ways.push_back({"gap at the start", {{size / 2, s - s / 2}}});
        ways.push_back({"gap in the middle", {{0, s / 4}, {size - size / 4, s / 4}}});
    }
    return ways;
}

} // namespace

TEST(MD5VerifyWrite, TablesOfWrittenFilesMatchSplitAndMd5sum)
{
    for (const uint64_t size : {uint64_t{1}, uint64_t{k_chunk - 1}, uint64_t{k_chunk}, uint64_t{k_chunk + 1},
                                uint64_t{3 * k_chunk + 7}})
        for (const auto& [way, pieces] : WaysOfWriting(size))
        {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + way);
            VerifyArchive archive;
            Bytes model;
            WritePieces(archive, size, pieces, &model);
            ASSERT_EQ(model.size(), size);
            const uint64_t count = (size - 1) / k_chunk + 1;
            // The bytes, then the table right behind them, and nothing else.
            const Bytes& stored = archive.bytes.bytes;
            ASSERT_EQ(stored.size(), k_at + size + count * 16);
            EXPECT_TRUE(std::equal(model.begin(), model.end(), stored.begin() + k_at));
            EXPECT_EQ(TableDigests(stored.data() + k_at + size, count), SplitDigests(model));

            // Read back through a verify handle: whole, and across every
            // chunk boundary.
            auto file = archive.OpenFile(archive.Place(size, size), 0);
            ASSERT_TRUE(file);
            ASSERT_NE(VerifyHandleOf(*file), nullptr);
            Bytes read(size);
            uint32_t amount = static_cast<uint32_t>(size);
            ASSERT_TRUE(StackRead(file->Get(), read.data(), 0, &amount));
            EXPECT_EQ(read, model);
            for (uint64_t boundary = k_chunk; boundary < size; boundary += k_chunk)
            {
                uint32_t two = 2;
                ASSERT_TRUE(StackRead(file->Get(), read.data(), static_cast<int64_t>(boundary - 1), &two));
                EXPECT_EQ(std::memcmp(read.data(), model.data() + boundary - 1, 2), 0);
            }
            EXPECT_EQ(archive.errors.calls, 0);
        }
}

TEST(MD5VerifyWrite, AShortLastChunkIsHashedOverItsBytesOnly)
{
    VerifyArchive archive;
    Bytes model;
    WritePieces(archive, 2 * k_chunk + 9, Sequential(2 * k_chunk + 9, 41), &model);
    const uint8_t* table = archive.bytes.bytes.data() + k_at + model.size();
    for (uint64_t index = 0; index < 3; ++index)
    {
        uint8_t digest[16];
        const uint64_t start = index * k_chunk;
        Tavrenik::Util::MD5::Compute(digest, model.data() + start,
                                     std::min<uint64_t>(k_chunk, model.size() - start));
        EXPECT_EQ(Hex(table + index * 16), Hex(digest)) << index;
    }
}

TEST(MD5VerifyWrite, AFlippedByteAsksTheHandlerAtMostThreeTimes)
{
    VerifyArchive archive;
    Bytes model;
    const uint64_t size = 3 * k_chunk + 7;
    WritePieces(archive, size, Sequential(size, 29), &model);
    const uint32_t index = archive.Place(size, size);
    // One byte of the last, short chunk flipped after the file was written.
    const uint64_t damaged = k_at + 3 * k_chunk + 3;
    archive.bytes.bytes[damaged] ^= 0x20;
    struct Case
    {
        const char* name;
        bool answer;
        bool mend;
        int calls;
        bool reads;
    };
    const Case cases[] = {
        {"handler refuses", false, false, 1, false},
        {"handler claims a repair that does not match", true, false, 3, false},
        {"handler mends the chunk", true, true, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        archive.errors = {};
        archive.errors.answer = c.answer;
        if (c.mend)
        {
            archive.errors.mendAt = 3;
            archive.errors.mendWith = model[3 * k_chunk + 3];
        }
        auto file = archive.OpenFile(index, 0);
        ASSERT_TRUE(file);
        Bytes read(size);
        uint32_t amount = static_cast<uint32_t>(size);
        EXPECT_EQ(StackRead(file->Get(), read.data(), 0, &amount), c.reads);
        EXPECT_EQ(archive.errors.calls, c.calls);
        if (c.reads)
        {
            EXPECT_EQ(read, model);
        }
        // Chunks before the damaged one read without a question.
        archive.errors.calls = 0;
        amount = 3 * k_chunk;
        EXPECT_TRUE(StackRead(file->Get(), read.data(), 0, &amount));
        EXPECT_EQ(archive.errors.calls, 0);
    }
}

TEST(MD5VerifyWrite, AChunkDamagedBetweenWritesFailsTheWriteThatMergesIntoIt)
{
    VerifyArchive archive;
    auto file = archive.OpenFile(archive.Place(3 * k_chunk, 0), OPEN_WRITE);
    ASSERT_TRUE(file);
    IOStackHandle* verify = VerifyHandleOf(*file);
    ASSERT_NE(verify, nullptr);
    const Bytes data = Pattern(3 * k_chunk, 9);
    ASSERT_TRUE(WriteAt(verify, data.data(), 0, 150));
    // The half-written second chunk is damaged on disk.
    archive.bytes.bytes[k_at + 120] ^= 0x01;
    // A write of the whole first chunk does not read the damaged one back.
    EXPECT_TRUE(WriteAt(verify, data.data(), 0, 100));
    EXPECT_EQ(archive.errors.calls, 0);
    // Continuing the second chunk reads it back, and its check fails.
    EXPECT_FALSE(WriteAt(verify, data.data() + 150, 150, 10));
    EXPECT_EQ(archive.errors.calls, 1);
    // So does a read of it; the table written so far is kept.
    uint8_t bytes[50];
    uint32_t amount = sizeof(bytes);
    EXPECT_FALSE(StackRead(verify, bytes, k_at + 100, &amount));
    EXPECT_EQ(archive.errors.calls, 2);
    // Mended, it reads, and the write goes on.
    archive.bytes.bytes[k_at + 120] ^= 0x01;
    amount = sizeof(bytes);
    ASSERT_TRUE(StackRead(verify, bytes, k_at + 100, &amount));
    EXPECT_EQ(amount, sizeof(bytes));
    EXPECT_EQ(std::memcmp(bytes, data.data() + 100, sizeof(bytes)), 0);
    EXPECT_TRUE(WriteAt(verify, data.data() + 150, 150, 150));
    EXPECT_TRUE(HandleHolder::Close(std::move(file)));
    EXPECT_EQ(TableDigests(archive.bytes.bytes.data() + k_at + 300, 3), SplitDigests(data));
}

TEST(MD5VerifyWrite, TheFileHandlersPlaceTheirFileUnderTheVerifyHandle)
{
    // A new file has no place until its first write: both writers tell the
    // verify handle where it went, and the table follows the stored bytes as
    // soon as the file is finished.
    struct Case
    {
        const char* name;
        uint32_t flags;
    };
    for (const Case& c : {Case{"whole file", 0}, Case{"sectors", VSA_COMPRESSED_SCOMP}})
    {
        SCOPED_TRACE(c.name);
        VerifyArchive archive(64);
        const Bytes data = Pattern(3 * k_chunk + 7, 4);
        const uint32_t index = archive.NewEntry(data.size(), CreationFlags(c.flags, data.size()));
        ArchiveStackOptions options;
        options.rawChunkSize = k_chunk;
        auto file = OpenArchivedFile(&archive, true, "dir/file.bin", archive.Entry(index), index, OPEN_WRITE,
                                     nullptr, options);
        ASSERT_TRUE(file);
        ASSERT_NE(VerifyHandleOf(*file), nullptr);
        for (const Piece& piece : Sequential(data.size(), 61))
        {
            uint32_t amount = piece.amount;
            ASSERT_TRUE(StackWrite(file->Get(), data.data() + piece.offset, 0, &amount));
        }
        ASSERT_TRUE(StackFlush(file->Get()));
        // The finished file's verify handle is closed (its table written)
        // before the file itself is.
        EXPECT_EQ(VerifyHandleOf(*file), nullptr);
        const BlockEntry entry = archive.Entry(index);
        ASSERT_EQ(entry.dataOffset, k_at);
        const Bytes stored(archive.bytes.bytes.begin() + k_at,
                           archive.bytes.bytes.begin() + static_cast<long>(k_at + entry.storedSize));
        const uint64_t count = (entry.storedSize - 1) / k_chunk + 1;
        ASSERT_EQ(archive.bytes.bytes.size(), k_at + entry.storedSize + count * 16);
        EXPECT_EQ(TableDigests(archive.bytes.bytes.data() + k_at + entry.storedSize, count),
                  SplitDigests(stored));

        auto reader = archive.OpenFile(index, 0);
        ASSERT_TRUE(reader);
        Bytes read(data.size());
        uint32_t amount = static_cast<uint32_t>(read.size());
        ASSERT_TRUE(StackRead(reader->Get(), read.data(), 0, &amount));
        EXPECT_EQ(read, data);
        EXPECT_EQ(archive.errors.calls, 0);
    }
}
