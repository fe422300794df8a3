// Core time: file-time and calendar conversions with their saturation
// (checked against Python's datetime), the 64-bit tick across a wrap of the
// 32-bit tick, and the clocks against the system clocks.
#include "Tavrenik/Sys/Time.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Tavrenik;

constexpr uint64_t k_fileTime2000 = 125911584000000000ull;

using TestSupport::RunPython;

std::string Text(const Time::TimeRec& r)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d:%02d.%09d w%d y%d", r.year, r.month, r.day,
                  r.hour, r.minute, r.second, r.nanosecond, r.weekday, r.dayOfYear);
    return text;
}

Time::TimeRec Rec(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                  int32_t second = 0, int32_t nanosecond = 0)
{
    return Time::TimeRec{year, month, day, hour, minute, second, nanosecond, -1, -1};
}

TEST(Time, FromFileTimeSaturatesAtBothEnds)
{
    struct Case
    {
        uint64_t fileTime;
        int64_t expected;
    } cases[] = {
        {k_fileTime2000, 0},
        {k_fileTime2000 + 1, 100},
        {k_fileTime2000 - 1, -100},
        {0, Time::k_minTime},
        {33677863631452241ull, Time::k_minTime},
        {33677863631452242ull, -9223372036854775800LL},
        {218145304368547758ull, 9223372036854775800LL},
        {218145304368547759ull, Time::k_maxTime},
        {UINT64_MAX, Time::k_maxTime},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::FromFileTime(c.fileTime), c.expected) << c.fileTime;
}

TEST(Time, CalendarFixedPoints)
{
    struct Case
    {
        int64_t time;
        const char* expected;
    } cases[] = {
        {0, "2000-01-01 00:00:00.000000000 w6 y0"},
        {-1, "1999-12-31 23:59:59.999999999 w5 y364"},
        {59LL * 86400 * 1000000000, "2000-02-29 00:00:00.000000000 w2 y59"},
        {60LL * 86400 * 1000000000, "2000-03-01 00:00:00.000000000 w3 y60"},
        {Time::k_maxTime, "2292-04-10 23:47:16.854775807 w0 y100"},
        {Time::k_minTime, "1707-09-22 00:12:43.145224192 w4 y264"},
    };
    for (const Case& c : cases)
    {
        Time::TimeRec rec;
        Time::ToCalendar(c.time, rec);
        EXPECT_EQ(Text(rec), c.expected) << c.time;
    }
    Time::TimeRec march2100;
    Time::ToCalendar(Time::FromCalendar(Rec(2100, 3, 1)), march2100);
    EXPECT_EQ(march2100.dayOfYear, 59);
    EXPECT_EQ(Time::FromCalendar(Rec(2000, 1, 1)), 0);
}

TEST(Time, FromCalendarSaturatesAndRefusesImpossibleRecords)
{
    struct Case
    {
        const char* name;
        Time::TimeRec rec;
        int64_t expected;
    } cases[] = {
        {"last whole second", Rec(2292, 4, 10, 23, 47, 16, 854775807), Time::k_maxTime},
        {"nanoseconds past the maximum", Rec(2292, 4, 10, 23, 47, 16, 854775808), Time::k_maxTime},
        {"one second later", Rec(2292, 4, 10, 23, 47, 17), Time::k_maxTime},
        {"year after 2292", Rec(2293, 1, 1), Time::k_maxTime},
        {"far future", Rec(30000, 6, 1), Time::k_maxTime},
        {"first whole second", Rec(1707, 9, 22, 0, 12, 44), -9223372036000000000LL},
        {"before the first second", Rec(1707, 9, 22, 0, 12, 43, 999999999), Time::k_minTime},
        {"year before 1708", Rec(1707, 1, 1), Time::k_minTime},
        {"far past", Rec(-4000, 1, 1), Time::k_minTime},
        {"month 13", Rec(2011, 13, 1), Time::k_minTime},
        {"month 0", Rec(2011, 0, 1), Time::k_minTime},
        {"day 32", Rec(2011, 1, 32), Time::k_minTime},
        {"29 February of a common year", Rec(2100, 2, 29), Time::k_minTime},
        {"hour 24", Rec(2011, 1, 1, 24), Time::k_minTime},
        {"second 60", Rec(2011, 1, 1, 0, 0, 60), Time::k_minTime},
        {"29 February of a leap year", Rec(2000, 2, 29), 59LL * 86400 * 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::FromCalendar(c.rec), c.expected) << c.name;
    // The last second of the range plus its nanoseconds is exactly the maximum.
    EXPECT_EQ(Time::FromCalendar(Rec(2292, 4, 10, 23, 47, 16, 0)) + 854775807, Time::k_maxTime);
}

TEST(Time, CalendarAgreesWithPythonAndRoundTrips)
{
    std::mt19937_64 random(1601);
    std::vector<int64_t> times = {0, -1, 1, Time::k_minTime, Time::k_maxTime, 951782400LL * 1000000000};
    for (int i = 0; i < 400; ++i)
        times.push_back(static_cast<int64_t>(random()));
    for (int i = 0; i < 100; ++i) // near 2000, where most real stamps lie
        times.push_back(static_cast<int64_t>(random() % 2000000000000000000ull) - 1000000000000000000LL);
    std::vector<std::string> lines;
    for (int64_t t : times)
        lines.push_back(std::to_string(t));

    const char* script = R"(import sys, datetime
base = datetime.datetime(2000, 1, 1)
for line in open(sys.argv[1]):
    t = int(line)
    seconds, nanosecond = divmod(t, 10**9)
    d = base + datetime.timedelta(seconds=seconds)
    print('%d-%02d-%02d %02d:%02d:%02d.%09d w%d y%d' % (d.year, d.month, d.day, d.hour, d.minute, d.second,
          nanosecond, d.isoweekday() % 7, d.timetuple().tm_yday - 1))
)";
    const std::vector<std::string> expected = RunPython(script, lines);
    ASSERT_EQ(expected.size(), times.size()) << "python3 did not answer";
    for (size_t i = 0; i < times.size(); ++i)
    {
        Time::TimeRec rec;
        Time::ToCalendar(times[i], rec);
        EXPECT_EQ(Text(rec), expected[i]) << times[i];
        EXPECT_EQ(Time::FromCalendar(rec), times[i]) << Text(rec);
    }
}

uint32_t g_tick = 0;
uint32_t InjectedTick()
{
    return g_tick;
}

TEST(Time, TickCount64GrowsAcrossTheWrap)
{
    const Time::TickSource previous = Time::SetTickSource(&InjectedTick);
    g_tick = 0xFFFFFF00u;
    const int64_t before = Time::TickCount64();
    g_tick = 0xFFFFFFF0u;
    const int64_t last = Time::TickCount64();
    g_tick = 0x10u;
    const int64_t wrapped = Time::TickCount64();
    g_tick = 0x20u;
    const int64_t later = Time::TickCount64();
    Time::SetTickSource(previous);

    EXPECT_EQ(last - before, 0xF0);
    EXPECT_EQ(wrapped - last, 0x20);
    EXPECT_EQ(later - wrapped, 0x10);
    EXPECT_EQ(wrapped & 0xFFFFFFFFll, 0x10);
}

std::atomic<uint32_t> g_sharedTick{0};
uint32_t SharedTick()
{
    return g_sharedTick.fetch_add(1, std::memory_order_relaxed);
}

// Each read advances the tick by one, starting just before a wrap; readings
// of every thread must keep growing, and the last one is the count of reads.
TEST(Time, TickCount64IsSafeFromManyThreads)
{
    const Time::TickSource previous = Time::SetTickSource(&SharedTick);
    g_sharedTick = 0xFFFFF000u;
    const int64_t start = Time::TickCount64();
    constexpr int k_threads = 4;
    constexpr int k_reads = 5000;
    std::atomic<bool> ordered{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(
            [&]
            {
                int64_t last = Time::TickCount64();
                for (int i = 1; i < k_reads; ++i)
                {
                    const int64_t now = Time::TickCount64();
                    if (now <= last)
                        ordered = false;
                    last = now;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    const int64_t end = Time::TickCount64();
    Time::SetTickSource(previous);

    EXPECT_TRUE(ordered.load());
    EXPECT_EQ(end - start, k_threads * k_reads + 1);
}

int64_t RealtimeCoreTime()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<int64_t>(now.tv_sec) - 946684800) * 1000000000 + now.tv_nsec;
}

int64_t MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

TEST(Time, ClocksFollowTheSystemClocksAndNeverGoBack)
{
    EXPECT_TRUE(Time::CounterIsUsable());
    const int64_t wall = RealtimeCoreTime();
    const int64_t current = Time::CurrentTime();
    EXPECT_LT(std::llabs(current - wall), 1000000000LL);

    int64_t last = Time::CurrentTime();
    for (int i = 0; i < 10000; ++i)
    {
        const int64_t now = Time::CurrentTime();
        ASSERT_GE(now, last);
        last = now;
    }

    const int64_t monotonic = MonotonicMilliseconds();
    const int64_t tick = Time::TickMilliseconds();
    EXPECT_GE(tick, monotonic - 1);
    EXPECT_LT(tick - monotonic, 1000);
    EXPECT_LE(std::llabs(Time::TickSeconds() - monotonic / 1000), 1);

    // The tick counts milliseconds since boot.
    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const int64_t bootMilliseconds = static_cast<int64_t>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    EXPECT_LT(std::llabs((Time::TickCount64() & 0xFFFFFFFFll) - (bootMilliseconds & 0xFFFFFFFFll)), 1000);
}

TEST(Time, ShutdownFreesTheBaseAndARacingFirstUseMakesOne)
{
    Time::Shutdown();
    Time::Shutdown(); // nothing left to free
    // Several threads make the base at once; losers free theirs (the leak
    // check of the sanitizer build sees any that is not).
    std::vector<std::thread> threads;
    std::atomic<bool> sane{true};
    const int64_t wall = RealtimeCoreTime();
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                if (std::llabs(Time::CurrentTime() - wall) > 2000000000LL)
                    sane = false;
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(sane.load());
    Time::Shutdown();
    EXPECT_LT(std::llabs(Time::CurrentTime() - RealtimeCoreTime()), 1000000000LL);
}

// A tick that follows the counter, and one that runs four times too fast.
// Calibration measures a few milliseconds, so a loaded machine can spoil a
// single run: each case is judged over several runs.
uint32_t TrueTick()
{
    return static_cast<uint32_t>(MonotonicMilliseconds());
}
uint32_t FastTick()
{
    return static_cast<uint32_t>(MonotonicMilliseconds() * 4);
}

TEST(Time, CalibrationComparesTheCounterWithTheTick)
{
    const Time::TickSource previous = Time::SetTickSource(&TrueTick);
    bool passed = false;
    for (int run = 0; run < 10 && !passed; ++run)
        passed = Time::CalibrateCounter();
    EXPECT_TRUE(passed);

    Time::SetTickSource(&FastTick);
    int refused = 0;
    for (int run = 0; run < 5; ++run)
        refused += Time::CalibrateCounter() ? 0 : 1;
    EXPECT_GE(refused, 3);
    Time::SetTickSource(previous);
}

} // namespace
