// Starts answer_server.py (beside this file) for one test: a loopback HTTP
// server with one fixed answer that records what it received.
#pragma once

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport
{

class AnswerServer
{
public:
    AnswerServer(int status, const std::string& body, int delayFirstMs = 0, int delayedCount = 1)
        : m_folder("tavrenik-answer")
    {
        const std::string script = std::string(TAVRENIK_SOURCE_DIR) + "/tests/backend/agent/answer_server.py";
        const std::string bodyFile = m_folder.path() + "/body";
        std::ofstream(bodyFile, std::ios::binary) << body;
        std::vector<std::string> args{"python3",
                                      script,
                                      m_folder.path() + "/port",
                                      RecordPath(),
                                      std::to_string(status),
                                      bodyFile,
                                      std::to_string(delayFirstMs),
                                      std::to_string(delayedCount)};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        for (int i = 0; i < 200 && m_port == 0; ++i)
        {
            std::ifstream in(m_folder.path() + "/port");
            if (!(in >> m_port))
                m_port = 0;
            if (m_port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~AnswerServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;

    int Port() const { return m_port; }
    std::string Address(const std::string& path = "") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
    }
    std::string RecordPath() const { return m_folder.path() + "/record"; }
    std::vector<nlohmann::json> Record() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(RecordPath());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

private:
    TempFolder m_folder;
    pid_t m_pid = 0;
    int m_port = 0;
};

} // namespace TestSupport
