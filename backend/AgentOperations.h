// The launcher's side of the agent's HTTP API: for every operation code the
// method, path and body of its exchange, and the answer handler that turns
// the agent's JSON answer into the operation's result. A handler raises
// EngineException code 6 for an answer it cannot use.
#pragma once

#include "backend/AgentClient.h"

#include <string>

namespace Ostrane::AgentOperations
{

// Runs the exchange of request.op (the agent client's Perform).
bool Perform(AgentClient& client, const CommandRequest& request, ResultHolder& holder);
// Stops the agent unless the request's game is running; never raises.
void StopAgent(AgentClient& client, const CommandRequest& request);

// The token answer of GET "agent".
bool HandleAgentToken(AgentClient& client, const Json::Value& answer, const CommandRequest& request,
                      ResultHolder& holder, long status);

// The handler that reads the first answer of an operation (null for
// operations whose answer is not read), so that an answer can be run through
// it on its own.
AgentClient::AnswerHandler AnswerHandlerFor(int32_t op);

} // namespace Ostrane::AgentOperations
