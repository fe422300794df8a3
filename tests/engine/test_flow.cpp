// The flow with a recording backend: the typical courses driven by results
// as the agent would answer, the exit's requests and signals, the request
// operations, the message thread's end, signals by name, and the result
// handlers' reports, retry caps and texts.
#include "FakeBackend.h"
#include "FlowTestSupport.h"

#include "backend/EngineException.h"
#include "backend/Game.h"
#include "backend/ProductProfiles.h"
#include "engine/FlowController.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTranslator>

#include <gtest/gtest.h>

#include <thread>

using namespace Ostrane;
using TestSupport::FakeBackend;
using TestSupport::LauncherLogCapture;
using TestSupport::LogLines;
using namespace std::chrono_literals;

[[maybe_unused]] static LauncherLogCapture& g_log = LauncherLogCapture::Instance();

namespace
{

const char* const k_code = "morvek3enUS";

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_engine_flow";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Records the name of every signal the flow controller emits, in order, on
// whichever thread emits it.
class SignalRecorder;

class SignalTap : public QObject
{
    Q_OBJECT
public:
    SignalTap(SignalRecorder* recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
public slots:
    void fire();

private:
    SignalRecorder* m_recorder;
    std::string m_name;
};

class SignalRecorder
{
public:
    explicit SignalRecorder(QObject* source)
    {
        const QMetaObject* meta = source->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        {
            if (meta->method(i).methodType() != QMetaMethod::Signal)
                continue;
            auto tap = std::make_unique<SignalTap>(this, meta->method(i).name().toStdString());
            QMetaObject::connect(source, i, tap.get(), tap->metaObject()->indexOfSlot("fire()"),
                                 Qt::DirectConnection);
            m_taps.push_back(std::move(tap));
        }
    }
    void Add(const std::string& name)
    {
        std::lock_guard lock(m_lock);
        m_names.push_back(name);
    }
    std::vector<std::string> Names()
    {
        std::lock_guard lock(m_lock);
        return m_names;
    }
    bool Has(const std::string& name)
    {
        const auto names = Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_names.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<SignalTap>> m_taps;
};

void SignalTap::fire()
{
    m_recorder->Add(m_name);
}

struct Flow
{
    explicit Flow(ApplicationMode mode = ApplicationModeLauncher, bool answerConfigAgent = true)
    {
        App();
        journal = std::make_shared<FakeBackend::Journal>();
        previous = FlowController::SetBackendFactory(
            [j = journal]() -> std::unique_ptr<BackendInterface> { return std::make_unique<FakeBackend>(j); });
        GameRegistry::SetCurrentGame(k_code);
        Game* game = GameRegistry::Instance()->GetGame(k_code);
        game->installed = false;
        game->installedVersion = "11503";
        game->installerDataPath = "E:/Installer Tome 1.vsa";
        game->installDirectory.clear();
        controller = std::make_unique<FlowController>();
        controller->SetApplicationMode(mode);
        recorder = std::make_unique<SignalRecorder>(controller.get());
        if (answerConfigAgent)
        {
            QObject::connect(controller.get(), &FlowController::enteredConfigAgentState,
                             [c = controller.get()] { c->ConfigureAgent(CurrentGameCopy()); });
        }
        logMark = LauncherLogCapture::Instance().Mark();
    }
    ~Flow()
    {
        controller->onFSMExit();
        controller.reset();
        FlowController::SetBackendFactory(previous);
    }

    std::string State() { return controller->GetFlowEngine()->GetCurrentStateName(); }
    std::vector<int32_t> Ops()
    {
        std::lock_guard lock(journal->lock);
        std::vector<int32_t> ops;
        for (const auto& request : journal->requests)
            ops.push_back(request.op);
        return ops;
    }
    std::vector<CommandRequest> Requests()
    {
        std::lock_guard lock(journal->lock);
        return journal->requests;
    }
    void ClearRequests()
    {
        std::lock_guard lock(journal->lock);
        journal->requests.clear();
    }
    // The states entered since the flow was made.
    std::vector<std::string> Visited() { return TestSupport::EnteredStates(logMark); }
    // Starts the flow without its message thread: results go in by Deliver.
    void StartHeadless() { controller->onFSMStart("process command line"); }
    void Deliver(ResultHolder holder) { controller->ProcessResult(holder); }

    std::shared_ptr<FakeBackend::Journal> journal;
    FlowController::BackendFactory previous;
    std::unique_ptr<FlowController> controller;
    std::unique_ptr<SignalRecorder> recorder;
    size_t logMark = 0;
};

CommandRequest Request(int32_t op)
{
    CommandRequest request;
    request.op = op;
    request.uid = k_code;
    return request;
}

ResultHolder Url(int32_t op, const std::string& address)
{
    ResultHolder holder;
    auto* url = URLResult::Create(Request(op), holder);
    url->SetAddress(address);
    url->SetHasAddress(!address.empty());
    return holder;
}

ResultHolder Presence(bool present, bool installing = false)
{
    ResultHolder holder;
    auto* presence = GamePresentResult::Create(Request(Op::GamePresence), holder);
    presence->SetPresent(present);
    presence->SetCurrentVersion("11600");
    presence->SetInstalling(installing);
    if (installing)
        presence->SetMessage("install/morvek3enUS");
    return holder;
}

ResultHolder Progress(int32_t op, int32_t state, bool completed, bool failed = false, double total = 1000)
{
    ResultHolder holder;
    auto* progress = UpdateProgressResult::Create(Request(op), holder);
    progress->SetState(state);
    progress->SetCompleted(completed);
    progress->SetFailed(failed);
    progress->SetProgress(completed ? 1.0 : 0.4);
    progress->SetThresholds({0.2, 0.5, 1.0});
    progress->SetDownloadTotal({total, total, total});
    progress->SetDownloadCurrent({0, 0, 0});
    progress->SetUpdateTotal({0, 0, 0});
    progress->SetUpdateCurrent({0, 0, 0});
    progress->SetPlayable(true);
    return holder;
}

ResultHolder Simple(int32_t op, bool completed)
{
    ResultHolder holder;
    CancelResult::Create(Request(op), holder)->SetCompleted(completed);
    return holder;
}

ResultHolder Launch(bool launched, int32_t error = 0, const std::string& conflict = "")
{
    ResultHolder holder;
    auto* launch = LaunchResult::Create(Request(Op::Launch), holder);
    launch->SetLaunched(launched);
    launch->SetError(error);
    launch->SetMessage(conflict);
    return holder;
}

ResultHolder Install(int32_t op, bool accepted)
{
    ResultHolder holder;
    InstallResult::Create(Request(op), holder)->SetAccepted(accepted);
    return holder;
}

ResultHolder AgentReady()
{
    ResultHolder holder;
    UpdateProgressResult::Create(Request(Op::AgentState), holder)->SetCompleted(true);
    return holder;
}

// Launcher mode up to UpdatingInit: the game is installed.
void ToUpdatingInit(Flow& f)
{
    f.StartHeadless();
    f.Deliver(Url(Op::LauncherInfo, "http://127.0.0.1:9000/version"));
    f.Deliver(Presence(true));
    f.Deliver(AgentReady());
    f.controller->OnOstraneReady();
}

// Installer mode up to Installing: a fresh install was accepted.
void ToInstalling(Flow& f)
{
    f.StartHeadless();
    f.Deliver(Url(Op::LauncherInfo, "http://127.0.0.1:9000/version"));
    f.Deliver(Presence(false));
    f.Deliver(Url(Op::InstallBlobUrl, "http://127.0.0.1:9000/blobs/"));
    f.controller->RequestInstall();
    f.Deliver(Install(Op::InstallTicket, true));
}

} // namespace

TEST(Flow, StartEntersConfigAgentAndLeavesTheLauncherInfoQueued)
{
    Flow f;
    f.controller->Start();
    EXPECT_EQ(f.State(), "LauncherInit");
    EXPECT_EQ(f.Ops(), (std::vector<int32_t>{Op::LauncherInfo}));
    EXPECT_EQ(f.Requests()[0].uid, k_code);
    EXPECT_TRUE(f.recorder->Has("enteredConfigAgentState"));
    // InstallerInit and LauncherInit have no signal of their own.
    EXPECT_FALSE(f.recorder->Has("enteredLauncherInitState"));
    // Only Init lists the start action.
    f.controller->GetFlowEngine()->Apply("process command line");
    EXPECT_EQ(f.State(), "LauncherInit");
}

TEST(Flow, TypicalCourses)
{
    const struct
    {
        const char* what;
        ApplicationMode mode;
        std::function<void(Flow&)> drive;
        std::vector<std::string> visited;
        std::vector<int32_t> ops;
    } cases[] = {
        {"fresh install in installer mode", ApplicationModeInstaller,
         [](Flow& f) {
             ToInstalling(f);
             f.Deliver(Progress(Op::InstallProgress, 1003, false));
             f.Deliver(Progress(Op::InstallProgress, 1004, true));
             f.controller->RequestPlay();
             f.Deliver(Launch(true));
         },
         {"Init", "ConfigAgent", "InstallerInit", "CheckInstalled", "GetInstallBlobURL", "InstallWelcome",
          "InstallOptions", "Installing", "InstallComplete", "Launching", "Exit"},
         {13, 20, 26, 23, 4}},
        {"update, then play", ApplicationModeLauncher,
         [](Flow& f) {
             ToUpdatingInit(f);
             f.Deliver(Progress(Op::UpdateProgress, 1003, false));
             f.Deliver(Progress(Op::UpdateProgress, 1004, true));
             f.controller->RequestPlay();
             f.Deliver(Launch(true));
         },
         {"Init", "ConfigAgent", "LauncherInit", "CheckInstalled", "CheckAgent", "CheckOstrane", "UpdatingInit",
          "Updating", "UpdateComplete", "Launching", "Exit"},
         {13, 20, 26, 23, 4}},
        {"nothing to update, play", ApplicationModeLauncher,
         [](Flow& f) {
             ToUpdatingInit(f);
             f.Deliver(Progress(Op::UpdateProgress, 1004, true));
             f.controller->RequestPlay();
             f.Deliver(Launch(true));
         },
         {"Init", "ConfigAgent", "LauncherInit", "CheckInstalled", "CheckAgent", "CheckOstrane", "UpdatingInit",
          "UpdateSkipped", "Launching", "Exit"},
         {13, 20, 26, 23, 4}},
        {"exit while updating cancels the update first", ApplicationModeLauncher,
         [](Flow& f) {
             ToUpdatingInit(f);
             f.Deliver(Progress(Op::UpdateProgress, 1003, false));
             f.controller->RequestExit();
             f.Deliver(Simple(Op::CancelUpdate, true));
         },
         {"Init", "ConfigAgent", "LauncherInit", "CheckInstalled", "CheckAgent", "CheckOstrane", "UpdatingInit",
          "Updating", "Canceling", "Exit"},
         {13, 23, 26, 23, 4}},
        {"cancelled install goes back to the options", ApplicationModeInstaller,
         [](Flow& f) {
             ToInstalling(f);
             f.controller->RequestCancelInstall();
             f.Deliver(Simple(Op::CancelInstallRepeated, true));
         },
         {"Init", "ConfigAgent", "InstallerInit", "CheckInstalled", "GetInstallBlobURL", "InstallWelcome",
          "InstallOptions", "Installing", "Canceling", "InstallOptions"},
         {13, 23}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Flow f(c.mode);
        c.drive(f);
        EXPECT_EQ(f.Visited(), c.visited);
        EXPECT_EQ(f.Ops(), c.ops);
    }
}

TEST(Flow, ExitQueuesItsThreeRequestsAndSignalsTheEndFirst)
{
    Flow f;
    f.StartHeadless();
    f.recorder->Clear();
    f.ClearRequests();
    f.controller->RequestExit();
    EXPECT_EQ(f.State(), "Exit");
    const auto requests = f.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].op, Op::StopClientUpdate);
    EXPECT_EQ(requests[0].uid, "client");
    EXPECT_EQ(requests[1].op, Op::CancelGameOperation);
    EXPECT_EQ(requests[1].uid, k_code);
    EXPECT_EQ(requests[2].op, Op::StopAgent);
    EXPECT_EQ(requests[2].uid, k_code);
    EXPECT_EQ(f.recorder->Names(), (std::vector<std::string>{"fsmExit", "enteredExitState"}));
}

TEST(Flow, ConfigureAgentChecksTheGameFolderOnlyWhenThereIsOne)
{
    {
        Flow f(ApplicationModeLauncher, false);
        f.StartHeadless();
        f.controller->ConfigureAgent(CurrentGameCopy());
        EXPECT_EQ(f.State(), "LauncherInit");
        EXPECT_EQ(f.Ops(), (std::vector<int32_t>{Op::LauncherInfo}));
    }
    {
        Flow f(ApplicationModeInstaller, false);
        GameRegistry::Instance()->GetGame(k_code)->gameFolder = "C:/Games/Morvek III";
        f.StartHeadless();
        f.controller->ConfigureAgent(CurrentGameCopy());
        GameRegistry::Instance()->GetGame(k_code)->gameFolder.clear();
        EXPECT_EQ(f.State(), "ConfigAgent");
        ASSERT_EQ(f.Requests().size(), 1u);
        EXPECT_EQ(f.Requests()[0].op, Op::ConfigureInstallFolder);
        EXPECT_EQ(f.Requests()[0].params.at("install_dir"), "C:/Games/Morvek III");
        // The accepted folder posts the mode's action.
        ResultHolder accepted;
        ConfigAgentResult::Create(Request(Op::ConfigureInstallFolder), accepted);
        f.Deliver(std::move(accepted));
        EXPECT_EQ(f.State(), "InstallerInit");
    }
    {
        Flow f(ApplicationModeInstaller, false);
        QString fatal;
        QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { fatal = t; });
        ResultHolder refused;
        ConfigAgentResult::Create(Request(Op::ConfigureInstallFolder), refused)->SetError(800);
        f.Deliver(std::move(refused));
        EXPECT_TRUE(fatal.endsWith("cannot be installed from a folder that has one of the following characters: "
                                   "*><|?\""))
            << fatal.toStdString();
    }
}

TEST(Flow, SignalsByNameOnlyWhenDeclared)
{
    Flow f;
    FlowController::EmitSignalByName(f.controller.get(), "enteredInitState()");
    FlowController::EmitSignalByName(f.controller.get(), "noSuchSignal()");
    EXPECT_TRUE(f.recorder->Names().empty());
    FlowController::EmitSignalByName(f.controller.get(), "showUI( )");
    EXPECT_EQ(f.recorder->Names(), (std::vector<std::string>{"showUI"}));
}

TEST(Flow, RequestOperationsQueueTheirRequests)
{
    using Params = std::map<std::string, std::string>;
    GameRegistry::SetCurrentGame(k_code);
    ASSERT_NE(GameRegistry::Instance()->GetGame(k_code), nullptr);
    const struct
    {
        const char* what;
        std::function<void(FlowController&)> call;
        int32_t op;
        std::string uid;
        Params params;
    } cases[] = {
        {"CheckInstalled", [](FlowController& c) { c.CheckInstalled(); }, 15, k_code, {}},
        {"CheckAgent", [](FlowController& c) { c.CheckAgent(); }, 2, "agent", {}},
        {"CheckOstraneUpdate", [](FlowController& c) { c.CheckOstraneUpdate(); }, 30, "client", {}},
        {"RequestInstallBlobUrl", [](FlowController& c) { c.RequestInstallBlobUrl(); }, 14, "client",
         {{"queryURL", "http://127.0.0.1:9000/version"}, {"productName", CurrentProductSpecific()->shortCode()}}},
        {"RequestInstallOptions", [](FlowController& c) { c.RequestInstallOptions(); }, 6, k_code,
         {{"blob_url", GameRegistry::Instance()->GetGame(k_code)->installDataAddress}}},
        {"SubmitInstallTicket", [](FlowController& c) { c.SubmitInstallTicket({{"target_dir", "D:/x"}}); }, 5, k_code,
         {{"target_dir", "D:/x"}}},
        {"SetInstallLanguages", [](FlowController& c) { c.SetInstallLanguages({"enUS", "deDE"}); }, 7, k_code,
         {{"languages", "enUS,deDE"}}},
        {"UpdateInstallFolder", [](FlowController& c) { c.UpdateInstallFolder("F:/Games", true); }, 8, k_code,
         {{"folder", "F:/Games"}, {"replace", "true"}}},
        {"RequestUpdate", [](FlowController& c) { c.RequestUpdate(); }, 19, k_code, {}},
        {"RequestConnectionInfo", [](FlowController& c) { c.RequestConnectionInfo(); }, 27, k_code, {}},
        {"RequestDownloaderPreferences", [](FlowController& c) { c.RequestDownloaderPreferences(); }, 28, "", {}},
        {"SetDownloaderPreferences", [](FlowController& c) { c.SetDownloaderPreferences(true, false, true, true); },
         29, "",
         {{"p2penable", "true"},
          {"ignorespeedtest", "false"},
          {"backfillwhileplaying", "true"},
          {"backfillafterquitting", "true"}}},
        {"ResetGamePreferences", [](FlowController& c) { c.ResetGamePreferences(); }, -1, "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Flow f;
        LauncherInfo::Instance()->SetQueryUrl("http://127.0.0.1:9000/version");
        c.call(*f.controller);
        const auto requests = f.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].op, c.op);
        EXPECT_EQ(requests[0].uid, c.uid);
        EXPECT_EQ(requests[0].params, c.params);
    }
}

TEST(Flow, TheMessageThreadDispatchesUntilTheExit)
{
    Flow f;
    f.controller->Start();
    ASSERT_EQ(f.State(), "LauncherInit");
    {
        std::lock_guard lock(f.journal->lock);
        f.journal->results.push_back(Url(Op::LauncherInfo, "http://127.0.0.1:9000/version"));
    }
    f.journal->changed.notify_all();
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (f.State() != "CheckInstalled" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(f.State(), "CheckInstalled");

    const auto stop = std::chrono::steady_clock::now();
    f.controller->onFSMExit();
    // A result that arrives after the stop is not dispatched.
    {
        std::lock_guard lock(f.journal->lock);
        f.journal->results.push_back(Presence(true));
    }
    f.journal->changed.notify_all();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(f.State(), "CheckInstalled");
    f.controller.reset(); // joins the message thread
    EXPECT_LT(std::chrono::steady_clock::now() - stop, 3s);
    f.controller = std::make_unique<FlowController>(); // for the fixture's end
}

TEST(Flow, ErrorResultsGiveTheInternalOrTheCommunicationText)
{
    const QString internal =
        "An internal error occurred, please restart.  If problems persist contact customer support.";
    const QString communication =
        "A communication error occurred, please restart.  If problems persist contact customer support.";
    for (int32_t code : {1, 3, 4, 5, 6, 7})
    {
        Flow f;
        QString text;
        QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { text = t; });
        CommandRequest request = Request(Op::Launch);
        request.failed = true;
        ResultHolder holder;
        ErrorResult::Create(request, holder)->SetException(EngineException(code, "failure"));
        const size_t mark = LauncherLogCapture::Instance().Mark();
        f.Deliver(std::move(holder));
        EXPECT_EQ(text, code == 5 ? internal : communication) << code;
        EXPECT_NE(LauncherLogCapture::Instance().Since(mark).find("EngineException (" + std::to_string(code) +
                                                                   ")\nfailure\n"),
                  std::string::npos);
    }
    Flow f;
    QString text;
    QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { text = t; });
    f.Deliver(ResultHolder());
    EXPECT_EQ(text, communication);
}

TEST(Flow, UpdatingStateInUpdatingInitShowsTheWindowMovesOnAndShowsPatchNotes)
{
    Flow f;
    ToUpdatingInit(f);
    f.recorder->Clear();
    QString notes;
    QObject::connect(f.controller.get(), &FlowController::showPatchNotes, [&](QString v) { notes = v; });
    f.Deliver(Progress(Op::UpdateProgress, 1003, false));
    EXPECT_EQ(f.State(), "Updating");
    const auto names = f.recorder->Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "showUI");
    auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(position("enteredUpdatingState"), position("gameUpdateProgressed"));
    EXPECT_LT(position("gameUpdateProgressed"), position("showPatchNotes"));
    EXPECT_LT(position("showPatchNotes"), position("gameIsPlayable"));
    EXPECT_EQ(notes, "11600");
    EXPECT_FALSE(f.recorder->Has("installCompleted")); // installed already
}

TEST(Flow, ProgressWithZeroTotalsUpdatesOnlyTheImpededSignals)
{
    Flow f;
    ToUpdatingInit(f);
    f.recorder->Clear();
    f.Deliver(Progress(Op::UpdateProgress, 1150, false, false, 0));
    EXPECT_EQ(f.recorder->Names(), (std::vector<std::string>{"updateImpeded"}));
    f.recorder->Clear();
    f.Deliver(Progress(Op::UpdateProgress, 1000, false, false, 0));
    EXPECT_EQ(f.recorder->Names(), (std::vector<std::string>{"updateNotImpeded"}));
    EXPECT_EQ(f.State(), "UpdatingInit");
}

TEST(Flow, AFailedInstallIsAnErrorBeforeTheFirstInstallAndFatalAfter)
{
    for (bool installed : {false, true})
    {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        Flow f(ApplicationModeInstaller);
        int sounds = 0;
        auto previousHook = FlowController::SetFailureSoundHook([&](const char* name, int volume) {
            EXPECT_STREQ(name, ":InstallFailed.wav");
            EXPECT_EQ(volume, 100);
            ++sounds;
        });
        ToInstalling(f);
        GameRegistry::Instance()->GetGame(k_code)->installed = installed;
        f.recorder->Clear();
        ResultHolder failed = Progress(Op::InstallProgress, 901, false, true);
        failed->SetError(901);
        f.Deliver(std::move(failed));
        EXPECT_EQ(sounds, 1);
        EXPECT_EQ(f.recorder->Has("errorOccurred"), !installed);
        EXPECT_EQ(f.recorder->Has("fatalErrorOccurred"), installed);
        EXPECT_EQ(f.State(), installed ? "Installing" : "Canceling");
        FlowController::SetFailureSoundHook(previousHook);
    }
}

TEST(Flow, LaunchFailures)
{
    const struct
    {
        const char* what;
        int32_t error;
        std::string conflict;
        bool fatal;
        const char* text;
    } cases[] = {
        {"already running", 409, "/gamesession/morvek3enUS", true, "Game is already running."},
        {"failed to execute", 911, "/x", true, "Game failed to launch."},
        {"refused without a conflict address", 912, "", true, "Game failed to launch."},
        {"a conflict to remove", 912, "/install/morvek3enUS", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Flow f;
        QString fatal;
        QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { fatal = t; });
        f.Deliver(Launch(false, c.error, c.conflict));
        EXPECT_EQ(fatal, c.fatal ? QString(c.text) : QString());
        const auto requests = f.Requests();
        if (c.fatal)
            EXPECT_TRUE(requests.empty());
        else
        {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].op, Op::ResolveLaunchConflict);
            EXPECT_EQ(requests[0].params.at("conflictUri"), c.conflict);
        }
    }
}

TEST(Flow, RetriesAfterRemovedConflictsAreBounded)
{
    {
        SCOPED_TRACE("launch conflict");
        Flow f;
        QString fatal;
        QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { fatal = t; });
        for (int attempt = 0; attempt <= FlowController::RetryLimit; ++attempt)
        {
            f.Deliver(Launch(false, 912, "/install/morvek3enUS"));
            f.Deliver(Simple(Op::ResolveLaunchConflict, true));
        }
        EXPECT_EQ(fatal, "Game failed to launch.");
        int conflicts = 0, launches = 0;
        for (const auto& request : f.Requests())
        {
            conflicts += request.op == Op::ResolveLaunchConflict;
            launches += request.op == Op::Launch;
        }
        EXPECT_EQ(conflicts, FlowController::RetryLimit);
        EXPECT_EQ(launches, FlowController::RetryLimit + 1);
    }
    {
        SCOPED_TRACE("presence conflict");
        Flow f;
        QString fatal;
        QObject::connect(f.controller.get(), &FlowController::fatalErrorOccurred, [&](QString t) { fatal = t; });
        for (int attempt = 0; attempt <= FlowController::RetryLimit; ++attempt)
            f.Deliver(Presence(false, true));
        int conflicts = 0;
        for (const auto& request : f.Requests())
            conflicts += request.op == Op::ResolvePresenceConflict;
        EXPECT_EQ(conflicts, FlowController::RetryLimit);
        EXPECT_FALSE(fatal.isEmpty());
    }
    {
        SCOPED_TRACE("archive path");
        Flow f;
        QString error;
        QObject::connect(f.controller.get(), &FlowController::errorOccurred, [&](QString t) { error = t; });
        for (int attempt = 0; attempt <= FlowController::RetryLimit; ++attempt)
        {
            ResultHolder holder = Install(Op::InstallForm, false);
            holder.As<InstallResult>()->SetSectionError("tome_path", 702);
            f.Deliver(std::move(holder));
        }
        int resubmits = 0;
        for (const auto& request : f.Requests())
            resubmits += request.op == Op::InstallForm;
        EXPECT_EQ(resubmits, FlowController::RetryLimit);
        EXPECT_EQ(error, "Unknown Tome Path Error( 702 )");
    }
}

TEST(Flow, ArchivePathErrorTexts)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {800, "The path to the installer tome E:/Installer Tome 1.vsa has one of the following invalid characters: "
              "*><|?\""},
        {802, "The disc was ejected.  We could not find: E:/Installer Tome 1.vsa"},
        {806, "You do not have permissions to read the installer tome file: E:/Installer Tome 1.vsa"},
        {807, "Missing installer tome file: E:/Installer Tome 1.vsa"},
        {801, "Unknown Tome Path Error( 801 )"},
        {805, "Unknown Tome Path Error( 805 )"},
    };
    for (const auto& c : cases)
    {
        Flow f;
        QString error;
        QObject::connect(f.controller.get(), &FlowController::errorOccurred, [&](QString t) { error = t; });
        ResultHolder holder = Install(Op::InstallForm, false);
        holder.As<InstallResult>()->SetSectionError("tome_path", c.code);
        f.Deliver(std::move(holder));
        EXPECT_EQ(error, c.text) << c.code;
        EXPECT_TRUE(f.recorder->Has("installSetupErrorOccurred"));
        ASSERT_EQ(f.Ops(), (std::vector<int32_t>{Op::GamePresence})) << c.code;
    }
}

// Installer mode: the game turns up installed when the install options are
// asked for, so the archive error leads to the reinstall welcome; Uninstall
// there goes back to the install options, whether the agent removed the game
// or refused to (then the player is told).
TEST(Flow, ArchiveErrorForAnInstalledGameThenUninstall)
{
    const struct
    {
        const char* what;
        bool removed;
        bool installedAfter;
        QString error;
    } cases[] = {
        {"removed", true, false, QString()},
        {"refused", false, true, QStringLiteral("The game could not be uninstalled.")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Flow f(ApplicationModeInstaller);
        QStringList errors;
        QObject::connect(f.controller.get(), &FlowController::errorOccurred, [&](QString t) { errors << t; });
        f.StartHeadless();
        f.Deliver(Url(Op::LauncherInfo, "http://127.0.0.1:9000/version"));
        f.Deliver(Presence(false));
        f.Deliver(Url(Op::InstallBlobUrl, "http://127.0.0.1:9000/blobs/"));
        f.controller->RequestInstall();
        ASSERT_EQ(f.State(), "InstallOptions");
        ResultHolder form = Install(Op::InstallForm, false);
        form.As<InstallResult>()->SetSectionError("tome_path", 807);
        f.Deliver(std::move(form));
        f.Deliver(Presence(true));
        ASSERT_EQ(f.State(), "PlayWelcome");
        Game* game = GameRegistry::Instance()->GetGame(k_code);
        EXPECT_TRUE(game->installed);
        errors.clear();
        f.ClearRequests();

        f.controller->RequestUninstall();
        EXPECT_EQ(f.State(), "Uninstalling");
        EXPECT_EQ(f.Ops(), (std::vector<int32_t>{Op::Uninstall}));
        ResultHolder removal;
        RemoveResult::Create(Request(Op::Uninstall), removal)->SetCompleted(c.removed);
        f.Deliver(std::move(removal));
        EXPECT_EQ(f.State(), "InstallOptions");
        EXPECT_EQ(game->installed, c.installedAfter);
        EXPECT_EQ(errors.isEmpty() ? QString() : errors.join("|"), c.error);
        const auto log = LogLines(LauncherLogCapture::Instance().Since(f.logMark));
        EXPECT_TRUE(std::find(log.begin(), log.end(), "[FlowController] Uninstalling game. ") != log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "[FlowController] The agent did not uninstall the game.") !=
                      log.end(),
                  !c.removed);
        EXPECT_EQ(f.Visited(),
                  (std::vector<std::string>{"Init", "ConfigAgent", "InstallerInit", "CheckInstalled",
                                            "GetInstallBlobURL", "InstallWelcome", "InstallOptions", "PlayWelcome",
                                            "Uninstalling", "InstallOptions"}));
    }
}

TEST(Flow, ErrorCodeTexts)
{
    App();
    const char* const tail = " If problems persist contact customer support.";
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {900, "Failed To Read."},
        {901, "Failed To Write."},
        {902, "Failed To Download."},
        {903, "File or Folder Locked."},
        {904, "Failed To Set Permissions."},
        {905, "Failed To Create Thread."},
        {906, "Decryption Error."},
        {907, "An unknown error( 907 ) has occurred; please restart."},
        {909, "An unknown error( 909 ) has occurred; please restart."},
        {910, "Source File Mismatch."},
        {911, "Failed to Execute."},
        {0, "An unknown error( 0 ) has occurred; please restart."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlowController::ErrorCodeText(c.code), QString(c.text) + tail) << c.code;
}

TEST(Flow, TextsAreTranslatedInTheFlowsContext)
{
    App();
    const struct
    {
        const char* locale;
        const char* text;
    } cases[] = {
        {"de_DE", "Lesen fehlgeschlagen. Falls das Problem bestehen bleibt, wenden Sie sich an den Kundendienst."},
        {"fr_FR", "Échec de la lecture. Si le problème persiste, contactez le service client."},
        {"zh_CN", "读取失败。 如果问题仍然存在，请联系客户支持。"},
        {"en_US", "Failed To Read. If problems persist contact customer support."},
    };
    for (const auto& c : cases)
    {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/loc/%1.qm").arg(c.locale))) << c.locale;
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(FlowController::ErrorCodeText(900), QString::fromUtf8(c.text)) << c.locale;
        QCoreApplication::removeTranslator(&translator);
    }
}

#include "test_flow.moc"
