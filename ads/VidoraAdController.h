#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/VidoraSdk.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// The adapter to the Vidora network, whose SDK keeps its placements ready by itself: it brings
// up the banner, shows the interstitial and rewarded placements after a delay, and reports the
// end of every rewarded video to the ad policy.
class VidoraAdController final : public Engine::Component, public Engine::Vidora::Listener {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::VidoraAdController;
    // A rewarded show without a finish callback, while the SDK has shown nothing for this much
    // real time, is reported as not earned: the SDK has gone silent, and a player waiting for a
    // revive is not kept waiting for ever. A video still on the screen is never cut.
    static constexpr double RewardedShowTimeoutSeconds = 60.0;

    static VidoraAdController* Instance() { return instance.Get(); }

    // Settings, set on the scene.
    std::string vidoraAdID = "3581027";
    std::string bannerAdPlacementID = "banner";
    std::string videoAdPlacementID = "video";
    std::string rewardedVideoAdPlacementID = "rewardedVideo";
    bool enableTestMode = false;

    Engine::Sequence CRShowBanner(float delay);
    void ShowBanner(float delay);
    void HideBanner(bool destroyBanner);
    bool IsInterstitialReady();
    Engine::Sequence CRShowInterstitial(float delay);
    void ShowInterstitial(float delay);
    bool IsRewardedVideoReady();
    Engine::Sequence CRShowRewardedVideo(float delay);
    void ShowRewardedVideo(float delay);

    void OnVidoraAdsReady(const std::string& placementId) override;
    void OnVidoraAdsDidError(const std::string& message) override;
    void OnVidoraAdsDidStart(const std::string& placementId) override;
    void OnVidoraAdsDidFinish(const std::string& placementId, Engine::Vidora::ShowResult result) override;

    // Read-outs for tools and tests.
    bool IsRewardedShowOpen() const { return rewardedShowOpen; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    static void ResetStatics();
    static inline AdapterSingleton<VidoraAdController> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    static Engine::Vidora::Sdk& Sdk();
    static void ReportRewardedVideoClosed(bool isFinishedVideo);
    void CloseRewardedShow(bool isFinishedVideo);

    bool listening = false;
    // A rewarded show this adapter started and has not reported yet: it reports once, and the
    // callbacks after that are not its.
    bool rewardedShowOpen = false;
    // When the show was asked for or last seen on the screen.
    double rewardedShowSeenAt = 0.0;
};

}  // namespace ZarvoGames
