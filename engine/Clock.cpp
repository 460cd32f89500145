/*
 * Converts between ticks and calendar fields, and reads the time and the zone's offset from the
 * system or from set values. Calendar work goes through chrono's day counts, shifted between the
 * Unix epoch and year 1. SystemClock gets its offsets from the C library by reading local fields
 * back as if they were UTC and subtracting the real UTC seconds. FixedClock answers from two
 * stored numbers, which change only through its setters and Advance.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace Engine {

namespace {

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;

// Days from 0001-01-01 to 1970-01-01, the shift between the two day counts.
constexpr int64_t DaysBeforeUnixEpoch = 719'162;
constexpr int64_t UnixEpochTicks = DaysBeforeUnixEpoch * TicksPerDay;

// Rounds down where plain division rounds toward zero, so moments before an epoch fall in the
// earlier unit: -1 by 10 gives -1, not 0. The divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

std::tm TmFromLocalTicks(int64_t localTicks) {
    CivilTime civil = CivilFromTicks(localTicks);
    std::tm fields{};
    fields.tm_year = civil.year - 1900;
    fields.tm_mon = civil.month - 1;
    fields.tm_mday = civil.day;
    fields.tm_hour = civil.hour;
    fields.tm_min = civil.minute;
    fields.tm_sec = civil.second;
    // Negative leaves it to mktime to find out whether daylight saving applies.
    fields.tm_isdst = -1;
    return fields;
}

int64_t OffsetSecondsAtUtc(std::time_t utcSeconds) {
    std::tm local{};
    if (localtime_r(&utcSeconds, &local) == nullptr) {
        return 0;
    }
    // timegm reads the local fields as if they were UTC, so the difference is the offset.
    return static_cast<int64_t>(timegm(&local)) - static_cast<int64_t>(utcSeconds);
}

}  // namespace

int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // Months are added to January and days to the first of the month, so overflow carries: month
    // 13 is next January, month 0 last December, and 30 February 2023 becomes 2 March.
    year_month firstMonth = std::chrono::year{year} / January + months{month - 1};
    sys_days date = sys_days{firstMonth / 1} + days{day - 1};
    int64_t daysFromEpoch = date.time_since_epoch().count();
    int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return UnixEpochTicks + daysFromEpoch * TicksPerDay + seconds * TicksPerSecond;
}

CivilTime CivilFromTicks(int64_t ticks) {
    using namespace std::chrono;
    int64_t dayNumber = FloorDiv(ticks, TicksPerDay);
    // Never negative, as the day was rounded down: tick -1 is day -1, second 86399, so 23:59:59 of
    // the day before.
    int64_t secondOfDay = (ticks - dayNumber * TicksPerDay) / TicksPerSecond;
    year_month_day date{sys_days{days{dayNumber - DaysBeforeUnixEpoch}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(secondOfDay / 3600),
            static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60)};
}

int64_t SystemClock::LocalNowTicks() const {
    auto now = std::chrono::system_clock::now();
    int64_t utcTicks = UnixEpochTicks + std::chrono::floor<TickDuration>(now.time_since_epoch()).count();
    return utcTicks + OffsetSecondsAtUtc(std::chrono::system_clock::to_time_t(now)) * TicksPerSecond;
}

int64_t SystemClock::UtcOffsetTicksAt(int64_t localTicks) const {
    std::tm fields = TmFromLocalTicks(localTicks);
    std::tm normalized = fields;
    std::time_t utcSeconds = std::mktime(&normalized);
    // When mktime reports failure, the offset in force now is used instead.
    if (utcSeconds == static_cast<std::time_t>(-1)) {
        return OffsetSecondsAtUtc(std::time(nullptr)) * TicksPerSecond;
    }
    // mktime chose the offset (and resolved a daylight-saving gap or overlap); timegm of the
    // normalized fields undoes only the calendar part, leaving that offset.
    return (static_cast<int64_t>(timegm(&normalized)) - static_cast<int64_t>(utcSeconds)) * TicksPerSecond;
}

int64_t SystemClock::UtcOffsetTicksAtUtc(int64_t utcTicks) const {
    // Rounded down, so half a second before 1970 counts as second -1 rather than 0.
    std::time_t utcSeconds = static_cast<std::time_t>(FloorDiv(utcTicks - UnixEpochTicks, TicksPerSecond));
    return OffsetSecondsAtUtc(utcSeconds) * TicksPerSecond;
}

FixedClock::FixedClock(int64_t localNowTicks, int64_t utcOffsetTicks)
    : nowTicks(localNowTicks), offsetTicks(utcOffsetTicks) {}

int64_t FixedClock::LocalNowTicks() const { return nowTicks; }
int64_t FixedClock::UtcOffsetTicksAt(int64_t) const { return offsetTicks; }
int64_t FixedClock::UtcOffsetTicksAtUtc(int64_t) const { return offsetTicks; }
void FixedClock::SetNow(int64_t localNowTicks) { nowTicks = localNowTicks; }
void FixedClock::Advance(int64_t ticks) { nowTicks += ticks; }
// The local reading stays as it was, so a new offset shifts the UTC moment it stands for.
void FixedClock::SetUtcOffset(int64_t utcOffsetTicks) { offsetTicks = utcOffsetTicks; }

}  // namespace Engine
