// Name hashes: lookup3's published self-test values, reads that stay inside
// the buffer, FNV-1a values and ASCII-only case folding.
#include <Tavrenik/Util/Hash.h>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

TEST(HashLittle2, PublishedSelfTestValues)
{
    const char* text = "Four score and seven years ago";
    const struct
    {
        const char* data;
        size_t length;
        uint32_t primarySeed, secondarySeed;
        uint32_t primary, secondary;
    } cases[] = {
        {"", 0, 0, 0, 0xdeadbeef, 0xdeadbeef},
        {"", 0, 0, 0xdeadbeef, 0xbd5b7dde, 0xdeadbeef},
        {"", 0, 0xdeadbeef, 0xdeadbeef, 0x9c093ccd, 0xbd5b7dde},
        {text, 30, 0, 0, 0x17770551, 0xce7226e6},
        {text, 30, 0, 1, 0xe3607cae, 0xbd371de4},
        {text, 30, 1, 0, 0xcd628161, 0x6cbea4b3},
    };
    for (const auto& c : cases)
    {
        uint32_t primary = c.primarySeed, secondary = c.secondarySeed;
        HashLittle2(c.data, c.length, &primary, &secondary);
        EXPECT_EQ(primary, c.primary) << c.length << " " << c.primarySeed << " " << c.secondarySeed;
        EXPECT_EQ(secondary, c.secondary) << c.length << " " << c.primarySeed << " " << c.secondarySeed;
    }
}

// Data that ends exactly at a page with no access: a read of a whole word
// past the end would fault. The results must equal those of the same bytes
// in an ordinary buffer, at every start alignment.
TEST(HashLittle2, NeverReadsPastTheEndOfTheBuffer)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    uint8_t* base = static_cast<uint8_t*>(mapped);
    ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);

    for (size_t length = 0; length <= 40; ++length)
    {
        uint8_t* data = base + page - length; // every alignment comes round
        std::vector<uint8_t> copy(length + 1);
        for (size_t i = 0; i < length; ++i)
            data[i] = copy[i] = static_cast<uint8_t>(i * 37 + length);

        uint32_t p1 = 7, s1 = 11, p2 = 7, s2 = 11;
        HashLittle2(data, length, &p1, &s1);
        HashLittle2(copy.data(), length, &p2, &s2);
        EXPECT_EQ(p1, p2) << length;
        EXPECT_EQ(s1, s2) << length;
    }
    munmap(mapped, 2 * page);
}

TEST(HashFnv1a, PublishedValuesOverUpperCasedBytes)
{
    // FNV-1a 32 of "" (the offset basis), "A", "FOOBAR" and "ABC".
    EXPECT_EQ(HashStringNoCaseFnv1a("", 0), 0x811c9dc5u);
    EXPECT_EQ(HashCStringNoCaseFnv1a(""), 0x811c9dc5u);
    EXPECT_EQ(HashCStringNoCaseFnv1a(nullptr), 0x811c9dc5u);
    EXPECT_EQ(HashStringNoCaseFnv1a("abc", 0), 0x811c9dc5u);

    for (const char* text : {"a", "A"})
    {
        EXPECT_EQ(HashCStringNoCaseFnv1a(text), 0xc40bf6ccu) << text;
        EXPECT_EQ(HashStringNoCaseFnv1a(text, 1), 0xc40bf6ccu) << text;
    }
    for (const char* text : {"foobar", "FOOBAR", "FooBar"})
    {
        EXPECT_EQ(HashCStringNoCaseFnv1a(text), 0x9de507a8u) << text;
        EXPECT_EQ(HashStringNoCaseFnv1a(text, 6), 0x9de507a8u) << text;
    }
    EXPECT_EQ(HashStringNoCaseFnv1a("abc", 3), HashStringNoCaseFnv1a("ABC", 3));
    EXPECT_EQ(HashCStringNoCaseFnv1a("abc"), 0x5c842f6bu);

    // The counted form hashes every byte, zeros included; neighbours of the
    // letter ranges ('`', '{', '@', '[') and high bytes are not folded.
    const uint8_t bytes[] = {0x00, 0xff, 0xe9, 0x7b, 0x60, 0x40, 0x5b};
    EXPECT_EQ(HashStringNoCaseFnv1a(bytes, sizeof(bytes)), 0x979ecc91u);
}

// Under a Latin-1 locale toupper() turns 0xE9 into 0xC9; the hash must fold
// ASCII letters only, so names hash the same whatever the locale.
TEST(HashFnv1a, CaseFoldingIsAsciiOnlyInAnyLocale)
{
    char pattern[] = "/tmp/hash-locale-XXXXXX";
    const char* folder = mkdtemp(pattern);
    ASSERT_NE(folder, nullptr);
    const std::string locales = folder;
    const std::string make =
        "localedef -i en_US -f ISO-8859-1 '" + locales + "/en_US.ISO-8859-1' >/dev/null 2>&1";
    const bool made = std::system(make.c_str()) == 0;
    if (made)
        setenv("LOCPATH", locales.c_str(), 1);
    const bool switched = made && std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr;
    volatile int accented = 0xE9; // not a constant: the compiler would fold toupper for the C locale
    const bool folds = switched && std::toupper(accented) == 0xC9;

    const uint8_t lower[] = {'n', 0xE9, 'e'};
    const uint8_t upper[] = {'N', 0xC9, 'E'};
    const uint32_t lowerHash = HashStringNoCaseFnv1a(lower, 3);
    const uint32_t upperHash = HashStringNoCaseFnv1a(upper, 3);
    const uint32_t plainHash = 0x97f19c97u; // FNV-1a of "N\xE9E"
    const std::string text(reinterpret_cast<const char*>(lower), 3);
    const uint32_t textHash = HashCStringNoCaseFnv1a(text.c_str());

    std::setlocale(LC_CTYPE, "C");
    unsetenv("LOCPATH");
    std::system(("rm -rf '" + locales + "'").c_str());
    if (!folds)
        GTEST_SKIP() << "no Latin-1 locale could be made here (localedef)";

    EXPECT_EQ(lowerHash, plainHash);
    EXPECT_EQ(textHash, plainHash);
    EXPECT_NE(lowerHash, upperHash);
}

} // namespace
