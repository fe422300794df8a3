// The sound system through the real OpenAL Soft device, its "wave" back end
// writing what was mixed to a WAV file: the install music and an interface
// sound, measured with sox.
#include "Sound/Sound.h"

#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <Tavrenik/Sys/Time.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace
{

double Seconds(int64_t fromMs)
{
    return (Tavrenik::Time::TickMilliseconds() - fromMs) / 1000.0;
}

void SleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// Plays the interface sound at full volume, then the music (volume 50,
// looping, fade-out 1000 ms) and stops it. Writes the times (seconds since
// the device opened) at which each began to `times`.
int PlayThroughWaveDevice(const std::string& folder, const std::string& output, const std::string& times)
{
    SoundTest::UseWaveBackEnd(folder, output);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    if (!SoundTest::RegisterTestResources())
        return 10;
    QWidget window;
    const int64_t opened = Tavrenik::Time::TickMilliseconds();
    if (!SoundInit(&window))
        return 11;
    std::ofstream out(times);
    SleepSeconds(0.2);
    out << "tone " << Seconds(opened) << "\n";
    SoundPlay(":Tone.wav", 100);
    SleepSeconds(1.3);
    out << "music " << Seconds(opened) << "\n";
    SoundPlayEx(":Music.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
    SleepSeconds(3.0);
    out << "stop " << Seconds(opened) << "\n";
    SoundStop(":Music.ogg");
    SleepSeconds(1.6);
    out << "end " << Seconds(opened) << "\n";
    SoundShutdown();
    return 0;
}

} // namespace

TEST(SoundWaveDevice, MusicAndInterfaceSoundReachTheDeviceAtTheirTableLevels)
{
    TestSupport::TempFolder folder("sound-wave");
    const std::string output = folder.path() + "/mixed.wav";
    const std::string times = folder.path() + "/times.txt";
    ASSERT_EQ(SoundTest::RunInChild([&] { return PlayThroughWaveDevice(folder.path(), output, times); }), 0);

    std::map<std::string, double> at;
    std::ifstream in(times);
    std::string key;
    double value;
    while (in >> key >> value)
        at[key] = value;
    ASSERT_EQ(at.size(), 4u);

    // The primary format: stereo at 22050 Hz, as long as the run.
    EXPECT_EQ(SoundTest::SoxInfo(output, "-c"), 2);
    EXPECT_EQ(SoundTest::SoxInfo(output, "-r"), 22050);
    EXPECT_NEAR(SoundTest::SoxInfo(output, "-D"), at["end"], 0.5);

    // The tone (amplitude 0.5, volume 100: 0 mB) plays unattenuated.
    const double tone = SoundTest::SoxStat(output, at["tone"] + 0.2, 0.5)["RMS     amplitude"];
    EXPECT_NEAR(tone, 0.5 / std::sqrt(2.0), 0.03);
    // Before it and between it and the music: silence.
    EXPECT_LT(SoundTest::SoxStat(output, 0.0, 0.15)["Maximum amplitude"], 0.01);
    EXPECT_LT(SoundTest::SoxStat(output, at["tone"] + 1.1, 0.3)["Maximum amplitude"], 0.01);
    // The music (the same amplitude) plays at index 49: -618 mB, a gain of
    // 0.491. Its first second is the streaming buffer's silent ring.
    const double music = SoundTest::SoxStat(output, at["music"] + 1.4, 1.0)["RMS     amplitude"];
    EXPECT_NEAR(music / tone, std::pow(10.0, -618 / 2000.0), 0.05);
    // After the stop it fades out within a second and then is silent.
    const double fading = SoundTest::SoxStat(output, at["stop"] + 0.3, 0.3)["RMS     amplitude"];
    EXPECT_LT(fading, music * 0.95);
    EXPECT_GT(fading, music * 0.05);
    EXPECT_LT(SoundTest::SoxStat(output, at["stop"] + 1.3, 0.25)["Maximum amplitude"], 0.01);
    std::printf("tone RMS %.4f, music RMS %.4f (ratio %.4f), fading RMS %.4f\n", tone, music, music / tone, fading);
}
