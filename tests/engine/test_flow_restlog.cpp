// The agent-exchange log is switched by the launcher's own command line: the
// flow controller turns it on with "--restlog" and off without it. Each case
// runs this program again as a child with its own command line, which builds
// a flow controller and then makes one exchange with the agent client.
#include "FakeBackend.h"
#include "TestSupport.h"

#include "backend/AgentClient.h"
#include "engine/FlowController.h"

#include "Tavrenik/Sys/Log.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Ostrane;

namespace
{

const char* const k_folderVariable = "FLOW_RESTLOG_FOLDER";
const char* const k_startVariable = "FLOW_RESTLOG_START_ENABLED";
const char* const k_childTest = "FlowRestLogChild.DISABLED_ExchangeAfterStart";

// A loopback port that nothing listens on: bound to get a free one, then
// closed, so a connection to it is refused at once.
int ClosedPort()
{
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (sock >= 0 && bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (sock >= 0)
        close(sock);
    return port;
}

// Runs this program's child case with the extra arguments and the log
// folder; answers its exit status (-1 when it could not run).
int RunChild(const std::vector<std::string>& extra, const std::string& folder, bool startEnabled)
{
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                      std::string("--gtest_filter=") + k_childTest};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** at = environ; *at; ++at)
        variables.emplace_back(*at);
    variables.push_back(std::string(k_folderVariable) + "=" + folder);
    variables.push_back(std::string(k_startVariable) + "=" + (startEnabled ? "1" : "0"));
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(FlowRestLog, TheCommandLineSwitchesTheAgentExchangeLog)
{
    const struct
    {
        std::vector<std::string> args;
        bool logged;
    } cases[] = {
        {{}, false},
        {{"--restlog"}, true},
        {{"--RestLog"}, true},         // letters compared without regard to case
        {{"--locale=de_DE", "--restlog"}, true},
        {{"--restlogs"}, false},       // the whole argument must match
        {{"--restlog=1"}, false},
        {{"restlog"}, false},
    };
    for (const auto& c : cases)
    {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE("arguments: " + shown);
        TestSupport::TempFolder folder("flow-restlog");
        // The log starts in the other state, so only the flow controller
        // can have set it right.
        ASSERT_EQ(RunChild(c.args, folder.path() + "/", !c.logged), 0);
        const std::filesystem::path log = folder.path() + "/agentclient.log";
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        if (c.logged)
        {
            // The exchange's entry: a refused connection is logged too.
            EXPECT_NE(text.str().find("GET: http://127.0.0.1:"), std::string::npos) << text.str();
            EXPECT_NE(text.str().find("CURL RESULT: 7 HTTP RESULT: 0"), std::string::npos) << text.str();
        }
        else
        {
            EXPECT_EQ(text.str().find("GET: "), std::string::npos) << text.str();
        }
    }
}

// Child side (run only by the case above): the application takes this
// process's real command line; the log class starts in the state the parent
// gives.
TEST(FlowRestLogChild, DISABLED_ExchangeAfterStart)
{
    const char* folder = std::getenv(k_folderVariable);
    if (!folder)
        GTEST_SKIP() << "runs only as a child";
    std::ifstream in("/proc/self/cmdline");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (size_t at = 0; at < all.size();)
    {
        const size_t end = all.find('\0', at);
        words.push_back(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    QCoreApplication app(argc, argv.data());

    const char* start = std::getenv(k_startVariable);
    Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_FOLDER, folder);
    Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_DISABLED, start && *start == '1' ? 0 : 1);

    auto journal = std::make_shared<TestSupport::FakeBackend::Journal>();
    FlowController::SetBackendFactory(
        [journal]() -> std::unique_ptr<BackendInterface> { return std::make_unique<TestSupport::FakeBackend>(journal); });
    {
        FlowController controller;
        AgentClient client("/nonexistent/Agent.exe", "enUS", false);
        std::string answer;
        int code = 0;
        long status = 0;
        EXPECT_FALSE(client.AgentHttpGet("", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/agent", answer,
                                         code, status));
        EXPECT_EQ(code, 7);
        controller.onFSMExit();
    }
    FlowController::SetBackendFactory(nullptr);
}
