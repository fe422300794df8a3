// The agent client's transport, token and connection (see AgentClient.h);
// the operations and their answers are in AgentOperations.cpp.
#include "backend/AgentClient.h"

#include "backend/AgentOperations.h"
#include "backend/Game.h"
#include "OstraneCommon.h"

#include "Tavrenik/Sys/Log.h"
#include "Tavrenik/Sys/String.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ostrane
{
namespace
{

constexpr uint32_t k_exchangeLogClass = 2;
constexpr const char* k_exchangeLog = "agentclient.log";
constexpr size_t k_lineSize = 1024;
constexpr int k_maxRedirects = 3;
constexpr const char* k_mask = "********";

// The answer as libcurl hands it over: one buffer that grows by each piece
// and keeps a terminating zero.
struct AnswerBuffer
{
    char* data = nullptr;
    size_t length = 0;
};

size_t AppendAnswer(char* piece, size_t size, size_t count, void* context)
{
    AnswerBuffer& buffer = *static_cast<AnswerBuffer*>(context);
    const size_t bytes = size * count;
    char* grown = static_cast<char*>(std::realloc(buffer.data, buffer.length + bytes + 1));
    if (grown == nullptr)
    {
        std::printf("not enough memory (realloc returned NULL)\n");
        std::exit(1);
    }
    buffer.data = grown;
    std::memcpy(buffer.data + buffer.length, piece, bytes);
    buffer.length += bytes;
    buffer.data[buffer.length] = 0;
    return bytes;
}

std::string CurrentGameLocale()
{
    const Game* game = GameRegistry::GameByName(GameRegistry::GetCurrentGameName());
    return game ? game->gameLocale : std::string();
}

} // namespace

AgentClient::AgentClient() : AgentClient(AgentProgramPath(), CurrentGameLocale(), true) {}

AgentClient::AgentClient(const std::string& agentPath, const std::string& locale, bool connectNow)
{
    // libcurl counts its global start-ups; the core's URL client makes its
    // own, so neither clean-up ends the other's use.
    curl_global_init(CURL_GLOBAL_ALL);
    m_statusCheck = std::make_unique<Agent::AsyncStatusCheck>(agentPath, locale);
    if (connectNow)
        Connect();
}

AgentClient::~AgentClient()
{
    // A connect still running on its own thread uses the status check.
    if (m_pendingConnect.valid())
        m_pendingConnect.wait();
    curl_global_cleanup();
}

std::unique_ptr<AgentClient> AgentClient::StartConnecting()
{
    return StartConnecting(AgentProgramPath(), CurrentGameLocale());
}

std::unique_ptr<AgentClient> AgentClient::StartConnecting(const std::string& agentPath, const std::string& locale)
{
    auto client = std::make_unique<AgentClient>(agentPath, locale, false);
    client->ConnectInBackground();
    return client;
}

// Started before anyone else holds the client, so no use can come first.
void AgentClient::ConnectInBackground()
{
    m_pendingConnect = std::async(std::launch::async, [this] { return ConnectNow(); });
}

void AgentClient::AwaitPendingConnect()
{
    std::call_once(m_pendingConnectDone,
                   [this]
                   {
                       if (m_pendingConnect.valid())
                           m_pendingConnect.wait();
                   });
}

bool AgentClient::Connect()
{
    AwaitPendingConnect();
    return ConnectNow();
}

bool AgentClient::ConnectNow()
{
    if (!m_statusCheck->Connect())
        return false;
    return RefreshTokenNow();
}

std::string AgentClient::Token() const
{
    std::lock_guard<std::mutex> guard(m_tokenLock);
    return m_token;
}

std::string AgentClient::BaseAddress() const
{
    char base[k_lineSize];
    Tavrenik::String::FormatOne(base, sizeof(base), "http://127.0.0.1:%d/", m_statusCheck->GetPort());
    return base;
}

std::string AgentClient::AgentAddress(const std::string& path) const
{
    std::string clean;
    for (char c : path)
    {
        if (c == '/' && (clean.empty() || clean.back() == '/'))
            continue;
        clean += c;
    }
    return BaseAddress() + clean;
}

std::string AgentClient::MaskedForLog(const std::string& text) const
{
    std::string out = text;
    const std::string key = "\"authorization\"";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + key.size()))
    {
        size_t value = at + key.size();
        while (value < out.size() && (out[value] == ' ' || out[value] == ':' || out[value] == '\t' ||
                                      out[value] == '\r' || out[value] == '\n'))
            ++value;
        if (value >= out.size() || out[value] != '"')
            continue;
        size_t end = value + 1;
        while (end < out.size() && !(out[end] == '"' && out[end - 1] != '\\'))
            ++end;
        out.replace(value + 1, end - value - 1, k_mask);
    }
    const std::string token = Token();
    if (token.size() >= 8)
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at))
            out.replace(at, token.size(), k_mask);
    return out;
}

bool AgentClient::Exchange(Method method, const std::string& token, const std::string& address,
                           const std::string* body, std::string& answer, int& transferCode, long& httpStatus)
{
    transferCode = CURLE_FAILED_INIT;
    httpStatus = 0;
    AnswerBuffer buffer;
    buffer.data = static_cast<char*>(std::malloc(1));
    if (buffer.data == nullptr)
    {
        std::printf("not enough memory (realloc returned NULL)\n");
        std::exit(1);
    }
    buffer.data[0] = 0;
    double totalTime = 0.0;
    std::string current = address;

    if (CURL* handle = curl_easy_init())
    {
        curl_slist* headers = nullptr;
        if (!token.empty())
        {
            char header[k_lineSize];
            Tavrenik::String::FormatOne(header, sizeof(header), "Authorization: %s", token.c_str());
            headers = curl_slist_append(headers, header);
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        }
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "ostrane-agent/1.0");
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
        // Redirects are followed below, by hand, only on the agent's base.
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendAnswer);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &buffer);
        if (method == Method::post)
        {
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body ? body->c_str() : "");
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, -1L);
        }
        else if (method == Method::del)
        {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
        }
        const std::string base = BaseAddress();
        for (int redirects = 0;; ++redirects)
        {
            curl_easy_setopt(handle, CURLOPT_URL, current.c_str());
            transferCode = curl_easy_perform(handle);
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpStatus);
            double hopTime = 0.0;
            curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME, &hopTime);
            totalTime += hopTime;
            char* location = nullptr;
            if (method != Method::get || transferCode != CURLE_OK || httpStatus < 300 || httpStatus > 399 ||
                redirects >= k_maxRedirects ||
                curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
                location == nullptr || std::strncmp(location, base.c_str(), base.size()) != 0)
                break;
            current = location;
            buffer.length = 0;
            buffer.data[0] = 0;
        }

        const std::string logged = MaskedForLog(std::string(buffer.data, buffer.length));
        const int code = transferCode;
        const int status = static_cast<int>(httpStatus);
        switch (method)
        {
            case Method::get:
                Tavrenik::Log::Printf(
                    k_exchangeLogClass, k_exchangeLog,
                    "GET: %s\nCURL RESULT: %d HTTP RESULT: %d Total Time: %g seconds\nRESPONSE: %s\n\n",
                    current.c_str(), code, status, totalTime, logged.c_str());
                break;
            case Method::post:
                Tavrenik::Log::Printf(
                    k_exchangeLogClass, k_exchangeLog,
                    "POST: %s\nCURL RESULT: %d HTTP RESULT: %d Total Time: %g seconds\nFORM DATA: "
                    "%s\nRESPONSE: %s\n\n",
                    current.c_str(), code, status, totalTime, MaskedForLog(body ? *body : "").c_str(),
                    logged.c_str());
                break;
            case Method::del:
                Tavrenik::Log::Printf(
                    k_exchangeLogClass, k_exchangeLog,
                    "DELETE: %s\nCURL RESULT: %d HTTP RESULT: %d Total Time: %g seconds\nRESPONSE: "
                    "%s\n\n",
                    current.c_str(), code, status, totalTime, logged.c_str());
                break;
        }
        curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
    }
    if (transferCode == CURLE_OK)
        answer.assign(buffer.data, buffer.length);
    std::free(buffer.data);
    return transferCode == CURLE_OK;
}

bool AgentClient::AgentHttpGet(const std::string& token, const std::string& address, std::string& answer,
                               int& transferCode, long& httpStatus)
{
    return Exchange(Method::get, token, address, nullptr, answer, transferCode, httpStatus);
}

bool AgentClient::AgentHttpPost(const std::string& token, const std::string& address, const std::string& body,
                                std::string& answer, int& transferCode, long& httpStatus)
{
    return Exchange(Method::post, token, address, &body, answer, transferCode, httpStatus);
}

bool AgentClient::AgentHttpDelete(const std::string& token, const std::string& address, std::string& answer,
                                  int& transferCode, long& httpStatus)
{
    return Exchange(Method::del, token, address, nullptr, answer, transferCode, httpStatus);
}

void AgentClient::ThrowAgentClientError(int transferCode, const std::string& address, const char* method,
                                        long httpStatus)
{
    char text[k_lineSize];
    Tavrenik::String::FormatOne(text, sizeof(text), "AgentClient %s Error - URL: %s", method,
                                address.c_str());
    std::string message = text;
    int32_t code = EngineError::TransferFailed;
    switch (transferCode)
    {
        case CURLE_COULDNT_CONNECT:
            message += " - Could not connect";
            code = EngineError::NoConnection;
            break;
        case CURLE_HTTP_RETURNED_ERROR:
            Tavrenik::String::FormatOne(text, sizeof(text), " - HTTP Error: %d",
                                        static_cast<int>(httpStatus));
            message += text;
            code = EngineError::HttpError;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            message += " - Connection Timeout";
            code = EngineError::Timeout;
            break;
        default:
            message += " - Unknown Failure";
            break;
    }
    throw EngineException(code, message);
}

bool AgentClient::ParseAnswer(const std::string& text, Json::Document& document)
{
    Json::ParseFailure failure;
    if (document.ParseObject(text, &failure))
        return true;
    switch (failure.kind)
    {
        case Json::ParseFailure::Syntax:
            std::printf("Caught json::ParseException: %s, Line/offset: %d/%d\n\n", failure.message.c_str(),
                        failure.line + 1, failure.offset + 1);
            break;
        case Json::ParseFailure::Scan:
            std::printf("Caught json::ScanException: %s, Line/offset: %d/%d\n\n", failure.message.c_str(),
                        failure.line + 1, failure.offset + 1);
            break;
        default:
            std::printf("Caught json::Exception: %s\n\n", failure.message.c_str());
            break;
    }
    std::fflush(stdout);
    return false;
}

bool AgentClient::HandleAnswer(AnswerHandler handler, const std::string& answer, long status,
                               const CommandRequest& request, ResultHolder& holder, bool pass404)
{
    if (pass404 && status == 404)
        return handler(*this, Json::Document::EmptyObject().Root(), request, holder, status);
    Json::Document document;
    if (!ParseAnswer(answer, document))
        return false;
    return handler(*this, document.Root(), request, holder, status);
}

bool AgentClient::GetAndHandle(AnswerHandler handler, const std::string& address,
                               const CommandRequest& request, ResultHolder& holder, bool pass404)
{
    std::string answer;
    int code = 0;
    long status = 0;
    if (!AgentHttpGet(Token(), address, answer, code, status))
        ThrowAgentClientError(code, address, "GET", status);
    return HandleAnswer(handler, answer, status, request, holder, pass404);
}

bool AgentClient::PostAndHandle(AnswerHandler handler, const std::string& address, const std::string& body,
                                const CommandRequest& request, ResultHolder& holder, bool pass404)
{
    std::string answer;
    int code = 0;
    long status = 0;
    if (!AgentHttpPost(Token(), address, body, answer, code, status))
        ThrowAgentClientError(code, address, "POST", status);
    return HandleAnswer(handler, answer, status, request, holder, pass404);
}

bool AgentClient::RefreshToken()
{
    AwaitPendingConnect();
    return RefreshTokenNow();
}

bool AgentClient::RefreshTokenNow()
{
    CommandRequest request;
    request.op = Op::FetchToken;
    ResultHolder holder;
    bool handled = false;
    try
    {
        handled =
            GetAndHandle(&AgentOperations::HandleAgentToken, BaseAddress() + "agent", request, holder, false);
        if (holder.IsEmpty())
            throw EngineException(EngineError::MissingData, "Missing Result Data");
        if (holder->RequestFailed())
            if (auto* error = holder.As<ErrorResult>())
                error->ThrowResultError();
        if (auto* present = holder.As<AgentPresentResult>(); present && !present->GetToken().empty())
        {
            std::lock_guard<std::mutex> guard(m_tokenLock);
            m_token = present->GetToken();
        }
    }
    catch (const EngineException& error)
    {
        Tavrenik::Log::Printf(k_exchangeLogClass, k_exchangeLog, "AgentRunning Engine Exception: %s\n\n",
                              error.what());
    }
    return handled;
}

} // namespace Ostrane
