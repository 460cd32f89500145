/*
 * Plays runs on short tuned bands until the ball hits an obstacle, falls into a gap or is revived,
 * and counts frames to check the timing of what follows. A death comes first, then a short
 * hit-stop with game time at zero, then the decision between game over and revival. Gaps are
 * forced by a spacing chance of 1, so the ball dies without being steered. The last tests time the
 * magnet mode and its ring.
 */
#include <cstring>

#include "tests/GameplayTestSupport.h"
#include "track/ObstacleController.h"

namespace {

// The length of one headless frame, by which frame counts are turned into seconds.
constexpr float Dt = 1.0f / 60.0f;

class HazardTest : public GameplayTest {
protected:
    // Plays until the ball dies; returns the frames it took, or -1.
    int PlayUntilDeath(int limit = 1200) {
        // Counts from 1, so the result is the number of frames run. The -1 for a ball that
        // survives fails the callers' check for more than 0.
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (Ball().GetPlayerState() == PlayerState::Die) {
                return frame;
            }
        }
        return -1;
    }
    // Frames until `done` holds, at most `limit`; -1 if it never did.
    template <class Done>
    int FramesUntil(Done done, int limit) {
        // `done` is asked after a frame and not before, so a condition that already holds still
        // costs one frame and gives 1.
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (done()) {
                return frame;
            }
        }
        return -1;
    }
    float Y() { return Ball().Owner().Position().y; }
    bool ModelShown() { return Ball().meshRender->enabled; }
    // The revive offer taken: the run goes on, revived and protected.
    void Continue() {
        // The order matters: the offer has to be open before it can be taken.
        Manager().Revive();
        Manager().SetContinueGame();
    }
};

TEST_F(HazardTest, AnObstacleDeathBurstsAFrameLaterAndEndsWhenTheBurstsLifetimeIsOver) {
    LoadBareBand();
    // Set by the test so that the expected end is known: 1.5 s are 90 frames, and the tolerance
    // below lets 89 to 91 pass.
    Ball().playerExplode->startLifetimeMultiplier = 1.5f;
    Manager().CreateObstacle({0.0f, -0.75f, 6.0f});
    Manager().PlayingGame();
    Ball().EnableMagnetMode();
    ASSERT_GT(PlayUntilDeath(), 0);
    EXPECT_STREQ(Ball().DeathCause(), "obstacle");
    PastTheHitStop();
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing) << "the decision waits the hit-stop and a frame";
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_FALSE(ModelShown());
    EXPECT_FALSE(Ball().trail->ActiveSelf());
    EXPECT_FALSE(Ball().magnet->ActiveSelf());
    EXPECT_TRUE(Ball().playerExplode->IsPlaying());
    EXPECT_TRUE(Ball().IsOnMagnetMode()) << "the countdown is not stopped by a death";
    int frames = FramesUntil([&] { return !Ball().playerExplode->Owner().ActiveSelf(); }, 200);
    EXPECT_NEAR(frames * Dt, 1.5f, 1.5f * Dt);
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_FALSE(ModelShown());
}

// The hit-stop is real time: about 80 ms, whatever the game time would have been.
TEST_F(HazardTest, ADeathHoldsGameTimeStillForAMomentThenItRunsAgain) {
    // A chance of 1 puts a gap in the ball's way, so a run without input ends in a fall.
    LoadBareBand([](LevelData& band) { band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f; });
    Manager().PlayingGame();
    ASSERT_GT(PlayUntilDeath(), 0);
    Frames(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Engine::Time::DeltaTime(), 0.0f);
    float gameTime = Engine::Time::GameTime();
    // The 1 is the frame already run above. 0.08 s are 4.8 frames, so a hold of 4 or 5 frames
    // passes.
    int frames = 1 + FramesUntil([] { return Engine::Time::TimeScale() > 0.0f; }, 60);
    EXPECT_NEAR(frames * Dt, 0.08f, Dt);
    // The frame that gives the scale back adds no game time yet, so the clock still reads the
    // same.
    EXPECT_EQ(Engine::Time::GameTime(), gameTime);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing) << "the death's decision comes after";
}

// Leaving the scene in the middle of the hit-stop does not leave the next one frozen.
TEST_F(HazardTest, AHitStopCutShortByALoadGivesTheTimeItsScaleBack) {
    LoadBareBand([](LevelData& band) { band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f; });
    Manager().PlayingGame();
    ASSERT_GT(PlayUntilDeath(), 0);
    Frames(1);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    // Loads during the hit-stop, before the frames that would have restored the scale have run.
    LoadBareBand();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    Frames(2);
    EXPECT_GT(Engine::Time::DeltaTime(), 0.0f);
}

TEST_F(HazardTest, AFallingBallSinksTenUnitsAtItsForwardSpeedThenHidesAtTheEdge) {
    struct Case {
        float speed;
        float seconds;
    };
    // The fall lasts as long as the ball would need for ten units forward: 10 / 10 = 1 s and 10 /
    // 20 = 0.5 s.
    const Case cases[] = {{10.0f, 1.0f}, {20.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ResetGameStatics();
        LoadBareBand([&](LevelData& band) {
            band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f;
            band.MinBallSpeed = band.MaxBallSpeed = c.speed;
        });
        Manager().PlayingGame();
        ASSERT_GT(PlayUntilDeath(), 0);
        EXPECT_STREQ(Ball().DeathCause(), "fall");
        Engine::Vec3 edge = Ball().Owner().Position();
        PastTheHitStop();
        EXPECT_EQ(Ball().Owner().Position(), edge) << "still while the world stands still";
        Frames(1);
        EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
        // The first step down came with the decision, in that frame.
        int half = static_cast<int>(c.seconds / Dt / 2.0f);
        Frames(half);
        // The step taken with the decision makes it half + 1 steps: 30 steps of a 1 s fall give
        // -10 * 30 / 60 = -5.
        EXPECT_NEAR(Y(), -10.0f * static_cast<float>(half + 1) * Dt / c.seconds, 1e-3f);
        EXPECT_TRUE(ModelShown()) << "visible while it sinks";
        int rest = FramesUntil([&] { return !ModelShown(); }, 200);
        EXPECT_NEAR((half + rest) * Dt, c.seconds, 1.5f * Dt);
        // Once hidden, the ball is back at height 0 over the point where it fell, and not ten
        // units down.
        EXPECT_EQ(Ball().Owner().Position(), (Engine::Vec3{edge.x, 0.0f, edge.z}));
        EXPECT_FALSE(Ball().trail->ActiveSelf());
    }
}

TEST_F(HazardTest, AfterARevivalTheBallBlinksProtectedOverTheGapAndASecondDeathEndsTheGame) {
    LoadBareBand([](LevelData& band) { band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f; });
    Manager().PlayingGame();
    ASSERT_GT(PlayUntilDeath(), 0);
    float gapStart = Ball().Owner().Position().z;
    Frames(80);
    ASSERT_EQ(Manager().GetGameState(), GameState::GameOver);
    Continue();
    EXPECT_TRUE(Manager().IsRevived());
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
    EXPECT_TRUE(Ball().IsFlashing());
    EXPECT_TRUE(Ball().trail->ActiveSelf());

    // 17 blinks of two 0.03 s waits, each two frames long here, ending with the model shown.
    int blinks = 0;
    // The state of the frame before. A blink is counted when the model goes from hidden to shown,
    // so frames that stay shown add nothing.
    bool shown = ModelShown();
    int frames = 0;
    while (Ball().IsFlashing() && frames < 200) {
        Frames(1);
        ++frames;
        ASSERT_NE(Ball().GetPlayerState(), PlayerState::Die) << "protected at z " << Ball().Owner().Position().z;
        blinks += !shown && ModelShown() ? 1 : 0;
        shown = ModelShown();
    }
    EXPECT_EQ(blinks, 17);
    // 0.03 s are 1.8 frames, and a wait ends on a whole frame, so it takes 2. A blink has two
    // waits, which makes 17 * 4 = 68 frames, or about 1.13 s.
    EXPECT_EQ(frames, 17 * 4);
    EXPECT_TRUE(ModelShown());
    EXPECT_GT(Ball().Owner().Position().z, gapStart + 3.0f) << "carried over the 3-unit gap";

    // The next gap kills again, and a revived run is over once the hit-stop has passed.
    ASSERT_GT(PlayUntilDeath(), 0);
    PastTheHitStop();
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
}

TEST_F(HazardTest, WhenTheProtectionEndsOverAGapTheBallFallsInThatFrame) {
    LoadBareBand([](LevelData& band) {
        band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f;
        // The usual 3-unit gap would be crossed under protection; 30 units keep the ball over the
        // gap when the protection ends.
        band.PlatformSpaceData.MinPlatformSpace = band.PlatformSpaceData.MaxPlatformSpace = 30.0f;
    });
    Manager().PlayingGame();
    ASSERT_GT(PlayUntilDeath(), 0);
    Frames(1);
    Continue();
    int frames = FramesUntil([&] { return !Ball().IsFlashing(); }, 200);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
    // The ball still lives in the frame that clears the flag; the next one finds it unprotected
    // over the gap.
    Frames(1);
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Die);
    EXPECT_STREQ(Ball().DeathCause(), "fall");
}

TEST_F(HazardTest, ResumingDuringTheProtectionStartsASecondOneThatTheFirstEndsEarly) {
    LoadBareBand([](LevelData& band) { band.PlatformSpaceData.SpacingPlatformFrequency = 1.0f; });
    Manager().PlayingGame();
    ASSERT_GT(PlayUntilDeath(), 0);
    PastTheHitStop();
    Frames(1);
    Continue();
    Frames(30);
    Manager().PauseGame();
    Frames(1);
    Manager().UnPauseGame();
    int frames = FramesUntil([&] { return !Ball().IsFlashing(); }, 200);
    // 30 frames before the pause and the paused one make 31, so the first protection blinks on
    // through a pause and ends after its own 68 frames, 37 after the resume.
    EXPECT_EQ(31 + frames, 17 * 4) << "the first protection's end clears the flag";
    // The second one goes on blinking for its own time.
    int blinking = FramesUntil([&] { return !ModelShown(); }, 10);
    EXPECT_GT(blinking, 0);
}

TEST_F(HazardTest, MagnetModeCountsDownThroughPausesAndSpinsItsRing) {
    LoadBareBand();
    Manager().PlayingGame();
    Ball().EnableMagnetMode();
    float angle = Ball().magnet->EulerAngles().y;
    Frames(60);
    // 60 frames are one second, in which the ring turns 250 degrees; the tolerance is one frame's
    // turn, about 4.2 degrees.
    EXPECT_NEAR(Ball().magnet->EulerAngles().y - angle, 250.0f, 250.0f * Dt);
    Manager().PauseGame();
    int frames = FramesUntil([&] { return !Ball().IsOnMagnetMode(); }, 400);
    // 5 s are 300 frames. 60 passed before the pause, so about 240 must pass during it.
    EXPECT_NEAR(60 + frames, 300, 1);
    EXPECT_FALSE(Ball().magnet->ActiveSelf());
}

// The ring is the magnet's clock: all twelve blocks at the start, fewer as the 5 s run out, and
// all of them again for the next magnet.
TEST_F(HazardTest, TheMagnetRingLosesItsBlocksAsMagnetModeRunsOut) {
    LoadBareBand();
    Manager().PlayingGame();
    auto shownBlocks = [&] {
        int shown = 0;
        for (const Engine::GameObject* block : Ball().magnet->Children()) {
            shown += block->ActiveSelf() ? 1 : 0;
        }
        return shown;
    };
    // The second round shows that a new magnet brings back the blocks the first one lost.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Ball().EnableMagnetMode();
        EXPECT_EQ(shownBlocks(), 12);
        // 2.5 s of 5 are left, so 12 * 2.5 / 5 = 6 blocks.
        Frames(150);  // half of the 5 s
        EXPECT_EQ(shownBlocks(), 6);
        // After 285 frames 0.25 s are left, which is 12 * 0.25 / 5 = 0.6 of a block. It still
        // shows as one, so the ring is not empty while the mode runs.
        Frames(135);  // a quarter second left
        EXPECT_EQ(shownBlocks(), 1);
        // Lets the mode run out, so the next round starts from a finished magnet and not from a
        // renewed one.
        FramesUntil([&] { return !Ball().IsOnMagnetMode(); }, 60);
    }
}

}  // namespace
