/*
 * Checks how obstacles slide sideways, frame by frame at a step of a sixtieth of a second. A test
 * loads a bare band with chosen speed and curves, places obstacles through the manager, runs
 * frames and compares x positions. Motion is drawn when the first frame runs, not at placement, so
 * random seeding has to fall between the two. Tests that load several bands reset the game statics
 * before loading again.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/GameplayTestSupport.h"
#include "track/ObstacleController.h"

namespace {

// Obstacles placed by hand on a settled bare track whose band makes every obstacle slide.
class ObstacleTest : public GameplayTest {
protected:
    // A moving frequency of 1 makes each obstacle slide, and equal minimum and maximum speeds
    // leave nothing to chance. With a single curve in the list, the curve draw has one outcome
    // too.
    void LoadSliding(float speed, std::vector<LerpType> curves) {
        LoadBareBand([&](LevelData& band) {
            band.ObstacleData.MovingObstacleFrequency = 1.0f;
            band.ObstacleData.MinObstacleMovingSpeed = speed;
            band.ObstacleData.MaxObstacleMovingSpeed = speed;
            band.ObstacleMovingTypes = std::make_shared<const std::vector<LerpType>>(std::move(curves));
        });
    }
    ObstacleController& Place(float x) {
        return *Manager().CreateObstacle({x, -0.75f, 30.0f});
    }
    static float X(ObstacleController& obstacle) { return obstacle.Owner().Position().x; }
};

constexpr float Dt = 1.0f / 60.0f;

TEST_F(ObstacleTest, OuterLanesSlideInwardsRoundingHalvesToEvenAndTheMiddlePicksASide) {
    struct Case {
        float x;
        float expectedEnd;  // NAN: either side, as the direction draw says
    };
    // The lane is judged on the rounded x, but the slide of 2 starts from the real one. So 2.5
    // rounds to 2, an outer lane, and ends at 0.5, while -0.5 rounds to zero and counts as the
    // middle.
    const Case cases[] = {{-2.0f, 0.0f}, {2.0f, 0.0f}, {1.5f, -0.5f}, {2.5f, 0.5f}, {-0.5f, NAN}, {0.0f, NAN}};
    LoadSliding(4.0f, {LerpType::Liner});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ObstacleController& obstacle = Place(c.x);
        // The draws of the frame after activation, replayed: moving test, side, curve index.
        Engine::Random::Seed(99);
        // Skips the value used by the moving test so that the next one is the side draw. Seeding
        // again afterwards gives the obstacle the same values.
        Engine::Random::Value();
        bool right = Engine::Random::Value() <= 0.5f;
        Engine::Random::Seed(99);
        Frames(1);
        ASSERT_TRUE(obstacle.IsSliding());
        float expectedEnd = std::isnan(c.expectedEnd) ? c.x + (right ? 2.0f : -2.0f) : c.expectedEnd;
        float step = X(obstacle) - c.x;
        // A leg is 2 units, so at speed 4 one frame covers 4 / 60 / 2, a thirtieth of it. From -2
        // to 0 that is about 0.067.
        EXPECT_NEAR(step, (expectedEnd - c.x) * (4.0f * Dt / 2.0f), 1e-5f);
        // Half a second a leg at speed 4: out by then, back after another half.
        Frames(29);
        EXPECT_NEAR(X(obstacle), expectedEnd, 1e-4f);
        Frames(30);
        EXPECT_NEAR(X(obstacle), c.x, 1e-4f);
        EXPECT_EQ(obstacle.Owner().Position().z, 30.0f) << "only x changes";
        // Frees the obstacle for the pool, so a later case can get it back and must slide from its
        // new place.
        obstacle.Owner().SetActive(false);
    }
}

TEST_F(ObstacleTest, AtSpeedFourALinerObstacleCoversFourUnitsASecondAndCurvesOutside0To15AreEven) {
    for (LerpType curve : {LerpType::Liner, static_cast<LerpType>(99), static_cast<LerpType>(-3)}) {
        SCOPED_TRACE(static_cast<int>(curve));
        ResetGameStatics();
        LoadSliding(4.0f, {curve});
        ObstacleController& obstacle = Place(-2.0f);
        Frames(1);
        float previous = X(obstacle);
        // With the frame above this makes 21, short of the 30 a leg takes, so the obstacle does
        // not turn round while its steps are compared.
        for (int frame = 0; frame < 20; ++frame) {
            Frames(1);
            EXPECT_NEAR(X(obstacle) - previous, 4.0f * Dt, 1e-5f);
            previous = X(obstacle);
        }
    }
}

// An eased curve moves by a different amount from frame to frame, so resuming at the wrong time
// would show up as a different path even if the position were right.
TEST_F(ObstacleTest, APausedObstacleFreezesMidPathAndGoesOnFromTheSamePointAndTime) {
    LoadSliding(2.0f, {LerpType::EaseInOutQuad});
    Manager().PlayingGame();  // only a run that is on pauses
    ObstacleController& obstacle = Place(-2.0f);
    Frames(20);
    float atPause = X(obstacle);
    Manager().PauseGame();
    Frames(45);
    EXPECT_EQ(X(obstacle), atPause);
    Manager().UnPauseGame();
    // It walks the path of an obstacle that was never paused, 45 frames later.
    std::vector<float> path;
    path.push_back(atPause);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        path.push_back(X(obstacle));
    }
    EXPECT_NE(path[1], atPause) << "moving again at once";
    ResetGameStatics();
    LoadSliding(2.0f, {LerpType::EaseInOutQuad});
    Manager().PlayingGame();
    ObstacleController& fresh = Place(-2.0f);
    Frames(20);
    EXPECT_EQ(X(fresh), path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        Frames(1);
        // Exact equality is intended: both runs should go through the same time steps, so even a
        // small drift caused by the pause counts as a failure.
        EXPECT_EQ(X(fresh), path[i]) << i;
    }
}

TEST_F(ObstacleTest, ABandThatCannotSlideLeavesItsObstaclesStandingWithOneWarning) {
    struct Case {
        const char* name;
        float speed;
        std::vector<LerpType> curves;
    };
    const Case cases[] = {
        {"no curve listed", 4.0f, {}},
        {"zero speed", 0.0f, {LerpType::Liner}},
        {"negative speed", -3.0f, {LerpType::Liner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        // Without this, a warning already given in an earlier case could be held back and the
        // count would be zero.
        Engine::Log::ForgetOnceKeys();
        std::vector<std::string> lines;
        Engine::Log::ScopedSink sink([&](std::string_view line) { lines.emplace_back(line); });
        LoadSliding(c.speed, c.curves);
        ObstacleController& first = Place(-2.0f);
        ObstacleController& second = Place(2.0f);
        Frames(30);
        EXPECT_FALSE(first.IsSliding());
        EXPECT_EQ(X(first), -2.0f);
        EXPECT_EQ(X(second), 2.0f);
        // Two obstacles are standing in the band, yet one line is expected for both.
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(ObstacleTest, WithoutTheMovingChanceObstaclesStandStillAndThePoolReusesThem) {
    LoadBareBand();
    ObstacleController& obstacle = Place(-2.0f);
    Frames(30);
    EXPECT_FALSE(obstacle.IsSliding());
    EXPECT_EQ(X(obstacle), -2.0f);
    // Deactivating is what returns an obstacle to the pool; the next creation then gives the same
    // address.
    obstacle.Owner().SetActive(false);
    EXPECT_EQ(Manager().CreateObstacle({0.0f, -0.75f, 40.0f}), &obstacle) << "the pool hands the same one out again";
}

}  // namespace
