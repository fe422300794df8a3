// The stand-in agent's service: the state of every product (installed or
// not, its files, its running game), the install, update and cancel jobs that
// unfold over time from the scenario, and one answer for each request of the
// agent's HTTP API. Every request is recorded first, then faults of the
// scenario apply, then the token is checked, then the request is answered.
#pragma once

#include "Scenario.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace StandIn
{

struct ServicePaths
{
    std::string agentFolder; // where Agent.exe lies
    std::string recordFile;  // the request record
    std::string stateFile;   // products installed by earlier runs
    std::string gameProgram; // the stand-in game copied into installs
    std::string installRoot; // the only place installs may write to
};

class AgentService
{
public:
    AgentService(Scenario scenario, ServicePaths paths, std::string token);
    ~AgentService();
    AgentService(const AgentService&) = delete;
    AgentService& operator=(const AgentService&) = delete;

    // Binds 127.0.0.1 (port 0: any free port); the bound port or -1.
    int Bind(int port);
    // Serves until DELETE "agent" or Stop.
    void Serve();
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    enum class JobKind
    {
        install,
        update,
        client
    };

    struct Job
    {
        JobKind kind = JobKind::install;
        std::string uid;
        ScenarioJob plan;
        Clock::time_point start;
        std::string gameDir;
        // Evaluated state.
        std::vector<int64_t> done;
        int state = 1001;
        int error = 0;
        std::string message;
        Json requirements;
        bool complete = false;
        bool failed = false;
        bool playable = false;
        double rate = 0.0;
        size_t stagesWritten = 0;
        bool cancelling = false;
        Clock::time_point cancelStart;
        bool reportedComplete = false;
    };

    struct ProductState
    {
        bool installed = false;
        std::string installDir;
        int version = 1;
        std::vector<std::string> files; // written by installs, relative to installDir
        std::string chosenDir;          // the folder of the last form
        std::vector<std::string> selectedLanguages;
        bool conflictPending = false; // the launch conflict of the scenario
        int absentAnswers = 0;        // presence answers that found it absent
        pid_t gamePid = 0;
    };

    struct Answer
    {
        int status = 200;
        std::string body = "{}";
        std::string contentType = "application/json";
    };

    void Dispatch(const httplib::Request& request, httplib::Response& response);
    void Record(const httplib::Request& request, const char* auth);
    bool ApplyFault(const httplib::Request& request, httplib::Response& response, const std::string& path);
    Answer Route(const std::string& method, const std::string& path, const std::string& body);

    Answer AgentState();
    Answer DownloadStatistics();
    Answer InstallForm(const std::string& body);
    Answer FolderCheck(const std::string& uid, const std::string& folder);
    Answer Progress(const std::string& key);
    Answer Cancel(const std::string& key);
    Answer Presence(const std::string& uid);
    Answer Uninstall(const std::string& uid);
    Answer StartUpdate(const std::string& body);
    Answer Launch(const std::string& body);
    Answer Session(const std::string& uid, bool end);
    Answer SetOptions(const std::string& body);
    Answer VersionRecord(const std::string& body);

    Json Form(const ScenarioProduct& plan, ProductState& product, int folderError, int folderWarning);
    int CheckFolder(const std::string& folder, bool replace) const;
    void Evaluate(Job& job);
    void WriteStageFiles(Job& job);
    bool WriteInstallFile(ProductState& product, const std::string& relative, const std::string& content,
                          bool program);
    void RemoveInstalledFiles(ProductState& product);
    void InstallElsewhere(const std::string& uid, ProductState& product);
    void SaveState();
    void LoadState();
    void Tick();
    void ConflictDeleted(const std::string& path);
    bool GameRunning(ProductState& product);
    std::string BaseAddress() const;

    Scenario m_scenario;
    ServicePaths m_paths;
    std::string m_token;
    int m_port = -1;
    Clock::time_point m_started;

    std::mutex m_lock; // guards everything below and the record file
    std::map<std::string, ProductState> m_products;
    std::map<std::string, Job> m_jobs; // "install/<uid>", "update/<uid>"
    std::map<size_t, int> m_faultHits; // per fault: matching requests seen
    bool m_stopping = false;
    bool m_stopRequested = false; // DELETE "agent" was answered
    Clock::time_point m_stopAt;
    std::condition_variable m_stopEvent;

    httplib::Server m_server;
    std::thread m_ticker;
};

} // namespace StandIn
