// The Ogg-to-WAV converter: decodes an Ogg Vorbis file held in memory into a
// complete RIFF/WAVE image of 16-bit PCM in memory, so that interface sounds
// may ship compressed and still play from static buffers.
#pragma once

#include <Tavrenik/Sys/String.h>

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

// The read-only memory stream the Ogg Vorbis file reader reads through.
struct OggMemoryStream
{
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_cursor;
};

namespace OggConverter
{

// The reader's callbacks over an OggMemoryStream.
size_t Read(void* destination, size_t itemSize, size_t itemCount, void* stream);
int Seek(void* stream, ogg_int64_t offset, int whence);
int Close(void* stream);
long Tell(void* stream);

constexpr uint32_t kHeaderSize = 44;

// The conversion with a bound on the whole image's size (the WAV header's
// 32-bit sizes allow at most 4 GiB - 1 + 8 bytes); false when it would be larger.
bool Convert(const void* bytes, uint32_t byteCount, Tavrenik::Util::DynamicBuffer& output, uint64_t maxImageBytes);

} // namespace OggConverter

// Converts the Ogg Vorbis bytes into a WAV image in `output`. True when the
// whole image was written; on failure the output is not changed.
bool ConvertOggToWav(const void* bytes, uint32_t byteCount, Tavrenik::Util::DynamicBuffer& output);
