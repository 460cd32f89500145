/*
 * Drives the game scene through its screens on the headless platform and checks what a player
 * would see, hear and trigger. A test loads a scene, taps buttons or calls the manager directly,
 * runs a number of frames, and then compares panels, texts, sounds, stored values and announced
 * states. Time is counted in frames at 60 a second, so delays are often bracketed by a check just
 * before and one just after. Scene reloads, the store and the game's statics outlive a single
 * load, so tests that loop over cases reset what the next case must not inherit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/VidoraStandIn.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "screens/NumberText.h"
#include "screens/RewardedCoinsController.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"
#include "tests/GameplayTestSupport.h"

namespace {

// The game scene with its screens, a plain track without gaps unless asked.
class ScreensTest : public GameplayTest {
protected:
    // A testing level of 0 leaves the start level to the stored progress; another value starts the
    // run at that level. A gap chance of 1 is how tests bring about a death without steering the
    // ball.
    void LoadPlain(float gapChance = 0.0f, int testingLevel = 0) {
        Load([=](GameManager& manager) {
            manager.levelsData = {PlainBand(60, gapChance)};
            manager.testingLevel = testingLevel;
        });
        Frames(1);
    }
    // Looked up at each call, so a test can go on using it after a scene load or a second manager
    // has changed the instance.
    UIManager& Ui() { return *UIManager::Instance(); }
    // Looks at the object's own switch and not at its parents. Tests that care whether a parent
    // hides the object ask ActiveInHierarchy instead.
    static bool Shown(const Engine::GameObject* object) { return object->ActiveSelf(); }

    // Which of the four phases' panels are shown, as "endGame gameplay revive".
    std::string Panels() {
        std::string shown;
        for (const Engine::GameObject* panel : {Ui().endGameUI, Ui().gameplayUI, Ui().reviveUI}) {
            shown += Shown(panel) ? '1' : '0';
        }
        return shown;
    }

    // How often the sound called `name` was started since the audio event `from`.
    int SoundsPlayed(const char* name, size_t from) {
        int played = 0;
        for (size_t i = from; i < host.App().Audio().Count(); ++i) {
            const Engine::AudioEvent& event = host.App().Audio().At(i);
            played += event.kind == Engine::AudioEvent::Kind::OneShot && event.clip->name == name ? 1 : 0;
        }
        return played;
    }

    // Frames until the game state is `state`, at most `limit`; the count run.
    int FramesUntil(GameState state, int limit) {
        int frames = 0;
        while (Manager().GetGameState() != state && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

// Fields carry no leading zeros, and fractions of a second are cut off, not rounded: one tick less
// than a second still reads 0:0:0. The first case is 26 hours, of which the 24 of a whole day drop
// out and 2 remain.
TEST(NumberTextTest, WritesPlainDecimalsAndCountdowns) {
    constexpr int64_t Second = Engine::TicksPerSecond;
    struct Case {
        int64_t span;
        const char* expected;
    };
    const Case cases[] = {
        {((24 + 2) * 3600 + 5 * 60 + 7) * Second, "2:5:7"},  // whole days are not shown
        {9 * Second, "0:0:9"},
        {9 * Second + Second / 2, "0:0:9"},
        {(23 * 3600 + 59 * 60 + 59) * Second, "23:59:59"},
        {Second - 1, "0:0:0"},
    };
    // Starts with other text, so a setter that appended instead of replacing would fail on the
    // first case.
    std::string text = "previous";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetCountdownText(text, c.span);
        EXPECT_EQ(text, c.expected);
    }
    // The lowest 32-bit value has no positive counterpart in 32 bits, so it catches a conversion
    // that simply flips the sign.
    SetDecimalText(text, -2147483648LL);
    EXPECT_EQ(text, "-2147483648");
    SetDecimalText(text, 0);
    EXPECT_EQ(text, "0");
    // Appending keeps the "0" set just before, hence "012".
    AppendDecimalText(text, 12);
    EXPECT_EQ(text, "012");
}

TEST_F(ScreensTest, TheStartScreenShowsTitleAndPlayOnly) {
    LoadPlain();
    EXPECT_EQ(Panels(), "100");
    EXPECT_TRUE(Shown(Ui().playBtn));
    EXPECT_TRUE(Shown(&Ui().gameNameTxt->Owner()));
    EXPECT_EQ(Ui().gameNameTxt->text, "Rollway");
    for (const Engine::GameObject* hidden : {Ui().restartBtn, Ui().shareBtn, Ui().freeCoinsBtn, &Ui().dailyRewardBtn->Owner(),
                                             &Ui().shareImage->Owner(), &Ui().panelImage->Owner(),
                                             &Ui().unPauseCountDownTxt->Owner(), &Ui().rewardedCoinsControl->Owner()}) {
        SCOPED_TRACE(hidden->Name());
        EXPECT_FALSE(Shown(hidden));
    }
    EXPECT_EQ(Manager().GetGameState(), GameState::Prepare);
}

TEST_F(ScreensTest, PlayShowsTheGameplayPanelWithTheLevel) {
    LoadPlain(0.0f, 12);
    Tap(*Ui().playBtn);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_EQ(Panels(), "010");
    EXPECT_EQ(Ui().levelTxt->text, "Level: 12");
    EXPECT_TRUE(Shown(Ui().pauseBtn));
    EXPECT_FALSE(Shown(Ui().unPauseBtn));
}

// The countdown shows each of its four digits for a second, so play resumes after 4 * 60 = 240
// frames, with one frame of tolerance for summed frame times.
TEST_F(ScreensTest, ResumeCountsThreeTwoOneZeroAndPlaysFourSecondsAfterThePress) {
    LoadPlain();
    Tap(*Ui().playBtn);
    Tap(*Ui().pauseBtn);
    EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
    EXPECT_FALSE(Shown(Ui().pauseBtn));
    EXPECT_TRUE(Shown(Ui().unPauseBtn));
    EXPECT_EQ(Panels(), "010");

    // A wrong text is planted so that the "Level: 1" checked at the end must have been written
    // anew on resuming.
    Ui().levelTxt->text = "stale";
    Tap(*Ui().unPauseBtn);  // pressed in the second frame of the tap
    EXPECT_TRUE(Shown(Ui().pauseBtn));
    EXPECT_FALSE(Shown(Ui().unPauseBtn));
    EXPECT_TRUE(Shown(&Ui().unPauseCountDownTxt->Owner()));
    EXPECT_FLOAT_EQ(Ui().panelImage->color.a, 0.65f);
    // Starts with the digit shown right after the press, then adds a text only when it differs
    // from the last one, so 240 frames shrink to four entries.
    std::vector<std::string> digits{Ui().unPauseCountDownTxt->text};
    int frames = 0;
    while (Manager().GetGameState() == GameState::Pause && frames < 400) {
        Frames(1);
        ++frames;
        // Once the countdown is hidden its text no longer counts as something shown.
        if (Ui().unPauseCountDownTxt->Owner().ActiveSelf() && Ui().unPauseCountDownTxt->text != digits.back()) {
            digits.push_back(Ui().unPauseCountDownTxt->text);
        }
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_NEAR(frames, 240, 1);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Shown(&Ui().unPauseCountDownTxt->Owner()));
    EXPECT_FALSE(Shown(&Ui().panelImage->Owner()));
    EXPECT_EQ(Ui().levelTxt->text, "Level: 1");
}

TEST_F(ScreensTest, AGameOverShowsTheGameOverPanelASecondLaterWithTheShot) {
    LoadPlain(1.0f);
    Tap(*Ui().playBtn);
    FramesUntil(GameState::GameOver, 900);
    ASSERT_EQ(Manager().GetGameState(), GameState::GameOver);
    // 58 frames are just short of a second and 61 just past it, so the two checks together pin the
    // delay.
    Frames(58);
    EXPECT_EQ(Panels(), "010");
    Frames(3);
    EXPECT_EQ(Panels(), "100");
    EXPECT_FALSE(Shown(&Ui().gameNameTxt->Owner()));
    EXPECT_FALSE(Shown(Ui().playBtn));
    for (const Engine::GameObject* shown : {Ui().restartBtn, Ui().shareBtn, &Ui().dailyRewardBtn->Owner(), &Ui().shareImage->Owner()}) {
        SCOPED_TRACE(shown->Name());
        EXPECT_TRUE(Shown(shown));
    }
    // No rewarded video is ever ready yet.
    EXPECT_FALSE(Shown(Ui().freeCoinsBtn));
    ASSERT_NE(Ui().shareImage->texture, nullptr);
    EXPECT_FALSE(Ui().shareImage->texture->Empty());
    // One picture is taken for the whole game over, not one per frame while the panel waits.
    EXPECT_EQ(host.App().Capture().CaptureCount(), 1);
}

// Runs with a fresh store at level 1 and at a later checkpoint. Statics and store are cleared
// first, as the second turn would otherwise start from what the first left behind.
TEST_F(ScreensTest, TheStartScreenShowsTheLevelTheNextRunStartsAt) {
    for (int stored : {1, 21}) {
        SCOPED_TRACE(stored);
        GameStatics::ResetAll();
        Runtime().Store().DeleteAll();
        Engine::Store::SetInt(GameManager::MaxPassedLevel_PPK, stored);
        LoadPlain();
        EXPECT_TRUE(Ui().startLevelTxt->Owner().ActiveInHierarchy());
        EXPECT_EQ(Ui().startLevelTxt->text, "Level " + std::to_string(stored));
    }
}

// A short track of 12 lets the run reach the finish wall without steering, well within the 3000
// frames allowed.
TEST_F(ScreensTest, TheProgressBarFillsTowardsTheFinishWallAndNeverRunsBack) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(12, 0.0f)}; });
    Frames(1);
    Manager().PlayingGame();
    EXPECT_EQ(Ui().levelProgressImg->fillAmount, 0.0f);
    float last = 0.0f;
    bool ran = true;
    for (int i = 0; i < 3000 && Manager().GetGameState() == GameState::Playing; ++i) {
        Frames(1);
        // The frame that passes the level sets the bar to 1. Leaving before it is read keeps
        // `last` as the final value during play, which is what the 0.95 below is about.
        if (Manager().GetGameState() != GameState::Playing) {
            break;
        }
        float fill = Ui().levelProgressImg->fillAmount;
        // The result is gathered over the run and checked once, so a faulty bar gives one failure
        // and not one for each frame.
        ran = ran && fill >= last;
        last = fill;
    }
    ASSERT_EQ(Manager().GetGameState(), GameState::PassLevel);
    EXPECT_TRUE(ran) << "the bar ran back";
    EXPECT_GT(last, 0.95f) << "nearly full as the ball meets the wall";
    EXPECT_EQ(Ui().levelProgressImg->fillAmount, 1.0f);
}

// Plays one run over two levels: 3 coins on the first and 4 on the second must add up to 7, so the
// run's count has to survive the scene load between them.
TEST_F(ScreensTest, TheGameOverPanelTellsTheLevelTheBestAndTheCoinsOfTheRun) {
    LoadPlain();
    Tap(*Ui().playBtn);
    ZarvoGames::CoinManager::Instance()->AddCoins(3);
    Manager().PassLevel();  // level 1 is no checkpoint: the next game over goes back to it
    // Passing a level reloads the scene after a fade. The wait ends as soon as the load count
    // leaves 1 and gives up after 90 frames.
    for (int i = 0; i < 90 && Runtime().SceneLoadCount() == 1; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Runtime().SceneLoadCount(), 2u);
    Frames(1);
    ASSERT_EQ(GameManager::CurrentLevel(), 2);
    ZarvoGames::CoinManager::Instance()->AddCoins(4);
    // Marked before the game over, so the sound counts below cover this panel alone.
    size_t audioMark = host.App().Audio().Count();
    Manager().GameOver();
    // The summary belongs to the panel that comes a second later, so it must not show in the frame
    // of the game over itself.
    EXPECT_FALSE(Ui().runSummaryUI->ActiveInHierarchy());
    Frames(61);
    ASSERT_TRUE(Ui().runSummaryUI->ActiveInHierarchy());
    EXPECT_EQ(SoundsPlayed("newBest", audioMark), 1) << "the record is heard as it shows";
    EXPECT_EQ(Ui().reachedLevelTxt->text, "2");
    EXPECT_EQ(Ui().bestLevelTxt->text, "2");
    EXPECT_EQ(Ui().bestLevelCaptionTxt->text, "NEW BEST!");
    EXPECT_TRUE(Ui().newBestBurst->ActiveInHierarchy());
    EXPECT_EQ(Ui().runCoinsTxt->text, "7") << "the coins of both levels of the run";
    EXPECT_TRUE(Ui().nextRunTxt->Owner().ActiveInHierarchy());
    EXPECT_EQ(Ui().nextRunTxt->text, "Next run: level 1");
    // The new record is also in the store, not just on the panel.
    EXPECT_EQ(Engine::Store::GetInt(GameManager::BestLevel_PPK, 0), 2);
    EXPECT_FALSE(Ui().startLevelTxt->Owner().ActiveInHierarchy());
    Frames(120);
    EXPECT_EQ(SoundsPlayed("newBest", audioMark), 1) << "once, not while the burst turns";
}

// Without a stored best the checkpoint stands in for it: 41 is shown, yet nothing is written. A
// testing level of 9 beats the best of 3 but must neither show nor store as a record.
TEST_F(ScreensTest, AGameOverBelowTheBestIsNoNewBestAndAtTheCheckpointSaysNothingOfTheNextRun) {
    struct Case {
        const char* name;
        int checkpoint;
        int best;  // 0: not stored, as in a store from before the best was kept
        int testingLevel;
        const char* bestShown;
        int bestStored;
    };
    const Case cases[] = {
        {"a best above the checkpoint", 41, 50, 0, "50", 50},
        {"no best stored yet", 41, 0, 0, "41", 0},
        {"a testing level above the best is no record", 1, 3, 9, "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        Runtime().Store().DeleteAll();
        Engine::Store::SetInt(GameManager::MaxPassedLevel_PPK, c.checkpoint);
        // A best of 0 leaves the key out of the store altogether, so the game meets a missing
        // value and not a stored zero.
        if (c.best != 0) {
            Engine::Store::SetInt(GameManager::BestLevel_PPK, c.best);
        }
        LoadPlain(0.0f, c.testingLevel);
        Tap(*Ui().playBtn);
        size_t audioMark = host.App().Audio().Count();
        Manager().GameOver();
        Frames(61);
        ASSERT_TRUE(Ui().runSummaryUI->ActiveInHierarchy());
        EXPECT_EQ(SoundsPlayed("newBest", audioMark), 0);
        EXPECT_EQ(Ui().bestLevelTxt->text, c.bestShown);
        EXPECT_EQ(Ui().bestLevelCaptionTxt->text, "BEST");
        EXPECT_FALSE(Ui().newBestBurst->ActiveInHierarchy());
        EXPECT_EQ(Engine::Store::GetInt(GameManager::BestLevel_PPK, 0), c.bestStored);
        // With the testing level the run was at 9 and the next starts at checkpoint 1, which the
        // panel tells. In the other cases both are 41 and the line stays hidden.
        EXPECT_EQ(Ui().nextRunTxt->Owner().ActiveInHierarchy(), c.testingLevel != 0)
            << "a testing level goes back to the checkpoint";
    }
}

TEST_F(ScreensTest, PauseDimsTheSceneUnderItsTitleAndABigResumeButton) {
    LoadPlain();
    Tap(*Ui().playBtn);
    EXPECT_FALSE(Ui().pausedUI->ActiveInHierarchy());
    Tap(*Ui().pauseBtn);
    ASSERT_EQ(Manager().GetGameState(), GameState::Pause);
    EXPECT_TRUE(Ui().pausedUI->ActiveInHierarchy());
    EXPECT_EQ(Ui().pausedUI->FindChild("Title")->GetComponent<Engine::UIText>()->text, "Paused");
    // Sizes are in canvas units, so the minimum does not depend on the window's resolution.
    Engine::UIRect::Rect resume = Ui().unPauseBtn->GetComponent<Engine::UIRect>()->CanvasRect();
    EXPECT_GE(resume.width, 500.0f);
    EXPECT_GE(resume.height, 180.0f);
    Tap(*Ui().unPauseBtn);
    EXPECT_FALSE(Ui().pausedUI->ActiveInHierarchy()) << "the countdown's own panel takes over";
    EXPECT_TRUE(Shown(&Ui().unPauseCountDownTxt->Owner()));
}

// The pause panel's colour is the reference for the others. The veil of the end screen is one
// object with two looks: lighter at the start, and equal to the others only after a game over.
TEST_F(ScreensTest, ThePanelsThatCoverTheScreenDimItAlike) {
    LoadPlain();
    Tap(*Ui().playBtn);
    Engine::Rgba dim = Ui().pausedUI->GetComponent<Engine::UIImage>()->color;
    EXPECT_EQ(Ui().reviveUI->GetComponent<Engine::UIImage>()->color, dim);
    EXPECT_EQ(Ui().rewardedCoinsControl->Owner().GetComponent<Engine::UIImage>()->color, dim);
    EXPECT_NE(Ui().endGameVeil->color, dim) << "the start screen lets the ball show";
    Manager().GameOver();
    Frames(61);
    EXPECT_EQ(Ui().endGameVeil->color, dim);
}

TEST_F(ScreensTest, APassedLevelShowsItsCardWithItsCoinsThenTheNextLevelsCard) {
    LoadPlain();
    // If these were counted, the card would end at +16 instead of +12.
    ZarvoGames::CoinManager::Instance()->AddCoins(4);  // before the run: not the level's
    Tap(*Ui().playBtn);
    EXPECT_FALSE(Ui().levelCardUI->ActiveInHierarchy());
    ZarvoGames::CoinManager::Instance()->AddCoins(12);
    Manager().PassLevel();
    ASSERT_TRUE(Ui().levelCardUI->ActiveInHierarchy());
    EXPECT_EQ(Ui().levelCardTitleTxt->text, "Level 1 complete");
    EXPECT_EQ(Ui().levelCardCoinsTxt->text, "+0 coins") << "counted in from nothing";
    // Half a second in, the number must be between its two ends, which shows that it counts up and
    // does not jump. After 45 frames it must have arrived.
    Frames(30);
    EXPECT_NE(Ui().levelCardCoinsTxt->text, "+0 coins");
    EXPECT_NE(Ui().levelCardCoinsTxt->text, "+12 coins");
    Frames(15);
    EXPECT_EQ(Ui().levelCardCoinsTxt->text, "+12 coins") << "all in before the fade ends";
    EXPECT_TRUE(Shown(&Ui().panelImage->Owner())) << "the card rides on the fade";
    for (int i = 0; i < 90 && Runtime().SceneLoadCount() == 1; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Runtime().SceneLoadCount(), 2u);
    Frames(1);
    ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
    ASSERT_TRUE(Ui().levelCardUI->ActiveInHierarchy());
    EXPECT_EQ(Ui().levelCardTitleTxt->text, "Level 2");
    // The coins line is hidden on the card of the new level, which is why the title is then
    // measured against the middle of its band.
    EXPECT_FALSE(Ui().levelCardCoinsTxt->Owner().ActiveInHierarchy());
    Engine::UIRect::Rect title = Ui().levelCardTitleTxt->Owner().GetComponent<Engine::UIRect>()->CanvasRect();
    Engine::UIRect::Rect band = Ui().levelCardTitleTxt->Owner().Parent()->GetComponent<Engine::UIRect>()->CanvasRect();
    EXPECT_FLOAT_EQ(title.y + title.height * 0.5f, band.y + band.height * 0.5f) << "alone, the title stands in the band's middle";
    // Brackets the card's time on screen: still up after 70 more frames, gone 5 frames later.
    Frames(70);
    EXPECT_TRUE(Ui().levelCardUI->ActiveInHierarchy());
    Frames(5);
    EXPECT_FALSE(Ui().levelCardUI->ActiveInHierarchy()) << "a short card";
}

// The card announces a level reached by passing the one before, so a run begun from the start
// screen must not show it.
TEST_F(ScreensTest, AFreshRunShowsNoLevelCard) {
    LoadPlain();
    Tap(*Ui().playBtn);
    Frames(2);
    EXPECT_FALSE(Ui().levelCardUI->ActiveInHierarchy());
}

// A restart loads the scene again, which would normally open on the start screen in the Prepare
// state. One frame after the load the game must already be playing.
TEST_F(ScreensTest, RestartSkipsTheStartScreenAndPlaysAtOnce) {
    LoadPlain(1.0f);
    Tap(*Ui().playBtn);
    FramesUntil(GameState::GameOver, 900);
    Frames(61);
    Tap(*Ui().restartBtn);
    for (int i = 0; i < 60 && Runtime().SceneLoadCount() == 1; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Runtime().SceneLoadCount(), 2u);
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_EQ(Panels(), "010");
    EXPECT_EQ(announced.back(), GameState::Playing);
}

TEST_F(ScreensTest, TheReviveCountdownRunsTheFillDownThenEndsTheRun) {
    LoadPlain();
    Tap(*Ui().playBtn);
    Manager().Revive();
    // The offer comes about a second after the call. It is looked for frame by frame from here,
    // because the fills below have to begin with the first frame it shows.
    Frames(58);
    EXPECT_FALSE(Shown(Ui().reviveUI));
    int frames = 0;
    while (!Shown(Ui().reviveUI) && frames < 10) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Shown(Ui().reviveUI));
    EXPECT_EQ(Panels(), "011");
    // The first sample is taken before another frame runs; after that there is one for each frame,
    // the last being that of the game over.
    std::vector<float> fills{Ui().reviveCoverImg->fillAmount};
    while (Manager().GetGameState() == GameState::Revive && fills.size() < 400) {
        Frames(1);
        fills.push_back(Ui().reviveCoverImg->fillAmount);
    }
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    // Four seconds at 60 frames a second, falling by 1/240 a frame, and the game over one
    // frame after the fill reached 0.
    ASSERT_GE(fills.size(), 240u);
    // After 120 of 240 steps the fill is 1 - 120/240 = 0.5.
    EXPECT_NEAR(fills[120], 0.5f, 0.01f);
    EXPECT_EQ(fills[fills.size() - 1], 0.0f);
    // The fill reaches 0 in the second last sample and the run ends in the last, so the one before
    // those two must still be above 0.
    EXPECT_GT(fills[fills.size() - 3], 0.0f);
    // One starting sample, 240 steps down and the frame of the game over make 242.
    EXPECT_NEAR(static_cast<float>(fills.size()), 242.0f, 1.0f);
    for (size_t i = 1; i + 1 < fills.size(); ++i) {
        EXPECT_LE(fills[i], fills[i - 1]);
    }
    EXPECT_FALSE(Shown(Ui().reviveUI));
}

// Pressing either button has to stop the countdown. If it ran on, it would reach 0 and end a
// revived run, or announce a skipped one as over a second time.
TEST_F(ScreensTest, ReviveAndSkipEndTheCountdownWithoutASecondGameOver) {
    struct Case {
        const char* button;
        GameState expected;
    };
    // The revive button's video is watched to the end, so the run goes on.
    host.App().Vidora().Settings().placements = {
        {"rewardedVideo", Engine::AdKind::Rewarded, {true, 0, 0.0}, {true, 1, Engine::AdShowEnd::Watched}}};
    for (const Case& c : {Case{"ReviveButton", GameState::Playing}, Case{"SkipButton", GameState::GameOver}}) {
        SCOPED_TRACE(c.button);
        // Both cases share one fixture, so the announcements and statics of the first are cleared
        // before the second loads its scene.
        announced.clear();
        ResetGameStatics();
        LoadPlain();
        Tap(*Ui().playBtn);
        Manager().Revive();
        Frames(62 + 120);  // the panel is up and half the time has run
        EXPECT_NEAR(Ui().reviveCoverImg->fillAmount, 0.5f, 0.02f);
        Tap(*Ui().reviveUI->FindChild(c.button));
        EXPECT_FALSE(Shown(Ui().reviveUI));
        float fill = Ui().reviveCoverImg->fillAmount;
        // Longer than the 240 frames of a full countdown, so one still running would have reached
        // its end by now. The unchanged fill shows that it stopped at the press.
        Frames(400);
        EXPECT_EQ(Ui().reviveCoverImg->fillAmount, fill);
        EXPECT_EQ(Manager().GetGameState(), c.expected);
        EXPECT_EQ(std::count(announced.begin(), announced.end(), GameState::GameOver),
                  c.expected == GameState::GameOver ? 1 : 0);
    }
}

// The gameplay panel stays up for a second after a death. Whatever is pressed on it then, and
// whatever calls the pause and resume handlers, the run stays over and the ball dead.
TEST_F(ScreensTest, NeitherPauseNorResumeBringsADeadBallBack) {
    LoadPlain(1.0f);
    Tap(*Ui().playBtn);
    // Waits on the ball and not on the game state, since the two differ for a while after a death
    // and this gap is what the test is after.
    for (int i = 0; i < 900 && Ball().GetPlayerState() != PlayerState::Die; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Ball().GetPlayerState(), PlayerState::Die);
    // The frame of the death: the run controller has not heard of it yet.
    ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_EQ(Panels(), "010");
    EXPECT_FALSE(Shown(Ui().pauseBtn));
    // The button is hidden, so its handler is called directly. The state must stay Playing and not
    // turn to Pause, or the coming game over could be lost.
    Ui().PauseBtn();
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Shown(Ui().unPauseBtn));
    PastTheHitStop();
    Frames(1);
    ASSERT_EQ(Manager().GetGameState(), GameState::GameOver);
    // With the run over, the handlers are tried on the screen manager first and then on the game
    // manager, so the guard cannot sit in the buttons alone.
    Ui().PauseBtn();
    Ui().UnPauseBtn();
    EXPECT_FALSE(Shown(&Ui().unPauseCountDownTxt->Owner()));
    Manager().PauseGame();
    Manager().UnPauseGame();
    // Longer than the four seconds of a resume countdown, so one started by mistake would have
    // ended in play.
    Frames(400);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Die);
    // The full list rules out a Pause, a second Playing and a second GameOver, even ones that
    // lasted less than a frame.
    EXPECT_EQ(announced, (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::GameOver}));
    EXPECT_EQ(host.App().Capture().CaptureCount(), 1);
    EXPECT_EQ(Panels(), "100");
}

// With a video ready a death offers the revive. Turned down, the run is over for good; taken,
// the run goes on with its pause button back.
TEST_F(ScreensTest, AfterTheReviveOfferOnlyTheReviveBringsTheBallBack) {
    host.App().Vidora().Settings().placements = {
        {"rewardedVideo", Engine::AdKind::Rewarded, {true, 0, 0.0}, {true, 1, Engine::AdShowEnd::Watched}}};
    for (const char* button : {"SkipButton", "ReviveButton"}) {
        SCOPED_TRACE(button);
        const bool revived = std::string(button) == "ReviveButton";
        announced.clear();
        // Needed because both buttons are tried in one fixture: the second run must not inherit
        // the revive or the announcements of the first.
        ResetGameStatics();
        LoadPlain(1.0f);
        Tap(*Ui().playBtn);
        FramesUntil(GameState::Revive, 900);
        ASSERT_EQ(Manager().GetGameState(), GameState::Revive);
        EXPECT_FALSE(Shown(Ui().pauseBtn));
        Frames(61);
        ASSERT_TRUE(Shown(Ui().reviveUI));
        Tap(*Ui().reviveUI->FindChild(button));
        // The two buttons part here: the revived run ends its turn with the continue below, and
        // what follows applies to the skipped offer.
        if (revived) {
            // Back in the run, the pause button came back with the ball and pauses as before.
            FramesUntil(GameState::Playing, 120);
            ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
            EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
            EXPECT_TRUE(Shown(Ui().pauseBtn));
            Tap(*Ui().pauseBtn);
            EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
            EXPECT_TRUE(Shown(Ui().unPauseBtn));
            continue;
        }
        // Pause and resume while the gameplay panel is still up behind the closing offer.
        Frames(5);
        Ui().PauseBtn();
        Ui().UnPauseBtn();
        // Long enough for a resume countdown of 240 frames to have run out, and for the game over
        // panel to replace the gameplay panel.
        Frames(300);
        EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
        EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Die);
        EXPECT_EQ(Panels(), "100");
        // One offer for one death: turning it down must not bring another, and the handlers called
        // above must not announce a pause.
        EXPECT_EQ(std::count(announced.begin(), announced.end(), GameState::Revive), 1);
        EXPECT_EQ(std::count(announced.begin(), announced.end(), GameState::Pause), 0);
    }
}

// Taps go to the place of a button, so the topmost panel there should receive them. The button
// beneath is checked to be active first, or a tap without effect would prove nothing.
TEST_F(ScreensTest, FullScreenPanelsTakeTheTapsMeantForTheButtonsBeneath) {
    LoadPlain();
    Tap(*Ui().playBtn);
    Manager().Revive();
    Frames(62);
    ASSERT_TRUE(Shown(Ui().reviveUI));
    ASSERT_TRUE(Ui().pauseBtn->ActiveInHierarchy());
    Tap(*Ui().pauseBtn);  // under the revive panel
    EXPECT_EQ(Manager().GetGameState(), GameState::Revive);
    EXPECT_TRUE(Shown(Ui().pauseBtn));

    Tap(*Ui().reviveUI->FindChild("SkipButton"));
    Frames(61);
    // Opened directly because the way to it on screen needs a rewarded video. The panel then
    // covers the restart button of the game over screen.
    Ui().StartReward(0.0f, 5);
    Frames(1);
    ASSERT_TRUE(Shown(&Ui().rewardedCoinsControl->Owner()));
    Tap(*Ui().restartBtn);  // under the reward panel
    Frames(30);
    // A restart that got through would load the scene and raise the count to 2.
    EXPECT_EQ(Runtime().SceneLoadCount(), 1u);
}

TEST_F(ScreensTest, TheFadeReachesFullOpacityAtOneSecondAndStays) {
    LoadPlain();
    // Starts with an odd colour and an alpha of 0.7, to show that the fade keeps red, green and
    // blue but begins its alpha again from 0.
    Ui().panelImage->color = {0.2f, 0.3f, 0.4f, 0.7f};
    Ui().FadeInPanel(1.0f);
    EXPECT_TRUE(Shown(&Ui().panelImage->Owner()));
    // The colour loses its alpha, and the first step runs at once with this frame's time.
    EXPECT_EQ(Ui().panelImage->color.r, 0.2f);
    EXPECT_NEAR(Ui().panelImage->color.a, 1.0f / 60.0f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(Ui().panelImage->color.a, 0.5f, 0.02f);
    // Goes on from the 30 frames already run, so the total can be held against 60.
    int frames = 30;
    while (Ui().panelImage->color.a < 1.0f && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    // Another second at full opacity: the alpha must neither pass 1 nor fall back.
    Frames(60);
    EXPECT_EQ(Ui().panelImage->color, (Engine::Rgba{0.2f, 0.3f, 0.4f, 1.0f}));
}

// Each switch is a pair of buttons of which one is shown. The one on show names the current state,
// and a tap on it flips both the pair and the setting in the sound manager.
TEST_F(ScreensTest, SwitchesShowTheStoredStateAndFlipIt) {
    LoadPlain();
    Frames(1);
    EXPECT_TRUE(Shown(Ui().soundOnBtn));
    EXPECT_FALSE(Shown(Ui().soundOffBtn));
    EXPECT_TRUE(Shown(Ui().musicOnBtn));
    EXPECT_FALSE(Shown(Ui().musicOffBtn));

    Tap(*Ui().endGameUI->FindChild("ServicesButtons")->FindChild("SettingsButton"));
    // Half a second lets the panels finish sliding before their positions are compared. Settings
    // comes to the centre while the services panel leaves by one reference width to the left;
    // going back mirrors this.
    Frames(30);
    EXPECT_EQ(Ui().settingAnim->Owner().LocalPosition(), (Engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Ui().servicesAnim->Owner().LocalPosition().x, -Engine::UIRect::ReferenceWidth);

    Tap(*Ui().soundOnBtn);
    Tap(*Ui().musicOnBtn);
    EXPECT_TRUE(Shown(Ui().soundOffBtn));
    EXPECT_FALSE(Shown(Ui().soundOnBtn));
    EXPECT_TRUE(Shown(Ui().musicOffBtn));
    EXPECT_FALSE(Shown(Ui().musicOnBtn));
    EXPECT_TRUE(ZarvoGames::SoundManager::Instance()->IsMuted());
    EXPECT_TRUE(ZarvoGames::SoundManager::Instance()->IsMusicOff());

    Tap(*Ui().settingAnim->Owner().FindChild("BackButton"));
    Frames(30);
    EXPECT_EQ(Ui().servicesAnim->Owner().LocalPosition(), (Engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Ui().settingAnim->Owner().LocalPosition().x, Engine::UIRect::ReferenceWidth);
}

TEST_F(ScreensTest, RateShareAndPostReachTheirServices) {
    LoadPlain();
    Tap(*Ui().endGameUI->FindChild("ServicesButtons")->FindChild("SettingsButton"));
    Frames(30);
    Tap(*Ui().settingAnim->Owner().FindChild("RateButton"));
    // The feed post goes with the share button, which the start screen does not show.
    Engine::GameObject& post = *Ui().shareBtn->FindChild("PostButton");
    EXPECT_FALSE(post.ActiveInHierarchy());
    Tap(*Ui().playBtn);
    Manager().GameOver();
    Frames(61);
    ASSERT_TRUE(post.ActiveInHierarchy());
    Tap(post);
    Tap(*Ui().shareBtn);
    const auto& urls = host.App().Urls().openedUrls;
    // The rate and post buttons each open an address, in the order they were tapped. The share
    // button goes through the sharing service and must not add a third.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], ZarvoGames::ShareManager::Instance()->AppUrl());
    EXPECT_EQ(urls[1], ZarvoGames::ShareManager::Instance()->FeedDialogAddress());
    const auto& shared = host.App().Sharing().shared;
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].subject, "Share Via");
}

TEST_F(ScreensTest, ASecondScreenManagerReplacesTheFirstAtOnce) {
    LoadPlain();
    UIManager* first = UIManager::Instance();
    // Taken before the second manager exists, because afterwards Instance() no longer leads to
    // this object.
    Engine::GameObject& firstObject = first->Owner();
    auto& second = Runtime().ActiveScene().CreateObject("Second").AddComponent<UIManager>();
    // No frame runs in between, so the first manager's object has to be destroyed while the second
    // is being added and not at the end of the frame.
    EXPECT_TRUE(firstObject.IsDestroyed());
    EXPECT_EQ(UIManager::Instance(), &second);
}

}  // namespace
