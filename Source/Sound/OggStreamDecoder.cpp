// The Ogg media stream decoder: page and packet reading over a Qt file, the
// header phase that identifies the Vorbis and Theora streams, audio decoding
// into the PCM queue, frame decoding and conversion, looping by rewinding.
// Rewinds always run on the pumping thread: the feeder thread only asks for
// one, since a rewind stops and waits for the feeder.
#include "Sound/OggStreamDecoder.h"

#include "Sound/SoundInternal.h"
#include "Sound/SoundStreamBuffer.h"

#include <Tavrenik/Sys/Time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr long kPageReadSize = 0x40000;
constexpr uint32_t kStreamChunks = 10;

inline uint8_t ClampByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

std::unique_ptr<OggStreamDecoder> OggStreamDecoder::Create(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::unique_ptr<OggStreamDecoder> decoder(new OggStreamDecoder);
    if (!decoder->Open(name))
        return nullptr;
    return decoder;
}

OggStreamDecoder::OggStreamDecoder()
{
    Tavrenik::Lock::MutexCreate(m_lock);
}

OggStreamDecoder::~OggStreamDecoder()
{
    Close(true);
    FreeStreams();
    Tavrenik::Lock::MutexDestroy(m_lock);
}

int16_t OggStreamDecoder::SampleFromFloat(float sample)
{
    const double value = std::floor(static_cast<double>(sample) * 32767.0 + 0.5);
    if (!(value >= -32768.0)) // also catches NaN
        return value > 0 ? 32767 : -32768;
    return static_cast<int16_t>(std::min(value, 32767.0));
}

void OggStreamDecoder::ConvertFrame(const th_ycbcr_buffer planes, uint8_t* out, uint32_t width, uint32_t height)
{
    const th_img_plane& luma = planes[0];
    const th_img_plane& blueDiff = planes[1];
    const th_img_plane& redDiff = planes[2];
    if (luma.width <= 0 || luma.height <= 0 || blueDiff.width <= 0 || blueDiff.height <= 0 || redDiff.width <= 0 ||
        redDiff.height <= 0)
        return;
    const uint32_t rows = std::min<uint32_t>(height, static_cast<uint32_t>(luma.height));
    const uint32_t columns = std::min<uint32_t>(width, static_cast<uint32_t>(luma.width));
    for (uint32_t y = 0; y < rows; ++y)
    {
        const unsigned char* lumaRow = luma.data + static_cast<ptrdiff_t>(y) * luma.stride;
        const uint32_t chromaY = std::min<uint32_t>(y / 2, static_cast<uint32_t>(blueDiff.height - 1));
        const uint32_t chromaRedY = std::min<uint32_t>(y / 2, static_cast<uint32_t>(redDiff.height - 1));
        const unsigned char* blueRow = blueDiff.data + static_cast<ptrdiff_t>(chromaY) * blueDiff.stride;
        const unsigned char* redRow = redDiff.data + static_cast<ptrdiff_t>(chromaRedY) * redDiff.stride;
        uint8_t* pixel = out + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < columns; ++x, pixel += 4)
        {
            const int c = lumaRow[x] - 16;
            const int d = blueRow[std::min<uint32_t>(x / 2, static_cast<uint32_t>(blueDiff.width - 1))] - 128;
            const int e = redRow[std::min<uint32_t>(x / 2, static_cast<uint32_t>(redDiff.width - 1))] - 128;
            pixel[0] = 255;
            pixel[1] = ClampByte((298 * c + 516 * d + 128) >> 8);
            pixel[2] = ClampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
            pixel[3] = ClampByte((298 * c + 409 * e + 128) >> 8);
        }
    }
}

bool OggStreamDecoder::Open(const char* name)
{
    if (name != nullptr)
    {
        m_file = std::make_unique<QFile>(QString::fromUtf8(name));
        if (!m_file->open(QIODevice::ReadOnly))
        {
            m_file.reset();
            return false;
        }
    }
    else if (!m_file || !m_file->seek(0))
        return false;
    if (m_file->error() != QFileDevice::NoError)
    {
        m_file.reset();
        return false;
    }

    Tavrenik::Lock::ScopedLock guard(m_lock);
    ogg_sync_init(&m_sync);
    m_syncReady = true;
    th_info_init(&m_theoraInfo);
    th_comment_init(&m_theoraComment);
    vorbis_info_init(&m_vorbisInfo);
    vorbis_comment_init(&m_vorbisComment);
    m_infoReady = true;

    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    if (!ReadHeaders(theoraHeaders, vorbisHeaders))
        return false;

    // A stream counts only with all three of its headers.
    const bool haveVorbis = FindStream(KIND_VORBIS) != nullptr && vorbisHeaders >= 3 &&
                            (m_vorbisInfo.channels == 1 || m_vorbisInfo.channels == 2) && m_vorbisInfo.rate > 0;
    const bool haveTheora = FindStream(KIND_THEORA) != nullptr && theoraHeaders >= 3;
    m_audioEnabled = haveVorbis && SoundCurrentDevice() != nullptr;
    m_videoEnabled = haveTheora;
    if (!m_audioEnabled && !m_videoEnabled)
        return false;

    if (m_audioEnabled)
    {
        if (vorbis_synthesis_init(&m_vorbisDsp, &m_vorbisInfo) != 0)
            return false;
        vorbis_block_init(&m_vorbisDsp, &m_vorbisBlock);
        m_vorbisReady = true;
    }
    if (m_videoEnabled)
    {
        // Only 4:2:0, at least one frame a second, and a bounded frame.
        if (m_theoraInfo.pixel_fmt != TH_PF_420 || m_theoraInfo.fps_denominator == 0 ||
            m_theoraInfo.fps_numerator / m_theoraInfo.fps_denominator < 1 || m_theoraInfo.frame_width == 0 ||
            m_theoraInfo.frame_height == 0 || m_theoraInfo.frame_width > kMaxFrameSide ||
            m_theoraInfo.frame_height > kMaxFrameSide)
            return false;
        m_theoraDecoder = th_decode_alloc(&m_theoraInfo, m_theoraSetup);
        if (m_theoraDecoder == nullptr)
            return false;
        m_frameWidth = m_theoraInfo.frame_width;
        m_frameHeight = m_theoraInfo.frame_height;
        m_frame.assign(static_cast<uint64_t>(m_frameWidth) * m_frameHeight * 4, 0);
        const uint32_t framesPerSecond = m_theoraInfo.fps_numerator / m_theoraInfo.fps_denominator;
        m_frameDuration = std::max<uint32_t>(1000 / framesPerSecond, 1);
        DecodeFrame();
    }
    m_opened = true;
    return true;
}

bool OggStreamDecoder::ReadHeaders(int& theoraHeaders, int& vorbisHeaders)
{
    bool done = false;
    ogg_page page;
    while (!done && ReadPage(page))
    {
        const int32_t serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page) && m_streams.find(serial) == m_streams.end())
        {
            auto record = std::make_unique<StreamRecord>();
            if (ogg_stream_init(&record->state, serial) != 0)
                return false;
            m_streams.emplace(serial, std::move(record));
        }
        auto found = m_streams.find(serial);
        if (found == m_streams.end())
            continue;
        StreamRecord& record = *found->second;
        ogg_stream_pagein(&record.state, &page);
        ogg_packet packet;
        while (!done)
        {
            const int peeked = ogg_stream_packetpeek(&record.state, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0)
                continue; // a gap in the stream; the next peek goes on after it
            bool identified = false;
            if (record.kind == KIND_UNKNOWN || record.kind == KIND_THEORA)
            {
                const int result = th_decode_headerin(&m_theoraInfo, &m_theoraComment, &m_theoraSetup, &packet);
                if (result > 0)
                {
                    record.kind = KIND_THEORA;
                    record.active = true;
                    ++theoraHeaders;
                    identified = true;
                }
                else if (result == 0 && record.kind == KIND_THEORA)
                    done = true; // the first video packet stays for decoding
                else if (result < 0 && result != TH_ENOTFORMAT && record.kind == KIND_THEORA)
                    return false; // a broken Theora header
            }
            if (!done && !identified && (record.kind == KIND_UNKNOWN || record.kind == KIND_VORBIS))
            {
                const int result = vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &packet);
                if (result == 0)
                {
                    record.kind = KIND_VORBIS;
                    record.active = true;
                    ++vorbisHeaders;
                    identified = true;
                }
                else if (result == OV_ENOTVORBIS && record.kind == KIND_VORBIS)
                    done = true; // the first audio packet stays for decoding
                else if (result < 0 && record.kind == KIND_VORBIS)
                    return false; // a broken Vorbis header
            }
            if (theoraHeaders >= 3 && vorbisHeaders >= 3)
                done = true;
            if (!done || identified)
                ogg_stream_packetout(&record.state, &packet);
        }
    }
    return true;
}

bool OggStreamDecoder::ReadPage(ogg_page& page)
{
    while (ogg_sync_pageout(&m_sync, &page) != 1)
    {
        char* buffer = ogg_sync_buffer(&m_sync, kPageReadSize);
        if (buffer == nullptr)
            return false;
        // A failing read ends the reading like the end of the file does.
        const qint64 count = m_file->read(buffer, kPageReadSize);
        if (count <= 0)
            return false;
        ogg_sync_wrote(&m_sync, static_cast<long>(count));
    }
    return true;
}

bool OggStreamDecoder::NextPacket(StreamRecord& record, ogg_packet& packet)
{
    for (;;)
    {
        const int result = ogg_stream_packetout(&record.state, &packet);
        if (result == 1)
            return true;
        if (result < 0)
            continue;
        ogg_page page;
        if (!ReadPage(page))
            return false;
        auto found = m_streams.find(ogg_page_serialno(&page));
        if (found != m_streams.end() && found->second->active)
            ogg_stream_pagein(&found->second->state, &page);
    }
}

OggStreamDecoder::StreamRecord* OggStreamDecoder::FindStream(int32_t kind)
{
    for (auto& [serial, record] : m_streams)
        if (record->kind == kind)
            return record.get();
    return nullptr;
}

void OggStreamDecoder::DecodeAudio(uint32_t wanted)
{
    Tavrenik::Lock::ScopedLock guard(m_lock);
    StreamRecord* record = FindStream(KIND_VORBIS);
    const size_t wantedSamples = wanted / 2;
    const uint32_t channels = static_cast<uint32_t>(m_vorbisInfo.channels);
    auto queued = [this] { return m_queue.size(); };
    bool endOfFile = false;
    while (queued() < wantedSamples)
    {
        float** pcm = nullptr;
        int frames = 0;
        while (queued() < wantedSamples && (frames = vorbis_synthesis_pcmout(&m_vorbisDsp, &pcm)) > 0)
        {
            for (int i = 0; i < frames; ++i)
                for (uint32_t c = 0; c < channels; ++c)
                    m_queue.push_back(SampleFromFloat(pcm[c][i]));
            vorbis_synthesis_read(&m_vorbisDsp, frames);
        }
        if (queued() >= wantedSamples)
            break;
        ogg_packet packet;
        if (record == nullptr || !NextPacket(*record, packet))
        {
            endOfFile = true;
            break;
        }
        if (vorbis_synthesis(&m_vorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&m_vorbisDsp, &m_vorbisBlock);
    }
    m_available = static_cast<uint32_t>(std::min<size_t>(queued() * 2, UINT32_MAX));
    if (endOfFile && queued() < wantedSamples)
        m_queue.resize(wantedSamples, 0); // the last chunk ends in silence
}

bool OggStreamDecoder::Prepare(uint32_t bytes)
{
    if (!m_audioEnabled)
        return false;
    DecodeAudio(bytes);
    if (m_videoEnabled && m_stream)
    {
        const double audioTime = static_cast<double>(m_stream->GetTotalQueued()) / m_vorbisInfo.rate /
                                 m_vorbisInfo.channels * 0.5;
        Tavrenik::Lock::ScopedLock guard(m_lock);
        double previous = -1.0;
        while (m_lastFrameTime < audioTime && m_lastFrameTime != previous)
        {
            previous = m_lastFrameTime;
            if (!DecodeFrame())
            {
                if (m_loop && m_file)
                    m_rewindRequested = true; // done by the next pump
                else
                    m_finished = true;
                break;
            }
        }
    }
    return m_available.load() > 0;
}

void OggStreamDecoder::TakeChunk(uint8_t* out, uint32_t bytes)
{
    Tavrenik::Lock::ScopedLock guard(m_lock);
    const size_t samples = std::min<size_t>(bytes / 2, m_queue.size());
    std::memcpy(out, m_queue.data(), samples * 2);
    std::memset(out + samples * 2, 0, bytes - samples * 2);
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<ptrdiff_t>(samples));
}

bool OggStreamDecoder::DecodeFrame()
{
    Tavrenik::Lock::ScopedLock guard(m_lock);
    StreamRecord* record = FindStream(KIND_THEORA);
    if (record == nullptr || m_theoraDecoder == nullptr)
        return false;
    ogg_packet packet;
    while (NextPacket(*record, packet))
    {
        ogg_int64_t granule = 0;
        const int result = th_decode_packetin(m_theoraDecoder, &packet, &granule);
        if (result != 0 && result != TH_DUPFRAME)
            continue; // an undecodable packet is skipped
        if (result == 0)
        {
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(m_theoraDecoder, planes) == 0)
                ConvertFrame(planes, m_frame.data(), m_frameWidth, m_frameHeight);
        }
        m_lastFrameTime = th_granule_time(m_theoraDecoder, granule);
        ++m_decodedFrames;
        return true;
    }
    return false;
}

std::vector<uint8_t> OggStreamDecoder::CopyFrame()
{
    Tavrenik::Lock::ScopedLock guard(m_lock);
    return m_frame;
}

bool OggStreamDecoder::IsFinished()
{
    if (m_finished)
        return true;
    if (!m_audioEnabled && !m_videoEnabled)
        return true;
    if (!m_audioEnabled)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    // Stopped before its streaming buffer (re)started: nothing will play.
    if (!m_stream || m_streamNeedsStart)
        return m_playState == PLAY_STOP_REQUESTED;
    const int32_t state = m_stream->GetState();
    return (state == SoundStreamBuffer::STATE_FINISHED && !m_loop) || state == SoundStreamBuffer::STATE_STOPPED;
}

void OggStreamDecoder::Pump()
{
    PumpOnce(true);
}

void OggStreamDecoder::PumpOnce(bool allowRewind)
{
    if (m_rewindRequested.exchange(false))
    {
        Rewind();
        m_playState = PLAY_PLAYING;
        m_volumeDirty = true;
    }
    if (!m_opened)
        return;
    if (m_audioEnabled)
    {
        std::lock_guard<std::recursive_mutex> guard(m_streamLock);
        if (!m_stream && m_playState != PLAY_STOP_REQUESTED)
        {
            std::shared_ptr<SoundDevice::Device> device = SoundCurrentDevice();
            if (device)
                m_stream = SoundStreamBuffer::Create(*device, this, Channels(), SampleRate(), kStreamChunks);
            if (!m_stream)
            {
                m_finished = true; // nothing can play it
                return;
            }
            ++m_streamBuffersMade;
            ApplyVolumeLocked();
            if (!m_stream->Start())
                m_finished = true;
            m_playState = PLAY_PLAYING;
        }
        else if (m_stream && m_streamNeedsStart && m_playState != PLAY_STOP_REQUESTED)
        {
            m_streamNeedsStart = false;
            ApplyVolumeLocked();
            if (!m_stream->Start())
                m_finished = true;
            m_playState = PLAY_PLAYING;
        }
        else if (m_stream && m_volumeDirty)
            ApplyVolumeLocked();
        if (allowRewind && m_loop && m_file && m_stream &&
            m_stream->GetState() == SoundStreamBuffer::STATE_FINISHED)
        {
            Rewind();
            m_playState = PLAY_PLAYING;
            m_volumeDirty = true;
            PumpOnce(false);
        }
    }
    else if (m_videoEnabled)
    {
        const uint64_t now = static_cast<uint64_t>(Tavrenik::Time::TickMilliseconds());
        if (m_nextFrameTime == 0)
            m_nextFrameTime = now - m_frameDuration - 1;
        while (m_nextFrameTime + m_frameDuration < now && !m_finished)
        {
            if (!DecodeFrame())
            {
                if (m_loop && m_file)
                    m_rewindRequested = true;
                else
                    m_finished = true;
                break;
            }
            m_nextFrameTime += m_frameDuration;
        }
    }
}

void OggStreamDecoder::ApplyVolumeLocked()
{
    m_stream->SetVolume(m_muted ? 0 : m_appliedVolume.load());
    m_volumeDirty = false;
}

void OggStreamDecoder::Stop()
{
    m_playState = PLAY_STOP_REQUESTED;
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    if (m_stream)
        m_stream->Stop();
}

void OggStreamDecoder::SetVolume(int index)
{
    m_desiredVolume = index;
    if (!m_muted)
    {
        m_appliedVolume = index;
        m_volumeDirty = true;
    }
}

void OggStreamDecoder::Mute()
{
    m_muted = true;
    m_appliedVolume = 0;
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    if (m_stream)
        m_stream->SetVolume(0);
    m_volumeDirty = true;
}

void OggStreamDecoder::Unmute()
{
    m_muted = false;
    m_appliedVolume = m_desiredVolume.load();
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    if (m_stream)
        m_stream->SetVolume(m_appliedVolume);
    m_volumeDirty = true;
}

void OggStreamDecoder::Restart()
{
    if (!m_file)
        return;
    Rewind();
    m_playState = PLAY_PLAYING;
    m_volumeDirty = true;
    Pump();
}

void OggStreamDecoder::Rewind()
{
    {
        // The streaming buffer is kept: it starts again on the next pump.
        std::lock_guard<std::recursive_mutex> guard(m_streamLock);
        if (m_stream)
        {
            m_stream->StopAndWait();
            m_streamNeedsStart = true;
        }
    }
    Close(false);
    FreeStreams();
    {
        Tavrenik::Lock::ScopedLock guard(m_lock);
        m_queue.clear();
        m_available = 0;
        m_nextFrameTime = 0;
        m_lastFrameTime = 0.0;
        m_audioEnabled = false;
        m_videoEnabled = false;
    }
    m_finished = false;
    if (!Open(nullptr))
        m_finished = true;
}

void OggStreamDecoder::Close(bool closeFile)
{
    if (closeFile)
    {
        // The feeder reads m_stream: it ends before the pointer changes.
        std::lock_guard<std::recursive_mutex> guard(m_streamLock);
        if (m_stream)
            m_stream->StopAndWait();
        m_stream.reset();
        m_streamNeedsStart = false;
    }
    Tavrenik::Lock::ScopedLock guard(m_lock);
    if (m_theoraDecoder != nullptr)
        th_decode_free(m_theoraDecoder);
    m_theoraDecoder = nullptr;
    if (m_theoraSetup != nullptr)
        th_setup_free(m_theoraSetup);
    m_theoraSetup = nullptr;
    if (m_vorbisReady)
    {
        vorbis_block_clear(&m_vorbisBlock);
        vorbis_dsp_clear(&m_vorbisDsp);
        m_vorbisReady = false;
    }
    if (m_infoReady)
    {
        vorbis_comment_clear(&m_vorbisComment);
        vorbis_info_clear(&m_vorbisInfo);
        th_comment_clear(&m_theoraComment);
        th_info_clear(&m_theoraInfo);
        m_infoReady = false;
    }
    if (m_syncReady)
    {
        ogg_sync_clear(&m_sync);
        m_syncReady = false;
    }
    m_frame.clear();
    m_opened = false;
    if (closeFile)
        m_file.reset();
}

void OggStreamDecoder::FreeStreams()
{
    Tavrenik::Lock::ScopedLock guard(m_lock);
    for (auto& [serial, record] : m_streams)
        ogg_stream_clear(&record->state);
    m_streams.clear();
}
