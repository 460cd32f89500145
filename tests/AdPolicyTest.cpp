/*
 * Runs the ad policy through a headless game: tests script how the simulated networks load and end
 * their ads, edit the rules while loading, then change the run state or report a video's end.
 * Results are read, often some frames later, from the networks' logs, the countdowns, the run
 * state and the coins. Network settings come before the load, because ads are requested during it.
 * The logs keep growing across the cases of a test, so loops that read them compare with a
 * baseline, and they reset the statics because the ad manager outlives scene loads.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "services/CoinManager.h"
#include "tests/AdsTestSupport.h"

namespace {

using Engine::AdKind;
using Engine::AdShowEnd;
using ZarvoGames::AdManager;

// The order of `networks` matters, since a rule tries them first to last. The delay is left at its
// default; a test that needs another sets it on the returned rule.
ShowAdConfig Rule(int count, std::vector<InterstitialAdType> networks, GameState state = GameState::GameOver) {
    ShowAdConfig rule;
    rule.GameStateForShowingAd = state;
    rule.GameStateCountForShowingAd = count;
    rule.ListInterstitialAdType = std::move(networks);
    return rule;
}

// The total covers all shows logged so far, ended or not, and not just those since the last
// announcement.
int ShowsOf(const std::vector<Engine::AdShow>& shows, AdKind kind) {
    int count = 0;
    for (const Engine::AdShow& show : shows) {
        count += show.kind == kind ? 1 : 0;
    }
    return count;
}

class AdPolicyTest : public AdsTest {
protected:
    // Announces GameOver `count` times, a second apart, and gives each its interstitial's delay.
    std::vector<int> AdmobInterstitialsAfterEachOf(int count) {
        // Holds running totals, so a repeated number means that announcement showed nothing: {0,
        // 0, 1} is one show, at the third.
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            AnnounceGameOver();
            Frames(60);
            shown.push_back(ShowsOf(Admob().Shows(), AdKind::Interstitial));
        }
        return shown;
    }
};

TEST_F(AdPolicyTest, TheSetUpCountsRulesAndRequestsEveryAdmobEntry) {
    // Set before loading, as the load already leads to requests; a later change would miss them.
    Admob().Settings().banner = LoadsAfter(0);
    LoadWithPolicy([](AdManager& ads) {
        ads.bannerAdType = BannerAdType::ADMOB;
        ads.listShowInterstitialAdConfig = {Rule(3, {InterstitialAdType::ADMOB, InterstitialAdType::VIDORA}),
                                            Rule(2, {InterstitialAdType::ADMOB}, GameState::Playing)};
        ads.listRewardedAdType = {RewardedAdType::VIDORA, RewardedAdType::ADMOB};
    });
    EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{3, 2}));
    // The adapters set up their networks before the policy asked for ads.
    ASSERT_GE(Admob().Calls().size(), 3u);
    // The log keeps call order, so finding the initialisation at index 0 proves that it preceded
    // the requests. The size assertion above keeps this index valid.
    EXPECT_TRUE(Admob().Calls()[0].what.starts_with("Initialize ca-app-pub-"));
    EXPECT_EQ(VidoraCalls("Initialize "), 1);
    // Two rules name AdMob, which gives two requests. The second replaces the first interstitial,
    // hence the single Destroy. The rewarded list names AdMob once and gives one LoadAd.
    EXPECT_EQ(AdmobCalls("CreateInterstitial"), 2);
    EXPECT_EQ(AdmobCalls("Interstitial.Destroy"), 1);
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.LoadAd"), 1);
    // The banner after its half second of game time.
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 0);
    // Loading has already run one frame, so this stops at about 30 frames, or half a second at 60
    // per second. The next two frames cross the limit, whichever way the rounding falls.
    Frames(29);
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 0);
    Frames(2);
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 1);
    Frames(1);
    EXPECT_TRUE(Admob().VisibleBanner().has_value());
}

TEST_F(AdPolicyTest, AnAdmobRuleShowsAtEveryThirdGameOverWhenLoaded) {
    struct Case {
        const char* name;
        bool loads;
        std::vector<int> shownAfterEach;
        int requestsAfterSix;
    };
    const Case cases[] = {
        // Shown at the 3rd and 6th; each close asks for the next.
        {"loaded", true, {0, 0, 1, 1, 1, 2}, 2},
        // The due turns pass; each failed test asks again.
        {"never loaded", false, {0, 0, 0, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset the surviving ad manager would bring the previous case's countdown and
        // rules into this one.
        ResetGameStatics();
        Admob().Settings().interstitial = {c.loads, 0, 0.0};
        Admob().Settings().interstitialShow = EndsAfter(5, AdShowEnd::ClosedEarly);
        LoadWithPolicy([](AdManager& ads) { ads.listShowInterstitialAdConfig = {Rule(3, {InterstitialAdType::ADMOB})}; });
        // Taken after the load, so the request made during set-up is left out and only those
        // caused by the six announcements count.
        int requestsBefore = AdmobCalls("CreateInterstitial");
        int shownBefore = ShowsOf(Admob().Shows(), AdKind::Interstitial);
        std::vector<int> shown = AdmobInterstitialsAfterEachOf(6);
        for (int& count : shown) {
            count -= shownBefore;
        }
        EXPECT_EQ(shown, c.shownAfterEach);
        EXPECT_EQ(AdmobCalls("CreateInterstitial") - requestsBefore, c.requestsAfterSix);
        // The countdown runs 3, 2, 1 and starts again at 3 on the due turn. Six announcements are
        // two full rounds, and it restarts even when no ad was ready, so a missed turn is not made
        // up at the next game over.
        EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{3}));
    }
}

TEST_F(AdPolicyTest, TheInterstitialComesAfterTheRulesDelayInGameTime) {
    Admob().Settings().interstitial = LoadsAfter(0);
    // The show lasts long enough to be still current when it is checked after the delay.
    Admob().Settings().interstitialShow = EndsAfter(100, AdShowEnd::Watched);
    LoadWithPolicy([](AdManager& ads) {
        ShowAdConfig rule = Rule(1, {InterstitialAdType::ADMOB});
        rule.ShowingAdDelay = 0.5f;
        ads.listShowInterstitialAdConfig = {rule};
    });
    AnnounceGameOver();
    // At 60 frames per second the 0.5 s delay is 30 frames: nothing may show after 29, and the
    // show must have begun by 31.
    Frames(29);
    EXPECT_FALSE(Admob().CurrentShow().has_value());
    Frames(2);
    ASSERT_TRUE(Admob().CurrentShow().has_value());
    EXPECT_EQ(Admob().CurrentShow()->kind, AdKind::Interstitial);
}

// A count below one must neither disable a rule nor make it wait. INT32_MIN is included because
// decrementing it would overflow a signed 32-bit integer.
TEST_F(AdPolicyTest, CountsOfOneOrLessTryAtEveryAnnouncement) {
    for (int count : {1, 0, -4, INT32_MIN}) {
        SCOPED_TRACE(count);
        ResetGameStatics();
        Admob().Settings().interstitial = LoadsAfter(0);
        Admob().Settings().interstitialShow = EndsAfter(1, AdShowEnd::ClosedEarly);
        LoadWithPolicy([count](AdManager& ads) { ads.listShowInterstitialAdConfig = {Rule(count, {InterstitialAdType::ADMOB})}; });
        int before = ShowsOf(Admob().Shows(), AdKind::Interstitial);
        std::vector<int> shown = AdmobInterstitialsAfterEachOf(3);
        EXPECT_EQ(shown, (std::vector<int>{before + 1, before + 2, before + 3}));
    }
}

// Both networks are ready, so AdMob staying silent shows that the search stops at the first
// success.
TEST_F(AdPolicyTest, TheFirstReadyNetworkOfARuleShowsAlone) {
    Admob().Settings().interstitial = LoadsAfter(0);
    Vidora().Settings() = VidoraReady();
    LoadWithPolicy([](AdManager& ads) {
        ads.listShowInterstitialAdConfig = {Rule(1, {InterstitialAdType::VIDORA, InterstitialAdType::ADMOB})};
    });
    AnnounceGameOver();
    Frames(20);
    EXPECT_EQ(VidoraCalls("Show video"), 1);
    EXPECT_EQ(ShowsOf(Admob().Shows(), AdKind::Interstitial), 0);
    EXPECT_EQ(AdmobCalls("Interstitial.Show"), 0);
}

TEST_F(AdPolicyTest, TwoRulesForOneStateBothFireAtTheSixthGameOver) {
    Admob().Settings().interstitial = LoadsAfter(0);
    Vidora().Settings() = VidoraReady();
    LoadWithPolicy([](AdManager& ads) {
        ads.listShowInterstitialAdConfig = {Rule(2, {InterstitialAdType::VIDORA}), Rule(3, {InterstitialAdType::ADMOB})};
    });
    // Pairs of running totals. Vidora is due at game overs 2, 4 and 6, AdMob at 3 and 6. The last
    // step therefore goes from {2, 1} to {3, 2}: rules count down separately, and one firing does
    // not hold back the other.
    std::vector<std::pair<int, int>> shown;  // Vidora, AdMob
    for (int i = 0; i < 6; ++i) {
        AnnounceGameOver();
        Frames(60);
        shown.emplace_back(VidoraCalls("Show video"), ShowsOf(Admob().Shows(), AdKind::Interstitial));
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 1}, {3, 2}}));
}

TEST_F(AdPolicyTest, OtherStatesAreNotCounted) {
    Admob().Settings().interstitial = LoadsAfter(0);
    LoadWithPolicy([](AdManager& ads) { ads.listShowInterstitialAdConfig = {Rule(2, {InterstitialAdType::ADMOB})}; });
    // Both calls announce states the rule does not name, so its countdown stays at 2 until the
    // game over takes it to 1.
    Manager().PlayingGame();
    Manager().Revive();
    EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{2}));
    Manager().GameOver();
    EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{1}));
}

TEST_F(AdPolicyTest, ReadinessTriesNetworksInOrderAndRemembersTheReadyOne) {
    struct Case {
        const char* name;
        std::vector<RewardedAdType> order;
        bool admobLoads;
        bool vidoraLoads;
        bool ready;
        RewardedAdType readyAdType;
        // AdMob requests made by the readiness test itself. One is expected only where AdMob is
        // reached and found empty; if Vidora answers first, AdMob is not asked at all.
        int freshAdmobRequests;
    };
    const Case cases[] = {
        {"AdMob not loaded, Vidora ready", {RewardedAdType::ADMOB, RewardedAdType::VIDORA}, false, true, true,
         RewardedAdType::VIDORA, 1},
        {"both ready, AdMob first", {RewardedAdType::ADMOB, RewardedAdType::VIDORA}, true, true, true,
         RewardedAdType::ADMOB, 0},
        {"both ready, Vidora first", {RewardedAdType::VIDORA, RewardedAdType::ADMOB}, true, true, true,
         RewardedAdType::VIDORA, 0},
        // Nothing ready: false, and readyAdType keeps what it had.
        {"none ready", {RewardedAdType::VIDORA, RewardedAdType::ADMOB}, false, false, false, RewardedAdType::VIDORA, 1},
        {"no networks", {}, true, true, false, RewardedAdType::VIDORA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case a new ad manager, so the VIDORA expected in the last two rows is the
        // value it starts with and not an earlier result.
        ResetGameStatics();
        Admob().Settings().rewarded = {c.admobLoads, 0, 0.0};
        Vidora().Settings() = VidoraReady();
        // Index 1 is the rewarded placement in the script from VidoraReady; index 0 is the
        // interstitial.
        Vidora().Settings().placements[1].load.loads = c.vidoraLoads;
        LoadWithPolicy([&c](AdManager& ads) { ads.listRewardedAdType = c.order; });
        int requests = AdmobCalls("RewardBasedVideo.LoadAd");
        EXPECT_EQ(Ads().IsRewardedVideoAdReady(), c.ready);
        EXPECT_EQ(Ads().ReadyAdType(), c.readyAdType);
        EXPECT_EQ(AdmobCalls("RewardBasedVideo.LoadAd") - requests, c.freshAdmobRequests);
    }
}

// Complements the table above: here the kept value comes from an earlier success, and it differs
// from the starting value VIDORA.
TEST_F(AdPolicyTest, AFailedReadinessTestKeepsTheLastReadyNetwork) {
    Admob().Settings().rewarded = LoadsAfter(0);
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::ADMOB}; });
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::ADMOB);
    // Loading is turned off before the ads expire, so the request that follows the failed test
    // cannot bring a new one.
    Admob().Settings().rewarded.loads = false;
    Admob().ExpireLoadedAds();
    EXPECT_FALSE(Ads().IsRewardedVideoAdReady());
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::ADMOB);
}

// The close report only records the outcome. The next frame acts on it and clears the called-back
// flag, while the rewarded flag stays set.
TEST_F(AdPolicyTest, AVideoEarnedInReviveContinuesTheRunWithoutCoins) {
    LoadWithPolicy({});
    EnterRevive();
    int coins = ZarvoGames::CoinManager::Instance()->Coins();
    Ads().OnRewardedVideoClosed(true);
    EXPECT_EQ(Manager().GetGameState(), GameState::Revive);  // acted on in the policy's frame
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Ads().IsCalledback());
    EXPECT_TRUE(Ads().IsRewarded());
    // Ten seconds, longer than the coin counting takes on the game over panel, so a wrongly
    // started payment would show in the balance.
    Frames(600);
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), coins);
}

TEST_F(AdPolicyTest, AVideoClosedWithoutRewardEndsARunInReviveAndNothingElse) {
    struct Case {
        GameState state;
        GameState after;
    };
    for (const Case& c : {Case{GameState::Revive, GameState::GameOver}, Case{GameState::GameOver, GameState::GameOver},
                          Case{GameState::Playing, GameState::Playing}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ResetGameStatics();
        LoadWithPolicy({});
        Manager().PlayingGame();
        // The run is led to its state step by step: playing, then revive, then game over, stopping
        // at the one the case needs.
        if (c.state != GameState::Playing) {
            Manager().Revive();
        }
        if (c.state == GameState::GameOver) {
            Manager().GameOver();
        }
        // Drops the announcements made on the way, so that the size below counts only what the
        // report causes: one when the state changes, otherwise none.
        announced.clear();
        int coins = ZarvoGames::CoinManager::Instance()->Coins();
        Ads().OnRewardedVideoClosed(false);
        Frames(1);
        EXPECT_EQ(Manager().GetGameState(), c.after);
        EXPECT_EQ(announced.size(), c.state == c.after ? 0u : 1u);
        Frames(600);
        EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), coins);
    }
}

// The sets fit a draw from the minimum up to, but not including, the maximum, rounded down to a
// multiple of five. So {44, 45} can only draw 44 and pays 40, less than the minimum; {79, 80} pays
// 75; and equal limits pay the minimum.
TEST_F(AdPolicyTest, AVideoEarnedOnTheGameOverPanelPaysAMultipleOfFive) {
    struct Case {
        int32_t minCoins;
        int32_t maxCoins;
        std::set<int> allowed;
    };
    const Case cases[] = {
        {40, 80, {40, 45, 50, 55, 60, 65, 70, 75}},
        {44, 45, {40}},
        {79, 80, {75}},
        {40, 40, {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minCoins);
        ResetGameStatics();
        LoadWithPolicy([&c](AdManager& ads) {
            ads.minRewardedCoins = c.minCoins;
            ads.maxRewardedCoins = c.maxCoins;
        });
        Manager().PlayingGame();
        Manager().Revive();
        Manager().GameOver();
        // Repeated because the amount may vary, and to show that a second and third video on the
        // same panel are paid too. The longest count, 75 coins, takes 0.2 + 3.75 + 3 = 6.95 s and
        // ends within the nine seconds run.
        for (int reward = 0; reward < 3; ++reward) {
            int before = ZarvoGames::CoinManager::Instance()->Coins();
            Ads().OnRewardedVideoClosed(true);
            // The counting: 0.2 s, a coin each 0.05 s, then the sunburst's 3 s.
            Frames(60 * 9);
            int paid = ZarvoGames::CoinManager::Instance()->Coins() - before;
            EXPECT_TRUE(c.allowed.count(paid) == 1) << paid;
            EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
        }
    }
}

TEST_F(AdPolicyTest, TheOutcomeIsActedOnOnce) {
    LoadWithPolicy({});
    Manager().PlayingGame();
    Manager().Revive();
    Ads().OnRewardedVideoClosed(true);
    Frames(1);
    ASSERT_EQ(Manager().GetGameState(), GameState::Playing);
    // Back in revive with the rewarded flag still true: if the policy looked at that flag alone,
    // it would continue the run again.
    Manager().Revive();
    Frames(2);
    // isRewarded keeps its value, but without a new report nothing happens.
    EXPECT_TRUE(Ads().IsRewarded());
    EXPECT_EQ(Manager().GetGameState(), GameState::Revive);
}

TEST_F(AdPolicyTest, TheAdManagerAndItsAdaptersSurviveReloadsAndKeepTheirCountdowns) {
    Admob().Settings().interstitial = LoadsAfter(0);
    LoadWithPolicy([](AdManager& ads) { ads.listShowInterstitialAdConfig = {Rule(3, {InterstitialAdType::ADMOB})}; });
    // Addresses are kept to compare identity after the reload; equal values alone would not rule
    // out a replacement.
    AdManager* first = &Ads();
    ZarvoGames::AdmobController* admob = &AdmobAdapter();
    ZarvoGames::VidoraAdController* vidora = &VidoraAdapter();
    AnnounceGameOver();
    EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{2}));
    Runtime().LoadSceneNow(SceneNames::Gameplay);
    Frames(2);
    EXPECT_EQ(&Ads(), first);
    EXPECT_EQ(&AdmobAdapter(), admob);
    EXPECT_EQ(&VidoraAdapter(), vidora);
    EXPECT_EQ(&AdmobAdapter().Owner(), &Ads().Owner());
    // The countdown stands at 2 and not at a fresh 3, so game overs add up across scene loads.
    EXPECT_EQ(Ads().ShowAdCounts(), (std::vector<int32_t>{2}));
    // Set up once per app run: no second initialisation or request.
    EXPECT_EQ(AdmobCalls("Initialize"), 1);
    EXPECT_EQ(VidoraCalls("Initialize"), 1);
    // A second adapter that had subscribed would raise this to two.
    EXPECT_EQ(Vidora().ListenerCount(), 1u);
}

// A scene with the ad manager alone: the networks it names have no adapter.
class AdPolicyWithoutAdaptersTest : public ::testing::Test {
protected:
    // The host member is already constructed when this body runs. The policy is filled in while
    // the scene is being built, before the first frame.
    AdPolicyWithoutAdaptersTest() {
        GameStatics::ResetAll();
        host.Runtime().RegisterScene("AdsAlone", [](Engine::Scene& scene) {
            auto& ads = scene.CreateObject("AdManager").AddComponent<AdManager>();
            ads.bannerAdType = BannerAdType::VIDORA;
            ads.listShowInterstitialAdConfig = {Rule(1, {InterstitialAdType::VIDORA, InterstitialAdType::ADMOB})};
            ads.listRewardedAdType = {RewardedAdType::ADMOB, RewardedAdType::VIDORA};
        });
        host.Runtime().LoadSceneNow("AdsAlone");
        host.Frames(2);
    }
    HeadlessFixture host;
};

TEST_F(AdPolicyWithoutAdaptersTest, AbsentAdaptersAreSkippedAndAShowIsReportedUnearned) {
    AdManager& ads = *AdManager::Instance();
    EXPECT_FALSE(ads.IsRewardedVideoAdReady());
    // With no adapter to show a video, the manager itself reports the end at once, so a caller
    // waiting for an outcome still gets one.
    ads.ShowRewardedVideoAd();
    EXPECT_TRUE(ads.IsCalledback());
    EXPECT_FALSE(ads.IsRewarded());
    // Without a run controller the report waits for the game scene.
    host.Frames(3);
    EXPECT_TRUE(ads.IsCalledback());
    EXPECT_TRUE(host.App().Admob().Calls().empty());
}

}  // namespace
