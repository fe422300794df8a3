// Shared by the agent client's tests: the stand-in agent laid into a
// temporary common application data folder, an agent client for it, and the
// agent-exchange log written into a folder of the test's own.
#pragma once

#include "backend/AgentClient.h"

#include "StandInAgent.h"

#include "Tavrenik/Sys/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace AgentLink
{

// Removes the process's exchange-log folder at exit.
struct LogFolderCleanup
{
    ~LogFolderCleanup()
    {
        std::error_code ignored;
        std::filesystem::remove_all("/tmp/tavrenik-agentlog-" + std::to_string(getpid()), ignored);
    }
};
inline LogFolderCleanup g_logFolderCleanup;

class Fixture : public ::testing::Test
{
protected:
    // Lays the stand-in with the scenario; with connect, the client finds,
    // starts and probes it and fetches the token.
    void Lay(const std::string& scenario, bool connect = true)
    {
        agent = std::make_unique<TestSupport::StandInAgent>(scenario);
        setenv("TAVRENIK_COMMON_APPDATA", agent->CommonAppData().c_str(), 1);
        // The log keeps its file open by name: one folder for the whole
        // process, and each test reads what was written after it began.
        logFolder = "/tmp/tavrenik-agentlog-" + std::to_string(getpid()) + "/";
        Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_FOLDER, logFolder.c_str());
        logStart = ExchangeLog(0).size();
        Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_DISABLED, 0);
        client = std::make_unique<Ostrane::AgentClient>(agent->AgentPath(), "enUS", connect);
    }
    void TearDown() override
    {
        client.reset();
        if (agent)
            agent->Stop();
        Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_DISABLED, 1);
        unsetenv("TAVRENIK_COMMON_APPDATA");
    }
    // The exchange log from the start of this test on.
    std::string ExchangeLog(size_t from = std::string::npos) const
    {
        const std::string all = TestSupport::ReadFile(logFolder + "agentclient.log");
        const size_t start = from == std::string::npos ? logStart : from;
        return start < all.size() ? all.substr(start) : std::string();
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++count;
        return count;
    }
    Ostrane::CommandRequest Request(int32_t op, const std::string& uid = "game1",
                                    std::map<std::string, std::string> params = {}) const
    {
        Ostrane::CommandRequest request;
        request.op = op;
        request.uid = uid;
        request.params = std::move(params);
        return request;
    }

    std::unique_ptr<TestSupport::StandInAgent> agent;
    std::unique_ptr<Ostrane::AgentClient> client;
    std::string logFolder;
    size_t logStart = 0;
};

// A small product for the stand-in; extra members go into the product.
inline std::string Scenario(const std::string& product = "", const std::string& root = "")
{
    return R"({ "version": "3.0.0.1", )" + root + R"(
      "products": { "game1": {
        "name": "Game One", "version_program": "g1",
        "install_data_url": "http://127.0.0.1:{port}/data/",
        "install": { "stages": [ {"size": 1000, "speed": 4000}, {"size": 2000, "speed": 8000},
                                 {"size": 3000, "speed": 12000} ], "cancel_seconds": 0 },
        "play_seconds": 1 )" +
           product + R"( } } })";
}

} // namespace AgentLink
