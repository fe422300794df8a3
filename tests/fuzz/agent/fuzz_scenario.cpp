// Random texts through the stand-in agent's scenario reader, as a scenario
// file given with --scenario reaches it: a clear refusal or a usable
// scenario, never a crash or an exception out of the reader.
#include "../../../tools/agent/Scenario.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    StandIn::Scenario scenario;
    std::string error;
    const bool parsed = StandIn::ParseScenario(text, scenario, error);
    if (!parsed && error.empty())
        abort(); // a refusal always says why
    return 0;
}
