// UTF-8 / UTF-16 conversions: fixed cases, truncated input, full output, and
// random texts checked against Python's codecs (surrogatepass keeps lone
// surrogates, as the converters do).
#include "Tavrenik/Sys/String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Tavrenik;

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

using TestSupport::RunPython;

std::string Utf8(const std::u16string& text)
{
    std::vector<char> buffer(text.size() * 3 + 1);
    size_t written = 0, consumed = 0;
    EXPECT_EQ(String::ConvertUTF16toUTF8(buffer.data(), buffer.size(), text.c_str(), -1, &written, &consumed),
              0);
    EXPECT_EQ(consumed, text.size());
    return std::string(buffer.data(), written - 1);
}

std::u16string Utf16(const std::string& text)
{
    std::vector<char16_t> buffer(text.size() + 1);
    size_t written = 0, consumed = 0;
    EXPECT_EQ(String::ConvertUTF8toUTF16(buffer.data(), buffer.size(), text.c_str(), -1, &written, &consumed),
              0);
    EXPECT_EQ(consumed, text.size());
    return std::u16string(buffer.data(), written - 1);
}

TEST(Utf, KnownCharactersBothWays)
{
    struct Case
    {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"A", "\x41"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Utf8(c.utf16), c.utf8) << Hex(c.utf16.data(), c.utf16.size() * 2);
        EXPECT_EQ(Utf16(c.utf8), c.utf16) << Hex(c.utf8.data(), c.utf8.size());
    }
}

// Lone surrogates are written as 3-byte sequences, but an encoded surrogate is
// not a character: it reads back as U+FFFD.
TEST(Utf, LoneSurrogatesAreWrittenButNotReadBack)
{
    struct Case
    {
        std::u16string utf16;
        std::string utf8;
        std::u16string back;
    } cases[] = {
        {std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80", u"\uFFFD"},
        {std::u16string(1, char16_t(0xD83D)) + u"x", "\xED\xA0\xBDx", u"\uFFFDx"}, // high without its low
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Utf8(c.utf16), c.utf8) << Hex(c.utf16.data(), c.utf16.size() * 2);
        EXPECT_EQ(Utf16(c.utf8), c.back) << Hex(c.utf8.data(), c.utf8.size());
    }
}

TEST(Utf, Utf16ToUtf8ResultsAndCounts)
{
    char out[8];
    size_t written = 99, consumed = 99;

    // Input used up: no terminator.
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, sizeof(out), u"ab", 2, &written, &consumed), -1);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(consumed, 2u);

    // A high surrogate as the last unit of bounded input is dropped.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, 0};
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, sizeof(out), pair, 2, &written, &consumed), -1);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, sizeof(out), pair, 3, &written, &consumed), -1);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(consumed, 3u);

    // The next character does not fit: nothing of it is written.
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, 4, pair, -1, &written, &consumed), 4);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, 5, pair, -1, &written, &consumed), 1); // the terminator
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, 6, pair, -1, &written, &consumed), 0);
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(String::ConvertUTF16toUTF8(out, 1, u"\u00E9", -1, nullptr, nullptr), 2);
}

TEST(Utf, Utf8ToUtf16ResultsAndCounts)
{
    char16_t out[8];
    size_t written = 99, consumed = 99;

    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 8, "\xE2\x82", 2, &written, &consumed), -3);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 8, "ab\xF0\x9F\x98", 5, &written, &consumed), -4);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(consumed, 2u);
    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 8, "abc", 3, &written, &consumed), -1);
    EXPECT_EQ(written, 3u);

    // Output full: a surrogate pair is written whole or not at all.
    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 2, "a\xF0\x9F\x98\x80", -1, &written, &consumed), 1);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 3, "a\xF0\x9F\x98\x80", -1, &written, &consumed),
              1); // terminator
    EXPECT_EQ(String::ConvertUTF8toUTF16(out, 4, "a\xF0\x9F\x98\x80", -1, &written, &consumed), 0);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(out[1], 0xD83D);
    EXPECT_EQ(out[2], 0xDE00);

    // A stray continuation byte is its own value and bytes after a lead byte
    // are taken as they are; overlong forms, encoded surrogates and values
    // above U+10FFFF become one U+FFFD for the whole sequence.
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\x80\xBF", u"\u0080\u00BF"},
        {"\xC3\x69", std::u16string(1, char16_t((0xC3 << 6) + 0x69 - 0x3080))},
        {"\xC3\x29", u"\uFFFD"}, // would spell 'i'
        {"\xC0\x80z", u"\uFFFDz"},
        {"..\xC0\xAF..\xC0\xAF", u"..\uFFFD..\uFFFD"},
        {"\xC1\xBF", u"\uFFFD"},
        {"\xC2\x80", u"\u0080"},
        {"\xE0\x80\xAF", u"\uFFFD"},
        {"\xE0\x9F\xBF", u"\uFFFD"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xED\x9F\xBF", u"\uD7FF"},
        {"\xED\xA0\x80", u"\uFFFD"},
        {"\xED\xBF\xBF", u"\uFFFD"},
        {"\xEE\x80\x80", u"\uE000"},
        {"\xF0\x80\x80\xAF", u"\uFFFD"},
        {"\xF0\x8F\xBF\xBF", u"\uFFFD"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF8\x80\x80\x80\xAF", u"\uFFFD"},
        {"\xFC\x80\x80\x80\x80\xAF", u"\uFFFD"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xF4\x90\x80\x80", u"\uFFFD"},
        {"\xF8\x88\x80\x80\x80", u"\uFFFD"},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", u"\uFFFD"},
    };
    for (const Case& c : cases)
    {
        std::vector<char16_t> buffer(c.utf8.size() + 1);
        ASSERT_EQ(
            String::ConvertUTF8toUTF16(buffer.data(), buffer.size(), c.utf8.c_str(), -1, &written, &consumed),
            0)
            << Hex(c.utf8.data(), c.utf8.size());
        EXPECT_EQ(std::u16string(buffer.data(), written - 1), c.utf16) << Hex(c.utf8.data(), c.utf8.size());
    }
}

// A zero byte inside a sequence of terminated input ends the conversion with
// -n, and nothing after the zero is read (each input is a heap block of its
// exact size, so AddressSanitizer sees any read past it).
TEST(Utf, TerminatedInputEndingInsideASequenceStopsAtTheZero)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        int32_t result;
        size_t written;
        size_t consumed;
    } cases[] = {
        {{0xE2, 0x00}, -3, 0, 0}, {{0xE2, 0x82, 0x00}, -3, 0, 0},       {{'a', 0xF0, 0x9F, 0x00}, -4, 1, 1},
        {{0xC3, 0x00}, -2, 0, 0}, {{0xFC, 0x80, 0x80, 0x00}, -6, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<char[]> input(new char[c.bytes.size()]);
        std::memcpy(input.get(), c.bytes.data(), c.bytes.size());
        char16_t out[8];
        size_t written = 99, consumed = 99;
        EXPECT_EQ(String::ConvertUTF8toUTF16(out, 8, input.get(), -1, &written, &consumed), c.result)
            << Hex(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(Utf, FromWideCutsOnCharacterBoundaries)
{
    char buffer[4];
    String::FromWide(buffer, sizeof(buffer), u"\u00E9\u00E9\u00E9");
    EXPECT_STREQ(buffer, "\xC3\xA9");
    char exact[3];
    String::FromWide(exact, sizeof(exact), u"ab");
    EXPECT_STREQ(exact, "ab");
    String::FromWide(exact, sizeof(exact), nullptr);
    EXPECT_STREQ(exact, "");
}

TEST(Utf, ToWideUsesTheHeapOnlyAboveItsInlineRoom)
{
    const String::ToWide empty(nullptr);
    EXPECT_EQ(empty.Length(), 1u);
    EXPECT_EQ(empty.Get()[0], 0);

    const std::string short_ = "Morvek \xE2\x82\xAC";
    const String::ToWide small(short_.c_str());
    EXPECT_EQ(small.Length(), 9u);
    EXPECT_EQ(std::u16string(small.Get()), u"Morvek \u20AC");

    for (size_t length : {298u, 299u, 300u, 301u, 5000u})
    {
        const std::string text(length, 'x');
        const String::ToWide wide(text.c_str());
        EXPECT_EQ(wide.Length(), length + 1);
        EXPECT_EQ(std::u16string(wide.Get()), std::u16string(length, u'x'));
    }
    // The pair at the inline edge and a text that ends inside a sequence.
    const std::string edge = std::string(298, 'x') + "\xF0\x9F\x98\x80";
    const String::ToWide pair(edge.c_str());
    EXPECT_EQ(pair.Length(), 301u);
    EXPECT_EQ(pair.Get()[299], 0xDE00);
    for (size_t length : {10u, 300u, 400u})
    {
        const std::string cut = std::string(length, 'y') + "\xE2\x82";
        const String::ToWide wide(cut.c_str());
        EXPECT_EQ(wide.Length(), length + 1);
        EXPECT_EQ(std::u16string(wide.Get()), std::u16string(length, u'y'));
    }
}

TEST(Utf, FromAnsiTakesTheNarrowTextAsUtf8)
{
    char buffer[32];
    String::FromAnsi(buffer, sizeof(buffer), "J\xC3\xBCrgen's \xE2\x82\xAC");
    EXPECT_STREQ(buffer, "J\xC3\xBCrgen's \xE2\x82\xAC");
    String::FromAnsi(buffer, sizeof(buffer), "a\x80"); // a stray byte comes out as its own code point
    EXPECT_STREQ(buffer, "a\xC2\x80");
    char small[4];
    String::FromAnsi(small, sizeof(small), "ab\xC3\xBC");
    EXPECT_STREQ(small, "ab");
    String::FromAnsi(buffer, sizeof(buffer), nullptr);
    EXPECT_STREQ(buffer, "");
}

// Random texts of every kind of unit (lone surrogates included), checked
// against Python's codecs both ways; surrogates read back as U+FFFD.
TEST(Utf, RandomTextsAgreeWithPython)
{
    std::mt19937 random(20110301);
    auto unit = [&]() -> std::u16string
    {
        switch (random() % 6)
        {
            case 0:
                return std::u16string(1, char16_t(1 + random() % 0x7F));
            case 1:
                return std::u16string(1, char16_t(0x80 + random() % 0x780));
            case 2:
                return std::u16string(1, char16_t(0xE000 + random() % 0x2000));
            case 3:
                return std::u16string(1, char16_t(0xD800 + random() % 0x800)); // lone surrogate
            case 4:
            {
                const char16_t high = char16_t(0xD800 + random() % 0x400);
                const char16_t low = char16_t(0xDC00 + random() % 0x400);
                return std::u16string{high, low};
            }
            default:
                return std::u16string(1, char16_t(0x800 + random() % 0xD000));
        }
    };
    std::vector<std::u16string> texts;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
    {
        std::u16string text;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            text += unit();
        texts.push_back(text);
        lines.push_back(Hex(text.data(), text.size() * 2));
    }
    const char* script = R"(import sys
for line in open(sys.argv[1]):
    units = bytes.fromhex(line.strip())
    text = units.decode('utf-16-le', 'surrogatepass')
    utf8 = text.encode('utf-8', 'surrogatepass')
    read = ''.join('\ufffd' if 0xD800 <= ord(c) <= 0xDFFF else c for c in text)
    back = read.encode('utf-16-le')
    print(utf8.hex(), back.hex())
)";
    const std::vector<std::string> expected = RunPython(script, lines);
    ASSERT_EQ(expected.size(), texts.size()) << "python3 did not answer";
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const std::string utf8 = Utf8(texts[i]);
        const std::u16string back = Utf16(utf8);
        EXPECT_EQ(Hex(utf8.data(), utf8.size()) + " " + Hex(back.data(), back.size() * 2), expected[i])
            << lines[i];
    }
}

} // namespace
