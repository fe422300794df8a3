// Binary patches: patches made by Debian's bsdiff (converted into our
// containers by make_patch.py) give the new file; the container parse; the
// copy, text and legacy forms; and hostile BSDiff data and containers that
// must fail without touching memory outside their buffers.
#include "Tavrenik/Storage/Patch.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Util/MD5.h"

#include "TestSupport.h"
#include "../../StorageTestFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using namespace Tavrenik::Patch;

namespace
{

using StorageTest::ReadFile;
using StorageTest::WriteFile;

void Put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t SignMagnitude(int64_t value)
{
    return value < 0 ? (static_cast<uint32_t>(-value) | 0x80000000u) : static_cast<uint32_t>(value);
}

constexpr int64_t k_actual = INT64_MIN; // a block's real length

struct Triple
{
    int64_t add, copy, seek;
};

// BSDiff data with uncompressed blocks; lengths may be overridden to lie.
Bytes MakeBsdiff(const std::vector<Triple>& control, const Bytes& difference, const Bytes& extra, int64_t target,
                 int64_t controlLength = k_actual, int64_t differenceLength = k_actual)
{
    Bytes out = {'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
    const int64_t c = controlLength != k_actual ? controlLength : int64_t(control.size() * 12);
    const int64_t d = differenceLength != k_actual ? differenceLength : int64_t(difference.size());
    for (int64_t v : {c, d, target})
    {
        Put32(out, SignMagnitude(v));
        Put32(out, 0xA5A5A5A5); // high halves are ignored
    }
    for (const Triple& t : control)
        for (int64_t v : {t.add, t.copy, t.seek})
            Put32(out, SignMagnitude(v));
    out.insert(out.end(), difference.begin(), difference.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

Bytes Legacy(uint8_t flag, const Bytes& source, uint32_t target, const Bytes& data, uint16_t headerSize = 24,
             uint8_t version = 4)
{
    Bytes out = {static_cast<uint8_t>(headerSize), static_cast<uint8_t>(headerSize >> 8), version, flag};
    Put32(out, static_cast<uint32_t>(crc32(0, source.data(), static_cast<uInt>(source.size()))));
    Put32(out, static_cast<uint32_t>(source.size()));
    Put32(out, target);
    out.resize(24, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes Chunk(const char* tag, const Bytes& body, int64_t sizeOverride = -1)
{
    Bytes out(tag, tag + 4);
    Put32(out, sizeOverride >= 0 ? static_cast<uint32_t>(sizeOverride) : static_cast<uint32_t>(8 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes V2(const Bytes& source, const Bytes& target, const char* transform, const Bytes& data,
         const Bytes& before = {}, const Bytes& between = {})
{
    Bytes md5(32);
    Tavrenik::Util::MD5::Compute(md5.data(), source.data(), source.size());
    Tavrenik::Util::MD5::Compute(md5.data() + 16, target.data(), target.size());
    Bytes xfrmBody(transform, transform + 4);
    xfrmBody.insert(xfrmBody.end(), data.begin(), data.end());
    Bytes out = before;
    Bytes ptch = {'P', 'T', 'C', 'H'};
    Put32(ptch, 0); // patch size: not read
    Put32(ptch, static_cast<uint32_t>(source.size()));
    Put32(ptch, static_cast<uint32_t>(target.size()));
    out.insert(out.end(), ptch.begin(), ptch.end());
    out.insert(out.end(), between.begin(), between.end());
    const Bytes m = Chunk("MD5_", md5), x = Chunk("XFRM", xfrmBody);
    out.insert(out.end(), m.begin(), m.end());
    out.insert(out.end(), x.begin(), x.end());
    return out;
}

bool Apply(const Bytes& patch, const Bytes& source, Bytes* out, size_t destinationSize)
{
    out->assign(destinationSize + 1, 0x5C);
    const bool ok = ApplyPatch(patch.data(), static_cast<uint32_t>(patch.size()), out->data(),
                               static_cast<uint32_t>(destinationSize), source.data(),
                               static_cast<uint32_t>(source.size()));
    out->resize(destinationSize);
    return ok;
}

Bytes RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& b : data)
        b = static_cast<uint8_t>(random());
    return data;
}

Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

} // namespace

TEST(PatchBsdiff, PatchesMadeByBsdiffGiveTheNewFile)
{
    TestSupport::TempFolder folder("patch-bsdiff");
    ASSERT_FALSE(folder.path().empty());
    Bytes random = RandomBytes(65536, 1);
    Bytes edited = random;
    for (size_t i = 100; i < edited.size(); i += 997)
        edited[i] ^= 0x40;
    edited.insert(edited.begin() + 30000, 500, 0x11);
    const Bytes text = Text("The archive keeps game data in sectors.\nEach sector carries a method byte.\n");
    Bytes insert = text, remove = text, edit = text;
    insert.insert(insert.begin() + 20, {'n', 'e', 'w', ' '});
    remove.erase(remove.begin() + 4, remove.begin() + 12);
    edit[10] = 'X';
    struct Case
    {
        const char* name;
        Bytes before, after;
    };
    const Case cases[] = {
        {"empty to something", {}, text}, {"edit", text, edit}, {"insert", text, insert},
        {"delete", text, remove},         {"64 KiB random", random, edited},
    };
    const std::string script = std::string(TAVRENIK_SOURCE_DIR) + "/tests/TavrenikCore/packages/util/Patch/make_patch.py";
    for (const Case& c : cases)
    {
        const std::string base = folder.path() + "/" + std::to_string(&c - cases);
        WriteFile(base + ".old", c.before);
        WriteFile(base + ".new", c.after);
        // bsdiff cannot map an empty old file; the script writes that patch
        // in bsdiff's own format instead.
        const std::string make = c.before.empty() ? "python3 " + script + " empty " + base + ".new " + base + ".bsdiff"
                                                  : "bsdiff " + base + ".old " + base + ".new " + base + ".bsdiff";
        ASSERT_EQ(std::system(make.c_str()), 0);
        for (const char* container : {"v2", "legacy"})
            for (const char* transform : {"BSDP", "BSD0"})
            {
                const std::string out = base + "." + container + "." + transform;
                ASSERT_EQ(std::system(("python3 " + script + " " + container + " " + transform + " " + base +
                                       ".old " + base + ".new " + base + ".bsdiff " + out)
                                          .c_str()),
                          0);
                const Bytes patch = ReadFile(out);
                std::unique_ptr<Patch> opened = OpenPatch(patch.data(), static_cast<uint32_t>(patch.size()));
                ASSERT_TRUE(opened) << c.name << " " << container;
                EXPECT_STREQ(opened->GetTypeName(), std::string(container) == "v2" ? "v2patch" : "legacy");
                EXPECT_EQ(opened->GetTransformType(), MakeTag(transform[3] == 'P' ? "BSDP" : "BSD0"));
                EXPECT_EQ(opened->GetSourceSize(), c.before.size());
                EXPECT_EQ(opened->GetTargetSize(), c.after.size());
                std::string message;
                EXPECT_TRUE(opened->Verify(c.before.data(), static_cast<uint32_t>(c.before.size()), &message));
                Bytes result;
                EXPECT_TRUE(Apply(patch, c.before, &result, c.after.size())) << c.name << " " << out;
                EXPECT_EQ(result, c.after) << c.name << " " << out;
            }
    }
}

TEST(PatchContainer, ParseTable)
{
    const Bytes source = Text("source"), target = Text("target!");
    const Bytes copy = Text("copied");
    const Bytes junk = Chunk("JUNK", Text("abcd"));
    struct Case
    {
        const char* name;
        Bytes patch;
        const char* type; // null: no patch
        const char* message;
    };
    Bytes shortXfrm = V2(source, target, "BSDP", {});
    shortXfrm[shortXfrm.size() - 8] = 8; // XFRM size below its own head
    Bytes longXfrm = V2(source, target, "BSDP", Text("BSDIFF40"));
    longXfrm[longXfrm.size() - 16] = 200; // chunk runs past the patch
    Bytes noXfrm = V2(source, target, "BSDP", {});
    noXfrm.resize(noXfrm.size() - 12);
    Bytes zeroSized = V2(source, target, "BSDP", {}, {}, Chunk("ZERO", {}, 0));
    const Case cases[] = {
        {"v2 behind unrelated chunks", V2(source, target, "BSDP", {}, junk, junk), "v2patch", ""},
        {"v2 without MD5 chunk", zeroSized, nullptr, "New style patch - couldn't find MD5 chunk"},
        {"v2 without transform", noXfrm, nullptr, "New style patch - couldn't find transform chunk"},
        {"XFRM shorter than its head", shortXfrm, nullptr,
         "New style patch - transform chunk runs past the end of the patch"},
        {"XFRM past the end", longXfrm, nullptr, "New style patch - transform chunk runs past the end of the patch"},
        {"legacy", Legacy(2, source, 7, {}), "legacy", ""},
        {"legacy too short", Bytes(23, 0), nullptr, "Failed to read old-style header - too short?"},
        {"legacy header size", Legacy(2, source, 7, {}, 25), nullptr, "Old style patch - header size mismatch"},
        {"legacy version", Legacy(2, source, 7, {}, 24, 3), nullptr, "Old style patch - version mismatch"},
        {"legacy flag 8", Legacy(8, source, 7, {}), nullptr, "Old style patch - Invalid flag for transform type"},
        {"legacy flag 3", Legacy(3, source, 7, {}), nullptr, "Old style patch - Invalid flag for transform type"},
    };
    for (const Case& c : cases)
    {
        std::string message = "stale";
        auto reader = std::make_unique<PatchReader>(c.patch.data(), c.patch.size());
        std::unique_ptr<Patch> patch = ReadPatch(std::move(reader), &message);
        EXPECT_EQ(patch != nullptr, c.type != nullptr) << c.name;
        if (patch)
        {
            EXPECT_STREQ(patch->GetTypeName(), c.type) << c.name;
        }
        EXPECT_EQ(message, c.message) << c.name;
    }
    // Each legacy flag selects its tag.
    const std::pair<uint8_t, uint32_t> flags[] = {
        {1, TAG_COPY}, {2, TAG_BSDP}, {4, TAG_BSD0}, {16, TAG_CPOG}, {32, TAG_COUP}};
    for (const auto& [flag, tag] : flags)
    {
        const Bytes patch = Legacy(flag, source, 7, copy);
        std::unique_ptr<Patch> opened = OpenPatch(patch.data(), static_cast<uint32_t>(patch.size()));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->GetTransformType(), tag);
        EXPECT_EQ(opened->GetHeaderSize(), 24u);
        uint32_t size = 0;
        ASSERT_NE(opened->GetTransformData(&size), nullptr);
        EXPECT_EQ(size, copy.size());
    }
}

TEST(PatchContainer, LoadsFromAStreamOnDemand)
{
    // A patch read through a stream: only what is asked for is read.
    class CountingStream : public IStream
    {
    public:
        explicit CountingStream(Bytes bytes) : data(std::move(bytes)) {}
        uint64_t GetSize() override { return data.size(); }
        bool Read(uint64_t offset, void* destination, uint64_t count) override
        {
            if (offset > data.size() || count > data.size() - offset)
                return false;
            std::memcpy(destination, data.data() + offset, count);
            highest = std::max(highest, offset + count);
            return true;
        }
        Bytes data;
        uint64_t highest = 0;
    };
    const Bytes source = Text("abcdef");
    CountingStream stream(V2(source, source, "COPY", Bytes(1000, 7)));
    std::string message;
    auto patch = ReadPatch(std::make_unique<PatchReader>(stream, stream.GetSize()), &message);
    ASSERT_TRUE(patch);
    EXPECT_LT(stream.highest, 100u);
    uint32_t size = 0;
    ASSERT_NE(patch->GetTransformData(&size), nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(stream.highest, stream.data.size());
}

TEST(PatchTransforms, CopyTextAndLegacyForms)
{
    const Bytes source = Text("0123456789");
    Bytes out;
    // A legacy patch of 24 bytes with COPY and target 0 copies nothing.
    EXPECT_TRUE(Apply(Legacy(1, source, 0, {}), source, &out, 0));
    // Legacy COPY and CPOG copy the transform data.
    for (uint8_t flag : {uint8_t{1}, uint8_t{16}})
    {
        EXPECT_TRUE(Apply(Legacy(flag, source, 3, Text("xyz")), source, &out, 3));
        EXPECT_EQ(out, Text("xyz"));
        EXPECT_FALSE(Apply(Legacy(flag, source, 3, Text("xyz!")), source, &out, 3)) << "data beyond destination";
    }
    // v2 COPY copies the source when the sizes are equal, else fails with 1006.
    EXPECT_TRUE(Apply(V2(source, source, "COPY", {}), source, &out, 10));
    EXPECT_EQ(out, source);
    EXPECT_FALSE(Apply(V2(source, source, "COPY", {}), source, &out, 9));
    EXPECT_EQ(Tavrenik::Error::GetErrorStack()->code, 1006u);
    EXPECT_STREQ(Tavrenik::Error::GetErrorStack()->text,
                 "Tavrenik::Patch::ApplyTransform - apply patch error 1498435395 0 9 10");
    EXPECT_FALSE(Apply(V2(source, source, "CPOG", {}), source, &out, 10));
    EXPECT_EQ(Tavrenik::Error::GetErrorStack()->code, 1006u);
    // Courgette is refused in both containers.
    for (const Bytes& patch : {Legacy(32, source, 10, {}), V2(source, source, "COUP", {})})
    {
        EXPECT_FALSE(Apply(patch, source, &out, 10));
        EXPECT_STREQ(Tavrenik::Error::GetErrorStack()->text,
                     "Courgette support isn't included in this build, please recompile with Courgette support "
                     "enabled.");
    }

    // BSDiff in the old style: the source must match, the destination may be
    // larger than the target, which alone is written.
    const Bytes target = Text("0123XY");
    const Bytes bsdiff = MakeBsdiff({{4, 2, 0}}, Bytes(4, 0), Text("XY"), 6);
    const Bytes legacy = Legacy(2, source, 6, bsdiff);
    EXPECT_TRUE(Apply(legacy, source, &out, 10));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), target);
    EXPECT_FALSE(Apply(legacy, source, &out, 5)) << "destination below target";
    EXPECT_FALSE(Apply(legacy, Text("0123456788"), &out, 10)) << "CRC differs";
    EXPECT_FALSE(Apply(legacy, Text("012345678"), &out, 10)) << "source size differs";
    std::string message;
    auto opened = OpenPatch(legacy.data(), static_cast<uint32_t>(legacy.size()));
    EXPECT_FALSE(opened->Verify(target.data(), 6, &message));
    EXPECT_EQ(message.rfind("(CRC mismatch: expected 0x", 0), 0u);

    // "BSD0" with literal runs only; the old style counts the header in the length.
    Bytes runs;
    Put32(runs, static_cast<uint32_t>(bsdiff.size() + 24));
    for (size_t i = 0; i < bsdiff.size(); i += 128)
    {
        const size_t n = std::min<size_t>(128, bsdiff.size() - i);
        runs.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
        runs.insert(runs.end(), bsdiff.begin() + static_cast<long>(i), bsdiff.begin() + static_cast<long>(i + n));
    }
    EXPECT_TRUE(Apply(Legacy(4, source, 6, runs), source, &out, 6));
    EXPECT_EQ(out, target);
    Bytes tooShort = runs;
    tooShort[0] = 10; // a length below the header size
    tooShort[1] = tooShort[2] = tooShort[3] = 0;
    EXPECT_FALSE(Apply(Legacy(4, source, 6, tooShort), source, &out, 6));
    Bytes longer = runs;
    longer[0] = static_cast<uint8_t>(longer[0] + 5); // more than the runs give
    EXPECT_FALSE(Apply(Legacy(4, source, 6, longer), source, &out, 6));
    // A length no run could reach is refused before anything is allocated.
    Bytes huge = runs;
    huge[3] = 0x7F;
    EXPECT_FALSE(Apply(Legacy(4, source, 6, huge), source, &out, 6));
    EXPECT_FALSE(Apply(V2(source, target, "BSD0", huge), source, &out, 6));

    auto v2 = OpenPatch(V2(source, target, "BSDP", bsdiff).data(), 0);
    EXPECT_FALSE(v2) << "an empty patch holds nothing";
    const Bytes v2bytes = V2(source, target, "BSDP", bsdiff);
    auto v2patch = OpenPatch(v2bytes.data(), static_cast<uint32_t>(v2bytes.size()));
    ASSERT_TRUE(v2patch);
    EXPECT_FALSE(v2patch->Verify(target.data(), 6, &message));
    EXPECT_EQ(message.rfind("(MD5 mismatch: expected 0x", 0), 0u);
    EXPECT_EQ(message.size(), std::string("(MD5 mismatch: expected 0x, actual 0x.)").size() + 64);
}

TEST(PatchBsdiff, SeeksAndSourcePositionsOutsideTheSource)
{
    const Bytes source = Text("ABCDEFGH");
    Bytes out(8);
    // Add 4 from position 0, seek back by 6 (to -2): the next add of 4 has
    // its first two bytes outside the source, which add nothing.
    const Bytes bsdiff = MakeBsdiff({{4, 0, -6}, {4, 0, 0}}, {1, 1, 1, 1, 10, 20, 1, 1}, {}, 8);
    ASSERT_TRUE(BsdiffApply(bsdiff.data(), static_cast<uint32_t>(bsdiff.size()), out.data(), 8, source.data(), 8));
    EXPECT_EQ(out, (Bytes{'B', 'C', 'D', 'E', 10, 20, 'B', 'C'}));
    // Seeking past the end adds nothing either.
    const Bytes far = MakeBsdiff({{2, 0, 100}, {2, 0, 0}}, {1, 1, 7, 7}, {}, 4);
    Bytes four(4);
    ASSERT_TRUE(BsdiffApply(far.data(), static_cast<uint32_t>(far.size()), four.data(), 4, source.data(), 8));
    EXPECT_EQ(four, (Bytes{'B', 'C', 7, 7}));
    // Nothing to nothing.
    const Bytes empty = MakeBsdiff({}, {}, {}, 0);
    EXPECT_TRUE(BsdiffApply(empty.data(), static_cast<uint32_t>(empty.size()), four.data(), 0, source.data(), 8));
}

TEST(PatchBsdiff, HostileDataFailsCleanly)
{
    const Bytes source = Text("ABCDEFGH");
    struct Case
    {
        const char* name;
        Bytes data;
        uint32_t destination;
    };
    Bytes badMagic = MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 4);
    badMagic[7] = '1';
    Bytes negativeControl = MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 4, -12);
    Bytes hugeLengths = MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 4, 12, 0x7FFFFFF0);
    const Case cases[] = {
        {"shorter than the header", Bytes(31, 0), 0},
        {"bad magic", badMagic, 4},
        {"negative control length", negativeControl, 4},
        {"negative difference length", MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 4, 12, -4), 4},
        {"lengths beyond the data (negative extra)", hugeLengths, 4},
        {"target differs from destination", MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 4), 5},
        {"control runs past its block", MakeBsdiff({{4, 0, 0}}, Bytes(4), {}, 8, 12), 8},
        {"control block not whole triples", MakeBsdiff({{2, 0, 0}}, Bytes(2), {}, 2, 8), 2},
        {"negative add length", MakeBsdiff({{-4, 4, 0}}, Bytes(0), Bytes(4), 4), 4},
        {"negative copy length", MakeBsdiff({{4, -2, 0}, {2, 0, 0}}, Bytes(6), {}, 4), 4},
        {"add beyond the destination", MakeBsdiff({{6, 0, 0}}, Bytes(6), {}, 4), 4},
        {"difference block exhausted", MakeBsdiff({{4, 0, 0}}, Bytes(2), Bytes(2), 4), 4},
        {"copy beyond the destination", MakeBsdiff({{2, 4, 0}}, Bytes(2), Bytes(4), 4), 4},
        {"extra block exhausted", MakeBsdiff({{2, 2, 0}}, Bytes(2), Bytes(1), 4), 4},
        {"blocks left over", MakeBsdiff({{4, 0, 0}}, Bytes(4), Bytes(3), 4), 4},
        {"control left over", MakeBsdiff({{4, 0, 0}, {0, 0, 0}}, Bytes(4), {}, 4), 4},
        {"empty target with data", MakeBsdiff({}, Bytes(1), {}, 0), 0},
    };
    for (const Case& c : cases)
    {
        Bytes out(c.destination + 1);
        EXPECT_FALSE(BsdiffApply(c.data.data(), static_cast<uint32_t>(c.data.size()), out.data(), c.destination,
                                 source.data(), 8))
            << c.name;
    }
}
