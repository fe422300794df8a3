// The core log: log classes, the table of open files, entries with their time
// prefix and headers, file paths built from a class's folder and a name with
// start-time fields, and the log thread that closes files left open or idle
// too long. One lock guards all of it. Every entry is written whole with one
// write at the file's end (the files are opened for appending), so entries of
// other processes logging to the same file never land inside it.
#include "Tavrenik/Sys/Log.h"

#include "LogPrivate.h"
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Lock.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"
#include "Tavrenik/Sys/Thread.h"
#include "Tavrenik/Sys/Time.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace Tavrenik::Log
{
namespace
{

constexpr size_t k_pathSize = 1024;
constexpr size_t k_prefixSize = 512;
constexpr size_t k_headerSize = 4096;
constexpr size_t k_computerNameSize = 256;
constexpr size_t k_namePoolInitial = 4096;
constexpr uint32_t k_initialClasses = 5;
constexpr uint32_t k_housekeepingPollMs = 100;
constexpr uint32_t k_housekeepingIntervalMs = 5000;
constexpr uint32_t k_threadStackSize = 65536;

// Fields of a log class, in option order.
struct LogClass
{
    const char* openMode;       // 0
    HeaderFunction startHeader; // 1
    HeaderFunction dayHeader;   // 2
    uint8_t disabled;           // 3
    uint8_t noTimePrefix;       // 4
    uint32_t maxOpenMs;         // 5
    uint32_t maxIdleMs;         // 6
    char* folder;               // 7 (heap text ending in '/')
};

struct FileSlot
{
    const char* name; // in the name pool; null: never used
    const char* path; // in the name pool
    FILE* file;
    uint32_t logClass;
    uint32_t openedAt;    // tick ms
    uint32_t lastWriteAt; // tick ms
    uint8_t startHeaderWritten;
    uint8_t lineBroken; // a failed write left part of an entry: the next starts a line
};

struct NamePool
{
    char* buffer;
    size_t used;
    size_t capacity;
};

// The process's log state; everything here is guarded by `lock`.
struct LogState
{
    int64_t startTime;
    FileSlot slots[MAX_OPEN];
    NamePool pool;
    uint32_t classCount;
    LogClass* classes;
    Lock::Mutex lock;
    Thread::ThreadRecord* thread;
    Lock::Event wake; // set at shut-down, so that the log thread ends at once
    uint8_t running;
    uint8_t threadEnded; // written by the log thread as it ends
};

// Run count: 0 not started, 1 running, -1 shut down. It lives outside the
// state so that "shut down" outlasts the state itself.
std::atomic<int32_t> s_runCount{0};
// Operations between their entry and their exit; shut-down waits for none.
std::atomic<int32_t> s_activeCalls{0};
std::once_flag s_startOnce;
LogState* s_state = nullptr;
std::atomic<Testing::TickSource> s_tickSource{nullptr};

uint32_t Ticks()
{
    Testing::TickSource source = s_tickSource.load();
    return source ? source() : static_cast<uint32_t>(Time::TickMilliseconds());
}

uint32_t LogThreadMain(void* argument);
char* StartHeader();
char* DayHeader();
bool BuildFilePath(LogState& state, uint32_t logClass, const char* name, char* path, size_t size,
                   bool create);

void Start()
{
    s_state = static_cast<LogState*>(std::calloc(1, sizeof(LogState)));
    if (!s_state)
        return;
    LogState& state = *s_state;
    state.startTime = Time::CurrentTime();
    Lock::MutexCreate(state.lock);
    Lock::EventCreate(state.wake);
    s_runCount.store(1);
    state.running = 1;
    if (!Thread::CreateThread(&LogThreadMain, &state, &state.thread, "Tavrenik Log Thread", 0,
                              k_threadStackSize))
    {
        state.thread = nullptr;
        state.running = 0;
    }
}

char* DuplicateText(const char* text)
{
    size_t size = String::Length(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

char* DefaultFolder()
{
    char folder[k_pathSize];
    if (!System::GetExecutableDirectory(folder, sizeof folder))
        return nullptr;
    char slashed[k_pathSize];
    Path::CopyForwardSlashes(folder, slashed, sizeof slashed);
    return DuplicateText(slashed);
}

void CopyClass(LogClass& to, const LogClass& from)
{
    to = from;
    to.folder = from.folder ? DuplicateText(from.folder) : nullptr;
}

// Makes sure the class exists (the table grows to logClass + 1 entries).
// Returns the class to use: out-of-range classes are clamped after the
// assertion.
uint32_t EnsureClass(LogState& state, uint32_t logClass)
{
    if (!(logClass < MAX_CLASS))
    {
        Debug::AssertMessage("logClass < MAX_CLASS", "", __FILE__, __LINE__);
        logClass = MAX_CLASS - 1;
    }
    if (!state.classes)
    {
        uint32_t count = logClass + 1 > k_initialClasses ? logClass + 1 : k_initialClasses;
        state.classes = static_cast<LogClass*>(std::calloc(count, sizeof(LogClass)));
        if (!state.classes)
            return 0;
        state.classCount = count;
        LogClass& base = state.classes[0];
        base.openMode = "a";
        base.startHeader = &StartHeader;
        base.dayHeader = &DayHeader;
        base.maxOpenMs = 30000;
        base.maxIdleMs = 15000;
        base.folder = DefaultFolder();
        for (uint32_t quick = 1; quick <= 2; ++quick)
        {
            CopyClass(state.classes[quick], base);
            state.classes[quick].maxOpenMs = 1;
        }
        CopyClass(state.classes[3], base);
        state.classes[3].disabled = 1;
    }
    else if (logClass >= state.classCount)
    {
        void* grown = std::realloc(state.classes, (logClass + 1) * sizeof(LogClass));
        if (!grown)
            return 0;
        state.classes = static_cast<LogClass*>(grown);
        std::memset(state.classes + state.classCount, 0,
                    (logClass + 1 - state.classCount) * sizeof(LogClass));
        state.classCount = logClass + 1;
    }
    return logClass;
}

// Entry of every operation: starts logging on first use (once, whichever
// thread comes first), takes the lock and makes sure the class exists
// (logClass becomes the class to use). False, with no lock taken, when
// logging is shut down.
bool LockState(uint32_t& logClass)
{
    if (s_runCount.load() < 0)
        return false;
    std::call_once(s_startOnce, &Start);
    if (!s_state || s_runCount.load() < 0)
        return false;
    Lock::MutexEnter(s_state->lock);
    logClass = EnsureClass(*s_state, logClass);
    return true;
}

// Holds the log for one operation: the entry counts the call, starts logging
// on first use, takes the lock and makes sure the class exists. `ok` is false
// when logging is shut down (the operation then does nothing).
class Entry
{
public:
    explicit Entry(uint32_t logClass)
    {
        s_activeCalls.fetch_add(1);
        m_class = logClass;
        m_locked = LockState(m_class);
        m_ok = m_locked && s_state->classes != nullptr;
    }
    ~Entry()
    {
        if (m_locked)
            Lock::MutexLeave(s_state->lock);
        s_activeCalls.fetch_sub(1);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool ok() const { return m_ok; }
    uint32_t logClass() const { return m_class; }
    LogState& state() const { return *s_state; }

private:
    bool m_locked = false;
    bool m_ok = false;
    uint32_t m_class = 0;
};

// Class fields with the inheritance from class 0.
const char* OpenModeOf(const LogState& state, uint32_t logClass)
{
    const char* mode = state.classes[logClass].openMode;
    if (!mode)
        mode = state.classes[0].openMode;
    return mode ? mode : "a";
}
HeaderFunction StartHeaderOf(const LogState& state, uint32_t logClass)
{
    HeaderFunction function = state.classes[logClass].startHeader;
    return function ? function : state.classes[0].startHeader;
}
HeaderFunction DayHeaderOf(const LogState& state, uint32_t logClass)
{
    HeaderFunction function = state.classes[logClass].dayHeader;
    return function ? function : state.classes[0].dayHeader;
}
bool IsDisabled(const LogState& state, uint32_t logClass)
{
    return state.classes[logClass].disabled || state.classes[0].disabled;
}
bool HasNoTimePrefix(const LogState& state, uint32_t logClass)
{
    return state.classes[logClass].noTimePrefix || state.classes[0].noTimePrefix;
}
uint32_t MaxOpenOf(const LogState& state, uint32_t logClass)
{
    uint32_t ms = state.classes[logClass].maxOpenMs;
    return ms ? ms : state.classes[0].maxOpenMs;
}
uint32_t MaxIdleOf(const LogState& state, uint32_t logClass)
{
    uint32_t ms = state.classes[logClass].maxIdleMs;
    return ms ? ms : state.classes[0].maxIdleMs;
}

bool IsAbsolute(const char* path)
{
    return path && path[0] && File::IsAbsolutePath(path);
}

// Appends a text to the name pool; when it does not fit, the pool is rebuilt
// from the texts of the slots (dropping those of replaced slots) with its
// capacity doubled until everything fits. Null when memory runs out.
const char* PoolStore(LogState& state, const char* text)
{
    NamePool& pool = state.pool;
    size_t size = String::Length(text) + 1;
    if (!pool.buffer)
    {
        pool.buffer = static_cast<char*>(std::malloc(k_namePoolInitial));
        if (!pool.buffer)
            return nullptr;
        pool.capacity = k_namePoolInitial;
        pool.used = 0;
    }
    if (pool.capacity - pool.used < size)
    {
        size_t needed = size;
        for (const FileSlot& slot : state.slots)
            needed += (slot.name ? String::Length(slot.name) + 1 : 0) +
                      (slot.path ? String::Length(slot.path) + 1 : 0);
        size_t capacity = pool.capacity;
        while (capacity < needed)
            capacity *= 2;
        char* buffer = static_cast<char*>(std::malloc(capacity));
        if (!buffer)
            return nullptr;
        size_t used = 0;
        auto move = [&](const char*& field)
        {
            if (!field)
                return;
            size_t length = String::Length(field) + 1;
            std::memcpy(buffer + used, field, length);
            field = buffer + used;
            used += length;
        };
        for (FileSlot& slot : state.slots)
        {
            move(slot.name);
            move(slot.path);
        }
        std::free(pool.buffer);
        pool.buffer = buffer;
        pool.capacity = capacity;
        pool.used = used;
    }
    char* stored = pool.buffer + pool.used;
    std::memcpy(stored, text, size);
    pool.used += size;
    return stored;
}

void CloseSlot(FileSlot& slot)
{
    if (slot.file)
    {
        std::fclose(slot.file);
        slot.file = nullptr;
    }
}

// Closes every file open longer than its class allows or idle too long.
void CloseExpired(LogState& state, uint32_t now)
{
    for (FileSlot& slot : state.slots)
    {
        if (!slot.file)
            continue;
        uint32_t logClass = slot.logClass < state.classCount ? slot.logClass : 0;
        if (now - slot.openedAt > MaxOpenOf(state, logClass) ||
            now - slot.lastWriteAt > MaxIdleOf(state, logClass))
            CloseSlot(slot);
    }
}

int FindSlot(LogState& state, const char* fileName)
{
    int index = -1;
    for (int i = 0; i < MAX_OPEN && index < 0; ++i)
        if (state.slots[i].name && std::strcmp(state.slots[i].name, fileName) == 0)
            index = i;
    for (int i = 0; i < MAX_OPEN && index < 0; ++i)
        if (!state.slots[i].name)
            index = i;
    if (index < 0)
    {
        // Every slot is taken: the one written longest ago, preferring slots
        // whose file is already closed; an open one is closed first.
        uint32_t now = Ticks();
        for (bool wantOpen : {false, true})
        {
            uint32_t oldestAge = 0;
            for (int i = 0; i < MAX_OPEN; ++i)
            {
                const FileSlot& slot = state.slots[i];
                if ((slot.file != nullptr) != wantOpen)
                    continue;
                uint32_t age = now - slot.lastWriteAt;
                if (index < 0 || age > oldestAge)
                {
                    index = i;
                    oldestAge = age;
                }
            }
            if (index >= 0)
                break;
        }
        if (index >= 0)
            CloseSlot(state.slots[index]);
    }
    if (!(index >= 0 && index < MAX_OPEN))
    {
        Debug::AssertMessage("index >= 0 && index < MAX_OPEN", "", __FILE__, __LINE__);
        index = 0;
    }
    return index;
}

// Writes one entry with a single write at the end of the file. A write that
// fails partway (a full disk) marks the slot, and the next entry starts on a
// line of its own instead of finishing the broken one.
void WriteWhole(FileSlot& slot, std::string& text)
{
    if (text.empty())
        return;
    if (slot.lineBroken)
        text.insert(text.begin(), '\n');
    const int descriptor = ::fileno(slot.file);
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    if (done == text.size())
        slot.lineBroken = 0;
    else if (done > 0)
        slot.lineBroken = 1;
}

void WriteHeader(FileSlot& slot, HeaderFunction function)
{
    if (!function)
        return;
    char* text = function();
    if (!text)
        return;
    std::string entry = text;
    std::free(text);
    WriteWhole(slot, entry);
}

// The entry text as printf makes it.
bool FormatEntry(std::string& text, const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return false;
    const size_t start = text.size();
    text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, args);
    text.resize(start + static_cast<size_t>(length));
    return true;
}

bool OpenSlot(LogState& state, FileSlot& slot, uint32_t logClass, const char* fileName)
{
    char path[k_pathSize];
    if (!BuildFilePath(state, logClass, fileName, path, sizeof path, true))
        return false;
    uint32_t now = Ticks();
    slot.name = PoolStore(state, fileName);
    slot.path = slot.name ? PoolStore(state, path) : nullptr;
    if (!slot.path)
    {
        slot.name = nullptr;
        return false;
    }
    slot.logClass = logClass;
    slot.openedAt = now;
    slot.lastWriteAt = now;

    const char* mode = OpenModeOf(state, logClass);
    bool isNew = true;
    if (mode[0] == 'a')
    {
        if (FILE* probe = std::fopen(path, "re"))
        {
            isNew = false;
            std::fclose(probe);
        }
    }
    // The descriptor is not inherited by programs the process starts.
    char modeText[16];
    std::snprintf(modeText, sizeof modeText, "%.14se", mode);
    slot.file = std::fopen(path, modeText);
    if (!slot.file)
        return false;
    // Entries always go to the end, whatever the mode (a "w" file was
    // emptied at the open): log files are never written by position.
    const int descriptor = ::fileno(slot.file);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_APPEND);
    slot.lineBroken = 0;
    if (!slot.startHeaderWritten)
    {
        WriteHeader(slot, StartHeaderOf(state, logClass));
        slot.startHeaderWritten = 1;
    }
    else if (isNew)
    {
        WriteHeader(slot, DayHeaderOf(state, logClass));
    }
    return true;
}

void Write(LogState& state, uint32_t logClass, const char* fileName, const char* format, va_list args)
{
    if (!fileName)
        return;
    FileSlot& slot = state.slots[FindSlot(state, fileName)];
    if (!slot.file && !OpenSlot(state, slot, logClass, fileName))
        return;
    try
    {
        std::string entry;
        if (!HasNoTimePrefix(state, logClass))
        {
            Time::TimeRec now;
            Time::ToCalendar(Time::CurrentTime(), now);
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%04d ", now.hour, now.minute, now.second,
                          now.nanosecond / 100000);
            entry = prefix;
        }
        // Written at once: a crash loses no line and other processes see it.
        if (FormatEntry(entry, format, args))
            WriteWhole(slot, entry);
    }
    catch (const std::bad_alloc&)
    {
        return; // the entry is lost, nothing else
    }
    slot.lastWriteAt = Ticks();
}

void Housekeeping()
{
    Entry entry(0);
    if (entry.ok())
        CloseExpired(entry.state(), Ticks());
}

uint32_t LogThreadMain(void* argument)
{
    LogState* state = static_cast<LogState*>(argument);
    uint32_t last = Ticks();
    while (s_runCount.load() > 0)
    {
        if (state->wake.handle != nullptr)
            Lock::EventWaitTimeout(k_housekeepingPollMs, state->wake);
        else
            Thread::Sleep(k_housekeepingPollMs);
        if (s_runCount.load() <= 0)
            break;
        uint32_t now = Ticks();
        if (now - last > k_housekeepingIntervalMs)
        {
            last = now;
            Housekeeping();
        }
    }
    __atomic_store_n(&state->threadEnded, 1, __ATOMIC_SEQ_CST);
    return 0;
}

char* FormatHeader(const char* format, const Time::TimeRec& time, bool withClock)
{
    char* text = static_cast<char*>(std::malloc(k_headerSize));
    if (!text)
        return nullptr;
    char computer[k_computerNameSize];
    System::GetComputerName(computer, sizeof computer);
    if (withClock)
        std::snprintf(text, k_headerSize, format, time.year, time.month, time.day, time.hour, time.minute,
                      time.second, time.nanosecond / 100000, computer);
    else
        std::snprintf(text, k_headerSize, format, time.year, time.month, time.day, computer);
    return text;
}

// Header texts (the defaults of class 0).
char* StartHeader()
{
    Time::TimeRec start;
    Time::ToCalendar(s_state ? s_state->startTime : Time::CurrentTime(), start);
    return FormatHeader("\n#-----------------------------------------------------------\n"
                        "# System started at %04d-%02d-%02d %02d:%02d:%02d.%04d\n"
                        "# system: %s\n"
                        "#-----------------------------------------------------------\n",
                        start, true);
}

char* DayHeader()
{
    Time::TimeRec today;
    Time::ToCalendar(Time::CurrentTime(), today);
    return FormatHeader("\n#-----------------------------------------------------------\n"
                        "# %04d-%02d-%02d\n"
                        "# system: %s\n"
                        "#-----------------------------------------------------------\n",
                        today, false);
}

bool BuildFilePath(LogState& state, uint32_t logClass, const char* name, char* path, size_t size, bool create)
{
    if (!name)
        return false;
    // Name with '/' separators, split at its last '/'.
    char nameCopy[k_pathSize];
    if (String::Length(name) >= sizeof nameCopy || size < 32)
        return false;
    Path::CopyForwardSlashes(name, nameCopy, sizeof nameCopy);
    char* slash = std::strrchr(nameCopy, '/');
    const char* logNameFile = slash ? slash + 1 : nameCopy;
    if (!(*logNameFile != 0))
    {
        Debug::AssertMessage("*logNameFile != 0", "", __FILE__, __LINE__);
        return false;
    }
    // The folder part keeps its separator ("" when the name has none).
    char folderPart[k_pathSize] = "";
    if (slash)
    {
        size_t folderLength = static_cast<size_t>(slash - nameCopy) + 1;
        std::memcpy(folderPart, nameCopy, folderLength);
        folderPart[folderLength] = 0;
    }

    char logPrefix[k_prefixSize] = "";
    if (!IsAbsolute(folderPart))
    {
        const char* classFolder = state.classes[logClass].folder;
        const char* baseFolder = state.classes[0].folder;
        size_t copied;
        if (logClass != 0 && classFolder && IsAbsolute(baseFolder) && !IsAbsolute(classFolder))
            copied = static_cast<size_t>(
                std::snprintf(logPrefix, sizeof logPrefix, "%s%s", baseFolder, classFolder));
        else
            copied = static_cast<size_t>(std::snprintf(logPrefix, sizeof logPrefix, "%s",
                                                       classFolder  ? classFolder
                                                       : baseFolder ? baseFolder
                                                                    : ""));
        if (copied >= sizeof logPrefix)
            return false; // a cut folder would put the log somewhere else
        if (!(logPrefix[0] == 0 || logPrefix[String::Length(logPrefix) - 1] == '/'))
            Debug::AssertMessage("logPrefix[0] == 0 || "
                                 "logPrefix[String::Length(logPrefix) - 1] == '/'",
                                 "", __FILE__, __LINE__);
    }

    size_t folderLength = static_cast<size_t>(std::snprintf(path, size, "%s%s", logPrefix, folderPart));
    if (folderLength >= size)
        return false;
    if (create && folderLength > 0 && !File::MakeDirectory(path, true))
        return false;

    // The file part, with the start-time fields expanded.
    Time::TimeRec start;
    Time::ToCalendar(state.startTime, start);
    char* expand = path + folderLength;
    size_t expandMax = size - folderLength;
    char* d = expand;
    const char* s = logNameFile;
    while (*s && d + 20 < expand + expandMax)
    {
        if (*s != '%')
        {
            *d++ = *s++;
            continue;
        }
        char field = s[1];
        s += field ? 2 : 1;
        if (field == '%')
            *d++ = '%';
        else if (field == 'T')
            d += std::snprintf(d, 14, "%02d%02d%02d-%02d%02d%02d", start.year % 100, start.month, start.day,
                               start.hour, start.minute, start.second);
        else if (field == 'Y')
            d += std::snprintf(d, 7, "%02d%02d%02d", start.year % 100, start.month, start.day);
    }
    if (!(d < expand + expandMax))
    {
        Debug::AssertMessage("d < expand + expandMax", "", __FILE__, __LINE__);
        d = expand + expandMax - 1;
    }
    *d = 0;
    // A name that did not fit would name another file.
    return *s == 0;
}

} // namespace

void Printf(uint32_t logClass, const char* fileName, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintf(logClass, fileName, format, args);
    va_end(args);
}

void VPrintf(uint32_t logClass, const char* fileName, const char* format, va_list args)
{
    Entry entry(logClass);
    if (!entry.ok() || !format || IsDisabled(entry.state(), entry.logClass()))
        return;
    Write(entry.state(), entry.logClass(), fileName, format, args);
}

void SetOptionValue(uint32_t logClass, uint32_t option, uintptr_t value)
{
    Entry entry(logClass);
    if (!entry.ok())
        return;
    LogClass& target = entry.state().classes[entry.logClass()];
    switch (option)
    {
        case OPTION_OPEN_MODE:
            target.openMode = reinterpret_cast<const char*>(value);
            break;
        case OPTION_START_HEADER:
            target.startHeader = reinterpret_cast<HeaderFunction>(value);
            break;
        case OPTION_DAY_HEADER:
            target.dayHeader = reinterpret_cast<HeaderFunction>(value);
            break;
        case OPTION_DISABLED:
            target.disabled = value != 0;
            break;
        case OPTION_NO_TIME_PREFIX:
            target.noTimePrefix = value != 0;
            break;
        case OPTION_MAX_OPEN_MS:
            target.maxOpenMs = static_cast<uint32_t>(value);
            break;
        case OPTION_MAX_IDLE_MS:
            target.maxIdleMs = static_cast<uint32_t>(value);
            break;
        case OPTION_FOLDER:
        {
            std::free(target.folder);
            target.folder = nullptr;
            const char* text = reinterpret_cast<const char*>(value);
            if (!text)
                break;
            size_t len = String::Length(text) + 1;
            char* logdir = static_cast<char*>(std::malloc(len));
            if (!logdir)
                break;
            Path::CopyForwardSlashes(text, logdir, len);
            if (!(len >= 2 && (logdir[len - 2] == '\\' || logdir[len - 2] == '/')))
                Debug::AssertMessage("logdir[len - 2] == '\\\\' || logdir[len - 2] == '/'", "", __FILE__,
                                     __LINE__);
            target.folder = logdir;
            break;
        }
        default:
            break;
    }
}

void Shutdown()
{
    s_runCount.store(-1);
    if (LogState* started = s_state; started != nullptr && started->wake.handle != nullptr)
        Lock::EventSet(started->wake); // the log thread ends now, not at its next step
    // Calls already past their entry finish first (a write in progress, a
    // first start, the log thread's housekeeping).
    while (s_activeCalls.load() != 0)
        Lock::Sleep(1);
    LogState* state = s_state;
    if (!state)
        return;
    if (state->thread)
    {
        if (state->running && Thread::IsRunning(state->thread))
            Thread::Join(state->thread);
        Thread::ReleaseThread(state->thread);
        state->thread = nullptr;
    }
    Lock::MutexEnter(state->lock);
    Lock::MutexLeave(state->lock);
    // Every open file is closed, whatever its class's limits.
    for (FileSlot& slot : state->slots)
        CloseSlot(slot);
    Lock::MutexDestroy(state->lock);
    if (state->wake.handle != nullptr)
        Lock::EventDestroy(state->wake);
    for (uint32_t i = 0; i < state->classCount; ++i)
        std::free(state->classes[i].folder);
    std::free(state->classes);
    std::free(state->pool.buffer);
    s_state = nullptr;
    std::free(state);
}

namespace Testing
{
TickSource SetTickSource(TickSource source)
{
    return s_tickSource.exchange(source);
}

void RunHousekeeping()
{
    Housekeeping();
}

bool BuildFilePath(uint32_t logClass, const char* name, char* path, size_t size, bool create)
{
    Entry entry(logClass);
    return entry.ok() && Log::BuildFilePath(entry.state(), entry.logClass(), name, path, size, create);
}
} // namespace Testing

} // namespace Tavrenik::Log
