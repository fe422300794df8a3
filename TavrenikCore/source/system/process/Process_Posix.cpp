// Processes on Linux: starting programs with posix_spawn from an argument
// vector (never through a shell, descriptors above 2 closed in the child),
// reaping every child the core starts on one reaper thread, finding running
// executables through /proc, and opening addresses with the desktop's opener.
#include <Tavrenik/Sys/Process.h>

#include "ProcessInternal.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/File.h>
#include <Tavrenik/Sys/Lock.h>
#include <Tavrenik/Sys/String.h>
#include <Tavrenik/Sys/Thread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <set>
#include <spawn.h>
#include <strings.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tavrenik::Process
{

// ---------------------------------------------------------------------------
// Snapshots

struct ProcessSnapshotData
{
    struct Entry
    {
        uint32_t processId;
        std::string name;
    };
    std::vector<Entry> entries;
    size_t next = 0;
};

struct ModuleSnapshotData
{
    std::vector<std::string> paths;
    size_t next = 0;
};

namespace
{

void FreeProcessSnapshot(ProcessSnapshotData* snapshot)
{
    delete snapshot;
}

void FreeModuleSnapshot(ModuleSnapshotData* snapshot)
{
    delete snapshot;
}

bool ReadLink(const std::string& link, std::string* target)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return false;
    target->assign(buffer, static_cast<size_t>(length));
    return true;
}

// The path a process's image or mapping was loaded from. A file replaced or
// removed while it runs is reported with " (deleted)" after its path; the
// program still runs under that path.
std::string LoadedPath(std::string path)
{
    static const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0 &&
        access(path.c_str(), F_OK) != 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// State letter of /proc/PID/stat (after the parenthesised command, which may
// itself hold blanks and parentheses); '?' when it cannot be read.
char ProcessState(const std::string& procFolder)
{
    std::ifstream in(procFolder + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return '?';
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return '?';
    return stat[close + 2];
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program path a process was started with (its first argument), which
// stays readable when the link to its image is not (another user's process).
std::string CommandPath(const std::string& procFolder)
{
    std::ifstream in(procFolder + "/cmdline", std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first, '\0'))
        return std::string();
    return first;
}

// Copies as much of `text` as fits, always zero-terminated.
void CopyCut(char* buffer, size_t size, const std::string& text)
{
    if (buffer == nullptr || size == 0)
        return;
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

bool HasRunnableExtension(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* extension = name.c_str() + dot + 1;
    return strcasecmp(extension, "exe") == 0 || strcasecmp(extension, "com") == 0;
}

std::string WithSlashes(const char* path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool TakeProcess(ProcessSnapshotData* snapshot, uint32_t* processId, char* name, size_t nameSize)
{
    if (snapshot == nullptr || snapshot->next >= snapshot->entries.size())
        return false;
    const auto& entry = snapshot->entries[snapshot->next++];
    if (processId != nullptr)
        *processId = entry.processId;
    CopyCut(name, nameSize, entry.name);
    return true;
}

bool TakeModule(ModuleSnapshotData* snapshot, char* path, size_t pathSize)
{
    if (snapshot == nullptr || snapshot->next >= snapshot->paths.size())
        return false;
    CopyCut(path, pathSize, snapshot->paths[snapshot->next++]);
    return true;
}

// ---------------------------------------------------------------------------
// Reaping: one list of the children the core started, polled every 250 ms
// by one core thread that ends when the list is empty.

struct WatchedProcess
{
    pid_t processId;
    Completion completion;
    void* context;
};

struct Watch
{
    Lock::Mutex lock;                     // guards everything below
    std::vector<WatchedProcess> children; // not yet reaped
    bool reaperRunning = false;
};

// Never destroyed: the reaper may still be polling while the program exits.
Watch& TheWatch()
{
    static Watch* watch = []
    {
        Watch* made = new Watch();
        Lock::MutexCreate(made->lock);
        return made;
    }();
    return *watch;
}

constexpr uint32_t kReapIntervalMs = 250;

uint32_t ReaperMain(void*)
{
    Watch& watch = TheWatch();
    for (;;)
    {
        Lock::Sleep(kReapIntervalMs);
        std::vector<WatchedProcess> ended;
        bool finished = false;
        {
            Lock::ScopedLock guard(watch.lock);
            for (size_t i = 0; i < watch.children.size();)
            {
                int status = 0;
                const pid_t result = waitpid(watch.children[i].processId, &status, WNOHANG);
                // ECHILD: reaped elsewhere (SIGCHLD ignored); it has ended all the same.
                if (result == watch.children[i].processId || (result < 0 && errno == ECHILD))
                {
                    ended.push_back(watch.children[i]);
                    watch.children.erase(watch.children.begin() + static_cast<ptrdiff_t>(i));
                }
                else
                {
                    ++i;
                }
            }
            if (watch.children.empty())
            {
                watch.reaperRunning = false;
                finished = true;
            }
        }
        // Outside the lock, so that a completion may start another process.
        for (const WatchedProcess& child : ended)
            if (child.completion != nullptr)
                child.completion(child.context);
        if (finished)
            return 0;
    }
}

void WatchChild(pid_t processId, Completion completion, void* context)
{
    Watch& watch = TheWatch();
    bool startReaper = false;
    {
        Lock::ScopedLock guard(watch.lock);
        watch.children.push_back({processId, completion, context});
        if (!watch.reaperRunning)
        {
            watch.reaperRunning = true;
            startReaper = true;
        }
    }
    if (!startReaper)
        return;
    Thread::ThreadRecord* reaper = nullptr;
    if (Thread::CreateThread(&ReaperMain, nullptr, &reaper, "Tavrenik Process Reaper", 0, 0))
    {
        Thread::ReleaseThread(reaper); // the thread frees its record when it ends
        return;
    }
    // No thread now: the next start tries again; the children stay listed.
    Lock::ScopedLock guard(watch.lock);
    watch.reaperRunning = false;
}

// Spawns `program` (searched on PATH when `searchPath`) with `arguments`,
// the child holding only descriptors 0 to 2, default signal handling and an
// empty signal mask.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
           pid_t* child)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    bool ready = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                 posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                 posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
                 posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    int result = EINVAL;
    if (ready)
        result = searchPath
                     ? posix_spawnp(child, program.c_str(), &actions, &attributes, argv.data(), environ)
                     : posix_spawn(child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}

std::atomic<URLOpener> g_urlOpener{nullptr};

} // namespace

// ---------------------------------------------------------------------------
// Internal pieces

namespace Internal
{

std::string BuildCommandLine(const char* path, const char* arguments)
{
    std::string line = "\"";
    line += path;
    line += "\"";
    const char* at = arguments != nullptr ? arguments : "";
    while (*at != '\0')
    {
        if (*at == '\n')
        {
            ++at;
            continue;
        }
        const char* end = std::strchr(at, '\n');
        if (end == nullptr)
            end = at + std::strlen(at);
        const std::string argument(at, end);
        line += ' ';
        if (argument.find_first_of(" \t") != std::string::npos)
            line += "\"" + argument + "\"";
        else
            line += argument;
        at = end;
    }
    return line;
}

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> arguments;
    if (commandLine == nullptr)
        return arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char* at = commandLine; *at != '\0'; ++at)
    {
        const char c = *at;
        if (c == '"')
        {
            quoted = !quoted;
            inArgument = true; // "" is an empty argument
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::string PercentDecode(const char* text)
{
    std::string result;
    const char* at = text;
    while (*at != '\0')
    {
        if (*at != '%')
        {
            result += *at++;
            continue;
        }
        const int high = String::HexDigitValue(at[1]);
        const int low = high < 0 ? -1 : String::HexDigitValue(at[2]);
        if (low < 0)
        {
            result += at; // incomplete escape: the rest stays as it is
            break;
        }
        result += static_cast<char>(high << 4 | low);
        at += 3;
    }
    return result;
}

bool FileRefusesWriting(const char* path)
{
    // Write access to an existing file; nothing is created or truncated.
    // Only "text file busy" means in use: any other refusal (no write
    // permission, say) says nothing about whether the program runs.
    const int descriptor = ::open(WithSlashes(path).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor >= 0)
    {
        ::close(descriptor);
        return false;
    }
    return errno == ETXTBSY;
}

size_t WatchedProcessCount()
{
    Watch& watch = TheWatch();
    Lock::ScopedLock guard(watch.lock);
    return watch.children.size();
}

} // namespace Internal

// ---------------------------------------------------------------------------
// Starting processes

bool Launch(const char* path, const char* arguments, Completion completion, void* context, uint32_t /*flag*/,
            uint32_t* processId)
{
    if (arguments != nullptr && std::strchr(arguments, '"') != nullptr)
    {
        // Quotes in arguments would break the quoting of the command line.
        Debug::AssertMessage("String::Find( arguments, '\"' ) == NULL", "", __FILE__, __LINE__);
        return false;
    }
    if (path == nullptr)
        return false;
    if (std::strchr(path, '"') != nullptr)
    {
        // The program path is quoted in the command line too.
        Debug::AssertMessage("String::Find( path, '\"' ) == NULL", "", __FILE__, __LINE__);
        return false;
    }
    const std::string commandLine = Internal::BuildCommandLine(path, arguments);
    return StartProcess(path, commandLine.c_str(), context, processId, completion);
}

bool StartProcess(const char* path, const char* commandLine, void* context, uint32_t* processId,
                  Completion completion)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string program = WithSlashes(path);
    std::vector<std::string> arguments = Internal::SplitCommandLine(commandLine);
    if (arguments.empty())
        arguments.push_back(path);

    pid_t child = 0;
    if (!Spawn(program, arguments, false, &child))
        return false;
    if (processId != nullptr)
        *processId = static_cast<uint32_t>(child);
    // There is no input-idle wait to make here: the child is watched at once.
    WatchChild(child, completion, context);
    return true;
}

// ---------------------------------------------------------------------------
// Finding running executables

ProcessSnapshot CreateProcessSnapshot()
{
    ProcessSnapshot snapshot(nullptr, &FreeProcessSnapshot);
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return snapshot;
    snapshot.reset(new ProcessSnapshotData());
    while (const dirent* entry = readdir(proc))
    {
        char* end = nullptr;
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || id == 0 || id > UINT32_MAX)
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        const char state = ProcessState(folder);
        if (state == '?' || state == 'Z' || state == 'X')
            continue; // gone, or a zombie: not running
        std::string name;
        std::string executable;
        if (ReadLink(folder + "/exe", &executable))
        {
            name = FileNameOf(LoadedPath(executable));
        }
        else
        {
            // The kernel's command name is cut at 15 bytes: only for
            // processes without a command line (kernel threads).
            name = FileNameOf(CommandPath(folder));
            std::ifstream comm(folder + "/comm");
            if (name.empty() && (!comm || !std::getline(comm, name)))
                continue;
        }
        snapshot->entries.push_back({static_cast<uint32_t>(id), name});
    }
    closedir(proc);
    return snapshot;
}

ModuleSnapshot CreateModuleSnapshot(uint32_t processId)
{
    ModuleSnapshot snapshot(nullptr, &FreeModuleSnapshot);
    const std::string folder = "/proc/" + std::to_string(processId);
    std::string executable;
    if (!ReadLink(folder + "/exe", &executable))
        return snapshot;
    executable = LoadedPath(executable);
    snapshot.reset(new ModuleSnapshotData());
    snapshot->paths.push_back(executable);

    // Every other mapped file, once, in the order of the map.
    std::set<std::string> seen{executable};
    std::ifstream maps(folder + "/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = LoadedPath(line.substr(slash));
        if (seen.insert(path).second)
            snapshot->paths.push_back(path);
    }
    return snapshot;
}

bool ProcessFirst(ProcessSnapshotData* snapshot, uint32_t* processId, char* name, size_t nameSize)
{
    if (snapshot == nullptr)
        return false;
    snapshot->next = 0;
    return TakeProcess(snapshot, processId, name, nameSize);
}

bool ProcessNext(ProcessSnapshotData* snapshot, uint32_t* processId, char* name, size_t nameSize)
{
    return TakeProcess(snapshot, processId, name, nameSize);
}

bool ModuleFirst(ModuleSnapshotData* snapshot, char* path, size_t pathSize)
{
    if (snapshot == nullptr)
        return false;
    snapshot->next = 0;
    return TakeModule(snapshot, path, pathSize);
}

bool ModuleNext(ModuleSnapshotData* snapshot, char* path, size_t pathSize)
{
    return TakeModule(snapshot, path, pathSize);
}

bool IsExecutableRunning(const char* path, bool anyCopy)
{
    if (path == nullptr || !HasRunnableExtension(WithSlashes(path)))
        return false;
    const std::string given = WithSlashes(path);
    const std::string fileName = FileNameOf(given);
    // Compare with the path the kernel reports: absolute, links resolved.
    std::string fullPath = given;
    if (char* resolved = realpath(given.c_str(), nullptr))
    {
        fullPath = resolved;
        std::free(resolved);
    }

    ProcessSnapshot processes = CreateProcessSnapshot();
    if (!processes)
        return false;
    uint32_t processId = 0;
    char name[260];
    for (bool more = ProcessFirst(processes.get(), &processId, name, sizeof(name)); more;
         more = ProcessNext(processes.get(), &processId, name, sizeof(name)))
    {
        if (strcasecmp(name, fileName.c_str()) != 0)
            continue;
        if (anyCopy)
            return true;
        ModuleSnapshot modules = CreateModuleSnapshot(processId);
        char modulePath[PATH_MAX];
        if (!modules || !ModuleFirst(modules.get(), modulePath, sizeof(modulePath)))
        {
            // Modules out of reach: the path it was started by, else a
            // running program's file cannot be opened for writing.
            std::string started = CommandPath("/proc/" + std::to_string(processId));
            if (!started.empty() && started[0] == '/')
            {
                if (char* resolved = realpath(started.c_str(), nullptr))
                {
                    started = resolved;
                    std::free(resolved);
                }
                if (strcasecmp(started.c_str(), fullPath.c_str()) == 0)
                    return true;
            }
            if (Internal::FileRefusesWriting(given.c_str()))
                return true;
            continue;
        }
        bool found = false;
        do
        {
            found = HasRunnableExtension(modulePath);
        } while (!found && ModuleNext(modules.get(), modulePath, sizeof(modulePath)));
        if (found && strcasecmp(modulePath, fullPath.c_str()) == 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Browser

bool OpenURLWithDesktop(const char* address)
{
    if (address == nullptr)
        return false;
    for (const char* opener : {"xdg-open", "sensible-browser"})
    {
        pid_t child = 0;
        if (Spawn(opener, {opener, address}, true, &child))
        {
            WatchChild(child, nullptr, nullptr);
            return true;
        }
    }
    return false;
}

URLOpener SetURLOpener(URLOpener opener)
{
    return g_urlOpener.exchange(opener);
}

bool OpenURLInBrowser(const char* address)
{
    if (address == nullptr)
        return false;
    std::string target = address;
    if (std::strncmp(address, "file://", 7) == 0)
        target = Internal::PercentDecode(address);
    const URLOpener opener = g_urlOpener.load();
    return opener != nullptr ? opener(target.c_str()) : OpenURLWithDesktop(target.c_str());
}

} // namespace Tavrenik::Process
