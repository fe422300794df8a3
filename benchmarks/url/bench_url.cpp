// 1000 sequential loopback GETs of a 1 KiB body from a keep-alive server, done
// three ways in the same run: through the URL client (set-up, hand-off to a
// pool worker, completion event), through bare libcurl with one reused easy
// handle, and by the curl program fetching all 1000 addresses in one process
// over one connection. Every round runs the three in a rotating order, so
// that drift in the machine's load hits all alike; the closing lines give the
// client's median time against each of the other two.
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/URL.h"

#include "../support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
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
constexpr int ROUNDS = 7;
using Clock = std::chrono::steady_clock;

// Answers every request of every connection with one 1 KiB body and keeps
// the connection open (HTTP/1.1 keep-alive); one thread per connection.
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
        m_response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(BODY_SIZE) + "\r\n\r\n" +
                     std::string(BODY_SIZE, 'x');
        m_acceptor = std::thread([this] { Accept(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int connection : m_connections)
            shutdown(connection, SHUT_RDWR);
        for (std::thread& thread : m_servers)
            thread.join();
        close(m_listener);
    }

    int Port() const { return m_port; }
    int Connections() const { return m_accepted.load(); }

private:
    void Accept()
    {
        while (!m_stop)
        {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++m_accepted;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.push_back(connection);
            m_servers.emplace_back([this, connection] { Serve(connection); });
        }
    }

    void Serve(int connection)
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            size_t end;
            while ((end = pending.find("\r\n\r\n")) == std::string::npos)
            {
                ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                {
                    close(connection);
                    return;
                }
                pending.append(buffer, static_cast<size_t>(got));
            }
            pending.erase(0, end + 4);
            size_t sent = 0;
            while (sent < m_response.size())
            {
                ssize_t put = send(connection, m_response.data() + sent, m_response.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                {
                    close(connection);
                    return;
                }
                sent += static_cast<size_t>(put);
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_response;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_servers;
    std::thread m_acceptor;
};

LoopbackServer* g_server = nullptr;

std::string Url(int index)
{
    return "http://127.0.0.1:" + std::to_string(g_server->Port()) + "/body/" + std::to_string(index);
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

bool ClientGets(const std::vector<std::string>& urls)
{
    for (const std::string& url : urls)
    {
        WaitingCallback callback;
        if (!Tavrenik::URL::Download(url.c_str(), &callback) || callback.result != 0 ||
            callback.received != BODY_SIZE)
            return false;
    }
    return true;
}

size_t CountBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

bool LibcurlGets(const std::vector<std::string>& urls)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return false;
    size_t received = 0;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    bool ok = true;
    for (const std::string& url : urls)
    {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        ok = ok && curl_easy_perform(easy) == CURLE_OK;
    }
    curl_easy_cleanup(easy);
    return ok && received == BODY_SIZE * urls.size();
}

// The curl program with a config file naming every address and /dev/null as
// each output: one process, one connection.
bool CurlProgramGets(const std::string& config)
{
    const std::string command = "curl --silent --fail --noproxy '*' --config '" + config + "'";
    return std::system(command.c_str()) == 0;
}

std::vector<double> g_client, g_libcurl, g_program; // microseconds per GET, one per round

using BenchSupport::Median;

void BM_ThousandGets(benchmark::State& state)
{
    std::vector<std::string> urls;
    for (int i = 0; i < GETS; ++i)
        urls.push_back(Url(i));
    char configPath[] = "/tmp/tavrenik-bench-url-XXXXXX";
    const int configFile = mkstemp(configPath);
    if (configFile < 0)
    {
        state.SkipWithError("no config file for curl");
        return;
    }
    std::string config;
    for (const std::string& url : urls)
        config += "url = \"" + url + "\"\noutput = \"/dev/null\"\n";
    const bool written = write(configFile, config.data(), config.size()) == static_cast<ssize_t>(config.size());
    close(configFile);

    // Warm-up: connections and caches of each way exist before timing.
    const std::vector<std::string> first(urls.begin(), urls.begin() + 10);
    bool ok = written && ClientGets(first) && LibcurlGets(first);
    struct Way
    {
        std::function<bool()> run;
        std::vector<double>* times;
    };
    Way ways[] = {{[&] { return ClientGets(urls); }, &g_client},
                  {[&] { return LibcurlGets(urls); }, &g_libcurl},
                  {[&] { return CurlProgramGets(configPath); }, &g_program}};
    int round = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 3 && ok; ++k)
        {
            Way& way = ways[(round + k) % 3];
            const auto start = Clock::now();
            ok = way.run();
            way.times->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / GETS);
        }
        ++round;
    }
    unlink(configPath);
    if (!ok)
    {
        state.SkipWithError("a GET failed");
        return;
    }
    state.counters["client_us"] = Median(g_client);
    state.counters["libcurl_us"] = Median(g_libcurl);
    state.counters["curl_us"] = Median(g_program);
    state.counters["connections"] = g_server->Connections();
}
BENCHMARK(BM_ThousandGets)->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    LoopbackServer server;
    if (server.Port() == 0)
    {
        std::fprintf(stderr, "no loopback server\n");
        return 1;
    }
    g_server = &server;
    if (!BenchSupport::RunBenchmarks(argc, argv))
        return 1;
    const double client = Median(g_client);
    if (client > 0)
    {
        std::printf("per GET: client %.1f us, libcurl with one handle %.1f us, curl over one connection %.1f us\n",
                    client, Median(g_libcurl), Median(g_program));
        std::printf("client time / curl time: %.2f\n", client / Median(g_program));
        std::printf("client time / libcurl time: %.2f\n", client / Median(g_libcurl));
    }
    g_server = nullptr;
    return 0;
}
