// The WAV reader of the sound system: finds the format and the PCM data of a
// RIFF/WAVE image held in memory.
#pragma once

#include "Sound/SoundDevice.h"

#include <cstddef>
#include <cstdint>

struct WavData
{
    const uint8_t* pcm;
    uint32_t pcmBytes;
    SoundDevice::WaveFormat format; // extra size always 0
};

// At least 12 bytes, "RIFF" at 0 and "WAVE" at 8; from offset 12 the chunks
// are walked (each skipped by exactly its declared size, no pad byte) to a
// "fmt " chunk of at least 16 bytes, then on to "data", whose declared size
// must fit in what remains. Every size is checked in 64 bits.
bool ParseWavData(const uint8_t* bytes, size_t size, WavData& out);
