// The threads of a crash report: the list from /proc/self/task, the failing
// thread's registers and stack walk taken from its signal context, and every
// other thread made to walk its own stack: the reporting thread sends it the
// capture signal (tgkill), its handler copies its interrupted context and
// unwinds it with libunwind into the thread's slot, then parks until the
// process ends. The reporting thread waits for each at most a limited time.
//
// libunwind is loaded when the handler is installed (RTLD_LOCAL: linked in,
// it would take over the C++ runtime's _Unwind_* functions for every
// exception) and unloaded by the "Tavrenik::Debug" shut-down; without it the
// threads are still listed with their registers, but carry no frames.
#include "CrashInternal.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <cerrno>
#include <dlfcn.h>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Tavrenik::Debug::Crash
{
namespace
{
constinit ThreadList s_list{};
std::atomic<bool> s_listMade{false};
// Set while other threads are asked for their stacks; a capture signal at
// any other time is ignored.
std::atomic<bool> s_capturing{false};

// Slot states; a slot starts at 0 (idle).
constexpr int32_t k_asked = 1, k_writing = 3, k_done = 2, k_abandoned = 4;
constexpr int k_waitLimitMs = 3000;

int CaptureSignal()
{
    return SIGRTMIN + 5;
}

void SleepMs(long ms)
{
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    syscall(SYS_nanosleep, &pause, nullptr);
}

// The entry points of the loaded library (all of them, or none).
struct UnwindLibrary
{
    void* handle;
    int (*initLocal)(unw_cursor_t*, unw_context_t*);
    int (*initLocal2)(unw_cursor_t*, unw_context_t*, int);
    int (*step)(unw_cursor_t*);
    int (*getRegister)(unw_cursor_t*, unw_regnum_t, unw_word_t*);
    int loadError;
};
constinit UnwindLibrary s_unwind{};
std::atomic<bool> s_unwindReady{false};

template <typename Function> bool Resolve(void* handle, const char* name, Function& out)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

void Walk(ThreadCapture& thread, ucontext_t& context, bool signalFrame, int skip)
{
    thread.frameCount = 0;
    if (!s_unwindReady.load())
        return;
    unw_cursor_t cursor;
    const int started = signalFrame ? s_unwind.initLocal2(&cursor, &context, UNW_INIT_SIGNAL_FRAME)
                                    : s_unwind.initLocal(&cursor, &context);
    if (started < 0)
        return;
    int index = 0;
    do
    {
        unw_word_t ip = 0, sp = 0;
        s_unwind.getRegister(&cursor, UNW_REG_IP, &ip);
        s_unwind.getRegister(&cursor, UNW_REG_SP, &sp);
        if (ip == 0)
            break;
        if (index++ >= skip)
        {
            thread.frames[thread.frameCount] = ip;
            thread.frameStacks[thread.frameCount] = sp;
            ++thread.frameCount;
        }
    } while (thread.frameCount < k_maxFrames && s_unwind.step(&cursor) > 0);
}

void CopyContext(ThreadCapture& thread, const ucontext_t& context)
{
    std::memcpy(thread.registers, context.uc_mcontext.gregs, sizeof(thread.registers));
    // Read safely: a context made outside a signal may leave the pointer unset.
    thread.hasFloating =
        context.uc_mcontext.fpregs != nullptr &&
        SafeRead(reinterpret_cast<uintptr_t>(context.uc_mcontext.fpregs), thread.floating, sizeof(thread.floating)) ==
            sizeof(thread.floating);
    if (!thread.hasFloating)
        std::memset(thread.floating, 0, sizeof(thread.floating));
}

void CaptureHandler(int, siginfo_t* info, void* rawContext)
{
    if (!s_capturing.load() || info->si_code != SI_TKILL || info->si_pid != getpid())
        return;
    const int savedErrno = errno;
    const uint32_t self = CurrentThreadId();
    for (int i = 0; i < s_list.listed; ++i)
    {
        ThreadCapture& thread = s_list.threads[i];
        int32_t expected = k_asked;
        if (thread.threadId != self || !thread.state.compare_exchange_strong(expected, k_writing))
            continue;
        ucontext_t context;
        std::memcpy(&context, rawContext, sizeof(context));
        CopyContext(thread, context);
        Walk(thread, context, true, 0);
        thread.captured = true;
        thread.state.store(k_done);
        // Parked: the report reads this stack; the process ends meanwhile.
        while (s_capturing.load())
            SleepMs(100);
        break;
    }
    errno = savedErrno;
}

void ReadThreadName(uint32_t threadId, char (&name)[16])
{
    name[0] = '\0';
    char path[64];
    Format(path, sizeof(path), "/proc/self/task/%u/comm", threadId);
    const int file = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC));
    if (file < 0)
        return;
    const long got = syscall(SYS_read, file, name, sizeof(name) - 1);
    CloseFile(file);
    size_t length = got > 0 ? static_cast<size_t>(got) : 0;
    while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == '\0'))
        --length;
    name[length] = '\0';
}

// The thread ids in directory order, at most k_maxThreads kept; the current
// thread replaces the last kept one when it would not be listed.
void ListThreads(uint32_t current)
{
    s_list.listed = 0;
    s_list.total = 0;
    bool currentListed = false;
    const int folder =
        static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder >= 0)
    {
        alignas(8) static char entries[8192];
        for (;;)
        {
            const long got = syscall(SYS_getdents64, folder, entries, sizeof(entries));
            if (got <= 0)
                break;
            for (long offset = 0; offset < got;)
            {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                uint32_t id = 0;
                const char* p = entry->d_name;
                if (*p < '0' || *p > '9')
                    continue;
                for (; *p >= '0' && *p <= '9'; ++p)
                    id = id * 10 + static_cast<uint32_t>(*p - '0');
                ++s_list.total;
                if (s_list.listed < k_maxThreads)
                {
                    s_list.threads[s_list.listed++].threadId = id;
                    currentListed = currentListed || id == current;
                }
            }
        }
        CloseFile(folder);
    }
    if (s_list.listed == 0)
    {
        s_list.listed = 1;
        s_list.total = 1;
        s_list.threads[0].threadId = current;
    }
    else if (!currentListed)
        s_list.threads[s_list.listed - 1].threadId = current;
    for (int i = 0; i < s_list.listed; ++i)
    {
        ThreadCapture& thread = s_list.threads[i];
        thread.current = thread.threadId == current;
        ReadThreadName(thread.threadId, thread.name);
    }
}
} // namespace

bool LoadUnwinder()
{
    if (s_unwindReady.load())
        return true;
    void* handle = dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        handle = dlopen("libunwind.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        s_unwind.loadError = errno != 0 ? errno : ENOENT;
        return false;
    }
    UnwindLibrary library{handle, nullptr, nullptr, nullptr, nullptr, 0};
    // The names behind libunwind's local-only macros.
    if (!Resolve(handle, "_ULx86_64_init_local", library.initLocal) ||
        !Resolve(handle, "_ULx86_64_init_local2", library.initLocal2) ||
        !Resolve(handle, "_ULx86_64_step", library.step) || !Resolve(handle, "_ULx86_64_get_reg", library.getRegister))
    {
        dlclose(handle);
        s_unwind.loadError = ENOENT;
        return false;
    }
    s_unwind = library;
    s_unwindReady.store(true);
    return true;
}

void UnloadUnwinder()
{
    if (!s_unwindReady.exchange(false))
        return;
    dlclose(s_unwind.handle);
    s_unwind = UnwindLibrary{};
}

int UnwinderError()
{
    if (s_unwindReady.load())
        return 0;
    return s_unwind.loadError != 0 ? s_unwind.loadError : ENOENT; // never loaded
}

void InstallCaptureHandler()
{
    struct sigaction action{};
    action.sa_sigaction = &CaptureHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(CaptureSignal(), &action, nullptr);
}

const ThreadList& CaptureThreads(const CrashContext* context)
{
    bool expected = false;
    if (!s_listMade.compare_exchange_strong(expected, true))
        return s_list;
    const uint32_t current = CurrentThreadId();
    ListThreads(current);
    // The module list and the failing thread's own walk come first: a thread
    // parked below may have been stopped while holding the loader's lock,
    // which both of them take.
    CollectModules();
    for (int i = 0; i < s_list.listed; ++i)
    {
        ThreadCapture& thread = s_list.threads[i];
        if (thread.current)
        {
            ucontext_t own;
            if (const ucontext_t* signalContext = context ? SignalContext(*context) : nullptr)
            {
                std::memcpy(&own, signalContext, sizeof(own));
                CopyContext(thread, own);
                Walk(thread, own, true, 0);
            }
            else
            {
                // Walked from here; this function's own frame is left out.
                getcontext(&own);
                CopyContext(thread, own);
                Walk(thread, own, false, 1);
            }
            thread.captured = true;
            thread.state.store(k_done);
        }
    }

    const pid_t process = getpid();
    s_capturing.store(true);
    for (int i = 0; i < s_list.listed; ++i)
    {
        ThreadCapture& thread = s_list.threads[i];
        if (thread.current)
            continue;
        thread.state.store(k_asked);
        if (syscall(SYS_tgkill, process, thread.threadId, CaptureSignal()) != 0)
        {
            thread.error = errno;
            thread.state.store(k_abandoned);
        }
    }

    // Every asked thread answers, or is given up when the time is over.
    for (int waited = 0;; ++waited)
    {
        bool pending = false;
        for (int i = 0; i < s_list.listed; ++i)
        {
            const int32_t state = s_list.threads[i].state.load();
            pending = pending || state == k_asked || state == k_writing;
        }
        if (!pending)
            break;
        if (waited >= k_waitLimitMs)
        {
            for (int i = 0; i < s_list.listed; ++i)
            {
                ThreadCapture& thread = s_list.threads[i];
                int32_t asked = k_asked;
                if (thread.state.compare_exchange_strong(asked, k_abandoned))
                    thread.error = ETIMEDOUT;
            }
            if (waited >= k_waitLimitMs + 1000)
                break; // a thread stuck half-way through its own walk
        }
        SleepMs(1);
    }
    return s_list;
}

} // namespace Tavrenik::Debug::Crash
