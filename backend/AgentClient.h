// The launcher's HTTP client of the local agent: GET, POST and DELETE over
// libcurl to the agent's loopback address with the authorization token the
// agent handed out, one agent-exchange log entry per exchange (the token
// masked), transfer failures as EngineException, JSON answers handed to the
// operation's answer handler, and the dispatch of each backend request to
// its exchange (AgentOperations.cpp).
#pragma once

#include "backend/AgentDiscovery.h"
#include "backend/AgentInterface.h"
#include "backend/Json.h"

#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace Ostrane
{

class AgentClient : public AgentInterface
{
public:
    // Reads one JSON answer into the holder; true when a result was made.
    using AnswerHandler = bool (*)(AgentClient& client, const Json::Value& answer,
                                   const CommandRequest& request, ResultHolder& holder, long status);

    // The agent at its default place, started with the current game's
    // locale; connects (starting the agent when needed) and fetches the
    // token before it returns.
    AgentClient();
    // The same for a given agent program and locale; connectNow false leaves
    // the connect to the caller.
    AgentClient(const std::string& agentPath, const std::string& locale, bool connectNow = true);
    ~AgentClient() override;
    AgentClient(const AgentClient&) = delete;
    AgentClient& operator=(const AgentClient&) = delete;

    // A client whose first connect (finding, starting and probing the agent,
    // then the token) runs on a thread of its own, so that the caller can go
    // on meanwhile: the launcher builds its windows while the agent starts.
    // Perform, Stop, Connect and RefreshToken wait for that connect to end
    // before they do anything; so does the destructor.
    static std::unique_ptr<AgentClient> StartConnecting();
    static std::unique_ptr<AgentClient> StartConnecting(const std::string& agentPath, const std::string& locale);

    bool Perform(const CommandRequest& request, ResultHolder& holder) override;
    bool Connect() override;
    void Stop(const CommandRequest& request) override;
    bool RefreshToken() override;

    // "http://127.0.0.1:<port>/" with the agent's current port.
    std::string BaseAddress() const;
    // The base followed by a path the launcher or the agent named: only ever
    // a path on the agent's own address (a leading scheme and host are kept
    // as path text), runs of '/' collapsed.
    std::string AgentAddress(const std::string& path) const;
    // A copy of the token, taken under its lock.
    std::string Token() const;
    Agent::AsyncStatusCheck& StatusCheck() { return *m_statusCheck; }

    // One exchange each; true when the transfer code is 0. The answer is
    // filled only then. GET follows at most three redirects, and only to
    // http addresses on the agent's own base.
    bool AgentHttpGet(const std::string& token, const std::string& address, std::string& answer,
                      int& transferCode, long& httpStatus);
    bool AgentHttpPost(const std::string& token, const std::string& address, const std::string& body,
                       std::string& answer, int& transferCode, long& httpStatus);
    bool AgentHttpDelete(const std::string& token, const std::string& address, std::string& answer,
                         int& transferCode, long& httpStatus);

    [[noreturn]] static void ThrowAgentClientError(int transferCode, const std::string& address,
                                                   const char* method, long httpStatus);

    // Exchange, JSON parse and handler. A failed transfer raises the
    // method's exception; a body that is not a JSON object produces no
    // result (false, a line on the standard output); with pass404 a 404
    // answer reaches the handler as an empty object.
    bool GetAndHandle(AnswerHandler handler, const std::string& address, const CommandRequest& request,
                      ResultHolder& holder, bool pass404);
    bool PostAndHandle(AnswerHandler handler, const std::string& address, const std::string& body,
                       const CommandRequest& request, ResultHolder& holder, bool pass404);

    // Parses an answer as the handlers receive it; false (with the failure
    // printed on the standard output) when it is not a JSON object.
    static bool ParseAnswer(const std::string& text, Json::Document& document);

    // The text written to the agent-exchange log for an answer: the value of
    // "authorization", and the token wherever else it stands, masked.
    std::string MaskedForLog(const std::string& text) const;

private:
    enum class Method
    {
        get,
        post,
        del
    };
    bool HandleAnswer(AnswerHandler handler, const std::string& answer, long status,
                      const CommandRequest& request, ResultHolder& holder, bool pass404);
    bool Exchange(Method method, const std::string& token, const std::string& address,
                  const std::string* body, std::string& answer, int& transferCode, long& httpStatus);

    void ConnectInBackground();
    void AwaitPendingConnect();
    bool ConnectNow();
    bool RefreshTokenNow();

    std::unique_ptr<Agent::AsyncStatusCheck> m_statusCheck;
    // The connect started by ConnectInBackground; waited for once, by the
    // first use (the call_once holds later users until it has ended).
    std::future<bool> m_pendingConnect;
    std::once_flag m_pendingConnectDone;
    mutable std::mutex m_tokenLock; // guards m_token: a reconnect may rewrite it while others read
    std::string m_token;
};

} // namespace Ostrane
