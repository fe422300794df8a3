// The streaming buffer of an Ogg sound: a one-second ring of chunks on the
// sound device with a notification at the end of each chunk. A feeder thread
// refills each chunk the play cursor has left with PCM from the decoder and,
// once the decoder has no more, lets the last data play out and stops.
#pragma once

#include "Sound/SoundDevice.h"

#include <Tavrenik/Sys/Lock.h>
#include <Tavrenik/Sys/Thread.h>

#include <atomic>
#include <cstdint>
#include <memory>

class OggStreamDecoder;

class SoundStreamBuffer
{
public:
    enum State : int32_t
    {
        STATE_STOPPED = 0,
        STATE_DRAINING = 1, // the last data is queued
        STATE_FINISHED = 2,
        STATE_PLAYING = 3
    };

    // A buffer of `chunks` chunks of a tenth of a second each for 16-bit PCM of
    // the given layout, fed from the decoder; null when the device refuses it.
    static std::unique_ptr<SoundStreamBuffer> Create(SoundDevice::Device& device, OggStreamDecoder* decoder,
                                                     uint32_t channels, uint32_t sampleRate, uint32_t chunks);
    ~SoundStreamBuffer();
    SoundStreamBuffer(const SoundStreamBuffer&) = delete;
    SoundStreamBuffer& operator=(const SoundStreamBuffer&) = delete;

    // Starts feeding and playing from the start of a silent ring. A feeder of
    // an earlier start is waited for first.
    bool Start();
    // Stops playing and tells the feeder to end (does not wait for it).
    void Stop();
    // Stop, then wait until the feeder has ended.
    void StopAndWait();
    // Sets the device volume of a volume index.
    void SetVolume(int index);

    int32_t GetState() const { return m_state.load(); }
    uint32_t GetTotalQueued() const { return m_totalQueued.load(); }
    uint32_t GetChunkSize() const { return m_chunkSize; }
    uint32_t GetBufferSize() const { return m_bufferSize; }

private:
    SoundStreamBuffer() = default;
    static uint32_t FeederMain(void* argument);
    void Feed();
    void JoinFeeder();

    std::unique_ptr<SoundDevice::Buffer> m_buffer;
    uint32_t m_writeOffset = 0; // the feeder's own
    uint32_t m_chunkSize = 0;
    uint32_t m_bufferSize = 0;
    Tavrenik::Lock::Event m_notify{};
    Tavrenik::Thread::ThreadRecord* m_feeder = nullptr; // started and joined by the owner's thread
    OggStreamDecoder* m_decoder = nullptr;
    std::atomic<uint32_t> m_totalQueued{0};
    std::atomic<int32_t> m_state{STATE_STOPPED};
};
