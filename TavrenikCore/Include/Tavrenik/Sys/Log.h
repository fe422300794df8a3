// The core log: printf-style entries appended to named log files, grouped in
// log classes that choose the folder, the open mode, the headers and how long
// a file may stay open. A log thread closes files that were open or idle too
// long so that other processes can read them; every entry is flushed when
// written. Any thread may log; entries of different threads never interleave.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Tavrenik::Log
{

// Files open at once and the number of log classes.
constexpr int MAX_OPEN = 16;
constexpr uint32_t MAX_CLASS = 64;

// Builds a header text. The result is allocated with std::malloc (the log frees
// it with std::free after writing it); null writes no header.
using HeaderFunction = char* (*)();

// Option numbers of SetOption (fields of a log class). For classes above 0 a
// zero or null value means "use class 0's".
enum Option : uint32_t
{
    OPTION_OPEN_MODE = 0,      // text, "a" by default
    OPTION_START_HEADER = 1,   // HeaderFunction
    OPTION_DAY_HEADER = 2,     // HeaderFunction
    OPTION_DISABLED = 3,       // 0 or 1; class 0's flag disables every class
    OPTION_NO_TIME_PREFIX = 4, // 0 or 1; class 0's flag applies to every class
    OPTION_MAX_OPEN_MS = 5,    // u32 milliseconds, 30000 by default
    OPTION_MAX_IDLE_MS = 6,    // u32 milliseconds, 15000 by default
    OPTION_FOLDER = 7,         // text ending in '/'; copied; null clears it
};

// Writes one entry (no newline is added). Nothing is written when the class or
// class 0 is disabled, or after shut-down. The format is always the caller's
// own literal: outside text goes in as a "%s" argument.
void Printf(uint32_t logClass, const char* fileName, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void VPrintf(uint32_t logClass, const char* fileName, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Sets one option of a class; the value is the field's number, text or
// function as the option says. Unknown option numbers are ignored.
void SetOptionValue(uint32_t logClass, uint32_t option, uintptr_t value);

inline void SetOption(uint32_t logClass, uint32_t option, const char* text)
{
    SetOptionValue(logClass, option, reinterpret_cast<uintptr_t>(text));
}
inline void SetOption(uint32_t logClass, uint32_t option, HeaderFunction function)
{
    SetOptionValue(logClass, option, reinterpret_cast<uintptr_t>(function));
}
inline void SetOption(uint32_t logClass, uint32_t option, std::nullptr_t)
{
    SetOptionValue(logClass, option, 0);
}
template <typename T>
requires std::is_integral_v<T>
inline void SetOption(uint32_t logClass, uint32_t option, T value)
{
    SetOptionValue(logClass, option, static_cast<uintptr_t>(value));
}

// Shut-down callback of the registered subsystem "Tavrenik::Log": stops the log
// thread and closes every open file. Logging does nothing afterwards.
void Shutdown();

} // namespace Tavrenik::Log
