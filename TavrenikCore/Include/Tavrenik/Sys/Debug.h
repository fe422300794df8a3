// Assertions of the core library: one function receives every failed check
// (expression, message, source file, line) and hands it to an installable
// handler. The default handler logs the line and ends the process; tests may
// install a handler that returns.
#pragma once

namespace Tavrenik::Debug
{

using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);

// Reports a failed check. Calls the handler only when no other assertion is
// being handled anywhere in the process.
void AssertMessage(const char* expression, const char* message, const char* file, int line);
void Assert(const char* expression, const char* file, int line);

// The handler in force; SetAssertHandler returns the previous one (tests).
void SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();

void DefaultAssertHandler(const char* expression, const char* message, const char* file, int line);

} // namespace Tavrenik::Debug

// Checks a condition; on failure reports its text with the given message.
#define TAVRENIK_ASSERT_MSG(expr, msg)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
            ::Tavrenik::Debug::AssertMessage(#expr, (msg), __FILE__, __LINE__);                              \
    } while (0)
#define TAVRENIK_ASSERT(expr) TAVRENIK_ASSERT_MSG(expr, "")
