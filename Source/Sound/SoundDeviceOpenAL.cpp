// The sound device over OpenAL Soft. A static buffer is one OpenAL buffer
// (uploaded on first play) with a source per buffer or duplicate. A streaming
// buffer keeps its ring in memory and plays it through a source fed with a
// few queued pieces, each piece ending at a notification position; a service
// thread of the device re-queues finished pieces from the ring and sets the
// notification event as the play cursor passes each position.
#include "Sound/SoundDevice.h"

#include <Tavrenik/Sys/Thread.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace SoundDevice
{

double GainFromVolume(int32_t hundredthsDb)
{
    if (hundredthsDb <= VOLUME_SILENT)
        return 0.0;
    if (hundredthsDb >= VOLUME_FULL)
        return 1.0;
    return std::pow(10.0, hundredthsDb / 2000.0);
}

bool IsPlayableFormat(const WaveFormat& format)
{
    return format.formatTag == FORMAT_PCM && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec > 0 &&
           format.blockAlign == format.channels * format.bitsPerSample / 8;
}

namespace
{

ALenum AlFormatOf(const WaveFormat& format)
{
    if (format.channels == 1)
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

class StreamBufferAL;

// What every buffer of one device shares. The lock guards the stream list and
// every buffer's own fields; OpenAL calls are made under it.
struct Context
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::mutex lock;
    std::vector<StreamBufferAL*> streams;
    size_t liveBuffers = 0;
    Tavrenik::Lock::Event wake{};
    std::atomic<bool> stopping{false};
    Tavrenik::Thread::ThreadRecord* service = nullptr;

    ~Context();
    bool EnsureContext(uint32_t rate);
    void ServiceTick();
};

uint32_t ServiceMain(void* argument);

// How many pieces a streaming source keeps queued.
constexpr size_t kQueuedPieces = 3;

class StaticBufferAL final : public Buffer
{
public:
    struct Pcm
    {
        std::vector<uint8_t> bytes;
        WaveFormat format{};
        ALuint name = 0;
        bool uploaded = false;
    };

    StaticBufferAL(std::shared_ptr<Context> context, std::shared_ptr<Pcm> pcm)
        : m_context(std::move(context)), m_pcm(std::move(pcm))
    {
        alGenSources(1, &m_source);
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        ++m_context->liveBuffers;
    }
    ~StaticBufferAL() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
        if (m_pcm.use_count() == 1 && m_pcm->name != 0)
            alDeleteBuffers(1, &m_pcm->name);
        m_pcm.reset();
        --m_context->liveBuffers;
    }

    bool Valid() const { return m_source != 0 && alGetError() == AL_NO_ERROR; }
    const std::shared_ptr<Pcm>& SharedPcm() const { return m_pcm; }
    const std::shared_ptr<Context>& SharedContext() const { return m_context; }

    uint32_t Size() const override { return static_cast<uint32_t>(m_pcm->bytes.size()); }

    bool SetVolume(int32_t hundredthsDb) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        m_volume = std::clamp(hundredthsDb, VOLUME_SILENT, VOLUME_FULL);
        alSourcef(m_source, AL_GAIN, static_cast<ALfloat>(GainFromVolume(m_volume)));
        return true;
    }
    int32_t GetVolume() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        return m_volume;
    }

    bool Play(bool loop) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (!Attach())
            return false;
        alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            if (m_pendingOffset != 0 || state == AL_PAUSED)
                alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(CurrentOffsetLocked()));
            m_pendingOffset = 0;
            alSourcePlay(m_source);
        }
        return alGetError() == AL_NO_ERROR;
    }

    bool Stop() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (!m_attached)
            return true;
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            alSourcePause(m_source);
        return true;
    }

    uint32_t GetStatus() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (!m_attached)
            return 0;
        ALint state = 0, looping = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        alGetSourcei(m_source, AL_LOOPING, &looping);
        if (state != AL_PLAYING)
            return 0;
        return STATUS_PLAYING | (looping ? STATUS_LOOPING : 0);
    }

    bool SetCurrentPosition(uint32_t offset) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        offset = std::min<uint32_t>(offset, Size());
        offset -= offset % std::max<uint16_t>(m_pcm->format.blockAlign, 1);
        if (!m_attached)
        {
            m_pendingOffset = offset;
            return true;
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL)
        {
            // A finished source restarts from its start; remember where to begin.
            m_pendingOffset = offset;
            alSourceRewind(m_source);
            return true;
        }
        alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
        return alGetError() == AL_NO_ERROR;
    }

    bool GetCurrentPosition(uint32_t* playCursor) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        *playCursor = CurrentOffsetLocked();
        return true;
    }

    bool Write(uint32_t offset, const void* data, uint32_t size) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        std::vector<uint8_t>& bytes = m_pcm->bytes;
        if (m_pcm->uploaded || bytes.empty() || size > bytes.size())
            return false;
        const uint8_t* source = static_cast<const uint8_t*>(data);
        offset %= bytes.size();
        const size_t first = std::min<size_t>(size, bytes.size() - offset);
        std::memcpy(bytes.data() + offset, source, first);
        std::memcpy(bytes.data(), source + first, size - first);
        return true;
    }

    bool SetNotificationPositions(const uint32_t*, size_t, Tavrenik::Lock::Event*) override { return false; }

private:
    // Uploads the shared data on first use and attaches it to this source.
    bool Attach()
    {
        if (m_attached)
            return true;
        if (!m_pcm->uploaded)
        {
            const WaveFormat& format = m_pcm->format;
            const size_t whole = m_pcm->bytes.size() - m_pcm->bytes.size() % format.blockAlign;
            alGenBuffers(1, &m_pcm->name);
            alBufferData(m_pcm->name, AlFormatOf(format), m_pcm->bytes.data(), static_cast<ALsizei>(whole),
                         static_cast<ALsizei>(format.samplesPerSec));
            if (alGetError() != AL_NO_ERROR)
                return false;
            m_pcm->uploaded = true;
        }
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_pcm->name));
        m_attached = alGetError() == AL_NO_ERROR;
        return m_attached;
    }

    uint32_t CurrentOffsetLocked()
    {
        if (!m_attached || m_pendingOffset != 0)
            return m_pendingOffset;
        ALint offset = 0;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        return static_cast<uint32_t>(std::max<ALint>(offset, 0));
    }

    std::shared_ptr<Context> m_context;
    std::shared_ptr<Pcm> m_pcm;
    ALuint m_source = 0;
    bool m_attached = false;
    uint32_t m_pendingOffset = 0;
    int32_t m_volume = VOLUME_FULL;
};

class StreamBufferAL final : public Buffer
{
public:
    StreamBufferAL(std::shared_ptr<Context> context, const WaveFormat& format, uint32_t bytes)
        : m_context(std::move(context)), m_format(format), m_ring(bytes, 0)
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        alGenSources(1, &m_source);
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alGenBuffers(static_cast<ALsizei>(kQueuedPieces), m_pieceBuffers);
        for (ALuint name : m_pieceBuffers)
            m_free.push_back(name);
        m_valid = alGetError() == AL_NO_ERROR;
        SetBoundaries({});
        m_context->streams.push_back(this);
        ++m_context->liveBuffers;
    }
    ~StreamBufferAL() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        StopLocked();
        alDeleteSources(1, &m_source);
        alDeleteBuffers(static_cast<ALsizei>(kQueuedPieces), m_pieceBuffers);
        auto& streams = m_context->streams;
        streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
        --m_context->liveBuffers;
    }

    bool Valid() const { return m_valid; }
    bool PlayingLocked() const { return m_playing; }

    uint32_t Size() const override { return static_cast<uint32_t>(m_ring.size()); }

    bool SetVolume(int32_t hundredthsDb) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        m_volume = std::clamp(hundredthsDb, VOLUME_SILENT, VOLUME_FULL);
        alSourcef(m_source, AL_GAIN, static_cast<ALfloat>(GainFromVolume(m_volume)));
        return true;
    }
    int32_t GetVolume() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        return m_volume;
    }

    bool Play(bool loop) override
    {
        {
            std::lock_guard<std::mutex> guard(m_context->lock);
            m_looping = loop;
            if (m_playing)
                return true;
            m_nextStart = m_position;
            while (!m_free.empty() && QueueNextPiece())
            {
            }
            if (m_queued.empty())
                return false;
            alSourcePlay(m_source);
            m_playing = true;
        }
        Tavrenik::Lock::EventSet(m_context->wake);
        return true;
    }

    bool Stop() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        StopLocked();
        return true;
    }

    uint32_t GetStatus() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        return m_playing ? STATUS_PLAYING | (m_looping ? STATUS_LOOPING : 0) : 0;
    }

    bool SetCurrentPosition(uint32_t offset) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (offset >= m_ring.size())
            return false;
        const bool wasPlaying = m_playing;
        const bool loop = m_looping;
        StopLocked();
        m_position = offset - offset % m_format.blockAlign;
        if (wasPlaying)
        {
            m_looping = loop;
            m_nextStart = m_position;
            while (!m_free.empty() && QueueNextPiece())
            {
            }
            alSourcePlay(m_source);
            m_playing = !m_queued.empty();
        }
        return true;
    }

    bool GetCurrentPosition(uint32_t* playCursor) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        *playCursor = CursorLocked();
        return true;
    }

    bool Write(uint32_t offset, const void* data, uint32_t size) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (m_ring.empty() || size > m_ring.size())
            return false;
        const uint8_t* source = static_cast<const uint8_t*>(data);
        offset %= m_ring.size();
        const size_t first = std::min<size_t>(size, m_ring.size() - offset);
        std::memcpy(m_ring.data() + offset, source, first);
        std::memcpy(m_ring.data(), source + first, size - first);
        return true;
    }

    bool SetNotificationPositions(const uint32_t* offsets, size_t count, Tavrenik::Lock::Event* event) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (m_playing)
            return false;
        std::vector<uint32_t> positions;
        for (size_t i = 0; i < count; ++i)
        {
            if (offsets[i] >= m_ring.size())
                return false;
            positions.push_back(offsets[i]);
        }
        std::sort(positions.begin(), positions.end());
        m_notify = positions;
        m_event = event;
        SetBoundaries(positions);
        return true;
    }

    // On the service thread, under the context lock.
    void Service()
    {
        if (!m_playing)
            return;
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !m_queued.empty(); --processed)
        {
            ALuint name = 0;
            alSourceUnqueueBuffers(m_source, 1, &name);
            const Piece piece = m_queued.front();
            m_queued.pop_front();
            m_free.push_back(name);
            bool passed = false;
            for (uint32_t position : m_notify)
                passed = passed || (position >= piece.start && position < piece.end);
            if (passed && m_event != nullptr)
                Tavrenik::Lock::EventSet(*m_event);
        }
        while (!m_free.empty() && QueueNextPiece())
        {
        }
        if (m_queued.empty())
        {
            // The end of a buffer that does not loop.
            alSourceStop(m_source);
            m_playing = false;
            m_position = 0;
            return;
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(m_source); // ran dry between two services
    }

private:
    struct Piece
    {
        uint32_t start;
        uint32_t end;
    };

    // Pieces end just after each notification position (and at the end).
    void SetBoundaries(const std::vector<uint32_t>& positions)
    {
        m_boundaries.clear();
        for (uint32_t position : positions)
            if (m_boundaries.empty() || m_boundaries.back() != position + 1)
                m_boundaries.push_back(position + 1);
        if (positions.empty())
        {
            const uint32_t step = std::max<uint32_t>(m_format.blockAlign, Size() / 8 - Size() / 8 % m_format.blockAlign);
            for (uint32_t end = step; end < Size(); end += step)
                m_boundaries.push_back(end);
        }
        if (m_boundaries.empty() || m_boundaries.back() != Size())
            m_boundaries.push_back(Size());
    }

    bool QueueNextPiece()
    {
        if (m_nextStart >= Size())
        {
            if (!m_looping)
                return false;
            m_nextStart = 0;
        }
        const uint32_t end = *std::upper_bound(m_boundaries.begin(), m_boundaries.end(), m_nextStart);
        const ALuint name = m_free.back();
        m_free.pop_back();
        const uint32_t length = end - m_nextStart;
        alBufferData(name, AlFormatOf(m_format), m_ring.data() + m_nextStart,
                     static_cast<ALsizei>(length - length % m_format.blockAlign),
                     static_cast<ALsizei>(m_format.samplesPerSec));
        alSourceQueueBuffers(m_source, 1, &name);
        m_queued.push_back({m_nextStart, end});
        m_nextStart = end;
        return true;
    }

    uint32_t CursorLocked()
    {
        if (!m_playing || m_queued.empty())
            return m_position;
        ALint offset = 0;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        uint32_t remaining = static_cast<uint32_t>(std::max<ALint>(offset, 0));
        for (const Piece& piece : m_queued)
        {
            if (remaining < piece.end - piece.start)
                return piece.start + remaining;
            remaining -= piece.end - piece.start;
        }
        return m_queued.back().end % Size();
    }

    void StopLocked()
    {
        if (!m_playing)
            return;
        m_position = CursorLocked();
        alSourceStop(m_source);
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        for (; queued > 0; --queued)
        {
            ALuint name = 0;
            alSourceUnqueueBuffers(m_source, 1, &name);
        }
        m_queued.clear();
        m_free.assign(std::begin(m_pieceBuffers), std::end(m_pieceBuffers));
        m_playing = false;
    }

    std::shared_ptr<Context> m_context;
    WaveFormat m_format;
    std::vector<uint8_t> m_ring;
    ALuint m_source = 0;
    ALuint m_pieceBuffers[kQueuedPieces] = {};
    std::vector<ALuint> m_free;
    std::deque<Piece> m_queued;
    std::vector<uint32_t> m_boundaries;
    std::vector<uint32_t> m_notify;
    Tavrenik::Lock::Event* m_event = nullptr;
    bool m_valid = false;
    bool m_playing = false;
    bool m_looping = false;
    uint32_t m_position = 0;
    uint32_t m_nextStart = 0;
    int32_t m_volume = VOLUME_FULL;
};

Context::~Context()
{
    if (service != nullptr)
    {
        stopping = true;
        Tavrenik::Lock::EventSet(wake);
        Tavrenik::Thread::Join(service);
        Tavrenik::Thread::ReleaseThread(service);
    }
    if (wake.handle != nullptr)
        Tavrenik::Lock::EventDestroy(wake);
    if (context != nullptr)
    {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device != nullptr)
        alcCloseDevice(device);
}

bool Context::EnsureContext(uint32_t rate)
{
    if (context != nullptr)
        return true;
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
    context = alcCreateContext(device, attributes);
    if (context == nullptr || !alcMakeContextCurrent(context))
        return false;
    alListenerf(AL_GAIN, 1.0f);
    return alGetError() == AL_NO_ERROR;
}

void Context::ServiceTick()
{
    std::lock_guard<std::mutex> guard(lock);
    for (StreamBufferAL* stream : streams)
        stream->Service();
}

uint32_t ServiceMain(void* argument)
{
    Context* context = static_cast<Context*>(argument);
    while (!context->stopping)
    {
        bool anyPlaying = false;
        {
            std::lock_guard<std::mutex> guard(context->lock);
            for (StreamBufferAL* stream : context->streams)
                anyPlaying = anyPlaying || stream->PlayingLocked();
        }
        Tavrenik::Lock::EventWaitTimeout(anyPlaying ? 5 : Tavrenik::Lock::WAIT_INFINITE, context->wake);
        context->ServiceTick();
    }
    return 0;
}

class DeviceAL final : public Device
{
public:
    explicit DeviceAL(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

    bool SetPrimaryFormat(const WaveFormat& format) override
    {
        if (!IsPlayableFormat(format))
            return false;
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (m_context->context != nullptr)
            return m_context->liveBuffers == 0 ? Recreate(format.samplesPerSec) : false;
        return m_context->EnsureContext(format.samplesPerSec);
    }

    int32_t GetPrimaryVolume() override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        return m_primaryVolume;
    }

    bool SetPrimaryVolume(int32_t hundredthsDb) override
    {
        std::lock_guard<std::mutex> guard(m_context->lock);
        if (!m_context->EnsureContext(kDefaultRate))
            return false;
        m_primaryVolume = std::clamp(hundredthsDb, VOLUME_SILENT, VOLUME_FULL);
        alListenerf(AL_GAIN, static_cast<ALfloat>(GainFromVolume(m_primaryVolume)));
        return alGetError() == AL_NO_ERROR;
    }

    std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t flags) override
    {
        if (!IsPlayableFormat(format) || bytes < 4 || bytes < format.blockAlign)
            return nullptr;
        {
            std::lock_guard<std::mutex> guard(m_context->lock);
            if (!m_context->EnsureContext(kDefaultRate) || !StartService())
                return nullptr;
        }
        if (flags & FLAG_POSITION_NOTIFY)
        {
            auto stream = std::make_unique<StreamBufferAL>(m_context, format, bytes);
            if (!stream->Valid())
                return nullptr;
            return stream;
        }
        auto pcm = std::make_shared<StaticBufferAL::Pcm>();
        pcm->bytes.assign(bytes, 0);
        pcm->format = format;
        std::lock_guard<std::mutex> guard(m_context->lock);
        auto buffer = std::make_unique<StaticBufferAL>(m_context, std::move(pcm));
        if (!buffer->Valid())
            return nullptr;
        return buffer;
    }

    std::unique_ptr<Buffer> DuplicateBuffer(Buffer& original) override
    {
        auto* source = dynamic_cast<StaticBufferAL*>(&original);
        if (source == nullptr || source->SharedContext() != m_context)
            return nullptr;
        std::lock_guard<std::mutex> guard(m_context->lock);
        auto buffer = std::make_unique<StaticBufferAL>(m_context, source->SharedPcm());
        if (!buffer->Valid())
            return nullptr;
        return buffer;
    }

private:
    static constexpr uint32_t kDefaultRate = 44100;

    bool Recreate(uint32_t rate)
    {
        if (alcGetCurrentContext() == m_context->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context->context);
        m_context->context = nullptr;
        return m_context->EnsureContext(rate);
    }

    bool StartService()
    {
        if (m_context->service != nullptr)
            return true;
        if (Tavrenik::Lock::EventCreate(m_context->wake) == nullptr)
            return false;
        return Tavrenik::Thread::CreateThread(ServiceMain, m_context.get(), &m_context->service, "Sound Device", 0,
                                              0);
    }

    std::shared_ptr<Context> m_context;
    int32_t m_primaryVolume = VOLUME_FULL;
};

} // namespace

std::unique_ptr<Device> OpenDefaultDevice()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return nullptr;
    auto context = std::make_shared<Context>();
    context->device = device;
    return std::make_unique<DeviceAL>(std::move(context));
}

} // namespace SoundDevice
