// The OpenAL Soft sound device on its wave back end (mixing in real time
// into a file nobody reads): static buffers and duplicates, status and
// position, stop keeping the position, streaming rings with notifications,
// and what it refuses.
#include "Sound/SoundDevice.h"

#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <Tavrenik/Sys/Lock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

using namespace SoundDevice;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

WaveFormat Pcm16(uint16_t channels, uint32_t rate)
{
    return {FORMAT_PCM, channels, rate, rate * channels * 2, static_cast<uint16_t>(channels * 2), 16, 0};
}

class SoundDeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TestSupport::TempFolder folder("sound-device");
        SoundTest::UseWaveBackEnd(folder.path(), "/dev/null");
    }

    void SetUp() override
    {
        device = OpenDefaultDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->SetPrimaryFormat(Pcm16(2, 22050)));
    }

    std::unique_ptr<Device> device;
};

TEST(SoundDeviceGain, HundredthsOfADecibelBecomeLinearGain)
{
    EXPECT_DOUBLE_EQ(GainFromVolume(0), 1.0);
    EXPECT_DOUBLE_EQ(GainFromVolume(100), 1.0);
    EXPECT_DOUBLE_EQ(GainFromVolume(-10000), 0.0);
    EXPECT_DOUBLE_EQ(GainFromVolume(-20000), 0.0);
    EXPECT_NEAR(GainFromVolume(-2000), 0.1, 1e-12);
    EXPECT_NEAR(GainFromVolume(-602), 0.5, 0.001);
}

TEST_F(SoundDeviceTest, AStaticBufferPlaysOnceThenStopsAndDuplicatesPlayBesideIt)
{
    const WaveFormat format = Pcm16(2, 22050);
    std::unique_ptr<Buffer> buffer = device->CreateBuffer(format, 22050 * 4 / 4, FLAG_CONTROL_VOLUME); // 0.25 s
    ASSERT_NE(buffer, nullptr);
    std::vector<uint8_t> pcm(buffer->Size(), 0x10);
    ASSERT_TRUE(buffer->Write(0, pcm.data(), static_cast<uint32_t>(pcm.size())));
    EXPECT_EQ(buffer->GetStatus(), 0u);
    ASSERT_TRUE(buffer->SetVolume(-602));
    EXPECT_EQ(buffer->GetVolume(), -602);
    ASSERT_TRUE(buffer->Play(false));
    EXPECT_EQ(buffer->GetStatus(), STATUS_PLAYING);
    std::unique_ptr<Buffer> duplicate = device->DuplicateBuffer(*buffer);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->Size(), buffer->Size());
    ASSERT_TRUE(duplicate->Play(false));
    EXPECT_EQ(duplicate->GetStatus(), STATUS_PLAYING);
    // Written once: the data of a played buffer is fixed.
    EXPECT_FALSE(buffer->Write(0, pcm.data(), 4));
    SleepMs(500);
    EXPECT_EQ(buffer->GetStatus(), 0u);
    EXPECT_EQ(duplicate->GetStatus(), 0u);
    // Looping keeps it playing; stop keeps the position.
    ASSERT_TRUE(buffer->SetCurrentPosition(0));
    ASSERT_TRUE(buffer->Play(true));
    SleepMs(350);
    EXPECT_EQ(buffer->GetStatus(), STATUS_PLAYING | STATUS_LOOPING);
    ASSERT_TRUE(buffer->Stop());
    uint32_t stoppedAt = 0, later = 0;
    ASSERT_TRUE(buffer->GetCurrentPosition(&stoppedAt));
    SleepMs(100);
    ASSERT_TRUE(buffer->GetCurrentPosition(&later));
    EXPECT_EQ(stoppedAt, later);
    EXPECT_EQ(buffer->GetStatus(), 0u);
    ASSERT_TRUE(buffer->SetCurrentPosition(0));
    ASSERT_TRUE(buffer->GetCurrentPosition(&later));
    EXPECT_EQ(later, 0u);
}

TEST_F(SoundDeviceTest, AStreamingRingNotifiesAtEachChunkAndKeepsItsPosition)
{
    const WaveFormat format = Pcm16(2, 22050);
    const uint32_t chunk = format.avgBytesPerSec / 10;
    std::unique_ptr<Buffer> ring =
        device->CreateBuffer(format, chunk * 10, FLAG_POSITION_NOTIFY | FLAG_CONTROL_VOLUME | FLAG_GLOBAL_FOCUS);
    ASSERT_NE(ring, nullptr);
    Tavrenik::Lock::Event event{};
    ASSERT_NE(Tavrenik::Lock::EventCreate(event), nullptr);
    std::vector<uint32_t> positions;
    for (uint32_t i = 0; i < 10; ++i)
        positions.push_back((i + 1) * chunk - 1);
    ASSERT_TRUE(ring->SetNotificationPositions(positions.data(), positions.size(), &event));
    const uint32_t beyond = chunk * 10;
    EXPECT_FALSE(ring->SetNotificationPositions(&beyond, 1, &event));
    ASSERT_TRUE(ring->SetNotificationPositions(positions.data(), positions.size(), &event));

    ASSERT_TRUE(ring->Play(true));
    EXPECT_EQ(ring->GetStatus(), STATUS_PLAYING | STATUS_LOOPING);
    // About ten notifications a second, the cursor moving with them.
    const auto start = std::chrono::steady_clock::now();
    int notified = 0;
    uint32_t previous = 0;
    int moved = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500))
    {
        if (Tavrenik::Lock::EventWaitTimeout(200, event))
        {
            ++notified;
            uint32_t cursor = 0;
            ring->GetCurrentPosition(&cursor);
            moved += cursor != previous;
            previous = cursor;
            EXPECT_LT(cursor, chunk * 10);
        }
    }
    EXPECT_GE(notified, 11);
    EXPECT_LE(notified, 19);
    EXPECT_GE(moved, notified - 1);
    ASSERT_TRUE(ring->Stop());
    EXPECT_EQ(ring->GetStatus(), 0u);
    // A ring that does not loop stops after one pass.
    ASSERT_TRUE(ring->SetCurrentPosition(0));
    ASSERT_TRUE(ring->Play(false));
    SleepMs(1400);
    EXPECT_EQ(ring->GetStatus(), 0u);
    ring.reset();
    Tavrenik::Lock::EventDestroy(event);
}

TEST_F(SoundDeviceTest, RefusesFormatsItCannotPlay)
{
    WaveFormat odd = Pcm16(2, 22050);
    odd.blockAlign = 3;
    WaveFormat surround = Pcm16(6, 44100);
    WaveFormat compressed = Pcm16(2, 22050);
    compressed.formatTag = 2;
    WaveFormat noRate = Pcm16(1, 0);
    WaveFormat bits24 = Pcm16(1, 22050);
    bits24.bitsPerSample = 24;
    bits24.blockAlign = 3;
    for (const WaveFormat& format : {odd, surround, compressed, noRate, bits24})
        EXPECT_EQ(device->CreateBuffer(format, 4096, FLAG_CONTROL_VOLUME), nullptr);
    EXPECT_EQ(device->CreateBuffer(Pcm16(1, 22050), 2, FLAG_CONTROL_VOLUME), nullptr);
    WaveFormat mono8 = {FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
    EXPECT_NE(device->CreateBuffer(mono8, 4096, FLAG_CONTROL_VOLUME), nullptr);
    // The mixing format is fixed once buffers exist.
    std::unique_ptr<Buffer> held = device->CreateBuffer(Pcm16(1, 22050), 4096, FLAG_CONTROL_VOLUME);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(device->SetPrimaryFormat(Pcm16(2, 44100)));
    EXPECT_TRUE(device->SetPrimaryVolume(-10000));
    EXPECT_EQ(device->GetPrimaryVolume(), -10000);
}

} // namespace
