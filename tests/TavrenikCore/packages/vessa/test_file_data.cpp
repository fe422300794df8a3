// A stored file's layout: creation flags, sector offset tables, sector
// checksums against Python's zlib.adler32(data, 0), the MD5 trailer rule, and
// the "(attributes)" file.
#include "vessa/VessaFormat.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Tavrenik::Vessa;

TEST(VessaFileData, CreationFlags)
{
    const struct
    {
        uint32_t asked;
        uint64_t size;
        uint32_t kept;
    } cases[] = {
        {VSA_COMPRESSED_SCOMP, 5000, VSA_COMPRESSED_SCOMP | VSA_FILE_SECTOR_CHECKSUMS},
        {VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR, 5000, VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR},
        {VSA_COMPRESSED_SCOMP | VSA_FILE_SINGLESECTOR, 0, VSA_COMPRESSED_SCOMP | VSA_FILE_SECTOR_CHECKSUMS},
        {VSA_FILE_SINGLESECTOR, 5000, 0},
        {VSA_ADD_REPLACE | 0x00300000, 10, 0x00300000},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CreationFlags(c.asked, c.size), c.kept) << std::hex << c.asked;
    }
    EXPECT_DEATH(CreationFlags(VSA_FILE_DELETED, 1), "flags = ");
}

TEST(VessaFileData, SectorOffsetTables)
{
    EXPECT_EQ(SectorCount(0, 4096), 0u);
    EXPECT_EQ(SectorCount(1, 4096), 1u);
    EXPECT_EQ(SectorCount(4096, 4096), 1u);
    EXPECT_EQ(SectorCount(4097, 4096), 2u);
    struct Case
    {
        const char* name;
        std::vector<uint32_t> words; // sectorCount + 2 words
        uint64_t stored;
        bool ok, checksums;
    };
    const Case cases[] = {
        {"plain", {16, 100, 200, 200}, 200, true, false},
        {"with checksums", {16, 100, 200, 208}, 208, true, true},
        {"checksum array larger than two words", {16, 100, 200, 209}, 209, false, false},
        {"first sector inside the table: no checksums", {8, 100, 200, 208}, 208, true, false},
        {"sectors not rising", {16, 100, 100, 100}, 100, false, false},
        {"word beyond the stored size", {16, 100, 300, 300}, 200, false, false},
        {"large files are not bounded by the stored size", {16, 100, 300, 300}, 5ull << 30, true, false},
        {"checksum end before the last sector's end", {16, 100, 200, 150}, 200, false, false},
    };
    for (const Case& c : cases)
    {
        bool checksums = !c.checksums;
        EXPECT_EQ(CheckSectorOffsetTable(c.words.data(), static_cast<uint32_t>(c.words.size() - 2), c.stored,
                                         &checksums),
                  c.ok)
            << c.name;
        if (c.ok)
        {
            EXPECT_EQ(checksums, c.checksums) << c.name;
        }
    }
}

TEST(VessaFileData, SectorChecksumMatchesAdler32StartedFromZero)
{
    const std::vector<std::string> samples = {"", "a", "sector", std::string(5000, 'z'),
                                              std::string("\0\0\0\x01", 4)};
    std::vector<std::string> hex;
    for (const std::string& s : samples)
    {
        std::string line;
        for (unsigned char c : s)
        {
            char buffer[3];
            std::snprintf(buffer, sizeof(buffer), "%02x", c);
            line += buffer;
        }
        hex.push_back(line.empty() ? "-" : line);
    }
    const std::vector<std::string> sums = TestSupport::RunPython(
        "import sys, zlib\n"
        "for line in open(sys.argv[1]):\n"
        "    data = b'' if line.strip() == '-' else bytes.fromhex(line.strip())\n"
        "    print(zlib.adler32(data, 0))\n",
        hex);
    ASSERT_EQ(sums.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const uint32_t expected = static_cast<uint32_t>(std::stoul(sums[i]));
        EXPECT_EQ(SectorChecksum(samples[i].data(), samples[i].size()), expected == 0 ? 0xFFFFFFFFu : expected)
            << i;
    }
    EXPECT_EQ(SectorChecksum("", 0), 0xFFFFFFFFu);
}

TEST(VessaFileData, Md5TrailerSizeRule)
{
    const struct
    {
        uint64_t n;
        uint32_t chunk;
        bool ok;
        uint64_t stored;
    } cases[] = {
        {0, 32, true, 0},           {1, 32, true, 17},   {32, 32, true, 48},   {33, 32, true, 65},
        {100, 0, true, 100},        {100, 16, false, 0}, {100, 1, false, 0},   {100, 17, true, 100 + 6 * 16},
        {5ull << 32, 0x4000, true, (5ull << 32) + ((5ull << 32) - 1) / 0x4000 * 16 + 16},
    };
    for (const auto& c : cases)
    {
        uint64_t stored = 0;
        EXPECT_EQ(StoredSizeWithTrailer(c.n, c.chunk, &stored), c.ok) << c.n << " " << c.chunk;
        if (c.ok)
        {
            EXPECT_EQ(stored, c.stored) << c.n << " " << c.chunk;
        }
    }
}

TEST(VessaAttributes, LengthsAndRoundTrip)
{
    auto bytes = [](uint32_t flags, size_t total)
    {
        std::vector<uint8_t> out(std::max<size_t>(total, 8), 0);
        out[0] = 100;
        std::memcpy(out.data() + 4, &flags, 4);
        out.resize(total);
        return out;
    };
    // n = 3 block entries.
    const struct
    {
        const char* name;
        uint32_t flags;
        size_t size;
        bool ok;
    } cases[] = {
        {"8 bytes, flags 0", 0, 8, true},
        {"7 bytes", 0, 7, false},
        {"beyond n * 512 + 8", 0x10, 3 * 512 + 9, false},
        {"CRCs", ATTRIBUTE_CRC, 8 + 12, true},
        {"CRCs short", ATTRIBUTE_CRC, 8 + 11, false},
        {"CRCs long, known flags", ATTRIBUTE_CRC, 8 + 13, false},
        {"CRCs long, an unknown flag", ATTRIBUTE_CRC | 0x10, 8 + 13, true},
        {"all four", 15, 8 + 12 + 24 + 48 + 1, true},
        {"delta as words", ATTRIBUTE_DELTA, 8 + 12, true},
        {"delta bits", ATTRIBUTE_DELTA, 8 + 1, true},
        {"delta short", ATTRIBUTE_DELTA, 8, false},
    };
    for (const auto& c : cases)
    {
        std::vector<BlockEntry> entries(3);
        entries[0].crc = 0x55;
        const std::vector<uint8_t> data = bytes(c.flags, c.size);
        EXPECT_EQ(ReadAttributes(data.data(), data.size(), entries), c.ok) << c.name;
        if (!c.ok)
        {
            EXPECT_EQ(entries[0].crc, 0x55u) << "a refused file changes nothing: " << c.name;
        }
    }

    std::vector<BlockEntry> entries(4);
    entries[0].crc = 0x11223344;
    entries[1].time = 0x0102030405060708ull;
    entries[2].md5[5] = 9;
    entries[0].delta = 1;
    entries[2].delta = 1;
    const std::vector<uint8_t> written = WriteAttributes(entries);
    EXPECT_EQ(written.size(), 8u + 16 + 32 + 64 + 1);
    EXPECT_EQ(written[8 + 16 + 32 + 64], 0x05) << "delta bits least significant first";
    std::vector<BlockEntry> back(4);
    ASSERT_TRUE(ReadAttributes(written.data(), written.size(), back));
    EXPECT_EQ(back[0].crc, 0x11223344u);
    EXPECT_EQ(back[1].time, 0x0102030405060708ull);
    EXPECT_EQ(back[2].md5[5], 9);
    EXPECT_EQ(back[0].delta, 1);
    EXPECT_EQ(back[1].delta, 0);
    EXPECT_EQ(back[2].delta, 1);
    // Nothing set: only the 8-byte header.
    EXPECT_EQ(WriteAttributes(std::vector<BlockEntry>(5)).size(), 8u);
}
