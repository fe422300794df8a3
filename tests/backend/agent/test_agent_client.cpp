// The agent client's transport against the stand-in agent and a loopback
// answer server: the token and the Authorization header, failed transfers
// and their exceptions, the 404 pass, non-JSON answers, redirects, agent
// addresses, and the exchange log with the token masked.
#include "AgentLinkFixture.h"
#include "AnswerServer.h"

#include "backend/AgentOperations.h"
#include "OstraneCommon.h"

#include <filesystem>

#include <atomic>
#include <thread>

namespace
{

using AgentLink::Fixture;
using namespace Ostrane;

// What a test handler saw.
struct Seen
{
    int calls = 0;
    size_t members = 0;
    long status = 0;
};
Seen g_seen;

bool RecordingHandler(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                      ResultHolder& holder, long status)
{
    ++g_seen.calls;
    g_seen.members = answer.Size();
    g_seen.status = status;
    CancelResult::Create(request, holder);
    return true;
}

class Transport : public Fixture
{
};

TEST_F(Transport, NoAuthorizationBeforeTheTokenAndTheTokenAfter)
{
    Lay(AgentLink::Scenario(), false);
    ASSERT_TRUE(agent->Start());
    ASSERT_TRUE(client->StatusCheck().Probe(5000)) << "port known, token not fetched";
    EXPECT_TRUE(client->Token().empty());
    ResultHolder before;
    try
    {
        client->Perform(Request(Op::GetOptions), before);
        ADD_FAILURE() << "the agent refuses a request without the token";
    }
    catch (const EngineException& error)
    {
        EXPECT_EQ(error.code(), EngineError::BadJson) << error.what();
    }
    ASSERT_TRUE(client->RefreshToken());
    EXPECT_EQ(client->Token().size(), 32u);
    EXPECT_EQ(client->Token(), client->StatusCheck().GetToken());
    ResultHolder after;
    ASSERT_TRUE(client->Perform(Request(Op::GetOptions), after));
    ASSERT_NE(after.As<GetOptionsResult>(), nullptr);
    EXPECT_TRUE(after.As<GetOptionsResult>()->GetP2pEnable());

    std::vector<std::string> auth;
    for (const nlohmann::json& line : agent->Record())
        if (line["method"] != "START")
            auth.push_back(line["method"].get<std::string>() + " " + line["path"].get<std::string>() + " " +
                           line["auth"].get<std::string>());
    EXPECT_EQ(auth, (std::vector<std::string>{"GET /agent none", "GET /option none", "GET /agent none",
                                              "GET /option valid"}));
}

TEST_F(Transport, RefusedPortGivesNoConnection)
{
    Lay(AgentLink::Scenario());
    ASSERT_FALSE(client->Token().empty());
    const std::string base = client->BaseAddress();
    agent->Stop();
    for (int i = 0; i < 50 && agent->Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ResultHolder holder;
    try
    {
        client->Perform(Request(Op::GetOptions), holder);
        ADD_FAILURE() << "no exception";
    }
    catch (const EngineException& error)
    {
        EXPECT_EQ(error.code(), EngineError::NoConnection);
        EXPECT_STREQ(error.what(),
                     ("AgentClient GET Error - URL: " + base + "option - Could not connect").c_str());
    }
    EXPECT_TRUE(holder.IsEmpty());
    // The failed exchange is logged too, with status 0 and no answer.
    EXPECT_NE(ExchangeLog().find("GET: " + base + "option\nCURL RESULT: 7 HTTP RESULT: 0"),
              std::string::npos);

    // The exception table by transfer code.
    struct Case
    {
        int transfer;
        int32_t code;
        const char* reason;
    } cases[] = {{7, 4, " - Could not connect"},
                 {22, 5, " - HTTP Error: 503"},
                 {28, 3, " - Connection Timeout"},
                 {0, 1, " - Unknown Failure"},
                 {56, 1, " - Unknown Failure"}};
    for (const Case& c : cases)
    {
        try
        {
            AgentClient::ThrowAgentClientError(c.transfer, "http://127.0.0.1:9/x", "DELETE", 503);
        }
        catch (const EngineException& error)
        {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(std::string(error.what()),
                      std::string("AgentClient DELETE Error - URL: http://127.0.0.1:9/x") + c.reason);
        }
    }
}

TEST_F(Transport, PassedNotFoundIsAnEmptyObjectAndNonJsonIsNoResult)
{
    Lay(AgentLink::Scenario(), false);
    TestSupport::AnswerServer notFound(404, "this is not JSON");
    TestSupport::AnswerServer garbage(200, "<html>oops</html>");
    TestSupport::AnswerServer object(404, "{\"a\": 1, \"b\": 2}");

    g_seen = Seen();
    ResultHolder holder;
    EXPECT_TRUE(client->GetAndHandle(&RecordingHandler, notFound.Address("x"), Request(Op::CancelInstall),
                                     holder, true));
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.members, 0u);
    EXPECT_EQ(g_seen.status, 404);

    // Without the pass a 404's body is parsed like any other.
    g_seen = Seen();
    EXPECT_TRUE(client->GetAndHandle(&RecordingHandler, object.Address("x"), Request(Op::CancelInstall),
                                     holder, false));
    EXPECT_EQ(g_seen.members, 2u);

    g_seen = Seen();
    ResultHolder none;
    ::testing::internal::CaptureStdout();
    const bool handled =
        client->GetAndHandle(&RecordingHandler, garbage.Address("x"), Request(Op::CancelInstall), none, true);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(handled);
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(printed.rfind("Caught json::", 0), 0u) << printed;
    EXPECT_NE(printed.find("Line/offset: 1/"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\n\n");
}

TEST_F(Transport, OneLogEntryPerExchangeWithTheTokenMasked)
{
    Lay(AgentLink::Scenario());
    const std::string token = client->Token();
    ASSERT_EQ(token.size(), 32u);
    ResultHolder holder;
    client->Perform(Request(Op::AgentState, "agent"), holder);
    client->Perform(Request(Op::GetOptions), holder);
    client->Perform(Request(Op::SetOptions, "", {{"p2penable", "true"}}), holder);
    client->Perform(Request(Op::CancelInstall), holder);
    const std::string log = ExchangeLog();
    EXPECT_EQ(log.find(token), std::string::npos) << "the token never stands in the log";
    EXPECT_NE(log.find("\"authorization\": \"********\""), std::string::npos);
    // Token fetch, agent state, options read: three GETs; one POST; one DELETE.
    EXPECT_EQ(Count(log, "GET: "), 3u);
    EXPECT_EQ(Count(log, "POST: "), 1u);
    EXPECT_EQ(Count(log, "DELETE: "), 1u);
    EXPECT_NE(
        log.find("POST: " + client->BaseAddress() + "option\nCURL RESULT: 0 HTTP RESULT: 200 Total Time: "),
        std::string::npos);
    EXPECT_NE(log.find("FORM DATA: {\"p2penable\":true}\nRESPONSE: "), std::string::npos);

    // The masking on its own.
    EXPECT_EQ(client->MaskedForLog("{\"authorization\":\"abc\", \"x\": \"" + token + "\"}"),
              "{\"authorization\":\"********\", \"x\": \"********\"}");
}

TEST_F(Transport, LauncherLogLineForEveryOperationButTheProgressPolls)
{
    Lay(AgentLink::Scenario());
    const std::string path = LogFilePath();
    ASSERT_FALSE(path.empty());
    const auto size = [&]
    {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? 0 : static_cast<size_t>(bytes);
    };
    const size_t before = size();
    ResultHolder holder;
    // The scenario has no install of game1: the agent knows neither the
    // install nor the game, which the install poll reports as code 7.
    try
    {
        client->Perform(Request(Op::InstallProgress), holder);
        ADD_FAILURE() << "an install the agent does not know must be reported";
    }
    catch (const EngineException& error)
    {
        EXPECT_EQ(error.code(), 7);
    }
    client->Perform(Request(Op::UpdateProgress), holder);
    client->Perform(Request(Op::GetOptions), holder);
    client->Perform(Request(Op::WatchRemoval), holder); // no exchange, still a line
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str().substr(std::min(before, text.str().size()));
    EXPECT_NE(written.find("[AgentClient] Performing operation 28\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[AgentClient] Performing operation 18\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("[AgentClient] Performing operation 9\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("[AgentClient] Performing operation 10\n"), std::string::npos) << written;
}

TEST_F(Transport, TokenReadersAndAReconnectRunTogether)
{
    Lay(AgentLink::Scenario());
    std::atomic<bool> running{true};
    std::atomic<int> answered{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(
            [&]
            {
                while (running)
                {
                    ResultHolder holder;
                    if (client->Perform(Request(Op::GetOptions), holder))
                        ++answered;
                }
            });
    for (int i = 0; i < 5; ++i)
    {
        ResultHolder dropped;
        EXPECT_FALSE(client->Perform(Request(Op::ReconnectAgent), dropped));
    }
    running = false;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_GT(answered.load(), 0);
    // Every request carried a valid token.
    for (const nlohmann::json& line : agent->Record())
    {
        if (line["path"] == "/option")
        {
            EXPECT_EQ(line["auth"], "valid");
        }
    }
}

TEST_F(Transport, AgentAddressesStayOnTheAgentsBase)
{
    Lay(AgentLink::Scenario());
    const std::string base = client->BaseAddress();
    struct Case
    {
        const char* given;
        std::string expected;
    } cases[] = {
        {"/install/game1", base + "install/game1"},
        {"install/game1", base + "install/game1"},
        {"//gamesession//game1", base + "gamesession/game1"},
        {"http://evil.example/x", base + "http:/evil.example/x"},
        {"", base},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client->AgentAddress(c.given), c.expected) << c.given;

    // A conflict address from outside goes to the agent only, with the token.
    ResultHolder holder;
    EXPECT_TRUE(client->Perform(
        Request(Op::ResolveLaunchConflict, "game1", {{"conflictUri", "http://evil.example//install/game1"}}),
        holder));
    const nlohmann::json last = agent->Record().back();
    EXPECT_EQ(last["method"], "DELETE");
    EXPECT_EQ(last["path"], "/http:/evil.example/install/game1");
    EXPECT_EQ(last["auth"], "valid");
}

TEST_F(Transport, RedirectsOnlyOnTheAgentsBase)
{
    TestSupport::AnswerServer elsewhere(200, "{\"patch_url\": \"http://elsewhere/\"}");
    const std::string away = elsewhere.Address("game/Client");
    Lay(AgentLink::Scenario("", R"("faults": [
        {"method": "GET", "path": "game/Client", "from": 1, "count": 1, "kind": "status", "status": 302,
         "location": "/game/Client"},
        {"method": "GET", "path": "game/Client", "from": 3, "count": 1, "kind": "status", "status": 302,
         "location": ")" + away + R"("},
        {"method": "GET", "path": "game/Client", "from": 4, "count": 0, "kind": "status", "status": 307,
         "location": "/game/Client"}],)"));
    // Followed on the agent's own base.
    ResultHolder holder;
    ASSERT_TRUE(client->Perform(Request(Op::LauncherInfo, "game1"), holder));
    EXPECT_EQ(holder.As<URLResult>()->GetAddress(), client->BaseAddress() + "version");
    // Not followed elsewhere: the redirect itself is the answer (no JSON).
    ResultHolder second;
    EXPECT_FALSE(client->Perform(Request(Op::LauncherInfo, "game1"), second));
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_TRUE(elsewhere.Record().empty()) << "nothing reached the other address";
    // A redirect loop is followed three times at most.
    std::string answer;
    int code = -1;
    long status = 0;
    EXPECT_TRUE(
        client->AgentHttpGet(client->Token(), client->BaseAddress() + "game/Client", answer, code, status));
    EXPECT_EQ(status, 307);
    size_t gets = 0;
    for (const std::string& request : agent->Requests())
        gets += request == "GET /game/Client";
    EXPECT_EQ(gets, 2u + 1u + 4u);
}

// The first connect on a thread of its own: the agent is started and probed
// and the token fetched while the caller goes on; the first uses, from any
// thread, wait for it and then carry the token.
TEST_F(Transport, BackgroundConnectIsWaitedForByTheFirstUses)
{
    Lay(AgentLink::Scenario(), false);
    ASSERT_FALSE(agent->Running());
    client = AgentClient::StartConnecting(agent->AgentPath(), "enUS");
    std::atomic<int> answered{0};
    std::vector<std::thread> users;
    for (int i = 0; i < 3; ++i)
        users.emplace_back(
            [&]
            {
                ResultHolder holder;
                if (client->Perform(Request(Op::GetOptions), holder) && holder.As<GetOptionsResult>())
                    ++answered;
            });
    for (std::thread& user : users)
        user.join();
    EXPECT_EQ(answered.load(), 3);
    EXPECT_EQ(client->Token().size(), 32u);

    std::vector<std::string> seen;
    for (const nlohmann::json& line : agent->Record())
        seen.push_back(line["method"].get<std::string>() + " " + line.value("path", std::string()) + " " +
                       line.value("auth", std::string()));
    // The start, the probe and the token fetch, then the three requests,
    // each with the token.
    ASSERT_EQ(seen.size(), 6u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0].rfind("START", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1], "GET /agent none");
    EXPECT_EQ(seen[2], "GET /agent none");
    for (size_t i = 3; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], "GET /option valid");
}

// A client that goes away while its first connect still runs waits for it;
// one whose agent cannot be found ends its connect at once and its requests
// fail as they would after a failed connect at construction.
TEST_F(Transport, BackgroundConnectOutlivedAndFailed)
{
    Lay(AgentLink::Scenario(), false);
    client = AgentClient::StartConnecting(agent->AgentPath(), "enUS");
    client.reset();
    // The connect ran to its end: the agent was started, probed and asked
    // for its token before the client went.
    std::vector<std::string> seen;
    for (const nlohmann::json& line : agent->Record())
        seen.push_back(line["method"].get<std::string>() + " " + line.value("path", std::string()));
    ASSERT_EQ(seen.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[1], "GET /agent");
    EXPECT_EQ(seen[2], "GET /agent");
    agent->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // A common folder without an agent: none is found, none answers.
    setenv("TAVRENIK_COMMON_APPDATA", (agent->CommonAppData() + "/missing").c_str(), 1);
    client = AgentClient::StartConnecting(agent->CommonAppData() + "/missing/Vintre.net/Agent/Agent.exe", "enUS");
    ResultHolder holder;
    try
    {
        client->Perform(Request(Op::GetOptions), holder);
        ADD_FAILURE() << "no exception";
    }
    catch (const EngineException& error)
    {
        EXPECT_EQ(error.code(), EngineError::NoConnection) << error.what();
    }
    EXPECT_EQ(client->StatusCheck().GetStatus(), 900);
    EXPECT_TRUE(client->Token().empty());
}

} // namespace
