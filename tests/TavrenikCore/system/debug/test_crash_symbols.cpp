// The crash report's own ground floor: the symbol lookup in ELF file images
// (the seeds of its fuzz target resolve as built, damaged images answer "not
// found" instead of reading outside the file) and the printf subset that
// every line of a report goes through, against the C library's snprintf.
#include "system/debug/CrashInternal.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct Input
{
    uint64_t address = 0;
    std::vector<uint64_t> image; // 8-aligned, as a mapped file is
    size_t size = 0;
};

Input ReadSeed(const std::string& name)
{
    const std::string bytes =
        TestSupport::ReadFile(std::string(TAVRENIK_SOURCE_DIR) + "/tests/fuzz/crash/corpus/crash_symbols/" + name);
    Input input;
    if (bytes.size() < 8)
        return input;
    std::memcpy(&input.address, bytes.data(), 8);
    input.size = bytes.size() - 8;
    input.image.resize(input.size / 8 + 1);
    std::memcpy(input.image.data(), bytes.data() + 8, input.size);
    return input;
}

uint8_t* Bytes(Input& input)
{
    return reinterpret_cast<uint8_t*>(input.image.data());
}

bool Lookup(Input& input, std::string* name = nullptr, uint64_t* displacement = nullptr)
{
    char found[64];
    uint64_t distance = 0;
    const bool ok = Tavrenik::Debug::Crash::FindSymbolInImage(Bytes(input), input.size, input.address, found,
                                                               sizeof(found), &distance);
    if (ok && name)
        *name = found;
    if (ok && displacement)
        *displacement = distance;
    return ok;
}

TEST(CrashSymbols, SeedsResolveToTheirFunctions)
{
    struct Case
    {
        const char* seed;
        bool found;
        const char* name;
        uint64_t displacement;
    };
    const Case cases[] = {
        {"symtab_inside", true, "first", 0x10},
        {"symtab_outside", false, "", 0},
        {"dynsym_only", true, "exported", 0x10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        Input input = ReadSeed(c.seed);
        ASSERT_GT(input.size, 64u);
        std::string name;
        uint64_t displacement = 0;
        EXPECT_EQ(Lookup(input, &name, &displacement), c.found);
        if (c.found)
        {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(displacement, c.displacement);
        }
    }
}

TEST(CrashSymbols, DamagedImagesFindNothing)
{
    // Offsets in the ELF64 header and the symbol table's section header
    // (section 1 starts at the header's section offset + 64).
    auto shoff = [](Input& i)
    {
        uint64_t value;
        std::memcpy(&value, Bytes(i) + 0x28, 8);
        return value;
    };
    const std::pair<const char*, std::function<void(Input&)>> damages[] = {
        {"cut before its section headers", [](Input& i) { i.size = 100; }},
        {"no ELF magic", [](Input& i) { Bytes(i)[1] = 'X'; }},
        {"32-bit class", [](Input& i) { Bytes(i)[4] = 1; }},
        {"section headers past the end",
         [](Input& i)
         {
             const uint64_t far = 1ull << 40;
             std::memcpy(Bytes(i) + 0x28, &far, 8);
         }},
        {"table past the end",
         [&](Input& i)
         {
             const uint64_t size = 1ull << 32;
             std::memcpy(Bytes(i) + shoff(i) + 64 + 0x20, &size, 8);
         }},
        {"string table link out of range",
         [&](Input& i)
         {
             const uint32_t link = 99;
             std::memcpy(Bytes(i) + shoff(i) + 64 + 0x28, &link, 4);
         }},
        {"name beyond the string table",
         [](Input& i)
         {
             const uint32_t name = 0xffff;
             std::memcpy(Bytes(i) + 64 + 24, &name, 4); // the first real symbol's name offset
         }},
        {"misaligned table",
         [&](Input& i)
         {
             uint64_t offset;
             std::memcpy(&offset, Bytes(i) + shoff(i) + 64 + 0x18, 8);
             ++offset;
             std::memcpy(Bytes(i) + shoff(i) + 64 + 0x18, &offset, 8);
         }},
    };
    for (const auto& [what, damage] : damages)
    {
        SCOPED_TRACE(what);
        Input input = ReadSeed("symtab_inside");
        ASSERT_TRUE(Lookup(input));
        damage(input);
        EXPECT_FALSE(Lookup(input));
    }
}
TEST(CrashFormat, AgreesWithTheCLibraryOnTheReportsFormats)
{
    // Each case formats with both and compares (the macro keeps one list of
    // arguments for the two calls).
#define FORMAT_CASE(...)                                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        char ours[128], theirs[128];                                                                         \
        Tavrenik::Debug::Crash::Format(ours, sizeof(ours), __VA_ARGS__);                                     \
        std::snprintf(theirs, sizeof(theirs), __VA_ARGS__);                                                  \
        EXPECT_STREQ(ours, theirs) << #__VA_ARGS__;                                                          \
    } while (0)
    FORMAT_CASE("%04d-%02d-%02d %02d.%02d.%02d", 2011, 5, 4, 13, 2, 3);
    FORMAT_CASE("%-10s%3s %2d, %4d %2d:%02d:%02d.%03d %cM", "Time:", "May", 4, 2011, 1, 2, 3, 7, 'P');
    FORMAT_CASE("ERROR #%u (0x%08x) %s", 1u, 0x13370001u, "Fatal Exception");
    FORMAT_CASE("%9s = %16.16lx|%9s = %8.8x|%9s = %4.4x|%9s = %2.2x", "RAX", 0x1234ul, "FLG", 0x246u, "CS", 0x33u,
                "AL", 0x7u);
    FORMAT_CASE("%016lX %-12s %s+%d", 0xabcdef12345ul, "libc.so.6", "read", 17);
    FORMAT_CASE("%d|%d|%5d|%-5d|%05d|%u|%x|%X|%%", -42, 0, -7, 3, -12, 4000000000u, 0xbeefu, 0xbeefu);
    FORMAT_CASE("%lld|%llu|%zu|%ld", -9000000000000ll, 18000000000000000000ull, size_t{12345}, -1l);
    FORMAT_CASE("%.3s|%-6.2s|%6s|%c", "abcdef", "xyz", "ab", 'q');
#undef FORMAT_CASE

    // Cut at the buffer, always terminated.
    char small[6];
    EXPECT_EQ(Tavrenik::Debug::Crash::Format(small, sizeof(small), "%s-%d", "abcdef", 12), 5u);
    EXPECT_STREQ(small, "abcde");
    // %p: sixteen upper-case digits (the report's own form).
    char pointer[32];
    Tavrenik::Debug::Crash::Format(pointer, sizeof(pointer), "0x%p", reinterpret_cast<void*>(0xb));
    EXPECT_STREQ(pointer, "0x000000000000000B");
}
} // namespace
