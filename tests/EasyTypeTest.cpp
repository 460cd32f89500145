/*
 * Checks the easing curves for their end values, their lookup by LerpType, sampled points, and the
 * exact float results of the elastic ones. The table of curves pairs each enumerator with its
 * function, so that MatchedLerpType can be compared with a direct call. Where a result must be
 * bit-exact the tests use EXPECT_EQ or a zero tolerance; elsewhere the tolerance follows the
 * precision of the written number. Fractions outside 0 to 1 are included because the curves carry
 * on past their ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "track/EasyType.h"

namespace {

using Curve = float (*)(float);

struct NamedCurve {
    const char* name;
    LerpType type;
    Curve curve;
};

// The sixteen rows go with the last test, which takes 16 as an integer that names no curve. A new
// curve given that integer needs a row here and another value there.
const NamedCurve curves[] = {
    {"Liner", LerpType::Liner, EasyType::Liner},
    {"EaseInQuad", LerpType::EaseInQuad, EasyType::EaseInQuad},
    {"EaseOutQuad", LerpType::EaseOutQuad, EasyType::EaseOutQuad},
    {"EaseInOutQuad", LerpType::EaseInOutQuad, EasyType::EaseInOutQuad},
    {"EaseInCubic", LerpType::EaseInCubic, EasyType::EaseInCubic},
    {"EaseOutCubic", LerpType::EaseOutCubic, EasyType::EaseOutCubic},
    {"EaseInOutCubic", LerpType::EaseInOutCubic, EasyType::EaseInOutCubic},
    {"EaseInQuart", LerpType::EaseInQuart, EasyType::EaseInQuart},
    {"EaseOutQuart", LerpType::EaseOutQuart, EasyType::EaseOutQuart},
    {"EaseInOutQuart", LerpType::EaseInOutQuart, EasyType::EaseInOutQuart},
    {"EaseInQuint", LerpType::EaseInQuint, EasyType::EaseInQuint},
    {"EaseOutQuint", LerpType::EaseOutQuint, EasyType::EaseOutQuint},
    {"EaseInOutQuint", LerpType::EaseInOutQuint, EasyType::EaseInOutQuint},
    {"EaseInElastic", LerpType::EaseInElastic, EasyType::EaseInElastic},
    {"EaseOutElastic", LerpType::EaseOutElastic, EasyType::EaseOutElastic},
    {"EaseInOutElastic", LerpType::EaseInOutElastic, EasyType::EaseInOutElastic},
};

TEST(EasyTypeTest, EveryCurveStartsAtZeroEndsAtOneAndIsNamedByItsInteger) {
    for (const NamedCurve& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve(0.0f), 0.0f);
        EXPECT_EQ(c.curve(1.0f), 1.0f);
        // 1.2 lies past the end, so a lookup that clamped the fraction before calling the curve
        // would fail here.
        for (float t : {0.1f, 0.3f, 0.5f, 0.77f, 1.2f}) {
            EXPECT_EQ(EasyType::MatchedLerpType(c.type, t), c.curve(t)) << t;
        }
    }
}

TEST(EasyTypeTest, CurvesMatchTheirShapeAtSamplePoints) {
    struct Case {
        const char* name;
        Curve curve;
        float t;
        float expected;
        // Zero demands the exact float and suits results that binary fractions hold, such as 2 *
        // 0.25 * 0.25 = 0.125. 5e-5 is half a unit of the fourth decimal, for expected values
        // rounded to four places: 1 - 0.75^3 = 0.578125 is written 0.5781.
        float tolerance;
    };
    const Case cases[] = {
        {"EaseInOutQuad", EasyType::EaseInOutQuad, 0.25f, 0.125f, 0.0f},
        {"EaseInOutQuad", EasyType::EaseInOutQuad, 0.75f, 0.875f, 0.0f},
        {"EaseOutCubic", EasyType::EaseOutCubic, 0.25f, 0.5781f, 5e-5f},
        {"EaseOutCubic", EasyType::EaseOutCubic, 0.75f, 0.9844f, 5e-5f},
        {"EaseInOutQuart", EasyType::EaseInOutQuart, 0.25f, 0.03125f, 0.0f},
        {"EaseInOutQuart", EasyType::EaseInOutQuart, 0.75f, 0.96875f, 0.0f},
        {"EaseInElastic", EasyType::EaseInElastic, 0.25f, 1.0040f, 5e-5f},
        {"EaseInElastic", EasyType::EaseInElastic, 0.75f, 1.0013f, 5e-5f},
        {"EaseOutElastic", EasyType::EaseOutElastic, 0.25f, -0.0013f, 5e-5f},
        {"EaseOutElastic", EasyType::EaseOutElastic, 0.75f, -0.0040f, 5e-5f},
        {"EaseInOutElastic", EasyType::EaseInOutElastic, 0.25f, -0.0013f, 5e-5f},
        {"EaseInOutElastic", EasyType::EaseInOutElastic, 0.75f, 1.0013f, 5e-5f},
        {"EaseOutElastic", EasyType::EaseOutElastic, 0.9f, 0.2154f, 5e-5f},
        {"EaseInQuint", EasyType::EaseInQuint, 0.9f, 0.5905f, 5e-5f},
        // Peaks and dips of the elastic curves.
        {"EaseInElastic peak", EasyType::EaseInElastic, 0.18f, 1.18f, 0.01f},
        {"EaseOutElastic dip", EasyType::EaseOutElastic, 0.82f, -0.18f, 0.01f},
        {"EaseInOutElastic dip", EasyType::EaseInOutElastic, 0.41f, -0.09f, 0.01f},
        {"EaseInOutElastic peak", EasyType::EaseInOutElastic, 0.59f, 1.09f, 0.01f},
        // Not clamped.
        {"EaseInQuad above 1", EasyType::EaseInQuad, 1.2f, 1.44f, 1e-6f},
        {"EaseOutQuad below 0", EasyType::EaseOutQuad, -1.0f, -3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(c.t), c.expected, c.tolerance) << c.t;
    }
}

TEST(EasyTypeTest, TwoPieceCurvesSwitchAtOneHalfAndMeetThere) {
    const Curve twoPiece[] = {EasyType::EaseInOutQuad, EasyType::EaseInOutCubic, EasyType::EaseInOutQuart,
                              EasyType::EaseInOutQuint, EasyType::EaseInOutElastic};
    // The largest float below one half, so the first piece is evaluated as close to the switch as
    // a float can get.
    float below = std::nextafter(0.5f, 0.0f);
    for (Curve curve : twoPiece) {
        EXPECT_EQ(curve(0.5f), 0.5f);
        EXPECT_NEAR(curve(below), 0.5f, 1e-5f);
    }
    // The first piece is used only below one half: at one half the second gives exactly 0.5.
    EXPECT_EQ(EasyType::EaseInOutQuad(0.5f), (4.0f - 2.0f * 0.5f) * 0.5f - 1.0f);
}

// Factor and angle in 32 bits; sine, product and offset in 64, rounded once. A reference with
// a wider sine rounds to the same float; an all-float evaluation would not everywhere.
float ElasticReference(float factor, float angle, long double offset) {
    return static_cast<float>(static_cast<long double>(factor) * std::sin(static_cast<long double>(angle)) + offset);
}

TEST(EasyTypeTest, ElasticCurvesRoundOnceFromDoubles) {
    // 0, 0.5 and 1 are left out because the factors below divide by t, t - 0.5 and t - 1.
    for (float t : {0.013f, 0.1f, 0.18f, 0.333f, 0.41f, 0.59f, 0.82f, 0.9f, 0.999f, 1.5f}) {
        SCOPED_TRACE(t);
        // The comparison is exact, so the float steps that form the factor and the angle must
        // match the curve's own; regrouping them can change the last bit.
        EXPECT_EQ(EasyType::EaseInElastic(t), ElasticReference(0.04f - 0.04f / t, 25.0f * t, 1.0L));
        EXPECT_EQ(EasyType::EaseOutElastic(t), ElasticReference(0.04f * t / (t - 1.0f), 25.0f * (t - 1.0f), 0.0L));
        float u = t - 0.5f;
        // Near the middle 0.01 / u * sin(50 * u) tends to 0.5. The first piece adds it to 0 and
        // the second subtracts it from 1, so both arrive at 0.5.
        float expected = u < 0.0f ? ElasticReference(0.02f + 0.01f / u, 50.0f * u, 0.0L)
                                  : ElasticReference(0.02f - 0.01f / u, 50.0f * u, 1.0L);
        EXPECT_EQ(EasyType::EaseInOutElastic(t), expected);
    }
}

// At these points the formula would multiply an infinite factor by sin(0), which gives NaN, so the
// limit has to be returned directly. For EaseInElastic, -0.04 / t * sin(25 * t) tends to -1 as t
// nears 0, and the offset of 1 brings that to 0.
TEST(EasyTypeTest, OnlyTheThreeLimitPointsSkipTheElasticFormulas) {
    EXPECT_EQ(EasyType::EaseInElastic(0.0f), 0.0f);
    EXPECT_EQ(EasyType::EaseOutElastic(1.0f), 1.0f);
    EXPECT_EQ(EasyType::EaseInOutElastic(0.5f), 0.5f);
    // Right beside them the formulas run and stay finite, close to the limit.
    EXPECT_NEAR(EasyType::EaseInElastic(1e-4f), 0.0f, 1e-3f);
    // Here t - 1 is about -6e-8: the factor is huge and the sine tiny, yet their product stays
    // near 0.04 * 25 = 1.
    EXPECT_NEAR(EasyType::EaseOutElastic(std::nextafter(1.0f, 0.0f)), 1.0f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseInOutElastic(std::nextafter(0.5f, 1.0f)), 0.5f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseInOutElastic(std::nextafter(0.5f, 0.0f)), 0.5f, 1e-3f);
}

TEST(EasyTypeTest, IntegersThatNameNoCurveLeaveTheFractionAsItIs) {
    // 16 and -1 lie just outside the table's sixteen curves, and the two limits catch a lookup
    // that does arithmetic on the integer. The fraction 1.7 shows that this path doesn't clamp
    // either.
    for (int value : {16, -1, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(value), 0.3f), 0.3f);
        EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(value), 1.7f), 1.7f);
    }
}

}  // namespace
