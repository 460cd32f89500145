/*
 * Checks the conversion between calendar fields and ticks, and then the two clocks built on it. A
 * tick is 100 nanoseconds, counted from midnight on 1 January of year 1, and local times and UTC
 * offsets are both expressed in ticks. FixedClock is driven by hand, while SystemClock is tested
 * under time zones that ScopedTimeZone sets for the length of a scope. Offsets are asked for in
 * two ways, by local moment and by UTC moment, and each has its own table of cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/Clock.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/NativeOnly.h"

namespace Engine {
namespace {

constexpr int64_t TicksPerHour = 3600 * TicksPerSecond;

struct KnownDate {
    CivilTime civil;
    int64_t ticks;
};

// Reference values from an independent proleptic Gregorian calculation.
const KnownDate KnownDates[] = {
    {{1, 1, 1, 0, 0, 0}, 0},
    {{1, 1, 2, 0, 0, 0}, 864'000'000'000},
    {{1600, 2, 29, 0, 0, 0}, 504'645'984'000'000'000},
    {{1900, 3, 1, 0, 0, 0}, 599'317'056'000'000'000},
    {{1970, 1, 1, 0, 0, 0}, 621'355'968'000'000'000},
    {{2000, 1, 1, 0, 0, 0}, 630'822'816'000'000'000},
    {{2000, 2, 29, 12, 34, 56}, 630'874'244'960'000'000},
    {{2024, 12, 31, 23, 59, 59}, 638'712'863'990'000'000},
    {{9999, 12, 31, 23, 59, 59}, 3'155'378'975'990'000'000},
};

// One day is 86,400 seconds of 10,000,000 ticks, which gives the 864,000,000,000 of 2 January in
// year 1. The table also covers the century rule: 1600 and 2000 have a 29 February, 1900 does not.
TEST(ClockTest, CivilDatesConvertToKnownTicksAndBack) {
    for (const KnownDate& date : KnownDates) {
        const CivilTime& c = date.civil;
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(TicksFromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second), date.ticks);
        EXPECT_EQ(CivilFromTicks(date.ticks), c);
        // The fraction of a second is dropped, never rounded up.
        EXPECT_EQ(CivilFromTicks(date.ticks + TicksPerSecond - 1), c);
    }
}

TEST(ClockTest, OutOfRangeFieldsRollOver) {
    struct Rollover {
        const char* name;
        int64_t given;
        int64_t expected;
    };
    // Both sides are tick counts, so a field outside its range must land on the same instant as
    // the normal spelling: month 0 of 2024 is December 2023, and minute -1 borrows from the hour,
    // day, month and year.
    const Rollover cases[] = {
        {"month 13", TicksFromCivil(2023, 13, 1), TicksFromCivil(2024, 1, 1)},
        {"month 0", TicksFromCivil(2024, 0, 1), TicksFromCivil(2023, 12, 1)},
        {"February 30 in a leap year", TicksFromCivil(2024, 2, 30), TicksFromCivil(2024, 3, 1)},
        {"February 29 in a common year", TicksFromCivil(2023, 2, 29), TicksFromCivil(2023, 3, 1)},
        {"hour 24", TicksFromCivil(2024, 1, 1, 24), TicksFromCivil(2024, 1, 2)},
        {"second 60", TicksFromCivil(2024, 1, 1, 0, 0, 60), TicksFromCivil(2024, 1, 1, 0, 1)},
        {"negative minute", TicksFromCivil(2024, 1, 1, 0, -1), TicksFromCivil(2023, 12, 31, 23, 59)},
    };
    for (const Rollover& rollover : cases) {
        EXPECT_EQ(rollover.given, rollover.expected) << rollover.name;
    }
}

TEST(ClockTest, TicksBeforeYearOneCountBackwards) {
    // Negative ticks must round down, not towards zero: one tick before the start is still within
    // the last second of year 0, whereas truncation would give 00:00:00 on 1 January of year 1.
    EXPECT_EQ(CivilFromTicks(-1), (CivilTime{0, 12, 31, 23, 59, 59}));
    EXPECT_EQ(TicksFromCivil(0, 12, 31), -TicksPerDay);
}

TEST(ClockTest, FixedClockMovesOnlyWhenTold) {
    const int64_t start = TicksFromCivil(2024, 6, 1, 8);
    FixedClock clock(start, 2 * TicksPerHour);
    // The readings go through the base class, so they test the overrides that a user of Clock
    // gets.
    const Clock& asClock = clock;
    EXPECT_EQ(asClock.LocalNowTicks(), start);
    // Read twice to show that reading does not move the time.
    EXPECT_EQ(asClock.LocalNowTicks(), start);
    EXPECT_EQ(asClock.UtcOffsetTicksAt(0), 2 * TicksPerHour);

    clock.Advance(90 * TicksPerSecond);
    EXPECT_EQ(asClock.LocalNowTicks(), start + 90 * TicksPerSecond);
    // Advance also accepts negative amounts: 08:01:30 on 1 June goes back to 08:01:30 on 31 May.
    clock.Advance(-TicksPerDay);
    EXPECT_EQ(asClock.LocalNowTicks(), start + 90 * TicksPerSecond - TicksPerDay);

    clock.SetNow(TicksFromCivil(2030, 1, 1));
    EXPECT_EQ(CivilFromTicks(asClock.LocalNowTicks()), (CivilTime{2030, 1, 1, 0, 0, 0}));
    clock.SetUtcOffset(-5 * TicksPerHour);
    EXPECT_EQ(asClock.UtcOffsetTicksAt(asClock.LocalNowTicks()), -5 * TicksPerHour);
    EXPECT_EQ(FixedClock(0).UtcOffsetTicksAt(0), 0);
}

using Testing::ScopedTimeZone;

TEST(ClockTest, SystemClockReportsTheOffsetInForceAtALocalMoment) {
    SKIP_UNDER_NODE("time zones from TZ");
    struct OffsetCase {
        const char* rule;
        int64_t localTicks;
        int64_t expectedOffset;
    };
    // POSIX rules count hours west of UTC as positive, the reverse of the expected offsets: EST5
    // means -5 hours. Daylight time runs from the second Sunday in March to the first Sunday in
    // November.
    const char* newYork = "EST5EDT,M3.2.0,M11.1.0";
    // Daylight time spans the turn of the year here, so January has the larger offset, 11 hours,
    // and July has 10.
    const char* sydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    const OffsetCase cases[] = {
        {"UTC0", TicksFromCivil(2024, 1, 15, 12), 0},
        {newYork, TicksFromCivil(2024, 1, 15, 12), -5 * TicksPerHour},
        {newYork, TicksFromCivil(2024, 7, 15, 12), -4 * TicksPerHour},
        {sydney, TicksFromCivil(2024, 1, 15, 12), 11 * TicksPerHour},
        {sydney, TicksFromCivil(2024, 7, 15, 12), 10 * TicksPerHour},
        {"IST-5:30", TicksFromCivil(2024, 3, 1, 9), 5 * TicksPerHour + 30 * 60 * TicksPerSecond},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " at " << CivilFromTicks(c.localTicks).month);
        // The zone must be in place before the clock is asked, and it lasts until the end of this
        // case.
        ScopedTimeZone zone(c.rule);
        EXPECT_EQ(SystemClock().UtcOffsetTicksAt(c.localTicks), c.expectedOffset);
    }
}

// Either side of a clock change, in zones west and east of UTC, by half hours, and across
// Apia's jump over the date line, which skipped 30 December 2011.
TEST(ClockTest, SystemClockReportsTheOffsetInForceAtAUtcMoment) {
    SKIP_UNDER_NODE("time zones from TZ");
    struct OffsetCase {
        const char* zone;
        CivilTime utc;
        int64_t expectedOffset;
    };
    constexpr int64_t HalfHour = TicksPerHour / 2;
    // Most cases come in pairs one second apart around a change. In New York 06:59:59 UTC is
    // 01:59:59 at -5 hours, and the next second is 03:00:00 at -4. Lord Howe shifts by just half
    // an hour. In Apia 09:59:59 UTC is 23:59:59 on 29 December at -10 hours, and the next second
    // is midnight on 31 December at +14.
    const OffsetCase cases[] = {
        {"UTC0", {2024, 3, 10, 6, 30, 0}, 0},
        {"IST-5:30", {2024, 3, 10, 6, 30, 0}, 5 * TicksPerHour + HalfHour},
        {"America/New_York", {2024, 3, 10, 6, 59, 59}, -5 * TicksPerHour},
        {"America/New_York", {2024, 3, 10, 7, 0, 0}, -4 * TicksPerHour},
        {"America/New_York", {2024, 11, 3, 5, 59, 59}, -4 * TicksPerHour},
        {"America/New_York", {2024, 11, 3, 6, 0, 0}, -5 * TicksPerHour},
        {"America/Santiago", {2024, 4, 7, 2, 59, 59}, -3 * TicksPerHour},
        {"America/Santiago", {2024, 4, 7, 3, 0, 0}, -4 * TicksPerHour},
        {"America/Santiago", {2024, 9, 8, 3, 59, 59}, -4 * TicksPerHour},
        {"America/Santiago", {2024, 9, 8, 4, 0, 0}, -3 * TicksPerHour},
        {"Australia/Lord_Howe", {2024, 4, 6, 14, 59, 59}, 11 * TicksPerHour},
        {"Australia/Lord_Howe", {2024, 4, 6, 15, 0, 0}, 10 * TicksPerHour + HalfHour},
        {"Australia/Lord_Howe", {2024, 10, 5, 15, 29, 59}, 10 * TicksPerHour + HalfHour},
        {"Australia/Lord_Howe", {2024, 10, 5, 15, 30, 0}, 11 * TicksPerHour},
        {"Pacific/Apia", {2011, 12, 30, 9, 59, 59}, -10 * TicksPerHour},
        {"Pacific/Apia", {2011, 12, 30, 10, 0, 0}, 14 * TicksPerHour},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " at " << c.utc.year << "-" << c.utc.month << "-" << c.utc.day
                                        << " " << c.utc.hour << ":" << c.utc.minute << ":" << c.utc.second << " UTC");
        ScopedTimeZone zone(c.zone);
        int64_t utc = TicksFromCivil(c.utc.year, c.utc.month, c.utc.day, c.utc.hour, c.utc.minute, c.utc.second);
        EXPECT_EQ(SystemClock().UtcOffsetTicksAtUtc(utc), c.expectedOffset);
    }
    // A fixed clock gives its one offset for a UTC moment too, whatever the date.
    FixedClock fixed(0, -3 * TicksPerHour);
    EXPECT_EQ(fixed.UtcOffsetTicksAtUtc(TicksFromCivil(2024, 3, 10, 6, 30)), -3 * TicksPerHour);
}

TEST(ClockTest, SystemClockNowIsUtcNowPlusTheLocalOffset) {
    SKIP_UNDER_NODE("time zones from TZ");
    // This rule has no daylight part, so the offset is 9 hours on whatever day the test runs.
    ScopedTimeZone zone("JST-9");
    auto utcTicksNow = [] {
        auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
        // One microsecond is 10 ticks; the Unix epoch is shifted to the tick count's own start.
        return TicksFromCivil(1970, 1, 1) + microseconds * 10;
    };
    SystemClock clock;
    // The local reading is taken between two UTC readings, so less its offset it must fall between
    // them, however slow the machine is.
    int64_t before = utcTicksNow();
    int64_t local = clock.LocalNowTicks();
    int64_t after = utcTicksNow();
    EXPECT_EQ(clock.UtcOffsetTicksAt(local), 9 * TicksPerHour);
    EXPECT_EQ(clock.UtcOffsetTicksAtUtc(local - 9 * TicksPerHour), 9 * TicksPerHour);
    // The 10 ticks of slack are one microsecond, the precision to which the UTC readings are cut.
    EXPECT_GE(local - 9 * TicksPerHour, before - 10);
    EXPECT_LE(local - 9 * TicksPerHour, after + 10);
}

}  // namespace
}  // namespace Engine
