// The sound system over a recording device: the volume table on both play
// paths, duplicates of overlapping plays, ignored second plays, fades, mute
// and restore, converted sounds, the slot limit, stops, shut-down with a
// worker that does not finish, and calls from several threads.
#include "Sound/Sound.h"
#include "Sound/SoundInternal.h"

#include "RecordingDevice.h"
#include "SoundTestSupport.h"

#include "Shared/OggConverter/OggConverter.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{

using SoundTest::DeviceCall;
using SoundTest::DeviceLog;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class SoundSystemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SoundTest::EnsureApplication();
        ASSERT_TRUE(SoundTest::RegisterTestResources());
    }

    void SetUp() override { Open(); }

    void Open()
    {
        ASSERT_TRUE(sound.Open(window.get()));
        log = sound.log;
        device = sound.device;
    }

    void Reopen()
    {
        SoundShutdown();
        Open();
    }

    // The id of the n-th buffer made with the given kind ("create",
    // "create-stream", "duplicate"), or -1.
    int BufferId(const char* kind, size_t n = 0)
    {
        const std::vector<DeviceCall> calls = log->Calls(kind);
        return n < calls.size() ? calls[n].buffer : -1;
    }

    std::vector<int64_t> Volumes(int buffer)
    {
        std::vector<int64_t> values;
        for (const DeviceCall& call : log->Calls("volume", buffer))
            values.push_back(call.value);
        return values;
    }

    bool WaitForCount(const char* what, size_t count, int buffer = -1, int timeoutMs = 5000)
    {
        return log->WaitFor(
            [&](const std::vector<DeviceCall>& calls) {
                size_t n = 0;
                for (const DeviceCall& call : calls)
                    n += call.what == what && (buffer < 0 || call.buffer == buffer);
                return n >= count;
            },
            timeoutMs);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SoundTest::RecordedSound sound;
    std::shared_ptr<DeviceLog> log;
    std::shared_ptr<SoundTest::RecordingDevice> device;
};

TEST_F(SoundSystemTest, InitOpensThePrimaryFormatAndRefusesAWindowlessCall)
{
    ASSERT_EQ(log->Count("format"), 1u);
    EXPECT_EQ(log->Calls("format")[0].value, 22050);
    EXPECT_TRUE(SoundInit(window.get())); // already open: nothing new
    EXPECT_EQ(log->Count("format"), 1u);
    EXPECT_FALSE(SoundInit(nullptr));
}

TEST_F(SoundSystemTest, AFailingDeviceLeavesTheSystemSilent)
{
    SoundShutdown();
    log = std::make_shared<DeviceLog>();
    log->refusePrimaryFormat = true;
    device = std::make_shared<SoundTest::RecordingDevice>(log);
    SoundSetDeviceFactory([target = device] { return std::make_unique<SoundTest::DeviceProxy>(target); });
    EXPECT_FALSE(SoundInit(window.get()));
    SoundPlay(":Tone.wav", 100);
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    SleepMs(50);
    EXPECT_EQ(log->Count("create") + log->Count("create-stream"), 0u);

    SoundSetDeviceFactory([] { return std::unique_ptr<SoundDevice::Device>(); });
    EXPECT_FALSE(SoundInit(window.get()));
    SoundPlay(":Tone.wav", 100);
}

// Volume 100 is entry 100 (0 mB) when played plainly and entry 99 (-20) when
// timed; indices outside 0..100 are clamped.
TEST_F(SoundSystemTest, VolumesFollowTheTableOnBothWavPaths)
{
    struct Case
    {
        bool timed;
        int volume;
        int64_t expected;
    };
    const Case cases[] = {{false, 100, 0},    {false, 50, -602},  {false, 1, -4000}, {false, 150, 0},
                          {false, -3, -10000}, {true, 100, -20},  {true, 50, -618},  {true, 1, -10000},
                          {true, 1000, -20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "timed " << c.timed << " volume " << c.volume);
        Reopen();
        if (c.timed)
            SoundPlayEx(":Tone.wav", false, false, 1, 0, 0, 0, c.volume, c.volume, c.volume);
        else
            SoundPlay(":Tone.wav", c.volume);
        const int buffer = BufferId("create");
        ASSERT_GT(buffer, 0);
        ASSERT_TRUE(WaitForCount("volume", 1, buffer));
        EXPECT_EQ(Volumes(buffer)[0], c.expected);
        ASSERT_TRUE(WaitForCount("play", 1, buffer));
    }
}

TEST_F(SoundSystemTest, TheMusicStreamsAtItsLoweredVolume)
{
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    ASSERT_TRUE(WaitForCount("create-stream", 1));
    const int stream = BufferId("create-stream");
    ASSERT_TRUE(WaitForCount("play", 1, stream));
    ASSERT_FALSE(Volumes(stream).empty());
    EXPECT_EQ(Volumes(stream).back(), -618);
    // One second of 16-bit stereo at 44100 Hz in ten chunks.
    EXPECT_EQ(log->Calls("create-stream")[0].value, 176400);
}

TEST_F(SoundSystemTest, OverlappingPlaysUseDuplicatesThatAreFreedOnceStopped)
{
    SoundPlay(":Hover.wav", 100);
    SoundPlay(":Hover.wav", 80);
    EXPECT_EQ(log->Count("create"), 1u);
    ASSERT_EQ(log->Count("duplicate"), 1u);
    const int original = BufferId("create");
    const int first = BufferId("duplicate");
    EXPECT_EQ(log->Calls("duplicate")[0].value, original);
    EXPECT_EQ(Volumes(first), std::vector<int64_t>{SoundVolumeFromIndex(80)});
    EXPECT_EQ(log->Count("play", original), 1u);
    EXPECT_EQ(log->Count("play", first), 1u);
    EXPECT_EQ(device.use_count() > 0, true);
    EXPECT_EQ(log->liveBuffers.load(), 2);

    // Both play out (0.6 s); the next play rewinds the sound's own buffer.
    SleepMs(800);
    SoundPlay(":Hover.wav", 100);
    EXPECT_EQ(log->Count("duplicate"), 1u);
    EXPECT_EQ(log->Count("play", original), 2u);
    // A play over that one makes a new duplicate and frees the stopped one.
    SoundPlay(":Hover.wav", 100);
    EXPECT_EQ(log->Count("duplicate"), 2u);
    EXPECT_EQ(log->Count("destroy", first), 1u);
    EXPECT_EQ(log->liveBuffers.load(), 2);
}

TEST_F(SoundSystemTest, ASecondPlayOfALoopingSoundIsIgnored)
{
    SoundPlayEx(":Loop.wav", false, true, 0, 0, 0, 0, 60, 60, 60);
    const int buffer = BufferId("create");
    ASSERT_TRUE(WaitForCount("play", 1, buffer));
    SoundPlayEx(":Loop.wav", false, true, 0, 0, 0, 0, 60, 60, 60);
    SoundPlay(":Loop.wav", 100); // not timed, but the sound still plays
    SleepMs(100);
    EXPECT_EQ(log->Count("create"), 1u);
    EXPECT_EQ(log->Count("play", buffer), 1u);
    EXPECT_EQ(log->Calls("play", buffer)[0].value, 1);
    // Only the looping play's own duplicate-free path: the untimed play while
    // a timed one runs gets a duplicate.
    EXPECT_EQ(log->Count("duplicate"), 1u);

    SoundStop(":Loop.wav");
    ASSERT_TRUE(WaitForCount("stop", 1, buffer));
    // Stopped and idle: the next play starts it again.
    SleepMs(50);
    SoundPlayEx(":Loop.wav", false, true, 0, 0, 0, 0, 60, 60, 60);
    EXPECT_TRUE(WaitForCount("play", 2, buffer));
}

TEST_F(SoundSystemTest, ASecondPlayOfTheMusicWhileItRunsIsIgnored)
{
    SoundPlayEx(":Stereo44100.ogg", false, false, 0, 0, 0, 0, 70, 70, 70);
    ASSERT_TRUE(WaitForCount("create-stream", 1));
    const int stream = BufferId("create-stream");
    ASSERT_TRUE(WaitForCount("play", 1, stream));
    SoundPlayEx(":Stereo44100.ogg", false, true, 0, 0, 0, 0, 20, 20, 20);
    SleepMs(100);
    EXPECT_EQ(log->Count("create-stream"), 1u);
    EXPECT_EQ(log->Count("play", stream), 1u);
    EXPECT_EQ(Volumes(stream).back(), SoundVolumeFromIndex(69));
}

TEST_F(SoundSystemTest, TheMusicFadesOutAfterStopInTenMillisecondSteps)
{
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    ASSERT_TRUE(WaitForCount("create-stream", 1));
    const int stream = BufferId("create-stream");
    ASSERT_TRUE(WaitForCount("play", 1, stream));
    SleepMs(100);
    const size_t before = Volumes(stream).size();
    const int64_t stopAt = log->NowMs();
    SoundStop(":Music.ogg");
    ASSERT_TRUE(WaitForCount("stop", 1, stream, 4000));
    const int64_t stoppedAt = log->Calls("stop", stream).back().atMs;
    const std::vector<int64_t> all = Volumes(stream);
    const std::vector<int64_t> fade(all.begin() + static_cast<ptrdiff_t>(before), all.end());
    ASSERT_FALSE(fade.empty());
    // From entry 49 down to entry 0, never rising, through every index.
    EXPECT_EQ(fade.front(), SoundVolumeFromIndex(49));
    EXPECT_EQ(fade.back(), SoundVolumeFromIndex(0));
    EXPECT_TRUE(std::is_sorted(fade.rbegin(), fade.rend()));
    std::set<int64_t> distinct(fade.begin(), fade.end());
    EXPECT_EQ(distinct.size(), 50u);
    // 101 steps of 10 ms.
    EXPECT_GE(stoppedAt - stopAt, 950);
    EXPECT_LT(stoppedAt - stopAt, 3000);
}

// The WAV fade steps by a hundred-and-first: a fade from 0 to 49 ends at 48.
TEST_F(SoundSystemTest, TheWavFadeInEndsJustShortOfItsTarget)
{
    SoundPlayEx(":Loop.wav", false, true, 0, 300, 0, 0, 0, 50, 0);
    const int buffer = BufferId("create");
    ASSERT_TRUE(WaitForCount("volume", 2, buffer));
    SleepMs(600);
    const std::vector<int64_t> volumes = Volumes(buffer);
    EXPECT_EQ(volumes.front(), SoundVolumeFromIndex(0));
    EXPECT_EQ(volumes.back(), SoundVolumeFromIndex(48));
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
    EXPECT_EQ(log->Calls("play", buffer)[0].value, 1);
}

TEST_F(SoundSystemTest, MuteSilencesAtOnceAndRestoreKeepsThePartsQuirks)
{
    SoundPlay(":Tone.wav", 100);
    const int tone = BufferId("create");
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    ASSERT_TRUE(WaitForCount("create-stream", 1));
    const int stream = BufferId("create-stream");
    ASSERT_TRUE(WaitForCount("play", 1, stream));
    SleepMs(50);

    EXPECT_FALSE(SoundIsMuted());
    SoundToggleMute();
    EXPECT_TRUE(SoundIsMuted());
    EXPECT_EQ(Volumes(stream).back(), -10000);
    EXPECT_EQ(Volumes(tone).back(), -10000);
    EXPECT_EQ(log->Calls("primary").back().value, -10000);
    // Pumping while muted keeps the music silent.
    SleepMs(100);
    EXPECT_EQ(Volumes(stream).back(), -10000);

    SoundToggleMute();
    EXPECT_FALSE(SoundIsMuted());
    EXPECT_EQ(Volumes(stream).back(), SoundVolumeFromIndex(49));
    EXPECT_EQ(log->Calls("primary").back().value, 0);
    // A sound played without timing has no stored volume: it stays silent
    // until it is played again.
    EXPECT_EQ(Volumes(tone).back(), -10000);
    SleepMs(1100);
    SoundPlay(":Tone.wav", 100);
    EXPECT_EQ(Volumes(tone).back(), 0);

    // Plays while muted start silent.
    SoundToggleMute();
    SoundPlay(":Hover.wav", 100);
    EXPECT_EQ(Volumes(BufferId("create", 1)).back(), -10000);
    SoundToggleMute();
}

TEST_F(SoundSystemTest, AMissingWavPlaysTheConvertedOggOfTheSameName)
{
    SoundPlay(":Converted.wav", 100);
    ASSERT_EQ(log->Count("create"), 1u);
    const QByteArray ogg = SoundTest::ReadFile(SoundTest::MediaPath("Converted.ogg"));
    Tavrenik::Util::DynamicBuffer image;
    ASSERT_TRUE(ConvertOggToWav(ogg.constData(), static_cast<uint32_t>(ogg.size()), image));
    EXPECT_EQ(log->Calls("create")[0].value, static_cast<int64_t>(image.Size() - 44));

    // Names without a resource or with bytes that are not WAV never play.
    SoundPlay(":Nothing.wav", 100);
    SoundPlay(":Broken.wav", 100);
    SoundPlay(":Broken.ogg", 100);
    SoundPlay(":Nothing.ogg", 100);
    SoundPlay(":Tone.mp3", 100);
    SleepMs(50);
    EXPECT_EQ(log->Count("create") + log->Count("create-stream"), 1u);
}

TEST_F(SoundSystemTest, NamesAreComparedWithoutRegardToCase)
{
    SoundPlay(":Hover.wav", 100);
    SoundPlay(":HOVER.WAV", 100);
    EXPECT_EQ(log->Count("create"), 1u);
    EXPECT_EQ(log->Count("duplicate"), 1u);
}

TEST_F(SoundSystemTest, SixteenSoundsTakeEverySlot)
{
    for (int i = 0; i < 17; ++i)
        SoundPlay(("Slot" + std::to_string(i) + ".wav").insert(0, ":").c_str(), 100);
    EXPECT_EQ(log->Count("create"), 16u);
    // A sound that has a slot still plays.
    SleepMs(600);
    SoundPlay(":Slot3.wav", 100);
    EXPECT_EQ(log->Count("play"), 17u);
}

TEST_F(SoundSystemTest, StopEndsTimedPlaysAndLeavesPlainOnesAlone)
{
    SoundPlay(":Tone.wav", 100);
    const int tone = BufferId("create");
    SoundStop(":Tone.wav");
    EXPECT_EQ(log->Count("stop", tone), 0u);

    // A timed play that does not loop is stopped at once.
    SoundPlayEx(":Hover.wav", false, false, 0, 0, 500, 0, 100, 100, 100);
    const int hover = BufferId("create", 1);
    ASSERT_TRUE(WaitForCount("play", 1, hover));
    SoundStop(":Hover.wav");
    EXPECT_GE(log->Count("stop", hover), 1u);

    // Stopping what never played does nothing.
    SoundStop(":Loop.wav");
    SoundStop(":Music.ogg");
    SoundStop(":Unknown.ogg");
}

// Stopped while its worker still waits out the delay: the worker ends
// without playing, and the sound can be played again.
TEST_F(SoundSystemTest, AnOggSoundStoppedBeforeItStartsEndsItsWorker)
{
    SoundPlayEx(":Stereo44100.ogg", false, false, 200, 0, 0, 0, 70, 70, 70);
    SoundStop(":Stereo44100.ogg");
    SleepMs(400);
    EXPECT_EQ(log->Count("create-stream"), 0u);
    SoundPlayEx(":Stereo44100.ogg", false, false, 0, 0, 0, 0, 70, 70, 70);
    EXPECT_TRUE(WaitForCount("create-stream", 1, -1, 2000));
}

TEST_F(SoundSystemTest, ShortOggMusicRestartsAfterItFinishedAndLoopsWithOneStreamBuffer)
{
    SoundPlayEx(":Mono22050.ogg", false, false, 0, 0, 0, 0, 100, 100, 100);
    ASSERT_TRUE(WaitForCount("create-stream", 1));
    const int stream = BufferId("create-stream");
    // 0.5 s of sound behind the ring's silent second.
    ASSERT_TRUE(WaitForCount("stop", 1, stream, 4000));
    SleepMs(50);
    SoundPlayEx(":Mono22050.ogg", false, true, 0, 0, 0, 0, 100, 100, 100);
    ASSERT_TRUE(WaitForCount("play", 3, stream, 6000)); // the restart, then a loop
    EXPECT_EQ(log->Count("create-stream"), 1u);
    SoundStop(":Mono22050.ogg");
}

TEST_F(SoundSystemTest, CallsAfterShutdownDoNothing)
{
    SoundPlay(":Tone.wav", 100);
    SoundShutdown();
    const size_t calls = log->Calls().size();
    SoundPlay(":Tone.wav", 100);
    SoundPlay(":Hover.wav", 100);
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    SoundStop(":Tone.wav");
    SoundToggleMute();
    SoundShutdown();
    SleepMs(50);
    EXPECT_FALSE(SoundIsMuted());
    // Only the shut-down's own destruction of what it held was seen.
    for (size_t i = calls; i < log->Calls().size(); ++i)
        EXPECT_EQ(log->Calls()[i].what, "destroy");
    EXPECT_EQ(log->liveBuffers.load(), 0);
}

TEST_F(SoundSystemTest, ShutdownForgetsAWorkerThatDoesNotFinishAndTheWorkerCleansUp)
{
    SoundPlayEx(":Loop.wav", false, false, 4500, 0, 0, 0, 100, 100, 100);
    const int buffer = BufferId("create");
    const int64_t started = log->NowMs();
    SoundShutdown();
    const int64_t waited = log->NowMs() - started;
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 4400);
    // The instance is still alive for its worker.
    EXPECT_EQ(log->Count("destroy", buffer), 0u);
    // After its delay the worker plays, ends and frees its slot.
    ASSERT_TRUE(WaitForCount("destroy", 1, buffer, 4000));
    EXPECT_EQ(log->Count("play", buffer), 1u);
    EXPECT_EQ(log->liveBuffers.load(), 0);
}

// The failure sound comes from the message thread while the GUI thread plays,
// mutes and finally shuts down.
TEST_F(SoundSystemTest, CallsFromSeveralThreadsAndAShutdownMeetSafely)
{
    std::atomic<bool> run{true};
    std::thread messageThread([&] {
        while (run)
        {
            SoundPlay(":Tone.wav", 100);
            SoundPlayEx(":Hover.wav", false, false, 0, 20, 0, 0, 0, 100, 100);
            SleepMs(3);
        }
    });
    for (int i = 0; i < 40; ++i)
    {
        SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 30, 50, 50, 0);
        SoundToggleMute();
        SoundPlay(":Loop.wav", 60);
        if (i % 10 == 9)
            SoundStop(":Music.ogg");
        SleepMs(5);
    }
    SoundShutdown();
    SleepMs(20);
    run = false;
    messageThread.join();
    SoundShutdown();
    EXPECT_EQ(log->liveBuffers.load(), 0);
}

} // namespace

namespace
{

// An Ogg fade is stepped every 10 ms: a shorter one is a programming error
// that the worker reports by the assertion that ends the process.
TEST(SoundSystemDeathTest, AnOggFadeShorterThanOneStepIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SoundTest::EnsureApplication();
            SoundTest::RegisterTestResources();
            QWidget window;
            SoundTest::RecordedSound sound;
            if (sound.Open(&window))
                SoundPlayEx(":Music.ogg", false, false, 0, 5, 0, 0, 0, 50, 50);
            SleepMs(2000);
        },
        "Assertion failed: false");
}

} // namespace
