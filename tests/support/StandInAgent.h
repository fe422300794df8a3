// The stand-in agent laid out for a test: a temporary common application
// data folder holding "Vintre.net/Agent/Agent.exe" with the stand-in game
// and a scenario beside it, as the launcher expects to find it. The test
// either lets the launcher start it or starts it itself; the agent's request
// record is read back as JSON objects. Tests that use it define
// STANDIN_AGENT_DIR (the build folder of Agent.exe, which also holds the
// stand-in game and the default scenario) and link nlohmann_json.
#pragma once

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport
{

class StandInAgent
{
public:
    // Lays the agent with the given scenario text (empty: the default one).
    explicit StandInAgent(const std::string& scenario = std::string()) : m_folder("tavrenik-agent")
    {
        namespace fs = std::filesystem;
        const fs::path built = STANDIN_AGENT_DIR;
        fs::create_directories(AgentFolder());
        // Folders of the agent must not be open to others.
        fs::permissions(m_folder.path() + "/Vintre.net", fs::perms::owner_all);
        fs::permissions(AgentFolder(), fs::perms::owner_all);
        fs::copy_file(built / "Agent.exe", AgentPath());
        fs::copy_file(built / "StandInGame", AgentFolder() + "/StandInGame");
        if (scenario.empty())
            fs::copy_file(built / "scenario.json", AgentFolder() + "/scenario.json");
        else
            std::ofstream(AgentFolder() + "/scenario.json") << scenario;
    }
    ~StandInAgent() { Stop(); }
    StandInAgent(const StandInAgent&) = delete;
    StandInAgent& operator=(const StandInAgent&) = delete;

    const std::string& CommonAppData() const { return m_folder.path(); }
    std::string AgentFolder() const { return m_folder.path() + "/Vintre.net/Agent"; }
    std::string AgentPath() const { return AgentFolder() + "/Agent.exe"; }
    std::string InstallRoot() const { return m_folder.path() + "/Games"; }
    std::string RecordPath() const { return AgentFolder() + "/requests.log"; }

    // Writes Agent.dat (a text, so that odd contents can be tried).
    void WritePortFile(const std::string& text) const { std::ofstream(AgentFolder() + "/Agent.dat") << text; }

    // The port from Agent.dat; 0 when none is written yet.
    int Port() const
    {
        std::ifstream in(AgentFolder() + "/Agent.dat");
        int port = 0;
        in >> port;
        return in && port > 0 && port < 65536 ? port : 0;
    }

    // Starts the agent itself (with this folder as the common application
    // data) and waits until it listens; false when it did not come up.
    bool Start(const std::string& locale = "enUS")
    {
        const std::string path = AgentPath();
        const std::string argument = "--locale=" + locale;
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(argument.c_str()), nullptr};
        std::vector<std::string> variables;
        for (char** at = environ; *at; ++at)
            if (std::string(*at).rfind("TAVRENIK_COMMON_APPDATA=", 0) != 0)
                variables.emplace_back(*at);
        variables.push_back("TAVRENIK_COMMON_APPDATA=" + CommonAppData());
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return false;
        for (int i = 0; i < 100; ++i)
        {
            if (Running() && Answers())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Whether a process started by Start is still running.
    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = 0;
            return false;
        }
        return true;
    }

    // Waits until the agent it started ends by itself.
    bool WaitForExit(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 20)
        {
            if (!Running())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !Running();
    }

    // Ends every agent process of this folder that is still running: the one
    // it started and those the launcher started (their pids are in the
    // record's START lines).
    void Stop()
    {
        if (Running())
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = 0;
        }
        for (const nlohmann::json& line : Record())
        {
            if (line.value("method", "") != "START" || !line.contains("pid"))
                continue;
            const pid_t pid = line["pid"].get<int>();
            std::error_code error;
            const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
            if (!error && exe == std::filesystem::path(AgentPath()))
                kill(pid, SIGTERM);
        }
    }

    // The record: one object per line ("method", "path", "auth", "body"; a
    // "START" line for each start of the agent).
    std::vector<nlohmann::json> Record() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(RecordPath());
        std::string line;
        while (std::getline(in, line))
        {
            try
            {
                lines.push_back(nlohmann::json::parse(line));
            }
            catch (const std::exception&)
            {
            }
        }
        return lines;
    }

    // "METHOD path" of every request recorded, START lines left out.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> list;
        for (const nlohmann::json& line : Record())
            if (line.value("method", "") != "START")
                list.push_back(line.value("method", "") + " " + line.value("path", ""));
        return list;
    }

private:
    bool Answers() const
    {
        const int port = Port();
        if (port <= 0)
            return false;
        const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sock < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(sock);
        return connected;
    }

    TempFolder m_folder;
    pid_t m_pid = 0;
};

} // namespace TestSupport
