// The sound device: the small set of output services the sound system stands
// on. Static buffers (written once, played once or looping) and their
// duplicates, streaming buffers (a ring the caller keeps writing while it
// plays, with position notifications on a core event), volume in hundredths
// of a decibel (gain 10^(mB/2000), -10000 silent), a primary volume, play,
// stop, status and position. The back end is OpenAL Soft; tests may install
// a device of their own through SoundSetDeviceFactory.
#pragma once

#include <Tavrenik/Sys/Lock.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace SoundDevice
{

struct WaveFormat
{
    uint16_t formatTag; // 1: PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

constexpr uint16_t FORMAT_PCM = 1;

// Buffer creation flags.
constexpr uint32_t FLAG_SOFTWARE = 0x8;
constexpr uint32_t FLAG_CONTROL_VOLUME = 0x80;
constexpr uint32_t FLAG_POSITION_NOTIFY = 0x100; // a streaming ring with notifications
constexpr uint32_t FLAG_GLOBAL_FOCUS = 0x8000;
constexpr uint32_t FLAG_CURRENT_POSITION2 = 0x10000;

// Status bits.
constexpr uint32_t STATUS_PLAYING = 1;
constexpr uint32_t STATUS_LOOPING = 4;

constexpr int32_t VOLUME_SILENT = -10000;
constexpr int32_t VOLUME_FULL = 0;

// The linear gain of a volume in hundredths of a decibel (0 at -10000 and below).
double GainFromVolume(int32_t hundredthsDb);

// The size and bit layout a PCM format must have to be played: 8 or 16 bits,
// one or two channels, a block alignment of channels x bytes, a rate above 0.
bool IsPlayableFormat(const WaveFormat& format);

class Buffer
{
public:
    virtual ~Buffer() = default;
    virtual uint32_t Size() const = 0;
    virtual bool SetVolume(int32_t hundredthsDb) = 0;
    virtual int32_t GetVolume() = 0;
    // Starts from the current position; a playing buffer keeps playing and
    // only takes the new loop setting.
    virtual bool Play(bool loop) = 0;
    // Stops and keeps the position.
    virtual bool Stop() = 0;
    virtual uint32_t GetStatus() = 0;
    virtual bool SetCurrentPosition(uint32_t offset) = 0;
    virtual bool GetCurrentPosition(uint32_t* playCursor) = 0;
    // Copies bytes into the buffer at offset, wrapping at its end.
    virtual bool Write(uint32_t offset, const void* data, uint32_t size) = 0;
    // Streaming buffers only: the event is set each time the play cursor
    // passes one of the offsets. The event must outlive the buffer.
    virtual bool SetNotificationPositions(const uint32_t* offsets, size_t count, Tavrenik::Lock::Event* event) = 0;
};

class Device
{
public:
    virtual ~Device() = default;
    // The mixing format (the primary buffer's format).
    virtual bool SetPrimaryFormat(const WaveFormat& format) = 0;
    virtual int32_t GetPrimaryVolume() = 0;
    virtual bool SetPrimaryVolume(int32_t hundredthsDb) = 0;
    // A buffer of the given PCM format and size; null on failure.
    virtual std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags) = 0;
    // A second buffer over the same sound data with its own position and
    // volume (static buffers only); null on failure.
    virtual std::unique_ptr<Buffer> DuplicateBuffer(Buffer& original) = 0;
};

// The OpenAL Soft device on the default output; null when none can be opened.
std::unique_ptr<Device> OpenDefaultDevice();

using DeviceFactory = std::function<std::unique_ptr<Device>()>;

} // namespace SoundDevice

// Replaces the device SoundInit opens (an empty factory restores OpenAL).
void SoundSetDeviceFactory(SoundDevice::DeviceFactory factory);
