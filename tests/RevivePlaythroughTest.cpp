/*
 * Plays whole runs in which nobody steers, so the ball dies by itself, and follows what the game
 * offers afterwards. A scripted video provider decides the outcome: a watched video returns the
 * run to Playing once, one closed early leads to GameOver, and with none ready the Revive state is
 * skipped. The tests advance frame by frame, tap real buttons, and check game state, announced
 * states, provider calls, sounds and coins.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/RecordingAudioOutput.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "tests/AdsTestSupport.h"

namespace {

using Engine::AdShowEnd;
using ZarvoGames::AdManager;

class RevivePlaythroughTest : public AdsTest {
protected:
    // A track with gaps, a rewarded video from Vidora that plays for half a second, the run
    // started with the play button.
    void StartRun(AdShowEnd videoEnd) {
        // The script has to be in place before the scene loads and the run starts, so that the
        // video is ready when the ball dies.
        Engine::Vidora::StandInSdk::Script script = VidoraReady(videoEnd);
        script.placements[1].show.frames = 30;
        Vidora().Settings() = script;
        LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::VIDORA}; }, 1.0f);
        Tap(*UIManager::Instance()->playBtn);
        ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
    }
    // Returns the frames it took, or the limit on a timeout. Reaching the state on the very last
    // allowed frame also returns the limit, so callers assert a result strictly below it.
    int FramesUntil(GameState state, int limit) {
        int frames = 0;
        while (Manager().GetGameState() != state && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // Counts announcements over the whole test, not the current state, so it shows a state that
    // was entered and left again or entered twice.
    int Count(GameState state) const { return static_cast<int>(std::count(announced.begin(), announced.end(), state)); }
};

TEST_F(RevivePlaythroughTest, AWatchedVideoRevivesOnceAndTheNextDeathEndsTheRunWithoutAnAdCheck) {
    StartRun(AdShowEnd::Watched);
    int queries = Vidora().ReadyQueries();
    ASSERT_LT(FramesUntil(GameState::Revive, 60 * 20), 60 * 20);
    // The first death asks the provider for readiness exactly once, measured against the count
    // taken after the run started.
    EXPECT_EQ(Vidora().ReadyQueries(), queries + 1);
    // Slightly more than one second at 60 frames a second, enough for the delayed panel to be
    // showing before its button is tapped.
    Frames(62);
    Engine::GameObject* panel = UIManager::Instance()->reviveUI;
    ASSERT_TRUE(panel->ActiveSelf());
    // Marks the end of the audio log so the loop below ignores sounds played before the revival.
    size_t audioMark = host.App().Audio().Count();
    Tap(*panel->FindChild("ReviveButton"));
    EXPECT_FALSE(panel->ActiveSelf());
    ASSERT_LT(FramesUntil(GameState::Playing, 120), 120);
    EXPECT_EQ(VidoraCalls("Show rewardedVideo"), 1);
    int revivedSounds = 0;
    for (size_t i = audioMark; i < host.App().Audio().Count(); ++i) {
        const Engine::AudioEvent& event = host.App().Audio().At(i);
        revivedSounds += event.kind == Engine::AudioEvent::Kind::OneShot && event.clip->name == "revived" ? 1 : 0;
    }
    EXPECT_EQ(revivedSounds, 1) << "the return to play is heard";
    EXPECT_TRUE(Manager().IsRevived());
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Living);
    Frames(2);
    EXPECT_TRUE(Ball().IsFlashing());
    // Read after the revival, so the final comparison shows that neither the rest of the run nor
    // the second death pays coins.
    int coins = ZarvoGames::CoinManager::Instance()->Coins();
    // It rolls on.
    float z = Ball().Owner().Position().z;
    Frames(30);
    EXPECT_GT(Ball().Owner().Position().z, z);
    // A new baseline: the revive is already used, so the second death must reach GameOver without
    // asking the provider again.
    int queriesBeforeSecondDeath = Vidora().ReadyQueries();
    ASSERT_LT(FramesUntil(GameState::GameOver, 60 * 30), 60 * 30);
    EXPECT_EQ(Vidora().ReadyQueries(), queriesBeforeSecondDeath);
    EXPECT_EQ(Count(GameState::Revive), 1);
    EXPECT_EQ(Count(GameState::GameOver), 1);
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), coins);
}

TEST_F(RevivePlaythroughTest, AVideoClosedEarlyEndsTheRunAndTheGameOverPanelOffersCoins) {
    StartRun(AdShowEnd::ClosedEarly);
    ASSERT_LT(FramesUntil(GameState::Revive, 60 * 20), 60 * 20);
    Frames(62);
    Tap(*UIManager::Instance()->reviveUI->FindChild("ReviveButton"));
    ASSERT_LT(FramesUntil(GameState::GameOver, 120), 120);
    EXPECT_FALSE(Manager().IsRevived() && Ball().GetPlayerState() == PlayerState::Living);
    // The panel comes up a second later, with the free-coins button: the placement is ready
    // again.
    Frames(62);
    Engine::GameObject* freeCoins = UIManager::Instance()->freeCoinsBtn;
    ASSERT_TRUE(freeCoins->ActiveSelf());
    int coins = ZarvoGames::CoinManager::Instance()->Coins();
    // The first video was scripted to close early and would earn nothing; the same placement is
    // switched to a full watch before the next show.
    Vidora().Settings().placements[1].show.end = AdShowEnd::Watched;
    Tap(*freeCoins);
    EXPECT_FALSE(freeCoins->ActiveSelf());
    // Nine seconds leave room for the half-second video and for the coins to be paid out before
    // the balance is read.
    Frames(60 * 9);
    int paid = ZarvoGames::CoinManager::Instance()->Coins() - coins;
    // The reward is a multiple of 5 from 40 to 75, eight possible amounts, so the test accepts the
    // range instead of one number.
    EXPECT_GE(paid, 40);
    EXPECT_LE(paid, 75);
    EXPECT_EQ(paid % 5, 0);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
}

TEST_F(RevivePlaythroughTest, WithoutAReadyVideoADeathGoesStraightToGameOverWithoutTheButton) {
    // Loads directly instead of through StartRun, which would script a ready video. Two providers
    // are listed, yet the death must still bypass Revive.
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::VIDORA, RewardedAdType::ADMOB}; }, 1.0f);
    Tap(*UIManager::Instance()->playBtn);
    ASSERT_LT(FramesUntil(GameState::GameOver, 60 * 20), 60 * 20);
    EXPECT_EQ(Count(GameState::Revive), 0);
    Frames(62);
    EXPECT_TRUE(UIManager::Instance()->endGameUI->ActiveSelf());
    EXPECT_FALSE(UIManager::Instance()->freeCoinsBtn->ActiveSelf());
}

}  // namespace
