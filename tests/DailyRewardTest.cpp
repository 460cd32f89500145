/*
 * Checks the daily reward from the encoding of its due moment up to the manager that stores and
 * reads it. RewardMoment turns a local time and its UTC offset into one marked 64-bit number, and
 * reads it back with the offset the reader's clock gives for that moment. DailyRewardManager
 * writes that number as text when a reward is claimed and afterwards compares it with the clock.
 * The tests replace the clock, so waiting means setting a new time, and frames matter only for
 * starting and removing components.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "screens/NumberText.h"
#include "services/DailyRewardManager.h"
#include "services/RewardMoment.h"
#include "tests/NativeOnly.h"
#include "tests/PersistenceTestSupport.h"
#include "tests/TestSupport.h"

using ZarvoGames::DailyRewardManager;
namespace RewardMoment = ZarvoGames::RewardMoment;

namespace {

constexpr int64_t Hour = 3600 * Engine::TicksPerSecond;
constexpr int64_t Second = Engine::TicksPerSecond;

// A reward manager on a fixed clock reading 10:00 local on 1 March 2024, UTC+1.
class DailyRewardTest : public ::testing::Test {
protected:
    DailyRewardTest() {
        // The clock is installed before the manager is created, so the manager does not start on
        // the real time. The platform owns it from then on, and the clock field only serves to
        // move it.
        auto owned = std::make_unique<Engine::FixedClock>(Engine::TicksFromCivil(2024, 3, 1, 10, 0, 0), 1 * Hour);
        clock = owned.get();
        fixture.Runtime().Platform().clock.Replace(std::move(owned));
        manager = &fixture.Scene().CreateObject("DailyRewardManager").AddComponent<DailyRewardManager>();
        // One frame lets the new component start before the test body uses it.
        fixture.Frames(1);
    }

    std::string Stored() { return Engine::Store::GetString(DailyRewardManager::NextRewardTimePPK); }

    HeadlessFixture fixture;
    Engine::FixedClock* clock = nullptr;
    DailyRewardManager* manager = nullptr;
};

TEST(RewardMomentTest, EncodesTheMomentInUtcWithTheLocalMark) {
    struct Case {
        const char* name;
        int64_t local;
        int64_t offset;
        int64_t expected;
    };
    // Noon UTC is 638397072000000000 ticks. Setting the top bit takes 2^63 off the signed value,
    // which gives -8584974964854775808, and the three ways of writing that moment must agree on
    // it.
    const int64_t noonUtc = Engine::TicksFromCivil(2024, 1, 1, 12, 0, 0);
    const Case cases[] = {
        {"noon UTC, offset 0", noonUtc, 0, -8584974964854775808},
        {"14:00 at UTC+2 is the same moment", noonUtc + 2 * Hour, 2 * Hour, -8584974964854775808},
        {"07:00 at UTC-5 is the same moment", noonUtc - 5 * Hour, -5 * Hour, -8584974964854775808},
        // Before year 1 in UTC: wrapped by 2^62 so the reader can bring it back.
        {"first hour of year 1 at UTC+2", 1 * Hour, 2 * Hour,
         static_cast<int64_t>((uint64_t{1} << 63) | static_cast<uint64_t>(RewardMoment::TicksCeiling - Hour))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RewardMoment::Encode(c.local, c.offset), c.expected);
    }
}

TEST(RewardMomentTest, AValueWrittenUnderOneOffsetReadsAsTheSameMomentUnderAnother) {
    const int64_t writtenLocal = Engine::TicksFromCivil(2024, 6, 15, 16, 30, 0);
    // Only the UTC moment survives the encoding. A reader at UTC+9:30 therefore sees 14:30 + 9:30,
    // midnight, which is seven and a half hours after the written 16:30.
    const int64_t binary = RewardMoment::Encode(writtenLocal, 2 * Hour);  // 14:30 UTC
    struct Case {
        int64_t readerOffset;
        int64_t expectedLocal;
    };
    const Case cases[] = {
        {2 * Hour, writtenLocal},
        {0, writtenLocal - 2 * Hour},
        {-7 * Hour, writtenLocal - 9 * Hour},
        {9 * Hour + Hour / 2, writtenLocal + 7 * Hour + Hour / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readerOffset);
        Engine::FixedClock reader(0, c.readerOffset);
        EXPECT_EQ(RewardMoment::Decode(binary, reader), c.expectedLocal);
        EXPECT_EQ(RewardMoment::ReadText(std::to_string(binary), reader), c.expectedLocal);
    }
    // A moment in the first hour of year 1 comes back through the wrap.
    Engine::FixedClock plus2(0, 2 * Hour);
    // One o'clock at UTC+2 is an hour before the calendar begins in UTC, so the plain tick count
    // would be negative.
    EXPECT_EQ(RewardMoment::Decode(RewardMoment::Encode(1 * Hour, 2 * Hour), plus2), 1 * Hour);
}

// A clock stopped at one local reading, with the offsets of the zone that TZ names.
class StoppedZoneClock final : public Engine::Clock {
public:
    explicit StoppedZoneClock(int64_t localNowTicks) : now(localNowTicks) {}
    int64_t LocalNowTicks() const override { return now; }
    int64_t UtcOffsetTicksAt(int64_t localTicks) const override { return zone.UtcOffsetTicksAt(localTicks); }
    int64_t UtcOffsetTicksAtUtc(int64_t utcTicks) const override { return zone.UtcOffsetTicksAtUtc(utcTicks); }

private:
    int64_t now;
    Engine::SystemClock zone;
};

// A stored UTC moment reads as the local time the zone showed at that moment, on either side
// of a clock change: an hour skipped or repeated, a half-hour change, a day skipped.
TEST(RewardMomentTest, AMomentNearAClockChangeReadsWithTheOffsetInForceThen) {
    SKIP_UNDER_NODE("time zones from TZ");
    struct Case {
        const char* zone;
        Engine::CivilTime utc;
        Engine::CivilTime expectedLocal;
    };
    // In the plain TZ strings the sign counts westward, so "IST-5:30" is ahead of UTC and 6:30
    // reads as 12:00. In New York, 5:30 and 6:30 UTC on 3 November both read 1:30, because that
    // hour is repeated. In Apia, an hour's step goes from 29 to 31 December.
    const Case cases[] = {
        {"UTC0", {2024, 3, 10, 6, 30, 0}, {2024, 3, 10, 6, 30, 0}},
        {"EST5", {2024, 3, 10, 6, 30, 0}, {2024, 3, 10, 1, 30, 0}},
        {"IST-5:30", {2024, 3, 10, 6, 30, 0}, {2024, 3, 10, 12, 0, 0}},
        {"America/New_York", {2024, 3, 10, 6, 30, 0}, {2024, 3, 10, 1, 30, 0}},
        {"America/New_York", {2024, 3, 10, 7, 30, 0}, {2024, 3, 10, 3, 30, 0}},
        {"America/New_York", {2024, 11, 3, 5, 30, 0}, {2024, 11, 3, 1, 30, 0}},
        {"America/New_York", {2024, 11, 3, 6, 30, 0}, {2024, 11, 3, 1, 30, 0}},
        {"America/Santiago", {2024, 4, 7, 2, 30, 0}, {2024, 4, 6, 23, 30, 0}},
        {"America/Santiago", {2024, 4, 7, 3, 30, 0}, {2024, 4, 6, 23, 30, 0}},
        {"America/Santiago", {2024, 9, 8, 3, 30, 0}, {2024, 9, 7, 23, 30, 0}},
        {"America/Santiago", {2024, 9, 8, 4, 30, 0}, {2024, 9, 8, 1, 30, 0}},
        {"Australia/Lord_Howe", {2024, 4, 6, 14, 45, 0}, {2024, 4, 7, 1, 45, 0}},
        {"Australia/Lord_Howe", {2024, 4, 6, 15, 15, 0}, {2024, 4, 7, 1, 45, 0}},
        {"Australia/Lord_Howe", {2024, 10, 5, 15, 15, 0}, {2024, 10, 6, 1, 45, 0}},
        {"Australia/Lord_Howe", {2024, 10, 5, 15, 45, 0}, {2024, 10, 6, 2, 45, 0}},
        {"Pacific/Apia", {2011, 12, 30, 9, 30, 0}, {2011, 12, 29, 23, 30, 0}},
        {"Pacific/Apia", {2011, 12, 30, 10, 30, 0}, {2011, 12, 31, 0, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.utc.month << "-" << c.utc.day << " " << c.utc.hour
                                        << ":" << c.utc.minute << " UTC");
        // The zone must be in force before the clock is asked for offsets, and it lasts for one
        // pass of the loop, so the next case sets its own.
        Engine::Testing::ScopedTimeZone zone(c.zone);
        const int64_t utc = Engine::TicksFromCivil(c.utc.year, c.utc.month, c.utc.day, c.utc.hour, c.utc.minute, 0);
        // The clock stands at tick 0, far from all the cases. A decoder that took the offset of
        // the present instead of the stored moment would fail here.
        StoppedZoneClock clock(0);
        std::optional<int64_t> local = RewardMoment::Decode(RewardMoment::Encode(utc, 0), clock);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(Engine::CivilFromTicks(*local), c.expectedLocal);
    }
}

TEST(RewardMomentTest, TextThatIsNotAValidMomentReadsAsNone) {
    Engine::FixedClock clock(0, 0);
    // The whole text has to be a number. Spaces at either end, a leading plus and trailing letters
    // are refused, not skipped.
    const char* cases[] = {
        "", "abc", "12x", " -8584974964854775808", "-8584974964854775808 ", "+5",
        "9223372036854775808",                   // above the 64-bit range
        "-9223372036854775809",                  // below it
        "3155378976000000000",                   // one tick after year 9999, unmarked
        "-6067993060854775808",                  // marked, one tick after year 9999 in UTC
        "4611686018427387903",                   // unmarked ticks far beyond the calendar
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RewardMoment::ReadText(text, clock), std::nullopt);
    }
    // The two ends of the accepted range: the last tick of year 9999 and tick 0 are both valid.
    EXPECT_EQ(RewardMoment::ReadText("3155378975999999999", clock), RewardMoment::MaxTicks);
    EXPECT_EQ(RewardMoment::ReadText("0", clock), 0);
}

TEST_F(DailyRewardTest, AFreshInstallCanClaimAndWritesNothingBeforeTheClaim) {
    EXPECT_TRUE(manager->CanRewardNow());
    // Zero or less means the reward is due, which is also the answer when nothing is stored.
    EXPECT_LE(manager->TimeUntilNextReward(), 0);
    EXPECT_FALSE(Engine::Store::HasKey(DailyRewardManager::NextRewardTimePPK));
}

TEST_F(DailyRewardTest, AClaimAtTenWaitsUntilFourLocalTime) {
    manager->ResetNextRewardTime();
    const int64_t fourPm = Engine::TicksFromCivil(2024, 3, 1, 16, 0, 0);
    EXPECT_EQ(Stored(), std::to_string(RewardMoment::Encode(fourPm, 1 * Hour)));
    // The claim flushes the store itself, so closing the game straight afterwards does not bring
    // the reward back.
    EXPECT_FALSE(fixture.Runtime().Store().HasUnflushedChanges());
    EXPECT_FALSE(manager->CanRewardNow());
    EXPECT_EQ(manager->TimeUntilNextReward(), 6 * Hour);

    clock->SetNow(fourPm - Second);
    EXPECT_FALSE(manager->CanRewardNow());
    EXPECT_EQ(manager->TimeUntilNextReward(), Second);
    // The due moment itself already counts: a second before four the claim is refused, at four
    // exactly it is allowed.
    clock->SetNow(fourPm);
    EXPECT_TRUE(manager->CanRewardNow());
}

TEST_F(DailyRewardTest, AThirtySecondPeriodComesRoundAgain) {
    manager->rewardHours = 0;
    manager->rewardSeconds = 30;
    const int64_t start = clock->LocalNowTicks();
    manager->ResetNextRewardTime();
    clock->SetNow(start + 29 * Second);
    EXPECT_FALSE(manager->CanRewardNow());
    clock->SetNow(start + 30 * Second);
    EXPECT_TRUE(manager->CanRewardNow());
    // Unclaimed periods do not add up.
    clock->SetNow(start + 300 * Second);
    // Ten periods have passed by now, yet the new wait is counted from the moment of the claim and
    // is again 30 seconds.
    manager->ResetNextRewardTime();
    EXPECT_EQ(manager->TimeUntilNextReward(), 30 * Second);
}

TEST_F(DailyRewardTest, AStoredMomentIsReadUnderTheOffsetInForceNow) {
    manager->ResetNextRewardTime();  // 16:00 at UTC+1, 15:00 UTC
    clock->SetUtcOffset(-4 * Hour);  // the same clock moment is now 05:00 local
    clock->SetNow(Engine::TicksFromCivil(2024, 3, 1, 5, 0, 0));
    // The due moment of 15:00 UTC is 11:00 at UTC-4, six hours after 05:00. Keeping the written
    // 16:00 as a local time would give eleven hours.
    EXPECT_EQ(manager->TimeUntilNextReward(), 6 * Hour);
}

// Claimed at 19:00 in New York the evening before the clocks go forward: the reward is due
// at 01:00, before the change, six hours on.
TEST_F(DailyRewardTest, AClaimTheEveningBeforeTheClocksGoForwardWaitsSixHours) {
    SKIP_UNDER_NODE("time zones from TZ");
    Engine::Testing::ScopedTimeZone zone("America/New_York");
    // The manager reads this clock from here on, so the test leaves the fixture's clock field
    // alone.
    fixture.Runtime().Platform().clock.Replace(
        std::make_unique<StoppedZoneClock>(Engine::TicksFromCivil(2024, 3, 9, 19, 0, 0)));
    manager->ResetNextRewardTime();
    // 19:00 at UTC-5 is midnight UTC, and six hours on is 06:00 UTC. The clocks change at 07:00
    // UTC, so the due time must still be encoded with the winter offset.
    EXPECT_EQ(Stored(), std::to_string(RewardMoment::Encode(Engine::TicksFromCivil(2024, 3, 10, 6, 0, 0), 0)));
    EXPECT_EQ(manager->TimeUntilNextReward(), 6 * Hour);
    std::string caption;
    SetCountdownText(caption, manager->TimeUntilNextReward());
    EXPECT_EQ(caption, "6:0:0");
}

TEST_F(DailyRewardTest, RewardsAreDrawsRoundedDownToFives) {
    struct Case {
        int min;
        int max;
        std::set<int> expected;
    };
    // The upper limit can be drawn itself, which is why 25 appears in the first case. Rounding
    // comes after the draw, so a reward may fall below the minimum: 52, 53 and 54 all become 50.
    const Case cases[] = {
        {10, 25, {10, 15, 20, 25}},
        {10, 24, {10, 15, 20}},
        {52, 58, {50, 55}},
        {50, 100, {50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        manager->minRewardValue = c.min;
        manager->maxRewardValue = c.max;
        std::set<int> seen;
        // The rarest result is 100, which only a draw of exactly 100 gives, one value in 51. With
        // 2000 draws a missing value is very unlikely.
        for (int i = 0; i < 2000; ++i) {
            seen.insert(manager->GetRandomReward());
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(DailyRewardTest, BadStoredTextMakesTheRewardClaimableWithOneLine) {
    const char* cases[] = {"not a number", "99999999999999999999", "3155378976000000000"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::vector<std::string> lines;
        // The sink is in place before the bad text is stored, so the first complaint about it is
        // caught.
        Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        Engine::Store::SetString(DailyRewardManager::NextRewardTimePPK, text);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(manager->CanRewardNow());
        }
        // Three checks of the same text give one line between them, while each new bad text is
        // reported again.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(text), std::string::npos);
    }
    // Claiming writes a good value over the bad one.
    manager->ResetNextRewardTime();
    EXPECT_FALSE(manager->CanRewardNow());
}

TEST_F(DailyRewardTest, APeriodBeyondTheCalendarEndsAtItsLastMoment) {
    // This many hours in ticks is about 7.7 * 10^19, beyond a 64-bit integer. The sum has to stop
    // at the calendar's end, since a wrapped result could make the reward due at once.
    manager->rewardHours = INT_MAX;
    manager->rewardMinutes = INT_MAX;
    manager->rewardSeconds = INT_MAX;
    manager->ResetNextRewardTime();
    EXPECT_FALSE(manager->CanRewardNow());
    EXPECT_EQ(manager->TimeUntilNextReward(), RewardMoment::MaxTicks - clock->LocalNowTicks());
}

TEST_F(DailyRewardTest, ALaterCopyGoesAtTheEndOfTheFrame) {
    auto& copy = fixture.Scene().CreateObject("DailyRewardManager").AddComponent<DailyRewardManager>();
    // The copy is still alive right after it is added, but the instance stays with the first
    // manager, so callers do not reach the copy in the meantime.
    EXPECT_FALSE(copy.Owner().IsDestroyed());
    EXPECT_EQ(DailyRewardManager::Instance(), manager);
    // The Ref can be asked after the object is gone, when it gives null. The plain reference to
    // the copy must not be used after the next frame.
    Engine::Ref<Engine::GameObject> copyObject(&copy.Owner());
    fixture.Frames(1);
    EXPECT_EQ(copyObject.Get(), nullptr);
    EXPECT_EQ(DailyRewardManager::Instance(), manager);
    EXPECT_TRUE(manager->Owner().SurvivesSceneLoads());
}

}  // namespace
