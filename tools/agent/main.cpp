// Agent.exe, the project's stand-in for the local update agent. Started as
// "Agent.exe --locale=xxXX", it listens on 127.0.0.1 at the port written in
// Agent.dat beside it (0, absent or unusable: a free port, which it then
// writes there), hands out a random token on GET "agent" and plays the
// scenario found in $TAVRENIK_AGENT_SCENARIO or in "scenario.json" beside
// it. Every request goes to the record ($TAVRENIK_AGENT_RECORD, else
// "requests.log" beside it), one JSON object a line.
#include "AgentService.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NewToken()
{
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += digits[device() % 16];
    return token;
}

// Where the launcher's common application data lies (the same rule as the
// launcher's own).
fs::path CommonAppData()
{
    if (const char* value = std::getenv("TAVRENIK_COMMON_APPDATA"); value && *value)
        return value;
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && *value)
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local/share";
}

int ReadPortFile(const fs::path& path)
{
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok)
        return 0;
    char* end = nullptr;
    const long port = std::strtol(text.c_str(), &end, 10);
    return port > 0 && port < 65536 ? static_cast<int>(port) : 0;
}

bool WritePortFile(const fs::path& path, int port)
{
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port;
        if (!out)
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    std::string locale;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind("--locale=", 0) == 0)
            locale = argument.substr(9);
    }
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
    {
        std::fprintf(stderr, "Agent.exe: cannot find its own folder\n");
        return 1;
    }
    const fs::path folder = self.parent_path();

    const char* scenarioVariable = std::getenv("TAVRENIK_AGENT_SCENARIO");
    const fs::path scenarioPath =
        scenarioVariable && *scenarioVariable ? fs::path(scenarioVariable) : folder / "scenario.json";
    bool ok = false;
    const std::string scenarioText = ReadFile(scenarioPath, ok);
    if (!ok)
    {
        std::fprintf(stderr, "Agent.exe: no scenario at %s\n", scenarioPath.c_str());
        return 1;
    }
    StandIn::Scenario scenario;
    std::string reason;
    if (!StandIn::ParseScenario(scenarioText, scenario, reason))
    {
        std::fprintf(stderr, "Agent.exe: scenario %s: %s\n", scenarioPath.c_str(), reason.c_str());
        return 1;
    }

    StandIn::ServicePaths paths;
    paths.agentFolder = folder.string();
    const char* recordVariable = std::getenv("TAVRENIK_AGENT_RECORD");
    paths.recordFile =
        recordVariable && *recordVariable ? recordVariable : (folder / "requests.log").string();
    paths.stateFile = (folder / "Agent.state.json").string();
    paths.gameProgram = (folder / "StandInGame").string();
    fs::path root = scenario.installRoot.empty() ? CommonAppData() / "Games" : fs::path(scenario.installRoot);
    if (root.is_relative())
        root = folder / root;
    fs::create_directories(root, error);
    paths.installRoot = fs::weakly_canonical(root, error).string();

    {
        std::ofstream record(paths.recordFile, std::ios::app);
        record << StandIn::Json{{"method", "START"}, {"path", "--locale=" + locale}, {"pid", getpid()}}.dump()
               << '\n';
    }

    StandIn::AgentService service(std::move(scenario), paths, NewToken());
    const fs::path portFile = folder / "Agent.dat";
    const int wanted = ReadPortFile(portFile);
    const int port = service.Bind(wanted);
    if (port <= 0)
    {
        std::fprintf(stderr, "Agent.exe: cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (port != wanted && !WritePortFile(portFile, port))
    {
        std::fprintf(stderr, "Agent.exe: cannot write %s\n", portFile.c_str());
        return 1;
    }
    service.Serve();
    return 0;
}
