// The crash report's symbol lookup in ELF file images: the seeds of its fuzz
// target resolve as built, and damaged images answer "not found" instead of
// reading outside the file.
#include "system/debug/CrashInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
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
    std::ifstream in(std::string(TAVRENIK_SOURCE_DIR) + "/tests/fuzz/crash/corpus/crash_symbols/" + name,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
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
} // namespace
