// The assertion function and its default handler.
#include "Tavrenik/Sys/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Tavrenik::Debug
{
namespace
{
std::atomic<AssertHandler> s_handler{&DefaultAssertHandler};
std::atomic<int> s_nesting{0};

struct ScopedNesting
{
    int value;
    ScopedNesting() : value(++s_nesting) {}
    ~ScopedNesting() { --s_nesting; }
};
} // namespace

void AssertMessage(const char* expression, const char* message, const char* file, int line)
{
    ScopedNesting nesting;
    AssertHandler handler = s_handler.load();
    if (nesting.value == 1 && handler)
        handler(expression ? expression : "", message ? message : "", file ? file : "", line);
}

void Assert(const char* expression, const char* file, int line) { AssertMessage(expression, "", file, line); }

void SetAssertHandler(AssertHandler handler) { s_handler.store(handler); }
AssertHandler GetAssertHandler() { return s_handler.load(); }

void DefaultAssertHandler(const char* expression, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s(%d) : Assertion failed: %s  \"%s\"\n", file, line, expression, message);
    std::abort();
}

} // namespace Tavrenik::Debug
