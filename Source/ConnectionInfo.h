// The agent's download statistics as the connection dialog shows them: the
// one value type the flow emits (engine/ConnectionInfo.h), so that the window
// side and the engine can be included together.
#pragma once

#include "engine/ConnectionInfo.h"
