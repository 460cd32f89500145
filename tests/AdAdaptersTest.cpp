/*
 * Drives the AdMob and Vidora adapters frame by frame against scripted SDKs. A test scripts how
 * ads load and how shows end, loads the scene with a policy, calls an adapter or the policy, steps
 * some frames and then checks the logged SDK calls, the policy's flags and the game state. Many
 * outcomes are read from a revive: a watched video leads back to Playing, while other endings lead
 * to GameOver. Frames are counted at 60 a second, so a 0.2 s delay takes 12 frames and the tests
 * step a few more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "tests/AdsTestSupport.h"

namespace {

using Engine::AdKind;
using Engine::AdShowEnd;
using ZarvoGames::AdManager;

class AdmobAdapterTest : public AdsTest {};

TEST_F(AdmobAdapterTest, ARewardedVideoReportsWhetherItWasWatchedAndTheNextOneLoads) {
    struct Case {
        AdShowEnd end;
        bool reported;
        GameState after;
    };
    for (const Case& c : {Case{AdShowEnd::Watched, true, GameState::Playing}, Case{AdShowEnd::ClosedEarly, false, GameState::GameOver},
                          Case{AdShowEnd::Failed, false, GameState::GameOver}}) {
        SCOPED_TRACE(Engine::AdShowEndName(c.end));
        // Statics outlive a scene, so they are cleared here to keep one ending's outcome from
        // reaching the next case.
        ResetGameStatics();
        Admob().Settings().rewarded = LoadsAfter(0);
        Admob().Settings().rewardedShow = EndsAfter(3, c.end);
        // With ADMOB as the only type listed, the policy's answer about a ready video has to come
        // from this adapter.
        LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::ADMOB}; });
        EnterRevive();
        ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
        // Loading the scene may already have requested videos, so only the requests made from here
        // on are counted.
        int requests = AdmobCalls("RewardBasedVideo.LoadAd");
        AdmobAdapter().ShowRewardedVideo(0.0f);
        // The show is scripted to last three frames: it is still up after these two and gone after
        // the next two.
        Frames(2);
        ASSERT_TRUE(Admob().CurrentShow().has_value());
        Frames(2);
        EXPECT_FALSE(Admob().CurrentShow().has_value());
        EXPECT_EQ(Ads().IsRewarded(), c.reported);
        EXPECT_EQ(Manager().GetGameState(), c.after);
        // False even after the watched video: by now the completion has been passed on and does
        // not linger for the next show.
        EXPECT_FALSE(AdmobAdapter().IsCompletedRewardedVideo());
        EXPECT_EQ(AdmobCalls("RewardBasedVideo.LoadAd") - requests, 1);
    }
}

TEST_F(AdmobAdapterTest, ASecondRequestDestroysTheFirstInterstitialBeforeMakingTheNext) {
    LoadWithPolicy({});
    AdmobAdapter().RequestInterstitial();
    const Engine::Admob::InterstitialAd* first = AdmobAdapter().Interstitial();
    // The index the next logged call will get, so the three entries from here belong to the second
    // request: destroy, create, load.
    size_t before = Admob().Calls().size();
    AdmobAdapter().RequestInterstitial();
    // An assertion rather than an expectation, because the lines below index the log and would
    // read past its end.
    ASSERT_GE(Admob().Calls().size(), before + 3);
    EXPECT_TRUE(Admob().Calls()[before].what.starts_with("Interstitial.Destroy"));
    EXPECT_TRUE(Admob().Calls()[before + 1].what.starts_with("CreateInterstitial"));
    EXPECT_TRUE(Admob().Calls()[before + 2].what.starts_with("Interstitial.LoadAd"));
    EXPECT_NE(AdmobAdapter().Interstitial(), first);
    Frames(1);
    EXPECT_EQ(Admob().LiveInterstitials(), 1);
}

TEST_F(AdmobAdapterTest, AReadinessTestWithoutALoadedAdRequestsOne) {
    LoadWithPolicy({});
    EXPECT_EQ(AdmobAdapter().Interstitial(), nullptr);
    // Asking has a side effect: a "not ready" answer also requests an ad, which is why the call
    // counts rise without an explicit request.
    EXPECT_FALSE(AdmobAdapter().IsInterstitialReady());
    EXPECT_EQ(AdmobCalls("CreateInterstitial"), 1);
    EXPECT_FALSE(AdmobAdapter().IsRewardedVideoReady());
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.LoadAd"), 1);
    // Applies to the request made by the next readiness test. That ad loads two frames later, and
    // the final test finds it without making a third request, so the count ends at 2.
    Admob().Settings().interstitial = LoadsAfter(2);
    EXPECT_FALSE(AdmobAdapter().IsInterstitialReady());
    Frames(2);
    EXPECT_TRUE(AdmobAdapter().IsInterstitialReady());
    EXPECT_EQ(AdmobCalls("CreateInterstitial"), 2);
}

TEST_F(AdmobAdapterTest, AnInterstitialThatExpiredDuringItsDelayIsNotShownAndIsRequestedAgain) {
    Admob().Settings().interstitial = LoadsAfter(0);
    LoadWithPolicy({});
    AdmobAdapter().RequestInterstitial();
    ASSERT_TRUE(AdmobAdapter().IsInterstitialReady());
    AdmobAdapter().ShowInterstitial(0.2f);
    // Loading is switched off before the ads expire, so the request made when the delay ends
    // cannot supply an ad that would be shown after all.
    Admob().Settings().interstitial.loads = false;
    Admob().ExpireLoadedAds();
    int requests = AdmobCalls("CreateInterstitial");
    // Past the 12 frames of the delay, so the readiness check at its end has run.
    Frames(20);
    EXPECT_TRUE(Admob().Shows().empty());
    EXPECT_EQ(AdmobCalls("Interstitial.Show"), 0);
    EXPECT_EQ(AdmobCalls("CreateInterstitial") - requests, 1);
}

TEST_F(AdmobAdapterTest, OnlyTheRewardedDelayRunsWhileGameTimeStandsStill) {
    Admob().Settings().interstitial = LoadsAfter(0);
    Admob().Settings().rewarded = LoadsAfter(0);
    // Long enough to stay up for the rest of the test, so no second show or reload gets into the
    // counts.
    Admob().Settings().rewardedShow = EndsAfter(1000, AdShowEnd::Watched);
    LoadWithPolicy({});
    AdmobAdapter().RequestInterstitial();
    AdmobAdapter().RequestRewardedVideo();
    // Stopped before the three calls, so no part of a game-time delay can pass before the check.
    Engine::Time::SetTimeScale(0.0f);
    AdmobAdapter().LoadAndShowBanner(0.2f);
    AdmobAdapter().ShowInterstitial(0.2f);
    AdmobAdapter().ShowRewardedVideo(0.2f);
    // Five times the 0.2 s delay in real time: a delay that ignores the time scale has certainly
    // ended, while one in game time has not moved.
    Frames(60);
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 0);
    EXPECT_EQ(AdmobCalls("Interstitial.Show"), 0);
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.Show"), 1);
    Engine::Time::SetTimeScale(1.0f);
    Frames(14);
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 1);
    // This counts calls to Show, not ads that came up, so it reaches 1 although the rewarded video
    // still holds the screen.
    EXPECT_EQ(AdmobCalls("Interstitial.Show"), 1);
}

TEST_F(AdmobAdapterTest, AVideoGoneWhenItsDelayEndsIsRequestedAgainAndEndsTheRevive) {
    Admob().Settings().rewarded = LoadsAfter(0);
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::ADMOB}; });
    EnterRevive();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    Ads().ShowRewardedVideoAd();
    // The new request must find nothing, otherwise the revive could go on with a fresh video
    // instead of ending.
    Admob().Settings().rewarded.loads = false;
    Admob().ExpireLoadedAds();
    int requests = AdmobCalls("RewardBasedVideo.LoadAd");
    Frames(14);
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.Show"), 0);
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.LoadAd") - requests, 1);
    // With no show there is no closing callback to wait for, so the adapter itself has to report
    // the failure for the run to leave Revive.
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
}

// The SDK puts one ad up at a time: a rewarded video asked for under an interstitial fails to
// show, and that is reported at once instead of leaving the run in Revive.
TEST_F(AdmobAdapterTest, AVideoThatCannotComeUpUnderAnotherAdEndsTheReviveAtOnce) {
    Admob().Settings().interstitial = LoadsAfter(0);
    Admob().Settings().rewarded = LoadsAfter(0);
    // The interstitial outlasts the whole test, so the video cannot come up simply because the
    // screen became free.
    Admob().Settings().interstitialShow = EndsAfter(1000, AdShowEnd::ClosedEarly);
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::ADMOB}; });
    AdmobAdapter().RequestInterstitial();
    AdmobAdapter().ShowInterstitial(0.0f);
    Frames(2);
    ASSERT_TRUE(Admob().CurrentShow().has_value());
    EnterRevive();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    Ads().ShowRewardedVideoAd();
    Frames(14);
    // Show was called and refused, which differs from the expired video above, where the call is
    // not made at all.
    EXPECT_EQ(AdmobCalls("RewardBasedVideo.Show"), 1);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_EQ(Admob().CurrentShow()->kind, AdKind::Interstitial);
    // The video is still loaded for the next offer; a late close is not a second outcome.
    EXPECT_TRUE(AdmobAdapter().IsRewardedVideoReady());
}

TEST_F(AdmobAdapterTest, TheBannerIsCreatedWhereItsPositionSaysAndReplacedByTheNext) {
    Admob().Settings().banner = LoadsAfter(1);
    LoadWithPolicy({});
    // Set after the scene has loaded and before the banner is asked for: the position is read when
    // the banner is created.
    AdmobAdapter().bannerPosition = Engine::Admob::AdPosition::Top;
    AdmobAdapter().LoadAndShowBanner(0.0f);
    Frames(2);
    ASSERT_TRUE(Admob().VisibleBanner().has_value());
    EXPECT_EQ(Admob().VisibleBanner()->position, Engine::Admob::AdPosition::Top);
    AdmobAdapter().HideBanner();
    EXPECT_FALSE(Admob().VisibleBanner().has_value());
    AdmobAdapter().LoadAndShowBanner(0.0f);
    Frames(1);
    // Over the hiding and the second request together, the first banner is destroyed exactly once,
    // so banners do not pile up.
    EXPECT_EQ(AdmobCalls("BannerView.Destroy"), 1);
    EXPECT_EQ(AdmobCalls("CreateBannerView"), 2);
}

class VidoraAdapterTest : public AdsTest {};

TEST_F(VidoraAdapterTest, OnlyTheRewardedPlacementsFinishIsReported) {
    struct Case {
        const char* placement;
        Engine::Vidora::ShowResult result;
        bool reported;
        bool rewarded;
    };
    using Engine::Vidora::ShowResult;
    const Case cases[] = {
        {"rewardedVideo", ShowResult::Finished, true, true},
        {"rewardedVideo", ShowResult::Skipped, true, false},
        {"rewardedVideo", ShowResult::Failed, true, false},
        {"video", ShowResult::Finished, false, false},
        {"video", ShowResult::Failed, false, false},
        {"rewardedvideo", ShowResult::Finished, false, false},  // ordinal comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + std::to_string(static_cast<int>(c.result)));
        ResetGameStatics();
        Vidora().Settings() = VidoraReady();
        // Index 1 is the rewarded placement and index 0 the "video" one. Since this show does not
        // end by itself, the finish given by hand below is the only one the adapter has heard when
        // the checks run.
        Vidora().Settings().placements[1].show = {false, 1, AdShowEnd::Watched};  // ends only when told
        LoadWithPolicy({});
        VidoraAdapter().ShowRewardedVideo(0.0f);
        Frames(2);
        ASSERT_TRUE(VidoraAdapter().IsRewardedShowOpen());
        VidoraAdapter().OnVidoraAdsDidFinish(c.placement, c.result);
        EXPECT_EQ(Ads().IsCalledback(), c.reported);
        EXPECT_EQ(Ads().IsRewarded(), c.rewarded);
        // A finish for another placement must leave the show open, or the real ending that follows
        // would be ignored.
        EXPECT_EQ(VidoraAdapter().IsRewardedShowOpen(), !c.reported);
        // The finish above went straight to the adapter, so the SDK still has its show up; it is
        // ended here before the next case begins.
        Vidora().EndShow(AdShowEnd::Watched);
        Frames(1);
    }
}

// A show reports once: a finish for the rewarded placement with no show of this adapter open,
// or a second one for a show already reported, is not the policy's news.
TEST_F(VidoraAdapterTest, AFinishWithoutAnOpenShowIsNotReported) {
    Vidora().Settings() = VidoraReady();
    Vidora().Settings().placements[1].show = {false, 1, AdShowEnd::Watched};  // ends only when told
    LoadWithPolicy({});
    VidoraAdapter().OnVidoraAdsDidFinish("rewardedVideo", Engine::Vidora::ShowResult::Finished);
    EXPECT_FALSE(Ads().IsCalledback());
    VidoraAdapter().ShowRewardedVideo(0.0f);
    Frames(2);
    Vidora().EndShow(AdShowEnd::ClosedEarly);
    Frames(1);
    ASSERT_FALSE(VidoraAdapter().IsRewardedShowOpen());
    ASSERT_FALSE(Ads().IsRewarded());
    // The early close was this show's one report, so a finish that now claims a full watch must
    // not turn into a reward.
    VidoraAdapter().OnVidoraAdsDidFinish("rewardedVideo", Engine::Vidora::ShowResult::Finished);
    EXPECT_FALSE(Ads().IsCalledback());
    EXPECT_FALSE(Ads().IsRewarded());
}

TEST_F(VidoraAdapterTest, ShowsEndThroughTheListenerAsScripted) {
    struct Case {
        AdShowEnd end;
        bool rewarded;
        GameState after;
    };
    for (const Case& c : {Case{AdShowEnd::Watched, true, GameState::Playing}, Case{AdShowEnd::ClosedEarly, false, GameState::GameOver},
                          Case{AdShowEnd::Failed, false, GameState::GameOver}}) {
        SCOPED_TRACE(Engine::AdShowEndName(c.end));
        ResetGameStatics();
        Vidora().Settings() = VidoraReady(c.end);
        LoadWithPolicy({});
        EnterRevive();
        VidoraAdapter().ShowRewardedVideo(0.0f);
        // With no delay the show opens within this frame, and its scripted end arrives in the next
        // one through the SDK's own callbacks rather than by a direct call from the test.
        Frames(1);
        EXPECT_TRUE(VidoraAdapter().IsRewardedShowOpen());
        Frames(1);
        EXPECT_EQ(Ads().IsRewarded(), c.rewarded);
        EXPECT_EQ(Manager().GetGameState(), c.after);
        EXPECT_FALSE(VidoraAdapter().IsRewardedShowOpen());
    }
}

TEST_F(VidoraAdapterTest, InterstitialReadinessIsThatOfTheVideoPlacement) {
    Vidora().Settings() = VidoraReady();
    // Only the interstitial's placement loads late, so the two readiness answers differ for three
    // frames and a mix-up of the placements would show.
    Vidora().Settings().placements[0].load = LoadsAfter(3);
    LoadWithPolicy({});
    EXPECT_FALSE(VidoraAdapter().IsInterstitialReady());
    EXPECT_TRUE(VidoraAdapter().IsRewardedVideoReady());
    Frames(3);
    EXPECT_TRUE(VidoraAdapter().IsInterstitialReady());
    // The ID is read each time readiness is asked, so a change takes effect without a reload.
    VidoraAdapter().videoAdPlacementID = "other";
    EXPECT_FALSE(VidoraAdapter().IsInterstitialReady());
}

TEST_F(VidoraAdapterTest, AnInterstitialNotReadyAfterItsDelayIsSkippedWithoutARequest) {
    LoadWithPolicy({});
    VidoraAdapter().ShowInterstitial(0.2f);
    // Nothing is scripted to be ready, and these frames outlast the 12 of the delay. Unlike the
    // AdMob adapter, this one makes no request when it finds no ad.
    Frames(20);
    EXPECT_EQ(VidoraCalls("Show"), 0);
    EXPECT_EQ(VidoraCalls("LoadBanner"), 0);
}

TEST_F(VidoraAdapterTest, TheBannerIsPolledEveryFrameAndAskedForEveryFiveSeconds) {
    LoadWithPolicy({});  // the banner never loads
    VidoraAdapter().ShowBanner(0.5f);
    // Half a second is 30 frames; one more lets the polling begin before the queries are counted.
    Frames(31);
    int polls = Vidora().BannerLoadedQueries();
    std::vector<uint64_t> loadFrames;
    for (int i = 0; i < 60 * 16; ++i) {
        Frames(1);
        // The last log entry stays the same on frames without a new call, so its frame number is
        // compared as well; otherwise one request would be added again and again.
        if (!Vidora().Calls().empty() && Vidora().Calls().back().what == "LoadBanner banner" &&
            (loadFrames.empty() || loadFrames.back() != Vidora().Calls().back().frame)) {
            loadFrames.push_back(Vidora().Calls().back().frame);
        }
    }
    EXPECT_EQ(Vidora().BannerLoadedQueries() - polls, 60 * 16);
    // Requests fall near frames 331, 631 and 931. The loop ends around frame 991, well before a
    // fourth would be due at about 1231.
    ASSERT_EQ(loadFrames.size(), 3u);
    // Five seconds are 300 frames; the one frame of tolerance allows for rounding in the summed
    // frame times.
    EXPECT_NEAR(static_cast<double>(loadFrames[1] - loadFrames[0]), 300.0, 1.0);
    EXPECT_NEAR(static_cast<double>(loadFrames[2] - loadFrames[1]), 300.0, 1.0);
    // The first request 5 s after the half-second delay, the scene's first frame being frame 1.
    EXPECT_NEAR(static_cast<double>(loadFrames[0]), 1.0 + 30.0 + 300.0, 2.0);
}

TEST_F(VidoraAdapterTest, ALoadedBannerIsShownOnceAndThePollingEnds) {
    // Not yet loaded when the 12-frame delay ends, so the banner has to be found by polling and
    // not by the first look.
    Vidora().Settings().banner = LoadsAfter(40);
    LoadWithPolicy({});
    VidoraAdapter().ShowBanner(0.2f);
    Frames(60);
    EXPECT_EQ(VidoraCalls("ShowBanner banner"), 1);
    EXPECT_TRUE(Vidora().BannerVisible());
    int polls = Vidora().BannerLoadedQueries();
    Frames(30);
    // The query count standing still shows that the loop has ended, which the single ShowBanner
    // call alone would not prove.
    EXPECT_EQ(Vidora().BannerLoadedQueries(), polls);
}

TEST_F(VidoraAdapterTest, AllThreeDelaysAreGameTime) {
    Vidora().Settings() = VidoraReady();
    Vidora().Settings().placements[1].show = {false, 1, AdShowEnd::Watched};
    LoadWithPolicy({});
    Engine::Time::SetTimeScale(0.0f);
    VidoraAdapter().ShowBanner(0.2f);
    VidoraAdapter().ShowInterstitial(0.2f);
    VidoraAdapter().ShowRewardedVideo(0.2f);
    Frames(60);
    // The rewarded delay waits too, whereas the AdMob adapter's runs on while game time stands
    // still.
    EXPECT_EQ(VidoraCalls("Show"), 0);
    Engine::Time::SetTimeScale(1.0f);
    Frames(14);
    EXPECT_EQ(VidoraCalls("ShowBanner"), 1);
    EXPECT_EQ(VidoraCalls("Show video"), 1);
    EXPECT_EQ(VidoraCalls("Show rewardedVideo"), 1);
}

TEST_F(VidoraAdapterTest, ARewardedShowFailingOnlyThroughTheErrorCallbackEndsTheRevive) {
    // This ending sends the error callback and no finish, so the adapter has to take an error
    // during its open show as the outcome.
    Vidora().Settings() = VidoraReady(AdShowEnd::ErrorOnly);
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::VIDORA}; });
    // An error while no rewarded show is open reports nothing.
    VidoraAdapter().OnVidoraAdsDidError("no fill");
    EXPECT_FALSE(Ads().IsCalledback());
    EnterRevive();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    Ads().ShowRewardedVideoAd();
    // Far fewer frames than the 60-second timeout needs, so the GameOver below comes from the
    // error itself.
    Frames(14);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_FALSE(VidoraAdapter().IsRewardedShowOpen());
}

class VidoraReviveTest : public AdsTest {
protected:
    // In Revive with the revive button pressed on a rewarded show scripted as `show`. Nothing but
    // the video's report may end this revive: the ball, alive in this forced revive, is put away.
    void PressReviveOn(Engine::AdShowScript show) {
        Vidora().Settings() = VidoraReady();
        Vidora().Settings().placements[1].show = show;
        LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::VIDORA}; });
        EnterRevive();
        // A failed assertion in this helper leaves only the helper; the test that called it goes
        // on.
        ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
        Ball().Owner().SetActive(false);
        // Just over a second, for the revive panel to come up before its button is pressed.
        Frames(62);
        ASSERT_TRUE(UIManager::Instance()->reviveUI->ActiveSelf());
        UIManager::Instance()->ReviveBtn();
        // Covers the delay before the show, so the helper returns with the video already on the
        // screen; the frame counts in the tests start from there.
        Frames(13);
        ASSERT_TRUE(VidoraAdapter().IsRewardedShowOpen());
        ASSERT_TRUE(Vidora().IsShowing());
    }
};

TEST_F(VidoraReviveTest, AVideoLongerThanTheTimeoutIsNotCutAndRevivesOnce) {
    // 3700 frames are about 61.7 s, just over the 60 seconds after which a show that has vanished
    // is given up.
    PressReviveOn(EndsAfter(3700, AdShowEnd::Watched));
    int coins = ZarvoGames::CoinManager::Instance()->Coins();
    // Stops two frames short of the scripted end; the three frames after the checks carry the run
    // past it.
    Frames(3700 - 2);
    EXPECT_EQ(Manager().GetGameState(), GameState::Revive);
    EXPECT_TRUE(VidoraAdapter().IsRewardedShowOpen());
    Frames(3);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    // Looks at every state announced on the way, so a brief GameOver before Playing would be
    // caught too.
    EXPECT_EQ(std::count(announced.begin(), announced.end(), GameState::GameOver), 0);
    Frames(600);
    // Unchanged ten seconds later: the watched video paid with the revive and does not also pay
    // coins.
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), coins);
}

TEST_F(VidoraReviveTest, AShowTheSdkDropsWithoutACallbackEndsTheRevive60SecondsLater) {
    PressReviveOn(EndsAfter(100, AdShowEnd::Silent));
    Frames(100);
    ASSERT_FALSE(Vidora().IsShowing());
    // Counted from the opening of the show, 100 + 3540 = 3640 frames would already exceed the 3600
    // of the timeout. Still being in Revive shows that the wait starts when the ad leaves the
    // screen.
    Frames(60 * 59);
    EXPECT_EQ(Manager().GetGameState(), GameState::Revive);
    // Brings the wait to 61 s, so the two checks enclose the 60-second limit with a second on
    // either side.
    Frames(120);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_FALSE(VidoraAdapter().IsRewardedShowOpen());
    // A finish arriving after all is not a second outcome: no coins on the game-over panel.
    int coins = ZarvoGames::CoinManager::Instance()->Coins();
    VidoraAdapter().OnVidoraAdsDidFinish("rewardedVideo", Engine::Vidora::ShowResult::Finished);
    Frames(600);
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), coins);
}

TEST_F(VidoraReviveTest, AnErrorWhileTheVideoIsOnTheScreenDoesNotEndIt) {
    PressReviveOn(EndsAfter(100, AdShowEnd::Watched));
    // The error callback names no placement the adapter could test, only a message, so an error
    // that concerns another ad arrives here as well while the video plays on.
    VidoraAdapter().OnVidoraAdsDidError("the interstitial placement has no fill");
    Frames(1);
    EXPECT_TRUE(VidoraAdapter().IsRewardedShowOpen());
    Frames(100);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
}

// A rewarded show asked for while another ad is up cannot start: the revive ends at once and
// the ad that is up goes on.
TEST_F(VidoraAdapterTest, ARewardedShowRefusedWhileAnInterstitialIsUpEndsTheReviveAtOnce) {
    Vidora().Settings() = VidoraReady();
    // Keeps the interstitial up for ten seconds, far beyond the few frames in which the refusal
    // has to be reported.
    Vidora().Settings().placements[0].show = EndsAfter(600, AdShowEnd::Watched);
    LoadWithPolicy([](AdManager& ads) { ads.listRewardedAdType = {RewardedAdType::VIDORA}; });
    EnterRevive();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    VidoraAdapter().ShowInterstitial(0.0f);
    Frames(2);
    ASSERT_TRUE(Vidora().IsShowing());
    VidoraAdapter().ShowRewardedVideo(0.0f);
    Frames(3);
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    EXPECT_FALSE(VidoraAdapter().IsRewardedShowOpen());
    ASSERT_TRUE(Vidora().CurrentShow().has_value());
    // The refused request must not have closed or replaced the ad that was already up.
    EXPECT_EQ(Vidora().CurrentShow()->placementId, "video");
}

TEST_F(VidoraAdapterTest, TheAdapterLeavesTheSdksListenersWhenItGoes) {
    LoadWithPolicy({});
    EXPECT_EQ(Vidora().ListenerCount(), 1u);
    EXPECT_TRUE(Vidora().TestMode() == VidoraAdapter().enableTestMode);
    // Both adapters go with the policy's object, so destroying it must also clear their instances
    // and take the listener off the SDK, which would otherwise call into a destroyed component.
    Engine::Scenes::Destroy(Ads().Owner());
    // The destruction is given a frame to take effect before the listener count is read.
    Frames(1);
    EXPECT_EQ(Vidora().ListenerCount(), 0u);
    EXPECT_EQ(ZarvoGames::VidoraAdController::Instance(), nullptr);
    EXPECT_EQ(ZarvoGames::AdmobController::Instance(), nullptr);
}

}  // namespace
