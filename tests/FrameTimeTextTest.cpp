/*
 * Checks that frame times are read from decimals and from fractions of whole numbers, and that
 * 1/60 gives the simulation's default step exactly. A table pairs texts with the result or a
 * refusal, and a second test sets the fraction against its rounded decimal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/FrameTimeText.h"
#include "app/SimOptions.h"

namespace {

TEST(FrameTimeTextTest, DecimalsAndFractionsOfWholeNumbersWithinASecondAreFrameTimes) {
    struct Case {
        const char* text;
        bool ok;
        float seconds;
    };
    const Case cases[] = {
        {"0.02", true, 0.02f},   {"1", true, 1.0f},       {"1/60", true, 1.0f / 60.0f}, {"1/30", true, 1.0f / 30.0f},
        {"2/120", true, 1.0f / 60.0f}, {"1/1", true, 1.0f}, {"0", false, 0},          {"0/60", false, 0},
        {"1/0", false, 0},       {"2/1", false, 0},       {"1.5", false, 0},          {"-1/60", false, 0},
        {"1/-60", false, 0},     {"/60", false, 0},       {"1/", false, 0},           {"1/60/2", false, 0},
        {"0.5/2", false, 0},     {"1/60x", false, 0},     {" 1/60", false, 0},        {"nan", false, 0},
        {"inf", false, 0},       {"", false, 0},          {"1/99999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted text gives -1, so it reveals a write on refusal: 2/1 is over a second and
        // must leave -1 here.
        float seconds = -1.0f;
        EXPECT_EQ(ParseFrameTime(c.text, seconds), c.ok);
        EXPECT_EQ(seconds, c.ok ? c.seconds : -1.0f) << "left as it was when refused";
    }
}

// A run found with rollway-sim replays on the desktop with --fixed-dt 1/60: the same step to
// the last bit, which a short decimal such as 0.0166667 is not.
TEST(FrameTimeTextTest, OneSixtiethIsExactlyTheHeadlessRunnersDefaultStep) {
    float seconds = 0.0f;
    ASSERT_TRUE(ParseFrameTime("1/60", seconds));
    // Compared without a tolerance on purpose, since a nearly equal step would make a replay
    // drift.
    EXPECT_EQ(seconds, SimOptions{}.frameTime);
    ASSERT_TRUE(ParseFrameTime("0.0166667", seconds));
    EXPECT_NE(seconds, SimOptions{}.frameTime);
}

}  // namespace
