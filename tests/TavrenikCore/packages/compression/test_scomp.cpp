// The sector compression multiplexer: every method on every kind of data in
// both directions against independent coders (Python's zlib and bz2, xz for
// LZMA), the choice among methods, and the size and method-byte checks.
#include "Tavrenik/Storage/SComp.h"

#include "Tavrenik/Sys/Error.h"

#include "TestSupport.h"
#include "../StorageTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using System_SComp::Algorithm;

namespace
{

using StorageTest::ReadFile;
using StorageTest::WriteFile;

enum class Kind
{
    Random,
    Text,
    Zeros,
    Mixed
};

Bytes MakeData(Kind kind, size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    static const char* words[] = {"archive ", "sector ", "patch ", "the ", "of ", "table ", "\r\n", "Vessa "};
    size_t at = 0;
    while (at < size)
    {
        switch (kind)
        {
        case Kind::Random:
            data[at++] = static_cast<uint8_t>(random());
            break;
        case Kind::Text:
            for (const char* w = words[random() % 8]; *w && at < size; ++w)
                data[at++] = static_cast<uint8_t>(*w);
            break;
        case Kind::Zeros:
            data[at++] = 0;
            break;
        case Kind::Mixed:
        {
            // Runs of zeros between short stretches of random bytes.
            const size_t run = 1 + random() % 40;
            const bool zero = random() % 2;
            for (size_t i = 0; i < run && at < size; ++i)
                data[at++] = zero ? 0 : static_cast<uint8_t>(random());
            break;
        }
        }
    }
    return data;
}

// Text with every third 64-byte stretch zeroed: every method shrinks it.
Bytes TextWithZeroRuns(size_t size)
{
    Bytes data = MakeData(Kind::Text, size, 11);
    for (size_t i = 0; i < size; ++i)
        if ((i / 64) % 3 == 2)
            data[i] = 0;
    return data;
}

const char* KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::Random:
        return "random";
    case Kind::Text:
        return "text";
    case Kind::Zeros:
        return "zeros";
    default:
        return "mixed";
    }
}

bool CompressWith(const Bytes& plain, std::initializer_list<Algorithm> list, Bytes* unit, bool* needsChecksum)
{
    unit->assign(plain.size() + 1, 0xCC); // never empty: the destination must exist
    uint32_t size = static_cast<uint32_t>(plain.size());
    bool checksum = false;
    Bytes input = plain;
    input.reserve(plain.size() + 1);
    const bool ok = System_SComp::Compress(unit->data(), &size, &checksum, input.data(),
                                           static_cast<uint32_t>(plain.size()), static_cast<uint32_t>(list.size()),
                                           list.begin());
    unit->resize(size);
    if (needsChecksum)
        *needsChecksum = checksum;
    return ok;
}

bool DecompressTo(const Bytes& unit, size_t expected, Bytes* plain)
{
    plain->assign(expected + 1, 0xEE);
    uint32_t size = static_cast<uint32_t>(expected);
    const bool ok = System_SComp::Decompress(plain->data(), &size, unit.data(), static_cast<uint32_t>(unit.size()));
    plain->resize(expected);
    return ok && size == expected;
}

// For every case line "method plain-file unit-file reference-file" the
// oracle decodes our unit with the independent coder (printing "ok" or
// "bad") and writes its own compression of the plain file to the reference
// file, which the test then decodes with Decompress.
const char* k_oracle = R"(
import bz2, subprocess, sys, zlib
for line in open(sys.argv[1]):
    method, plain_path, unit_path, ref_path = line.split()
    plain = open(plain_path, 'rb').read()
    unit = open(unit_path, 'rb').read()
    method = int(method)
    try:
        if len(unit) == len(plain):
            ours = unit
        elif method == 0x02:
            ours = zlib.decompress(unit[1:])
        elif method == 0x10:
            ours = bz2.decompress(unit[1:])
        else:
            ours = subprocess.run(['xz', '--format=lzma', '-dc'], input=unit[2:], capture_output=True, check=True).stdout
    except Exception as e:
        ours = None
    print('ok' if ours == plain else 'bad')
    if method == 0x02:
        ref = zlib.compress(plain, 6)
    elif method == 0x10:
        ref = bz2.compress(plain, 9)
    else:
        ref = b'\0' + subprocess.run(['xz', '--format=lzma', '-c'], input=plain, capture_output=True, check=True).stdout
    open(ref_path, 'wb').write(bytes([method]) + ref)
)";

const std::vector<size_t> k_sizes = {2, 3, 4, 5, 17, 255, 256, 257, 512, 1000, 4096, 4097, 16384, 65536};
const Kind k_kinds[] = {Kind::Random, Kind::Text, Kind::Zeros, Kind::Mixed};

} // namespace

TEST(SCompOracle, LibraryMethodsAgreeWithIndependentCodersBothWays)
{
    TestSupport::TempFolder folder("scomp-oracle");
    ASSERT_FALSE(folder.path().empty());
    struct Case
    {
        std::string name;
        Bytes plain;
        std::string reference;
    };
    std::vector<Case> cases;
    std::vector<std::string> lines;
    for (uint8_t method : {uint8_t{0x02}, uint8_t{0x10}, uint8_t{0x12}})
        for (Kind kind : k_kinds)
            for (size_t size : k_sizes)
            {
                Case c;
                c.name = std::to_string(method) + "-" + KindName(kind) + "-" + std::to_string(size);
                c.plain = MakeData(kind, size, static_cast<uint32_t>(size * 7 + method));
                Bytes unit;
                ASSERT_TRUE(CompressWith(c.plain, {{method, 0}}, &unit, nullptr)) << c.name;
                ASSERT_LE(unit.size(), c.plain.size()) << c.name;
                if (unit.size() < c.plain.size())
                {
                    EXPECT_EQ(unit[0], method) << c.name;
                }
                const std::string base = folder.path() + "/" + c.name;
                WriteFile(base + ".plain", c.plain);
                WriteFile(base + ".unit", unit);
                c.reference = base + ".ref";
                lines.push_back(std::to_string(method) + " " + base + ".plain " + base + ".unit " + c.reference);
                cases.push_back(std::move(c));
            }
    const std::vector<std::string> verdicts = TestSupport::RunPython(k_oracle, lines);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(verdicts[i], "ok") << "oracle could not decode our unit " << cases[i].name;
        const Bytes reference = ReadFile(cases[i].reference);
        Bytes plain;
        if (reference.size() >= cases[i].plain.size())
            continue; // the oracle's output would be stored raw
        EXPECT_TRUE(DecompressTo(reference, cases[i].plain.size(), &plain)) << cases[i].name;
        EXPECT_EQ(plain, cases[i].plain) << cases[i].name;
    }
}

TEST(SComp, EveryMethodRoundTripsEveryKindAndSize)
{
    const std::vector<Algorithm> methods = {{0x02, 0}, {0x02, 1}, {0x02, 2}, {0x10, 0}, {0x12, 0},
                                            {0x20, 0}, {0x22, 0}, {0x30, 0}, {0x08, 0}};
    for (const Algorithm& method : methods)
        for (Kind kind : k_kinds)
            for (size_t size : k_sizes)
            {
                const Bytes plain = MakeData(kind, size, static_cast<uint32_t>(size));
                Bytes unit, back;
                bool checksum = false;
                ASSERT_TRUE(CompressWith(plain, {method}, &unit, &checksum));
                ASSERT_LE(unit.size(), plain.size());
                const bool raw = unit.size() == plain.size();
                if (!raw)
                {
                    EXPECT_EQ(unit[0], method.method);
                    EXPECT_EQ(checksum, method.method >= 0x20);
                }
                else
                {
                    EXPECT_EQ(unit, plain);
                    EXPECT_TRUE(checksum);
                }
                EXPECT_TRUE(DecompressTo(unit, size, &back)) << int(method.method) << KindName(kind) << size;
                EXPECT_EQ(back, plain);
                // Zeros always shrink (but implode never compresses).
                if (kind == Kind::Zeros && size >= 64 && method.method < 0x22 && method.method != 0x08)
                {
                    EXPECT_FALSE(raw) << int(method.method) << " " << size;
                }
            }
}

TEST(SComp, SelectionKeepsTheSmallestAndRawWhenNothingShrinks)
{
    const Bytes zeros(512, 0);
    Bytes unit;
    bool checksum = false;
    // Sparse is smaller than zlib here; the order of the list does not matter.
    ASSERT_TRUE(CompressWith(zeros, {{0x02, 0}, {0x20, 0}}, &unit, &checksum));
    EXPECT_EQ(unit, (Bytes{0x20, 0, 0, 2, 0, 0x7F, 0x7F, 0x7F, 0x77}));
    EXPECT_TRUE(checksum);
    ASSERT_TRUE(CompressWith(zeros, {{0x20, 0}, {0x02, 0}}, &unit, &checksum));
    EXPECT_EQ(unit[0], 0x20);

    const Bytes text = MakeData(Kind::Text, 4096, 5);
    ASSERT_TRUE(CompressWith(text, {{0x20, 0}, {0x12, 0}}, &unit, &checksum));
    EXPECT_EQ(unit[0], 0x12);
    EXPECT_FALSE(checksum);

    // Random bytes: nothing shrinks, the unit is the plain data.
    const Bytes noise = MakeData(Kind::Random, 1000, 9);
    ASSERT_TRUE(CompressWith(noise, {{0x02, 1}, {0x10, 0}, {0x12, 0}, {0x20, 0}, {0x30, 0}}, &unit, &checksum));
    EXPECT_EQ(unit, noise);
    EXPECT_TRUE(checksum);

    // An empty list keeps the data raw.
    ASSERT_TRUE(CompressWith(text, {}, &unit, &checksum));
    EXPECT_EQ(unit, text);
}

TEST(SComp, TiesGoToTheLaterMethodAndInPlaceWorks)
{
    // The same method twice ties; with source and destination the same
    // buffer, the kept result must still be the complete unit.
    const Bytes plain = TextWithZeroRuns(3000);
    Bytes single;
    ASSERT_TRUE(CompressWith(plain, {{0x22, 0}}, &single, nullptr));
    ASSERT_LT(single.size(), plain.size());
    Bytes buffer = plain;
    uint32_t size = static_cast<uint32_t>(buffer.size());
    bool checksum = false;
    const Algorithm list[] = {{0x10, 0}, {0x22, 0}, {0x22, 0}};
    ASSERT_TRUE(System_SComp::Compress(buffer.data(), &size, &checksum, buffer.data(), size, 3, list));
    buffer.resize(size);
    EXPECT_LE(buffer.size(), single.size());
    Bytes back;
    ASSERT_TRUE(DecompressTo(buffer, plain.size(), &back));
    EXPECT_EQ(back, plain);
}

TEST(SComp, UnknownMethodFailsEvenAfterASuccess)
{
    const Bytes zeros(600, 0);
    Bytes unit;
    EXPECT_FALSE(CompressWith(zeros, {{0x02, 0}, {0x99, 0}}, &unit, nullptr));
    const Tavrenik::Error::ErrorEntry* top = Tavrenik::Error::GetErrorStack();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->code, 0x99u);
    EXPECT_STREQ(top->text, "System_SComp::Compress - Unrecognized Compression Type");
}

TEST(SComp, TinyUnitsAreStoredRaw)
{
    for (size_t size : {size_t{0}, size_t{1}})
    {
        const Bytes plain(size, 0);
        Bytes unit, back;
        bool checksum = false;
        ASSERT_TRUE(CompressWith(plain, {{0x20, 0}, {0x02, 0}}, &unit, &checksum));
        EXPECT_EQ(unit, plain);
        EXPECT_TRUE(DecompressTo(unit, size, &back));
        EXPECT_EQ(back, plain);
    }
}

TEST(SComp, DecompressChecksSizesAndMethodBytes)
{
    Bytes out(16);
    // Expected below stored, and a stored size of 0.
    const Bytes eight(8, 0x02);
    uint32_t size = 4;
    EXPECT_FALSE(System_SComp::Decompress(out.data(), &size, eight.data(), 8));
    EXPECT_EQ(Tavrenik::Error::GetLastError(), 87u);
    ASSERT_NE(Tavrenik::Error::GetErrorStack(), nullptr);
    EXPECT_EQ(Tavrenik::Error::GetErrorStack()->code, 87u);
    EXPECT_EQ(std::string(Tavrenik::Error::GetErrorStack()->text).rfind("System_SComp::Decompress - size error 4 8 ", 0),
              0u);
    size = 4;
    EXPECT_FALSE(System_SComp::Decompress(out.data(), &size, eight.data(), 0));

    // Equal sizes are raw whatever the first byte says.
    size = 8;
    ASSERT_TRUE(System_SComp::Decompress(out.data(), &size, eight.data(), 8));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), eight);

    // An unknown method byte.
    const Bytes odd = {0x55, 1, 2, 3};
    size = 16;
    EXPECT_FALSE(System_SComp::Decompress(out.data(), &size, odd.data(), 4));
    EXPECT_EQ(Tavrenik::Error::GetErrorStack()->code, 0x55u);
    EXPECT_STREQ(Tavrenik::Error::GetErrorStack()->text, "System_SComp::Decompress - Unrecognized Compression Type");
}

TEST(SComp, DecodedSizeMustEqualTheExpectedSize)
{
    const Bytes plain = TextWithZeroRuns(2000);
    for (uint8_t method : {uint8_t{0x02}, uint8_t{0x10}, uint8_t{0x12}, uint8_t{0x20}, uint8_t{0x22}, uint8_t{0x30}})
    {
        Bytes unit, back;
        ASSERT_TRUE(CompressWith(plain, {{method, 0}}, &unit, nullptr));
        ASSERT_LT(unit.size(), plain.size());
        EXPECT_FALSE(DecompressTo(unit, plain.size() + 100, &back)) << int(method);
        EXPECT_FALSE(DecompressTo(unit, plain.size() - 1, &back)) << int(method);
        // Damage in the middle of the unit fails or at least never overruns.
        Bytes damaged = unit;
        damaged[damaged.size() / 2] ^= 0x5A;
        DecompressTo(damaged, plain.size(), &back);
    }
}

TEST(SComp, ZlibUnitsAreZlibStreamsWithAWindowThatFollowsTheSize)
{
    // The first byte after the method names the window: 2^9 for units up to
    // 512 bytes (zlib takes no 2^8 window), one bit more per doubling, 2^15
    // above 16 KiB.
    const std::pair<size_t, uint8_t> table[] = {{200, 0x18},  {256, 0x18},  {512, 0x18},  {513, 0x28},
                                                {1024, 0x28}, {2048, 0x38}, {4096, 0x48}, {8192, 0x58},
                                                {16384, 0x68}, {16385, 0x78}, {65536, 0x78}};
    for (const auto& [size, header] : table)
    {
        Bytes unit;
        ASSERT_TRUE(CompressWith(MakeData(Kind::Text, size, 1), {{0x02, 0}}, &unit, nullptr));
        ASSERT_EQ(unit[0], 0x02);
        EXPECT_EQ(unit[1], header) << size;
        EXPECT_EQ(((unit[1] << 8) | unit[2]) % 31, 0) << size;
    }
    // A stream made once by zlib 1.2.13 (level 6) of "tavrenik tavrenik tavrenik tavrenik".
    const Bytes golden = {0x02, 0x78, 0x9c, 0x2b, 0x49, 0x2c, 0x2b, 0x4a, 0xcd, 0xcb, 0xcc,
                          0x56, 0x28, 0xc1, 0xc9, 0x00, 0x00, 0xfb, 0x7b, 0x0d, 0xf1};
    Bytes back;
    ASSERT_TRUE(DecompressTo(golden, 35, &back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "tavrenik tavrenik tavrenik tavrenik");
}
