// Calendar conversion of core time in the proleptic Gregorian calendar (UTC),
// by plain day arithmetic: no C library call, whose normalising (month 13 as
// January of the next year) and range would both be wrong here.
#include "Tavrenik/Sys/Time.h"

namespace Tavrenik::Time
{
namespace
{
constexpr int64_t k_nanosecondsPerSecond = 1000000000;
constexpr int64_t k_secondsPerDay = 86400;
// Days from 1970-01-01 to 2000-01-01.
constexpr int64_t k_daysTo2000 = 10957;
// 2000-01-01 was a Saturday.
constexpr int64_t k_weekdayOf2000 = 6;

constexpr int32_t k_daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr bool IsLeapYear(int64_t year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

constexpr int32_t DaysInMonth(int64_t year, int32_t month)
{
    constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a civil date, and back (eras of 400 years).
constexpr int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate
{
    int64_t year;
    int32_t month;
    int32_t day;
};

constexpr CivilDate CivilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 = March
    const int32_t day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int32_t month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(DaysFromCivil(2000, 1, 1) == k_daysTo2000);
static_assert(CivilFromDays(k_daysTo2000).year == 2000 && CivilFromDays(-1).day == 31);

constexpr int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0 && (a % b < 0) != (b < 0)) ? 1 : 0);
}
constexpr int64_t FloorMod(int64_t a, int64_t b)
{
    const int64_t r = a % b; // not a - FloorDiv(a, b) * b, whose product may not fit
    return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}
} // namespace

void ToCalendar(int64_t time, TimeRec& out)
{
    const int64_t seconds = FloorDiv(time, k_nanosecondsPerSecond);
    const int64_t days = FloorDiv(seconds, k_secondsPerDay);
    const int64_t secondOfDay = seconds - days * k_secondsPerDay;
    const CivilDate date = CivilFromDays(days + k_daysTo2000);

    out.year = static_cast<int32_t>(date.year);
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int32_t>(secondOfDay / 3600);
    out.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    out.second = static_cast<int32_t>(secondOfDay % 60);
    out.nanosecond = static_cast<int32_t>(FloorMod(time, k_nanosecondsPerSecond));
    out.weekday = static_cast<int32_t>(FloorMod(days + k_weekdayOf2000, 7));
    out.dayOfYear =
        k_daysBeforeMonth[date.month - 1] + date.day - 1 + (date.month > 2 && IsLeapYear(date.year));
}

int64_t FromCalendar(const TimeRec& rec)
{
    if (rec.month < 1 || rec.month > 12 || rec.day < 1 || rec.day > DaysInMonth(rec.year, rec.month) ||
        rec.hour < 0 || rec.hour > 23 || rec.minute < 0 || rec.minute > 59 || rec.second < 0 ||
        rec.second > 59)
        return k_minTime; // no such moment

    const int64_t days = DaysFromCivil(rec.year, rec.month, rec.day) - k_daysTo2000;
    const int64_t seconds = days * k_secondsPerDay + rec.hour * 3600 + rec.minute * 60 + rec.second;
    if (seconds > k_maxTime / k_nanosecondsPerSecond)
        return k_maxTime;
    if (seconds < k_minTime / k_nanosecondsPerSecond)
        return k_minTime;
    const int64_t base = seconds * k_nanosecondsPerSecond;
    if (base == k_minTime)
        return k_minTime;
    int64_t sum;
    if (__builtin_add_overflow(base, static_cast<int64_t>(rec.nanosecond), &sum))
        return rec.nanosecond > 0 ? k_maxTime : k_minTime;
    return sum;
}

} // namespace Tavrenik::Time
