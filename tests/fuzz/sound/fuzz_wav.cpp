// Random bytes as a WAV resource through the sound system's WAV reader: the
// format and data it finds must lie inside the bytes.
#include "Sound/SoundWav.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that any read past it is caught.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(bytes, data, size);
    WavData wav{};
    if (ParseWavData(bytes, size, wav))
    {
        if (wav.pcm < bytes || wav.pcm + wav.pcmBytes > bytes + size)
            std::abort();
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < wav.pcmBytes; i += 97)
            sink = sink + wav.pcm[i];
    }
    std::free(bytes);
    return 0;
}
