// Bounded string functions, the heap copy, case folding under other C
// locales, and the byte buffers.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Memory.h"
#include "Tavrenik/Sys/String.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Tavrenik;

std::vector<std::string> g_assertions;
void RecordAssertion(const char* expression, const char*, const char*, int)
{
    g_assertions.push_back(expression);
}

struct RecordingAsserts
{
    Debug::AssertHandler previous;
    RecordingAsserts() : previous(Debug::SetAssertHandler(&RecordAssertion)) { g_assertions.clear(); }
    ~RecordingAsserts() { Debug::SetAssertHandler(previous); }
};

TEST(String, CopyAndAppendStayWithinTheBuffer)
{
    char small[4];
    EXPECT_EQ(String::Copy(small, "abcdef", sizeof(small)), 3u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(String::Copy(small, nullptr, sizeof(small)), 0u);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(String::Copy(nullptr, "x", 4), 0u);
    char untouched[2] = {'q', 0};
    EXPECT_EQ(String::Copy(untouched, "x", 0), 0u);
    EXPECT_EQ(untouched[0], 'q');

    char buffer[8] = "ab";
    EXPECT_EQ(String::Append(buffer, "cd", sizeof(buffer)), 4u);
    EXPECT_EQ(String::Append(buffer, "efghij", sizeof(buffer)), 7u);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(String::Append(buffer, nullptr, sizeof(buffer)), 7u);

    char full[4] = {'w', 'x', 'y', 'z'}; // no terminator within size
    EXPECT_EQ(String::Append(full, "a", sizeof(full)), 4u);
    EXPECT_EQ(std::memcmp(full, "wxyz", 4), 0);

    EXPECT_EQ(String::Length(nullptr), 0u);
    EXPECT_EQ(String::Length("abc"), 3u);
}

TEST(String, ComparisonsOrderNullFirstAndBytesUnsigned)
{
    EXPECT_TRUE(String::Equal("a", "a"));
    EXPECT_FALSE(String::Equal("a", nullptr));
    EXPECT_FALSE(String::Equal(nullptr, nullptr));
    EXPECT_TRUE(String::EqualNoCase("Agent.EXE", "agent.exe"));
    EXPECT_FALSE(String::EqualNoCase("agent", "agents"));
    EXPECT_FALSE(String::EqualNoCase(nullptr, "x"));

    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "abd", -1},   {"abd", "abc", 1}, {"abc", "abc", 0}, {"ab", "abc", -1},
        {"\xC3\xA9", "z", 1}, {nullptr, "", -1}, {"", nullptr, 1},  {nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String::Compare(c.a, c.b), c.expected)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    const char* same = "same";
    EXPECT_EQ(String::Compare(same, same), 0);
}

TEST(String, FindFunctionsKeepToMaxLenAndTheTerminator)
{
    const char* text = "path/to:file.ext";
    EXPECT_EQ(String::FindFirstOf(text, ":.", 100), text + 7);
    EXPECT_EQ(String::FindFirstOf(text, ":.", 7), nullptr);
    EXPECT_EQ(String::FindFirstOf(text, "", 100), nullptr);
    EXPECT_EQ(String::FindFirstOf("", "a", 100), nullptr);
    EXPECT_EQ(String::FindFirstOf(text, ":", 0), nullptr);
    EXPECT_EQ(String::FindFirstOf(nullptr, ":", 10), nullptr);

    EXPECT_EQ(String::Find(text, '/', 100), text + 4);
    EXPECT_EQ(String::Find(text, '/', 4), nullptr);
    EXPECT_EQ(String::Find(text, 0, 100), nullptr);
    EXPECT_EQ(String::Find(nullptr, 'a', 100), nullptr);

    EXPECT_EQ(String::FindLastChar(text, 't', 100), text + 15);
    EXPECT_EQ(String::FindLastChar(text, 't', 15), text + 5);
    EXPECT_EQ(String::FindLastChar(text, 'q', 100), nullptr);

    // The match has to end within min(length, maxLen).
    EXPECT_EQ(String::FindString(text, "file", 100), text + 8);
    EXPECT_EQ(String::FindString(text, "file", 12), text + 8);
    EXPECT_EQ(String::FindString(text, "file", 11), nullptr);
    EXPECT_EQ(String::FindString("ab", "abc", 100), nullptr);
    EXPECT_EQ(String::FindString(text, "", 100), text);
    char writable[] = "xyz";
    EXPECT_EQ(String::FindString(writable, "z", 3), writable + 2);

    RecordingAsserts asserts;
    EXPECT_EQ(String::FindString(nullptr, "a", 10), nullptr);
    EXPECT_EQ(String::FindString("a", nullptr, 10), nullptr);
    EXPECT_EQ(g_assertions, (std::vector<std::string>{"string", "search"}));
}

TEST(String, DuplicateAllocatesThroughTheCoreHeap)
{
    char* copy = String::Duplicate("launcher", __FILE__, __LINE__);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "launcher");
    EXPECT_EQ(Memory::GetSize(copy), 9u);
    Memory::Free(copy, 0, __FILE__, __LINE__, "test");
    EXPECT_EQ(String::Duplicate(nullptr, __FILE__, __LINE__), nullptr);
}

// Case folding must not follow the C locale: under a Turkish single-byte
// locale the C library lower-cases 'I' to a dotless i (0xFD) and folds Latin
// letters above 0x7F, which would break file-name comparisons and UTF-8.
TEST(String, CaseFoldingIgnoresTheCLocale)
{
    char folder[] = "/tmp/tavrenik-locale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string locale = std::string(folder) + "/tr_TR.ISO-8859-9";
    const std::string command = "localedef -c -i tr_TR -f ISO-8859-9 '" + locale + "' >/dev/null 2>&1";
    const int built = std::system(command.c_str());
    struct stat info;
    if (built == -1 || stat(locale.c_str(), &info) != 0)
    {
        std::system(("rm -rf '" + std::string(folder) + "'").c_str());
        GTEST_SKIP() << "localedef or the tr_TR locale sources are not available";
    }
    setenv("LOCPATH", folder, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.ISO-8859-9"), nullptr);
    // Called through a pointer: the compiler assumes the C locale for its
    // built-in tolower and would fold the comparison away.
    int (*volatile libraryLower)(int) = &::tolower;
    const bool localeFolds = libraryLower('I') == 0xFD && libraryLower(0xC4) == 0xE4;

    char text[] = "FILE.EXE \xC4\xB0";
    String::ToLower(text);
    const bool equal = String::EqualNoCase("AGENT.EXE", "agent.exe");
    const bool accentsDiffer = !String::EqualNoCase("\xC4", "\xE4");

    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());

    EXPECT_TRUE(localeFolds) << "the locale did not load, so this test shows nothing ";
    EXPECT_STREQ(text, "file.exe \xC4\xB0");
    EXPECT_TRUE(equal);
    EXPECT_TRUE(accentsDiffer);
}

TEST(String, ToLowerIsAsciiOnly)
{
    char text[] = "AbC-\xC3\x89-Z";
    String::ToLower(text);
    EXPECT_STREQ(text, "abc-\xC3\x89-z");
    String::ToLower(nullptr);
}

TEST(String, FormatBuffersHoldShortTexts)
{
    String::FormatBuffer24 message("result = %d", 42);
    EXPECT_STREQ(message.c_str(), "result = 42");
    String::FormatBuffer24 cut("%s", "0123456789012345678901234567");
    EXPECT_EQ(std::strlen(cut), 23u);
    String::FormatBuffer40 empty(nullptr);
    EXPECT_STREQ(empty, "");
    static_assert(sizeof(String::FormatBuffer32) == 32);
}

TEST(Buffers, InlineBufferMovesBetweenInlineAndHeapKeepingBytes)
{
    InlineBuffer buffer(16);
    const uint8_t* inlineData = buffer.Data();
    for (int i = 0; i < 16; ++i)
        buffer.Data()[i] = static_cast<uint8_t>(i);
    buffer.Resize(1024);
    EXPECT_EQ(buffer.Data(), inlineData);
    buffer.Resize(5000);
    EXPECT_NE(buffer.Data(), inlineData);
    EXPECT_EQ(buffer.Size(), 5000u);
    buffer.Data()[4999] = 7;
    buffer.Resize(3000); // heap to heap keeps the first 3000
    buffer.Resize(10);   // back inline
    EXPECT_EQ(buffer.Data(), inlineData);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.Data()[i], i);

    Util::InlineBuffer4096 big(4096);
    const uint8_t* bigInline = big.Data();
    big.Data()[4095] = 9;
    big.Resize(4097);
    EXPECT_NE(big.Data(), bigInline);
    EXPECT_EQ(big.Data()[4095], 9);
}

TEST(Buffers, DynamicBufferAndUInt16ArrayHoldNothingForZero)
{
    Util::DynamicBuffer buffer;
    EXPECT_EQ(buffer.Data(), nullptr);
    buffer.Resize(3);
    std::memcpy(buffer.Data(), "abc", 3);
    buffer.Resize(6);
    EXPECT_EQ(std::memcmp(buffer.Data(), "abc", 3), 0);
    buffer.Resize(0);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 0u);

    UInt16Array none(0);
    EXPECT_EQ(none.Data(), nullptr);
    UInt16Array some(4);
    some.Data()[3] = 0xFFFF;
    EXPECT_EQ(some.Count(), 4u);
}

} // namespace
