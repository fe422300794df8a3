// The Ogg media stream decoder: reads an Ogg file named by a Qt resource
// path (or a file path), decodes its Vorbis audio into a queue of 16-bit
// interleaved PCM for the streaming buffer, and decodes a Theora video stream
// in step with the audio (or with the clock when there is none) into a 32-bit
// frame buffer. It loops by rewinding, and keeps its own volume state, which
// reaches the streaming buffer on the next pump.
#pragma once

#include <Tavrenik/Sys/Lock.h>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <QFile>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SoundStreamBuffer;

class OggStreamDecoder
{
public:
    // The largest coded frame side that is accepted.
    static constexpr uint32_t kMaxFrameSide = 4096;

    // Opens the named file; null when it cannot be played.
    static std::unique_ptr<OggStreamDecoder> Create(const char* name);
    ~OggStreamDecoder();
    OggStreamDecoder(const OggStreamDecoder&) = delete;
    OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;

    bool IsFinished();
    // Called every 10 ms by the sound system's worker and during fades.
    void Pump();
    void Stop();
    void SetVolume(int index);
    void Mute();
    void Unmute();
    // Rewinds and plays again (only while a file is open).
    void Restart();
    void SetLoop(bool loop) { m_loop = loop; }

    // For the streaming buffer's feeder: fills the PCM queue for `bytes`
    // bytes (and with video decodes frames up to the audio time); true when
    // any audio bytes are available.
    bool Prepare(uint32_t bytes);
    uint32_t GetAvailable() const { return m_available.load(); }
    // Copies `bytes` from the front of the queue into out (zero-filled past
    // its end) and removes them.
    void TakeChunk(uint8_t* out, uint32_t bytes);

    bool AudioEnabled() const { return m_audioEnabled; }
    bool VideoEnabled() const { return m_videoEnabled; }
    uint32_t Channels() const { return m_audioEnabled ? static_cast<uint32_t>(m_vorbisInfo.channels) : 0; }
    uint32_t SampleRate() const { return m_audioEnabled ? static_cast<uint32_t>(m_vorbisInfo.rate) : 0; }
    uint32_t FrameWidth() const { return m_frameWidth; }
    uint32_t FrameHeight() const { return m_frameHeight; }
    uint32_t FrameDuration() const { return m_frameDuration; }
    // A copy of the current frame (4 bytes a pixel: 255, blue, green, red).
    std::vector<uint8_t> CopyFrame();
    uint64_t DecodedFrameCount() const { return m_decodedFrames.load(); }
    int StreamBufferCount() const { return m_streamBuffersMade.load(); }

    // One float sample as a 16-bit sample.
    static int16_t SampleFromFloat(float sample);
    // 4:2:0 planes (strides honoured) to 4-byte pixels 255, blue, green, red.
    static void ConvertFrame(const th_ycbcr_buffer planes, uint8_t* out, uint32_t width, uint32_t height);

private:
    enum StreamKind : int32_t
    {
        KIND_UNKNOWN = 0,
        KIND_THEORA = 1,
        KIND_VORBIS = 2
    };
    struct StreamRecord
    {
        ogg_stream_state state;
        int32_t kind = KIND_UNKNOWN;
        bool active = false;
    };
    enum PlayState : int32_t
    {
        PLAY_IDLE = 0,
        PLAY_STOP_REQUESTED = 1,
        PLAY_PLAYING = 2
    };

    OggStreamDecoder();
    bool Open(const char* name);
    bool ReadHeaders(int& theoraHeaders, int& vorbisHeaders);
    bool ReadPage(ogg_page& page);
    bool NextPacket(StreamRecord& record, ogg_packet& packet);
    StreamRecord* FindStream(int32_t kind);
    void DecodeAudio(uint32_t wanted);
    bool DecodeFrame();
    void ApplyVolumeLocked();
    void PumpOnce(bool allowRewind);
    void Rewind();
    void Close(bool closeFile);
    void FreeStreams();

    std::unique_ptr<SoundStreamBuffer> m_stream; // guarded by m_streamLock
    std::recursive_mutex m_streamLock;
    bool m_streamNeedsStart = false;
    std::unique_ptr<QFile> m_file;

    // Codec state and the queue: guarded by m_lock (the feeder and the pump).
    Tavrenik::Lock::Mutex m_lock{};
    ogg_sync_state m_sync{};
    std::map<int32_t, std::unique_ptr<StreamRecord>> m_streams;
    vorbis_info m_vorbisInfo{};
    vorbis_comment m_vorbisComment{};
    vorbis_dsp_state m_vorbisDsp{};
    vorbis_block m_vorbisBlock{};
    bool m_vorbisReady = false;
    th_info m_theoraInfo{};
    th_comment m_theoraComment{};
    th_setup_info* m_theoraSetup = nullptr;
    th_dec_ctx* m_theoraDecoder = nullptr;
    std::vector<int16_t> m_queue;
    std::vector<uint8_t> m_frame;
    uint32_t m_frameWidth = 0;
    uint32_t m_frameHeight = 0;
    uint64_t m_nextFrameTime = 0;
    uint32_t m_frameDuration = 0;
    double m_lastFrameTime = 0.0;
    bool m_syncReady = false;
    bool m_infoReady = false;

    std::atomic<uint32_t> m_available{0};
    std::atomic<uint64_t> m_decodedFrames{0};
    std::atomic<int> m_streamBuffersMade{0};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_audioEnabled{false}; // set by opens on the pumping thread
    std::atomic<bool> m_videoEnabled{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_loop{false};
    std::atomic<bool> m_rewindRequested{false};
    std::atomic<int> m_desiredVolume{100};
    std::atomic<int> m_appliedVolume{100};
    std::atomic<bool> m_volumeDirty{true};
    std::atomic<bool> m_muted{false};
    std::atomic<int32_t> m_playState{PLAY_IDLE};
};
