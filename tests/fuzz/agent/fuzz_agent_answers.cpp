// Every agent answer through the answer handler of its operation, as the
// agent client runs it: the first line names the operation and the HTTP
// status, the rest is the answer body. Unusable answers must end as the
// engine's exception (or no result), never as a crash or a library error.
#include "backend/AgentOperations.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    static Ostrane::AgentClient client("/nonexistent/Agent.exe", "enUS", false);
    // The client prints each unparsable answer on the standard output;
    // libFuzzer reports on the standard error.
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos)
        return 0;
    int op = 0;
    long status = 0;
    if (std::sscanf(input.substr(0, lineEnd).c_str(), "%d %ld", &op, &status) != 2)
        return 0;
    const Ostrane::AgentClient::AnswerHandler handler = Ostrane::AgentOperations::AnswerHandlerFor(op);
    if (handler == nullptr)
        return 0;
    Ostrane::CommandRequest request;
    request.op = op;
    request.uid = "game1";
    Ostrane::ResultHolder holder;
    try
    {
        Ostrane::Json::Document document;
        if (status == 404)
            handler(client, Ostrane::Json::Document::EmptyObject().Root(), request, holder, status);
        else if (Ostrane::AgentClient::ParseAnswer(input.substr(lineEnd + 1), document))
            handler(client, document.Root(), request, holder, status);
    }
    catch (const Ostrane::EngineException&)
    {
    }
    return 0;
}
