// Random bytes as an Ogg file through the Ogg stream decoder's open: the
// header phase that identifies the streams, the Theora checks and the first
// frame's decoding and conversion. No sound device is open, so Vorbis-only
// input is read through its headers and then refused.
#include "Sound/OggStreamDecoder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const std::string path = "/tmp/fuzz-ogg-decoder-" + std::to_string(getpid()) + ".ogg";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::unique_ptr<OggStreamDecoder> decoder = OggStreamDecoder::Create(path.c_str());
    if (decoder)
    {
        if (decoder->VideoEnabled() && decoder->CopyFrame().size() !=
                                           static_cast<size_t>(decoder->FrameWidth()) * decoder->FrameHeight() * 4)
            std::abort();
        decoder->IsFinished();
    }
    return 0;
}
