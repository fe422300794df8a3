// The sound system: slots of playing sounds, the WAV and Ogg caches, timed
// plays with fades on worker threads, mute, and shut-down. One mutex guards
// the slots, caches and converted sounds; the flags that workers share are
// atomic, and no one sleeps or waits while holding the mutex. After
// SoundShutdown every call does nothing until SoundInit runs again.
#include "Sound/Sound.h"

#include "Shared/OggConverter/OggConverter.h"
#include "Sound/OggStreamDecoder.h"
#include "Sound/SoundInternal.h"
#include "Sound/SoundNameMap.h"
#include "Sound/SoundWav.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Lock.h>
#include <Tavrenik/Sys/String.h>
#include <Tavrenik/Sys/Thread.h>
#include <Tavrenik/Sys/Time.h>

#include <QFile>
#include <QResource>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// Attenuations in hundredths of a decibel for the volume indices 0 to 100.
constexpr int32_t kVolumeTable[101] = {
    -10000, -4000, -3396, -3044, -2794, -2602, -2442, -2308, -2192, -2090, -2000, -1917, -1840, -1772, -1706,
    -1646,  -1590, -1539, -1489, -1442, -1396, -1354, -1315, -1275, -1238, -1204, -1170, -1137, -1104, -1075,
    -1044,  -1017, -988,  -961,  -937,  -910,  -887,  -862,  -840,  -816,  -794,  -774,  -752,  -733,  -713,
    -692,   -674,  -654,  -636,  -618,  -602,  -583,  -566,  -551,  -535,  -519,  -502,  -488,  -473,  -458,
    -442,   -429,  -415,  -401,  -386,  -374,  -359,  -346,  -333,  -322,  -308,  -297,  -285,  -273,  -260,
    -248,   -238,  -227,  -214,  -203,  -192,  -183,  -172,  -160,  -151,  -141,  -131,  -119,  -111,  -101,
    -90,    -80,   -72,   -63,   -52,   -43,   -35,   -26,   -20,   -20,   0};

constexpr int kSlotCount = 16;
constexpr int32_t kKindOgg = 0;
constexpr int32_t kKindWav = 1;
constexpr int kShutdownWaitMs = 3000;

// Assertions of the workers name this source.
constexpr const char* kWorkerSource = "SoundWin32";

std::atomic<bool> g_muted{false};
std::atomic<bool> g_shutDown{false};

// The device, readable from workers and decoders without the system mutex.
std::mutex g_deviceLock;
std::shared_ptr<SoundDevice::Device> g_device;
SoundDevice::DeviceFactory g_factory;

int ClampIndex(int index)
{
    return std::clamp(index, 0, 100);
}

int LoweredVolume(int index)
{
    return index > 0 ? index - 1 : index;
}

struct SoundInstanceData
{
    explicit SoundInstanceData(int32_t instanceKind) : kind(instanceKind)
    {
        // Made with the slot, so that a stop can never meet a missing event.
        Tavrenik::Lock::EventCreate(stopEvent);
    }
    virtual ~SoundInstanceData()
    {
        if (stopEvent.handle != nullptr)
            Tavrenik::Lock::EventDestroy(stopEvent);
    }
    SoundInstanceData(const SoundInstanceData&) = delete;
    SoundInstanceData& operator=(const SoundInstanceData&) = delete;

    virtual void setVolume(int index) = 0;

    std::atomic<bool> busy{false};
    // Set by whichever of a worker ending and a shut-down that gave up
    // waiting for it comes first; the second one deletes the instance.
    std::atomic<bool> released{false};
    bool inUse = false;
    std::atomic<bool> loop{false};
    // Written while no worker runs for the slot, read by its worker.
    int64_t delay = 0;
    int64_t hold = 0;
    int64_t fadeIn = 0;
    int64_t fadeOut = 0;
    int32_t startVolume = 0;
    int32_t playVolume = 0;
    int32_t endVolume = 0;
    const int32_t kind;
    Tavrenik::Lock::Event stopEvent{};
};

struct WAVInstanceData final : SoundInstanceData
{
    explicit WAVInstanceData(const WavData* wav) : SoundInstanceData(kKindWav), data(wav) {}
    ~WAVInstanceData() override
    {
        duplicates.clear();
        buffer.reset();
    }

    void setVolume(int index) override
    {
        buffer->SetVolume(g_muted ? SoundDevice::VOLUME_SILENT : SoundVolumeFromIndex(index));
    }

    // Frees the duplicates that have played out.
    void FreeStoppedDuplicates()
    {
        duplicates.erase(std::remove_if(duplicates.begin(), duplicates.end(),
                                        [](const std::unique_ptr<SoundDevice::Buffer>& duplicate) {
                                            return (duplicate->GetStatus() & SoundDevice::STATUS_PLAYING) == 0;
                                        }),
                         duplicates.end());
    }

    const WavData* data;
    std::unique_ptr<SoundDevice::Buffer> buffer;
    std::vector<std::unique_ptr<SoundDevice::Buffer>> duplicates; // guarded by the system mutex
};

struct OGGInstanceData final : SoundInstanceData
{
    explicit OGGInstanceData(std::shared_ptr<OggStreamDecoder> oggDecoder)
        : SoundInstanceData(kKindOgg), decoder(std::move(oggDecoder))
    {
    }

    void setVolume(int index) override
    {
        decoder->SetVolume(index);
        if (g_muted)
            decoder->Mute();
    }

    std::shared_ptr<OggStreamDecoder> decoder;
    std::atomic<bool> restartPending{false};
};

// Bytes made from an Ogg resource for a missing WAV resource.
struct ConvertedSound
{
    Tavrenik::Util::DynamicBuffer bytes;
};

struct SoundSystem
{
    std::mutex lock;
    bool primaryReady = false;
    int32_t savedPrimaryVolume = 0;
    SoundInstanceData* table[kSlotCount] = {}; // the slot table
    SoundNameMap<std::unique_ptr<WavData>> wavCache;
    SoundNameMap<std::shared_ptr<OggStreamDecoder>> oggCache;
    std::vector<std::unique_ptr<ConvertedSound>> converted;
};

// Lives for the whole run (workers that outlast a shut-down may still look at
// their own slot, never at this state).
SoundSystem& System()
{
    static SoundSystem* system = new SoundSystem;
    return *system;
}

std::shared_ptr<SoundDevice::Device> CurrentDevice()
{
    std::lock_guard<std::mutex> guard(g_deviceLock);
    return g_device;
}

// The extension after the name's last dot, lower-cased.
std::string ExtensionOf(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    std::string extension = dot ? dot + 1 : "";
    for (char& c : extension)
        c = Tavrenik::String::ToLowerAscii(c);
    return extension;
}

// The bytes of a resource stored uncompressed, in place.
bool ResourceBytes(const char* name, const uint8_t** bytes, size_t* size)
{
    QResource resource(QString::fromUtf8(name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.data() == nullptr)
        return false;
    *bytes = resource.data();
    *size = static_cast<size_t>(resource.size());
    return true;
}

// The WAV data of a name, loaded on first use (under the system mutex).
const WavData* GetWavData(SoundSystem& system, const char* name)
{
    if (std::unique_ptr<WavData>* cached = system.wavCache.Find(name))
        return cached->get();
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (QFile::exists(QString::fromUtf8(name)))
        ResourceBytes(name, &bytes, &size);
    else
    {
        std::string oggName = name;
        std::string lower = oggName;
        for (char& c : lower)
            c = Tavrenik::String::ToLowerAscii(c);
        const size_t at = lower.find(".wav");
        if (at != std::string::npos)
            oggName.resize(at);
        oggName += ".ogg";
        system.converted.push_back(std::make_unique<ConvertedSound>());
        ConvertedSound& record = *system.converted.back();
        QFile ogg(QString::fromStdString(oggName));
        if (ogg.exists() && ogg.open(QIODevice::ReadOnly) && ogg.size() > 0 && ogg.size() <= UINT32_MAX)
        {
            const QByteArray compressed = ogg.readAll();
            if (ConvertOggToWav(compressed.constData(), static_cast<uint32_t>(compressed.size()), record.bytes))
            {
                bytes = record.bytes.Data();
                size = record.bytes.Size();
            }
        }
    }
    std::unique_ptr<WavData> data = std::make_unique<WavData>();
    if (bytes == nullptr || !ParseWavData(bytes, size, *data))
        data.reset();
    return system.wavCache.Insert(name, std::move(data)).get();
}

int FreeSlotIndex(SoundSystem& system)
{
    for (int i = 0; i < kSlotCount; ++i)
        if (system.table[i] == nullptr || !system.table[i]->inUse)
            return i;
    return -1;
}

void StoreTiming(SoundInstanceData& slot, bool loop, int delay, int fadeIn, int hold, int fadeOut, int startVolume,
                 int playVolume, int endVolume)
{
    slot.loop = loop;
    slot.delay = delay;
    slot.fadeIn = fadeIn;
    slot.hold = hold;
    slot.fadeOut = fadeOut;
    slot.startVolume = LoweredVolume(startVolume);
    slot.playVolume = LoweredVolume(playVolume);
    slot.endVolume = LoweredVolume(endVolume);
}

// The last thing a worker does: clear busy, or, when a shut-down has given
// up on the slot, delete it.
void FinishWorker(SoundInstanceData& slot)
{
    if (slot.released.exchange(true))
    {
        delete &slot;
        return;
    }
    slot.busy = false; // after this the worker touches nothing of the slot
}

void SleepMs(int64_t ms)
{
    if (ms > 0)
        Tavrenik::Lock::Sleep(static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX)));
}

void WorkerAssert(int line)
{
    Tavrenik::Debug::AssertMessage("false", "", kWorkerSource, line);
}

void WavFade(WAVInstanceData& slot, bool loop, int64_t duration, int from, int to)
{
    if (!slot.buffer)
    {
        WorkerAssert(__LINE__);
        return;
    }
    const float step = static_cast<float>(to - from) / 101.0f;
    const int64_t stepTime = duration / 100;
    slot.setVolume(from);
    slot.buffer->Play(loop);
    if (step == 0.0f)
        return;
    int last = from;
    for (int i = 0; i <= 100 && slot.busy; ++i)
    {
        SleepMs(stepTime);
        const int value = static_cast<int>(static_cast<float>(i) * step + static_cast<float>(from));
        if (value != last)
        {
            slot.setVolume(value);
            last = value;
        }
    }
}

uint32_t WavWorker(void* argument)
{
    WAVInstanceData& slot = *static_cast<WAVInstanceData*>(argument);
    if (!slot.buffer)
    {
        WorkerAssert(__LINE__);
        return 0;
    }
    Tavrenik::Lock::EventWaitTimeout(0, slot.stopEvent); // forget a stop meant for an earlier play
    SleepMs(slot.delay);
    const bool loop = slot.loop;
    if (slot.fadeIn > 0)
        WavFade(slot, loop, slot.fadeIn, slot.startVolume, slot.playVolume);
    else
    {
        slot.setVolume(slot.startVolume);
        slot.buffer->Play(loop);
    }
    if (loop)
        Tavrenik::Lock::EventWait(slot.stopEvent);
    else
        while (slot.busy && (slot.buffer->GetStatus() & SoundDevice::STATUS_PLAYING))
            Tavrenik::Lock::Sleep(10);
    SleepMs(slot.hold);
    if (slot.fadeOut > 0)
        WavFade(slot, loop, slot.fadeOut, slot.playVolume, slot.endVolume);
    slot.buffer->Stop();
    slot.loop = false;
    FinishWorker(slot);
    return 0;
}

void OggFade(OGGInstanceData& slot, int64_t duration, int from, int to)
{
    if (!slot.decoder || duration < 10)
    {
        WorkerAssert(__LINE__);
        return;
    }
    const int64_t steps = duration / 10;
    slot.setVolume(from);
    const float step = static_cast<float>(to - from) / static_cast<float>(steps);
    if (step == 0.0f)
        return;
    int last = from;
    for (int64_t i = 0; i <= steps && slot.busy; ++i)
    {
        slot.decoder->Pump();
        Tavrenik::Lock::Sleep(10);
        const int value = static_cast<int>(static_cast<float>(i) * step + static_cast<float>(from));
        if (value != last)
        {
            slot.setVolume(value);
            last = value;
        }
    }
}

uint32_t OggWorker(void* argument)
{
    OGGInstanceData& slot = *static_cast<OGGInstanceData*>(argument);
    if (!slot.decoder)
    {
        WorkerAssert(__LINE__);
        return 0;
    }
    Tavrenik::Lock::EventWaitTimeout(0, slot.stopEvent);
    if (slot.restartPending.exchange(false))
        slot.decoder->Restart();
    SleepMs(slot.delay);
    if (slot.fadeIn > 0)
        OggFade(slot, slot.fadeIn, slot.startVolume, slot.playVolume);
    else
        slot.setVolume(slot.startVolume);
    while (!slot.decoder->IsFinished())
    {
        slot.decoder->Pump();
        if (Tavrenik::Lock::EventWaitTimeout(10, slot.stopEvent))
            break;
    }
    SleepMs(slot.hold);
    if (slot.fadeOut > 0)
        OggFade(slot, slot.fadeOut, slot.playVolume, slot.endVolume);
    slot.decoder->Stop();
    FinishWorker(slot);
    return 0;
}

bool StartWorker(SoundInstanceData& slot, Tavrenik::Thread::ThreadFunction worker)
{
    slot.released = false;
    Tavrenik::Thread::ThreadRecord* record = nullptr;
    if (!Tavrenik::Thread::CreateThread(worker, &slot, &record, "", 0, 0))
        return false;
    Tavrenik::Thread::ReleaseThread(record);
    return true;
}

// The slot that plays these WAV data, or the one of this decoder; a sound has
// one slot at the most.
WAVInstanceData* WavSlotOf(SoundSystem& system, const WavData* data)
{
    for (SoundInstanceData* slot : system.table)
        if (slot != nullptr && slot->kind == kKindWav && static_cast<WAVInstanceData*>(slot)->data == data)
            return static_cast<WAVInstanceData*>(slot);
    return nullptr;
}

OGGInstanceData* OggSlotOf(SoundSystem& system, const std::shared_ptr<OggStreamDecoder>& decoder)
{
    for (SoundInstanceData* slot : system.table)
        if (slot != nullptr && slot->kind == kKindOgg && static_cast<OGGInstanceData*>(slot)->decoder == decoder)
            return static_cast<OGGInstanceData*>(slot);
    return nullptr;
}

void PlayWav(SoundSystem& system, const char* name, bool globalFocus, bool loop, int delay, int fadeIn, int hold,
             int fadeOut, int startVolume, int playVolume, int endVolume)
{
    const std::shared_ptr<SoundDevice::Device> device = CurrentDevice();
    if (!device || !system.primaryReady)
        return;
    const WavData* data = GetWavData(system, name);
    if (data == nullptr)
        return;
    const bool timed = loop || delay > 0 || hold > 0 || fadeIn > 0 || fadeOut > 0;

    WAVInstanceData* slot = WavSlotOf(system, data);

    if (slot != nullptr)
    {
        if (!slot->busy && (slot->buffer->GetStatus() & SoundDevice::STATUS_PLAYING) == 0)
            slot->buffer->SetCurrentPosition(0);
        else
        {
            if (timed)
                return;
            // The sound still plays: a duplicate plays beside it.
            slot->FreeStoppedDuplicates();
            std::unique_ptr<SoundDevice::Buffer> duplicate = device->DuplicateBuffer(*slot->buffer);
            if (!duplicate)
                return;
            duplicate->SetVolume(g_muted ? SoundDevice::VOLUME_SILENT : SoundVolumeFromIndex(playVolume));
            duplicate->Play(false);
            slot->duplicates.push_back(std::move(duplicate));
            return;
        }
    }
    else
    {
        const int index = FreeSlotIndex(system);
        if (index < 0)
            return;
        auto instance = std::make_unique<WAVInstanceData>(data);
        instance->busy = true;
        const uint32_t flags =
            SoundDevice::FLAG_CONTROL_VOLUME | (globalFocus ? SoundDevice::FLAG_GLOBAL_FOCUS : 0u);
        instance->buffer = device->CreateBuffer(data->format, data->pcmBytes, flags);
        if (!instance->buffer || !instance->buffer->Write(0, data->pcm, data->pcmBytes))
            return;
        instance->inUse = true;
        delete system.table[index];
        slot = instance.release();
        system.table[index] = slot;
    }

    if (!timed)
    {
        slot->buffer->SetVolume(g_muted ? SoundDevice::VOLUME_SILENT : SoundVolumeFromIndex(playVolume));
        slot->buffer->Play(false);
        slot->busy = false;
        return;
    }
    StoreTiming(*slot, loop, delay, fadeIn, hold, fadeOut, startVolume, playVolume, endVolume);
    slot->busy = true;
    if (!StartWorker(*slot, WavWorker))
        slot->busy = false;
}

void PlayOgg(SoundSystem& system, const char* name, bool loop, int delay, int fadeIn, int hold, int fadeOut,
             int startVolume, int playVolume, int endVolume)
{
    std::shared_ptr<OggStreamDecoder>* cached = system.oggCache.Find(name);
    if (cached == nullptr)
        cached = &system.oggCache.Insert(name, std::shared_ptr<OggStreamDecoder>(OggStreamDecoder::Create(name)));
    if (!*cached)
        return;
    const std::shared_ptr<OggStreamDecoder> decoder = *cached;

    OGGInstanceData* slot = OggSlotOf(system, decoder);

    if (slot != nullptr)
    {
        // A second play while the first still runs is ignored.
        if (slot->busy)
            return;
        if (decoder->IsFinished())
            slot->restartPending = true; // the worker restarts it
    }
    else
    {
        const int index = FreeSlotIndex(system);
        if (index < 0)
            return;
        delete system.table[index];
        system.table[index] = nullptr;
        slot = new OGGInstanceData(decoder);
        system.table[index] = slot;
    }
    decoder->SetLoop(loop);
    StoreTiming(*slot, loop, delay, fadeIn, hold, fadeOut, startVolume, playVolume, endVolume);
    slot->inUse = true;
    slot->busy = true;
    slot->setVolume(slot->playVolume);
    if (!StartWorker(*slot, OggWorker))
        slot->busy = false;
}

// The slot that plays the named sound, without loading anything.
SoundInstanceData* FindSlot(SoundSystem& system, const char* name, const std::string& extension)
{
    if (extension == "wav")
    {
        std::unique_ptr<WavData>* cached = system.wavCache.Find(name);
        return cached == nullptr || !*cached ? nullptr : WavSlotOf(system, cached->get());
    }
    else if (extension == "ogg" || extension == "oga")
    {
        std::shared_ptr<OggStreamDecoder>* cached = system.oggCache.Find(name);
        return cached == nullptr || !*cached ? nullptr : OggSlotOf(system, *cached);
    }
    return nullptr;
}

} // namespace

int32_t SoundVolumeFromIndex(int index)
{
    return kVolumeTable[ClampIndex(index)];
}

std::shared_ptr<SoundDevice::Device> SoundCurrentDevice()
{
    if (g_shutDown)
        return nullptr;
    return CurrentDevice();
}

void SoundSetDeviceFactory(SoundDevice::DeviceFactory factory)
{
    std::lock_guard<std::mutex> guard(g_deviceLock);
    g_factory = std::move(factory);
}

bool SoundInit(QWidget* window)
{
    if (window == nullptr || window->winId() == 0)
        return false;
    SoundSystem& system = System();
    {
        std::lock_guard<std::mutex> guard(system.lock);
        g_shutDown = false;
        if (CurrentDevice() && system.primaryReady)
            return true;
        g_muted = false;
        SoundDevice::DeviceFactory factory;
        {
            std::lock_guard<std::mutex> deviceGuard(g_deviceLock);
            factory = g_factory;
        }
        std::shared_ptr<SoundDevice::Device> device(factory ? factory() : SoundDevice::OpenDefaultDevice());
        SoundDevice::WaveFormat primary{};
        primary.formatTag = SoundDevice::FORMAT_PCM;
        primary.channels = 2;
        primary.samplesPerSec = 22050;
        primary.bitsPerSample = 16;
        primary.blockAlign = 4;
        primary.avgBytesPerSec = 88200;
        if (device && device->SetPrimaryFormat(primary))
        {
            std::lock_guard<std::mutex> deviceGuard(g_deviceLock);
            g_device = std::move(device);
            system.primaryReady = true;
            return true;
        }
    }
    SoundShutdown();
    return false;
}

void SoundPlayEx(const char* name, bool globalFocus, bool loop, int delay, int fadeIn, int hold, int fadeOut,
                 int startVolume, int playVolume, int endVolume)
{
    if (name == nullptr || g_shutDown)
        return;
    startVolume = ClampIndex(startVolume);
    playVolume = ClampIndex(playVolume);
    endVolume = ClampIndex(endVolume);
    delay = std::max(delay, 0);
    fadeIn = std::max(fadeIn, 0);
    hold = std::max(hold, 0);
    fadeOut = std::max(fadeOut, 0);
    const std::string extension = ExtensionOf(name);
    SoundSystem& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    if (g_shutDown)
        return;
    if (extension == "ogg" || extension == "oga")
        PlayOgg(system, name, loop, delay, fadeIn, hold, fadeOut, startVolume, playVolume, endVolume);
    else if (extension == "wav")
        PlayWav(system, name, globalFocus, loop, delay, fadeIn, hold, fadeOut, startVolume, playVolume, endVolume);
}

void SoundPlay(const char* name, int volume)
{
    SoundPlayEx(name, false, false, 0, 0, 0, 0, volume, volume, volume);
}

void SoundStop(const char* name)
{
    if (name == nullptr || g_shutDown)
        return;
    SoundSystem& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    if (g_shutDown)
        return;
    SoundInstanceData* slot = FindSlot(system, name, ExtensionOf(name));
    if (slot == nullptr || !slot->busy)
        return;
    if (slot->loop)
        Tavrenik::Lock::EventSet(slot->stopEvent);
    else if (slot->kind == kKindWav)
        static_cast<WAVInstanceData*>(slot)->buffer->Stop();
    else
        static_cast<OGGInstanceData*>(slot)->decoder->Stop();
}

void SoundToggleMute()
{
    if (g_shutDown)
        return;
    SoundSystem& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    if (g_shutDown)
        return;
    const std::shared_ptr<SoundDevice::Device> device = CurrentDevice();
    if (!g_muted)
    {
        for (SoundInstanceData* slot : system.table)
        {
            if (slot == nullptr || !slot->inUse)
                continue;
            if (slot->kind == kKindWav)
            {
                auto* wav = static_cast<WAVInstanceData*>(slot);
                wav->buffer->SetVolume(SoundDevice::VOLUME_SILENT);
                for (auto& duplicate : wav->duplicates)
                    duplicate->SetVolume(SoundDevice::VOLUME_SILENT);
            }
            else
                static_cast<OGGInstanceData*>(slot)->decoder->Mute();
        }
        if (device && system.primaryReady)
        {
            system.savedPrimaryVolume = device->GetPrimaryVolume();
            device->SetPrimaryVolume(SoundDevice::VOLUME_SILENT);
        }
        g_muted = true;
    }
    else
    {
        for (SoundInstanceData* slot : system.table)
        {
            if (slot == nullptr || !slot->inUse)
                continue;
            if (slot->kind == kKindWav)
                static_cast<WAVInstanceData*>(slot)->buffer->SetVolume(SoundVolumeFromIndex(slot->playVolume));
            else
                static_cast<OGGInstanceData*>(slot)->decoder->Unmute();
        }
        if (device && system.primaryReady)
            device->SetPrimaryVolume(system.savedPrimaryVolume);
        g_muted = false;
    }
}

bool SoundIsMuted()
{
    return g_muted;
}

void SoundShutdown()
{
    SoundSystem& system = System();
    SoundInstanceData* leaving[kSlotCount] = {};
    {
        std::lock_guard<std::mutex> guard(system.lock);
        g_shutDown = true;
        for (int i = 0; i < kSlotCount; ++i)
        {
            SoundInstanceData* slot = system.table[i];
            leaving[i] = slot;
            system.table[i] = nullptr;
            if (slot == nullptr)
                continue;
            if (slot->kind == kKindOgg)
            {
                auto* ogg = static_cast<OGGInstanceData*>(slot);
                ogg->decoder->SetLoop(false);
                if (!ogg->decoder->IsFinished())
                    ogg->decoder->Stop();
            }
            else if (slot->loop && slot->busy)
                Tavrenik::Lock::EventSet(slot->stopEvent);
            else if (auto* wav = static_cast<WAVInstanceData*>(slot); wav->buffer)
                wav->buffer->Stop();
        }
    }
    // Wait for the workers outside the mutex.
    for (SoundInstanceData* slot : leaving)
    {
        if (slot == nullptr)
            continue;
        for (int waited = 0; slot->busy && waited < kShutdownWaitMs; waited += 10)
            Tavrenik::Lock::Sleep(10);
        if (!slot->busy)
        {
            delete slot;
            continue;
        }
        // A worker that is still busy keeps its instance and deletes it when
        // it ends; if it is ending just now, wait for its last step.
        if (slot->released.exchange(true))
        {
            while (slot->busy)
                Tavrenik::Lock::Sleep(1);
            delete slot;
        }
    }
    // The caches name the converted bytes and the decoders: empty them
    // together; what they held is freed outside the mutex.
    SoundNameMap<std::unique_ptr<WavData>> wavCache;
    SoundNameMap<std::shared_ptr<OggStreamDecoder>> oggCache;
    std::vector<std::unique_ptr<ConvertedSound>> converted;
    std::shared_ptr<SoundDevice::Device> device;
    {
        std::lock_guard<std::mutex> guard(system.lock);
        std::swap(wavCache, system.wavCache);
        std::swap(oggCache, system.oggCache);
        std::swap(converted, system.converted);
        system.primaryReady = false;
        std::lock_guard<std::mutex> deviceGuard(g_deviceLock);
        device = std::move(g_device);
    }
}
