// The Ogg-to-WAV converter over libvorbisfile: decoded PCM is gathered in
// chunks from the core allocator, then laid after a 44-byte header in one
// output buffer of the final size.
#include "Shared/OggConverter/OggConverter.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Memory.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace OggConverter
{

namespace
{

void AssertCursor(bool condition, const char* expression, const OggMemoryStream& stream)
{
    if (condition)
        return;
    char message[64];
    std::snprintf(message, sizeof message, "m_cursor = %d", static_cast<int>(stream.m_cursor));
    Tavrenik::Debug::AssertMessage(expression, message, "OggConverter", __LINE__);
}

struct Chunk
{
    uint32_t sampleRate;
    uint32_t channels;
    void* data;
    uint32_t byteCount;
};

void PutLE16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Frees the chunks and clears the reader on every way out.
struct ConversionState
{
    OggVorbis_File file{};
    bool fileOpen = false;
    std::vector<Chunk> chunks;

    ~ConversionState()
    {
        if (fileOpen)
            ov_clear(&file);
        for (Chunk& chunk : chunks)
            Tavrenik::Memory::FreeSimple(chunk.data);
    }
};

} // namespace

size_t Read(void* destination, size_t itemSize, size_t itemCount, void* stream)
{
    OggMemoryStream& memory = *static_cast<OggMemoryStream*>(stream);
    AssertCursor(memory.m_cursor <= memory.m_size, "m_cursor <= m_size", memory);
    if (itemSize == 0 || memory.m_cursor > memory.m_size)
        return 0;
    const uint64_t wanted = static_cast<uint64_t>(itemSize) * itemCount;
    uint64_t readBytes = std::min<uint64_t>(wanted, memory.m_size - memory.m_cursor);
    readBytes -= readBytes % itemSize;
    AssertCursor(memory.m_cursor + readBytes <= memory.m_size, "(m_cursor + readBytes) <= m_size", memory);
    std::memcpy(destination, memory.m_data + memory.m_cursor, readBytes);
    memory.m_cursor += static_cast<uint32_t>(readBytes);
    return static_cast<size_t>(readBytes / itemSize);
}

int Seek(void* stream, ogg_int64_t offset, int whence)
{
    OggMemoryStream& memory = *static_cast<OggMemoryStream*>(stream);
    // The new position in 64 bits, so that no offset can wrap into range.
    int64_t position = memory.m_cursor;
    switch (whence)
    {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = static_cast<int64_t>(memory.m_cursor) + offset;
        break;
    case SEEK_END:
        position = static_cast<int64_t>(memory.m_size) + offset;
        break;
    default:
        break;
    }
    if (position < 0 || position > static_cast<int64_t>(memory.m_size))
        return -1;
    memory.m_cursor = static_cast<uint32_t>(position);
    return 0;
}

int Close(void*)
{
    return 0; // the bytes belong to the caller
}

long Tell(void* stream)
{
    return static_cast<long>(static_cast<OggMemoryStream*>(stream)->m_cursor);
}

} // namespace OggConverter

bool ConvertOggToWav(const void* bytes, uint32_t byteCount, Tavrenik::Util::DynamicBuffer& output)
{
    // The RIFF size (image less 8 bytes) must fit in 32 bits.
    return OggConverter::Convert(bytes, byteCount, output, uint64_t{UINT32_MAX} + 8);
}

bool OggConverter::Convert(const void* bytes, uint32_t byteCount, Tavrenik::Util::DynamicBuffer& output,
                           uint64_t maxImageBytes)
{
    using namespace OggConverter;
    if (bytes == nullptr || byteCount == 0)
        return false;
    OggMemoryStream stream{static_cast<const uint8_t*>(bytes), byteCount, 0};
    const ov_callbacks callbacks{Read, Seek, Close, Tell};
    ConversionState state;
    if (ov_open_callbacks(&stream, &state.file, nullptr, 0, callbacks) != 0)
        return false;
    state.fileOpen = true;

    uint32_t headerRate = 0;
    uint32_t headerChannels = 0;
    uint64_t total = 0;
    char pcm[8192];
    for (;;)
    {
        const vorbis_info* info = ov_info(&state.file, -1);
        if (info == nullptr || (info->channels != 1 && info->channels != 2) || info->rate <= 0)
            return false;
        headerRate = std::max(headerRate, static_cast<uint32_t>(info->rate));
        headerChannels = std::max(headerChannels, static_cast<uint32_t>(info->channels));
        int section = 0;
        const long count = ov_read(&state.file, pcm, sizeof pcm, 0, 2, 1, &section);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        // The image's sizes are 32-bit: refuse what would not fit.
        if (total + static_cast<uint64_t>(count) + kHeaderSize > maxImageBytes)
            return false;
        void* data = Tavrenik::Memory::AllocateSimple(static_cast<uint32_t>(count));
        if (data == nullptr)
            return false;
        std::memcpy(data, pcm, static_cast<size_t>(count));
        state.chunks.push_back({static_cast<uint32_t>(info->rate), static_cast<uint32_t>(info->channels), data,
                                static_cast<uint32_t>(count)});
        total += static_cast<uint64_t>(count);
    }

    for (const Chunk& chunk : state.chunks)
        if (chunk.sampleRate != headerRate || chunk.channels != headerChannels)
            return false; // a chained file whose parts differ cannot be one image

    output.Resize(total + kHeaderSize);
    uint8_t* image = output.Data();
    std::memcpy(image, "RIFF", 4);
    PutLE32(image + 4, static_cast<uint32_t>(total + 36));
    std::memcpy(image + 8, "WAVE", 4);
    std::memcpy(image + 12, "fmt ", 4);
    PutLE32(image + 16, 16);
    PutLE16(image + 20, 1);
    PutLE16(image + 22, headerChannels);
    PutLE32(image + 24, headerRate);
    PutLE32(image + 28, headerRate * headerChannels * 2);
    PutLE16(image + 32, headerChannels * 2);
    PutLE16(image + 34, 16);
    std::memcpy(image + 36, "data", 4);
    PutLE32(image + 40, static_cast<uint32_t>(total));
    uint8_t* at = image + kHeaderSize;
    for (const Chunk& chunk : state.chunks)
    {
        std::memcpy(at, chunk.data, chunk.byteCount);
        at += chunk.byteCount;
    }
    return true;
}
