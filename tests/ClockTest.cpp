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
    EXPECT_EQ(CivilFromTicks(-1), (CivilTime{0, 12, 31, 23, 59, 59}));
    EXPECT_EQ(TicksFromCivil(0, 12, 31), -TicksPerDay);
}

TEST(ClockTest, FixedClockMovesOnlyWhenTold) {
    const int64_t start = TicksFromCivil(2024, 6, 1, 8);
    FixedClock clock(start, 2 * TicksPerHour);
    const Clock& asClock = clock;
    EXPECT_EQ(asClock.LocalNowTicks(), start);
    EXPECT_EQ(asClock.LocalNowTicks(), start);
    EXPECT_EQ(asClock.UtcOffsetTicksAt(0), 2 * TicksPerHour);

    clock.Advance(90 * TicksPerSecond);
    EXPECT_EQ(asClock.LocalNowTicks(), start + 90 * TicksPerSecond);
    clock.Advance(-TicksPerDay);
    EXPECT_EQ(asClock.LocalNowTicks(), start + 90 * TicksPerSecond - TicksPerDay);

    clock.SetNow(TicksFromCivil(2030, 1, 1));
    EXPECT_EQ(CivilFromTicks(asClock.LocalNowTicks()), (CivilTime{2030, 1, 1, 0, 0, 0}));
    clock.SetUtcOffset(-5 * TicksPerHour);
    EXPECT_EQ(asClock.UtcOffsetTicksAt(asClock.LocalNowTicks()), -5 * TicksPerHour);
    EXPECT_EQ(FixedClock(0).UtcOffsetTicksAt(0), 0);
}

// Sets TZ to a POSIX rule (which needs no time zone database) for one scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* rule) : env("TZ", std::string(rule)) { tzset(); }
    ~ScopedTimeZone() { tzset(); }

private:
    Testing::ScopedEnv env;
};

TEST(ClockTest, SystemClockReportsTheOffsetInForceAtALocalMoment) {
    SKIP_UNDER_NODE("time zones from TZ");
    struct OffsetCase {
        const char* rule;
        int64_t localTicks;
        int64_t expectedOffset;
    };
    const char* newYork = "EST5EDT,M3.2.0,M11.1.0";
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
        ScopedTimeZone zone(c.rule);
        EXPECT_EQ(SystemClock().UtcOffsetTicksAt(c.localTicks), c.expectedOffset);
    }
}

TEST(ClockTest, SystemClockNowIsUtcNowPlusTheLocalOffset) {
    SKIP_UNDER_NODE("time zones from TZ");
    ScopedTimeZone zone("JST-9");
    auto utcTicksNow = [] {
        auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
        return TicksFromCivil(1970, 1, 1) + microseconds * 10;
    };
    SystemClock clock;
    int64_t before = utcTicksNow();
    int64_t local = clock.LocalNowTicks();
    int64_t after = utcTicksNow();
    EXPECT_EQ(clock.UtcOffsetTicksAt(local), 9 * TicksPerHour);
    EXPECT_GE(local - 9 * TicksPerHour, before - 10);
    EXPECT_LE(local - 9 * TicksPerHour, after + 10);
}

}  // namespace
}  // namespace Engine
