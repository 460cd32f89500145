#pragma once

#include <string>

#include "engine/AdmobSdk.h"
#include "engine/Engine.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// The adapter to the AdMob network: it keeps one banner, one interstitial and the SDK's shared
// rewarded video loaded, shows them after a delay when the ad policy asks, reloads each after
// use and reports the end of every rewarded video to the ad policy.
class AdmobController final : public Engine::Component {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::AdmobController;

    static AdmobController* Instance() { return instance.Get(); }

    // Settings, set on the scene: the publisher's application and ad unit ids.
    std::string androidAdmobAppId = "ca-app-pub-7305418672904411~4028163957";
    std::string androidBannerId = "ca-app-pub-7305418672904411/6172839405";
    Engine::Admob::AdPosition bannerPosition = Engine::Admob::AdPosition::Bottom;
    std::string androidInterstitialId = "ca-app-pub-7305418672904411/8392017465";
    std::string androidRewardedBaseVideoId = "ca-app-pub-7305418672904411/2950381746";

    Engine::Sequence CRLoadAndShowBanner(float delay);
    void LoadAndShowBanner(float delay);
    void HideBanner();
    void RequestInterstitial();
    bool IsInterstitialReady();
    Engine::Sequence CRShowInterstitial(float delay);
    void ShowInterstitial(float delay);
    void RequestRewardedVideo();
    bool IsRewardedVideoReady();
    Engine::Sequence CRShowRewardedVideoAd(float delay);
    void ShowRewardedVideo(float delay);

    // Read-outs for tools and tests.
    bool IsCompletedRewardedVideo() const { return isCompletedRewardedVideo; }
    const Engine::Admob::InterstitialAd* Interstitial() const { return interstitial; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    static void ResetStatics();
    static inline AdapterSingleton<AdmobController> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    static Engine::Admob::MobileAdsSdk& Sdk();
    static Engine::Admob::AdRequest EmptyRequest() { return Engine::Admob::AdRequest::Builder().Build(); }
    static void ReportRewardedVideoClosed(bool isFinishedVideo);

    void HandleInterstitialClosed();
    void HandleRewardBasedVideoRewarded(const Engine::Admob::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoFailedToShow();

    // Owned by the SDK; each stays valid until this adapter destroys it.
    Engine::Admob::BannerView* bannerView = nullptr;
    Engine::Admob::InterstitialAd* interstitial = nullptr;
    Engine::Admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool isCompletedRewardedVideo = false;
    // A rewarded video this adapter showed and has not reported yet: it reports once.
    bool rewardedShowOpen = false;
    Engine::Subscription interstitialClosed;
    Engine::Subscription rewardedVideoClosed;
    Engine::Subscription rewardedVideoRewarded;
    Engine::Subscription rewardedVideoFailedToShow;
};

}  // namespace ZarvoGames
