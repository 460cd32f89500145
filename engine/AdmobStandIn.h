#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AdStandInScript.h"
#include "engine/AdmobSdk.h"

namespace Engine::Admob {

// A mobile-ads SDK that serves our own stand-in ads: loads complete as scripted, shows end as
// scripted or when the backend ends them, a rewarded video that cannot come up fails to show at
// the next Update, and every call is recorded. With the default script
// nothing ever loads, which is the engine's stand-in until a backend gives its own.
class StandInSdk final : public MobileAdsSdk {
public:
    struct Script {
        AdLoadScript banner;
        AdLoadScript interstitial;
        AdLoadScript rewarded;
        AdShowScript interstitialShow;
        AdShowScript rewardedShow;
    };
    // One call the game made, in a few words ("LoadAd rewarded ca-app-pub-...").
    struct Call {
        uint64_t frame;
        std::string what;
    };
    struct Banner {
        AdPosition position;
        bool loaded;
        bool hidden;
    };

    StandInSdk();
    explicit StandInSdk(Script script);
    ~StandInSdk() override;

    void Initialize(const std::string& appId) override;
    RewardBasedVideoAd& RewardBasedVideoInstance() override;
    InterstitialAd* CreateInterstitial(const std::string& adUnitId) override;
    BannerView* CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void Update(uint64_t frame, double realSeconds) override;

    Script& Settings() { return script; }
    // The ad that is up, if any; the backend draws it and ends it when it does not end itself.
    std::optional<AdShow> CurrentShow() const { return current; }
    void EndShow(AdShowEnd end);
    // The banner on screen: created, loaded and neither hidden nor destroyed.
    std::optional<Banner> VisibleBanner() const;
    // Interstitials and the rewarded video loaded now stop being loaded (an expiry).
    void ExpireLoadedAds();

    const std::vector<Call>& Calls() const { return calls; }
    // Every show and every banner that came up, in order.
    const std::vector<AdShow>& Shows() const { return shows; }
    // How every show ended, in order.
    struct Ending {
        uint64_t frame;
        AdKind kind;
        AdShowEnd end;
    };
    const std::vector<Ending>& Endings() const { return endings; }
    bool IsInitialized() const { return initialized; }
    int LiveInterstitials() const;

private:
    class Interstitial;
    class BannerViewStandIn;
    class RewardedVideo;
    struct Load {
        bool requested = false;
        uint64_t frame = 0;
        double seconds = 0.0;
    };

    bool LoadDone(const Load& load, const AdLoadScript& rule) const;
    Load LoadNow() const { return Load{true, now, nowSeconds}; }
    void Record(std::initializer_list<std::string_view> pieces);
    void Begin(AdKind kind);
    void Finish(AdShowEnd end);

    Script script;
    bool initialized = false;
    uint64_t now = 0;
    double nowSeconds = 0.0;
    std::unique_ptr<RewardedVideo> rewardedVideo;
    std::vector<std::unique_ptr<Interstitial>> interstitials;
    std::vector<std::unique_ptr<BannerViewStandIn>> banners;
    std::vector<std::unique_ptr<BannerViewStandIn>> spareBanners;
    // Texts with room made ahead for the next calls' records.
    std::vector<std::string> spareTexts;
    static constexpr size_t PreparedCalls = 256;
    static constexpr size_t PreparedCallLength = 96;
    static constexpr size_t PreparedBanners = 8;
    std::optional<AdShow> current;
    Interstitial* showingInterstitial = nullptr;
    std::optional<AdShowEnd> pendingEnd;
    std::vector<Call> calls;
    std::vector<AdShow> shows;
    std::vector<Ending> endings;
};

}  // namespace Engine::Admob
