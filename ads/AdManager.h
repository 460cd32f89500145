#pragma once

#include <cstdint>
#include <vector>

#include "ads/ShowAdConfig.h"
#include "engine/Engine.h"
#include "flow/ExecutionOrder.h"
#include "flow/GameState.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// The ad policy: a banner at start, an interstitial at every n-th announcement of the configured
// game states, and rewarded videos that revive the ball or pay coins. It reaches the networks
// only through their adapters and acts on a video's outcome in its own frame step. Lives for the
// whole app run, and so do its countdowns.
class AdManager final : public Engine::Component {
public:
    static constexpr int ExecutionOrder = ExecutionOrder::AdManager;

    static AdManager* Instance() { return instance.Get(); }

    // Settings, set on the scene.
    BannerAdType bannerAdType = BannerAdType::NONE;
    float showingBannerAdDelay = 0.5f;
    std::vector<ShowAdConfig> listShowInterstitialAdConfig;
    float showingRewardedVideoAdDelay = 0.2f;
    std::vector<RewardedAdType> listRewardedAdType;
    int32_t minRewardedCoins = 40;
    int32_t maxRewardedCoins = 80;
    float rewardDelay = 0.2f;

    bool IsRewardedVideoAdReady();
    void ShowRewardedVideoAd();
    void OnRewardedVideoClosed(bool isFinishedVideo);

    // Read-outs for tools and tests.
    const std::vector<int32_t>& ShowAdCounts() const { return listShowAdCount; }
    RewardedAdType ReadyAdType() const { return readyAdType; }
    bool IsCalledback() const { return isCalledback; }
    bool IsRewarded() const { return isRewarded; }

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    static void ResetStatics();
    static inline AppSingleton<AdManager> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    void GameManager_GameStateChanged(GameState state);
    void ShowBanner();
    void RequestAds();
    void ShowInterstitial(const ShowAdConfig& rule);
    void HandleRewardedOutcome();
    int32_t RewardedCoins() const;

    std::vector<int32_t> listShowAdCount;
    RewardedAdType readyAdType = RewardedAdType::VIDORA;
    bool isCalledback = false;
    bool isRewarded = false;
    Engine::Subscription gameStateChanged;
};

}  // namespace ZarvoGames
