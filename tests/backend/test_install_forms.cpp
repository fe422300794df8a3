// Install-form bodies: the five texts exactly as the agent receives them, each
// also read back as JSON, the escaping of the texts put into them, and cuts.
#include "backend/InstallForms.h"
#include "backend/Json.h"

#include <gtest/gtest.h>

using namespace Ostrane;
using Ostrane::Json::Document;
using Ostrane::Json::Value;

namespace
{

Document Parsed(const std::string& body)
{
    Document document;
    Json::ParseFailure failure;
    EXPECT_TRUE(document.ParseObject(body, &failure)) << body << "\n" << failure.message;
    return document;
}

std::vector<std::string> Names(const Value& object)
{
    std::vector<std::string> names;
    for (const auto& member : object.Members())
        names.push_back(member.first);
    return names;
}

std::vector<std::string> Texts(const Value& array)
{
    std::vector<std::string> texts;
    for (const Value& element : array.Elements())
        texts.push_back(element.AsString());
    return texts;
}

const std::map<std::string, std::string> k_ticket = {
    {"game", "morvek3"},
    {"target_dir", "C:\\Games\\Morvek III"},
    {"target_language", "\"enUS\", \"deDE\""},
    {"replace_install", "true"},
};

} // namespace

TEST(InstallForms, BodiesFollowTheirTemplatesExactly)
{
    const struct
    {
        const char* what;
        std::string body;
        const char* expect;
    } cases[] = {
        {"blob", InstallForm::BlobBody(4242, "morvek3", "http://127.0.0.1:8080/blobs/morvek3-enUS.blob?sig=a%2Fb"),
         "{\t\"monitor_pid\":4242,\n\t\"uid\":\"morvek3\",\n\t\"blob_url\":\"http://127.0.0.1:8080/blobs/"
         "morvek3-enUS.blob?sig=a%2Fb\"\n}\n"},
        {"ticket", InstallForm::TicketBody(4242, "morvek3", k_ticket),
         "{\t\"monitor_pid\":4242,\n\t\"uid\":\"morvek3\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"eula\":{\"eula\":"
         "true},\n\t\t\t\"game_dir\":{\"game_dir\":\"C:/Games/Morvek III\", \"replace_install\":true},\n\t\t\t"
         "\"language\":{\"language\":[\"enUS\", \"deDE\"]}\n\t\t}\n\t}\n}\n"},
        {"folder", InstallForm::FolderBody("morvek3", "D:\\Spiele\\Morvek", false),
         "{\t\"uid\":\"morvek3\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"eula\":{\"eula\":false},\n\t\t\t"
         "\"game_dir\":{\"game_dir\":\"D:/Spiele/Morvek\", \"replace_install\":false}\n\t\t}\n\t}\n}\n"},
        {"archive", InstallForm::ArchiveBody("morvek3", "E:\\Installer Tome 1.vsa"),
         "{\t\"uid\":\"morvek3\",\n\t\"config\":{\n\t\t\"form\":{\n\t\t\t\"tome_path\":{\n\t\t\t\t\"tome_path\":"
         "\"E:/Installer Tome 1.vsa\"\t\t\t}\n\t\t}\n\t}\n}\n"},
        {"languages", InstallForm::LanguageBody("morvek3", {"enUS", "deDE"}),
         "{\t\"uid\":\"morvek3\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"language\":{\"language\":[\"enUS\", "
         "\"deDE\"]}\n\t\t}\n\t}\n}\n"},
        {"no languages", InstallForm::LanguageBody("morvek3", {}),
         "{\t\"uid\":\"morvek3\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"language\":{\"language\":[]}\n\t\t}\n\t}"
         "\n}\n"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.body, c.expect) << c.what;
        Parsed(c.body);
    }
}

TEST(InstallForms, BodiesReadBackAsTheMembersTheAgentExpects)
{
    Document blob = Parsed(InstallForm::BlobBody(17, "morvek3", "http://cdn/x.blob"));
    EXPECT_EQ(Names(blob.Root()), (std::vector<std::string>{"monitor_pid", "uid", "blob_url"}));
    EXPECT_EQ(blob.Root().Member("monitor_pid").AsInt32(), 17);
    EXPECT_EQ(blob.Root().Member("blob_url").AsString(), "http://cdn/x.blob");

    Document ticket = Parsed(InstallForm::TicketBody(17, "morvek3", k_ticket));
    const Value form = ticket.Root().Member("config").Member("form");
    EXPECT_EQ(Names(form), (std::vector<std::string>{"eula", "game_dir", "language"}));
    EXPECT_TRUE(form.Member("eula").Member("eula").AsBool());
    EXPECT_EQ(form.Member("game_dir").Member("game_dir").AsString(), "C:/Games/Morvek III");
    EXPECT_TRUE(form.Member("game_dir").Member("replace_install").AsBool());
    EXPECT_EQ(Texts(form.Member("language").Member("language")), (std::vector<std::string>{"enUS", "deDE"}));

    // "replace_install" is true only when exactly "true"; missing keys are empty.
    for (const char* replace : {"TRUE", "1", "yes", ""})
    {
        auto other = k_ticket;
        other["replace_install"] = replace;
        Document document = Parsed(InstallForm::TicketBody(17, "morvek3", other));
        EXPECT_FALSE(document.Root().Member("config").Member("form").Member("game_dir").Member("replace_install").AsBool())
            << replace;
    }
    Document empty = Parsed(InstallForm::TicketBody(17, "morvek3", {}));
    const Value emptyForm = empty.Root().Member("config").Member("form");
    EXPECT_EQ(emptyForm.Member("game_dir").Member("game_dir").AsString(), "");
    EXPECT_FALSE(emptyForm.Member("game_dir").Member("replace_install").AsBool());
    EXPECT_EQ(emptyForm.Member("language").Member("language").Size(), 0u);
}

TEST(InstallForms, EscapingTable)
{
    const struct
    {
        std::string folder;
        std::string expect;
    } folders[] = {
        {"C:\\Games\\Morvek", "C:/Games/Morvek"},
        {"C:/My \"Best\" Games", "C:/My \\\"Best\\\" Games"},
        {"C:\\\"quoted\\\"", "C:/\\\"quoted/\\\""},
        {"tab\there", "tab\\there"},
        {"line\nfeed\rreturn", "line\\nfeed\\rreturn"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
        {"\x01\x1f\b\f", "\\u0001\\u001f\\b\\f"},
        {"Spiele/Größe/ゲーム", "Spiele/Größe/ゲーム"},
        {"", ""},
    };
    for (const auto& c : folders)
        EXPECT_EQ(InstallForm::FolderText(c.folder), c.expect) << c.folder;
    // Addresses keep their backslashes, escaped.
    EXPECT_EQ(InstallForm::EscapeText("http://x/a\\b\"c"), "http://x/a\\\\b\\\"c");
    const std::string plain = "https://cdn.example.test/blobs/morvek3-enUS.blob?a=1&b=%22";
    EXPECT_EQ(InstallForm::EscapeText(plain), plain);
}

TEST(InstallForms, OutsideTextsCannotAddMembers)
{
    const std::string address = "http://cdn/x\",\"evil\":\"1";
    Document blob = Parsed(InstallForm::BlobBody(1, "morvek3", address));
    EXPECT_EQ(Names(blob.Root()), (std::vector<std::string>{"monitor_pid", "uid", "blob_url"}));
    EXPECT_EQ(blob.Root().Member("blob_url").AsString(), address);

    auto ticket = k_ticket;
    ticket["target_dir"] = "C:/x\", \"replace_install\":true}, \"evil\":{\"a\":\"";
    ticket["target_language"] = "\"enUS\"], \"evil\":[\"x\", \"de\"DE\"";
    ticket["replace_install"] = "false";
    Document parsed = Parsed(InstallForm::TicketBody(1, "morvek\"3", ticket));
    EXPECT_EQ(parsed.Root().Member("uid").AsString(), "morvek\"3");
    const Value form = parsed.Root().Member("config").Member("form");
    EXPECT_EQ(Names(form), (std::vector<std::string>{"eula", "game_dir", "language"}));
    EXPECT_EQ(Names(form.Member("game_dir")), (std::vector<std::string>{"game_dir", "replace_install"}));
    EXPECT_EQ(form.Member("game_dir").Member("game_dir").AsString(), "C:/x\", \"replace_install\":true}, \"evil\":{\"a\":\"");
    EXPECT_FALSE(form.Member("game_dir").Member("replace_install").AsBool());
    EXPECT_EQ(Texts(form.Member("language").Member("language")),
              (std::vector<std::string>{"enUS\"], \"evil\":[\"x", "de\"DE"}));

    // A list that is not in the quoted form becomes one escaped code.
    ticket["target_language"] = "enUS]}, \"x\": [1";
    Document single = Parsed(InstallForm::TicketBody(1, "morvek3", ticket));
    EXPECT_EQ(Texts(single.Root().Member("config").Member("form").Member("language").Member("language")),
              (std::vector<std::string>{"enUS]}, \"x\": [1"}));

    Document languages = Parsed(InstallForm::LanguageBody("morvek3", {"en\"US", "de\\DE"}));
    EXPECT_EQ(Texts(languages.Root().Member("config").Member("form").Member("language").Member("language")),
              (std::vector<std::string>{"en\"US", "de\\DE"}));

    Document folder = Parsed(InstallForm::FolderBody("morvek3", "D:/\"}}, \"x\":{\"", true));
    EXPECT_EQ(folder.Root().Member("config").Member("form").Member("game_dir").Member("game_dir").AsString(),
              "D:/\"}}, \"x\":{\"");

    Document archive = Parsed(InstallForm::ArchiveBody("morvek3", "E:\\\"tome\".vsa"));
    EXPECT_EQ(archive.Root().Member("config").Member("form").Member("tome_path").Member("tome_path").AsString(),
              "E:/\"tome\".vsa");
}

TEST(InstallForms, LongTextsAreCut)
{
    const std::string body = InstallForm::BlobBody(1, "morvek3", std::string(9000, 'a'));
    EXPECT_EQ(body.size(), InstallForm::BodyBufferSize - 1);
    // The archive path is cut to 259 characters before it is written.
    Document archive = Parsed(InstallForm::ArchiveBody("morvek3", std::string(300, 'p')));
    EXPECT_EQ(archive.Root().Member("config").Member("form").Member("tome_path").Member("tome_path").AsString(),
              std::string(259, 'p'));
}
