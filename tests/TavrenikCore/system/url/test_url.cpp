// Tests of the URL download client against a loopback Python server
// (http_fixture.py) that records every request it receives.
#include "Tavrenik/Sys/URL.h"
#include "system/url/Request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using namespace Tavrenik::URL;
using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* LAST_MODIFIED = "Wed, 21 Oct 2015 07:28:00 GMT";
constexpr const char* FIXTURE = TAVRENIK_SOURCE_DIR "/tests/TavrenikCore/system/url/http_fixture.py";

// The fixture's body bytes.
std::string Pattern(size_t size, size_t start = 0)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(((start + i) * 31 + 7) & 0xFF);
    return bytes;
}

std::string MakeTempDir()
{
    std::string base = std::filesystem::temp_directory_path() / "tavrenik-url-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        return {};
    return name.data();
}

// Transfers must not wander off to a proxy the machine happens to have set.
void ClearProxyEnvironment()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

class LoopbackServer
{
public:
    explicit LoopbackServer(std::vector<std::string> extraArguments = {})
    {
        m_dir = MakeTempDir();
        if (m_dir.empty())
            return;
        std::vector<std::string> arguments = {"python3", FIXTURE, "--dir", m_dir};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
        {
            m_pid = -1;
            return;
        }
        for (int attempt = 0; attempt < 1000 && m_port == 0; ++attempt)
        {
            std::ifstream portFile(m_dir + "/port");
            if (!(portFile >> m_port))
                std::this_thread::sleep_for(20ms);
        }
    }

    ~LoopbackServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    bool Running() const { return m_port != 0; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    const std::string& Dir() const { return m_dir; }

    // Every request received so far, oldest first.
    std::vector<Json> Requests() const
    {
        std::vector<Json> requests;
        std::ifstream log(m_dir + "/requests.jsonl");
        std::string line;
        while (std::getline(log, line))
            if (!line.empty())
                requests.push_back(Json::parse(line));
        return requests;
    }

private:
    std::string m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Header lines of a recorded request with the given name (any case).
std::vector<std::string> HeaderValues(const Json& request, const std::string& name)
{
    std::vector<std::string> values;
    for (const Json& header : request["headers"])
        if (strcasecmp(header[0].get<std::string>().c_str(), name.c_str()) == 0)
            values.push_back(header[1].get<std::string>());
    return values;
}

std::optional<std::string> Header(const Json& request, const std::string& name)
{
    std::vector<std::string> values = HeaderValues(request, name);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

int HeaderIndex(const Json& request, const std::string& name)
{
    int index = 0;
    for (const Json& header : request["headers"])
    {
        if (strcasecmp(header[0].get<std::string>().c_str(), name.c_str()) == 0)
            return index;
        ++index;
    }
    return -1;
}

// A callback that sends what its fields say and records every slot call, the
// thread it came on and what the answer brought.
class RecordingCallback : public DownloadCallback
{
public:
    // What to send.
    const char* method = nullptr; // null: the base behaviour
    const char* postData = nullptr;
    const char* contentType = nullptr;
    const char* ifModifiedSince = nullptr;
    int64_t rangeFirst = -1;
    int64_t rangeLast = -1;
    const char* cookieName = nullptr;
    const char* cookieData = nullptr;
    bool disableCookies = false;
    bool direct = false;
    bool wantsBody = true;
    bool waits = false;
    uint32_t timeoutMs = 10000;
    int stopAtPiece = 0;   // OnData returns false on this piece (1-based; 0 never)
    int cancelAtPiece = 0; // IsCancelled returns true after this piece

    struct Call
    {
        std::string name;
        bool onCallerThread;
    };

    const char* GetIfModifiedSince() override { return Note("GetIfModifiedSince"), ifModifiedSince; }
    bool WantsBody() override { return Note("WantsBody"), wantsBody; }
    void OnLastModified(const char* text) override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("OnLastModified");
        lastModified = text;
    }
    void OnContentLength(uint64_t length) override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("OnContentLength");
        contentLength = length;
    }
    void OnResponseStarted() override { Note("OnResponseStarted"); }
    void OnStatusCode(uint32_t status) override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("OnStatusCode");
        statuses.push_back(status);
    }
    uint32_t GetTimeoutMs() override { return Note("GetTimeoutMs"), timeoutMs; }
    void GetRange(int64_t& first, int64_t& last) override
    {
        Note("GetRange");
        first = rangeFirst;
        last = rangeLast;
    }
    bool IsCancelled() override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("IsCancelled");
        return cancelAtPiece != 0 && pieces >= cancelAtPiece;
    }
    bool WaitsForCompletion() override { return Note("WaitsForCompletion"), waits; }
    void WaitForCompletion() override
    {
        Note("WaitForCompletion");
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return completions > 0; });
    }
    const char* GetPostData() override { return Note("GetPostData"), postData; }
    const char* GetContentType() override { return Note("GetContentType"), contentType; }
    const char* GetMethod() override
    {
        Note("GetMethod");
        return method != nullptr ? method : DownloadCallback::GetMethod();
    }
    bool UseDirectConnection() override { return Note("UseDirectConnection"), direct; }
    void GetCookie(const char*& name, const char*& data) override
    {
        Note("GetCookie");
        name = cookieName;
        data = cookieData;
    }
    bool DisableCookies() override { return Note("DisableCookies"), disableCookies; }
    bool OnData(const char* buffer, uint32_t size) override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("OnData");
        data.append(buffer, size);
        ++pieces;
        return stopAtPiece == 0 || pieces < stopAtPiece;
    }
    void OnComplete(uint32_t code) override
    {
        std::lock_guard lock(m_mutex);
        NoteLocked("OnComplete");
        result = code;
        ++completions;
        m_changed.notify_all();
    }

    bool WaitDone(std::chrono::milliseconds limit = 20s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return completions > 0; });
    }

    // Names of the calls made off the caller's thread, in order.
    std::vector<std::string> WorkerCalls()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> names;
        for (const Call& call : calls)
            if (!call.onCallerThread)
                names.push_back(call.name);
        return names;
    }
    std::vector<std::string> CallerCalls()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> names;
        for (const Call& call : calls)
            if (call.onCallerThread)
                names.push_back(call.name);
        return names;
    }
    size_t CallCount()
    {
        std::lock_guard lock(m_mutex);
        return calls.size();
    }
    int Count(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const Call& call : calls)
            count += call.name == name;
        return count;
    }

    // What came back (read after WaitDone).
    std::vector<Call> calls;
    std::vector<uint32_t> statuses;
    std::string data;
    std::optional<std::string> lastModified;
    std::optional<uint64_t> contentLength;
    int pieces = 0;
    int completions = 0;
    uint32_t result = 0xFFFFFFFF;

private:
    void Note(const char* name)
    {
        std::lock_guard lock(m_mutex);
        NoteLocked(name);
    }
    void NoteLocked(const char* name) { calls.push_back({name, std::this_thread::get_id() == m_caller}); }

    std::thread::id m_caller = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

bool IsReplySlot(const std::string& name)
{
    return name == "OnResponseStarted" || name == "OnStatusCode" || name == "OnLastModified" ||
           name == "OnContentLength" || name == "OnData" || name == "IsCancelled" || name == "OnComplete";
}

class UrlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ClearProxyEnvironment();
        s_server = new LoopbackServer();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->Running()) << "the loopback fixture did not start"; }

    static std::string Url(const std::string& path) { return s_server->Url(path); }
    static std::vector<Json> Requests() { return s_server->Requests(); }

    // Runs one download to its end; returns the requests it caused.
    static std::vector<Json> Fetch(const std::string& url, RecordingCallback& callback)
    {
        size_t before = Requests().size();
        EXPECT_TRUE(Download(url.c_str(), &callback)) << url;
        EXPECT_TRUE(callback.WaitDone()) << url;
        std::vector<Json> all = Requests();
        return std::vector<Json>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    static LoopbackServer* s_server;
};

LoopbackServer* UrlTest::s_server = nullptr;

// ---------------------------------------------------------------------------
// Result codes

TEST(UrlResultMap, StatusAndTransferCodes)
{
    struct StatusCase
    {
        uint32_t status;
        uint32_t result;
    };
    for (StatusCase c : std::vector<StatusCase>{{200, DOWNLOAD_SUCCESS},
                                                {206, DOWNLOAD_SUCCESS},
                                                {299, DOWNLOAD_SUCCESS},
                                                {0, DOWNLOAD_FAILED},
                                                {199, DOWNLOAD_FAILED},
                                                {300, DOWNLOAD_FAILED},
                                                {304, DOWNLOAD_NOT_MODIFIED},
                                                {400, DOWNLOAD_BAD_REQUEST},
                                                {401, DOWNLOAD_FAILED},
                                                {403, DOWNLOAD_FORBIDDEN},
                                                {404, DOWNLOAD_NOT_FOUND},
                                                {500, DOWNLOAD_FAILED}})
        EXPECT_EQ(ResultFromStatus(c.status), c.result) << c.status;

    struct CodeCase
    {
        CURLcode code;
        uint32_t result;
    };
    for (CodeCase c : std::vector<CodeCase>{{CURLE_COULDNT_RESOLVE_HOST, DOWNLOAD_HOST_NOT_RESOLVED},
                                            {CURLE_COULDNT_RESOLVE_PROXY, DOWNLOAD_HOST_NOT_RESOLVED},
                                            {CURLE_COULDNT_CONNECT, DOWNLOAD_CANNOT_CONNECT},
                                            {CURLE_OPERATION_TIMEDOUT, DOWNLOAD_TIMEOUT},
                                            {CURLE_PARTIAL_FILE, DOWNLOAD_FAILED},
                                            {CURLE_PEER_FAILED_VERIFICATION, DOWNLOAD_FAILED},
                                            {CURLE_UNSUPPORTED_PROTOCOL, DOWNLOAD_FAILED},
                                            {CURLE_TOO_MANY_REDIRECTS, DOWNLOAD_FAILED},
                                            {CURLE_GOT_NOTHING, DOWNLOAD_FAILED},
                                            {CURLE_RECV_ERROR, DOWNLOAD_FAILED}})
        EXPECT_EQ(ResultFromTransferCode(c.code), c.result) << curl_easy_strerror(c.code);
}

// ---------------------------------------------------------------------------
// Requests that cannot start

TEST_F(UrlTest, AddressesThatCannotStartFailAtOnceWithoutCompletion)
{
    std::string port = std::to_string(s_server->Port());
    std::vector<std::optional<std::string>> addresses = {
        std::nullopt,
        "",
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + port + "/body",
        "gopher://127.0.0.1:" + port + "/",
        "127.0.0.1:" + port + "/body",
        "http://",
        "http://127.0.0.1:" + port + "/a b",
        "http://127.0.0.1:" + port + "/x\r\nX-Injected: 1",
    };
    size_t before = Requests().size();
    for (const std::optional<std::string>& address : addresses)
    {
        RecordingCallback callback;
        EXPECT_FALSE(Download(address ? address->c_str() : nullptr, &callback)) << address.value_or("(null)");
        EXPECT_FALSE(callback.WaitDone(50ms)) << address.value_or("(null)");
        for (const std::string& name : callback.WorkerCalls())
            ADD_FAILURE() << name << " called for " << address.value_or("(null)");
        for (const std::string& name : callback.CallerCalls())
            EXPECT_FALSE(IsReplySlot(name)) << name << " called for " << address.value_or("(null)");
    }
    EXPECT_FALSE(Download(Url("/body").c_str(), nullptr));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Requests().size(), before);
}

TEST_F(UrlTest, HeaderAndCookieTextsThatWouldSplitAreRefused)
{
    struct Case
    {
        const char* what;
        void (*apply)(RecordingCallback&);
    };
    std::vector<Case> cases = {
        {"If-Modified-Since",
         [](RecordingCallback& c) { c.ifModifiedSince = "Wed, 21 Oct 2015\r\nX-Injected: 1"; }},
        {"content type",
         [](RecordingCallback& c)
         {
             c.postData = "body";
             c.contentType = "text/plain\nX-Injected: 1";
         }},
        {"method", [](RecordingCallback& c) { c.method = "GET\r\nX-Injected: 1"; }},
    };
    // Cookie names and data that would end the header line, add a second
    // cookie or break the cookie engine's record.
    const struct
    {
        const char* name;
        const char* data;
    } cookies[] = {
        {"a\r\nX-Injected", "1"}, {"session", "1\nX-Injected: 1"}, {"session", "v; injected=1"},
        {"a;injected", "1"},       {"session", "v\x01w"},           {"session", "v\tw"},
        {"a\x7F", "1"},
    };
    size_t before = Requests().size();
    auto refused = [](RecordingCallback& callback, const std::string& what)
    {
        EXPECT_FALSE(Download(Url("/body?size=4").c_str(), &callback)) << what;
        EXPECT_FALSE(callback.WaitDone(50ms)) << what;
        EXPECT_TRUE(callback.WorkerCalls().empty()) << what;
    };
    for (const Case& c : cases)
    {
        RecordingCallback callback;
        c.apply(callback);
        refused(callback, c.what);
    }
    for (const auto& cookie : cookies)
    {
        RecordingCallback callback;
        callback.cookieName = cookie.name;
        callback.cookieData = cookie.data;
        refused(callback, std::string("cookie ") + cookie.name + "=" + cookie.data);
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Requests().size(), before);
}

// ---------------------------------------------------------------------------
// The shape of requests

TEST_F(UrlTest, PlainGetSendsOnlyTheUserAgentOfItsOwn)
{
    RecordingCallback callback;
    std::vector<Json> sent = Fetch(Url("/body?size=10"), callback);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "GET");
    EXPECT_EQ(sent[0]["target"], "/body?size=10");
    EXPECT_EQ(sent[0]["body"], "");
    EXPECT_EQ(HeaderValues(sent[0], "User-Agent"), std::vector<std::string>{"Tavrenik Web Client"});
    EXPECT_EQ(Header(sent[0], "Host"), "127.0.0.1:" + std::to_string(s_server->Port()));
    for (const char* absent : {"Content-Type", "Content-Length", "If-Modified-Since", "Range", "Cookie"})
        EXPECT_EQ(Header(sent[0], absent), std::nullopt) << absent;
    EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(callback.data, Pattern(10));
}

TEST_F(UrlTest, PostSendsBodyWithContentTypeThenLength)
{
    const char* body =
        "<version program=\"Morvek\"><record program=\"Vnet\" component=\"Win\" version=\"1\" /></version>";
    for (const char* type : {static_cast<const char*>(nullptr), "text/xml; charset=utf-8"})
    {
        RecordingCallback callback;
        callback.postData = body;
        callback.contentType = type;
        std::vector<Json> sent = Fetch(Url("/body?size=3"), callback);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "POST");
        EXPECT_EQ(sent[0]["body"], body);
        EXPECT_EQ(HeaderValues(sent[0], "Content-Type"),
                  std::vector<std::string>{type != nullptr ? type : "text/html"});
        EXPECT_EQ(HeaderValues(sent[0], "Content-Length"),
                  std::vector<std::string>{std::to_string(strlen(body))});
        EXPECT_LT(HeaderIndex(sent[0], "Content-Type"), HeaderIndex(sent[0], "Content-Length"));
        EXPECT_EQ(HeaderValues(sent[0], "User-Agent"), std::vector<std::string>{"Tavrenik Web Client"});
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
        EXPECT_EQ(callback.data, Pattern(3));
    }
}

TEST_F(UrlTest, HeadReportsStatusAndHeadersWithoutBody)
{
    RecordingCallback callback;
    callback.wantsBody = false;
    std::vector<Json> sent = Fetch(Url("/body?size=5000"), callback);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "HEAD");
    EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(callback.statuses, std::vector<uint32_t>{200});
    EXPECT_EQ(callback.lastModified, LAST_MODIFIED);
    EXPECT_EQ(callback.contentLength, 5000u);
    EXPECT_EQ(callback.WorkerCalls(),
              (std::vector<std::string>{"OnResponseStarted", "OnStatusCode", "OnLastModified",
                                        "OnContentLength", "WantsBody", "OnComplete"}));
}

TEST_F(UrlTest, IfModifiedSinceIsSentAndNotModifiedEndsWithoutData)
{
    RecordingCallback unchanged;
    unchanged.ifModifiedSince = LAST_MODIFIED;
    std::vector<Json> sent = Fetch(Url("/ims"), unchanged);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(HeaderValues(sent[0], "If-Modified-Since"), std::vector<std::string>{LAST_MODIFIED});
    EXPECT_EQ(unchanged.result, DOWNLOAD_NOT_MODIFIED);
    EXPECT_EQ(unchanged.statuses, std::vector<uint32_t>{304});
    EXPECT_EQ(unchanged.Count("OnData"), 0);
    EXPECT_EQ(unchanged.lastModified, std::nullopt);

    RecordingCallback changed;
    changed.ifModifiedSince = "Mon, 01 Jan 2001 00:00:00 GMT";
    sent = Fetch(Url("/ims"), changed);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(HeaderValues(sent[0], "If-Modified-Since"),
              std::vector<std::string>{"Mon, 01 Jan 2001 00:00:00 GMT"});
    EXPECT_EQ(changed.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(changed.data, "fresh rules");
    EXPECT_EQ(changed.lastModified, LAST_MODIFIED);
}

TEST_F(UrlTest, RangeHeaderUnlessBothEndsAreMinusOne)
{
    struct Case
    {
        int64_t first, last;
        std::optional<std::string> header;
        uint32_t status;
        std::string body;
    };
    std::vector<Case> cases = {
        {-1, -1, std::nullopt, 200, Pattern(64)},
        {5, 10, "bytes=5-10", 206, Pattern(6, 5)},
        {-1, 5, "bytes=-1-5", 200, Pattern(64)},
        {0, -1, "bytes=0--1", 200, Pattern(64)},
    };
    for (const Case& c : cases)
    {
        RecordingCallback callback;
        callback.rangeFirst = c.first;
        callback.rangeLast = c.last;
        std::vector<Json> sent = Fetch(Url("/range"), callback);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Header(sent[0], "Range"), c.header) << c.first << "," << c.last;
        EXPECT_EQ(callback.statuses, std::vector<uint32_t>{c.status}) << c.first << "," << c.last;
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
        EXPECT_EQ(callback.data, c.body) << c.first << "," << c.last;
    }
}

TEST_F(UrlTest, CookieGoesToItsHostOnly)
{
    std::string port = std::to_string(s_server->Port());
    {
        RecordingCallback callback;
        callback.cookieName = "session";
        callback.cookieData = "abc123";
        std::vector<Json> sent = Fetch(Url("/body?size=4"), callback);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(HeaderValues(sent[0], "Cookie"), std::vector<std::string>{"session=abc123"});
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
    }
    {
        RecordingCallback callback;
        callback.cookieName = "session";
        callback.cookieData = "abc123";
        callback.disableCookies = true;
        std::vector<Json> sent = Fetch(Url("/body?size=4"), callback);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Header(sent[0], "Cookie"), std::nullopt);
    }
    {
        // Redirected on the same host: the cookie goes along.
        RecordingCallback callback;
        callback.cookieName = "session";
        callback.cookieData = "abc123";
        std::vector<Json> sent = Fetch(Url("/redirect?to=/body%3Fsize%3D4"), callback);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(HeaderValues(sent[0], "Cookie"), std::vector<std::string>{"session=abc123"});
        EXPECT_EQ(HeaderValues(sent[1], "Cookie"), std::vector<std::string>{"session=abc123"});
    }
    {
        // Redirected to another host name (same loopback server): it does not.
        RecordingCallback callback;
        callback.cookieName = "session";
        callback.cookieData = "abc123";
        std::vector<Json> sent =
            Fetch(Url("/redirect?to=http://localhost:" + port + "/body%3Fsize%3D4"), callback);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(HeaderValues(sent[0], "Cookie"), std::vector<std::string>{"session=abc123"});
        EXPECT_EQ(Header(sent[1], "Host"), "localhost:" + port);
        EXPECT_EQ(Header(sent[1], "Cookie"), std::nullopt);
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
        EXPECT_EQ(callback.data, Pattern(4));
    }
}

TEST_F(UrlTest, DirectConnectionIgnoresTheSystemProxy)
{
    // The system proxy is the fixture itself, so a proxied request shows up
    // there with an absolute target.
    std::string proxy = "http://127.0.0.1:" + std::to_string(s_server->Port());
    setenv("http_proxy", proxy.c_str(), 1);
    RecordingCallback viaProxy;
    std::vector<Json> proxied = Fetch(Url("/body?size=2"), viaProxy);
    RecordingCallback direct;
    direct.direct = true;
    std::vector<Json> straight = Fetch(Url("/body?size=2"), direct);
    ClearProxyEnvironment();

    ASSERT_EQ(proxied.size(), 1u);
    EXPECT_EQ(proxied[0]["target"], Url("/body?size=2"));
    EXPECT_EQ(viaProxy.result, DOWNLOAD_SUCCESS);
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_EQ(straight[0]["target"], "/body?size=2");
    EXPECT_EQ(direct.result, DOWNLOAD_SUCCESS);
}

// ---------------------------------------------------------------------------
// Answers

TEST_F(UrlTest, StatusTable)
{
    struct Case
    {
        uint32_t status;
        uint32_t result;
    };
    std::vector<Case> cases = {
        {200, DOWNLOAD_SUCCESS},      {201, DOWNLOAD_SUCCESS},     {206, DOWNLOAD_SUCCESS},
        {304, DOWNLOAD_NOT_MODIFIED}, {400, DOWNLOAD_BAD_REQUEST}, {403, DOWNLOAD_FORBIDDEN},
        {404, DOWNLOAD_NOT_FOUND},    {500, DOWNLOAD_FAILED},      {503, DOWNLOAD_FAILED}};
    for (const Case& c : cases)
    {
        RecordingCallback callback;
        Fetch(Url("/status?code=" + std::to_string(c.status)), callback);
        EXPECT_EQ(callback.result, c.result) << c.status;
        EXPECT_EQ(callback.statuses, std::vector<uint32_t>{c.status});
        bool success = c.result == DOWNLOAD_SUCCESS;
        // Failed answers are never read, and their headers not reported.
        EXPECT_EQ(callback.data, success ? "status body" : "") << c.status;
        EXPECT_EQ(callback.lastModified.has_value(), success) << c.status;
        EXPECT_EQ(callback.contentLength.has_value(), success) << c.status;
        EXPECT_EQ(callback.completions, 1);
    }
}

TEST_F(UrlTest, RedirectIsFollowedAndOnlyTheFinalStatusIsSeen)
{
    RecordingCallback callback;
    std::vector<Json> sent = Fetch(Url("/redirect?to=/body%3Fsize%3D100"), callback);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["target"], "/body?size=100");
    EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(callback.statuses, std::vector<uint32_t>{200});
    EXPECT_EQ(callback.data, Pattern(100));
    EXPECT_EQ(callback.contentLength, 100u);

    RecordingCallback interim;
    Fetch(Url("/interim"), interim);
    EXPECT_EQ(interim.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(interim.statuses, std::vector<uint32_t>{200});
    EXPECT_EQ(interim.data, "after interim");
}

TEST_F(UrlTest, RedirectToAnotherSchemeIsRefused)
{
    for (std::string target :
         {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + std::to_string(s_server->Port()) + "/x"})
    {
        RecordingCallback callback;
        std::vector<Json> sent = Fetch(Url("/redirect?to=" + target), callback);
        EXPECT_EQ(sent.size(), 1u) << target;
        EXPECT_EQ(callback.result, DOWNLOAD_FAILED) << target;
        EXPECT_EQ(callback.Count("OnData"), 0) << target;
        EXPECT_EQ(callback.completions, 1);
    }
}

TEST_F(UrlTest, BodiesArriveWholeInPieces)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{2 * 16416 + 5}, size_t{1} << 20})
    {
        RecordingCallback callback;
        Fetch(Url("/body?size=" + std::to_string(size)), callback);
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS) << size;
        EXPECT_EQ(callback.contentLength, size);
        EXPECT_TRUE(callback.data == Pattern(size)) << size << " bytes, got " << callback.data.size();
        if (size == 0)
        {
            EXPECT_EQ(callback.Count("OnData"), 0);
        }
        EXPECT_EQ(callback.Count("IsCancelled"), callback.Count("OnData"));
    }

    RecordingCallback chunked;
    Fetch(Url("/chunked"), chunked);
    EXPECT_EQ(chunked.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(chunked.data, "first,second,third");
    EXPECT_EQ(chunked.contentLength, std::nullopt);
}

TEST_F(UrlTest, RedirectsNotFollowedToTheirEndReportTheLastStatus)
{
    const std::string port = std::to_string(s_server->Port());
    for (const std::string& path : {std::string("/loop"), std::string("/redirect?to=file:///etc/passwd"),
                                    "/redirect?to=ftp://127.0.0.1:" + port + "/x"})
    {
        RecordingCallback callback;
        Fetch(Url(path), callback);
        EXPECT_EQ(callback.statuses, std::vector<uint32_t>{302}) << path;
        EXPECT_EQ(callback.result, DOWNLOAD_FAILED) << path;
        EXPECT_EQ(callback.Count("OnData"), 0) << path;
        EXPECT_EQ(callback.completions, 1) << path;
    }
}

// Only the redirect statuses are followed; a 304 (or other 3xx) with a
// Location is the final answer.
TEST_F(UrlTest, OnlyRedirectStatusesFollowTheirLocation)
{
    struct Case
    {
        uint32_t status;
        size_t requests;
        uint32_t finalStatus;
        uint32_t result;
    };
    const Case cases[] = {
        {301, 2, 200, DOWNLOAD_SUCCESS}, {303, 2, 200, DOWNLOAD_SUCCESS},
        {307, 2, 200, DOWNLOAD_SUCCESS}, {308, 2, 200, DOWNLOAD_SUCCESS},
        {304, 1, 304, DOWNLOAD_NOT_MODIFIED}, {300, 1, 300, DOWNLOAD_FAILED},
        {305, 1, 305, DOWNLOAD_FAILED},
    };
    for (const Case& c : cases)
    {
        RecordingCallback callback;
        std::vector<Json> sent =
            Fetch(Url("/answer?code=" + std::to_string(c.status) + "&location=/body%3Fsize%3D7"), callback);
        EXPECT_EQ(sent.size(), c.requests) << c.status;
        EXPECT_EQ(callback.statuses, std::vector<uint32_t>{c.finalStatus}) << c.status;
        EXPECT_EQ(callback.result, c.result) << c.status;
        EXPECT_EQ(callback.data, c.result == DOWNLOAD_SUCCESS ? Pattern(7) : "") << c.status;
    }
}

TEST(UrlContentLength, OnlyWholeDecimalNumbersWithin64Bits)
{
    const struct
    {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"0", 0},
        {"4", 4},
        {" 42 \r\n", 42},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", 0},
        {"18446744073709551617", 0},
        {"99999999999999999999999", 0},
        {"12abc", 0},
        {"-1", 0},
        {"+1", 0},
        {"1 2", 0},
        {"0x10", 0},
        {"5, 5", 0},
        {"", 0},
        {"  ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseContentLength(c.text, std::strlen(c.text)), c.value) << c.text;
}

TEST_F(UrlTest, ContentLengthHeadersAsReported)
{
    struct Case
    {
        std::string query;
        std::optional<uint64_t> reported;
        uint32_t result;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"value=4&size=4", 4, DOWNLOAD_SUCCESS, Pattern(4)},
        {"value=18446744073709551617&size=4", 0, DOWNLOAD_SUCCESS, Pattern(4)}, // read to the end
        {"value=12abc&size=12", 0, DOWNLOAD_SUCCESS, Pattern(12)},
        {"value=4&value=4&size=4", 4, DOWNLOAD_SUCCESS, Pattern(4)},
        {"value=4&value=5&size=4", std::nullopt, DOWNLOAD_FAILED, ""}, // which one holds?
        {"value=5&value=4&size=4", std::nullopt, DOWNLOAD_FAILED, ""},
    };
    for (const Case& c : cases)
    {
        RecordingCallback callback;
        Fetch(Url("/length?" + c.query), callback);
        EXPECT_EQ(callback.statuses, std::vector<uint32_t>{200}) << c.query;
        EXPECT_EQ(callback.contentLength, c.reported) << c.query;
        EXPECT_EQ(callback.result, c.result) << c.query;
        EXPECT_EQ(callback.data, c.data) << c.query;
    }
}

// Requests one after another to one host go over one connection.
TEST_F(UrlTest, SequentialRequestsReuseTheConnection)
{
    std::vector<int> peers;
    for (int i = 0; i < 6; ++i)
    {
        RecordingCallback callback;
        std::vector<Json> sent = Fetch(Url("/body?size=" + std::to_string(100 + i)), callback);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
        EXPECT_EQ(callback.data, Pattern(100 + static_cast<size_t>(i)));
        peers.push_back(sent[0]["peer"].get<int>());
    }
    for (size_t i = 1; i < peers.size(); ++i)
        EXPECT_EQ(peers[i], peers[0]) << "request " << i << " opened a new connection";
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(UrlTest, RefusedPortCannotConnect)
{
    // A bound socket that does not listen refuses connections.
    int refuser = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(refuser, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(refuser, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(refuser, reinterpret_cast<sockaddr*>(&address), &length), 0);

    RecordingCallback callback;
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/body";
    ASSERT_TRUE(Download(url.c_str(), &callback));
    ASSERT_TRUE(callback.WaitDone());
    close(refuser);
    EXPECT_EQ(callback.result, DOWNLOAD_CANNOT_CONNECT);
    EXPECT_EQ(callback.WorkerCalls(), std::vector<std::string>{"OnComplete"});
}

TEST_F(UrlTest, StalledServerReachesTheTimeout)
{
    RecordingCallback silent;
    silent.timeoutMs = 300;
    auto start = std::chrono::steady_clock::now();
    std::vector<Json> sent = Fetch(Url("/stall"), silent);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(silent.result, DOWNLOAD_TIMEOUT);
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 3000ms);
    EXPECT_TRUE(silent.statuses.empty());

    // A body that stops halfway: what came is handed on, then the time-out.
    RecordingCallback halfway;
    halfway.timeoutMs = 300;
    Fetch(Url("/stall-after?bytes=100"), halfway);
    EXPECT_EQ(halfway.result, DOWNLOAD_TIMEOUT);
    EXPECT_EQ(halfway.statuses, std::vector<uint32_t>{200});
    EXPECT_EQ(halfway.data, Pattern(100));
}

TEST_F(UrlTest, CallbackStopsOrCancelsTheTransfer)
{
    RecordingCallback stopping;
    stopping.stopAtPiece = 1;
    Fetch(Url("/pieces?count=5&size=100"), stopping);
    EXPECT_EQ(stopping.result, DOWNLOAD_STOPPED);
    EXPECT_EQ(stopping.Count("OnData"), 1);
    EXPECT_EQ(stopping.completions, 1);

    RecordingCallback cancelling;
    cancelling.cancelAtPiece = 2;
    Fetch(Url("/pieces?count=5&size=100"), cancelling);
    EXPECT_EQ(cancelling.result, DOWNLOAD_CANCELLED);
    EXPECT_EQ(cancelling.Count("OnData"), 2);
    EXPECT_EQ(cancelling.data, Pattern(200));
    EXPECT_EQ(cancelling.completions, 1);
}

TEST_F(UrlTest, ShortBodyIsAFailure)
{
    RecordingCallback callback;
    Fetch(Url("/short"), callback);
    EXPECT_EQ(callback.statuses, std::vector<uint32_t>{200});
    EXPECT_EQ(callback.contentLength, 100u);
    EXPECT_EQ(callback.result, DOWNLOAD_FAILED);
    EXPECT_EQ(callback.completions, 1);
}

TEST(UrlTls, UnverifiedCertificateIsRefused)
{
    ClearProxyEnvironment();
    std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    std::string cert = dir + "/cert.pem";
    std::string key = dir + "/key.pem";
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                          key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";
    {
        LoopbackServer server({"--tls", cert, key});
        ASSERT_TRUE(server.Running());
        std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/body?size=8";

        RecordingCallback callback;
        ASSERT_TRUE(Download(url.c_str(), &callback));
        ASSERT_TRUE(callback.WaitDone());
        EXPECT_EQ(callback.result, DOWNLOAD_FAILED);
        EXPECT_TRUE(callback.data.empty());
        EXPECT_TRUE(server.Requests().empty());

        // The same server answers a client that does not check the peer.
        CURL* easy = curl_easy_init();
        ASSERT_NE(easy, nullptr);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(
            easy, CURLOPT_WRITEFUNCTION,
            +[](char*, size_t size, size_t count, void*) { return size * count; });
        EXPECT_EQ(curl_easy_perform(easy), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The contract

TEST_F(UrlTest, SlotsRunInOrderOnTheirThreadsAndCompletionIsLast)
{
    RecordingCallback callback;
    callback.cookieName = "c";
    callback.cookieData = "1";
    ASSERT_TRUE(Download(Url("/body?size=40000").c_str(), &callback));
    ASSERT_TRUE(callback.WaitDone());
    size_t callsAtCompletion = callback.CallCount();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(callback.CallCount(), callsAtCompletion) << "a slot was called after OnComplete";

    // Set-up on the caller's thread (the base GetMethod asks GetPostData and
    // WantsBody itself).
    EXPECT_EQ(callback.CallerCalls(),
              (std::vector<std::string>{"UseDirectConnection", "GetTimeoutMs", "DisableCookies", "GetMethod",
                                        "GetPostData", "WantsBody", "GetPostData", "GetIfModifiedSince",
                                        "GetRange", "GetCookie", "WaitsForCompletion"}));

    // Replies on the worker: headers, then pieces each followed by the cancel
    // question, then the completion.
    std::vector<std::string> worker = callback.WorkerCalls();
    std::vector<std::string> head = {"OnResponseStarted", "OnStatusCode", "OnLastModified", "OnContentLength",
                                     "WantsBody"};
    ASSERT_GT(worker.size(), head.size() + 3);
    EXPECT_EQ(std::vector<std::string>(worker.begin(), worker.begin() + 5), head);
    EXPECT_EQ(worker.back(), "OnComplete");
    for (size_t i = head.size(); i + 1 < worker.size(); i += 2)
    {
        EXPECT_EQ(worker[i], "OnData") << i;
        EXPECT_EQ(worker[i + 1], "IsCancelled") << i;
    }
    EXPECT_EQ(callback.completions, 1);
    EXPECT_EQ(callback.data, Pattern(40000));
}

TEST_F(UrlTest, WaitingCallerReturnsAfterCompletion)
{
    RecordingCallback callback;
    callback.waits = true;
    ASSERT_TRUE(Download(Url("/body?size=300").c_str(), &callback));
    // Download came back only after WaitForCompletion saw the completion.
    EXPECT_EQ(callback.Count("OnComplete"), 1);
    std::vector<std::string> caller = callback.CallerCalls();
    ASSERT_FALSE(caller.empty());
    EXPECT_EQ(caller.back(), "WaitForCompletion");
    EXPECT_EQ(callback.result, DOWNLOAD_SUCCESS);
    EXPECT_EQ(callback.data, Pattern(300));
}

TEST_F(UrlTest, ManyDownloadsAtOnce)
{
    constexpr int kThreads = 6;
    constexpr int kEach = 4;
    std::vector<std::unique_ptr<RecordingCallback>> callbacks(kThreads * kEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    int index = t * kEach + i;
                    callbacks[index] = std::make_unique<RecordingCallback>();
                    std::string url = Url("/body?size=" + std::to_string(1000 + 997 * index));
                    EXPECT_TRUE(Download(url.c_str(), callbacks[index].get()));
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int index = 0; index < kThreads * kEach; ++index)
    {
        ASSERT_TRUE(callbacks[index]->WaitDone()) << index;
        EXPECT_EQ(callbacks[index]->result, DOWNLOAD_SUCCESS) << index;
        EXPECT_TRUE(callbacks[index]->data == Pattern(1000 + 997 * static_cast<size_t>(index))) << index;
        EXPECT_EQ(callbacks[index]->completions, 1);
    }
}

} // namespace
