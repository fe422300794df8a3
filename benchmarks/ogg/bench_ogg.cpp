// Converting a 60 s stereo Ogg Vorbis file to a WAV image, against oggdec on
// the same file in the same run (printed as a ratio; aim: at most 1.05), and
// the processor time that playing the install music through the sound device
// costs, as a fraction of one core (aim: below 0.02). The music plays through
// OpenAL Soft's wave back end, which mixes in real time like a sound card.
#include "Shared/OggConverter/OggConverter.h"
#include "Sound/Sound.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

std::string g_folder;
std::string g_ogg;
QByteArray g_oggBytes;
double g_convertSeconds = 0;
double g_oggdecSeconds = 0;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_ConvertOggToWav(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Tavrenik::Util::DynamicBuffer image;
        if (!ConvertOggToWav(g_oggBytes.constData(), static_cast<uint32_t>(g_oggBytes.size()), image))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(image.Data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_convertSeconds = total / static_cast<double>(state.iterations());
}

void BM_Oggdec(benchmark::State& state)
{
    const std::string command = "oggdec -Q -o /dev/null '" + g_ogg + "'";
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("oggdec failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_oggdecSeconds = total / static_cast<double>(state.iterations());
}

void BM_PlayInstallMusic(benchmark::State& state)
{
    QWidget window;
    if (!SoundInit(&window))
    {
        state.SkipWithError("no sound device");
        return;
    }
    for (auto _ : state)
    {
        const std::string name = g_ogg;
        SoundPlayEx(name.c_str(), false, true, 0, 0, 0, 1000, 50, 50, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the start
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_fraction_of_one_core"] = cpu / wall;
        SoundStop(name.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    SoundShutdown();
}

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/bench-ogg-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    g_folder = folder;
    g_ogg = g_folder + "/music60.ogg";
    const std::string make = "sox -n -r 44100 -b 16 -c 2 '" + g_folder + "/music60.wav' synth 60 pluck C3 pluck E3 "
                             "tremolo 3 40 vol 0.5 && oggenc -Q -q 4 -o '" + g_ogg + "' '" + g_folder + "/music60.wav'";
    if (std::system(make.c_str()) != 0)
        return 1;
    QFile file(QString::fromStdString(g_ogg));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    g_oggBytes = file.readAll();

    // The wave back end mixes in real time into a file nobody reads.
    const std::string config = g_folder + "/alsoft.conf";
    if (FILE* out = std::fopen(config.c_str(), "w"))
    {
        std::fprintf(out, "[general]\ndrivers = wave\n[wave]\nfile = /dev/null\n");
        std::fclose(out);
    }
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    benchmark::RegisterBenchmark("ConvertOggToWav/60s_stereo", BM_ConvertOggToWav)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("oggdec/60s_stereo", BM_Oggdec)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("PlayInstallMusic", BM_PlayInstallMusic)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_convertSeconds > 0 && g_oggdecSeconds > 0)
        std::printf("ConvertOggToWav / oggdec time ratio: %.3f (aim: at most 1.05)\n",
                    g_convertSeconds / g_oggdecSeconds);
    std::filesystem::remove_all(g_folder);
    return 0;
}
