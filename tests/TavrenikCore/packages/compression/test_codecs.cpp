// The method coders on their own: sparse and implode vectors, hostile sparse,
// implode and LZMA input, and the LZMA memory streams.
#include "Tavrenik/Storage/SComp.h"

#include "compression/LzmaStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace
{

bool Decode(bool (*decoder)(void*, uint32_t*, const void*, uint32_t), const Bytes& in, uint32_t capacity,
            Bytes* out)
{
    out->assign(capacity, 0xEE);
    uint32_t size = capacity;
    const bool ok = decoder(out->data(), &size, in.data(), static_cast<uint32_t>(in.size()));
    if (ok)
        out->resize(size);
    return ok;
}

} // namespace

TEST(Sparse, EncodesRunsAsTheFormatSays)
{
    struct Case
    {
        Bytes plain;
        Bytes stream;
    };
    Bytes literal129(129, 7);
    Bytes expected129 = {0, 0, 0, 129, 0x80, 7, 0xFF};
    expected129.insert(expected129.end(), 128, 7);
    const Case cases[] = {
        {Bytes(512, 0), {0, 0, 2, 0, 0x7F, 0x7F, 0x7F, 0x77}},
        // 131 zeros: a piece of 3, then 128.
        {Bytes(131, 0), {0, 0, 0, 131, 0x00, 0x7D}},
        // Literals then zeros, then a short non-zero tail as one literal run.
        {{1, 2, 0, 0, 0, 0, 5, 6}, {0, 0, 0, 8, 0x81, 1, 2, 0x01, 0xFF, 5, 6}},
        // No run of three zeros: all literals.
        {{9, 9, 9, 9, 0, 0}, {0, 0, 0, 6, 0x85, 9, 9, 9, 9, 0, 0}},
        // Fewer than four bytes after a zero run: a zero tail, then a data tail.
        {{5, 5, 5, 5, 0, 0, 0, 0, 0}, {0, 0, 0, 9, 0x83, 5, 5, 5, 5, 0x02}},
        {{0, 0, 0, 0, 0, 0, 0, 3}, {0, 0, 0, 8, 0x04, 0xFF, 3}},
        {literal129, expected129},
    };
    for (const Case& c : cases)
    {
        Bytes out(c.plain.size() + 8);
        uint32_t size = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(System_SComp::SparseCompress(out.data(), &size, c.plain.data(),
                                                 static_cast<uint32_t>(c.plain.size())));
        out.resize(size);
        EXPECT_EQ(out, c.stream);
        Bytes back;
        ASSERT_TRUE(Decode(System_SComp::SparseDecompress, c.stream, static_cast<uint32_t>(c.plain.size()), &back));
        EXPECT_EQ(back, c.plain);
    }
    // The encoder stops before the end of its destination.
    const Bytes plain(40, 3);
    Bytes out(40);
    uint32_t size = 40;
    EXPECT_FALSE(System_SComp::SparseCompress(out.data(), &size, plain.data(), 40));
}

TEST(Sparse, HostileStreamsStayInsideBothBuffers)
{
    struct Case
    {
        const char* name;
        Bytes stream;
        uint32_t capacity;
        bool ok;
    };
    const Case cases[] = {
        {"shorter than five bytes", {0, 0, 0, 1}, 16, false},
        {"plain size above the destination", {0, 0, 1, 0, 0x7F}, 16, false},
        {"literal run past the input", {0, 0, 0, 10, 0x89, 1, 2}, 16, false},
        {"input ends before the plain size", {0, 0, 0, 10, 0x00}, 16, false},
        {"runs cut to the plain size", {0, 0, 0, 2, 0x7F}, 2, true},
        {"literal run cut", {0, 0, 0, 2, 0xFF, 4, 5, 6}, 2, true},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        EXPECT_EQ(Decode(System_SComp::SparseDecompress, c.stream, c.capacity, &out), c.ok) << c.name;
    }
}

TEST(Implode, DecodesVectorsOfTheFormat)
{
    // The format description's example: plain literals, 1 KiB dictionary.
    Bytes out;
    ASSERT_TRUE(Decode(System_SComp::ImplodeDecompress, {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}, 64, &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
    // Coded literals "AB" then the end code.
    ASSERT_TRUE(Decode(System_SComp::ImplodeDecompress, {0x01, 0x04, 0x62, 0xd4, 0x80, 0x7f}, 64, &out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "AB");

    // Through the multiplexer (method byte 0x08).
    const Bytes unit = {0x08, 0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    out.assign(13, 0);
    uint32_t size = 13;
    ASSERT_TRUE(System_SComp::Decompress(out.data(), &size, unit.data(), static_cast<uint32_t>(unit.size())));
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
}

TEST(Implode, RefusesDamagedStreams)
{
    const Bytes good = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    struct Case
    {
        const char* name;
        Bytes stream;
        uint32_t capacity;
    };
    Bytes truncated(good.begin(), good.end() - 2);
    Bytes badMode = good;
    badMode[0] = 2;
    Bytes badDictionary = good;
    badDictionary[1] = 7;
    const Case cases[] = {
        {"output beyond the destination", good, 12},
        {"input ends before the end code", truncated, 64},
        {"literal mode 2", badMode, 64},
        {"dictionary of 7 bits", badDictionary, 64},
        {"header only", {0x00, 0x04}, 64},
        // A copy as the first token reaches before the start of the output.
        {"distance before the start", {0x00, 0x04, 0x01, 0x00, 0x00}, 64},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        EXPECT_FALSE(Decode(System_SComp::ImplodeDecompress, c.stream, c.capacity, &out)) << c.name;
    }
}

TEST(Lzma, RefusesShortBadAndOverflowingUnits)
{
    Bytes plain(3000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>("lzma unit "[i % 10]);
    Bytes unit(plain.size());
    uint32_t size = static_cast<uint32_t>(unit.size());
    ASSERT_TRUE(System_SComp::LzmaCompress(unit.data(), &size, plain.data(), static_cast<uint32_t>(plain.size())));
    unit.resize(size);
    ASSERT_GE(unit.size(), 14u);
    Bytes out;
    ASSERT_TRUE(Decode(System_SComp::LzmaDecompress, unit, 3000, &out));
    EXPECT_EQ(out, plain);

    Bytes badFirst = unit;
    badFirst[0] = 1;
    Bytes badProperties = unit;
    badProperties[1] = 0xFF;
    Bytes truncated(unit.begin(), unit.begin() + static_cast<long>(unit.size() / 2));
    Bytes largerSize = unit;
    largerSize[6 + 1] = 0x20; // states 8192 + 3000 - ... bytes
    struct Case
    {
        const char* name;
        Bytes stream;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"13 bytes", Bytes(unit.begin(), unit.begin() + 13), 3000},
        {"first byte not 0", badFirst, 3000},
        {"bad properties", badProperties, 3000},
        {"stated size above the destination", unit, 2999},
        {"stated size above what the stream holds", largerSize, 20000},
        {"truncated stream", truncated, 3000},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(System_SComp::LzmaDecompress, c.stream, c.capacity, &out)) << c.name;

    // The encoder reports an output that does not fit as 1.
    uint64_t written = 0;
    Bytes small(20);
    EXPECT_EQ(LzmaMemEncode(plain.data(), plain.size(), small.data(), small.size(), &written, malloc, free, nullptr),
              1);
    uint64_t produced = 0;
    EXPECT_FALSE(LzmaMemDecode(unit.data(), unit.size(), out.data(), 3000, &produced, nullptr, free));
}

TEST(Lzma, MemoryStreamsReadAndWriteWithinTheirBuffers)
{
    const char text[] = "0123456789";
    auto* in = new System_SComp::CInStreamMemory(text, 10);
    char buffer[8];
    uint64_t done = 0;
    EXPECT_EQ(in->Read(buffer, 8, &done), 0u);
    EXPECT_EQ(done, 8u);
    EXPECT_EQ(in->Read(buffer, 8, &done), 0u);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(in->Read(buffer, 8, &done), 0u);
    EXPECT_EQ(done, 0u);
    void* other = nullptr;
    EXPECT_EQ(in->QueryInterface(System_SComp::IID_SEQ_OUT_STREAM, &other), 0x80004002u);
    EXPECT_EQ(in->QueryInterface(System_SComp::IID_SEQ_IN_STREAM, &other), 0u);
    EXPECT_EQ(in->Release(), 1u);
    EXPECT_EQ(in->Release(), 0u);

    uint8_t room[6] = {};
    auto* out = new System_SComp::COutStreamMemory(room, 6);
    EXPECT_EQ(out->Write("abcd", 4), 0u);
    EXPECT_EQ(out->Write("xyz", 3), 0x80004005u);
    EXPECT_TRUE(out->Overflowed());
    EXPECT_EQ(out->Position(), 4u);
    EXPECT_EQ(out->WriteRepeated(0x21, 2), 0u);
    EXPECT_EQ(out->WriteRepeated(0x21, 1), 0x80004005u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(room), 6), "abcd!!");
    EXPECT_EQ(out->Release(), 0u);
}
