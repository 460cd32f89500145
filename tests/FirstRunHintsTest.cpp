#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UIRect.h"
#include "engine/KeyValueStore.h"
#include "screens/FirstRunHints.h"
#include "tests/GameplayTestSupport.h"

namespace {

class FirstRunHintsTest : public GameplayTest {
protected:
    // A plain band with still obstacles on a third of its platforms.
    void Start(float gapChance) {
        LevelData band = PlainBand(60, gapChance);
        band.ObstacleData.ObstacleFrequency = 0.3f;
        Load([=](GameManager& manager) { manager.levelsData = {band}; });
        Frames(1);
        hints = Runtime().ActiveScene().Find("FirstRunHints")->GetComponent<FirstRunHints>();
        Manager().PlayingGame();
    }
    // Frames until the hint is `hint`, at most `limit`; whether it came.
    bool FramesUntilHint(FirstRunHints::Hint hint, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (hints->Shown() == hint) {
                return true;
            }
            Frames(1);
        }
        return hints->Shown() == hint;
    }
    std::string Caption() const { return hints->captionTxt->text; }

    FirstRunHints* hints = nullptr;
};

TEST_F(FirstRunHintsTest, AFirstRunShowsTheSidewaysSwipeBeforeAnObstacleUntilTheBallChangesLane) {
    Start(0.0f);
    ASSERT_TRUE(FramesUntilHint(FirstRunHints::Hint::Lane, 600));
    EXPECT_TRUE(hints->hintUI->ActiveInHierarchy());
    EXPECT_EQ(Caption(), "Swipe sideways to change lane");
    EXPECT_FALSE(Engine::Store::HasKey(FirstRunHints::LaneHint_PPK));
    Swipe(0.0f, 0.0f, 1.0f, 0.0f);
    Frames(30);
    EXPECT_EQ(Engine::Store::GetInt(FirstRunHints::LaneHint_PPK, 0), 1);
    EXPECT_NE(hints->Shown(), FirstRunHints::Hint::Lane);
    EXPECT_FALSE(FramesUntilHint(FirstRunHints::Hint::Lane, 300)) << "learned once, never shown again";
}

// The words stand over the sky, above the far end of the track and what stands on it, so they
// never hide the obstacle or the gap they are about.
TEST_F(FirstRunHintsTest, TheHintsWordsLeaveTheTrackAheadInSight) {
    Start(0.0f);
    ASSERT_TRUE(FramesUntilHint(FirstRunHints::Hint::Lane, 600));
    Engine::UIRect::Rect band = hints->captionTxt->Owner().Parent()->GetComponent<Engine::UIRect>()->CanvasRect();
    // The near and the far end of what the hint may be about, and the last platform laid.
    float ballZ = Ball().Owner().Position().z;
    for (float z : {ballZ + hints->leadDistance, Manager().NextPlatformPos().z}) {
        for (float x : {-3.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "z " << z << ", x " << x);
            Engine::Vec3 top = Engine::Camera::Main()->WorldToScreenPoint({x, 1.5f, z});
            EXPECT_GT(band.y, top.y);
        }
    }
}

TEST_F(FirstRunHintsTest, AGapAheadShowsTheUpwardSwipeUntilTheBallJumps) {
    Engine::Store::SetInt(FirstRunHints::LaneHint_PPK, 1);
    Start(1.0f);
    ASSERT_TRUE(FramesUntilHint(FirstRunHints::Hint::Jump, 600));
    EXPECT_EQ(Caption(), "Swipe up to jump");
    Swipe(0.0f, 0.0f, 0.0f, 1.0f);
    Frames(20);
    EXPECT_EQ(Engine::Store::GetInt(FirstRunHints::JumpHint_PPK, 0), 1);
    EXPECT_EQ(hints->Shown(), FirstRunHints::Hint::None);
}

TEST_F(FirstRunHintsTest, APlayerWhoHasDoneBothSeesNoHint) {
    Engine::Store::SetInt(FirstRunHints::LaneHint_PPK, 1);
    Engine::Store::SetInt(FirstRunHints::JumpHint_PPK, 1);
    Start(0.5f);
    EXPECT_FALSE(FramesUntilHint(FirstRunHints::Hint::Lane, 400));
    EXPECT_FALSE(hints->hintUI->ActiveInHierarchy());
}

TEST_F(FirstRunHintsTest, TheDesktopNamesTheKeysAndNoHintShowsOutsideARun) {
    FirstRunHints::NameKeys(true);
    Start(0.0f);
    ASSERT_TRUE(FramesUntilHint(FirstRunHints::Hint::Lane, 600));
    EXPECT_EQ(Caption(), "Swipe sideways, or Left / Right");
    Manager().PauseGame();
    Frames(1);
    EXPECT_FALSE(hints->hintUI->ActiveInHierarchy());
}

}  // namespace
