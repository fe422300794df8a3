// The agent's probe answer and the debug override file through the
// scanners the probe uses, with buffers of the probe's sizes and smaller
// ones. Nothing may be read past the text or written past a buffer.
#include "backend/AgentDiscovery.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    using Agent::AsyncStatusCheck;
    for (size_t bufferSize : {size_t{1}, size_t{2}, size_t{32}, size_t{33}, size_t{520}})
    {
        std::string buffer(bufferSize, '\x7f');
        for (const char* key : {"version", "authorization", "pid"})
            if (AsyncStatusCheck::FindQuotedString(text.c_str(), key, buffer.data(), bufferSize) &&
                std::strlen(buffer.c_str()) >= bufferSize)
                abort();
        for (const char* key : {"agentdir=", "vnetdir="})
            if (AsyncStatusCheck::FindKeyValue(text.c_str(), key, buffer.data(), bufferSize) &&
                std::strlen(buffer.c_str()) >= bufferSize)
                abort();
    }
    int32_t pid = 0;
    AsyncStatusCheck::FindQuotedNumber(text.c_str(), "pid", &pid);
    return 0;
}
