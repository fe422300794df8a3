// A sound device for tests that records every call made to it and plays in
// simulated real time: a playing buffer's cursor advances with the clock at
// the format's byte rate, a buffer that does not loop stops at its end, and
// a streaming buffer's notifications are set as its cursor passes them (by a
// ticker thread of the device).
#pragma once

#include "Sound/Sound.h"
#include "Sound/SoundDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SoundTest
{

struct DeviceCall
{
    std::string what; // "create", "duplicate", "volume", "play", "stop", "primary", "destroy"
    int buffer;       // buffer id (0 for the primary buffer)
    int64_t value;    // volume, loop flag, size ...
    int64_t atMs;     // since the log was made
};

// Shared by the device (owned by the sound system) and the test.
class DeviceLog
{
public:
    DeviceLog() : m_start(std::chrono::steady_clock::now()) {}

    void Add(const std::string& what, int buffer, int64_t value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back({what, buffer, value, NowMs()});
        m_changed.notify_all();
    }
    std::vector<DeviceCall> Calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    std::vector<DeviceCall> Calls(const std::string& what, int buffer = -1)
    {
        std::vector<DeviceCall> result;
        for (const DeviceCall& call : Calls())
            if (call.what == what && (buffer < 0 || call.buffer == buffer))
                result.push_back(call);
        return result;
    }
    size_t Count(const std::string& what, int buffer = -1) { return Calls(what, buffer).size(); }
    // Waits until the predicate over the calls holds (at most timeoutMs).
    template <class Predicate> bool WaitFor(Predicate predicate, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return predicate(m_calls); });
    }
    int64_t NowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    }

    std::atomic<int> liveBuffers{0};
    std::atomic<int> nextId{1};
    std::atomic<bool> refusePrimaryFormat{false};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<DeviceCall> m_calls;
    std::chrono::steady_clock::time_point m_start;
};

class RecordingBuffer : public SoundDevice::Buffer
{
public:
    RecordingBuffer(std::shared_ptr<DeviceLog> log, const SoundDevice::WaveFormat& format, uint32_t bytes,
                    bool streaming)
        : m_log(std::move(log)), m_id(m_log->nextId++), m_format(format), m_size(bytes), m_streaming(streaming)
    {
        ++m_log->liveBuffers;
    }
    ~RecordingBuffer() override
    {
        --m_log->liveBuffers;
        m_log->Add("destroy", m_id, 0);
    }

    int Id() const { return m_id; }
    bool Streaming() const { return m_streaming; }
    const SoundDevice::WaveFormat& Format() const { return m_format; }

    uint32_t Size() const override { return m_size; }
    bool SetVolume(int32_t hundredthsDb) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_volume = hundredthsDb;
        }
        m_log->Add("volume", m_id, hundredthsDb);
        return true;
    }
    int32_t GetVolume() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_volume;
    }
    bool Play(bool loop) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            AdvanceLocked();
            m_loop = loop;
            if (!m_playing)
            {
                m_playing = true;
                m_since = Clock::now();
            }
        }
        m_log->Add("play", m_id, loop ? 1 : 0);
        return true;
    }
    bool Stop() override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            AdvanceLocked();
            m_playing = false;
        }
        m_log->Add("stop", m_id, 0);
        return true;
    }
    uint32_t GetStatus() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        AdvanceLocked();
        return m_playing ? SoundDevice::STATUS_PLAYING | (m_loop ? SoundDevice::STATUS_LOOPING : 0) : 0;
    }
    bool SetCurrentPosition(uint32_t offset) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        AdvanceLocked();
        m_position = std::min(offset, m_size);
        return true;
    }
    bool GetCurrentPosition(uint32_t* playCursor) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        AdvanceLocked();
        *playCursor = m_position;
        return true;
    }
    bool Write(uint32_t offset, const void* data, uint32_t size) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (size > m_size)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_written.insert(m_written.end(), bytes, bytes + size);
        (void)offset;
        m_writes++;
        return true;
    }
    bool SetNotificationPositions(const uint32_t* offsets, size_t count, Tavrenik::Lock::Event* event) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_notify.assign(offsets, offsets + count);
        m_event = event;
        return m_streaming;
    }

    // Every byte written, in order.
    std::vector<uint8_t> Written()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_written;
    }

    // The ticker's step: advances the cursor and sets the event for every
    // notification passed.
    void Tick()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        AdvanceLocked();
    }

private:
    using Clock = std::chrono::steady_clock;

    void AdvanceLocked()
    {
        if (!m_playing)
            return;
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - m_since).count();
        uint64_t bytes = static_cast<uint64_t>(seconds * m_format.avgBytesPerSec);
        bytes -= bytes % std::max<uint16_t>(m_format.blockAlign, 1);
        if (bytes == 0)
            return;
        m_since += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bytes) / m_format.avgBytesPerSec));
        uint64_t from = m_position;
        uint64_t to = from + bytes;
        if (!m_loop && to >= m_size)
        {
            m_position = 0;
            m_playing = false;
            return;
        }
        // Notifications passed on the way (the ring may wrap several times).
        if (m_event != nullptr)
        {
            bool passed = false;
            for (uint32_t position : m_notify)
                for (uint64_t lap = from - from % m_size; lap <= to; lap += m_size)
                    passed = passed || (lap + position >= from && lap + position < to);
            if (passed)
                Tavrenik::Lock::EventSet(*m_event);
        }
        m_position = static_cast<uint32_t>(to % m_size);
    }

    std::shared_ptr<DeviceLog> m_log;
    const int m_id;
    SoundDevice::WaveFormat m_format;
    uint32_t m_size;
    bool m_streaming;
    std::mutex m_lock;
    int32_t m_volume = 0;
    bool m_playing = false;
    bool m_loop = false;
    uint32_t m_position = 0;
    Clock::time_point m_since{};
    std::vector<uint32_t> m_notify;
    Tavrenik::Lock::Event* m_event = nullptr;
    std::vector<uint8_t> m_written;
    int m_writes = 0;
};

class RecordingDevice final : public SoundDevice::Device
{
public:
    explicit RecordingDevice(std::shared_ptr<DeviceLog> log) : m_log(std::move(log))
    {
        m_ticker = std::thread([this] {
            while (!m_stopping)
            {
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    for (RecordingBuffer* stream : m_streams)
                        stream->Tick();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~RecordingDevice() override
    {
        m_stopping = true;
        m_ticker.join();
    }

    bool SetPrimaryFormat(const SoundDevice::WaveFormat& format) override
    {
        m_log->Add("format", 0, format.samplesPerSec);
        return !m_log->refusePrimaryFormat;
    }
    int32_t GetPrimaryVolume() override { return m_primaryVolume; }
    bool SetPrimaryVolume(int32_t hundredthsDb) override
    {
        m_primaryVolume = hundredthsDb;
        m_log->Add("primary", 0, hundredthsDb);
        return true;
    }
    std::unique_ptr<SoundDevice::Buffer> CreateBuffer(const SoundDevice::WaveFormat& format, uint32_t bytes,
                                                      uint32_t flags) override
    {
        if (!SoundDevice::IsPlayableFormat(format) || bytes < 4)
            return nullptr;
        const bool streaming = (flags & SoundDevice::FLAG_POSITION_NOTIFY) != 0;
        auto buffer = std::make_unique<TrackedBuffer>(this, m_log, format, bytes, streaming);
        m_log->Add(streaming ? "create-stream" : "create", buffer->Id(), bytes);
        if (streaming)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_streams.push_back(buffer.get());
            m_lastStream = buffer.get();
        }
        return buffer;
    }
    std::unique_ptr<SoundDevice::Buffer> DuplicateBuffer(SoundDevice::Buffer& original) override
    {
        auto& source = static_cast<RecordingBuffer&>(original);
        auto buffer = std::make_unique<TrackedBuffer>(this, m_log, source.Format(), source.Size(), false);
        m_log->Add("duplicate", buffer->Id(), source.Id());
        return buffer;
    }

private:
    // A buffer that leaves the device's ticker list when destroyed.
    class TrackedBuffer final : public RecordingBuffer
    {
    public:
        TrackedBuffer(RecordingDevice* device, std::shared_ptr<DeviceLog> log, const SoundDevice::WaveFormat& format,
                      uint32_t bytes, bool streaming)
            : RecordingBuffer(std::move(log), format, bytes, streaming), m_device(device)
        {
        }
        ~TrackedBuffer() override
        {
            std::lock_guard<std::mutex> guard(m_device->m_lock);
            auto& streams = m_device->m_streams;
            streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
        }

    private:
        RecordingDevice* m_device;
    };

    std::shared_ptr<DeviceLog> m_log;
    std::mutex m_lock;
    std::vector<RecordingBuffer*> m_streams;
    RecordingBuffer* m_lastStream = nullptr;
    std::atomic<int32_t> m_primaryVolume{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_ticker;
};

// What the sound system owns: a thin device over the test's recording
// device, which the test keeps alive as long as any buffer may be used.
class DeviceProxy final : public SoundDevice::Device
{
public:
    explicit DeviceProxy(std::shared_ptr<SoundDevice::Device> target) : m_target(std::move(target)) {}
    bool SetPrimaryFormat(const SoundDevice::WaveFormat& format) override { return m_target->SetPrimaryFormat(format); }
    int32_t GetPrimaryVolume() override { return m_target->GetPrimaryVolume(); }
    bool SetPrimaryVolume(int32_t hundredthsDb) override { return m_target->SetPrimaryVolume(hundredthsDb); }
    std::unique_ptr<SoundDevice::Buffer> CreateBuffer(const SoundDevice::WaveFormat& format, uint32_t bytes,
                                                      uint32_t flags) override
    {
        return m_target->CreateBuffer(format, bytes, flags);
    }
    std::unique_ptr<SoundDevice::Buffer> DuplicateBuffer(SoundDevice::Buffer& original) override
    {
        return m_target->DuplicateBuffer(original);
    }

private:
    std::shared_ptr<SoundDevice::Device> m_target;
};

// The sound system opened over a new recording device, which this keeps;
// shut down again when this ends.
struct RecordedSound
{
    RecordedSound() = default;
    RecordedSound(const RecordedSound&) = delete;
    RecordedSound& operator=(const RecordedSound&) = delete;
    ~RecordedSound()
    {
        SoundShutdown();
        SoundSetDeviceFactory({});
    }

    bool Open(QWidget* window)
    {
        log = std::make_shared<DeviceLog>();
        device = std::make_shared<RecordingDevice>(log);
        SoundSetDeviceFactory([target = device] { return std::make_unique<DeviceProxy>(target); });
        return SoundInit(window);
    }

    std::shared_ptr<DeviceLog> log;
    std::shared_ptr<RecordingDevice> device;
};

} // namespace SoundTest
