// Whole courses without a window against the stand-in agent: the real
// backend, engine and agent client, the flow driven through the controller's
// request methods as the window drives it; the agent's record shows what the
// launcher asked for.
#include "FlowCourse.h"
#include "StandInAgent.h"

#include "backend/AgentClient.h"
#include "backend/Backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Ostrane;
using TestSupport::LauncherLogCapture;
using TestSupport::StandInAgent;
using namespace std::chrono_literals;

[[maybe_unused]] static LauncherLogCapture& g_log = LauncherLogCapture::Instance();

namespace
{

const char* const k_code = "morvek3enUS";

std::string Scenario()
{
    return R"({ "version": "3.0.0.1",
      "products": { "morvek3enUS": {
        "name": "Morvek III", "version_program": "bz4",
        "install_data_url": "http://127.0.0.1:{port}/data/",
        "dirname": "Morvek III", "required_space": 6000,
        "default_languages": ["enUS"], "languages": ["enUS", "deDE"],
        "install": { "stages": [ {"size": 1000, "speed": 4000}, {"size": 2000, "speed": 8000},
                                 {"size": 3000, "speed": 12000} ], "cancel_seconds": 0 },
        "play_seconds": 1 } } })";
}

// The same with an install whose first stage takes long, so that the course
// acts while it runs.
std::string SlowInstallScenario()
{
    std::string scenario = Scenario();
    const std::string fast = R"("stages": [ {"size": 1000, "speed": 4000}, {"size": 2000, "speed": 8000},
                                 {"size": 3000, "speed": 12000} ])";
    scenario.replace(scenario.find(fast), fast.size(),
                     R"("stages": [ {"size": 100000, "speed": 1000}, {"size": 2000, "speed": 1000},
                                 {"size": 3000, "speed": 1000} ])");
    return scenario;
}

// The agent is found through the common application data folder.
struct AgentFolder
{
    explicit AgentFolder(const StandInAgent& agent)
    {
        setenv("TAVRENIK_COMMON_APPDATA", agent.CommonAppData().c_str(), 1);
    }
    ~AgentFolder() { unsetenv("TAVRENIK_COMMON_APPDATA"); }
};

struct AgentCourse : AgentFolder, TestSupport::Course
{
    explicit AgentCourse(StandInAgent& agent, ApplicationMode mode = ApplicationModeInstaller)
        : AgentFolder(agent),
          Course(mode, k_code, [&agent]() -> std::unique_ptr<BackendInterface> {
              return std::make_unique<Backend>(std::make_unique<AgentClient>(agent.AgentPath(), "enUS"));
          })
    {
    }
};

// Waits until the install form has filled the game's record, and answers its
// required space; the record is read under the flow lock, as the handlers
// write it on the message thread.
int64_t RequiredSpace(TestSupport::Course& course)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    for (;;)
    {
        {
            std::lock_guard lock(course.controller->GetFlowEngine()->Lock());
            const int64_t space = GameRegistry::Instance()->GetGame(k_code)->requiredSpace;
            if (space != 0 || std::chrono::steady_clock::now() >= until)
                return space;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Installer mode from the start to the submitted ticket: the install form
// arrives (its required space fills the game's record), then the player's
// choices go to the agent.
void BeginInstall(TestSupport::Course& course, const std::string& folder)
{
    course.controller->Start();
    ASSERT_TRUE(course.RunUntil("InstallWelcome", 20s)) << course.Fatal();
    course.controller->RequestInstall();
    ASSERT_TRUE(course.RunUntil("InstallOptions")) << course.Fatal();
    ASSERT_EQ(RequiredSpace(course), 6000) << course.Fatal();
    course.controller->SubmitInstallTicket(
        {{"game", k_code}, {"target_dir", folder}, {"target_language", "\"enUS\""}, {"replace_install", "false"}});
}

// The window answers a fatal error by asking to exit: the flow reaches Exit
// and its end (the exit's requests included) never hangs.
void ExitAfterTheFatalError(TestSupport::Course& course)
{
    course.controller->RequestExit();
    EXPECT_TRUE(course.RunUntil("Exit"));
    const auto start = std::chrono::steady_clock::now();
    course.controller->onFSMExit();
    course.controller.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, Backend::DrainLimit + 1s);
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Position of the first request with that text at or after from.
size_t Find(const std::vector<std::string>& list, const std::string& item, size_t from = 0)
{
    for (size_t i = from; i < list.size(); ++i)
    {
        if (list[i] == item)
            return i;
    }
    return list.size();
}

} // namespace

TEST(FlowWithAgent, InstallerModeFreshInstallThenPlay)
{
    StandInAgent agent(Scenario());
    const std::string folder = agent.InstallRoot() + "/Morvek III";
    {
        AgentCourse course(agent);
        ASSERT_NO_FATAL_FAILURE(BeginInstall(course, folder));
        ASSERT_TRUE(course.RunUntil("InstallComplete", 30s)) << course.Fatal();
        EXPECT_TRUE(std::filesystem::exists(folder));
        {
            std::lock_guard lock(course.controller->GetFlowEngine()->Lock());
            EXPECT_TRUE(GameRegistry::Instance()->GetGame(k_code)->installed);
        }
        course.controller->RequestPlay();
        ASSERT_TRUE(course.RunUntil("Exit", 20s)) << course.Fatal();
        EXPECT_TRUE(course.Fatal().empty()) << course.Fatal();
        EXPECT_EQ(course.Visited(),
                  (std::vector<std::string>{"Init", "ConfigAgent", "InstallerInit", "CheckInstalled",
                                            "GetInstallBlobURL", "InstallWelcome", "InstallOptions", "Installing",
                                            "InstallComplete", "Launching", "Exit"}));
        course.controller->onFSMExit();
        course.controller.reset(); // the end carries out the exit's requests
    }
    const auto requests = agent.Requests();
    const size_t launch = Find(requests, "POST /gamesession");
    ASSERT_LT(launch, requests.size());
    EXPECT_LT(Find(requests, "POST /install"), launch);
    // After the launch: the launcher's update watch stopped, the install
    // cancel (nothing to cancel any more), and the stop of the agent, which
    // leaves the agent running while the game plays.
    const size_t stopWatch = Find(requests, "DELETE /update/client", launch);
    const size_t cancel = Find(requests, std::string("DELETE /install/") + k_code, launch);
    const size_t session = Find(requests, std::string("GET /gamesession/") + k_code, launch);
    EXPECT_LT(stopWatch, cancel);
    EXPECT_LT(cancel, session);
    EXPECT_LT(session, requests.size());
}

TEST(FlowWithAgent, ExitDuringAnInstallCancelsItAndStopsTheAgent)
{
    // A slow install, so that the exit comes while it runs.
    StandInAgent agent(SlowInstallScenario());
    const std::string folder = agent.InstallRoot() + "/Morvek III";
    {
        AgentCourse course(agent);
        ASSERT_NO_FATAL_FAILURE(BeginInstall(course, folder));
        ASSERT_TRUE(course.RunUntil("Installing", 10s)) << course.Fatal();
        course.controller->RequestExit();
        ASSERT_TRUE(course.RunUntil("Exit"));
        course.controller->onFSMExit();
        course.controller.reset();
    }
    const auto requests = agent.Requests();
    EXPECT_TRUE(Contains(requests, "DELETE /update/client"));
    EXPECT_TRUE(Contains(requests, std::string("DELETE /install/") + k_code));
    EXPECT_TRUE(Contains(requests, std::string("GET /gamesession/") + k_code));
    EXPECT_TRUE(Contains(requests, "DELETE /agent"));
}

namespace
{

// The game installed already in a folder of its own, with an update to
// fetch, and the launcher's own update as given.
std::string InstalledScenario(const std::string& root, const std::string& clientUpdate)
{
    return R"({ "version": "3.0.0.1", "install_root": ")" + root + R"(", "client_update": )" + clientUpdate + R"(,
      "products": { "morvek3enUS": {
        "name": "Morvek III", "version_program": "bz4",
        "install_data_url": "http://127.0.0.1:{port}/data/",
        "installed": true, "install_dir": ")" + root + R"(/Morvek III", "current_version": 11503,
        "install": { "stages": [ {"size": 1000, "speed": 4000} ] },
        "update": { "stages": [ {"size": 1000, "speed": 4000}, {"size": 2000, "speed": 8000},
                                {"size": 3000, "speed": 12000} ], "version_after": 11600 },
        "play_seconds": 1 } } })";
}

// The launcher runs from the installed game's folder, which holds the
// stand-in's install manifest naming the game and the game program.
void RunFromGameFolder(const StandInAgent& agent, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(agent.AgentFolder() + "/StandInGame", folder + "/StandInGame");
    std::ofstream(folder + "/.standin-install") << k_code << "\n";
    GameRegistry::Instance()->GetGame(k_code)->gameFolder = folder;
}

} // namespace

TEST(FlowWithAgent, LauncherModeUpdateThenPlay)
{
    TestSupport::TempFolder root("tavrenik-games");
    const std::string folder = root.path() + "/Morvek III";
    StandInAgent agent(InstalledScenario(root.path(), R"({"seconds": 0.2})"));
    {
        AgentCourse course(agent, ApplicationModeLauncher);
        RunFromGameFolder(agent, folder);
        course.controller->Start();
        ASSERT_TRUE(course.RunUntil("UpdateComplete", 30s)) << course.Fatal() << testing::PrintToString(course.Visited());
        course.controller->RequestPlay();
        ASSERT_TRUE(course.RunUntil("Exit", 20s)) << course.Fatal();
        EXPECT_TRUE(course.Fatal().empty()) << course.Fatal();
        const auto visited = course.Visited();
        EXPECT_EQ(visited, (std::vector<std::string>{"Init", "ConfigAgent", "LauncherInit", "CheckInstalled",
                                                     "CheckAgent", "CheckOstrane", "UpdatingInit", "Updating",
                                                     "UpdateComplete", "Launching", "Exit"}));
        course.controller->onFSMExit();
        course.controller.reset();
        GameRegistry::Instance()->GetGame(k_code)->gameFolder.clear();
    }
    const auto requests = agent.Requests();
    EXPECT_LT(Find(requests, "POST /update"), Find(requests, "POST /gamesession"));
    EXPECT_TRUE(Contains(requests, std::string("GET /update/") + k_code));
}

TEST(FlowWithAgent, ACriticalLauncherUpdateAsksForARelaunch)
{
    TestSupport::TempFolder root("tavrenik-games");
    StandInAgent agent(InstalledScenario(root.path(), R"({"seconds": 0.2, "critical": true, "applied": true})"));
    AgentCourse course(agent, ApplicationModeLauncher);
    RunFromGameFolder(agent, root.path() + "/Morvek III");
    std::atomic<int> relaunch{-1};
    std::atomic<bool> ready{false};
    QObject::connect(
        course.controller.get(), &FlowController::relaunchNeeded, course.controller.get(),
        [&](bool critical) { relaunch = critical ? 1 : 0; }, Qt::DirectConnection);
    QObject::connect(
        course.controller.get(), &FlowController::ostraneIsReady, course.controller.get(), [&] { ready = true; },
        Qt::DirectConnection);
    course.controller->Start();
    ASSERT_TRUE(course.RunUntil("CheckOstrane", 20s)) << course.Fatal();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (relaunch == -1 && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(relaunch, 1);
    // A required restart does not let the flow go on to the game's update.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(ready);
    EXPECT_EQ(course.controller->GetFlowEngine()->GetCurrentStateName(), "CheckOstrane");
    course.controller->RequestExit();
    EXPECT_TRUE(course.RunUntil("Exit"));
    course.controller->onFSMExit();
    course.controller.reset();
    GameRegistry::Instance()->GetGame(k_code)->gameFolder.clear();
}

TEST(FlowWithAgent, ALaunchConflictIsRemovedAndTheLaunchRepeated)
{
    TestSupport::TempFolder root("tavrenik-games");
    std::string scenario = InstalledScenario(root.path(), R"({"seconds": 0.2})");
    const std::string play = R"("play_seconds": 1)";
    scenario.replace(scenario.find(play), play.size(),
                     R"("play_seconds": 1, "launch": {"status": 409, "error": 912, "conflict_uri": "/update/morvek3enUS"})");
    StandInAgent agent(scenario);
    {
        AgentCourse course(agent, ApplicationModeLauncher);
        RunFromGameFolder(agent, root.path() + "/Morvek III");
        course.controller->Start();
        ASSERT_TRUE(course.RunUntil("UpdateComplete", 30s)) << course.Fatal();
        course.controller->RequestPlay();
        ASSERT_TRUE(course.RunUntil("Exit", 20s)) << course.Fatal();
        EXPECT_TRUE(course.Fatal().empty()) << course.Fatal();
        course.controller->onFSMExit();
        course.controller.reset();
        GameRegistry::Instance()->GetGame(k_code)->gameFolder.clear();
    }
    const auto requests = agent.Requests();
    const size_t first = Find(requests, "POST /gamesession");
    const size_t removal = Find(requests, "DELETE /update/morvek3enUS", first);
    const size_t second = Find(requests, "POST /gamesession", first + 1);
    EXPECT_LT(first, removal);
    EXPECT_LT(removal, second);
    EXPECT_LT(second, requests.size());
}

TEST(FlowWithAgent, AnAgentThatBreaksOffMidInstallEndsInAFatalErrorAndTheExit)
{
    std::string scenario = SlowInstallScenario();
    // From the second progress poll on, the agent drops every answer.
    scenario.insert(scenario.find(R"("products")"),
                    R"("faults": [ {"method": "GET", "path": "install/morvek3enUS", "from": 2, "count": 0,
                                    "kind": "drop"} ], )");
    StandInAgent agent(scenario);
    AgentCourse course(agent);
    ASSERT_NO_FATAL_FAILURE(BeginInstall(course, agent.InstallRoot() + "/Morvek III"));
    ASSERT_TRUE(course.RunUntil("Installing", 10s)) << course.Fatal();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (course.Fatal().empty() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(course.Fatal(),
              "A communication error occurred, please restart.  If problems persist contact customer support.");
    ExitAfterTheFatalError(course);
}

namespace
{

// The running agent processes of this folder (their pids are in the
// record's START lines).
std::vector<pid_t> AgentProcesses(const StandInAgent& agent)
{
    std::vector<pid_t> pids;
    for (const nlohmann::json& line : agent.Record())
    {
        if (line.value("method", "") != "START" || !line.contains("pid"))
            continue;
        const pid_t pid = line["pid"].get<int>();
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (!error && exe == std::filesystem::path(agent.AgentPath()))
            pids.push_back(pid);
    }
    return pids;
}

// Kills the processes at once (as a crash would) and reaps them; the
// launcher started them, so they are this process's children.
void Kill(const std::vector<pid_t>& pids)
{
    for (const pid_t pid : pids)
    {
        if (kill(pid, SIGKILL) == 0)
        {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
}

size_t Starts(const StandInAgent& agent)
{
    const auto record = agent.Record();
    return static_cast<size_t>(std::count_if(record.begin(), record.end(), [](const nlohmann::json& line)
                                             { return line.value("method", "") == "START"; }));
}

} // namespace

// The agent process dies during the install. The launcher's reconnect starts
// a new agent when it can: that one knows nothing of the install, which the
// flow reports; when no agent can be started, the retries end in the same
// report. Either way the flow reaches Exit in bounded time.
TEST(FlowWithAgent, AnAgentThatDiesMidInstallIsReportedAndTheFlowExits)
{
    const struct
    {
        const char* name;
        bool agentRemains; // whether a new agent can be started
    } cases[] = {{"a new agent starts", true}, {"no agent can be started", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandInAgent agent(SlowInstallScenario());
        AgentCourse course(agent);
        ASSERT_NO_FATAL_FAILURE(BeginInstall(course, agent.InstallRoot() + "/Morvek III"));
        ASSERT_TRUE(course.RunUntil("Installing", 10s)) << course.Fatal();
        ASSERT_EQ(Starts(agent), 1u);
        const std::vector<pid_t> running = AgentProcesses(agent);
        ASSERT_EQ(running.size(), 1u);
        if (!c.agentRemains)
            std::filesystem::remove(agent.AgentPath());
        Kill(running);

        const auto killed = std::chrono::steady_clock::now();
        while (course.Fatal().empty() && std::chrono::steady_clock::now() - killed < 20s)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_LT(std::chrono::steady_clock::now() - killed, 15s);
        EXPECT_EQ(course.Fatal(),
                  "A communication error occurred, please restart.  If problems persist contact customer support.");
        EXPECT_EQ(course.controller->GetFlowEngine()->GetCurrentStateName(), "Installing");
        // The reconnect starts a new agent when it can; only an exchange cut
        // by the death itself (an unknown transfer failure, which is not
        // retried) ends the flow without one.
        const std::string log = g_log.Since(course.mark);
        const bool cut = log.find("EngineException (1)") != std::string::npos;
        if (c.agentRemains && !cut)
        {
            EXPECT_EQ(Starts(agent), 2u) << log;
            EXPECT_NE(log.find("EngineException (7)\nInstall of morvek3enUS is not known to the agent"),
                      std::string::npos)
                << log;
        }
        else
        {
            EXPECT_EQ(Starts(agent), 1u) << log;
            EXPECT_TRUE(cut || log.find("EngineException (4)") != std::string::npos) << log;
        }

        ExitAfterTheFatalError(course);
        if (c.agentRemains)
        {
            // The exit's requests reach the new agent: it is told to stop.
            EXPECT_TRUE(Contains(agent.Requests(), "DELETE /agent"));
        }
    }
}

// The launcher starts finding and starting the agent before it builds its
// windows: the flow controller made afterwards takes that link over, so the
// agent is started once and the flow's first request already carries the
// token. With a test's own backend in place nothing is started.
TEST(FlowWithAgent, TheAgentStartedAheadIsTheOneTheFlowUses)
{
    int made = 0;
    FlowController::BackendFactory own = [&made]() -> std::unique_ptr<BackendInterface>
    {
        ++made;
        return nullptr;
    };
    FlowController::BackendFactory standard = FlowController::SetBackendFactory(own);
    FlowController::StartAgentConnect();
    FlowController::BackendFactory kept = FlowController::SetBackendFactory(standard);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept(), nullptr);
    EXPECT_EQ(made, 1) << "the test's own factory stays in place";

    StandInAgent agent(Scenario());
    {
        AgentFolder folder(agent);
        GameRegistry::SetCurrentGame(k_code);
        FlowController::StartAgentConnect();
        // Course puts the factory back when it ends.
        FlowController::BackendFactory ahead = FlowController::SetBackendFactory(nullptr);
        TestSupport::Course course(ApplicationModeInstaller, k_code, ahead);
        course.controller->Start();
        ASSERT_TRUE(course.RunUntil("InstallWelcome", 20s)) << course.Fatal();
        course.controller->onFSMExit();
        course.controller.reset();
    }
    FlowController::SetBackendFactory(standard);
    std::vector<std::string> seen;
    for (const nlohmann::json& line : agent.Record())
        seen.push_back(line["method"].get<std::string>() + " " + line.value("path", std::string()) + " " +
                       line.value("auth", std::string()));
    ASSERT_GE(seen.size(), 4u) << testing::PrintToString(seen);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("START", 0) == 0; }),
              1)
        << testing::PrintToString(seen);
    EXPECT_EQ(seen[1], "GET /agent none");
    EXPECT_EQ(seen[2], "GET /agent none");
    EXPECT_EQ(seen[3], "GET /game/Client valid");
}
