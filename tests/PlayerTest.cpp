#include <cmath>

#include "tests/GameplayTestSupport.h"
#include "track/EndPlatformController.h"

namespace {

class PlayerTest : public GameplayTest {
protected:
    void StartRun(float gapChance = 0.0f) {
        Load([gapChance](GameManager& manager) { manager.levelsData = {PlainBand(60, gapChance)}; });
        Frames(1);
        Manager().PlayingGame();
        Frames(1);
    }
    float X() { return Ball().Owner().Position().x; }
    float Y() { return Ball().Owner().Position().y; }
};

constexpr float Dt = 1.0f / 60.0f;

TEST_F(PlayerTest, SwipesAreMeasuredOnAbsoluteWorldCoordinates) {
    struct Case {
        const char* name;
        float fromX, fromY, toX, toY;
        float expectedX;         // after the side step time
        float expectedVelocity;  // at the end of the release frame
    };
    const float gravityStep = 50.0f * Dt;
    const Case cases[] = {
        {"right step", 0.5f, 1.0f, 1.5f, 1.0f, 2.0f, -50.0f},
        {"left step wins over a large vertical measure", -0.5f, 1.0f, -1.5f, 5.0f, -2.0f, -50.0f},
        {"mirrored across x = 0 is a jump", -0.3f, 1.0f, 0.3f, 2.0f, 0.0f, 10.0f - gravityStep},
        {"below the side threshold and no vertical move", 0.5f, 1.0f, 0.69f, 1.0f, 0.0f, -50.0f},
        {"jump capped at 35", 0.0f, 1.0f, 0.0f, 5.0f, 0.0f, 35.0f - gravityStep},
        {"vertical measure below the threshold", 0.0f, 1.0f, 0.0f, 1.05f, 0.0f, -50.0f},
    };
    for (const Case& c : cases) {
        ResetGameStatics();
        StartRun();
        Frames(60);  // settle on the ground
        Swipe(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_NEAR(Ball().CurrentJumpVelocity(), c.expectedVelocity, 1e-3f) << c.name;
        Frames(15);
        EXPECT_NEAR(X(), c.expectedX, 1e-4f) << c.name;
    }
}

TEST_F(PlayerTest, NoJumpInTheAirAndNoSecondSideStepDuringOne) {
    StartRun();
    Frames(60);
    Swipe(0.0f, 1.0f, 0.0f, 2.0f);
    ASSERT_GT(Y(), 0.0f);
    float velocity = Ball().CurrentJumpVelocity();
    Swipe(0.0f, 1.0f, 0.0f, 3.0f);
    EXPECT_NEAR(Ball().CurrentJumpVelocity(), velocity - 2 * 50.0f * Dt, 1e-3f);

    Frames(120);
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);  // dropped, not queued
    Frames(30);
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
}

TEST_F(PlayerTest, ASideStepTowardsTheEdgeFromAnOuterLaneStillTakesItsTime) {
    StartRun();
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    Frames(20);
    ASSERT_NEAR(X(), 2.0f, 1e-4f);
    Swipe(2.5f, 1.0f, 3.5f, 1.0f);
    EXPECT_TRUE(Ball().IsMovingOnXAxis());
    Frames(10);  // 12 frames of 0.2 s have not passed yet
    EXPECT_TRUE(Ball().IsMovingOnXAxis());
    Frames(3);
    EXPECT_FALSE(Ball().IsMovingOnXAxis());
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
}

TEST_F(PlayerTest, GravitySettlesAtExactlyMinusFiftyOnTheGround) {
    StartRun();
    Frames(70);
    EXPECT_EQ(Ball().CurrentJumpVelocity(), -50.0f);
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(PlayerTest, PauseHoldsTheBallAndItsSideStep) {
    StartRun();
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    Manager().PauseGame();
    Engine::Vec3 held = Ball().Owner().Position();
    Frames(30);
    EXPECT_EQ(Ball().Owner().Position(), held);
    Manager().UnPauseGame();
    Frames(20);
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
}

TEST_F(PlayerTest, RollingIntoAGapKillsTheBallAndEndsTheGameAFrameLater) {
    StartRun(1.0f);  // a gap as soon as two platforms have passed since the last
    int deathFrame = -1;
    for (int frame = 0; frame < 600 && Manager().GetGameState() == GameState::Playing; ++frame) {
        Frames(1);
        if (deathFrame < 0 && Ball().GetPlayerState() == PlayerState::Die) {
            deathFrame = frame;
            EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
            EXPECT_EQ(Y(), 0.0f);
        }
    }
    ASSERT_GE(deathFrame, 0);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    // With a gap as early as allowed it opens right after the three empty platforms, whose
    // far edge is at 2.5 platform lengths.
    EXPECT_GT(Ball().Owner().Position().z, 2.5f * Manager().PlatformZSize());
    EXPECT_LT(Ball().Owner().Position().z, 2.5f * Manager().PlatformZSize() + 0.5f);
    float stoppedAt = Ball().Owner().Position().z;
    Frames(10);
    EXPECT_EQ(Ball().Owner().Position().z, stoppedAt);
}

TEST_F(PlayerTest, TheEndWallPassesTheLevelOnce) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(10, 0.0f)}; });
    Frames(1);
    Manager().PlayingGame();
    int passes = 0;
    for (int frame = 0; frame < 900 && Runtime().SceneLoadCount() == 1; ++frame) {
        Frames(1);
    }
    for (GameState state : announced) {
        passes += state == GameState::PassLevel ? 1 : 0;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Runtime().SceneLoadCount(), 2u);
    EXPECT_EQ(GameManager::CurrentLevel(), 2);
}

TEST_F(PlayerTest, TheCameraFollowsSidewaysWithoutOvershootAndStandsStillOutsidePlaying) {
    StartRun();
    Engine::GameObject* camera = Runtime().ActiveScene().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    float startY = camera->Position().y;
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    float maxX = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        maxX = std::max(maxX, camera->Position().x);
    }
    EXPECT_LE(maxX, 2.0f + 1e-4f);
    EXPECT_NEAR(camera->Position().x, 2.0f, 1e-2f);
    EXPECT_NEAR(camera->Position().y, startY, 1e-3f);
    // Behind by the scene's 8.5 units plus the smoothing's lag, about speed x smooth time.
    float distance = Ball().Owner().Position().z - camera->Position().z;
    EXPECT_GE(distance, 8.5f);
    EXPECT_LE(distance, 8.5f + 10.0f * 0.1f + 0.1f);

    Manager().PauseGame();
    Engine::Vec3 held = camera->Position();
    Frames(20);
    EXPECT_EQ(camera->Position(), held);
    Manager().UnPauseGame();
    Manager().GameOver();
    held = camera->Position();
    Frames(20);
    EXPECT_EQ(camera->Position(), held);
}

}  // namespace

namespace {

using EndWallTest = PlayerTest;

TEST_F(EndWallTest, EvenTheHighestJumpMeetsTheEndWall) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(10, 0.0f)}; });
    Frames(1);
    Manager().CreateNextPlatform();
    Manager().PlayingGame();
    float wallZ = Manager().endPlatformControl->Owner().Position().z + 3.0f;
    // Jump as high as a swipe can, timed to be near the top when the wall comes.
    while (Ball().Owner().Position().z < wallZ - 8.0f) {
        Frames(1);
    }
    Swipe(0.0f, 1.0f, 0.0f, 6.0f);
    for (int frame = 0; frame < 120 && Manager().GetGameState() == GameState::Playing; ++frame) {
        Frames(1);
    }
    EXPECT_EQ(Manager().GetGameState(), GameState::PassLevel);
}

}  // namespace
