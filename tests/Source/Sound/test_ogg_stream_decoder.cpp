// The Ogg media stream decoder: the sample conversion, the colour
// conversion, what it refuses, PCM against oggdec, video in step with the
// clock, and looping audio with video, whose rewinds run on the pump.
#include "Sound/OggStreamDecoder.h"
#include "Sound/Sound.h"

#include "RecordingDevice.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace
{

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class OggStreamDecoderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SoundTest::EnsureApplication(); }

    // Opens the sound system over a recording device.
    void OpenDevice()
    {
        ASSERT_TRUE(sound.Open(window.get()));
        log = sound.log;
    }

    static std::unique_ptr<OggStreamDecoder> Open(const char* media)
    {
        return OggStreamDecoder::Create(SoundTest::MediaPath(media).c_str());
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SoundTest::RecordedSound sound;
    std::shared_ptr<SoundTest::DeviceLog> log;
};

TEST(OggSamples, FloatSamplesBecomeRoundedClampedShorts)
{
    struct Case
    {
        float sample;
        int16_t expected;
    };
    const Case cases[] = {{1.0f, 32767},  {-1.0f, -32767}, {1.5f, 32767},    {-1.5f, -32768}, {0.0f, 0},
                          {0.5f, 16384},  {-0.5f, -16383}, {1e-5f, 0},       {2e-5f, 1},      {-2e-5f, -1},
                          {NAN, -32768},  {INFINITY, 32767}, {-INFINITY, -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(OggStreamDecoder::SampleFromFloat(c.sample), c.expected) << c.sample;
}

// Planes of one value each, with strides wider than the picture and junk in
// the padding, so that a conversion ignoring strides shows.
struct Planes
{
    Planes(uint8_t y, uint8_t cb, uint8_t cr, int width, int height)
        : luma(static_cast<size_t>(width + 16) * height, 7), blue(static_cast<size_t>(width / 2 + 8) * (height / 2), 250),
          red(static_cast<size_t>(width / 2 + 8) * (height / 2), 3)
    {
        for (int row = 0; row < height; ++row)
            std::memset(&luma[static_cast<size_t>(row) * (width + 16)], y, static_cast<size_t>(width));
        for (int row = 0; row < height / 2; ++row)
        {
            std::memset(&blue[static_cast<size_t>(row) * (width / 2 + 8)], cb, static_cast<size_t>(width / 2));
            std::memset(&red[static_cast<size_t>(row) * (width / 2 + 8)], cr, static_cast<size_t>(width / 2));
        }
        buffer[0] = {width, height, width + 16, luma.data()};
        buffer[1] = {width / 2, height / 2, width / 2 + 8, blue.data()};
        buffer[2] = {width / 2, height / 2, width / 2 + 8, red.data()};
    }
    std::vector<uint8_t> luma, blue, red;
    th_ycbcr_buffer buffer;
};

TEST(OggFrames, YCbCrBecomesOpaqueBlueGreenRed)
{
    struct Case
    {
        uint8_t y, cb, cr;
        uint8_t blue, green, red;
    };
    const Case cases[] = {
        {16, 128, 128, 0, 0, 0},       // black
        {235, 128, 128, 255, 255, 255}, // white
        {0, 128, 128, 0, 0, 0},        // below black clamps
        {255, 255, 255, 255, 125, 255}, // clamped blue and red
        {126, 128, 128, 128, 128, 128}, // mid grey
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Y " << int(c.y) << " Cb " << int(c.cb) << " Cr " << int(c.cr));
        Planes planes(c.y, c.cb, c.cr, 8, 4);
        std::vector<uint8_t> frame(8 * 4 * 4, 1);
        OggStreamDecoder::ConvertFrame(planes.buffer, frame.data(), 8, 4);
        for (size_t pixel = 0; pixel < 32; ++pixel)
        {
            ASSERT_EQ(frame[pixel * 4], 255);
            ASSERT_EQ(frame[pixel * 4 + 1], c.blue) << pixel;
            ASSERT_EQ(frame[pixel * 4 + 2], c.green) << pixel;
            ASSERT_EQ(frame[pixel * 4 + 3], c.red) << pixel;
        }
    }
}

TEST_F(OggStreamDecoderTest, VorbisOnlyNeedsAReadyDevice)
{
    EXPECT_EQ(Open("Music.ogg"), nullptr);
    OpenDevice();
    std::unique_ptr<OggStreamDecoder> decoder = Open("Music.ogg");
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->AudioEnabled());
    EXPECT_FALSE(decoder->VideoEnabled());
    EXPECT_EQ(decoder->Channels(), 2u);
    EXPECT_EQ(decoder->SampleRate(), 44100u);
    // Qt resource names open as well as file names.
    ASSERT_TRUE(SoundTest::RegisterTestResources());
    EXPECT_NE(OggStreamDecoder::Create(":Music.ogg"), nullptr);
}

TEST_F(OggStreamDecoderTest, RefusesWhatItCannotPlay)
{
    OpenDevice();
    for (const char* media : {"SlowVideo.ogg", "Video444.ogg", "WideVideo.ogg", "Broken.ogg", "Tone.wav",
                              "Missing.ogg", "Surround.ogg"})
        EXPECT_EQ(Open(media), nullptr) << media;
    EXPECT_EQ(OggStreamDecoder::Create(nullptr), nullptr);
}

TEST_F(OggStreamDecoderTest, PcmMatchesOggdecWithinTwoSteps)
{
    OpenDevice();
    for (const char* media : {"Stereo44100.ogg", "Mono22050.ogg"})
    {
        SCOPED_TRACE(media);
        TestSupport::TempFolder folder("oggdec");
        const std::string reference = folder.path() + "/ref.raw";
        SoundTest::RunCommand("oggdec -Q -R -o '" + reference + "' '" + SoundTest::MediaPath(media) + "'");
        const QByteArray expected = SoundTest::ReadFile(reference);
        ASSERT_GT(expected.size(), 1000);

        std::unique_ptr<OggStreamDecoder> decoder = Open(media);
        ASSERT_NE(decoder, nullptr);
        const uint32_t chunk = decoder->SampleRate() * decoder->Channels() * 2 / 10;
        std::vector<uint8_t> pcm;
        std::vector<uint8_t> piece(chunk);
        for (int guard = 0; guard < 1000; ++guard)
        {
            decoder->Prepare(chunk);
            const uint32_t available = decoder->GetAvailable();
            decoder->TakeChunk(piece.data(), chunk);
            pcm.insert(pcm.end(), piece.begin(), piece.begin() + std::min(available, chunk));
            if (available < chunk)
            {
                // The last chunk is padded with silence.
                EXPECT_TRUE(std::all_of(piece.begin() + available, piece.end(), [](uint8_t b) { return b == 0; }));
                break;
            }
        }
        ASSERT_EQ(pcm.size(), static_cast<size_t>(expected.size()));
        int worst = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        {
            const int16_t ours = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
            const int16_t theirs =
                static_cast<int16_t>(static_cast<uint8_t>(expected[int(i)]) | (static_cast<uint8_t>(expected[int(i + 1)]) << 8));
            worst = std::max(worst, std::abs(ours - theirs));
        }
        EXPECT_LE(worst, 2);
    }
}

TEST_F(OggStreamDecoderTest, VideoAloneFollowsTheClock)
{
    std::unique_ptr<OggStreamDecoder> decoder = Open("Video.ogg"); // no device needed
    ASSERT_NE(decoder, nullptr);
    EXPECT_FALSE(decoder->AudioEnabled());
    EXPECT_TRUE(decoder->VideoEnabled());
    EXPECT_EQ(decoder->FrameWidth(), 64u);
    EXPECT_EQ(decoder->FrameHeight(), 48u);
    EXPECT_EQ(decoder->FrameDuration(), 41u); // 24 frames a second
    auto near = [](const std::vector<uint8_t>& frame, int value) {
        for (size_t i = 0; i < frame.size(); i += 4)
            if (frame[i] != 255 || std::abs(frame[i + 1] - value) > 12 || std::abs(frame[i + 2] - value) > 12 ||
                std::abs(frame[i + 3] - value) > 12)
                return false;
        return true;
    };
    EXPECT_EQ(decoder->DecodedFrameCount(), 1u);
    EXPECT_TRUE(near(decoder->CopyFrame(), 0)); // the first second is black
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1400))
    {
        decoder->Pump();
        SleepMs(10);
    }
    EXPECT_GE(decoder->DecodedFrameCount(), 30u);
    EXPECT_LE(decoder->DecodedFrameCount(), 40u);
    EXPECT_TRUE(near(decoder->CopyFrame(), 255)); // the second one white
    EXPECT_FALSE(decoder->IsFinished());
    for (int i = 0; i < 120 && !decoder->IsFinished(); ++i)
    {
        decoder->Pump();
        SleepMs(10);
    }
    EXPECT_TRUE(decoder->IsFinished());
    EXPECT_EQ(decoder->DecodedFrameCount(), 48u);
}

// Looping audio with video rewinds on the pumping thread and keeps its one
// streaming buffer.
TEST_F(OggStreamDecoderTest, LoopingAudioWithVideoRewindsOnThePump)
{
    OpenDevice();
    std::unique_ptr<OggStreamDecoder> decoder = Open("VideoAudio.ogg");
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->AudioEnabled());
    EXPECT_TRUE(decoder->VideoEnabled());
    decoder->SetLoop(true);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(4500))
    {
        decoder->Pump();
        SleepMs(10);
    }
    EXPECT_FALSE(decoder->IsFinished());
    EXPECT_GT(decoder->DecodedFrameCount(), 30u); // 24 frames a pass
    EXPECT_EQ(decoder->StreamBufferCount(), 1);
    EXPECT_EQ(log->Count("create-stream"), 1u);
    EXPECT_GE(log->Count("play"), 2u);
    decoder->Stop();
    EXPECT_TRUE(decoder->IsFinished());
    decoder.reset();
    EXPECT_EQ(log->liveBuffers.load(), 0);
}

} // namespace
