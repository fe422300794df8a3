// What the engine needs of the local agent: run one request's exchange into a
// result holder, connect (finding, starting and probing the agent, then
// fetching its token), stop the agent, and fetch the token again. The agent
// client implements it; the engine knows the agent only through it.
#pragma once

#include "backend/CommandRequest.h"
#include "backend/CommandResult.h"

namespace Ostrane
{

class AgentInterface
{
public:
    virtual ~AgentInterface() = default;

    // Runs the exchange of request.op and fills the holder; true when a result
    // was produced for the engine to queue. Transfer failures and unusable
    // answers leave as EngineException.
    virtual bool Perform(const CommandRequest& request, ResultHolder& holder) = 0;
    // Connects to the agent and fetches its token; true when both worked.
    virtual bool Connect() = 0;
    // Stops the agent unless a game of the request's uid is running.
    virtual void Stop(const CommandRequest& request) = 0;
    // Fetches the authorization token again; true when the fetch gave a result.
    virtual bool RefreshToken() = 0;
};

} // namespace Ostrane
