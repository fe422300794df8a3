// Downloaded chunk texts (data followed by 32 hexadecimal MD5 digits per
// chunk) through the check a streamed download makes; the first two bytes
// choose the chunk size.
#include "streaming/Transport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const uint32_t chunk = 1u + (uint32_t{data[0]} | uint32_t{data[1]} << 8);
    Tavrenik::Memory::String text(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t before = text.size();
    Tavrenik::Streaming::Transport::VerifyChunks(text, chunk);
    if (text.size() != before)
        abort();
    return 0;
}
