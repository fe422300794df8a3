// Finding, starting and probing the agent: the answer scanners, the override
// file and its trust checks, the port file, the probe schedule, and real
// probes of the stand-in agent.
#include "backend/AgentDiscovery.h"

#include "AnswerServer.h"
#include "StandInAgent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Agent::AsyncStatusCheck;
using TestSupport::StandInAgent;

TEST(AgentScanners, FindKeyValue)
{
    struct Case
    {
        const char* text;
        const char* key;
        size_t size;
        bool found;
        const char* value;
    } cases[] = {
        {"agentdir=/opt/a\r\nvnetdir=/x", "agentdir=", 64, true, "/opt/a"},
        {"# dev\r\nvnetdir=/x\r\n", "vnetdir=", 64, true, "/x"},
        {"agentdir=/opt/a\n", "agentdir=", 64, true, "/opt/a\n"}, // a bare LF stays in the value
        {"agentdir=/opt/a", "agentdir=", 64, true, "/opt/a"},     // up to the end of the text
        {"agentdir=\r\n", "agentdir=", 64, true, ""},
        {"nothing here", "agentdir=", 64, false, nullptr},
        {"agentdir=12345", "agentdir=", 6, true, "12345"},   // just fits with its zero
        {"agentdir=123456", "agentdir=", 6, false, nullptr}, // one byte over
    };
    for (const Case& c : cases)
    {
        char buffer[64] = "untouched";
        EXPECT_EQ(AsyncStatusCheck::FindKeyValue(c.text, c.key, buffer, c.size), c.found) << c.text;
        if (c.found)
        {
            EXPECT_STREQ(buffer, c.value) << c.text;
        }
    }
}

TEST(AgentScanners, FindQuotedString)
{
    struct Case
    {
        const char* text;
        size_t size;
        bool found;
        const char* value;
    } cases[] = {
        {"{\"version\": \"1.2.3\"}", 32, true, "1.2.3"},
        {"{\n \"version\": \"1.2.3\",\n \"pid\": 4\n}", 32, true, "1.2.3"},
        {"{\"version\" : \"1\"}", 32, true, "1"},
        // No blank: the value's opening quote is passed over, so the text
        // between its closing quote and the next quote is taken.
        {"{\"version\":\"1.2\", \"x\": \"y\"}", 32, true, ", "},
        {"{\"version\": \"a\\\"b\"}", 32, true, "a\\\"b"}, // escaped quote kept, not decoded
        {"{\"version\":\r\n\"9\"}", 32, true, "9"},        // CRLF after the colon
        {"{\"version\":\n\"9\"}", 32, true, "9"},          // LF after the colon
        {"{\"version\": \"0123456789012345678901234567890\"}", 32, true, "0123456789012345678901234567890"},
        {"{\"version\": \"01234567890123456789012345678901\"}", 32, false, nullptr}, // one over
        {"{\"version\": \"open", 32, false, nullptr},
        {"{\"version\":", 32, false, nullptr}, // ends within the two characters after the key
        {"{\"version\"", 32, false, nullptr},
        {"{\"other\": \"1\"}", 32, false, nullptr},
        {"{version: \"1\"}", 32, false, nullptr},
    };
    for (const Case& c : cases)
    {
        char buffer[64] = "untouched";
        EXPECT_EQ(AsyncStatusCheck::FindQuotedString(c.text, "version", buffer, c.size), c.found) << c.text;
        if (c.found)
        {
            EXPECT_STREQ(buffer, c.value) << c.text;
        }
    }
}

TEST(AgentScanners, FindQuotedNumber)
{
    struct Case
    {
        const char* text;
        bool found;
        int32_t value;
    } cases[] = {
        {"{\"pid\": 4321}", true, 4321},
        {"{\"pid\":4321}", true, 4321},
        {"{\"pid\": -17,", true, -17},
        {"{\"pid\": \"77\"}", true, 77},
        {"{\"pid\": 12.5}", true, 12},
        {"{\"pid\": -}", true, 0},
        {"{\"pid\": .5}", false, 0},
        {"{\"pid\": none}", false, 0},
        {"{\"pid\": 2147483647}", true, 2147483647},
        {"{\"pid\": -2147483648}", true, INT32_MIN},
        {"{\"pid\": 2147483648}", false, 0},
        {"{\"pid\": 99999999999999999999}", false, 0},
        {"{\"pids\": 5}", false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t value = 12345;
        EXPECT_EQ(AsyncStatusCheck::FindQuotedNumber(c.text, "pid", &value), c.found) << c.text;
        if (c.found)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// A temporary common application data folder with an agent program laid
// where the launcher looks for it.
class Discovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        setenv("TAVRENIK_COMMON_APPDATA", folder.path().c_str(), 1);
        fs::create_directories(AgentFolder());
        WriteProgram(DefaultAgent());
    }
    void TearDown() override { unsetenv("TAVRENIK_COMMON_APPDATA"); }

    std::string AgentFolder() const { return folder.path() + "/Vintre.net/Agent"; }
    std::string DefaultAgent() const { return AgentFolder() + "/Agent.exe"; }
    std::string OverrideFile() const { return AgentFolder() + "/Agent.DEBUG"; }
    static void WriteProgram(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    std::string Found() const
    {
        AsyncStatusCheck check(DefaultAgent(), "enUS");
        char buffer[520];
        return check.FindAgentPath(buffer, sizeof(buffer)) ? buffer : "";
    }

    TestSupport::TempFolder folder{"tavrenik-discovery"};
};

TEST_F(Discovery, OverrideFileNamesTheAgent)
{
    EXPECT_EQ(Found(), DefaultAgent());

    const std::string other = folder.path() + "/dev/agent";
    WriteProgram(other + "/Agent.exe");
    std::ofstream(OverrideFile()) << "agentdir=" << other << "\r\nother=1\r\n";
    EXPECT_EQ(Found(), other + "/Agent.exe");

    // A bare line feed stays in the folder name, which then names nothing.
    std::ofstream(OverrideFile(), std::ios::trunc) << "agentdir=" << other << "\n";
    EXPECT_EQ(Found(), DefaultAgent());

    const std::string vnet = folder.path() + "/vnet";
    WriteProgram(vnet + "/Agent/Agent.exe");
    std::ofstream(OverrideFile(), std::ios::trunc) << "vnetdir=" << vnet << "\r\n";
    EXPECT_EQ(Found(), vnet + "/Agent/Agent.exe");

    // agentdir wins over vnetdir.
    std::ofstream(OverrideFile(), std::ios::trunc)
        << "vnetdir=" << vnet << "\r\nagentdir=" << other << "\r\n";
    EXPECT_EQ(Found(), other + "/Agent.exe");

    // A folder without Agent.exe, or no known key: the default place.
    std::ofstream(OverrideFile(), std::ios::trunc) << "agentdir=" << folder.path() << "/empty\r\n";
    EXPECT_EQ(Found(), DefaultAgent());
    std::ofstream(OverrideFile(), std::ios::trunc) << "something=else\r\n";
    EXPECT_EQ(Found(), DefaultAgent());
}

TEST_F(Discovery, OverrideAndAgentMustBelongToTheUser)
{
    const std::string other = folder.path() + "/dev/agent";
    WriteProgram(other + "/Agent.exe");
    std::ofstream(OverrideFile()) << "agentdir=" << other << "\r\n";
    fs::permissions(OverrideFile(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(Found(), other + "/Agent.exe");

    struct Case
    {
        const char* name;
        std::string path;
        fs::perms bad;
        fs::perms good;
    } cases[] = {
        {"override writable by others", OverrideFile(), fs::perms::owner_read | fs::perms::others_write,
         fs::perms::owner_read | fs::perms::owner_write},
        {"override writable by group", OverrideFile(), fs::perms::owner_read | fs::perms::group_write,
         fs::perms::owner_read | fs::perms::owner_write},
        {"program writable by others", other + "/Agent.exe", fs::perms::owner_all | fs::perms::others_write,
         fs::perms::owner_all},
        {"program's folder writable by group", other, fs::perms::owner_all | fs::perms::group_write,
         fs::perms::owner_all},
        {"override's folder writable by others", AgentFolder(),
         fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec, fs::perms::owner_all},
    };
    for (const Case& c : cases)
    {
        fs::permissions(c.path, c.bad);
        EXPECT_NE(Found(), other + "/Agent.exe") << c.name;
        fs::permissions(c.path, c.good);
        EXPECT_EQ(Found(), other + "/Agent.exe") << c.name;
    }
    if (geteuid() == 0)
    {
        // Owned by another user (only root can hand a file away).
        ASSERT_EQ(chown((other + "/Agent.exe").c_str(), 65534, 65534), 0);
        EXPECT_NE(Found(), other + "/Agent.exe");
        EXPECT_FALSE(AsyncStatusCheck::IsTrustedPath((other + "/Agent.exe").c_str()));
    }
    EXPECT_TRUE(AsyncStatusCheck::IsTrustedPath(DefaultAgent().c_str()));
    EXPECT_FALSE(AsyncStatusCheck::IsTrustedPath((folder.path() + "/missing").c_str()));
}

TEST_F(Discovery, StartRefusesAnAgentOthersCouldReplace)
{
    fs::permissions(DefaultAgent(), fs::perms::owner_all | fs::perms::others_write);
    AsyncStatusCheck check(DefaultAgent(), "enUS");
    EXPECT_FALSE(check.StartAgent(0));
    EXPECT_EQ(check.GetStatus(), AsyncStatusCheck::k_statusNoAgent);
    fs::remove(DefaultAgent());
    EXPECT_FALSE(check.StartAgent(0));
    EXPECT_EQ(check.GetStatus(), AsyncStatusCheck::k_statusNoAgent);
}

TEST_F(Discovery, PortFileReadLikeAtoiWithinThePortRange)
{
    AsyncStatusCheck check(DefaultAgent(), "enUS");
    EXPECT_EQ(check.ReadAgentPort(), 1119) << "no port file";
    const char* texts[] = {"",  "1234", "  8080", "\t\n 9090", "8080abc", "abc", "-5",   "+77",
                           "0", "1",    "65535",  "65536",     "70000",   "3 4", "0x50", "99999999999"};
    for (const char* text : texts)
    {
        std::ofstream(AgentFolder() + "/Agent.dat", std::ios::trunc) << text;
        const long long wide = std::strtoll(text, nullptr, 10); // atoi's reading without its overflow
        const int expected = (std::string(text).empty() || wide < 1 || wide > 65535) ? 1119 : std::atoi(text);
        EXPECT_EQ(check.ReadAgentPort(), expected) << "'" << text << "'";
    }
}

TEST(ProbeSchedule, GrowsCappedAndEndsAfterThirtySeconds)
{
    struct Run
    {
        int64_t probeCost; // ms a failing probe takes
        std::vector<uint32_t> expected;
    } runs[] = {
        // Probes that use their whole time-out.
        {-1, {30000, 1000, 2000, 4000, 8000, 16000, 30000}},
    };
    for (const Run& run : runs)
    {
        AsyncStatusCheck check("/nonexistent/Agent.exe", "enUS");
        int64_t now = 0;
        std::vector<uint32_t> probes;
        std::vector<std::string> steps;
        AsyncStatusCheck::Hooks hooks;
        hooks.tickMs = [&] { return now; };
        hooks.sleepMs = [&](uint32_t ms)
        {
            now += ms;
            EXPECT_EQ(ms, 100u);
        };
        hooks.probe = [&](uint32_t ms)
        {
            probes.push_back(ms);
            now += run.probeCost < 0 ? ms : run.probeCost;
            return false;
        };
        hooks.startAgent = [&](uint32_t pause)
        {
            steps.push_back("start " + std::to_string(pause) + " after " + std::to_string(probes.size()));
            return true;
        };
        check.SetHooks(hooks);
        EXPECT_FALSE(check.Connect());
        EXPECT_EQ(probes, run.expected);
        EXPECT_EQ(steps, std::vector<std::string>{"start 100 after 1"});
    }

    // Probes that fail at once: the time-out doubles up to its cap and
    // stays there; it never wraps to 0.
    AsyncStatusCheck check("/nonexistent/Agent.exe", "enUS");
    int64_t now = 0;
    std::vector<uint32_t> probes;
    AsyncStatusCheck::Hooks hooks;
    hooks.tickMs = [&] { return now; };
    hooks.sleepMs = [&](uint32_t ms) { now += ms; };
    hooks.probe = [&](uint32_t ms)
    {
        probes.push_back(ms);
        return false;
    };
    hooks.startAgent = [](uint32_t) { return true; };
    check.SetHooks(hooks);
    check.AddProbeTimeout(500);
    check.AddProbeTimeout(700);
    EXPECT_FALSE(check.Connect());
    ASSERT_EQ(probes.size(), 2u + 301u + 1u);
    EXPECT_EQ(probes[0], 500u);
    EXPECT_EQ(probes[1], 700u);
    EXPECT_EQ(std::vector<uint32_t>(probes.begin() + 2, probes.begin() + 8),
              (std::vector<uint32_t>{1000, 2000, 4000, 8000, 16000, 30000}));
    for (uint32_t t : probes)
    {
        EXPECT_GT(t, 0u);
        EXPECT_LE(t, 30000u);
    }

    // Success on the third probe after the start ends the schedule; a failed
    // start ends it at once.
    probes.clear();
    now = 0;
    AsyncStatusCheck later("/nonexistent/Agent.exe", "enUS");
    hooks.probe = [&](uint32_t ms)
    {
        probes.push_back(ms);
        return probes.size() == 4;
    };
    later.SetHooks(hooks);
    EXPECT_TRUE(later.Connect());
    EXPECT_EQ(probes, (std::vector<uint32_t>{30000, 1000, 2000, 4000}));
    probes.clear();
    AsyncStatusCheck refused("/nonexistent/Agent.exe", "enUS");
    hooks.startAgent = [](uint32_t) { return false; };
    refused.SetHooks(hooks);
    EXPECT_FALSE(refused.Connect());
    EXPECT_EQ(probes.size(), 1u);
}

TEST_F(Discovery, NoRunningAgentMeansNoRequest)
{
    // A listener at the agent's port that would see any request.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::ofstream(AgentFolder() + "/Agent.dat") << ntohs(address.sin_port);

    AsyncStatusCheck check(DefaultAgent(), "enUS");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(check.Probe(30000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "nobody connected";
    EXPECT_FALSE(check.IsConnected());
    close(listener);
}

TEST(Probe, AnswersOfTheStandInAgent)
{
    StandInAgent agent;
    setenv("TAVRENIK_COMMON_APPDATA", agent.CommonAppData().c_str(), 1);
    ASSERT_TRUE(agent.Start());
    AsyncStatusCheck check(agent.AgentPath(), "enUS");
    ASSERT_TRUE(check.Probe(5000));
    EXPECT_TRUE(check.IsConnected());
    EXPECT_EQ(check.GetPort(), agent.Port());
    EXPECT_EQ(check.GetVersion(), "1.0.0.1");
    EXPECT_EQ(check.GetToken().size(), 32u);
    EXPECT_EQ(check.GetStatus(), 0);
    const std::vector<nlohmann::json> record = agent.Record();
    EXPECT_EQ(check.GetPid(), record.front()["pid"].get<int>());
    EXPECT_EQ(agent.Requests(), std::vector<std::string>{"GET /agent"});

    // While the stand-in runs, a server at the port that answers for
    // another process, or without a token, is no agent.
    struct Case
    {
        const char* name;
        std::string body;
        bool accepted;
    } cases[] = {
        {"pid of a process that is not Agent.exe",
         "{\"version\": \"1\", \"pid\": " + std::to_string(getpid()) + ", \"authorization\": \"t\"}", false},
        {"pid of no process", "{\"version\": \"1\", \"pid\": 999999999, \"authorization\": \"t\"}", false},
        {"no authorization", "{\"version\": \"1\", \"pid\": " + std::to_string(check.GetPid()) + "}", false},
        {"no version", "{\"pid\": " + std::to_string(check.GetPid()) + ", \"authorization\": \"t\"}", false},
        {"the agent's own pid",
         "{\"version\": \"9\", \"pid\": " + std::to_string(check.GetPid()) + ", \"authorization\": \"tok\"}",
         true},
    };
    for (const Case& c : cases)
    {
        TestSupport::AnswerServer server(200, c.body);
        ASSERT_GT(server.Port(), 0);
        agent.WritePortFile(std::to_string(server.Port()));
        AsyncStatusCheck other(agent.AgentPath(), "enUS");
        EXPECT_EQ(other.Probe(5000), c.accepted) << c.name;
        EXPECT_EQ(other.IsConnected(), c.accepted) << c.name;
        EXPECT_EQ(server.Record().size(), 1u) << c.name;
    }
    TestSupport::AnswerServer refusing(404, "{\"version\": \"1\"}");
    agent.WritePortFile(std::to_string(refusing.Port()));
    AsyncStatusCheck other(agent.AgentPath(), "enUS");
    EXPECT_FALSE(other.Probe(5000)) << "status other than 200";
    unsetenv("TAVRENIK_COMMON_APPDATA");
}

TEST(Probe, ConnectStartsTheAgentWithTheLocale)
{
    StandInAgent agent;
    setenv("TAVRENIK_COMMON_APPDATA", agent.CommonAppData().c_str(), 1);
    AsyncStatusCheck check(agent.AgentPath(), "deDE");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(check.Connect());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(check.GetPort(), agent.Port());
    const std::vector<nlohmann::json> record = agent.Record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front()["method"], "START");
    EXPECT_EQ(record.front()["path"], "--locale=deDE");
    // A second connect finds it running: no second start.
    AsyncStatusCheck again(agent.AgentPath(), "deDE");
    EXPECT_TRUE(again.Connect());
    int starts = 0;
    for (const nlohmann::json& line : agent.Record())
        starts += line["method"] == "START";
    EXPECT_EQ(starts, 1);
    agent.Stop();
    unsetenv("TAVRENIK_COMMON_APPDATA");
}

} // namespace
