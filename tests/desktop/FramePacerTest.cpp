#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sdl/FramePacer.h"

namespace {

using Desktop::FramePacer;

constexpr uint64_t Nanoseconds = 1'000'000'000;

// Runs frames that each take `work` ticks and then wait as told, with a sleep that lasts
// `oversleep` ticks longer than asked; returns when the last frame ended.
uint64_t RunFrames(FramePacer& pacer, uint64_t ticksPerSecond, uint64_t start, int frames, uint64_t work,
                   uint64_t oversleep) {
    uint64_t now = start;
    for (int i = 0; i < frames; ++i) {
        now += work;
        FramePacer::Wait wait = pacer.After(now);
        if (wait.sleepMilliseconds > 0) {
            now += uint64_t{wait.sleepMilliseconds} * ticksPerSecond / 1000 + oversleep;
        }
        EXPECT_LE(now, wait.deadline) << "slept past the deadline in frame " << i;
        now = std::max(now, wait.deadline);  // the spin
    }
    return now;
}

TEST(FramePacerTest, AveragePeriodIsTheTargetsWithoutRoundingToMilliseconds) {
    struct Case {
        const char* name;
        uint64_t ticksPerSecond;
        int framesPerSecond;
        uint64_t workTicks;
    };
    const Case cases[] = {
        {"60 Hz on a nanosecond counter, light frames", Nanoseconds, 60, 1'000'000},
        {"60 Hz, heavy frames", Nanoseconds, 60, 14'000'000},
        {"30 Hz", Nanoseconds, 30, 5'000'000},
        {"60 Hz on a 10 MHz counter", 10'000'000, 60, 20'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.SetRate(c.ticksPerSecond, c.framesPerSecond);
        const int frames = 6000;
        uint64_t start = 123'456'789;
        // The first frame only sets the start; the rest are paced from it.
        uint64_t first = RunFrames(pacer, c.ticksPerSecond, start, 1, c.workTicks, 0);
        // A sleep may end up to a millisecond late; the spin margin absorbs it.
        uint64_t end = RunFrames(pacer, c.ticksPerSecond, first, frames, c.workTicks, c.ticksPerSecond / 1000);
        double period = static_cast<double>(end - first) / frames / static_cast<double>(c.ticksPerSecond);
        EXPECT_NEAR(period, 1.0 / c.framesPerSecond, 1e-7);
    }
}

TEST(FramePacerTest, SleepsWholeMillisecondsShortOfTheDeadlineAndSpinsTheRest) {
    FramePacer pacer;
    pacer.SetRate(Nanoseconds, 60);
    pacer.After(0);
    struct Case {
        uint64_t now;
        uint64_t deadline;
        uint32_t sleep;
    };
    // The first frame ended at 0, so deadlines fall at 16.67 ms steps from there; the sleep
    // stops at least 2 ms short of them.
    const Case cases[] = {
        {17'000'000, 33'333'333, 14},  // 16.33 ms left: 14 ms of sleep, the rest spun
        {49'000'000, 50'000'000, 0},   // under the spin margin: spin only
        {67'666'666, 66'666'666, 0},   // late by 1 ms: no wait, the next frame makes it up
        {76'000'000, 83'333'333, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("now " + std::to_string(c.now));
        FramePacer::Wait wait = pacer.After(c.now);
        EXPECT_EQ(wait.deadline, c.deadline);
        EXPECT_EQ(wait.sleepMilliseconds, c.sleep);
    }
}

TEST(FramePacerTest, AStallStartsTheCountAgainInsteadOfRushingFrames) {
    FramePacer pacer;
    pacer.SetRate(Nanoseconds, 60);
    pacer.After(0);
    pacer.After(1'000'000);
    // Half a second lost (a dragged window): no burst of unpaced frames to catch up.
    FramePacer::Wait stalled = pacer.After(500'000'000);
    EXPECT_EQ(stalled.deadline, 500'000'000u);
    FramePacer::Wait next = pacer.After(501'000'000);
    EXPECT_EQ(next.deadline, 500'000'000u + 16'666'666u);
    EXPECT_GT(next.sleepMilliseconds, 0u);
}

TEST(FramePacerTest, AHiccupOfAFewFramesIsMadeUpWithoutLosingTime) {
    FramePacer pacer;
    pacer.SetRate(Nanoseconds, 60);
    pacer.After(0);
    // Two periods late: the deadlines stay where they were, so the next frames do not wait
    // until the run is back on its count.
    const uint64_t lateFrames[][2] = {{66'000'000, 33'333'333}, {67'000'000, 50'000'000}, {68'000'000, 66'666'666}};
    for (const auto& frame : lateFrames) {
        FramePacer::Wait wait = pacer.After(frame[0]);
        EXPECT_EQ(wait.deadline, frame[1]);
        EXPECT_EQ(wait.sleepMilliseconds, 0u);
    }
    FramePacer::Wait waiting = pacer.After(69'000'000);
    EXPECT_EQ(waiting.deadline, 83'333'333u);
    EXPECT_EQ(waiting.sleepMilliseconds, 12u);
}

TEST(FramePacerTest, ANewRateStartsANewCount) {
    FramePacer pacer;
    pacer.SetRate(Nanoseconds, 60);
    pacer.After(0);
    pacer.After(10'000'000);
    pacer.SetRate(Nanoseconds, 30);
    EXPECT_EQ(pacer.After(20'000'000).deadline, 20'000'000u + 33'333'333u);
    EXPECT_EQ(pacer.After(21'000'000).deadline, 20'000'000u + 66'666'666u);
    pacer.SetRate(0, 0);  // nonsense is held to one tick and one frame a second, never a division by zero
    EXPECT_EQ(pacer.FramesPerSecond(), 1);
}

TEST(FramePacerTest, PacesToTheGameRateUnlessVsyncAlreadyWaitsForTheDisplay) {
    struct Case {
        const char* name;
        int target;
        bool vsync;
        int display;
        int paced;
    };
    const Case cases[] = {
        {"no vsync", 60, false, 60, 60},
        {"no vsync on a fast display", 60, false, 144, 60},
        {"vsync at 60 Hz: a guard just over the display", 60, true, 60, 63},
        {"vsync at 59 Hz", 60, true, 59, 62},
        {"vsync on a 144 Hz display: the game's rate", 60, true, 144, 60},
        {"vsync, display rate unknown", 60, true, 0, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramePacer::PacedRate(c.target, c.vsync, c.display), c.paced) << c.name;
    }
}

}  // namespace
