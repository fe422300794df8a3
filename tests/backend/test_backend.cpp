// The backend with a scripted agent: every request operation's request, the
// queue order, the agent-state request turned into a tracker, and the drain
// of the queue at the end with an agent that answers late and one that never
// answers.
#include "EngineTestSupport.h"
#include "support/ScriptedAgent.h"

#include "backend/Backend.h"
#include "backend/Game.h"
#include "backend/InstallForms.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Ostrane;
using TestSupport::ScriptedAgent;
using TestSupport::WaitFor;
using namespace std::chrono_literals;

[[maybe_unused]] static TestSupport::EngineLog& g_engineLog = TestSupport::EngineLog::Instance();

namespace
{

using Answer = ScriptedAgent::Answer;
using Params = std::map<std::string, std::string>;

Game SampleGame()
{
    Game game("morvek3");
    game.gameFolder = "C:\\Games\\Morvek III";
    game.installDataAddress = "http://127.0.0.1:9000/blobs/morvek3-enUS.blob";
    game.installerDataPath = "E:\\Installer Tome 1.vsa";
    return game;
}

struct Fixture
{
    explicit Fixture(std::function<void(ScriptedAgent&)> script = {})
    {
        auto scripted = std::make_unique<ScriptedAgent>();
        if (script)
            script(*scripted);
        journal = scripted->GetJournal();
        backend = std::make_unique<Backend>(std::move(scripted));
    }
    std::shared_ptr<ScriptedAgent::Journal> journal;
    std::unique_ptr<Backend> backend;
};

} // namespace

TEST(Backend, EachRequestOperationQueuesItsRequest)
{
    const Game game = SampleGame();
    const int pid = static_cast<int>(getpid());
    const Params ticket = {{"game", "morvek3"},
                           {"target_dir", "D:\\Spiele"},
                           {"target_language", "\"deDE\""},
                           {"replace_install", "false"}};
    const struct
    {
        const char* what;
        std::function<bool(Backend&)> call;
        int32_t op;
        std::string uid;
        Params params;
    } cases[] = {
        {"RequestLauncherInfo", [&](Backend& b) { return b.RequestLauncherInfo(game); }, 13, "morvek3", {}},
        {"RequestGamePresence", [&](Backend& b) { return b.RequestGamePresence(game); }, 15, "morvek3", {}},
        {"ConfigureInstallFolder", [&](Backend& b) { return b.ConfigureInstallFolder(game); }, 16, "morvek3",
         {{"install_dir", "C:\\Games\\Morvek III"}}},
        {"SubmitInstallTicket", [&](Backend& b) { return b.SubmitInstallTicket(game, ticket); }, 5, "morvek3",
         {{"install_data", InstallForm::TicketBody(pid, "morvek3", ticket)}}},
        {"RequestInstallOptions", [&](Backend& b) { return b.RequestInstallOptions(game); }, 6, "morvek3",
         {{"install_data", InstallForm::BlobBody(pid, "morvek3", game.installDataAddress)}}},
        {"SetInstallLanguages", [&](Backend& b) { return b.SetInstallLanguages(game, {"enUS", "deDE"}); }, 7,
         "morvek3", {{"install_data", InstallForm::LanguageBody("morvek3", {"enUS", "deDE"})}}},
        {"UpdateInstallFolder", [&](Backend& b) { return b.UpdateInstallFolder(game, "F:\\Morvek", true); }, 8,
         "morvek3", {{"install_data", InstallForm::FolderBody("morvek3", "F:\\Morvek", true)}}},
        {"SubmitTomePath", [&](Backend& b) { return b.SubmitTomePath(game); }, 6, "morvek3",
         {{"install_data", InstallForm::ArchiveBody("morvek3", game.installerDataPath)}}},
        {"RequestUpdate", [&](Backend& b) { return b.RequestUpdate(game); }, 19, "morvek3", {}},
        {"LaunchGame", [&](Backend& b) { return b.LaunchGame(game); }, 20, "morvek3", {}},
        {"ResolveConflict 21", [&](Backend& b) { return b.ResolveConflict(game, "/install/morvek3", 21); }, 21,
         "morvek3", {{"conflictUri", "/install/morvek3"}}},
        {"ResolveConflict 22", [&](Backend& b) { return b.ResolveConflict(game, "/gamesession/x", 22); }, 22,
         "morvek3", {{"conflictUri", "/gamesession/x"}}},
        // The engine aims the cancel (23) at the install, since nothing runs.
        {"CancelGameOperation", [&](Backend& b) { return b.CancelGameOperation(game); }, 24, "morvek3", {}},
        {"StopClientUpdateWatch", [&](Backend& b) { return b.StopClientUpdateWatch(); }, 26, "client", {}},
        {"RequestConnectionInfo", [&](Backend& b) { return b.RequestConnectionInfo(game); }, 27, "morvek3", {}},
        {"RequestDownloaderPreferences", [&](Backend& b) { return b.RequestDownloaderPreferences(); }, 28, "", {}},
        {"SetDownloaderPreferences",
         [&](Backend& b) { return b.SetDownloaderPreferences(true, false, true, true); }, 29, "",
         {{"p2penable", "true"},
          {"ignorespeedtest", "false"},
          {"backfillwhileplaying", "true"},
          {"backfillafterquitting", "true"}}},
        {"SetDownloaderPreferences off",
         [&](Backend& b) { return b.SetDownloaderPreferences(false, true, false, false); }, 29, "",
         {{"p2penable", "false"},
          {"ignorespeedtest", "true"},
          {"backfillwhileplaying", "false"},
          {"backfillafterquitting", "false"}}},
        {"CheckOstraneUpdate", [&](Backend& b) { return b.CheckOstraneUpdate(); }, 30, "client", {}},
        {"RequestInstallBlobUrl",
         [&](Backend& b) { return b.RequestInstallBlobUrl("http://127.0.0.1:9000/version", "Morvek III"); }, 14,
         "client", {{"queryURL", "http://127.0.0.1:9000/version"}, {"productName", "Morvek III"}}},
        {"UninstallGame", [&](Backend& b) { return b.UninstallGame(game); }, 17, "morvek3", {}},
        {"StopAgent", [&](Backend& b) { return b.StopAgent(game); }, 4, "morvek3", {}},
        {"ReconnectAgent", [&](Backend& b) { return b.ReconnectAgent(); }, 3, "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        EXPECT_TRUE(c.call(*f.backend));
        ASSERT_TRUE(f.journal->WaitForCount(c.op, 1, 3s));
        // The command thread's request (a watch it starts may poll before it
        // is seen).
        CommandRequest request;
        for (const auto& call : f.journal->Calls())
        {
            if (call.request.op == c.op)
            {
                request = call.request;
                break;
            }
        }
        EXPECT_EQ(request.op, c.op);
        EXPECT_EQ(request.uid, c.uid);
        EXPECT_EQ(request.params, c.params);
        EXPECT_FALSE(request.failed);
    }
}

TEST(Backend, QueuedRequestsRunInOrderInOnePass)
{
    Fixture f([](ScriptedAgent& agent) { agent.Script(Op::LauncherInfo, {Answer{.hang = true}}); });
    const Game game = SampleGame();
    f.backend->RequestLauncherInfo(game);
    ASSERT_TRUE(f.journal->WaitUntilHung(1, 2s));
    // Queued while the command thread is busy.
    f.backend->RequestGamePresence(game);
    f.backend->LaunchGame(game);
    f.journal->ReleaseHung();
    ASSERT_TRUE(f.journal->WaitForCount(Op::Launch, 1, 2s));
    const auto calls = f.journal->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].request.op, Op::LauncherInfo);
    EXPECT_EQ(calls[1].request.op, Op::GamePresence);
    EXPECT_EQ(calls[2].request.op, Op::Launch);
    EXPECT_EQ(calls[1].thread, calls[0].thread);
    EXPECT_EQ(calls[2].thread, calls[0].thread);
    // Both followed at once, without another wait for the command event.
    EXPECT_LT(calls[2].at - calls[0].at, 500ms);

    ResultHolder holder;
    for (int32_t op : {Op::LauncherInfo, Op::GamePresence, Op::Launch})
    {
        ASSERT_TRUE(f.backend->GetResult(holder, 1000));
        EXPECT_EQ(holder->GetOp(), op);
    }
}

TEST(Backend, TheAgentStateRequestBecomesATrackerAndNeverRunsOnTheCommandThread)
{
    Fixture f;
    const Game game = SampleGame();
    f.backend->RequestLauncherInfo(game);
    ASSERT_TRUE(f.journal->WaitForCount(Op::LauncherInfo, 1, 2s));
    f.backend->CheckAgent();
    ASSERT_TRUE(f.journal->WaitForCount(Op::AgentState, 2, 3s));
    const auto calls = f.journal->Calls();
    const std::thread::id commandThread = calls.front().thread;
    std::vector<std::chrono::steady_clock::time_point> polls;
    for (const auto& call : calls)
    {
        if (call.request.op != Op::AgentState)
            continue;
        EXPECT_NE(call.thread, commandThread);
        EXPECT_EQ(call.request.uid, "agent");
        polls.push_back(call.at);
    }
    ASSERT_GE(polls.size(), 2u);
    EXPECT_GE(polls[1] - polls[0], 450ms);
}

TEST(Backend, TheEndCarriesOutTheExitRequestsOfALateAgent)
{
    Fixture f([](ScriptedAgent& agent) {
        for (int32_t op : {Op::StopClientUpdate, Op::CancelInstall, Op::StopAgent, Op::CancelInstallRepeated})
            agent.Script(op, {Answer{.delayMs = 300}});
    });
    const Game game = SampleGame();
    f.backend->StopClientUpdateWatch();
    f.backend->CancelGameOperation(game);
    f.backend->StopAgent(game);
    const auto start = std::chrono::steady_clock::now();
    f.backend.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, Backend::DrainLimit);
    std::vector<CommandRequest> executed;
    for (const auto& call : f.journal->Calls())
    {
        if (call.request.op != Op::CancelInstallRepeated)
            executed.push_back(call.request);
    }
    ASSERT_EQ(executed.size(), 3u);
    EXPECT_EQ(executed[0].op, Op::StopClientUpdate);
    EXPECT_EQ(executed[0].uid, "client");
    EXPECT_EQ(executed[1].op, Op::CancelInstall);
    EXPECT_EQ(executed[1].uid, "morvek3");
    EXPECT_EQ(executed[2].op, Op::StopAgent);
    EXPECT_EQ(f.journal->InFlight(), 0);
}

TEST(Backend, AHungAgentCannotHoldTheEndLongerThanTheLimit)
{
    Fixture f([](ScriptedAgent& agent) { agent.Script(Op::StopClientUpdate, {Answer{.hang = true}}); });
    const Game game = SampleGame();
    f.backend->StopClientUpdateWatch();
    f.backend->CancelGameOperation(game);
    f.backend->StopAgent(game);
    ASSERT_TRUE(f.journal->WaitUntilHung(1, 2s));
    const auto start = std::chrono::steady_clock::now();
    f.backend.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, Backend::DrainLimit - 100ms);
    EXPECT_LT(took, Backend::DrainLimit + 1s);
    EXPECT_EQ(f.journal->Ops(), (std::vector<int32_t>{Op::StopClientUpdate}));
    // When the agent comes back at last, the command thread leaves without
    // running what the limit left behind.
    f.journal->ReleaseHung();
    ASSERT_TRUE(f.journal->WaitUntilIdle(2s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(f.journal->Ops(), (std::vector<int32_t>{Op::StopClientUpdate}));
}
