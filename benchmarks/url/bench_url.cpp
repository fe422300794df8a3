// Sequential loopback GETs of a 1 KiB body: through the URL client (set-up,
// hand-off to a pool worker, completion event) and through a bare libcurl
// easy handle per GET, against the same small in-process server. Each runs
// five times, interleaved at random so that drift in the machine's load hits
// both alike; the closing line gives the ratio of the medians.
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/URL.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr size_t BODY_SIZE = 1024;
constexpr int GETS = 1000;

// Answers every connection with one 1 KiB body, then closes it.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 64) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(BODY_SIZE) +
                     "\r\nConnection: close\r\n\r\n" + std::string(BODY_SIZE, 'x');
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }

    int Port() const { return m_port; }

private:
    void Serve()
    {
        while (!m_stop)
        {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            size_t sent = 0;
            while (sent < m_response.size())
            {
                ssize_t put =
                    send(connection, m_response.data() + sent, m_response.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<size_t>(put);
            }
            close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_response;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

LoopbackServer* g_server = nullptr;

std::string BodyUrl()
{
    return "http://127.0.0.1:" + std::to_string(g_server->Port()) + "/body";
}

// A caller that waits for its answer, as the agent probe does.
class WaitingCallback : public Tavrenik::URL::DownloadCallback
{
public:
    WaitingCallback() { Tavrenik::Lock::EventCreate(m_done); }
    ~WaitingCallback() override { Tavrenik::Lock::EventDestroy(m_done); }

    bool UseDirectConnection() override { return true; }
    bool WaitsForCompletion() override { return true; }
    void WaitForCompletion() override { Tavrenik::Lock::EventWait(m_done); }
    bool OnData(const char*, uint32_t size) override
    {
        received += size;
        return true;
    }
    void OnComplete(uint32_t code) override
    {
        result = code;
        Tavrenik::Lock::EventSet(m_done);
    }

    size_t received = 0;
    uint32_t result = 0xFFFFFFFF;

private:
    Tavrenik::Lock::Event m_done{};
};

void BM_ClientGet(benchmark::State& state)
{
    std::string url = BodyUrl();
    for (auto _ : state)
    {
        WaitingCallback callback;
        if (!Tavrenik::URL::Download(url.c_str(), &callback) || callback.result != 0 ||
            callback.received != BODY_SIZE)
        {
            state.SkipWithError("client GET failed");
            break;
        }
    }
}

size_t CountBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

void BM_BareCurlGet(benchmark::State& state)
{
    std::string url = BodyUrl();
    for (auto _ : state)
    {
        size_t received = 0;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (code != CURLE_OK || received != BODY_SIZE)
        {
            state.SkipWithError("bare GET failed");
            break;
        }
    }
}

BENCHMARK(BM_ClientGet)->Iterations(GETS)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlGet)->Iterations(GETS)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Keeps the real time per GET of each run for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_perGet[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                               static_cast<double>(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    double Median(const std::string& name) const
    {
        auto found = m_perGet.find(name);
        if (found == m_perGet.end() || found->second.empty())
            return 0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> m_perGet;
};

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Interleaved repetitions unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    argc = count;
    argv = arguments.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    LoopbackServer server;
    if (server.Port() == 0)
    {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    g_server = &server;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double client = reporter.Median("BM_ClientGet");
    double bare = reporter.Median("BM_BareCurlGet");
    if (client > 0 && bare > 0)
        std::printf("median time per GET, client / bare libcurl: %.1f us / %.1f us = %.2fx\n", client * 1e6,
                    bare * 1e6, client / bare);
    benchmark::Shutdown();
    g_server = nullptr;
    return 0;
}
