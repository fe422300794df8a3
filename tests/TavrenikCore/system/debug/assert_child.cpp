// A small program that raises assertions under the default handler, for the
// assertion tests: they copy it into a temporary folder (so that its "Errors"
// folder lands there), run it and read its standard error and Assert.log.
//
//   assert_child line <core time> <expression> <message> <file> <line>
//   assert_child twice      two threads assert at once; the second must return
//   assert_child nested     an assertion raised inside the handler returns
#include "Tavrenik/Sys/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
int64_t g_time = 0;
int64_t FixedClock()
{
    return g_time;
}

std::atomic<bool> g_firstInHandler{false};
std::atomic<bool> g_secondReturned{false};

void Say(const char* text)
{
    (void)!write(2, text, std::strlen(text));
}

// Runs inside the first assertion's handler: holds it there until the second
// thread's assertion has come back.
int64_t HoldingClock()
{
    g_firstInHandler = true;
    for (int i = 0; i < 10000 && !g_secondReturned; ++i)
        usleep(1000);
    Say(g_secondReturned ? "second assertion returned\n" : "second assertion did not return\n");
    return 357829323000000000; // 2011-05-04 13:02:03 UTC
}

int64_t NestingClock()
{
    Tavrenik::Debug::AssertMessage("inner", "raised in the handler", "inner.cpp", 2);
    Say("nested assertion returned\n");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::strcmp(argv[1], "line") == 0)
    {
        g_time = std::strtoll(argv[2], nullptr, 10);
        Tavrenik::Debug::SetAssertClock(&FixedClock);
        Tavrenik::Debug::AssertMessage(argv[3], argv[4], argv[5], std::atoi(argv[6]));
        Say("returned\n");
        return 3;
    }
    if (argc == 2 && std::strcmp(argv[1], "twice") == 0)
    {
        Tavrenik::Debug::SetAssertClock(&HoldingClock);
        std::thread first([] { Tavrenik::Debug::AssertMessage("first", "", "first.cpp", 1); });
        while (!g_firstInHandler)
            usleep(1000);
        std::thread second(
            []
            {
                Tavrenik::Debug::AssertMessage("second", "", "second.cpp", 2);
                g_secondReturned = true;
            });
        second.join();
        first.join(); // the first ends the process before it returns
        Say("returned\n");
        return 3;
    }
    if (argc == 2 && std::strcmp(argv[1], "nested") == 0)
    {
        Tavrenik::Debug::SetAssertClock(&NestingClock);
        Tavrenik::Debug::AssertMessage("outer", "", "outer.cpp", 1);
        Say("returned\n");
        return 3;
    }
    Say("usage: assert_child line|twice|nested ...\n");
    return 2;
}
