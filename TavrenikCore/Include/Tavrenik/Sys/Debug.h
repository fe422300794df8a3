// Assertions of the core library: one function receives every failed check
// (expression, message, source file, line) and hands it to an installable
// handler. The default handler writes the line to the standard error and to
// "Assert.log" in the "Errors" folder beside the program, stops in a debugger
// when one is attached and ends the process; tests may install a handler that
// returns. Only one assertion is handled at a time in the whole process.
#pragma once

#include <atomic>
#include <cstdint>

namespace Tavrenik::Debug
{

using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);

// Reports a failed check. Calls the handler only when no other assertion is
// being handled anywhere in the process; a nested or simultaneous one is
// dropped and returns.
void AssertMessage(const char* expression, const char* message, const char* file, int line);
void Assert(const char* expression, const char* file, int line);

// The handler in force (initially DefaultAssertHandler); SetAssertHandler
// returns the previous one so that tests can put it back.
AssertHandler SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();

// Writes "YYYY/MM/DD hh:mm:ss  file(line) : Assertion failed: expr  "msg"" (UTC)
// to the standard error and appends it to <program folder>/Errors/Assert.log,
// stops in an attached debugger, then aborts.
void DefaultAssertHandler(const char* expression, const char* message, const char* file, int line);

// The clock of the default handler's time stamp, in core time (nanoseconds
// since 2000-01-01 UTC). Null restores Tavrenik::Time::CurrentTime. Tests use
// it to stamp a known time. Returns the previous clock (null for the default).
using AssertClock = int64_t (*)();
AssertClock SetAssertClock(AssertClock clock);

// Increments a counter on construction and decrements it on destruction (also
// when unwinding); Value() is the count right after the increment.
class ScopedCounter
{
public:
    explicit ScopedCounter(std::atomic<int32_t>& counter) : m_counter(counter), m_value(++counter) {}
    ~ScopedCounter() { --m_counter; }
    ScopedCounter(const ScopedCounter&) = delete;
    ScopedCounter& operator=(const ScopedCounter&) = delete;

    int32_t Value() const { return m_value; }

private:
    std::atomic<int32_t>& m_counter;
    int32_t m_value;
};

} // namespace Tavrenik::Debug

// Checks a condition; on failure reports its text with the given message.
#define TAVRENIK_ASSERT_MSG(expr, msg)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
            ::Tavrenik::Debug::AssertMessage(#expr, (msg), __FILE__, __LINE__);                              \
    } while (0)
#define TAVRENIK_ASSERT(expr) TAVRENIK_ASSERT_MSG(expr, "")
