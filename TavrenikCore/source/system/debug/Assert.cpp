// The assertion function and its default handler. Every failed check of the
// core library comes here; one process-wide atomic counter lets only one
// assertion be handled at a time, so a failure inside the handler, or on
// another thread meanwhile, is dropped instead of recursing or interleaving.
// The default handler writes one UTC-stamped line to the standard error and
// appends it to "Errors/Assert.log" beside the program, stops in an attached
// debugger, and aborts.
#include "Tavrenik/Sys/Debug.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Time.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Tavrenik::Debug
{
namespace
{
std::atomic<AssertHandler> s_handler{&DefaultAssertHandler};
std::atomic<int32_t> s_nesting{0};
std::atomic<AssertClock> s_clock{nullptr};

Time::TimeRec CurrentCalendar()
{
    const AssertClock clock = s_clock.load();
    Time::TimeRec now{};
    Time::ToCalendar(clock ? clock() : Time::CurrentTime(), now);
    return now;
}

// Creates a folder and its parents, one component at a time.
// The "Errors" folder and its parents, through the file stack. An assertion
// can come after the file stack's shut-down at exit; plain mkdir of each
// component stands in then.
void MakeFolders(const char* path)
{
    if (File::MakeDirectory(path, true))
        return;
    char partial[512];
    const size_t length = std::strlen(path);
    if (length >= sizeof(partial))
        return;
    for (size_t i = 1; i <= length; ++i)
    {
        if (path[i] == '/' || path[i] == '\0')
        {
            std::memcpy(partial, path, i);
            partial[i] = '\0';
            if (mkdir(partial, 0777) != 0 && errno != EEXIST)
                return;
        }
    }
}

bool DebuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof(line), status))
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            attached = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}
} // namespace

void AssertMessage(const char* expression, const char* message, const char* file, int line)
{
    ScopedCounter nesting(s_nesting);
    AssertHandler handler = s_handler.load();
    if (nesting.Value() == 1 && handler)
        handler(expression ? expression : "", message ? message : "", file ? file : "", line);
}

void Assert(const char* expression, const char* file, int line)
{
    AssertMessage(expression, "", file, line);
}

AssertHandler SetAssertHandler(AssertHandler handler)
{
    return s_handler.exchange(handler);
}
AssertHandler GetAssertHandler()
{
    return s_handler.load();
}

AssertClock SetAssertClock(AssertClock clock)
{
    return s_clock.exchange(clock);
}

void DefaultAssertHandler(const char* expression, const char* message, const char* file, int line)
{
    const Time::TimeRec now = CurrentCalendar();

    char fileName[256];
    Path::CopyForwardSlashes(file ? file : "", fileName, sizeof(fileName));

    char text[2048];
    String::Format(text, sizeof(text),
                   "%04d/%02d/%02d %02d:%02d:%02d  %s(%d) : Assertion failed: %s  \"%s\"\n", now.year,
                   now.month, now.day, now.hour, now.minute, now.second, fileName, line,
                   expression ? expression : "", message ? message : "");
    std::fprintf(stderr, "%s", text);

    // The file line is lost, nothing else, when the folder or the log cannot
    // be made.
    char folder[512];
    if (System::GetExecutableDirectory(folder, sizeof(folder)) &&
        String::Append(folder, "Errors", sizeof(folder)) < sizeof(folder) - 1)
    {
        MakeFolders(folder);
        char logPath[512];
        String::Copy(logPath, folder, sizeof(logPath));
        if (String::Append(logPath, "/Assert.log", sizeof(logPath)) < sizeof(logPath) - 1)
        {
            if (FILE* log = std::fopen(logPath, "a"))
            {
                std::fputs(text, log);
                std::fclose(log);
            }
        }
    }

    if (DebuggerAttached())
        std::raise(SIGTRAP);
    std::abort();
}

} // namespace Tavrenik::Debug
