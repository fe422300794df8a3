// Finding, starting and probing the local agent (see AgentDiscovery.h).
#include "AgentDiscovery.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Thread.h"
#include "Tavrenik/Sys/Time.h"
#include "Tavrenik/Sys/URL.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Agent
{
namespace
{

constexpr size_t k_agentPathSize = 520;
constexpr size_t k_lineSize = 1024;
constexpr size_t k_versionSize = 32;
constexpr size_t k_tokenSize = 33;

// The whole content of a file as one text; false when it cannot be opened,
// sized or read.
bool ReadWholeFile(const char* path, std::string& text)
{
    Tavrenik::File::StreamRecord* file = nullptr;
    if (!Tavrenik::File::Open(path,
                              Tavrenik::File::Mode::read | Tavrenik::File::Mode::shareRead |
                                  Tavrenik::File::Mode::mustExist,
                              &file))
        return false;
    Tavrenik::File::FileInfo info{};
    bool ok = Tavrenik::File::GetStreamFileInfo(file, &info) && info.size < (1u << 20);
    if (ok)
    {
        text.assign(static_cast<size_t>(info.size), '\0');
        ok = info.size == 0 ||
             Tavrenik::File::ReadBytesAt(file, text.data(), 0, static_cast<uint32_t>(info.size), 0);
    }
    Tavrenik::File::Close(file);
    return ok;
}

// Replaces everything after the last '.' of the path; false without a '.'.
bool ReplaceExtension(const char* path, const char* extension, char* buffer, size_t size)
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr)
        return false;
    const size_t keep = static_cast<size_t>(dot - path) + 1;
    if (keep + std::strlen(extension) + 1 > size)
        return false;
    std::memcpy(buffer, path, keep);
    Tavrenik::String::Copy(buffer + keep, extension, size - keep);
    return true;
}

bool OwnerAndModeAreSafe(const struct stat& info, bool folder)
{
    if (info.st_uid != geteuid() && info.st_uid != 0)
        return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    // A shared folder such as /tmp: others may create entries there but
    // cannot replace what belongs to us.
    return folder && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
}

// Whether the process is a running "Agent.exe" of this user.
bool IsAgentProcessOfThisUser(int32_t pid)
{
    if (pid <= 0)
        return false;
    const std::string folder = "/proc/" + std::to_string(pid);
    struct stat info
    {
    };
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != geteuid())
        return false;
    Tavrenik::Process::ModuleSnapshot modules =
        Tavrenik::Process::CreateModuleSnapshot(static_cast<uint32_t>(pid));
    char executable[4096];
    if (!modules || !Tavrenik::Process::ModuleFirst(modules.get(), executable, sizeof(executable)))
        return false;
    // A process that has ended but was not yet reaped is not running.
    Tavrenik::Process::ProcessSnapshot processes = Tavrenik::Process::CreateProcessSnapshot();
    uint32_t id = 0;
    char name[260];
    bool listed = false;
    for (bool more = processes && Tavrenik::Process::ProcessFirst(processes.get(), &id, name, sizeof(name));
         more; more = Tavrenik::Process::ProcessNext(processes.get(), &id, name, sizeof(name)))
        listed |= id == static_cast<uint32_t>(pid);
    return listed && std::strcmp(Tavrenik::Path::GetFileName(executable), "Agent.exe") == 0;
}

// The probe's download: a GET without proxy whose answer goes into an
// inline buffer; the caller waits for its completion inside Download.
class HttpCallback final : public Tavrenik::URL::DownloadCallback
{
public:
    explicit HttpCallback(uint32_t timeoutMs) : m_timeoutMs(timeoutMs)
    {
        Tavrenik::Lock::EventCreate(m_done);
    }
    ~HttpCallback() override { Tavrenik::Lock::EventDestroy(m_done); }

    void OnStatusCode(uint32_t status) override { m_status = status; }
    uint32_t GetTimeoutMs() override { return m_timeoutMs; }
    bool WaitsForCompletion() override { return true; }
    void WaitForCompletion() override { Tavrenik::Lock::EventWait(m_done); }
    const char* GetMethod() override { return "GET"; }
    bool UseDirectConnection() override { return true; }
    bool OnData(const char* data, uint32_t size) override
    {
        if (m_received + size + 1 > m_answer.Size())
            m_answer.Resize(m_answer.Size() + std::max<size_t>(4096, size + 1));
        std::memcpy(m_answer.Data() + m_received, data, size);
        m_received += size;
        return true;
    }
    void OnComplete(uint32_t result) override
    {
        m_result = result;
        if (m_answer.Size() < m_received + 1)
            m_answer.Resize(m_received + 1);
        m_answer.Data()[m_received] = 0;
        Tavrenik::Lock::EventSet(m_done);
    }

    uint32_t Status() const { return m_status; }
    const char* Text() const { return reinterpret_cast<const char*>(m_answer.Data()); }

private:
    Tavrenik::InlineBuffer m_answer{1024};
    size_t m_received = 0;
    Tavrenik::Lock::Event m_done{};
    uint32_t m_timeoutMs;
    uint32_t m_status = 0;
    uint32_t m_result = 0;
};

} // namespace

struct AsyncStatusCheck::Impl
{
    std::atomic<bool> connected{false};
    std::atomic<int32_t> pid{-1};
    std::atomic<int> port{k_defaultPort};
    char version[k_versionSize] = {};
    char token[k_tokenSize] = {};
    std::vector<uint32_t> probeTimeouts;
    std::string agentPath;
    std::string locale;
    std::atomic<int32_t> status{0};
    int probedPort = 0;
    std::string probeAddress;
    mutable std::mutex answerLock; // guards version and token for readers on other threads
    Hooks hooks;
};

AsyncStatusCheck::AsyncStatusCheck(const std::string& agentPath, const std::string& locale)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->agentPath = agentPath;
    m_impl->locale = locale;
}

AsyncStatusCheck::~AsyncStatusCheck() = default;

int AsyncStatusCheck::GetPort() const
{
    return m_impl->port.load();
}
bool AsyncStatusCheck::IsConnected() const
{
    return m_impl->connected.load();
}
int32_t AsyncStatusCheck::GetPid() const
{
    return m_impl->pid.load();
}
int32_t AsyncStatusCheck::GetStatus() const
{
    return m_impl->status.load();
}
std::string AsyncStatusCheck::GetVersion() const
{
    std::lock_guard<std::mutex> guard(m_impl->answerLock);
    return m_impl->version;
}
std::string AsyncStatusCheck::GetToken() const
{
    std::lock_guard<std::mutex> guard(m_impl->answerLock);
    return m_impl->token;
}
void AsyncStatusCheck::AddProbeTimeout(uint32_t milliseconds)
{
    m_impl->probeTimeouts.push_back(milliseconds);
}
void AsyncStatusCheck::SetHooks(Hooks hooks)
{
    m_impl->hooks = std::move(hooks);
}

bool AsyncStatusCheck::FindKeyValue(const char* text, const char* key, char* buffer, size_t size)
{
    if (text == nullptr || key == nullptr || *key == 0 || buffer == nullptr || size == 0)
        return false;
    const char* at = std::strstr(text, key);
    if (at == nullptr)
        return false;
    const char* value = at + std::strlen(key);
    const char* end = std::strstr(value, "\r\n");
    const size_t length = end ? static_cast<size_t>(end - value) : std::strlen(value);
    if (length + 1 > size)
        return false;
    std::memcpy(buffer, value, length);
    buffer[length] = 0;
    return true;
}

namespace
{
// The text just after the key written in double quotes, or null.
const char* AfterQuotedKey(const char* text, const char* key)
{
    if (text == nullptr || key == nullptr)
        return nullptr;
    char pattern[k_lineSize];
    Tavrenik::String::FormatOne(pattern, sizeof(pattern), "\"%s\"", key);
    const char* at = std::strstr(text, pattern);
    return at ? at + std::strlen(pattern) : nullptr;
}
} // namespace

bool AsyncStatusCheck::FindQuotedString(const char* text, const char* key, char* buffer, size_t size)
{
    const char* after = AfterQuotedKey(text, key);
    if (after == nullptr || buffer == nullptr || size == 0)
        return false;
    // The two characters after the key (normally ": ") are passed over.
    if (after[0] == 0 || after[1] == 0)
        return false;
    const char* open = std::strchr(after + 2, '"');
    if (open == nullptr || open[1] == 0)
        return false;
    const char* close = open + 2;
    while (*close != 0 && !(*close == '"' && close[-1] != '\\'))
        ++close;
    if (*close == 0)
        return false;
    const size_t length = static_cast<size_t>(close - open - 1);
    if (length + 1 > size)
        return false;
    std::memcpy(buffer, open + 1, length);
    buffer[length] = 0;
    return true;
}

bool AsyncStatusCheck::FindQuotedNumber(const char* text, const char* key, int32_t* value)
{
    const char* at = AfterQuotedKey(text, key);
    if (at == nullptr || value == nullptr)
        return false;
    while (*at != 0 && !(*at >= '0' && *at <= '9') && *at != '.' && *at != '-')
        ++at;
    bool consumed = false;
    bool negative = false;
    if (*at == '-')
    {
        negative = true;
        consumed = true;
        ++at;
    }
    int64_t number = 0;
    while (*at >= '0' && *at <= '9')
    {
        number = number * 10 + (*at - '0');
        // A number that no 32-bit value holds is no answer.
        if (number > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
        consumed = true;
        ++at;
    }
    if (!consumed)
        return false;
    if (!negative && number > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(negative ? -number : number);
    return true;
}

bool AsyncStatusCheck::IsTrustedPath(const char* path)
{
    if (path == nullptr || *path == 0)
        return false;
    std::string current = path;
    for (char& c : current)
        if (c == '\\')
            c = '/';
    struct stat info
    {
    };
    if (stat(current.c_str(), &info) != 0 || !OwnerAndModeAreSafe(info, S_ISDIR(info.st_mode)))
        return false;
    if (char* resolved = realpath(current.c_str(), nullptr))
    {
        current = resolved;
        free(resolved);
    }
    else
        return false;
    while (current.size() > 1)
    {
        const size_t slash = current.find_last_of('/');
        current = slash == 0 ? "/" : current.substr(0, slash);
        if (stat(current.c_str(), &info) != 0 || !OwnerAndModeAreSafe(info, true))
            return false;
    }
    return true;
}

bool AsyncStatusCheck::ReadDebugOverride(char* buffer, size_t size) const
{
    char overridePath[k_agentPathSize];
    if (!ReplaceExtension(m_impl->agentPath.c_str(), "DEBUG", overridePath, sizeof(overridePath)))
        return false;
    std::string text;
    if (!ReadWholeFile(overridePath, text))
        return false;
    // The override names the program to start: it must be the user's own.
    if (!IsTrustedPath(overridePath))
        return false;
    char value[k_agentPathSize];
    char folder[k_agentPathSize];
    if (FindKeyValue(text.c_str(), "agentdir=", value, sizeof(value)))
        Tavrenik::String::Copy(folder, value, sizeof(folder));
    else if (FindKeyValue(text.c_str(), "vnetdir=", value, sizeof(value)))
        Tavrenik::Path::Join(folder, sizeof(folder), value, "/Agent");
    else
        return false;
    char program[k_agentPathSize];
    Tavrenik::Path::Join(program, sizeof(program), folder, "/Agent.exe");
    if (!Tavrenik::File::IsFile(program) || !IsTrustedPath(program))
        return false;
    Tavrenik::String::Copy(buffer, program, size);
    return true;
}

bool AsyncStatusCheck::FindAgentPath(char* buffer, size_t size) const
{
    if (ReadDebugOverride(buffer, size))
        return true;
    char common[k_agentPathSize];
    if (!Tavrenik::System::GetCommonAppDataFolder(common, sizeof(common)))
        return false;
    char folder[k_agentPathSize];
    Tavrenik::Path::Join(folder, sizeof(folder), common, "Vintre.net/Agent");
    Tavrenik::Path::Join(buffer, size, folder, "/Agent.exe");
    return Tavrenik::File::IsFile(buffer);
}

int AsyncStatusCheck::ReadAgentPort() const
{
    char program[k_agentPathSize];
    if (!FindAgentPath(program, sizeof(program)))
        return k_defaultPort;
    return ReadPortBeside(program);
}

int AsyncStatusCheck::ReadPortBeside(const char* program)
{
    char portFile[k_agentPathSize];
    std::string text;
    if (!ReplaceExtension(program, "dat", portFile, sizeof(portFile)) || !ReadWholeFile(portFile, text) ||
        text.empty())
        return k_defaultPort;
    // atoi's reading (blanks, a sign, digits), without its overflow.
    const char* at = text.c_str();
    while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    long port = 0;
    while (*at >= '0' && *at <= '9' && port <= 65535)
        port = port * 10 + (*at++ - '0');
    if (negative || port < 1 || port > 65535)
        return k_defaultPort;
    return static_cast<int>(port);
}

bool AsyncStatusCheck::StartAgent(uint32_t pauseMs)
{
    char program[k_agentPathSize];
    if (!FindAgentPath(program, sizeof(program)) || !IsTrustedPath(program))
    {
        m_impl->status = k_statusNoAgent;
        return false;
    }
    char arguments[k_lineSize];
    Tavrenik::String::FormatOne(arguments, sizeof(arguments), "--locale=%s", m_impl->locale.c_str());
    if (!Tavrenik::Process::Launch(program, arguments))
    {
        m_impl->status = k_statusStartFailed;
        return false;
    }
    Tavrenik::Thread::Sleep(pauseMs);
    return true;
}

bool AsyncStatusCheck::Probe(uint32_t timeoutMs)
{
    Impl& impl = *m_impl;
    char program[k_agentPathSize];
    // Only the agent program we would start counts as running.
    if (!FindAgentPath(program, sizeof(program)) || !Tavrenik::Process::IsExecutableRunning(program, false))
        return false;
    impl.status = k_statusProbing;
    HttpCallback callback(timeoutMs);
    const int taken = impl.probedPort;
    impl.probedPort = 0;
    int port = taken;
    if (taken == 0)
    {
        port = ReadPortBeside(program);
        char address[k_lineSize];
        Tavrenik::String::FormatOne(address, sizeof(address), "http://127.0.0.1:%d/agent", port);
        impl.probeAddress = address;
    }
    if (!Tavrenik::URL::Download(impl.probeAddress.c_str(), &callback) || callback.Status() != 200)
        return false;
    char version[k_versionSize];
    char token[k_tokenSize];
    int32_t pid = 0;
    if (!FindQuotedString(callback.Text(), "version", version, sizeof(version)) ||
        !FindQuotedNumber(callback.Text(), "pid", &pid) ||
        !FindQuotedString(callback.Text(), "authorization", token, sizeof(token)))
        return false;
    // Whoever answers must be the agent program of this user.
    if (!IsAgentProcessOfThisUser(pid))
        return false;
    {
        std::lock_guard<std::mutex> guard(impl.answerLock);
        Tavrenik::String::Copy(impl.version, version, sizeof(impl.version));
        Tavrenik::String::Copy(impl.token, token, sizeof(impl.token));
    }
    impl.pid = pid;
    impl.probedPort = port;
    impl.status = 0;
    impl.connected = true;
    impl.port = port;
    return true;
}

bool AsyncStatusCheck::Connect()
{
    Impl& impl = *m_impl;
    const auto tick = [&]() -> int64_t
    { return impl.hooks.tickMs ? impl.hooks.tickMs() : Tavrenik::Time::TickMilliseconds(); };
    const auto sleep = [&](uint32_t ms)
    {
        if (impl.hooks.sleepMs)
            impl.hooks.sleepMs(ms);
        else
            Tavrenik::Thread::Sleep(ms);
    };
    const auto probe = [&](uint32_t ms) { return impl.hooks.probe ? impl.hooks.probe(ms) : Probe(ms); };

    if (impl.probeTimeouts.empty())
        impl.probeTimeouts.push_back(k_firstProbeMs);
    for (uint32_t timeout : impl.probeTimeouts)
        if (probe(timeout))
            return true;
    const int64_t started = tick();
    if (!(impl.hooks.startAgent ? impl.hooks.startAgent(100) : StartAgent(100)))
        return false;
    uint32_t timeout = 1000;
    do
    {
        if (probe(timeout))
            return true;
        // Doubling is capped: it must never wrap to 0 ("no time-out").
        timeout = timeout >= k_maxProbeMs / 2 ? k_maxProbeMs : timeout * 2;
        sleep(100);
    } while (tick() - started < 30001);
    return probe(timeout);
}

} // namespace Agent
