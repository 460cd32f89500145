/*
 * Pins down the numeric contracts of the engine's random and math helpers. The random tests sample
 * ranges many times for their bounds and replay a seed; the math tests compare rounding, smoothing
 * and ray entry with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/Engine.h"
#include "tests/TestSupport.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    HeadlessFixture fixture;
};

TEST_F(RandomTest, IntegerRangeExcludesTheUpperBoundAndHandlesDegenerateRanges) {
    bool sawLow = false;
    bool sawHigh = false;
    // With three possible values, 2000 draws make missing 3 or 5 practically impossible, so the
    // two flags are a dependable check that both ends occur.
    for (int i = 0; i < 2000; ++i) {
        int value = Engine::Random::Range(3, 6);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 6);
        sawLow |= value == 3;
        sawHigh |= value == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Engine::Random::Range(4, 4), 4);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Engine::Random::Range(9, 2), 9);
    // The width of this range, 4,294,967,295, does not fit a signed int, so it exercises the span
    // calculation at its largest.
    int wide = Engine::Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST_F(RandomTest, FloatRangesIncludeBothEnds) {
    for (int i = 0; i < 2000; ++i) {
        float value = Engine::Random::Range(1.5f, 2.5f);
        ASSERT_GE(value, 1.5f);
        ASSERT_LE(value, 2.5f);
        float plain = Engine::Random::Value();
        ASSERT_GE(plain, 0.0f);
        ASSERT_LE(plain, 1.0f);
    }
    EXPECT_EQ(Engine::Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Engine::Random::Range(3.0f, 1.0f), 3.0f);
}

TEST_F(RandomTest, SameSeedSameSequence) {
    Engine::Random::Seed(99);
    float a = Engine::Random::Value();
    int b = Engine::Random::Range(0, 1000);
    Engine::Random::Seed(99);
    // The draws must repeat in the same order and with the same kinds, since float and integer
    // calls are replayed from one seed.
    EXPECT_EQ(a, Engine::Random::Value());
    EXPECT_EQ(b, Engine::Random::Range(0, 1000));
}

TEST(MathTest, RoundsHalvesToEven) {
    const float inputs[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 2.4f, 2.6f};
    // Negative zero compares equal to zero, so the sign of the result for -0.5 is not checked.
    const float expected[] = {0.0f, 2.0f, 2.0f, -0.0f, -2.0f, 2.0f, 3.0f};
    for (size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(Engine::Math::RoundHalfToEven(inputs[i]), expected[i]) << inputs[i];
    }
    // 3e10 is beyond the int range, where a plain cast would be undefined; the result is clamped
    // to INT_MAX.
    EXPECT_EQ(Engine::Math::RoundHalfToEvenToInt(3e10f), INT_MAX);
}

TEST(MathTest, SmoothDampReachesTheTargetWithoutOvershoot) {
    Engine::Vec3 position{0, 0, 0};
    Engine::Vec3 velocity;
    Engine::Vec3 target{2, 0, 0};
    float previous = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        // The velocity is updated by each call and must be carried into the next one, or the
        // motion would restart from rest every frame.
        position = Engine::Math::SmoothDamp(position, target, velocity, 0.1f, 1.0f / 60.0f);
        ASSERT_LE(position.x, 2.0f);
        ASSERT_GE(position.x, previous);
        previous = position.x;
    }
    EXPECT_NEAR(position.x, 2.0f, 1e-3f);
    // One step with a known result: change -2, omega 20, x = 1/3.
    Engine::Vec3 v;
    Engine::Vec3 one = Engine::Math::SmoothDamp({0, 0, 0}, {2, 0, 0}, v, 0.1f, 1.0f / 60.0f);
    // Omega is 2 / 0.1 = 20. That gives k of about 0.7167 and temp of -0.6667, so the position
    // ends near 0.0889 and the velocity near 9.555.
    float x = 20.0f / 60.0f;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float temp = (0.0f + 20.0f * -2.0f) / 60.0f;
    EXPECT_NEAR(one.x, 2.0f + (-2.0f + temp) * k, 1e-6f);
    EXPECT_NEAR(v.x, (0.0f - 20.0f * temp) * k, 1e-5f);
}

TEST(MathTest, BoundsRayEntry) {
    // The second triple is the full size, not half of it: the box spans z 4 to 6, so a ray from
    // the origin enters at 4. A negative distance means a miss.
    Engine::Bounds box{{0, 0, 5}, {2, 2, 2}};
    EXPECT_FLOAT_EQ(box.RayEntryDistance({0, 0, 0}, {0, 0, 1}), 4.0f);
    EXPECT_LT(box.RayEntryDistance({0, 0, 0}, {0, 0, -1}), 0.0f);
    EXPECT_LT(box.RayEntryDistance({5, 0, 0}, {0, 0, 1}), 0.0f);
}

}  // namespace
