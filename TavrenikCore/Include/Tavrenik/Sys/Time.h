// Core time: one wall-clock time type and two monotonic tick clocks. Core
// time is a signed 64-bit count of nanoseconds since 2000-01-01 00:00:00 UTC.
// The wall clock is read once, when the time base is made, and then advanced
// with the monotonic counter, so that readings are fine-grained and never go
// back. The subsystem is registered as "Tavrenik::Time"; its shut-down frees
// the time base.
#pragma once

#include <cstdint>

namespace Tavrenik::Time
{

// The ends of the range; conversions saturate to them.
inline constexpr int64_t k_minTime = INT64_MIN;
inline constexpr int64_t k_maxTime = INT64_MAX;

// Calendar record (UTC).
struct TimeRec
{
    int32_t year;       // e.g. 2011
    int32_t month;      // 1-12
    int32_t day;        // 1-31
    int32_t hour;       // 0-23
    int32_t minute;     // 0-59
    int32_t second;     // 0-59
    int32_t nanosecond; // 0-999999999
    int32_t weekday;    // 0 = Sunday
    int32_t dayOfYear;  // 0 = 1 January
};

// The base of the clocks, made on first use (plain malloc). When the counter
// is not usable the frequency is 0 and the factors are unset.
struct TimeBase
{
    double nanosecondsPerTick;  // 1e9 / frequency
    double microsecondsPerTick; // 1e6 / frequency
    double millisecondsPerTick; // 1000 / frequency
    double secondsPerTick;      // 1 / frequency
    uint8_t counterUsable;
    int64_t frequency; // counter ticks per second
    int64_t counterAtCreation;
    int64_t timeAtCreation; // core time
};

// The current core time.
int64_t CurrentTime();
// Milliseconds and seconds of the monotonic counter, counted from its own
// zero (not from start-up).
int64_t TickMilliseconds();
int64_t TickSeconds();
// Milliseconds since the system started: the 32-bit system tick extended to
// 64 bits across its wraps. Safe from any thread.
int64_t TickCount64();

// File time (100 ns units since 1601-01-01 UTC) to core time, saturated.
int64_t FromFileTime(uint64_t fileTime);
// Core time to a calendar record; every core time has one (years 1707 to 2292).
void ToCalendar(int64_t time, TimeRec& out);
// Calendar record (year to second, plus nanosecond; weekday and day of year
// ignored) to core time. Years after the range give k_maxTime, before it
// k_minTime; an impossible record (month, day, hour, minute or second out of
// its range, 29 February of a common year included) gives k_minTime.
int64_t FromCalendar(const TimeRec& rec);

// Whether the monotonic counter can drive the clocks, and the check of the
// counter against the system tick (three tries; usable when one deviation is
// below 10 %).
bool CounterIsUsable();
bool CalibrateCounter();

// Shut-down callback of "Tavrenik::Time": frees the time base and clears its
// pointer (a later reading makes a new one).
void Shutdown();

// The 32-bit system tick behind TickCount64 (milliseconds of CLOCK_BOOTTIME by
// default). Tests install their own to reach the wrap; null restores the
// default. Returns the previous source (null for the default).
using TickSource = uint32_t (*)();
TickSource SetTickSource(TickSource source);

} // namespace Tavrenik::Time
