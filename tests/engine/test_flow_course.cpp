// Whole courses without a window through the real backend, engine and
// trackers, with a scripted agent: the flow driven through the controller's
// request methods and entered signals as the window drives it, the results
// crossing the command, tracker and message threads.
#include "FlowTestSupport.h"
#include "../backend/support/ScriptedAgent.h"

#include "backend/Backend.h"
#include "backend/Game.h"
#include "engine/FlowController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Ostrane;
using TestSupport::LauncherLogCapture;
using TestSupport::LogLines;
using TestSupport::ScriptedAgent;
using namespace std::chrono_literals;

[[maybe_unused]] static LauncherLogCapture& g_log = LauncherLogCapture::Instance();

namespace
{

using Answer = ScriptedAgent::Answer;
const char* const k_code = "morvek3enUS";

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_engine_flow_course";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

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

struct Course
{
    explicit Course(ApplicationMode mode, const std::function<void(ScriptedAgent&)>& script)
    {
        App();
        GameRegistry::SetCurrentGame(k_code);
        Game* game = GameRegistry::Instance()->GetGame(k_code);
        game->installed = false;
        game->installDirectory.clear();
        game->gameFolder.clear();
        auto agent = std::make_unique<ScriptedAgent>();
        script(*agent);
        journal = agent->GetJournal();
        auto shared = std::make_shared<std::unique_ptr<ScriptedAgent>>(std::move(agent));
        previous = FlowController::SetBackendFactory([shared]() -> std::unique_ptr<BackendInterface> {
            return std::make_unique<Backend>(std::move(*shared));
        });
        controller = std::make_unique<FlowController>();
        controller->SetApplicationMode(mode);
        // The window's answers to the entered signals.
        FlowController* c = controller.get();
        QObject::connect(c, &FlowController::enteredConfigAgentState, c, [c] { c->ConfigureAgent(CurrentGameCopy()); });
        QObject::connect(c, &FlowController::enteredCheckInstalledState, c, [c] { c->CheckInstalled(); });
        QObject::connect(c, &FlowController::enteredCheckAgentState, c, [c] { c->CheckAgent(); });
        QObject::connect(c, &FlowController::enteredCheckOstraneState, c, [c] { c->CheckOstraneUpdate(); });
        QObject::connect(c, &FlowController::enteredGetInstallBlobURLState, c, [c] { c->RequestInstallBlobUrl(); });
        QObject::connect(c, &FlowController::enteredInstallOptionsState, c, [c] { c->RequestInstallOptions(); });
        QObject::connect(c, &FlowController::enteredUpdatingInitState, c, [c] { c->RequestUpdate(); });
        QObject::connect(c, &FlowController::ostraneIsReady, c, [c] { c->OnOstraneReady(); });
        QObject::connect(c, &FlowController::enteredExitState, c, [this] { exited = true; });
        // Taken where it is emitted: a text crossing threads through Qt's own
        // queue is beyond what the thread checker can follow.
        QObject::connect(
            c, &FlowController::fatalErrorOccurred, c,
            [this](QString text) {
                std::lock_guard lock(fatalLock);
                fatal = text.toStdString();
            },
            Qt::DirectConnection);
        mark = LauncherLogCapture::Instance().Mark();
    }
    ~Course()
    {
        if (controller)
        {
            controller->onFSMExit();
            controller.reset();
        }
        FlowController::SetBackendFactory(previous);
    }

    // Runs the event loop until the flow is in the state (or has left it for
    // Exit when the state is Exit).
    bool RunUntil(const std::string& state, std::chrono::milliseconds limit = 8s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (controller->GetFlowEngine()->GetCurrentStateName() == state)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::vector<std::string> Visited()
    {
        std::vector<std::string> states;
        const std::string prefix = "[FiniteStateMachine] Setting State(): newState: ";
        for (const std::string& line : LogLines(LauncherLogCapture::Instance().Since(mark)))
        {
            if (line.rfind(prefix, 0) == 0)
                states.push_back(line.substr(prefix.size()));
        }
        return states;
    }

    std::shared_ptr<ScriptedAgent::Journal> journal;
    FlowController::BackendFactory previous;
    std::unique_ptr<FlowController> controller;
    std::string Fatal()
    {
        std::lock_guard lock(fatalLock);
        return fatal;
    }

    bool exited = false;
    std::mutex fatalLock;
    std::string fatal;
    size_t mark = 0;
};

} // namespace

TEST(FlowCourse, FreshInstallInInstallerModeThenPlay)
{
    Course course(ApplicationModeInstaller, [](ScriptedAgent& agent) {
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
    EXPECT_TRUE(GameRegistry::Instance()->GetGame(k_code)->installed);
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
    Course course(ApplicationModeLauncher, [](ScriptedAgent& agent) {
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
    Course course(ApplicationModeInstaller, [](ScriptedAgent& agent) {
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
