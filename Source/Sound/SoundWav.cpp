// The WAV reader: a bounded chunk walk over the image's bytes.
#include "Sound/SoundWav.h"

#include <cstring>

namespace
{

uint16_t LE16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t LE32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// Walks chunks from `offset` to the one named `id`; on success offset is that
// chunk's header and size its declared data size (which fits in the bytes).
bool FindChunk(const uint8_t* bytes, uint64_t size, const char* id, uint64_t& offset, uint32_t& chunkSize)
{
    while (offset + 8 <= size)
    {
        chunkSize = LE32(bytes + offset + 4);
        const uint64_t end = offset + 8 + static_cast<uint64_t>(chunkSize);
        if (std::memcmp(bytes + offset, id, 4) == 0)
            return end <= size;
        offset = end;
    }
    return false;
}

} // namespace

bool ParseWavData(const uint8_t* bytes, size_t size, WavData& out)
{
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    uint64_t offset = 12;
    uint32_t chunkSize = 0;
    if (!FindChunk(bytes, size, "fmt ", offset, chunkSize) || chunkSize < 16)
        return false;
    const uint8_t* fmt = bytes + offset + 8;
    WavData data{};
    data.format.formatTag = LE16(fmt);
    data.format.channels = LE16(fmt + 2);
    data.format.samplesPerSec = LE32(fmt + 4);
    data.format.avgBytesPerSec = LE32(fmt + 8);
    data.format.blockAlign = LE16(fmt + 12);
    data.format.bitsPerSample = LE16(fmt + 14);
    data.format.extraSize = 0;
    offset += 8 + static_cast<uint64_t>(chunkSize);
    if (!FindChunk(bytes, size, "data", offset, chunkSize))
        return false;
    data.pcm = bytes + offset + 8;
    data.pcmBytes = chunkSize;
    out = data;
    return true;
}
