/*
 * Plays coin rewards through the loaded game scene and checks that the coins credited, the text
 * shown, the sounds and the panel agree frame by frame. A reward waits out its delay, shows the
 * panel, counts coins in one at a time, then turns the sunburst for about three seconds and hides.
 * Taps, overlapping rewards and scene loads interrupt that course at different points, and the sum
 * paid must come out the same. Frames drive the counting, while the wall clock behind the daily
 * reward stands still until a test advances it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "screens/RewardedCoinsController.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/SoundManager.h"
#include "tests/GameplayTestSupport.h"

namespace {

using ZarvoGames::CoinManager;

// The game scene on its start screen, with a fixed clock, recording every coin credit.
class CoinRewardTest : public GameplayTest {
protected:
    void SetUp() override {
        // The clock goes in before the scene loads, so the scene's managers start on the fixed
        // time. The platform takes ownership and the test keeps a plain pointer to move the time
        // with.
        auto owned = std::make_unique<Engine::FixedClock>(Engine::TicksFromCivil(2024, 3, 1, 10, 0, 0));
        clock = owned.get();
        Runtime().Platform().clock.Replace(std::move(owned));
        coinsSubscription = CoinManager::CoinsUpdated().Subscribe([this](int coins) { balances.push_back(coins); });
        Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
        Frames(1);
        // Drops whatever was announced while the scene started, so balances holds the credits of
        // the test alone.
        balances.clear();
    }

    UIManager& Ui() { return *UIManager::Instance(); }
    RewardedCoinsController& Panel() { return *Ui().rewardedCoinsControl; }
    Engine::GameObject& Sunburst() { return *Panel().sunbrust; }
    int Coins() { return CoinManager::Instance()->Coins(); }

    // Frames of one-shot plays of a clip, counted from now.
    struct Plays {
        std::vector<uint64_t> frames;
    };
    size_t AudioMark() { return host.App().Audio().Count(); }
    // Entry k of frameOfEvent belongs to audio event mark + k. The list must therefore have been
    // noted from the same mark and reach up to the latest event, or the lookup runs past its end.
    std::vector<uint64_t> PlayFramesSince(size_t mark, const char* clipName, const std::vector<uint64_t>& frameOfEvent) {
        std::vector<uint64_t> frames;
        auto& audio = host.App().Audio();
        for (size_t i = mark; i < audio.Count(); ++i) {
            const Engine::AudioEvent& event = audio.At(i);
            if (event.kind == Engine::AudioEvent::Kind::OneShot && event.clip->name == clipName) {
                frames.push_back(frameOfEvent[i - mark]);
            }
        }
        return frames;
    }
    // Runs frames, noting for every audio event the frame it came in.
    std::vector<uint64_t> RunNoting(int count, size_t mark) {
        std::vector<uint64_t> frameOf;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            while (frameOf.size() < AudioMark() - mark) {
                frameOf.push_back(host.App().FramesRun());
            }
        }
        return frameOf;
    }

    Engine::FixedClock* clock = nullptr;
    std::vector<int> balances;
    Engine::Subscription coinsSubscription;
};

TEST_F(CoinRewardTest, ARewardOfTwentyCountsCoinByCoinThenTurnsTheSunburstAndHides) {
    size_t mark = AudioMark();
    Ui().StartReward(0.5f, 20);
    // The half-second delay is 30 frames at 60 a second, so after 29 the panel must still be
    // hidden.
    std::vector<uint64_t> frameOf = RunNoting(29, mark);
    EXPECT_FALSE(Panel().Owner().ActiveSelf());
    frameOf = RunNoting(2, mark);  // the delay has passed: the panel is up and counting
    EXPECT_TRUE(Panel().Owner().ActiveSelf());
    EXPECT_FALSE(Sunburst().ActiveSelf());
    // The first coin is already counted by now, so the list opens with "1" and gains one entry for
    // each change of text, up to "20".
    std::vector<std::string> shown{Panel().coinTxt->text};
    int frames = 0;
    // Twenty coins at about 3 frames each and a celebration of 180 frames need some 240 frames.
    // The limit of 600 only keeps a panel that stays up from hanging the test.
    while (Panel().Owner().ActiveSelf() && frames < 600) {
        Frames(1);
        ++frames;
        if (Panel().coinTxt->text != shown.back()) {
            shown.push_back(Panel().coinTxt->text);
        }
        while (frameOf.size() < AudioMark() - mark) {
            frameOf.push_back(host.App().FramesRun());
        }
    }
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(balances, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "1");
    EXPECT_EQ(shown.back(), "20");
    std::vector<uint64_t> coinFrames = PlayFramesSince(mark, "coin", frameOf);
    ASSERT_EQ(coinFrames.size(), 20u);
    for (size_t i = 1; i < coinFrames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(static_cast<double>(coinFrames[i] - coinFrames[i - 1]), 3.0, 1.0);  // 0.05 s at 60 a second
    }
    std::vector<uint64_t> rewardedFrames = PlayFramesSince(mark, "rewarded", frameOf);
    ASSERT_EQ(rewardedFrames.size(), 1u);
    EXPECT_GT(rewardedFrames[0], coinFrames.back());
    // About three seconds of turning at 100 degrees a second after the count.
    EXPECT_NEAR(Sunburst().EulerAngles().z, 300.0f, 3.0f);
    // The panel hides 3 seconds after the "rewarded" sound, which is 180 frames. The sunburst
    // turns about 1.7 degrees a frame, so its tolerance of 3 degrees also allows for nearly two
    // frames.
    EXPECT_NEAR(static_cast<double>(host.App().FramesRun() - rewardedFrames[0]), 180.0, 2.0);
}

TEST_F(CoinRewardTest, ATapOnThePanelWhileCountingCountsTheRestInAtOnce) {
    Ui().StartReward(0.0f, 60);
    Frames(31);  // about ten coins counted
    ASSERT_TRUE(Panel().Owner().ActiveSelf());
    int counted = Coins();
    ASSERT_GT(counted, 5);
    ASSERT_LT(counted, 60);
    Tap(Panel().Owner());
    Frames(1);
    EXPECT_EQ(Coins(), 60);
    EXPECT_EQ(Panel().coinTxt->text, "60");
    EXPECT_EQ(balances.back(), 60) << "the rest in one credit";
    EXPECT_TRUE(Sunburst().ActiveSelf()) << "on to the celebration";
    Tap(Panel().Owner());  // a tap during the sunburst changes nothing
    Frames(200);
    EXPECT_FALSE(Panel().Owner().ActiveSelf());
    EXPECT_EQ(Coins(), 60);
}

TEST_F(CoinRewardTest, ATapLeftFromAnEarlierRewardDoesNotCutTheNextShort) {
    Ui().StartReward(0.0f, 3);
    Frames(20);
    // Three coins are counted within about 9 frames, so at frame 20 this tap falls in the
    // celebration, where nothing is left to cut short.
    Tap(Panel().Owner());  // during the sunburst
    Frames(200);
    ASSERT_FALSE(Panel().Owner().ActiveSelf());
    Ui().StartReward(0.0f, 20);
    Frames(10);
    // Ten frames count only three or four coins. If the old tap were still remembered, all twenty
    // would be in at once and the balance would be 23.
    EXPECT_LT(Coins(), 3 + 20) << "still counting";
}

TEST_F(CoinRewardTest, ARewardOfNothingCreditsNothingButStillCelebrates) {
    // A marker text: it is still there at the end only if the counting left the label alone.
    Panel().coinTxt->text = "before";
    size_t mark = AudioMark();
    Ui().StartReward(0.0f, 0);
    std::vector<uint64_t> frameOf = RunNoting(2, mark);
    EXPECT_TRUE(Panel().Owner().ActiveSelf());
    EXPECT_TRUE(Sunburst().ActiveSelf());
    // The sounds from the first two frames are stamped anew here, which does no harm because only
    // the number of plays is checked.
    frameOf = RunNoting(200, mark);
    EXPECT_FALSE(Panel().Owner().ActiveSelf());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(balances.empty());
    EXPECT_EQ(Panel().coinTxt->text, "before");
    EXPECT_EQ(PlayFramesSince(mark, "rewarded", frameOf).size(), 1u);
    EXPECT_TRUE(PlayFramesSince(mark, "coin", frameOf).empty());
}

TEST_F(CoinRewardTest, OverlappingRewardsCreditEveryCoinEvenWhenOneIsCutShort) {
    Ui().StartReward(0.0f, 10);
    Frames(20);
    // The second one starts counting while the first turns its sunburst and hides the panel
    // before the second has counted its hundred.
    Ui().StartReward(0.0f, 100);
    // The first reward hides the panel at about frame 210, when the second, begun at frame 20, has
    // counted some 63 of its 100 coins. At least five frames are run whatever the panel's state.
    for (int i = 0; i < 600 && (Panel().Owner().ActiveSelf() || i < 5); ++i) {
        Frames(1);
    }
    EXPECT_FALSE(Panel().Owner().ActiveSelf());
    EXPECT_EQ(Coins(), 110);
    // The remainder arrived in one credit, not coin by coin.
    ASSERT_FALSE(balances.empty());
    EXPECT_EQ(balances.back(), 110);
    EXPECT_LT(balances.size(), 110u);
}

TEST_F(CoinRewardTest, AReloadDuringTheCountingCreditsTheRest) {
    Ui().StartReward(0.0f, 40);
    Frames(31);  // about ten coins counted
    int counted = Coins();
    EXPECT_GT(counted, 5);
    EXPECT_LT(counted, 40);
    Runtime().LoadSceneNow("Gameplay");
    // No frame runs between the load and this check, so the missing coins must be credited and
    // stored during the load itself. The 300 frames afterwards show that they are not paid a
    // second time.
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(Engine::Store::GetInt(CoinManager::PPK_COINS), 40);
    Frames(300);
    EXPECT_EQ(Coins(), 40);
}

// From the claim on the coins are the player's: a restart or a scene change during the half
// second before the counting starts pays them all, once.
TEST_F(CoinRewardTest, ALoadBeforeTheCountingStartsStillPaysTheClaim) {
    struct Case {
        const char* name;
        bool daily;  // else a rewarded video's coins
        int framesBeforeLoad;
    };
    const Case cases[] = {
        {"daily reward, load at once", true, 0},
        {"daily reward, load a quarter second on", true, 15},
        {"daily reward, load in the last frame of the delay", true, 29},
        {"video coins, load a quarter second on", false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store and fresh statics, since the balance and the claim
        // time of the previous case would otherwise carry over.
        ResetGameStatics();
        Runtime().Store().DeleteAll();
        Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
        Frames(1);
        // Equal limits make the draw certain, and 35 is a multiple of five, so rounding down
        // leaves it unchanged.
        ZarvoGames::DailyRewardManager::Instance()->minRewardValue = 35;
        ZarvoGames::DailyRewardManager::Instance()->maxRewardValue = 35;
        ASSERT_EQ(Coins(), 0);
        if (c.daily) {
            Ui().DailyRewardBtn();
        } else {
            Ui().StartReward(0.5f, 35);
        }
        Frames(c.framesBeforeLoad);
        ASSERT_EQ(Coins(), 0) << "still waiting to count";
        Runtime().LoadSceneNow("Gameplay");
        EXPECT_EQ(Coins(), 35);
        EXPECT_EQ(Engine::Store::GetInt(CoinManager::PPK_COINS), 35);
        Frames(300);
        EXPECT_EQ(Coins(), 35);
        // Only the daily claim moves the next reward time on. Coins from a video leave the daily
        // reward claimable.
        EXPECT_EQ(ZarvoGames::DailyRewardManager::Instance()->CanRewardNow(), !c.daily);
    }
}

TEST_F(CoinRewardTest, TheDailyRewardButtonClaimsCountsAndShowsTheCountdown) {
    Frames(1);
    EXPECT_EQ(Ui().dailyRewardText->text, "Grap");
    EXPECT_TRUE(Ui().dailyRewardBtn->interactable);
    // Shown on the game-over panel; pressed as the handler does.
    Ui().DailyRewardBtn();
    Frames(1);
    EXPECT_EQ(Ui().dailyRewardText->text, "6:0:0");
    EXPECT_FALSE(Ui().dailyRewardBtn->interactable);
    // Waits for the first coin, then runs 1200 frames more. Even 100 coins need only about 300
    // frames of counting and 180 of celebration, so the balance is final when it is read.
    for (int i = 0; i < 1200 && Coins() == 0; ++i) {
        Frames(1);
    }
    Frames(1200);
    int reward = Coins();
    EXPECT_GE(reward, 50);
    EXPECT_LE(reward, 100);
    EXPECT_EQ(reward % 5, 0);

    // The frames run so far have not moved the fixed clock, so 9 seconds short of six hours leaves
    // exactly "0:0:9", with no padding zeros.
    clock->Advance((6 * 3600 - 9) * Engine::TicksPerSecond);
    Frames(1);
    EXPECT_EQ(Ui().dailyRewardText->text, "0:0:9");
    clock->Advance(9 * Engine::TicksPerSecond);
    Frames(1);
    EXPECT_EQ(Ui().dailyRewardText->text, "Grap");
    EXPECT_TRUE(Ui().dailyRewardBtn->interactable);
}

TEST_F(CoinRewardTest, TheCaptionLeavesOutWholeDays) {
    // 26 hours are one day and 2 hours, and the caption keeps only the 2.
    ZarvoGames::DailyRewardManager::Instance()->rewardHours = 26;
    ZarvoGames::DailyRewardManager::Instance()->rewardMinutes = 5;
    ZarvoGames::DailyRewardManager::Instance()->rewardSeconds = 7;
    ZarvoGames::DailyRewardManager::Instance()->ResetNextRewardTime();
    Frames(1);
    EXPECT_EQ(Ui().dailyRewardText->text, "2:5:7");
    EXPECT_FALSE(Ui().dailyRewardBtn->interactable);
}

}  // namespace
