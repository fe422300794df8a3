// Whole courses without a window through the real backend, engine and
// trackers, with a scripted agent: the flow driven through the controller's
// request methods and entered signals as the window drives it, the results
// crossing the command, tracker and message threads.
#include "FlowCourse.h"
#include "../backend/support/ScriptedAgent.h"

#include "backend/Backend.h"
#include "backend/Game.h"
#include "engine/FlowController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Ostrane;
using TestSupport::LauncherLogCapture;
using TestSupport::ScriptedAgent;
using namespace std::chrono_literals;

[[maybe_unused]] static LauncherLogCapture& g_log = LauncherLogCapture::Instance();

namespace
{

using Answer = ScriptedAgent::Answer;
const char* const k_code = "morvek3enUS";

Answer Address(const std::string& address)
{
    Answer answer;
    answer.fill = [address](ResultHolder& holder) {
        auto* url = holder.As<URLResult>();
        url->SetAddress(address);
        url->SetHasAddress(true);
    };
    return answer;
}

Answer Progress(int32_t state, double progress, bool completed)
{
    Answer answer;
    answer.completed = completed;
    answer.fill = [=](ResultHolder& holder) {
        auto* update = holder.As<UpdateProgressResult>();
        update->SetState(state);
        update->SetProgress(progress);
        update->SetThresholds({0.2, 0.5, 1.0});
        update->SetDownloadTotal({100, 200, 300});
        update->SetDownloadCurrent({100 * progress, 200 * progress, 300 * progress});
        update->SetUpdateTotal({100, 200, 300});
        update->SetUpdateCurrent({0, 0, 0});
        update->SetPlayable(progress > 0.5);
    };
    return answer;
}

// A course over the real backend and engine with a scripted agent.
struct ScriptedJournal
{
    std::shared_ptr<ScriptedAgent::Journal> journal;
};

struct ScriptedCourse : ScriptedJournal, TestSupport::Course
{
    ScriptedCourse(ApplicationMode mode, const std::function<void(ScriptedAgent&)>& script)
        : ScriptedJournal(), Course(mode, k_code, Factory(script, journal))
    {
    }
    static FlowController::BackendFactory Factory(const std::function<void(ScriptedAgent&)>& script,
                                                  std::shared_ptr<ScriptedAgent::Journal>& journal)
    {
        auto agent = std::make_shared<std::unique_ptr<ScriptedAgent>>(std::make_unique<ScriptedAgent>());
        script(**agent);
        journal = (*agent)->GetJournal();
        return [agent]() -> std::unique_ptr<BackendInterface> { return std::make_unique<Backend>(std::move(*agent)); };
    }
};

} // namespace

TEST(FlowCourse, FreshInstallInInstallerModeThenPlay)
{
    ScriptedCourse course(ApplicationModeInstaller, [](ScriptedAgent& agent) {
        agent.Script(Op::LauncherInfo, {Address("http://127.0.0.1:9000/version")});
        agent.Script(Op::InstallBlobUrl, {Address("http://127.0.0.1:9000/blobs/")});
        agent.Script(Op::InstallTicket, {Answer{.accepted = true}});
        agent.Script(Op::InstallProgress, {Progress(1001, 0.2, false), Progress(1003, 0.6, false),
                                            Progress(1004, 1.0, true)});
        agent.Script(Op::Launch, {Answer{.fill = [](ResultHolder& h) { h.As<LaunchResult>()->SetLaunched(true); }}});
    });
    course.controller->Start();
    ASSERT_TRUE(course.RunUntil("InstallWelcome")) << course.Fatal();
    course.controller->RequestInstall();
    ASSERT_TRUE(course.RunUntil("InstallOptions"));
    ASSERT_TRUE(course.journal->WaitForCount(Op::InstallForm, 1, 2s));
    course.controller->SubmitInstallTicket(
        {{"game", k_code}, {"target_dir", "C:/Games/Morvek III"}, {"target_language", "\"enUS\""},
         {"replace_install", "false"}});
    ASSERT_TRUE(course.RunUntil("InstallComplete")) << course.Fatal();
    {
        std::lock_guard lock(course.controller->GetFlowEngine()->Lock());
        EXPECT_TRUE(GameRegistry::Instance()->GetGame(k_code)->installed);
    }
    course.controller->RequestPlay();
    ASSERT_TRUE(course.RunUntil("Exit"));
    EXPECT_TRUE(course.exited);
    EXPECT_TRUE(course.Fatal().empty()) << course.Fatal();
    EXPECT_EQ(course.Visited(),
              (std::vector<std::string>{"Init", "ConfigAgent", "InstallerInit", "CheckInstalled", "GetInstallBlobURL",
                                        "InstallWelcome", "InstallOptions", "Installing", "InstallComplete",
                                        "Launching", "Exit"}));
    // The end carries out the exit's requests.
    course.controller->onFSMExit();
    course.controller.reset();
    // (The cancel's own watch polls in between.)
    std::vector<int32_t> ops;
    for (int32_t op : course.journal->Ops())
    {
        if (op != Op::CancelInstallRepeated)
            ops.push_back(op);
    }
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(ops.end() - 3, ops.end()),
              (std::vector<int32_t>{Op::StopClientUpdate, Op::CancelInstall, Op::StopAgent}));
    EXPECT_EQ(course.journal->Count(Op::StopAgent), 1);
    EXPECT_EQ(course.journal->Count(Op::Launch), 1);
}

TEST(FlowCourse, UpdateThenPlayInLauncherMode)
{
    ScriptedCourse course(ApplicationModeLauncher, [](ScriptedAgent& agent) {
        agent.Script(Op::LauncherInfo, {Address("http://127.0.0.1:9000/version")});
        agent.Script(Op::GamePresence, {Answer{.fill = [](ResultHolder& h) {
                         auto* presence = h.As<GamePresentResult>();
                         presence->SetPresent(true);
                         presence->SetCurrentVersion("11503");
                     }}});
        agent.Script(Op::AgentState, {Answer{.completed = true}});
        agent.Script(Op::LauncherUpdateProgress, {Answer{.completed = true}});
        agent.Script(Op::UpdateProgress, {Progress(1003, 0.3, false), Progress(1004, 1.0, true)});
        agent.Script(Op::Launch, {Answer{.fill = [](ResultHolder& h) { h.As<LaunchResult>()->SetLaunched(true); }}});
    });
    course.controller->Start();
    ASSERT_TRUE(course.RunUntil("UpdateComplete")) << course.Fatal();
    course.controller->RequestPlay();
    ASSERT_TRUE(course.RunUntil("Exit"));
    EXPECT_EQ(course.Visited(),
              (std::vector<std::string>{"Init", "ConfigAgent", "LauncherInit", "CheckInstalled", "CheckAgent",
                                        "CheckOstrane", "UpdatingInit", "Updating", "UpdateComplete", "Launching",
                                        "Exit"}));
    EXPECT_TRUE(course.Fatal().empty()) << course.Fatal();
}

TEST(FlowCourse, AnAgentThatIsGoneMidInstallEndsTheFlowWithAFatalError)
{
    ScriptedCourse course(ApplicationModeInstaller, [](ScriptedAgent& agent) {
        agent.Script(Op::LauncherInfo, {Address("http://127.0.0.1:9000/version")});
        agent.Script(Op::InstallBlobUrl, {Address("http://127.0.0.1:9000/blobs/")});
        agent.Script(Op::InstallTicket, {Answer{.accepted = true}});
        agent.Script(Op::InstallProgress, {Progress(1001, 0.2, false), Answer{.throwCode = 4}});
    });
    course.controller->Start();
    ASSERT_TRUE(course.RunUntil("InstallWelcome"));
    course.controller->RequestInstall();
    ASSERT_TRUE(course.RunUntil("InstallOptions"));
    course.controller->SubmitInstallTicket({{"target_dir", "C:/Games"}, {"replace_install", "false"}});
    ASSERT_TRUE(course.RunUntil("Installing"));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (course.Fatal().empty() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(course.Fatal(),
              "A communication error occurred, please restart.  If problems persist contact customer support.");
    // The window answers a fatal error by asking to exit.
    course.controller->RequestExit();
    EXPECT_TRUE(course.RunUntil("Exit"));
    EXPECT_EQ(course.journal->Connects(), 1);
}
