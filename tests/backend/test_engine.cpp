// The engine with a scripted agent: retargeting of cancels, the follow-up
// rules that start, switch and stop trackers, connection retries, the error
// result that ends every tracker, the destructor's wait, replaced trackers and
// serialised reconnects.
#include "EngineTestSupport.h"
#include "support/ScriptedAgent.h"

#include "backend/Engine.h"

#include <gtest/gtest.h>

using namespace Ostrane;
using TestSupport::ScriptedAgent;
using TestSupport::WaitFor;
using namespace std::chrono_literals;

// The engine log goes to a temporary folder before anything is logged.
[[maybe_unused]] static TestSupport::EngineLog& g_engineLog = TestSupport::EngineLog::Instance();

namespace
{

using Answer = ScriptedAgent::Answer;
const std::string k_uid = "morvek3";

struct Fixture
{
    Fixture()
    {
        auto scripted = std::make_unique<ScriptedAgent>();
        agent = scripted.get();
        journal = scripted->GetJournal();
        engine = std::make_unique<Engine>(std::move(scripted));
    }

    bool Run(int32_t op, const std::string& uid = k_uid)
    {
        CommandRequest request;
        request.op = op;
        request.uid = uid;
        return engine->Execute(request);
    }

    // Every result queued so far.
    std::vector<ResultHolder> TakeResults()
    {
        std::vector<ResultHolder> results;
        ResultHolder holder;
        while (engine->GetResult(holder, 0))
            results.push_back(std::move(holder));
        return results;
    }

    ScriptedAgent* agent;
    std::shared_ptr<ScriptedAgent::Journal> journal;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST(Engine, CancelIsRetargetedByTheTrackerKind)
{
    const struct
    {
        const char* what;
        std::function<void(Fixture&)> setUp; // leaves a tracker of some kind for the uid
        std::string uid;
        int32_t expectOp;      // what the cancel became
        int32_t expectPolling; // what the uid's tracker repeats afterwards (0: no cancel watch)
    } cases[] = {
        {"no tracker", [](Fixture&) {}, k_uid, Op::CancelInstall, Op::CancelInstallRepeated},
        {"install tracker",
         [](Fixture& f) {
             f.agent->Script(Op::InstallForm, {Answer{.accepted = true}});
             f.Run(Op::InstallForm);
         },
         k_uid, Op::CancelInstall, Op::CancelInstallRepeated},
        {"update tracker", [](Fixture& f) { f.Run(Op::Update); }, k_uid, Op::CancelUpdate,
         Op::CancelUpdateRepeated},
        {"agent-state tracker",
         [](Fixture& f) {
             CommandRequest request;
             request.op = Op::AgentState;
             request.uid = k_uid;
             f.engine->HandleCommand(request);
         },
         k_uid, Op::None, 0},
        {"removal tracker", [](Fixture& f) { f.Run(Op::Uninstall); }, k_uid, Op::None, 0},
        {"cancel-install tracker", [](Fixture& f) { f.Run(Op::CancelGameOperation); }, k_uid, Op::None, 0},
        {"cancel-update tracker",
         [](Fixture& f) {
             f.Run(Op::Update);
             f.Run(Op::CancelGameOperation);
         },
         k_uid, Op::None, 0},
        {"launcher-update tracker", [](Fixture& f) { f.Run(Op::CheckLauncherUpdate, ClientUid); }, ClientUid,
         Op::None, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.setUp(f);
        ASSERT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() > 0 || c.expectOp == Op::CancelInstall; }, 2s));
        f.TakeResults();
        const int cancelInstalls = f.journal->Count(Op::CancelInstall);
        const int cancelUpdates = f.journal->Count(Op::CancelUpdate);

        CommandRequest cancel;
        cancel.op = Op::CancelGameOperation;
        cancel.uid = c.uid;
        const bool queued = f.engine->Execute(cancel);
        EXPECT_EQ(cancel.op, c.expectOp);
        EXPECT_EQ(queued, c.expectOp != Op::None);
        if (c.expectOp != Op::None)
        {
            EXPECT_EQ(f.journal->Count(c.expectOp), 1);
            // The cancel is watched by the uid's tracker until it is confirmed.
            EXPECT_TRUE(f.journal->WaitForCount(c.expectPolling, 2, 3s));
        }
        else
        {
            // Only the running watch's own results are queued.
            for (ResultHolder& result : f.TakeResults())
            {
                EXPECT_NE(result->GetOp(), Op::None);
                EXPECT_NE(result->GetOp(), Op::CancelGameOperation);
            }
            // Nothing was sent, and the running watch was left as it was.
            EXPECT_EQ(f.journal->Count(Op::CancelInstall), cancelInstalls);
            EXPECT_EQ(f.journal->Count(Op::CancelUpdate), cancelUpdates);
            EXPECT_EQ(f.journal->Count(Op::None), 1);
            EXPECT_EQ(f.engine->RunningTrackers(), 1);
        }
    }
}

TEST(Engine, FollowUpRulesStartSwitchAndStopTrackers)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<int32_t, std::vector<Answer>>> script;
        int32_t op; // the request executed
        std::string uid;
        int32_t expectPolling; // the op the tracker repeats (None: no tracker)
        bool expectEnds;       // the tracker stops by itself
    } cases[] = {
        {"accepted install form", {{Op::InstallForm, {Answer{.accepted = true}}}}, Op::InstallForm, k_uid,
         Op::InstallProgress, false},
        {"accepted ticket", {{Op::InstallTicket, {Answer{.accepted = true}}}}, Op::InstallTicket, k_uid,
         Op::InstallProgress, false},
        {"refused install form", {}, Op::InstallForm, k_uid, Op::None, false},
        {"install completes",
         {{Op::InstallFolder, {Answer{.accepted = true}}}, {Op::InstallProgress, {Answer{}, Answer{.completed = true}}}},
         Op::InstallFolder, k_uid, Op::InstallProgress, true},
        {"install fails",
         {{Op::InstallLanguages, {Answer{.accepted = true}}}, {Op::InstallProgress, {Answer{.failed = true}}}},
         Op::InstallLanguages, k_uid, Op::InstallProgress, true},
        {"install gone switches to the update",
         {{Op::InstallForm, {Answer{.accepted = true}}}, {Op::InstallProgress, {Answer{.installGone = true}}}},
         Op::InstallForm, k_uid, Op::UpdateProgress, false},
        {"update", {}, Op::Update, k_uid, Op::UpdateProgress, false},
        {"update completes", {{Op::UpdateProgress, {Answer{}, Answer{}, Answer{.completed = true}}}}, Op::Update,
         k_uid, Op::UpdateProgress, true},
        {"removal", {}, Op::Uninstall, k_uid, Op::WatchRemoval, false},
        {"launcher update", {}, Op::CheckLauncherUpdate, ClientUid, Op::LauncherUpdateProgress, false},
        {"launcher update applied", {{Op::LauncherUpdateProgress, {Answer{.completed = true}}}},
         Op::CheckLauncherUpdate, ClientUid, Op::LauncherUpdateProgress, true},
        {"cancel confirmed at once", {{Op::CancelInstall, {Answer{.completed = true}}}}, Op::CancelGameOperation,
         k_uid, Op::CancelInstallRepeated, true},
        {"cancel confirmed by the watch",
         {{Op::CancelInstallRepeated, {Answer{}, Answer{.completed = true}}}}, Op::CancelGameOperation, k_uid,
         Op::CancelInstallRepeated, true},
        {"launch", {}, Op::Launch, k_uid, Op::None, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (const auto& [op, answers] : c.script)
            f.agent->Script(op, answers);
        f.Run(c.op, c.uid);
        if (c.expectPolling == Op::None)
        {
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(f.engine->RunningTrackers(), 0);
            EXPECT_EQ(f.journal->Calls().size(), 1u);
            continue;
        }
        if (c.expectEnds)
        {
            EXPECT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 0; }, 3s));
            const size_t calls = f.journal->Calls().size();
            std::this_thread::sleep_for(600ms);
            EXPECT_EQ(f.journal->Calls().size(), calls);
        }
        else
        {
            EXPECT_TRUE(f.journal->WaitForCount(c.expectPolling, 2, 3s));
            EXPECT_EQ(f.engine->RunningTrackers(), 1);
        }
        for (const auto& call : f.journal->Calls())
        {
            if (call.request.op == c.expectPolling)
            {
                EXPECT_EQ(call.request.uid, c.uid);
            }
        }
        // A cancel confirmed at once may end its watch before the first poll.
        if (std::string(c.what) != "cancel confirmed at once")
        {
            EXPECT_GE(f.journal->Count(c.expectPolling), 1);
        }
    }
}

TEST(Engine, ConnectionFailuresAreRetriedAfterOneReconnect)
{
    Fixture f;
    const size_t mark = TestSupport::EngineLog::Instance().Read().size();
    f.agent->Script(Op::Launch, {Answer{.throwCode = 4}, Answer{.throwCode = 4}, Answer{.throwCode = 4}, Answer{}});
    EXPECT_TRUE(f.Run(Op::Launch));
    EXPECT_EQ(f.journal->Connects(), 1);
    EXPECT_EQ(f.journal->Count(Op::Launch), 4);
    EXPECT_EQ(f.journal->Count(Op::ReconnectAgent), 1);
    const std::string log = TestSupport::EngineLog::Instance().Since(mark);
    EXPECT_EQ(TestSupport::CountOccurrences(log, "EngineException (4)\nscripted failure 4\n"), 3) << log;
    EXPECT_EQ(TestSupport::CountOccurrences(log, "more retries\n"), 3) << log;
    EXPECT_LT(log.find(" 5 more retries\n"), log.find(" 4 more retries\n"));
    EXPECT_LT(log.find(" 4 more retries\n"), log.find(" 3 more retries\n"));
    auto results = f.TakeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].As<LaunchResult>(), nullptr);
    EXPECT_FALSE(results[0]->RequestFailed());
    EXPECT_TRUE(f.engine->IsRunning());
}

TEST(Engine, SixConnectionFailuresGiveTheErrorResultAndEndEveryTracker)
{
    Fixture f;
    f.Run(Op::Update);                        // an update watch
    f.Run(Op::CheckLauncherUpdate, ClientUid); // and the launcher's own
    ASSERT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 2; }, 2s));
    const size_t mark = TestSupport::EngineLog::Instance().Read().size();
    f.agent->Script(Op::Launch, {Answer{.throwCode = 4}});
    EXPECT_FALSE(f.Run(Op::Launch));
    const auto failedAt = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 0; }, 2s));
    EXPECT_LE(std::chrono::steady_clock::now() - failedAt, 500ms);
    EXPECT_FALSE(f.engine->IsRunning());

    EXPECT_EQ(f.journal->Count(Op::Launch), 6);
    EXPECT_EQ(f.journal->Connects(), 1);
    const std::string log = TestSupport::EngineLog::Instance().Since(mark);
    EXPECT_EQ(TestSupport::CountOccurrences(log, "more retries\n"), 5) << log;
    for (const char* line : {" 5 more", " 4 more", " 3 more", " 2 more", " 1 more"})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    int errors = 0;
    for (ResultHolder& result : f.TakeResults())
    {
        if (auto* error = result.As<ErrorResult>())
        {
            ++errors;
            EXPECT_EQ(error->GetException().code(), 4);
            EXPECT_TRUE(error->RequestFailed());
            EXPECT_EQ(error->GetOp(), Op::Launch);
        }
    }
    EXPECT_EQ(errors, 1);
    // Later requests still run; trackers they would start end at once.
    f.Run(Op::Update);
    EXPECT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 0; }, 1s));
    EXPECT_FALSE(f.TakeResults().empty());
}

TEST(Engine, OtherExceptionsAreNotRetried)
{
    for (int32_t code : {1, 3, 5, 6, 7})
    {
        Fixture f;
        f.agent->Script(Op::GamePresence, {Answer{.throwCode = code}});
        EXPECT_FALSE(f.Run(Op::GamePresence));
        EXPECT_EQ(f.journal->Count(Op::GamePresence), 1) << code;
        EXPECT_EQ(f.journal->Connects(), 0) << code;
        auto results = f.TakeResults();
        ASSERT_EQ(results.size(), 1u);
        ASSERT_NE(results[0].As<ErrorResult>(), nullptr);
        EXPECT_EQ(results[0].As<ErrorResult>()->GetException().code(), code);
        EXPECT_FALSE(f.engine->IsRunning());
    }
}

TEST(Engine, AnOperationWithoutAResultQueuesNothing)
{
    Fixture f;
    f.agent->Script(Op::LauncherInfo, {Answer{.produce = false}});
    EXPECT_FALSE(f.Run(Op::LauncherInfo));
    EXPECT_FALSE(f.Run(Op::None));
    EXPECT_EQ(f.journal->Calls().size(), 1u);
    ResultHolder holder;
    EXPECT_FALSE(f.engine->GetResult(holder, 10));
    EXPECT_TRUE(holder.IsEmpty());
}

TEST(Engine, ResultsAreTakenOldestFirstAndAWakeEndsTheWait)
{
    Fixture f;
    f.Run(Op::LauncherInfo);
    f.Run(Op::GamePresence);
    ResultHolder holder;
    // Two results set the auto-reset event once; neither waits for another.
    const auto taking = std::chrono::steady_clock::now();
    ASSERT_TRUE(f.engine->GetResult(holder, 3000));
    EXPECT_EQ(holder->GetOp(), Op::LauncherInfo);
    ASSERT_TRUE(f.engine->GetResult(holder, 3000));
    EXPECT_EQ(holder->GetOp(), Op::GamePresence);
    EXPECT_LT(std::chrono::steady_clock::now() - taking, 1s);

    std::thread waker([&] {
        std::this_thread::sleep_for(100ms);
        f.engine->WakeResultWait();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.engine->GetResult(holder, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    waker.join();
}

TEST(Engine, DestructorWaitsForRunningTrackers)
{
    Fixture f;
    f.agent->Script(Op::UpdateProgress, {Answer{.delayMs = 300}});
    f.Run(Op::Update);
    f.Run(Op::Uninstall, "other");
    ASSERT_TRUE(f.journal->WaitForCount(Op::UpdateProgress, 1, 2s));
    ASSERT_EQ(f.engine->RunningTrackers(), 2);
    f.engine.reset();
    // Nothing runs inside the agent any more, and nothing starts later.
    EXPECT_EQ(f.journal->InFlight(), 0);
    const size_t calls = f.journal->Calls().size();
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(f.journal->Calls().size(), calls);
}

TEST(Engine, AReplacedTrackerLeavesItsSuccessorInTheMap)
{
    Fixture f;
    f.agent->Script(Op::InstallForm, {Answer{.accepted = true}});
    // The first watch's first poll is held inside the agent.
    f.agent->Script(Op::InstallProgress, {Answer{.hang = true}, Answer{}});
    f.agent->Script(Op::CancelInstall, {Answer{.completed = true}});
    f.Run(Op::InstallForm);
    ASSERT_TRUE(f.journal->WaitUntilHung(1, 2s));
    // While it is held, a stop reaches it, and a new watch replaces it.
    CommandRequest stop;
    stop.op = Op::CancelInstall;
    stop.uid = k_uid;
    f.engine->Execute(stop);
    f.Run(Op::InstallForm);
    ASSERT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 2; }, 2s));
    f.journal->ReleaseHung();
    // The first watch ends by its stop flag; the second keeps polling.
    ASSERT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 1; }, 2s));
    const int polls = f.journal->Count(Op::InstallProgress);
    EXPECT_TRUE(f.journal->WaitForCount(Op::InstallProgress, polls + 1, 2s));
    // The successor is still the uid's watch: a stop for the uid reaches it.
    f.engine->Execute(stop);
    EXPECT_TRUE(WaitFor([&] { return f.engine->RunningTrackers() == 0; }, 2s));
}

TEST(Engine, ReconnectsFromSeveralTrackersAreSerialised)
{
    Fixture f;
    f.agent->SetConnectDelay(500);
    f.agent->Script(Op::UpdateProgress, {Answer{.throwCode = 4}, Answer{}});
    f.agent->Script(Op::WatchRemoval, {Answer{.throwCode = 4}, Answer{.produce = false}});
    f.agent->Script(Op::LauncherUpdateProgress, {Answer{.throwCode = 4}, Answer{}});
    f.Run(Op::Update);
    f.Run(Op::Uninstall, "second");
    f.Run(Op::CheckLauncherUpdate, ClientUid);
    ASSERT_TRUE(f.journal->WaitForCount(Op::UpdateProgress, 2, 5s));
    ASSERT_TRUE(f.journal->WaitForCount(Op::WatchRemoval, 2, 5s));
    ASSERT_TRUE(f.journal->WaitForCount(Op::LauncherUpdateProgress, 2, 5s));
    EXPECT_EQ(f.journal->MostConnectsAtOnce(), 1);
    EXPECT_EQ(f.journal->Connects(), 1);
    EXPECT_TRUE(f.engine->IsRunning());
}
