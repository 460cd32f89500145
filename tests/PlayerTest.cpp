#include <algorithm>
#include <cmath>
#include <vector>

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

// The game's camera at the touch depth: 60 degrees of view over 1920 pixels, pitched down 22
// degrees, so a pixel of finger travel is 0.006014 units sideways and 0.005576 units up.
constexpr float UnitsPerPixelX = 0.0060141f;
constexpr float UnitsPerPixelY = 0.0055762f;

TEST_F(PlayerTest, ASwipeStepsOrJumpsByTheFingersTravelWhereverOnTheScreenItIsMade) {
    struct Case {
        const char* name;
        Engine::Vec2 from, to;   // virtual screen pixels, y up
        float expectedX;         // after the side step time
        float launch;            // the jump's upward speed, 0 for none
    };
    const Case cases[] = {
        {"left across the middle", {700, 800}, {380, 800}, -2.0f, 0.0f},
        {"right across the middle", {380, 800}, {700, 800}, 2.0f, 0.0f},
        {"left near the top", {700, 1600}, {380, 1600}, -2.0f, 0.0f},
        {"right near the bottom", {100, 150}, {300, 150}, 2.0f, 0.0f},
        {"up 500 pixels from low on the screen", {540, 400}, {540, 900}, 0.0f, 500 * UnitsPerPixelY * 10.0f},
        {"up 500 pixels from high on the screen", {540, 800}, {540, 1300}, 0.0f, 500 * UnitsPerPixelY * 10.0f},
        {"up 300 pixels through the plane's y = 0", {540, 500}, {540, 800}, 0.0f, 300 * UnitsPerPixelY * 10.0f},
        {"up far enough for the cap", {540, 300}, {540, 1100}, 0.0f, 35.0f},
        {"down does nothing", {540, 1300}, {540, 700}, 0.0f, 0.0f},
        {"down and to the side steps", {540, 1300}, {800, 700}, 2.0f, 0.0f},
        {"diagonal up and to the side steps, the step wins", {500, 800}, {700, 1300}, 2.0f, 0.0f},
        {"up with a drift under the side threshold jumps", {540, 800}, {560, 1300}, 0.0f, 500 * UnitsPerPixelY * 10.0f},
        {"sideways just under the side threshold", {540, 800}, {540 + 0.19f / UnitsPerPixelX, 800}, 0.0f, 0.0f},
        {"up just under the jump threshold", {540, 800}, {540, 800 + 0.09f / UnitsPerPixelY}, 0.0f, 0.0f},
        {"a tap", {540, 800}, {540, 800}, 0.0f, 0.0f},
    };
    const float gravityStep = 50.0f * Dt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        StartRun();
        Frames(60);  // settle on the ground
        Engine::PointerState down;
        down.wentDown = true;
        down.held = true;
        down.position = c.from;
        Frame(down);
        Engine::PointerState up;
        up.wentUp = true;
        up.position = c.to;
        Frame(up);
        float expectedVelocity = c.launch > 0.0f ? c.launch - gravityStep : -50.0f;
        EXPECT_NEAR(Ball().CurrentJumpVelocity(), expectedVelocity, 0.01f);
        Frames(15);
        EXPECT_NEAR(X(), c.expectedX, 1e-4f);
    }
}

// The camera follows the ball sideways after a step; a swipe made while it does is read by
// the finger's travel alone, so a swipe straight up still jumps.
TEST_F(PlayerTest, TheCamerasFollowDuringASwipeIsNotReadAsFingerTravel) {
    StartRun();
    Frames(60);
    Engine::GameObject* camera = Runtime().ActiveScene().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    Frames(5);
    Engine::PointerState finger;
    finger.wentDown = true;
    finger.held = true;
    finger.position = {540, 800};
    Frame(finger);
    float cameraXAtPress = camera->Position().x;
    finger.wentDown = false;
    for (int frame = 0; frame < 8; ++frame) {
        Frame(finger);
    }
    ASSERT_FALSE(Ball().IsMovingOnXAxis());
    finger.held = false;
    finger.wentUp = true;
    finger.position = {540, 1300};
    Frame(finger);
    ASSERT_GT(camera->Position().x - cameraXAtPress, 0.2f);  // more than a side swipe's threshold
    EXPECT_NEAR(Ball().CurrentJumpVelocity(), 500 * UnitsPerPixelY * 10.0f - 50.0f * Dt, 0.01f);
    EXPECT_FALSE(Ball().IsMovingOnXAxis());
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
}

TEST_F(PlayerTest, NoJumpInTheAir) {
    StartRun();
    Frames(60);
    Swipe(0.0f, 1.0f, 0.0f, 2.0f);
    ASSERT_GT(Y(), 0.0f);
    float velocity = Ball().CurrentJumpVelocity();
    Swipe(0.0f, 1.0f, 0.0f, 3.0f);
    EXPECT_NEAR(Ball().CurrentJumpVelocity(), velocity - 2 * 50.0f * Dt, 1e-3f);

}

// The landing is seen on the model alone: the ball measures itself and collides as before.
TEST_F(PlayerTest, ALandingSquashesTheModelBrieflyAndLeavesTheBallsMeasuresAlone) {
    StartRun();
    Frames(60);
    Engine::GameObject& model = Ball().meshRender->Owner();
    const Engine::BoxCollider* collider = Ball().Owner().GetComponent<Engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    Swipe(0.0f, 1.0f, 0.0f, 2.0f);
    ASSERT_GT(Y(), 0.0f);
    while (Y() > 0.0f) {
        EXPECT_EQ(model.LocalScale(), Engine::Vec3::One()) << "not in the air";
        Frames(1);
    }
    Engine::Vec3 squashed = model.LocalScale();
    EXPECT_NEAR(squashed.x, 1.15f, 0.01f);
    EXPECT_NEAR(squashed.y, 0.8f, 0.01f);
    EXPECT_NEAR(squashed.z, 1.15f, 0.01f);
    Engine::Vec3 size = collider->WorldBounds().size;
    // Measured as the unsquashed model would be, to the bit.
    Engine::Vec3 restSize = Ball().GetSize();
    Engine::Vec3 scale = model.LocalScale();
    model.SetLocalScale(Engine::Vec3::One());
    Engine::Vec3 unsquashedSize = Ball().meshRender->WorldBounds().size;
    model.SetLocalScale(scale);
    Engine::Vec3 restScale = Ball().ModelWorldScale();
    model.SetLocalScale(Engine::Vec3::One());
    Engine::Vec3 unsquashedScale = model.WorldScale();
    model.SetLocalScale(scale);
    EXPECT_EQ(restSize, unsquashedSize);
    EXPECT_EQ(restScale, unsquashedScale) << "the bot's measure of the ball";
    Frames(3);
    EXPECT_GT(model.LocalScale().y, squashed.y) << "easing back";
    EXPECT_LT(model.LocalScale().y, 1.0f);
    Frames(8);
    EXPECT_EQ(model.LocalScale(), Engine::Vec3::One()) << "back after 0.15 s";
    EXPECT_EQ(collider->WorldBounds().size, size) << "the collider never changed";
}

// A side swipe during a side step of 0.5 s: kept for the step's end when it comes in its last
// 0.25 s (the latest of several wins), dropped before that; one after the step starts at once.
TEST_F(PlayerTest, ASwipeNearTheEndOfASideStepIsKeptForTheNextStep) {
    struct Case {
        const char* name;
        int framesIntoStep;  // when the second swipe's finger goes down
        std::vector<float> nextSwipes;  // finger travel, world units; one frame pair each
        float endX;
    };
    const Case cases[] = {
        {"early: dropped", 4, {-1.0f}, 2.0f},
        {"in the last 0.25 s: kept", 17, {-1.0f}, 0.0f},
        {"just before the end: kept", 26, {-1.0f}, 0.0f},
        {"the latest of two wins", 17, {-1.0f, 1.0f}, 2.0f},
        {"after the step: at once", 40, {-1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBareBand([](LevelData& band) { band.BallTurnTime = 0.5f; });
        Manager().PlayingGame();
        Frames(1);
        Swipe(0.5f, 1.0f, 1.5f, 1.0f);
        ASSERT_TRUE(Ball().IsMovingOnXAxis());
        Frames(c.framesIntoStep - 2);
        for (float travel : c.nextSwipes) {
            Swipe(0.5f, 1.0f, 0.5f + travel, 1.0f);
        }
        Frames(90);
        EXPECT_NEAR(X(), c.endX, 1e-4f);
        EXPECT_EQ(Ball().BufferedStep(), 0);
    }
}

// What a player's keys do: Right, then Left three frames later, steps there and back.
TEST_F(PlayerTest, TwoQuickOppositeSwipesStepThereAndBack) {
    StartRun();
    Swipe(0.5f, 1.0f, 1.5f, 1.0f);
    Frames(1);
    Swipe(1.5f, 1.0f, 0.5f, 1.0f);
    Frames(6);
    EXPECT_GT(X(), 1.0f) << "the first step finishes first";
    Frames(30);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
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

// A death shakes the camera a little for 0.3 s, then leaves it where it stood.
TEST_F(PlayerTest, ADeathShakesTheCameraBrieflyAndLeavesItInPlace) {
    StartRun(1.0f);
    while (Ball().GetPlayerState() != PlayerState::Die) {
        Frames(1);
    }
    Engine::GameObject& camera = Engine::Camera::Main()->Owner();
    float x = camera.Position().x;
    PastTheHitStop();
    EXPECT_EQ(camera.Position().x, x) << "still while the world stands still";
    float widest = 0.0f;
    for (int frame = 0; frame < 18; ++frame) {
        widest = std::max(widest, std::fabs(camera.Position().x));
        Frames(1);
    }
    EXPECT_GT(widest, 0.05f) << "felt";
    EXPECT_LE(widest, 0.15f) << "small";
    Frames(4);
    EXPECT_NEAR(camera.Position().x, 0.0f, 1e-5f) << "the ball died in the middle lane; so stands the camera";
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
