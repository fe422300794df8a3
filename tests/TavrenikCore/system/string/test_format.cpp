// The bounded printf with positional arguments: its grammar, its failures,
// and how it cuts text at the buffer's end.
#include "Tavrenik/Sys/String.h"

#include "PositionalFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using namespace Tavrenik;

struct FormatCase
{
    const char* name;
    std::function<int(char*, size_t)> format;
    const char* expected;
};

TEST(Format, GrammarTable)
{
    const int64_t big = int64_t{1} << 40;
    const char* null = nullptr;
    const FormatCase cases[] = {
        {"positions", [](char* d, size_t n) { return String::Format(d, n, "%2$s-%1$d", 7, "x"); }, "x-7"},
        {"single l fails", [](char* d, size_t n) { return String::Format(d, n, "a%ldb", 5L); }, ""},
        {"h fails", [](char* d, size_t n) { return String::Format(d, n, "%hd", 5); }, ""},
        {"I64", [=](char* d, size_t n) { return String::Format(d, n, "%I64d|%I64x", big, big); },
         "1099511627776|10000000000"},
        {"ll", [=](char* d, size_t n) { return String::Format(d, n, "%lld %llu", -big, big); },
         "-1099511627776 1099511627776"},
        {"percent", [](char* d, size_t n) { return String::Format(d, n, "100%%"); }, "100%"},
        {"flags and width",
         [](char* d, size_t n) { return String::Format(d, n, "[%-4d|%+d|%05d|%#x|% d]", 7, 7, 42, 255, 3); },
         "[7   |+7|00042|0xff| 3]"},
        {"doubles", [](char* d, size_t n) { return String::Format(d, n, "%.2f %e %g", 3.14159, 1.5, 0.25); },
         "3.14 1.500000e+00 0.25"},
        {"chars and strings",
         [=](char* d, size_t n) { return String::Format(d, n, "%c%s%.3s", 'A', null, "abcdef"); },
         "A(null)abc"},
        {"old upper-case integer types",
         [](char* d, size_t n) { return String::Format(d, n, "%D %O %U", -1, 8, 9); }, "-1 10 9"},
        {"wide string and char",
         [](char* d, size_t n) { return String::Format(d, n, "%S|%C|%5S|", u"h\u00E9llo", 0x20AC, u"ab"); },
         "h\xC3\xA9llo|\xE2\x82\xAC|   ab|"},
        {"wide precision keeps whole characters",
         [](char* d, size_t n) { return String::Format(d, n, "%.2S|%.3S|%.1S|%.5S|", u"h\u00E9llo", u"h\u00E9llo",
                                                       u"\u00E9", u"\u20AC\u20AC"); },
         "h|h\xC3\xA9||\xE2\x82\xAC|"},
        {"wide precision with a width pads what is kept",
         [](char* d, size_t n) { return String::Format(d, n, "[%4.2S]", u"\u00E9\u00E9"); }, "[  \xC3\xA9]"},
        {"wide char precision", [](char* d, size_t n) { return String::Format(d, n, "%.2C|%.3C|", 0x20AC, 0x20AC); },
         "|\xE2\x82\xAC|"},
        {"wide surrogate pair is one character",
         [](char* d, size_t n) { return String::Format(d, n, "%.3S|%.4S|", u"\U0001F600", u"\U0001F600"); },
         "|\xF0\x9F\x98\x80|"},
        {"one argument twice", [](char* d, size_t n) { return String::Format(d, n, "%1$d=%1$x", 255); },
         "255=ff"},
        {"unpositioned follows positioned",
         [](char* d, size_t n) { return String::Format(d, n, "%2$s %s %1$d", 1, "b", "c"); }, "b c 1"},
        {"64-bit then 32-bit keeps the argument sizes",
         [=](char* d, size_t n) { return String::Format(d, n, "%2$d %1$lld", big, 3); }, "3 1099511627776"},
        {"one argument, two kinds", [](char* d, size_t n) { return String::Format(d, n, "%1$d %1$s", 1); },
         ""},
        {"32 and 64 bits are two kinds",
         [](char* d, size_t n) { return String::Format(d, n, "%1$d %1$lld", 1LL); }, ""},
        {"unused position", [](char* d, size_t n) { return String::Format(d, n, "%2$d", 1, 2); }, ""},
        {"position zero", [](char* d, size_t n) { return String::Format(d, n, "%0$d", 1); }, ""},
        {"star", [](char* d, size_t n) { return String::Format(d, n, "%*d", 3, 1); }, ""},
        {"n", [](char* d, size_t n) { return String::Format(d, n, "%n", nullptr); }, ""},
        {"above x", [](char* d, size_t n) { return String::Format(d, n, "%z", 1); }, ""},
        {"trailing percent", [](char* d, size_t n) { return String::Format(d, n, "50%"); }, ""},
        {"control character", [](char* d, size_t n) { return String::Format(d, n, "%\td", 1); }, ""},
        {"length mark on a double", [](char* d, size_t n) { return String::Format(d, n, "%llf", 1.0); }, ""},
        {"null format", [](char* d, size_t n) { return String::Format(d, n, nullptr); }, ""},
        {"plain text", [](char* d, size_t n) { return String::Format(d, n, "no conversions"); },
         "no conversions"},
    };
    for (const FormatCase& c : cases)
    {
        char buffer[128];
        std::memset(buffer, 'z', sizeof(buffer));
        const int result = c.format(buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.expected) << c.name;
        EXPECT_EQ(result, static_cast<int>(std::strlen(c.expected))) << c.name;
    }
}

TEST(Format, ConversionCountAndLengthLimits)
{
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i)
        sixtyFour += "%%";
    char buffer[256];
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), sixtyFour.c_str()), 64);
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), (sixtyFour + "%%").c_str()), 0);
    EXPECT_STREQ(buffer, "");

    // "%" + 60 zeros + "1d" is 63 bytes; one zero more is 64.
    const std::string longest = "%" + std::string(60, '0') + "1d";
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), longest.c_str(), 5), 1);
    EXPECT_STREQ(buffer, "5");
    const std::string tooLong = "%" + std::string(61, '0') + "1d";
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), tooLong.c_str(), 5), 0);
}

TEST(Format, CutsAtTheBufferAndReturnsTheLengthWritten)
{
    char buffer[6];
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), "abcdefgh%d", 1), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), "ab%sZZ", "cdefgh"), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(String::Format(buffer, sizeof(buffer), "%d%d", 123, 456), 5);
    EXPECT_STREQ(buffer, "12345");

    char one[1] = {'q'};
    EXPECT_EQ(String::Format(one, sizeof(one), "abc"), 0);
    EXPECT_EQ(one[0], 0);
    char untouched[2] = {'q', 'q'};
    EXPECT_EQ(String::Format(untouched, 0, "abc"), 0);
    EXPECT_EQ(untouched[0], 'q');
    EXPECT_EQ(String::Format(nullptr, 10, "abc"), 0);

    char line[1024];
    EXPECT_EQ(String::Printf1024(line, "GET %s/%d", "agent", 2), line);
    EXPECT_STREQ(line, "GET agent/2");

    char single[4];
    EXPECT_EQ(String::FormatOne(single, sizeof(single), "%d", 123456), 6); // the length needed
    EXPECT_STREQ(single, "123");
}

TEST(Format, ParseConversionRewritesTheFormatForTheCLibrary)
{
    struct Case
    {
        const char* text;
        int nextPosition;
        bool ok;
        size_t length;
        int position;
        String::ArgKind kind;
        const char* libcFormat;
    } cases[] = {
        {"%2$-5lld", 1, true, 8, 2, String::ArgKind::Int64, "%-5lld"},
        {"%I64x rest", 3, true, 5, 3, String::ArgKind::Int64, "%llx"},
        {"%ll5d", 1, true, 5, 1, String::ArgKind::Int64, "%5lld"},
        {"%12$.3f", 1, true, 7, 12, String::ArgKind::Double, "%.3f"},
        {"%1.2$d", 1, true, 6, 2, String::ArgKind::Int32, "%1.d"},
        {"%S", 1, true, 2, 1, String::ArgKind::Pointer, "%s"},
        {"%llc", 1, true, 4, 1, String::ArgKind::Int64, "%c"},
        {"%%", 1, true, 2, 0, String::ArgKind::None, "%%"},
        {"%65$d", 1, false, 0, 0, String::ArgKind::None, ""},
        {"%d", 65, false, 0, 0, String::ArgKind::None, ""},
        {"%5%", 1, false, 0, 0, String::ArgKind::None, ""},
        {"%llld", 1, false, 0, 0, String::ArgKind::None, ""},
        {"%I32d", 1, false, 0, 0, String::ArgKind::None, ""},
        {"%a", 1, false, 0, 0, String::ArgKind::None, ""},
        {"%\xE9", 1, false, 0, 0, String::ArgKind::None, ""},
    };
    for (const Case& c : cases)
    {
        String::Conversion conversion;
        ASSERT_EQ(String::ParseConversion(c.text, c.nextPosition, conversion), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(conversion.length, c.length) << c.text;
        EXPECT_EQ(conversion.position, c.position) << c.text;
        EXPECT_EQ(conversion.kind, c.kind) << c.text;
        EXPECT_STREQ(conversion.libcFormat, c.libcFormat) << c.text;
    }
}

} // namespace
