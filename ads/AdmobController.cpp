/*
 * Turns timed show requests into AdMob SDK calls and the SDK's callbacks into new loads and
 * outcome reports. The ad policy first asks whether an ad is ready, then starts one of the CR
 * sequences, which waits out its delay and looks at the ad again before showing it. For a rewarded
 * video two flags link the show to its callbacks: one marks a show still to be reported, the other
 * records that the reward was earned. The outcome goes to AdManager, which only stores it and acts
 * on it in its own frame step.
 */
#include "ads/AdmobController.h"

#include <utility>

#include "ads/AdManager.h"
#include "engine/PlatformServices.h"

namespace ZarvoGames {

void AdmobController::OnCreate() { instance.Register(*this); }

// The subscriptions carry a pointer to this adapter, so they are dropped before it goes; the SDK's
// shared video could otherwise call into it.
void AdmobController::OnDestroyed() {
    interstitialClosed.Reset();
    rewardedVideoClosed.Reset();
    rewardedVideoRewarded.Reset();
    rewardedVideoFailedToShow.Reset();
    instance.Release(*this);
}

void AdmobController::ResetStatics() { instance.Reset(); }

Engine::Admob::MobileAdsSdk& AdmobController::Sdk() { return *Engine::Runtime::Current().Platform().admob; }

void AdmobController::OnFirstFrame() {
    Sdk().Initialize(androidAdmobAppId);
    rewardBasedVideo = &Sdk().RewardBasedVideoInstance();
    rewardedVideoClosed = rewardBasedVideo->OnAdClosed().Subscribe<&AdmobController::HandleRewardBasedVideoClosed>(this);
    rewardedVideoRewarded =
        rewardBasedVideo->OnAdRewarded().Subscribe<&AdmobController::HandleRewardBasedVideoRewarded>(this);
    rewardedVideoFailedToShow =
        rewardBasedVideo->OnAdFailedToShow().Subscribe<&AdmobController::HandleRewardBasedVideoFailedToShow>(this);
}

// ----- Banner -----

Engine::Sequence AdmobController::CRLoadAndShowBanner(float delay) {
    co_await Engine::WaitSeconds{delay};
    // A repeated call replaces the banner: the old view is destroyed while its pointer is still
    // held.
    if (bannerView != nullptr) {
        bannerView->Destroy();
    }
    bannerView = Sdk().CreateBannerView(androidBannerId, Engine::Admob::AdSize::SmartBanner, bannerPosition);
    bannerView->LoadAd(EmptyRequest());
}

void AdmobController::LoadAndShowBanner(float delay) { StartSequence(CRLoadAndShowBanner(delay)); }

void AdmobController::HideBanner() {
    if (bannerView != nullptr) {
        bannerView->Hide();
    }
}

// ----- Interstitial -----

void AdmobController::RequestInterstitial() {
    if (interstitial != nullptr) {
        // Unsubscribed first, so that destroying the old ad cannot reach the closed handler, which
        // would request yet another.
        interstitialClosed.Reset();
        interstitial->Destroy();
    }
    interstitial = Sdk().CreateInterstitial(androidInterstitialId);
    interstitialClosed = interstitial->OnAdClosed().Subscribe<&AdmobController::HandleInterstitialClosed>(this);
    interstitial->LoadAd(EmptyRequest());
}

bool AdmobController::IsInterstitialReady() {
    if (interstitial != nullptr && interstitial->IsLoaded()) {
        return true;
    }
    // More than a query: a miss starts a fresh request, so the answer is false now and a later
    // call may find the ad loaded.
    RequestInterstitial();
    return false;
}

Engine::Sequence AdmobController::CRShowInterstitial(float delay) {
    co_await Engine::WaitSeconds{delay};
    // Readiness is tested again because the ad may have been replaced during the delay.
    if (interstitial != nullptr && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        RequestInterstitial();
    }
}

void AdmobController::ShowInterstitial(float delay) { StartSequence(CRShowInterstitial(delay)); }

void AdmobController::HandleInterstitialClosed() { RequestInterstitial(); }

// ----- Rewarded video -----

void AdmobController::RequestRewardedVideo() {
    Sdk().RewardBasedVideoInstance().LoadAd(EmptyRequest(), androidRewardedBaseVideoId);
}

bool AdmobController::IsRewardedVideoReady() {
    if (Sdk().RewardBasedVideoInstance().IsLoaded()) {
        return true;
    }
    RequestRewardedVideo();
    return false;
}

// Real time: the video is asked for while the game may stand still.
Engine::Sequence AdmobController::CRShowRewardedVideoAd(float delay) {
    co_await Engine::WaitRealSeconds{delay};
    Engine::Admob::RewardBasedVideoAd& video = Sdk().RewardBasedVideoInstance();
    if (video.IsLoaded()) {
        // Set before Show, so that a callback raised from within it already finds the show open.
        rewardedShowOpen = true;
        video.Show();
    } else {
        RequestRewardedVideo();
        // The policy waits for a report of every video it asked for; without one a player
        // waiting to be revived would wait for ever.
        ReportRewardedVideoClosed(false);
    }
}

void AdmobController::ShowRewardedVideo(float delay) { StartSequence(CRShowRewardedVideoAd(delay)); }

void AdmobController::HandleRewardBasedVideoRewarded(const Engine::Admob::Reward&) { isCompletedRewardedVideo = true; }

void AdmobController::HandleRewardBasedVideoClosed() {
    // Reading and clearing in one step lets only the first of a close and a failure report the
    // show.
    if (std::exchange(rewardedShowOpen, false)) {
        ReportRewardedVideoClosed(isCompletedRewardedVideo);
    }
    // Cleared even when nothing was reported, so an earlier reward cannot count for the next
    // video.
    isCompletedRewardedVideo = false;
    RequestRewardedVideo();
}

// Another ad was up, or the video went in the meantime: not earned, reported at once.
void AdmobController::HandleRewardBasedVideoFailedToShow() {
    if (std::exchange(rewardedShowOpen, false)) {
        ReportRewardedVideoClosed(false);
    }
    // A video that is still loaded is kept for the next attempt.
    if (!Sdk().RewardBasedVideoInstance().IsLoaded()) {
        RequestRewardedVideo();
    }
}

void AdmobController::ReportRewardedVideoClosed(bool isFinishedVideo) {
    if (AdManager* manager = AdManager::Instance()) {
        manager->OnRewardedVideoClosed(isFinishedVideo);
    }
}

}  // namespace ZarvoGames
