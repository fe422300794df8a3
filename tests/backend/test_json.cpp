// The JSON layer: member order, numeric and boolean casts, the code-6 texts,
// integer range checks, parse failures reported as data, and the writer.
#include "backend/EngineException.h"
#include "backend/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Ostrane::EngineException;
using Ostrane::Json::Document;
using Ostrane::Json::ObjectWriter;
using Ostrane::Json::ParseFailure;
using Ostrane::Json::Value;

namespace
{

Document Parse(const std::string& text)
{
    Document document;
    EXPECT_TRUE(document.ParseObject(text)) << text;
    return document;
}

// Runs a read and answers the code-6 text it raised ("" when none).
std::string Code6Text(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const EngineException& error)
    {
        EXPECT_EQ(error.code(), 6);
        return error.what();
    }
    return "";
}

} // namespace

TEST(Json, MembersKeepTheirWrittenOrder)
{
    Document document = Parse(R"({"zeta":1,"alpha":{"y":true,"b":false},"mid":"x"})");
    std::vector<std::string> names;
    for (const auto& [name, value] : document.Root().Members())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    auto inner = document.Root().Member("alpha").Members();
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0].first, "y");
    EXPECT_TRUE(inner[0].second.AsBool());
    EXPECT_EQ(inner[1].first, "b");
}

TEST(Json, EveryNumericKindIsANumberAndABooleanIsNot)
{
    Document document = Parse(R"({"int":7,"neg":-3,"big":18446744073709551615,"float":2.5,"flag":true})");
    const Value root = document.Root();
    EXPECT_DOUBLE_EQ(root.Member("int").AsNumber(), 7.0);
    EXPECT_DOUBLE_EQ(root.Member("neg").AsNumber(), -3.0);
    EXPECT_DOUBLE_EQ(root.Member("big").AsNumber(), 18446744073709551615.0);
    EXPECT_DOUBLE_EQ(root.Member("float").AsNumber(), 2.5);
    EXPECT_FALSE(root.Member("flag").IsNumber());
    EXPECT_EQ(Code6Text([&] { root.Member("flag").AsNumber(); }), "Bad cast");
    EXPECT_EQ(Code6Text([&] { root.Member("flag").AsInt32(); }), "Bad cast");
    EXPECT_EQ(Code6Text([&] { root.Member("int").AsBool(); }), "Bad cast");
}

TEST(Json, MissingMembersAndWrongTypesRaiseCode6)
{
    Document document = Parse(R"({"text":"a","list":[1,"b"],"object":{}})");
    const Value root = document.Root();
    const struct
    {
        const char* what;
        std::function<void()> read;
        const char* text;
    } cases[] = {
        {"missing member", [&] { root.Member("state"); }, "Object member not found: state"},
        {"missing nested", [&] { root.Member("object").Member("error_message"); },
         "Object member not found: error_message"},
        {"string as number", [&] { root.Member("text").AsNumber(); }, "Bad cast"},
        {"number as string", [&] { root.Member("list").Elements()[0].AsString(); }, "Bad cast"},
        {"array as object", [&] { root.Member("list").Member("x"); }, "Bad cast"},
        {"array members", [&] { root.Member("list").Members(); }, "Bad cast"},
        {"object elements", [&] { root.Member("object").Elements(); }, "Bad cast"},
        {"string has member", [&] { root.Member("text").HasMember("x"); }, "Bad cast"},
        {"object as bool", [&] { root.Member("object").AsBool(); }, "Bad cast"},
        {"present member", [&] { root.Member("text").AsString(); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code6Text(c.read), c.text) << c.what;
    EXPECT_TRUE(root.HasMember("list"));
    EXPECT_FALSE(root.HasMember("List"));
    EXPECT_EQ(root.Member("list").Size(), 2u);
    EXPECT_EQ(root.Member("text").Size(), 0u);
}

TEST(Json, IntegersAreCutTowardZeroAndRangeChecked)
{
    const struct
    {
        const char* number;
        bool fits32;
        int32_t value32;
        bool fits64;
        int64_t value64;
    } cases[] = {
        {"0", true, 0, true, 0},
        {"-0.9", true, 0, true, 0},
        {"2.9", true, 2, true, 2},
        {"-2.9", true, -2, true, -2},
        {"2147483647", true, 2147483647, true, 2147483647},
        {"2147483647.9", true, 2147483647, true, 2147483647},
        {"2147483648", false, 0, true, 2147483648LL},
        {"-2147483648", true, INT32_MIN, true, -2147483648LL},
        {"-2147483648.5", true, INT32_MIN, true, -2147483648LL},
        {"-2147483649", false, 0, true, -2147483649LL},
        {"9223372036854775807", false, 0, true, INT64_MAX},
        {"9223372036854775808", false, 0, false, 0},
        {"-9223372036854775808", false, 0, true, INT64_MIN},
        {"9.3e18", false, 0, false, 0},
        {"-9.3e18", false, 0, false, 0},
        {"1e300", false, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        Document document = Parse(std::string("{\"n\":") + c.number + "}");
        const Value n = document.Root().Member("n");
        if (c.fits32)
            EXPECT_EQ(n.AsInt32(), c.value32) << c.number;
        else
            EXPECT_EQ(Code6Text([&] { n.AsInt32(); }), "Bad cast") << c.number;
        if (c.fits64)
            EXPECT_EQ(n.AsInt64(), c.value64) << c.number;
        else
            EXPECT_EQ(Code6Text([&] { n.AsInt64(); }), "Bad cast") << c.number;
    }
}

TEST(Json, TextsThatAreNotAnObjectFailWithoutAnException)
{
    const struct
    {
        std::string text;
        ParseFailure::Kind kind;
        int line;
        int offset;
    } cases[] = {
        {"", ParseFailure::Syntax, 0, 0},
        {"{", ParseFailure::Syntax, 0, 1},
        {"[1,2]", ParseFailure::Syntax, 0, 0},
        {"\"text\"", ParseFailure::Syntax, 0, 0},
        {"{\"a\":1}x", ParseFailure::Scan, 0, 7},
        {"{\"a\":1} {}", ParseFailure::Syntax, 0, 8},
        {"{\"n\":1e400}", ParseFailure::Other, 0, 0},
        {"{\n  \"a\": tru }", ParseFailure::Scan, 1, 10},
        {"{\"a\":\"unterminated}", ParseFailure::Scan, 0, 19},
        {"<html>404</html>", ParseFailure::Scan, 0, 0},
        {std::string(1000, '['), ParseFailure::Syntax, 0, 0},
        {std::string(100000, '{'), ParseFailure::Syntax, 0, 0},
    };
    for (const auto& c : cases)
    {
        Document document;
        ParseFailure failure;
        const std::string shown = c.text.substr(0, 20);
        EXPECT_FALSE(document.ParseObject(c.text, &failure)) << shown;
        EXPECT_EQ(failure.kind, c.kind) << shown << ": " << failure.message;
        EXPECT_FALSE(failure.message.empty()) << shown;
        if (c.text.size() < 100)
        {
            EXPECT_EQ(failure.line, c.line) << shown << ": " << failure.message;
            EXPECT_EQ(failure.offset, c.offset) << shown << ": " << failure.message;
        }
        // The document is left an empty object.
        EXPECT_TRUE(document.Root().IsObject());
        EXPECT_EQ(document.Root().Size(), 0u);
    }
}

TEST(Json, EmptyObjectHasNoMembers)
{
    Document empty = Document::EmptyObject();
    EXPECT_TRUE(empty.Root().IsObject());
    EXPECT_FALSE(empty.Root().HasMember("state"));
    EXPECT_EQ(Code6Text([&] { empty.Root().Member("state"); }), "Object member not found: state");
}

TEST(Json, ArraysKeepElementOrderAndKinds)
{
    Document document = Parse(R"({"list":["enUS", 3, "deDE", null, false]})");
    auto elements = document.Root().Member("list").Elements();
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[0].AsString(), "enUS");
    EXPECT_TRUE(elements[1].IsNumber());
    EXPECT_EQ(elements[2].AsString(), "deDE");
    EXPECT_TRUE(elements[3].IsNull());
    EXPECT_TRUE(elements[4].IsBool());
}

TEST(Json, WriterKeepsOrderAndEscapesTexts)
{
    ObjectWriter writer;
    writer.AddString("uid", "morvek3\"enUS");
    writer.AddString("install_dir", "C:/Games\\x\n");
    writer.AddBool("p2penable", true);
    writer.AddBool("ignorespeedtest", false);
    const std::string text = writer.Write();
    EXPECT_EQ(text, R"({"uid":"morvek3\"enUS","install_dir":"C:/Games\\x\n","p2penable":true,"ignorespeedtest":false})");
    Document back = Parse(text);
    auto members = back.Root().Members();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].second.AsString(), "morvek3\"enUS");
    EXPECT_EQ(members[1].second.AsString(), "C:/Games\\x\n");
    EXPECT_FALSE(members[3].second.AsBool());
}

TEST(Json, WriterReplacesBytesThatAreNotUtf8)
{
    ObjectWriter writer;
    writer.AddString("uid", std::string("a\xff" "b"));
    const std::string text = writer.Write();
    Document back = Parse(text);
    EXPECT_EQ(back.Root().Member("uid").AsString(), "a\xEF\xBF\xBD" "b");
}
