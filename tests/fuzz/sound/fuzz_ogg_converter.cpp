// Random bytes as an Ogg resource through the Ogg-to-WAV converter: either a
// whole, consistent WAV image or a failure that leaves the output empty.
#include "Shared/OggConverter/OggConverter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// libvorbisfile itself loses a few bytes when some broken files fail to
// open (the list of stream serial numbers it read); that leak is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Tavrenik::Util::DynamicBuffer image;
    const bool converted = ConvertOggToWav(data, static_cast<uint32_t>(size), image);
    if (!converted && image.Size() != 0)
        std::abort();
    if (converted)
    {
        if (image.Size() < OggConverter::kHeaderSize || std::memcmp(image.Data(), "RIFF", 4) != 0)
            std::abort();
        const uint8_t* h = image.Data();
        const uint32_t dataSize = h[40] | (h[41] << 8) | (h[42] << 16) | (static_cast<uint32_t>(h[43]) << 24);
        if (dataSize + OggConverter::kHeaderSize != image.Size())
            std::abort();
    }
    return 0;
}
