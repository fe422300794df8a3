// The version record and the version query: the record text, the parse of
// answers, and queries against a loopback server (addresses, failures, the
// doubled time-out of a second attempt).
#include "backend/VersionQuery.h"

#include "AnswerServer.h"

#include <gtest/gtest.h>

namespace
{

using Ostrane::LdapSimpleParser;
using Ostrane::QueryInstallDataAddress;

TEST(VersionRecord, QueryTextIsExactAndWellFormed)
{
    LdapSimpleParser parser("bz4");
    std::string text;
    parser.Format(text);
    EXPECT_EQ(text, "<version program=\"bz4\">"
                    "<record program=\"Vnet\" component=\"Win\" version=\"1\" />"
                    "<record program=\"bz4\" component=\"Win\" version=\"1\" />"
                    "</version>");
    ASSERT_EQ(parser.Records().size(), 2u);
    EXPECT_EQ(parser.GetVersion(parser.Records().front()), "1");
    Ostrane::Versioning::VersionRecord shortRecord{{"p"}, ""};
    EXPECT_EQ(parser.GetProgram(shortRecord), "p");
    EXPECT_EQ(parser.GetComponent(shortRecord), "");
    EXPECT_EQ(parser.GetVersion(shortRecord), "");

    // Python's XML parser reads it back.
    const std::vector<std::string> out = TestSupport::RunPython(R"(
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(open(sys.argv[1]).read().strip())
print(root.tag, root.get('program'))
for r in root:
    print(r.tag, r.get('program'), r.get('component'), r.get('version'))
)",
                                                                {text});
    EXPECT_EQ(out, (std::vector<std::string>{"version bz4", "record Vnet Win 1", "record bz4 Win 1"}));
}

TEST(VersionRecord, ParseTable)
{
    struct Case
    {
        const char* name;
        const char* answer;
        bool parsed;
        const char* address;
    } cases[] = {
        {"product record",
         "<version program=\"bz4\"><record program=\"Vnet\" component=\"Win\" version=\"1\">"
         "</record><record program=\"bz4\" component=\"Win\" version=\"1\">http://h/d/</record>"
         "</version>",
         true, "http://h/d/"},
        {"only the first piece counts",
         "<v><record program=\"bz4\" component=\"Win\">http://a/&amp;b</record></v>", true, "http://a/"},
        {"component before program is not matched",
         "<v><record component=\"Win\" program=\"bz4\">http://x/</record></v>", true, ""},
        {"a line break first is passed over",
         "<v><record program=\"bz4\" component=\"Win\">\n<i/>http://later/</record></v>", true,
         "http://later/"},
        {"other component", "<v><record program=\"bz4\" component=\"Mac\">http://x/</record></v>", true, ""},
        {"element name case matters", "<v><Record program=\"bz4\" component=\"Win\">http://x/</Record></v>",
         true, ""},
        {"Vnet's text is not the product's",
         "<v><record program=\"Vnet\" component=\"Win\">http://vnet/</record></v>", true, ""},
        {"not well-formed", "<v><record program=\"bz4\" component=\"Win\">http://x/</v>", false, ""},
        {"not XML", "hello", false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases)
    {
        LdapSimpleParser parser("bz4");
        std::string body;
        parser.Format(body);
        EXPECT_EQ(parser.Parse(c.answer), c.parsed) << c.name;
        EXPECT_EQ(parser.ResultAddress(), c.address) << c.name;
    }
}

TEST(VersionQuery, AnswerGivesTheAddressWithASeparator)
{
    struct Case
    {
        const char* name;
        int status;
        std::string answer;
        bool hasAddress;
        const char* address;
    } cases[] = {
        {"address without separator", 200,
         "<version program=\"bz4\"><record program=\"bz4\" component=\"Win\" "
         "version=\"1\">http://h/data</record>"
         "</version>",
         true, "http://h/data/"},
        {"address with separator", 200,
         "<version><record program=\"bz4\" component=\"Win\">http://h/data/</record></version>", true,
         "http://h/data/"},
        {"no product record", 200, "<version><record program=\"Vnet\" component=\"Win\">x</record></version>",
         false, ""},
        {"not XML", 200, "{\"json\": true}", false, ""},
        {"empty answer", 200, "", false, ""},
        {"service error", 500,
         "<version><record program=\"bz4\" component=\"Win\">http://h/</record></version>", false, ""},
    };
    for (const Case& c : cases)
    {
        TestSupport::AnswerServer server(c.status, c.answer);
        ASSERT_GT(server.Port(), 0);
        const Ostrane::VersionQueryOutcome outcome =
            QueryInstallDataAddress(server.Address("version"), "bz4");
        EXPECT_EQ(outcome.hasAddress, c.hasAddress) << c.name;
        EXPECT_EQ(outcome.address, c.address) << c.name;
        const std::vector<nlohmann::json> record = server.Record();
        ASSERT_FALSE(record.empty()) << c.name;
        EXPECT_EQ(record[0]["method"], "POST");
        EXPECT_EQ(record[0]["path"], "/version");
        EXPECT_EQ(record[0]["content_type"], "text/html");
        LdapSimpleParser expected("bz4");
        std::string body;
        expected.Format(body);
        EXPECT_EQ(record[0]["body"], body);
        // A completed exchange ends the attempts, whatever it held; a
        // failed one is tried once more.
        EXPECT_EQ(record.size(), c.status == 200 ? 1u : 2u) << c.name;
    }
}

TEST(VersionQuery, NothingToAskOrNobodyToAsk)
{
    TestSupport::AnswerServer server(200, "<version/>");
    EXPECT_FALSE(QueryInstallDataAddress("", "bz4").hasAddress);
    EXPECT_FALSE(QueryInstallDataAddress(server.Address("version"), "").hasAddress);
    EXPECT_TRUE(QueryInstallDataAddress("", "bz4").attemptTimeouts.empty());
    EXPECT_TRUE(server.Record().empty()) << "no traffic";

    // A refused port: two attempts, no address, the time-out unchanged.
    const int port = server.Port();
    Ostrane::VersionQueryOutcome refused = QueryInstallDataAddress("http://127.0.0.1:1/version", "bz4");
    EXPECT_FALSE(refused.hasAddress);
    EXPECT_EQ(refused.attemptTimeouts, (std::vector<uint32_t>{5000, 5000}));
    EXPECT_GT(port, 0);
}

TEST(VersionQuery, TimedOutFirstAttemptIsFollowedByOneWithDoubleTheTime)
{
    // The first answer comes after the first attempt's 5000 ms.
    TestSupport::AnswerServer server(
        200, "<version><record program=\"bz4\" component=\"Win\">http://slow/</record></version>", 6500, 1);
    ASSERT_GT(server.Port(), 0);
    const Ostrane::VersionQueryOutcome outcome = QueryInstallDataAddress(server.Address("version"), "bz4");
    EXPECT_EQ(outcome.attemptTimeouts, (std::vector<uint32_t>{5000, 10000}));
    EXPECT_TRUE(outcome.hasAddress);
    EXPECT_EQ(outcome.address, "http://slow/");
    EXPECT_EQ(server.Record().size(), 2u);
}

} // namespace
