/*
 * Drives the character carousel by key actions and checks where the row stops, what an unlock
 * costs and which scene follows. An action goes to the controls; each frame then asks them for a
 * pointer state and steps the app with it, so the row is moved by ordinary drags. The balance has
 * to be stored and the character scene loaded before the first key.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/DesktopGameControls.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "scenes/CharacterScene.h"
#include "scenes/GameScenes.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"
#include "screens/CharacterScroller.h"
#include "services/CoinManager.h"
#include "tests/TestSupport.h"

namespace {

using Desktop::DesktopAction;

// The character scene as the desktop runs it: each frame takes the controls' pointer.
class CarouselKeysTest : public ::testing::Test {
protected:
    CarouselKeysTest() {
        GameStatics::ResetAll();
        RegisterGameScenes(host.Runtime());
    }

    // The balance is stored before the load, so the scene comes up with it. Two frames then pass
    // before a test sends a key.
    void Open(int coins = 0) {
        Engine::Store::SetInt(ZarvoGames::CoinManager::PPK_COINS, coins);
        host.Runtime().LoadSceneNow(SceneNames::Character);
        Run(2);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // With no drag waiting, the optional is empty and the frame gets an idle pointer, so a
            // glide already under way still moves on.
            host.App().Step(controls.SyntheticPointer(false).value_or(Engine::PointerState{}));
        }
    }
    // The default 60 frames cover a drag and its glide; Confirm and Pause need no glide, so those
    // calls pass 2.
    void Press(DesktopAction action, int frames = 60) {
        controls.OnAction(action);
        Run(frames);
    }
    // ActiveCarousel is null outside the character scene, so call this and Centred only while that
    // scene is active.
    CharacterScroller& Carousel() { return *CarouselKeys::ActiveCarousel(); }
    int Centred() { return Carousel().CurrentCharacter()->GetComponent<CharacterInfo>()->characterSequenceNumber; }
    const std::string& Scene() { return host.Runtime().ActiveScene().Name(); }

    HeadlessFixture host;
    DesktopGameControls controls;
};

TEST_F(CarouselKeysTest, LeftAndRightDragTheRowOneCharacterPerPressOntoTheCentre) {
    Open();
    struct Step {
        DesktopAction key;
        int centred;
    };
    // Left at the first character drags the row but glides back to it.
    const Step steps[] = {{DesktopAction::StepRight, 1}, {DesktopAction::StepRight, 2}, {DesktopAction::StepLeft, 1},
                          {DesktopAction::StepLeft, 0},  {DesktopAction::StepLeft, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.centred);
        Press(step.key);
        EXPECT_EQ(Centred(), step.centred);
        EXPECT_NEAR(Carousel().CurrentCharacter()->Position().x, 0.0f, 1e-4f);
        EXPECT_TRUE(Carousel().IsCurrentCharRotating());
    }
}

TEST_F(CarouselKeysTest, PressesMadeDuringAGlideWaitAndEachLandsOnACharacter) {
    Open();
    controls.OnAction(DesktopAction::StepRight);
    controls.OnAction(DesktopAction::StepRight);
    controls.OnAction(DesktopAction::StepRight);
    // Three presses are waiting at once, so the run is longer than for one; reading the row
    // earlier could catch it between characters.
    Run(120);
    EXPECT_EQ(Centred(), 3);
    EXPECT_NEAR(Carousel().CurrentCharacter()->Position().x, 0.0f, 1e-4f);
    EXPECT_FALSE(controls.SyntheticPointer(false).has_value()) << "nothing left to drag";
}

TEST_F(CarouselKeysTest, EnterUnlocksWhatTheBalanceCoversThenSelectsItAndEscapeGoesBack) {
    Open(100);
    Press(DesktopAction::StepRight);
    Press(DesktopAction::StepRight);
    ASSERT_EQ(Centred(), 2);
    ASSERT_FALSE(Carousel().CurrentCharacter()->GetComponent<CharacterInfo>()->IsUnlocked());
    // The first Confirm only unlocks: 100 coins drop to 40, a price of 60, and the scene stays.
    // The second finds the character unlocked, selects it and moves to gameplay.
    Press(DesktopAction::Confirm, 2);
    EXPECT_TRUE(Carousel().CurrentCharacter()->GetComponent<CharacterInfo>()->IsUnlocked());
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), 40);
    EXPECT_EQ(Scene(), SceneNames::Character);
    Press(DesktopAction::Confirm, 2);
    EXPECT_EQ(Scene(), SceneNames::Gameplay);
    EXPECT_EQ(CharacterManager::Instance()->SelectedIndex(), 2);

    host.Runtime().LoadSceneNow(SceneNames::Character);
    Run(2);
    EXPECT_EQ(Centred(), 2);
    Press(DesktopAction::StepRight);
    Press(DesktopAction::Pause, 2);
    EXPECT_EQ(Scene(), SceneNames::Gameplay);
    EXPECT_EQ(CharacterManager::Instance()->SelectedIndex(), 2) << "back stores nothing";
}

TEST_F(CarouselKeysTest, EnterOnALockedCharacterAboveTheBalanceDoesNothing) {
    // Character 2 costs 60, as the unlock test shows, so 10 coins cannot cover it.
    Open(10);
    Press(DesktopAction::StepRight);
    Press(DesktopAction::StepRight);
    Press(DesktopAction::Confirm, 2);
    EXPECT_FALSE(Carousel().CurrentCharacter()->GetComponent<CharacterInfo>()->IsUnlocked());
    EXPECT_EQ(Scene(), SceneNames::Character);
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), 10);
}

TEST_F(CarouselKeysTest, OutsideTheCharacterSceneTheKeysAreNotTheCarousels) {
    host.Runtime().LoadSceneNow(SceneNames::Gameplay);
    Run(2);
    CarouselKeys keys;
    EXPECT_EQ(CarouselKeys::ActiveCarousel(), nullptr);
    // False hands the key back to the caller, so it can still mean something else in this scene.
    EXPECT_FALSE(keys.OnAction(DesktopAction::StepRight));
    EXPECT_FALSE(keys.NextPointer().has_value());
}

}  // namespace
