// Finding, starting and probing the local agent: where its program lies (a
// debug override file beside its default place may name another folder),
// which port it listens on (the ".dat" file beside it), whether it answers
// "http://127.0.0.1:<port>/agent", and starting it with the game's locale
// when it does not, probing again with growing time-outs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Agent
{

class AsyncStatusCheck
{
public:
    static constexpr int k_defaultPort = 1119;
    static constexpr uint32_t k_firstProbeMs = 30000;
    // The growing time-out of the probes after a start never exceeds this.
    static constexpr uint32_t k_maxProbeMs = 30000;

    // Status values.
    static constexpr int32_t k_statusProbing = 803;
    static constexpr int32_t k_statusNoAgent = 900;
    static constexpr int32_t k_statusStartFailed = 911;

    AsyncStatusCheck(const std::string& agentPath, const std::string& locale);
    ~AsyncStatusCheck();
    AsyncStatusCheck(const AsyncStatusCheck&) = delete;
    AsyncStatusCheck& operator=(const AsyncStatusCheck&) = delete;

    // True when an agent answered a probe, starting it when needed.
    bool Connect();

    // The agent's port (1119 until a probe succeeds); safe from any thread.
    int GetPort() const;
    bool IsConnected() const;
    int32_t GetPid() const;
    int32_t GetStatus() const;
    std::string GetVersion() const;
    std::string GetToken() const;
    // Time-outs of the first probes of a connect (30000 when none is added).
    void AddProbeTimeout(uint32_t milliseconds);

    bool FindAgentPath(char* buffer, size_t size) const;
    bool ReadDebugOverride(char* buffer, size_t size) const;
    int ReadAgentPort() const;
    bool StartAgent(uint32_t pauseMs);
    bool Probe(uint32_t timeoutMs);

    // Scanners of the probe's answer and the override file. Each stays
    // within the zero-terminated text.
    static bool FindKeyValue(const char* text, const char* key, char* buffer, size_t size);
    static bool FindQuotedString(const char* text, const char* key, char* buffer, size_t size);
    static bool FindQuotedNumber(const char* text, const char* key, int32_t* value);

    // Whether a file may be trusted as the agent or its override: it and
    // every folder above it belong to this user or to root and none is
    // writable by group or others (a root-owned folder with the sticky bit,
    // like /tmp, is accepted).
    static bool IsTrustedPath(const char* path);

    // What Connect runs on; tests replace them to follow its schedule.
    struct Hooks
    {
        std::function<int64_t()> tickMs;          // default: the core's millisecond tick
        std::function<void(uint32_t)> sleepMs;    // default: the core's thread sleep
        std::function<bool(uint32_t)> probe;      // default: Probe
        std::function<bool(uint32_t)> startAgent; // default: StartAgent
    };
    void SetHooks(Hooks hooks);

private:
    // The port named by the ".dat" file beside the agent program.
    static int ReadPortBeside(const char* program);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Agent
