// Pieces the sound tests share: the synthesised media (made at build time by
// make_test_sounds.sh), their Qt resource file, running a piece of a test in
// a child process, and reading sox's measurements of a WAV file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace SoundTest
{

// The test program's application object, made once (widgets need one).
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "sound-test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

inline std::string MediaFolder()
{
    return std::string(TAVRENIK_BINARY_DIR) + "/tests/Source/Sound/media";
}

inline std::string MediaPath(const char* name)
{
    return MediaFolder() + "/" + name;
}

// Registers the test sounds as Qt resources (":Tone.wav" and so on).
inline bool RegisterTestResources()
{
    static const bool registered = QResource::registerResource(
        QString::fromStdString(std::string(TAVRENIK_BINARY_DIR) + "/tests/Source/Sound/sounds.rcc"));
    return registered;
}

inline QByteArray ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Runs body in a forked child and returns its exit code (-1 when it died).
inline int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a command and returns what it wrote to its standard output and error.
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// `sox <file> -n [trim start length] stat` as a map of its named values
// ("Length (seconds)", "RMS amplitude", ...).
inline std::map<std::string, double> SoxStat(const std::string& path, double start = -1, double length = -1)
{
    std::string command = "sox '" + path + "' -n";
    if (start >= 0)
        command += " trim " + std::to_string(start) + " " + std::to_string(length);
    command += " stat";
    std::map<std::string, double> values;
    const std::string output = RunCommand(command);
    size_t at = 0;
    while (at < output.size())
    {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        values[key] = std::atof(line.c_str() + colon + 1);
    }
    return values;
}

// `sox --i -c` / `-r` / `-D` of a file.
inline double SoxInfo(const std::string& path, const char* option)
{
    return std::atof(RunCommand("sox --i " + std::string(option) + " '" + path + "'").c_str());
}

// Points OpenAL Soft at its wave back end writing to `output` (before the
// first OpenAL call of the process).
inline void UseWaveBackEnd(const std::string& folder, const std::string& output)
{
    const std::string config = folder + "/alsoft.conf";
    if (FILE* file = std::fopen(config.c_str(), "w"))
    {
        std::fprintf(file, "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n[wave]\nfile = %s\n",
                     output.c_str());
        std::fclose(file);
    }
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
}

} // namespace SoundTest
