// The streaming buffer's feeder: waits for each chunk notification, asks the
// decoder for one chunk of PCM and writes it behind the play cursor.
#include "Sound/SoundStreamBuffer.h"

#include "Sound/OggStreamDecoder.h"
#include "Sound/SoundInternal.h"

#include <Tavrenik/Sys/Time.h>

#include <algorithm>
#include <vector>

std::unique_ptr<SoundStreamBuffer> SoundStreamBuffer::Create(SoundDevice::Device& device, OggStreamDecoder* decoder,
                                                             uint32_t channels, uint32_t sampleRate, uint32_t chunks)
{
    if (channels == 0 || channels > 2 || sampleRate == 0 || chunks == 0)
        return nullptr;
    SoundDevice::WaveFormat format{};
    format.formatTag = SoundDevice::FORMAT_PCM;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = sampleRate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.avgBytesPerSec = sampleRate * format.blockAlign;

    std::unique_ptr<SoundStreamBuffer> stream(new SoundStreamBuffer);
    stream->m_decoder = decoder;
    stream->m_chunkSize = format.avgBytesPerSec / 10 / format.blockAlign * format.blockAlign;
    if (stream->m_chunkSize == 0)
        return nullptr;
    stream->m_bufferSize = stream->m_chunkSize * chunks;
    if (Tavrenik::Lock::EventCreate(stream->m_notify) == nullptr)
        return nullptr;
    stream->m_buffer = device.CreateBuffer(format, stream->m_bufferSize,
                                           SoundDevice::FLAG_CURRENT_POSITION2 | SoundDevice::FLAG_GLOBAL_FOCUS |
                                               SoundDevice::FLAG_POSITION_NOTIFY | SoundDevice::FLAG_CONTROL_VOLUME |
                                               SoundDevice::FLAG_SOFTWARE);
    if (!stream->m_buffer)
        return nullptr;
    std::vector<uint32_t> positions;
    for (uint32_t i = 0; i < chunks; ++i)
        positions.push_back((i + 1) * stream->m_chunkSize - 1);
    // Without notifications the buffer still plays; the feeder then only
    // wakes when stopped.
    stream->m_buffer->SetNotificationPositions(positions.data(), positions.size(), &stream->m_notify);
    return stream;
}

SoundStreamBuffer::~SoundStreamBuffer()
{
    StopAndWait();
    if (m_buffer)
        m_buffer->Stop();
    m_buffer.reset();
    if (m_notify.handle != nullptr)
        Tavrenik::Lock::EventDestroy(m_notify);
}

bool SoundStreamBuffer::Start()
{
    JoinFeeder();
    std::vector<uint8_t> silence(m_bufferSize, 0);
    m_buffer->Write(0, silence.data(), m_bufferSize);
    m_writeOffset = 0;
    m_totalQueued = 0;
    m_state = STATE_PLAYING;
    if (!Tavrenik::Thread::CreateThread(FeederMain, this, &m_feeder, "", 0, 0))
    {
        m_state = STATE_STOPPED;
        return false;
    }
    return true;
}

void SoundStreamBuffer::Stop()
{
    int32_t state = m_state.load();
    // A draining buffer is stopped too, so that its owner never waits out
    // the last second.
    while ((state == STATE_PLAYING || state == STATE_DRAINING) && !m_state.compare_exchange_weak(state, STATE_STOPPED))
    {
    }
    if (state == STATE_PLAYING || state == STATE_DRAINING)
    {
        m_buffer->Stop();
        Tavrenik::Lock::EventSet(m_notify);
    }
}

void SoundStreamBuffer::StopAndWait()
{
    Stop();
    JoinFeeder();
}

void SoundStreamBuffer::JoinFeeder()
{
    if (m_feeder == nullptr)
        return;
    Tavrenik::Lock::EventSet(m_notify);
    Tavrenik::Thread::Join(m_feeder);
    Tavrenik::Thread::ReleaseThread(m_feeder);
    m_feeder = nullptr;
}

void SoundStreamBuffer::SetVolume(int index)
{
    m_buffer->SetVolume(SoundVolumeFromIndex(index));
}

uint32_t SoundStreamBuffer::FeederMain(void* argument)
{
    static_cast<SoundStreamBuffer*>(argument)->Feed();
    return 0;
}

void SoundStreamBuffer::Feed()
{
    m_buffer->SetCurrentPosition(0);
    m_buffer->Play(true);
    std::vector<uint8_t> chunk(m_chunkSize);
    uint32_t lastCursor = 0;
    uint32_t end = 0;
    uint32_t lastCount = 0;
    while (m_state.load() == STATE_PLAYING)
    {
        Tavrenik::Lock::EventWait(m_notify);
        if (m_state.load() != STATE_PLAYING)
            break;
        m_buffer->GetCurrentPosition(&lastCursor);
        m_decoder->Prepare(m_chunkSize);
        const uint32_t count = std::min(m_decoder->GetAvailable(), m_chunkSize);
        end = (m_writeOffset + count) % m_bufferSize;
        m_totalQueued += count;
        lastCount = count;
        if (count > 0)
        {
            m_decoder->TakeChunk(chunk.data(), m_chunkSize);
            m_buffer->Write(m_writeOffset, chunk.data(), m_chunkSize);
            m_writeOffset = (m_writeOffset + m_chunkSize) % m_bufferSize;
        }
        if (count < m_chunkSize)
        {
            int32_t expected = STATE_PLAYING;
            m_state.compare_exchange_strong(expected, STATE_DRAINING);
        }
    }
    if (m_state.load() != STATE_DRAINING)
        return;
    if (lastCount > 0)
    {
        // Let the cursor pass the end of the written data; when that end lies
        // before where the cursor was, the cursor must wrap first. Bounded by
        // two passes over the ring in case the device stops moving.
        bool mustWrap = end < lastCursor;
        uint32_t previous = lastCursor;
        const int64_t limit = Tavrenik::Time::TickMilliseconds() + 2000 * static_cast<int64_t>(m_bufferSize / (m_chunkSize * 10) + 1);
        while (m_state.load() == STATE_DRAINING && Tavrenik::Time::TickMilliseconds() < limit)
        {
            uint32_t cursor = 0;
            m_buffer->GetCurrentPosition(&cursor);
            if (mustWrap && cursor < previous)
                mustWrap = false;
            previous = cursor;
            if (!mustWrap && cursor >= end)
                break;
            Tavrenik::Lock::Sleep(1);
        }
    }
    else
    {
        for (int i = 0; i < 500 && m_state.load() == STATE_DRAINING; ++i)
            Tavrenik::Lock::Sleep(1);
    }
    m_buffer->Stop();
    int32_t expected = STATE_DRAINING;
    m_state.compare_exchange_strong(expected, STATE_FINISHED);
}
