// The core clocks. The wall clock (CLOCK_REALTIME, as a file time) is read
// once, when the time base is made, and then advanced by the monotonic counter
// (CLOCK_MONOTONIC, in nanoseconds), so readings are fine-grained and never go
// back. The 32-bit system tick is the millisecond count of CLOCK_BOOTTIME,
// extended to 64 bits across its wraps under a spin lock.
#include "Tavrenik/Sys/Time.h"

#include "Tavrenik/Sys/Lock.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace Tavrenik::Time
{
namespace
{
// File time of 1970-01-01 (100 ns units since 1601-01-01).
constexpr uint64_t k_fileTimeOfUnixEpoch = 116444736000000000ull;
// The monotonic counter counts nanoseconds.
constexpr int64_t k_counterFrequency = 1000000000;

// Published once with a compare-exchange: a thread that loses the race frees
// its own base and uses the winner's, so every reader sees one base.
std::atomic<TimeBase*> s_timeBase{nullptr};

std::atomic<TickSource> s_tickSource{nullptr};

// 64-bit tick state, touched only under s_tickSpin.
struct TickState
{
    uint32_t last;
    int64_t wraps; // 2^32 per wrap
};
TickState s_tick{0, 0};
int32_t s_tickSpin = 0;

bool ReadClock(clockid_t clock, int64_t& nanoseconds)
{
    timespec now;
    if (clock_gettime(clock, &now) != 0)
        return false;
    nanoseconds = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

int64_t ReadCounter()
{
    int64_t value = 0;
    ReadClock(CLOCK_MONOTONIC, value);
    return value;
}

uint64_t SystemFileTime()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u +
           k_fileTimeOfUnixEpoch;
}

uint32_t DefaultTick()
{
    int64_t nanoseconds = 0;
    if (!ReadClock(CLOCK_BOOTTIME, nanoseconds))
        ReadClock(CLOCK_MONOTONIC, nanoseconds);
    return static_cast<uint32_t>(static_cast<uint64_t>(nanoseconds / 1000000));
}

uint32_t SystemTick()
{
    const TickSource source = s_tickSource.load(std::memory_order_acquire);
    return source ? source() : DefaultTick();
}

TimeBase* MakeTimeBase()
{
    auto* base = static_cast<TimeBase*>(std::malloc(sizeof(TimeBase)));
    if (!base)
        return nullptr;
    base->counterUsable = CounterIsUsable() ? 1 : 0;
    base->frequency = 0;
    base->counterAtCreation = 0;
    base->timeAtCreation = 0;
    if (base->counterUsable)
    {
        base->frequency = k_counterFrequency;
        base->counterAtCreation = ReadCounter();
        base->timeAtCreation = FromFileTime(SystemFileTime());
        const double frequency = static_cast<double>(k_counterFrequency);
        base->nanosecondsPerTick = 1e9 / frequency;
        base->microsecondsPerTick = 1e6 / frequency;
        base->millisecondsPerTick = 1000.0 / frequency;
        base->secondsPerTick = 1.0 / frequency;
    }
    return base;
}

// The time base, made on first use; null only when it cannot be allocated.
const TimeBase* GetTimeBase()
{
    TimeBase* base = s_timeBase.load(std::memory_order_acquire);
    if (base)
        return base;
    TimeBase* made = MakeTimeBase();
    if (!made)
        return nullptr;
    TimeBase* expected = nullptr;
    if (s_timeBase.compare_exchange_strong(expected, made, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
        return made;
    std::free(made);
    return expected;
}

// A usable base, or null when the clocks have to fall back.
const TimeBase* UsableBase()
{
    const TimeBase* base = GetTimeBase();
    return base && base->counterUsable ? base : nullptr;
}
} // namespace

bool CounterIsUsable()
{
    // The Linux counter has a fixed frequency; it is usable when it can be read.
    timespec resolution;
    return clock_getres(CLOCK_MONOTONIC, &resolution) == 0 &&
           (resolution.tv_sec != 0 || resolution.tv_nsec != 0);
}

bool CalibrateCounter()
{
    const double frequency = static_cast<double>(k_counterFrequency);
    // Start right after a tick changes, so both clocks start together.
    const uint32_t firstTick = SystemTick();
    uint32_t startTick;
    while ((startTick = SystemTick()) == firstTick)
    {
    }
    const int64_t startCounter = ReadCounter();
    uint32_t tick = startTick;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        uint32_t now;
        while ((now = SystemTick()) == tick)
        {
        }
        tick = now;
        const int64_t counter = ReadCounter();
        const double counterSeconds = static_cast<double>(counter - startCounter) / frequency;
        const double tickSeconds = static_cast<double>(static_cast<uint32_t>(now - startTick)) / 1000.0;
        if (counterSeconds > 0 && std::fabs(counterSeconds - tickSeconds) / counterSeconds < 0.1)
            return true;
    }
    return false;
}

int64_t CurrentTime()
{
    const TimeBase* base = UsableBase();
    if (!base)
        return FromFileTime(SystemFileTime());
    const double elapsed =
        static_cast<double>(ReadCounter() - base->counterAtCreation) * base->nanosecondsPerTick;
    return static_cast<int64_t>(elapsed) + base->timeAtCreation;
}

int64_t TickMilliseconds()
{
    const TimeBase* base = UsableBase();
    if (!base)
        return TickCount64();
    return static_cast<int64_t>(static_cast<double>(ReadCounter()) * base->millisecondsPerTick);
}

int64_t TickSeconds()
{
    const TimeBase* base = UsableBase();
    if (!base)
        return TickCount64() / 1000;
    return static_cast<int64_t>(static_cast<double>(ReadCounter()) * base->secondsPerTick);
}

int64_t TickCount64()
{
    Atomic::SpinLockAcquire(&s_tickSpin);
    const uint32_t now = SystemTick();
    if (now < s_tick.last)
        s_tick.wraps += int64_t{1} << 32;
    s_tick.last = now;
    const int64_t result = static_cast<int64_t>(s_tick.last) + s_tick.wraps;
    Atomic::SpinLockRelease(&s_tickSpin);
    return result;
}

int64_t FromFileTime(uint64_t fileTime)
{
    if (fileTime < 33677863631452242ull)
        return k_minTime;
    if (fileTime > 218145304368547758ull)
        return k_maxTime;
    return static_cast<int64_t>(fileTime * 100u - 12591158400000000000ull);
}

void Shutdown()
{
    std::free(s_timeBase.exchange(nullptr, std::memory_order_acq_rel));
}

TickSource SetTickSource(TickSource source)
{
    return s_tickSource.exchange(source, std::memory_order_acq_rel);
}

} // namespace Tavrenik::Time
