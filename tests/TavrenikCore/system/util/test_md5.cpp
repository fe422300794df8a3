// MD5: the RFC 1321 vectors, random data fed in pieces across the block
// edges checked against md5sum, the block function, and the hex forms.
#include <Tavrenik/Util/MD5.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Tavrenik::Util::MD5::Context;
using Tavrenik::Util::MD5::Digest;
namespace MD5 = Tavrenik::Util::MD5;

std::string Hex(const uint8_t* digest)
{
    Digest d;
    std::memcpy(d.bytes, digest, 16);
    char text[33];
    EXPECT_TRUE(d.ToHex(text, sizeof(text)));
    return text;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// md5sum of the bytes, through a temporary file.
std::string Md5sumOf(const std::vector<uint8_t>& data, const std::string& folder)
{
    const std::string file = folder + "/data.bin";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return "cannot write " + file;
    if (!data.empty())
        std::fwrite(data.data(), 1, data.size(), out);
    std::fclose(out);
    const std::string command = "md5sum '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "cannot run md5sum";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line, 32) : "no output from md5sum";
}

struct TempFolder : TestSupport::TempFolder
{
    TempFolder() : TestSupport::TempFolder("md5-test") {}
};

TEST(MD5, Rfc1321Vectors)
{
    const struct
    {
        const char* input;
        const char* digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors)
    {
        uint8_t digest[16];
        MD5::Compute(digest, v.input, std::strlen(v.input));
        EXPECT_EQ(Lower(Hex(digest)), v.digest) << '"' << v.input << '"';
    }
}

// Every length around the 55/56/63/64/65-byte edges (and the same edges one
// block later), fed whole, byte by byte, and in pieces that straddle the
// edges, must give what md5sum gives for the same bytes.
TEST(MD5, RandomDataInPiecesMatchesMd5sum)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::mt19937 random(20240611);
    const size_t lengths[] = {0,   1,   54,  55,  56,  57,  62,  63,  64,  65,
                              119, 120, 127, 128, 129, 191, 192, 193, 4099};
    const size_t pieceSizes[] = {1, 7, 55, 56, 63, 64, 65};
    for (size_t length : lengths)
    {
        std::vector<uint8_t> data(length);
        for (auto& b : data)
            b = static_cast<uint8_t>(random());
        const std::string expected = Md5sumOf(data, folder.path());

        uint8_t digest[16];
        MD5::Compute(digest, data.data(), data.size());
        EXPECT_EQ(Lower(Hex(digest)), expected) << "whole, length " << length;

        for (size_t piece : pieceSizes)
        {
            Context context;
            MD5::Init(&context);
            for (size_t at = 0; at < length; at += piece)
                MD5::Update(&context, data.data() + at, std::min(piece, length - at));
            MD5::Update(&context, data.data(), 0); // length 0 changes nothing
            MD5::Final(&context, digest);
            EXPECT_EQ(Lower(Hex(digest)), expected) << "pieces of " << piece << ", length " << length;
        }

        // Uneven random pieces.
        Context context;
        MD5::Init(&context);
        for (size_t at = 0; at < length;)
        {
            const size_t piece = std::min<size_t>(1 + random() % 70, length - at);
            MD5::Update(&context, data.data() + at, piece);
            at += piece;
        }
        MD5::Final(&context, digest);
        EXPECT_EQ(Lower(Hex(digest)), expected) << "random pieces, length " << length;
    }
}

TEST(MD5, TransformOfThePaddedEmptyMessageGivesItsDigest)
{
    Context context;
    MD5::Init(&context);
    uint8_t block[64] = {0x80};
    MD5Transform(&context, block);
    uint8_t digest[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(context.state[i] >> (8 * j));
    EXPECT_EQ(Lower(Hex(digest)), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Digest, ToHexWritesUpperCaseAndRefusesShortBuffers)
{
    Digest digest;
    MD5::Compute(digest.bytes, "abc", 3);
    char text[40];
    std::memset(text, 'x', sizeof(text));
    ASSERT_TRUE(digest.ToHex(text, 33));
    EXPECT_STREQ(text, "900150983CD24FB0D6963F7D28E17F72");

    std::memset(text, 'x', sizeof(text));
    EXPECT_FALSE(digest.ToHex(text, 32));
    EXPECT_EQ(std::string(text, sizeof(text)), std::string(sizeof(text), 'x'));
    EXPECT_FALSE(digest.ToHex(nullptr, 33));
}

TEST(MD5Digest, FromHexReadsExactly32Digits)
{
    Digest expected;
    MD5::Compute(expected.bytes, "abc", 3);

    Digest digest{};
    digest.FromHex("900150983cd24fb0d6963F7D28E17F72"); // mixed case
    EXPECT_TRUE(digest == expected);
    EXPECT_FALSE(digest != expected);

    // Any other length leaves the digest as it was.
    for (const char* text : {"900150983cd24fb0d6963f7d28e17f7", "900150983cd24fb0d6963f7d28e17f720", ""})
    {
        Digest kept = expected;
        kept.FromHex(text);
        EXPECT_TRUE(kept == expected) << text;
    }

    // A character that is not a hexadecimal digit counts as 0.
    digest.FromHex("zz0Fg1ffffffffffffffffffffffffff");
    EXPECT_EQ(digest.bytes[0], 0x00);
    EXPECT_EQ(digest.bytes[1], 0x0F);
    EXPECT_EQ(digest.bytes[2], 0x01);
    EXPECT_EQ(digest.bytes[15], 0xFF);
}

TEST(MD5Digest, ComparisonLooksAtAllSixteenBytes)
{
    Digest a;
    MD5::Compute(a.bytes, "abc", 3);
    for (int i = 0; i < 16; ++i)
    {
        Digest b = a;
        b.bytes[i] ^= 1;
        EXPECT_TRUE(a != b) << i;
        EXPECT_FALSE(a == b) << i;
    }
}

} // namespace
