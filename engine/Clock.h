#pragma once

#include <cstdint>

namespace Engine {

// Times are 100-ns ticks counted from 0001-01-01 00:00:00 in the proleptic Gregorian calendar.
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

struct CivilTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    constexpr bool operator==(const CivilTime&) const = default;
};

// Out-of-range months, days and times roll over into the next unit (month 13 is January).
int64_t TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Drops the fraction of a second.
CivilTime CivilFromTicks(int64_t ticks);

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t LocalNowTicks() const = 0;
    // The offset (local minus UTC) in force at that local moment. A local reading skipped or
    // repeated by a clock change has no single answer; the zone's own rule picks one.
    virtual int64_t UtcOffsetTicksAt(int64_t localTicks) const = 0;
    // The offset in force at that UTC moment: always exactly one, so a stored UTC moment reads
    // back as the local time the clock showed then, near a clock change too.
    virtual int64_t UtcOffsetTicksAtUtc(int64_t utcTicks) const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t LocalNowTicks() const override;
    int64_t UtcOffsetTicksAt(int64_t localTicks) const override;
    int64_t UtcOffsetTicksAtUtc(int64_t utcTicks) const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(int64_t localNowTicks, int64_t utcOffsetTicks = 0);
    int64_t LocalNowTicks() const override;
    int64_t UtcOffsetTicksAt(int64_t localTicks) const override;
    int64_t UtcOffsetTicksAtUtc(int64_t utcTicks) const override;
    void SetNow(int64_t localNowTicks);
    void Advance(int64_t ticks);
    void SetUtcOffset(int64_t utcOffsetTicks);

private:
    int64_t nowTicks;
    int64_t offsetTicks;
};

}  // namespace Engine
