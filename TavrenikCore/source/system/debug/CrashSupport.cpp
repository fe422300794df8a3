// The crash report's ground floor: a printf subset, file output, safe reads
// of our own memory and the mappings of /proc/self/maps, with nothing but
// system calls and static storage, so that it can run inside a fatal-signal
// handler whatever state the allocator, stdio or the locks are in.
#include "CrashInternal.h"

#include "Tavrenik/Sys/Time.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace Tavrenik::Debug::Crash
{
namespace
{
struct Output
{
    char* out;
    size_t size;
    size_t length;
    void Put(char c)
    {
        if (length + 1 < size)
            out[length++] = c;
    }
};

void PutPadded(Output& o, const char* text, size_t length, int width, bool left, char pad)
{
    const int fill = width > static_cast<int>(length) ? width - static_cast<int>(length) : 0;
    if (!left)
        for (int i = 0; i < fill; ++i)
            o.Put(pad);
    for (size_t i = 0; i < length; ++i)
        o.Put(text[i]);
    if (left)
        for (int i = 0; i < fill; ++i)
            o.Put(' ');
}

// Digits of a number, the precision's leading zeros included, into digits
// (filled from the end); returns the start.
char* Digits(char* end, uint64_t value, unsigned base, bool upper, int precision)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    int count = 0;
    do
    {
        *--p = set[value % base];
        value /= base;
        ++count;
    } while (value != 0);
    while (count < precision)
    {
        *--p = '0';
        ++count;
    }
    return p;
}
} // namespace

size_t FormatV(char* out, size_t size, const char* format, va_list args)
{
    if (out == nullptr || size == 0)
        return 0;
    Output o{out, size, 0};
    for (const char* f = format ? format : ""; *f != '\0'; ++f)
    {
        if (*f != '%')
        {
            o.Put(*f);
            continue;
        }
        ++f;
        bool left = false, zero = false;
        for (;; ++f)
        {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        int precision = -1;
        if (*f == '.')
        {
            ++f;
            precision = 0;
            while (*f >= '0' && *f <= '9')
                precision = precision * 10 + (*f++ - '0');
        }
        int longs = 0;
        bool sizeType = false;
        while (*f == 'l' || *f == 'h' || *f == 'z')
        {
            if (*f == 'l')
                ++longs;
            if (*f == 'z')
                sizeType = true;
            ++f;
        }
        char number[80];
        char* end = number + sizeof(number);
        switch (*f)
        {
            case 'd':
            case 'i':
            {
                const int64_t value = longs > 0 || sizeType ? va_arg(args, int64_t) : va_arg(args, int);
                const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
                char* p = Digits(end - 1, magnitude, 10, false, precision);
                if (value < 0)
                {
                    if (zero && !left && precision < 0)
                    {
                        o.Put('-');
                        PutPadded(o, p, end - 1 - p, width - 1, false, '0');
                        break;
                    }
                    *--p = '-';
                }
                PutPadded(o, p, end - 1 - p, width, left, zero && precision < 0 ? '0' : ' ');
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            {
                const uint64_t value =
                    longs > 0 || sizeType ? va_arg(args, uint64_t) : va_arg(args, unsigned int);
                char* p = Digits(end - 1, value, *f == 'u' ? 10 : 16, *f == 'X', precision);
                PutPadded(o, p, end - 1 - p, width, left, zero && precision < 0 ? '0' : ' ');
                break;
            }
            case 'p':
            {
                const uint64_t value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                char* p = Digits(end - 1, value, 16, true, 16);
                PutPadded(o, p, end - 1 - p, width, left, ' ');
                break;
            }
            case 's':
            {
                const char* text = va_arg(args, const char*);
                if (text == nullptr)
                    text = "(null)";
                size_t length = 0;
                while (text[length] != '\0' && (precision < 0 || length < static_cast<size_t>(precision)))
                    ++length;
                PutPadded(o, text, length, width, left, ' ');
                break;
            }
            case 'c':
            {
                const char c = static_cast<char>(va_arg(args, int));
                PutPadded(o, &c, 1, width, left, ' ');
                break;
            }
            case '%':
                o.Put('%');
                break;
            default: // not in the subset: shown as it stands
                o.Put('%');
                if (*f == '\0')
                    --f;
                else
                    o.Put(*f);
                break;
        }
    }
    out[o.length] = '\0';
    return o.length;
}

size_t Format(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t length = FormatV(out, size, format, args);
    va_end(args);
    return length;
}

void CopyText(char* out, size_t size, const char* text)
{
    if (size == 0)
        return;
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

void AppendText(char* out, size_t size, const char* text)
{
    size_t length = 0;
    while (length < size && out[length] != '\0')
        ++length;
    if (length < size)
        CopyText(out + length, size - length, text);
}

int OpenForWriting(const char* path)
{
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

bool WriteAll(int file, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const long written = syscall(SYS_write, file, p, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void CloseFile(int file)
{
    if (file >= 0)
        syscall(SYS_close, file);
}

namespace
{
// Cleared when the system refuses process_vm_readv (a sandbox may).
std::atomic<bool> s_processReadWorks{true};

// The fallback: copies only what /proc/self/maps shows readable.
size_t ReadMapped(uint64_t address, void* out, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        Mapping mapping{};
        if (!FindMapping(address + done, mapping) || !mapping.readable)
            break;
        const uint64_t room = mapping.end - (address + done);
        const size_t part = room < size - done ? static_cast<size_t>(room) : size - done;
        std::memcpy(static_cast<char*>(out) + done, reinterpret_cast<const void*>(address + done), part);
        done += part;
    }
    return done;
}
} // namespace

size_t SafeRead(uint64_t address, void* out, size_t size)
{
    // process_vm_readv on ourselves copies what is readable and stops at the
    // first page that is not, without a fault.
    if (!s_processReadWorks.load())
        return ReadMapped(address, out, size);
    size_t done = 0;
    while (done < size)
    {
        iovec local{static_cast<char*>(out) + done, size - done};
        iovec remote{reinterpret_cast<void*>(address + done), size - done};
        const long got = syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0);
        if (got < 0 && (errno == EPERM || errno == ENOSYS))
        {
            s_processReadWorks.store(false);
            return done + ReadMapped(address + done, static_cast<char*>(out) + done, size - done);
        }
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

uint32_t CurrentThreadId()
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

namespace
{
uint64_t ParseHex(const char*& p)
{
    uint64_t value = 0;
    for (;; ++p)
    {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + (c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + (c - 'a' + 10);
        else
            return value;
    }
}

// Calls visit(mapping) for every line of /proc/self/maps until it answers
// true; returns whether one did.
template <typename Visit> bool VisitMappings(Visit visit)
{
    const int file = static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/proc/self/maps", O_RDONLY | O_CLOEXEC));
    if (file < 0)
        return false;
    static char buffer[8192];
    size_t kept = 0;
    bool found = false;
    for (;;)
    {
        const long got = syscall(SYS_read, file, buffer + kept, sizeof(buffer) - 1 - kept);
        if (got <= 0)
            break;
        kept += static_cast<size_t>(got);
        buffer[kept] = '\0';
        size_t lineStart = 0;
        for (size_t i = 0; i < kept; ++i)
        {
            if (buffer[i] != '\n')
                continue;
            const char* p = buffer + lineStart;
            Mapping mapping{};
            mapping.start = ParseHex(p);
            if (*p == '-')
                ++p;
            mapping.end = ParseHex(p);
            if (*p == ' ')
                ++p;
            mapping.readable = *p == 'r';
            lineStart = i + 1;
            if (visit(mapping))
            {
                found = true;
                break;
            }
        }
        if (found)
            break;
        // Keep the unfinished line for the next read.
        for (size_t i = lineStart; i < kept; ++i)
            buffer[i - lineStart] = buffer[i];
        kept -= lineStart;
        if (kept >= sizeof(buffer) - 1)
            kept = 0; // a line longer than the buffer: dropped
    }
    CloseFile(file);
    return found;
}
} // namespace

bool FindMapping(uint64_t address, Mapping& out)
{
    return VisitMappings(
        [&](const Mapping& m)
        {
            if (address < m.start || address >= m.end)
                return false;
            out = m;
            return true;
        });
}

InstalledSettings& Installed()
{
    static constinit InstalledSettings s_installed{};
    return s_installed;
}

void LocalNow(int32_t (&fields)[7])
{
    timespec now{};
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    constexpr int64_t k_unixTo2000 = 946684800;
    const int64_t local =
        (static_cast<int64_t>(now.tv_sec) - k_unixTo2000 + Installed().utcOffsetSeconds) * 1000000000 +
        now.tv_nsec;
    Time::TimeRec rec{};
    Time::ToCalendar(local, rec);
    fields[0] = rec.year;
    fields[1] = rec.month;
    fields[2] = rec.day;
    fields[3] = rec.hour;
    fields[4] = rec.minute;
    fields[5] = rec.second;
    fields[6] = rec.nanosecond / 1000000;
}

void MakeTitle(char* out, size_t size)
{
    const CrashSettings& s = Installed().settings;
    Format(out, size, "%s: %s (build %d)", s.projectName, s.versionText, s.buildNumber);
}

const ucontext_t* SignalContext(const CrashContext& context)
{
    return context.exception ? static_cast<const ucontext_t*>(context.exception->context) : nullptr;
}

const siginfo_t* SignalInfo(const CrashContext& context)
{
    return context.exception ? static_cast<const siginfo_t*>(context.exception->signalInfo) : nullptr;
}

} // namespace Tavrenik::Debug::Crash
