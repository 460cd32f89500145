#include "ads/VidoraAdController.h"

#include "ads/AdManager.h"
#include "engine/PlatformServices.h"

namespace ZarvoGames {

void VidoraAdController::OnCreate() { instance.Register(*this); }

void VidoraAdController::OnDestroyed() {
    // The SDK outlives the scene: it must not call a listener that has gone.
    if (listening) {
        Sdk().RemoveListener(*this);
        listening = false;
    }
    instance.Release(*this);
}

void VidoraAdController::ResetStatics() { instance.Reset(); }

Engine::Vidora::Sdk& VidoraAdController::Sdk() { return *Engine::Runtime::Current().Platform().vidora; }

void VidoraAdController::OnFirstFrame() {
    Sdk().Initialize(vidoraAdID, enableTestMode);
    Sdk().AddListener(*this);
    listening = true;
}

void VidoraAdController::OnFrame() {
    if (!rewardedShowOpen) {
        return;
    }
    double now = Engine::Time::RealTime();
    if (Sdk().IsShowing()) {
        rewardedShowSeenAt = now;
    } else if (now - rewardedShowSeenAt >= RewardedShowTimeoutSeconds) {
        CloseRewardedShow(false);
    }
}

// ----- Banner -----

Engine::Sequence VidoraAdController::CRShowBanner(float delay) {
    co_await Engine::WaitSeconds{delay};
    float timer = 0.0f;
    while (!Sdk().IsBannerLoaded()) {
        co_await Engine::WaitFrame{};
        timer += Engine::Time::DeltaTime();
        if (timer >= 5.0f) {
            timer = 0.0f;
            Sdk().LoadBanner(bannerAdPlacementID);
        }
    }
    Sdk().ShowBanner(bannerAdPlacementID);
}

void VidoraAdController::ShowBanner(float delay) { StartSequence(CRShowBanner(delay)); }

void VidoraAdController::HideBanner(bool destroyBanner) { Sdk().HideBanner(destroyBanner); }

// ----- Interstitial and rewarded video -----

bool VidoraAdController::IsInterstitialReady() { return Sdk().IsReady(videoAdPlacementID); }

Engine::Sequence VidoraAdController::CRShowInterstitial(float delay) {
    co_await Engine::WaitSeconds{delay};
    // Not ready: nothing; the SDK loads its placements again by itself.
    if (Sdk().IsReady(videoAdPlacementID)) {
        Sdk().Show(videoAdPlacementID);
    }
}

void VidoraAdController::ShowInterstitial(float delay) { StartSequence(CRShowInterstitial(delay)); }

bool VidoraAdController::IsRewardedVideoReady() { return Sdk().IsReady(rewardedVideoAdPlacementID); }

// The ad policy tested readiness before offering the video.
Engine::Sequence VidoraAdController::CRShowRewardedVideo(float delay) {
    co_await Engine::WaitSeconds{delay};
    rewardedShowOpen = true;
    rewardedShowSeenAt = Engine::Time::RealTime();
    Sdk().Show(rewardedVideoAdPlacementID);
}

void VidoraAdController::ShowRewardedVideo(float delay) { StartSequence(CRShowRewardedVideo(delay)); }

// ----- The SDK's listener -----

void VidoraAdController::OnVidoraAdsReady(const std::string&) {}

// A failure reported only here would leave the policy without the report it waits for. An
// error while a show is on the screen is about something else: that show will finish.
void VidoraAdController::OnVidoraAdsDidError(const std::string&) {
    if (rewardedShowOpen && !Sdk().IsShowing()) {
        CloseRewardedShow(false);
    }
}

void VidoraAdController::OnVidoraAdsDidStart(const std::string&) {}

void VidoraAdController::OnVidoraAdsDidFinish(const std::string& placementId, Engine::Vidora::ShowResult result) {
    if (placementId == rewardedVideoAdPlacementID && rewardedShowOpen) {
        CloseRewardedShow(result == Engine::Vidora::ShowResult::Finished);
    }
}

void VidoraAdController::CloseRewardedShow(bool isFinishedVideo) {
    rewardedShowOpen = false;
    ReportRewardedVideoClosed(isFinishedVideo);
}

void VidoraAdController::ReportRewardedVideoClosed(bool isFinishedVideo) {
    if (AdManager* manager = AdManager::Instance()) {
        manager->OnRewardedVideoClosed(isFinishedVideo);
    }
}

}  // namespace ZarvoGames
