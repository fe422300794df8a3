// Version quads: parsing (overflow and trailing text included), printing,
// comparison and the index check.
#include "Shared/Version/Quad.h"

#include <Tavrenik/Sys/Debug.h>

#include <gtest/gtest.h>

#include <string>

using Version::Quad;

TEST(Quad, ParseTable)
{
    const struct
    {
        const char* text;
        Quad expect;
        const char* printed;
    } cases[] = {
        {"1.2.3.4", Quad(1, 2, 3, 4), "1.2.3.4"},
        {"8.17.12.9573", Quad(8, 17, 12, 9573), "8.17.12.9573"},
        {"0.0.0.0", Quad(0, 0, 0, 0), "0.0.0.0"},
        {"01.002.3.4", Quad(1, 2, 3, 4), "1.2.3.4"},
        {" 1. 2.+3.4", Quad(1, 2, 3, 4), "1.2.3.4"},
        {"1.2.3.4\r\n", Quad(1, 2, 3, 4), "1.2.3.4"},
        {"2147483647.0.0.1", Quad(2147483647, 0, 0, 1), "2147483647.0.0.1"},
        {"1.2.3", Quad(), "-1.-1.-1.-1"},
        {"1.2.3.", Quad(), "-1.-1.-1.-1"},
        {"1.-2.3.4", Quad(), "-1.-1.-1.-1"},
        {"-1.2.3.4", Quad(), "-1.-1.-1.-1"},
        {"1.2.3.4abc", Quad(), "-1.-1.-1.-1"},
        {"1.2.3.4.5", Quad(), "-1.-1.-1.-1"},
        {"1.2x.3.4", Quad(), "-1.-1.-1.-1"},
        {"2147483648.0.0.1", Quad(), "-1.-1.-1.-1"},
        {"1.2.3.4294967297", Quad(), "-1.-1.-1.-1"},
        {"1.2.3.99999999999999999999999", Quad(), "-1.-1.-1.-1"},
        {"1..3.4", Quad(), "-1.-1.-1.-1"},
        {"a.b.c.d", Quad(), "-1.-1.-1.-1"},
        {"", Quad(), "-1.-1.-1.-1"},
        {nullptr, Quad(), "-1.-1.-1.-1"},
    };
    for (const auto& c : cases)
    {
        const char* shown = c.text ? c.text : "(null)";
        const Quad parsed = Quad::Parse(c.text);
        for (int i = 0; i < Quad::Size(); ++i)
            EXPECT_EQ(parsed[i], c.expect[i]) << shown << " part " << i;
        EXPECT_EQ(std::string(parsed.ToString().c_str()), c.printed) << shown;
    }
}

TEST(Quad, CompareTable)
{
    const struct
    {
        Quad a;
        Quad b;
        int expect;
    } cases[] = {
        {Quad::Parse("10.0.0.1"), Quad::Parse("9.9.9.9"), 1},
        {Quad::Parse("9.9.9.9"), Quad::Parse("10.0.0.1"), -1},
        {Quad::Parse("1.2.3.4"), Quad(1, 2, 3, 4), 0},
        {Quad(1, 2, 3, 4), Quad(1, 2, 3, 5), -1},
        {Quad(1, 2, 4, 0), Quad(1, 2, 3, 9), 1},
        {Quad(), Quad(0, 0, 0, 0), -1},
        {Quad(), Quad::Parse("1.2.3.4"), -1},
        {Quad::Parse("1.2.3.4abc"), Quad(0, 0, 0, 0), -1},
        {Quad(), Quad(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.a.ToString().c_str()) + " vs " + c.b.ToString().c_str());
        EXPECT_EQ(Quad::Compare(c.a, c.b), c.expect);
        EXPECT_EQ(c.a == c.b, c.expect == 0);
        EXPECT_EQ(c.a != c.b, c.expect != 0);
        EXPECT_EQ(c.a <= c.b, c.expect != 1);
        EXPECT_EQ(c.a >= c.b, c.expect != -1);
    }
}

TEST(Quad, CopyAndAssignmentKeepEveryPart)
{
    const Quad source(4, 3, 2, 1);
    Quad copy(source);
    Quad assigned;
    assigned = source;
    EXPECT_EQ(copy, source);
    EXPECT_EQ(assigned, source);
    EXPECT_EQ(std::string(assigned.ToString().c_str()), "4.3.2.1");
}

namespace
{

std::string g_lastExpression;
void RecordAssertion(const char* expression, const char*, const char*, int)
{
    g_lastExpression = expression;
}

} // namespace

TEST(Quad, IndexOutsideTheQuadIsAnAssertion)
{
    const Quad quad(1, 2, 3, 4);
    auto previous = Tavrenik::Debug::SetAssertHandler(RecordAssertion);
    g_lastExpression.clear();
    EXPECT_EQ(quad[-1], -1);
    EXPECT_EQ(g_lastExpression, "index >= 0");
    g_lastExpression.clear();
    EXPECT_EQ(quad[4], -1);
    EXPECT_EQ(g_lastExpression, "index < Size()");
    g_lastExpression.clear();
    EXPECT_EQ(quad[3], 4);
    EXPECT_EQ(g_lastExpression, "");
    Tavrenik::Debug::SetAssertHandler(previous);
}

TEST(QuadDeathTest, DefaultHandlerEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Quad quad(1, 2, 3, 4);
    EXPECT_DEATH((void)quad[Quad::Size()], "index < Size\\(\\)");
}
