#pragma once

#include <cstdint>
#include <string>

#include "engine/Event.h"

// The AdMob network's mobile-ads SDK as the game reaches it. The SDK owns every ad object it
// hands out: a banner view or an interstitial stays valid until its Destroy, and the SDK frees
// destroyed ones only in its own Update, never while one of their events is being raised.
// Callbacks (an ad closed, a reward granted) arrive only from Update, which the runtime calls
// once a frame on the frame thread.
namespace Engine::Admob {

// What an ad is asked for with. The game adds nothing to it (no keywords, targeting or test
// devices); it is built with a fresh Builder.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class AdSize { SmartBanner };

// The reward the network grants for a video watched to the end.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// A banner shows itself when its load completes.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    EventSink<> OnAdClosed() { return closed.Sink(); }

protected:
    Event<> closed;
};

// The SDK's one shared rewarded-video object. When the viewer earns the reward, OnAdRewarded is
// raised before OnAdClosed. A Show that cannot put the video up (it is not loaded, or another ad
// is up) raises OnAdFailedToShow instead, and nothing else.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    EventSink<const Reward&> OnAdRewarded() { return rewarded.Sink(); }
    EventSink<> OnAdClosed() { return closed.Sink(); }
    EventSink<> OnAdFailedToShow() { return failedToShow.Sink(); }

protected:
    Event<const Reward&> rewarded;
    Event<> closed;
    Event<> failedToShow;
};

class MobileAdsSdk {
public:
    virtual ~MobileAdsSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideoInstance() = 0;
    virtual InterstitialAd* CreateInterstitial(const std::string& adUnitId) = 0;
    virtual BannerView* CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // Loads complete, shows end and callbacks are raised here; destroyed ads are freed here.
    virtual void Update(uint64_t frame, double realSeconds) = 0;
};

}  // namespace Engine::Admob
