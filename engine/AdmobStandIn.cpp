#include "engine/AdmobStandIn.h"

#include <algorithm>
#include <utility>

namespace Engine::Admob {

namespace {
const char* PositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Center: return "centre";
    }
    return "bottom";
}
}  // namespace

class StandInSdk::Interstitial final : public InterstitialAd {
public:
    Interstitial(StandInSdk& sdk, std::string unit) : sdk(sdk), unitId(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        sdk.Record({"Interstitial.LoadAd ", unitId});
        load = sdk.LoadNow();
    }
    bool IsLoaded() const override { return !destroyed && sdk.LoadDone(load, sdk.script.interstitial); }
    void Show() override {
        sdk.Record({"Interstitial.Show ", unitId});
        if (!IsLoaded() || sdk.current) {
            return;
        }
        load = Load{};
        sdk.showingInterstitial = this;
        sdk.Begin(AdKind::Interstitial);
    }
    void Destroy() override {
        sdk.Record({"Interstitial.Destroy ", unitId});
        destroyed = true;
    }
    void RaiseClosed() { closed.Raise(); }
    void Expire() { load = Load{}; }
    bool IsDestroyed() const { return destroyed; }

private:
    StandInSdk& sdk;
    std::string unitId;
    Load load;
    bool destroyed = false;
};

class StandInSdk::BannerViewStandIn final : public BannerView {
public:
    BannerViewStandIn(StandInSdk& sdk, std::string unit, AdPosition position)
        : sdk(sdk), unitId(std::move(unit)), position(position) {}

    void LoadAd(const AdRequest&) override {
        sdk.Record({"BannerView.LoadAd ", unitId});
        load = sdk.LoadNow();
        hidden = false;
    }
    void Hide() override {
        sdk.Record({"BannerView.Hide ", unitId});
        hidden = true;
    }
    void Destroy() override {
        sdk.Record({"BannerView.Destroy ", unitId});
        destroyed = true;
    }
    bool IsDestroyed() const { return destroyed; }
    // A kept view made new for another request, in the room its unit id already has.
    void Reuse(const std::string& unit, AdPosition newPosition) {
        unitId.assign(unit);
        position = newPosition;
        load = Load{};
        hidden = false;
        destroyed = false;
        announced = false;
    }
    Banner State() const { return Banner{position, !destroyed && sdk.LoadDone(load, sdk.script.banner), hidden}; }
    // The first frame its load shows completed, so a banner is counted once.
    bool announced = false;

private:
    StandInSdk& sdk;
    std::string unitId;
    AdPosition position;
    Load load;
    bool hidden = false;
    bool destroyed = false;
};

class StandInSdk::RewardedVideo final : public RewardBasedVideoAd {
public:
    explicit RewardedVideo(StandInSdk& sdk) : sdk(sdk) {}

    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        sdk.Record({"RewardBasedVideo.LoadAd ", adUnitId});
        load = sdk.LoadNow();
    }
    bool IsLoaded() const override { return sdk.LoadDone(load, sdk.script.rewarded); }
    void Show() override {
        sdk.Record({"RewardBasedVideo.Show"});
        if (!IsLoaded() || sdk.current) {
            refused = true;
            return;
        }
        load = Load{};
        sdk.Begin(AdKind::Rewarded);
    }
    // A refused show fails at the next Update, like every other callback.
    void RaiseRefusal() {
        if (!std::exchange(refused, false)) {
            return;
        }
        sdk.Record({"RewardBasedVideo refused"});
        sdk.endings.push_back(Ending{sdk.now, AdKind::Rewarded, AdShowEnd::Failed});
        failedToShow.Raise();
    }
    void RaiseEnd(AdShowEnd end) {
        if (end == AdShowEnd::Watched) {
            rewarded.Raise(Reward{"coins", 1.0});
        }
        closed.Raise();
    }
    void Expire() { load = Load{}; }

private:
    StandInSdk& sdk;
    Load load;
    bool refused = false;
};

StandInSdk::StandInSdk() : StandInSdk(Script{}) {}

StandInSdk::StandInSdk(Script settings)
    : script(std::move(settings)), rewardedVideo(std::make_unique<RewardedVideo>(*this)) {
    // Room for the calls of many runs, and a banner view ready for the first request, so that
    // the game's calls during play touch no heap.
    calls.reserve(PreparedCalls);
    spareTexts.resize(PreparedCalls);
    for (std::string& text : spareTexts) {
        text.reserve(PreparedCallLength);
    }
    banners.reserve(PreparedBanners);
    spareBanners.reserve(PreparedBanners);
    spareBanners.push_back(std::make_unique<BannerViewStandIn>(*this, std::string(PreparedCallLength, ' '), AdPosition::Bottom));
    shows.reserve(PreparedCalls);
    endings.reserve(PreparedCalls);
}

StandInSdk::~StandInSdk() = default;

void StandInSdk::Initialize(const std::string& appId) {
    Record({"Initialize ", appId});
    initialized = true;
}

RewardBasedVideoAd& StandInSdk::RewardBasedVideoInstance() { return *rewardedVideo; }

InterstitialAd* StandInSdk::CreateInterstitial(const std::string& adUnitId) {
    Record({"CreateInterstitial ", adUnitId});
    interstitials.push_back(std::make_unique<Interstitial>(*this, adUnitId));
    return interstitials.back().get();
}

BannerView* StandInSdk::CreateBannerView(const std::string& adUnitId, AdSize, AdPosition position) {
    Record({"CreateBannerView ", adUnitId, " smart-banner ", PositionName(position)});
    if (spareBanners.empty()) {
        banners.push_back(std::make_unique<BannerViewStandIn>(*this, adUnitId, position));
    } else {
        banners.push_back(std::move(spareBanners.back()));
        spareBanners.pop_back();
        banners.back()->Reuse(adUnitId, position);
    }
    return banners.back().get();
}

void StandInSdk::Update(uint64_t frame, double realSeconds) {
    now = frame;
    nowSeconds = realSeconds;
    if (current) {
        const AdShowScript& rule = current->kind == AdKind::Rewarded ? script.rewardedShow : script.interstitialShow;
        if (!pendingEnd && rule.endsByItself && frame >= current->frame + rule.frames) {
            pendingEnd = rule.end;
        }
        if (pendingEnd) {
            AdShowEnd end = *pendingEnd;
            pendingEnd.reset();
            Finish(end);
        }
    }
    rewardedVideo->RaiseRefusal();
    for (auto& banner : banners) {
        if (!banner->announced && banner->State().loaded) {
            banner->announced = true;
            shows.push_back(AdShow{AdKind::Banner, now, nowSeconds});
        }
    }
    // Freed only here, after every event of this frame has been raised.
    std::erase_if(interstitials, [](const auto& ad) { return ad->IsDestroyed(); });
    // A destroyed banner's view is kept for the next request, so asking for one again at each
    // load touches no heap.
    for (auto& banner : banners) {
        if (banner->IsDestroyed()) {
            spareBanners.push_back(std::move(banner));
        }
    }
    std::erase(banners, nullptr);
}

void StandInSdk::EndShow(AdShowEnd end) {
    if (current) {
        pendingEnd = end;
    }
}

std::optional<StandInSdk::Banner> StandInSdk::VisibleBanner() const {
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        Banner state = (*it)->State();
        if (state.loaded && !state.hidden) {
            return state;
        }
    }
    return std::nullopt;
}

void StandInSdk::ExpireLoadedAds() {
    for (auto& ad : interstitials) {
        ad->Expire();
    }
    rewardedVideo->Expire();
}

int StandInSdk::LiveInterstitials() const {
    return static_cast<int>(std::count_if(interstitials.begin(), interstitials.end(),
                                          [](const auto& ad) { return !ad->IsDestroyed(); }));
}

bool StandInSdk::LoadDone(const Load& load, const AdLoadScript& rule) const {
    return load.requested && rule.loads && now >= load.frame + rule.frames && nowSeconds >= load.seconds + rule.seconds;
}

void StandInSdk::Record(std::initializer_list<std::string_view> pieces) {
    std::string what;
    if (!spareTexts.empty()) {
        what = std::move(spareTexts.back());
        spareTexts.pop_back();
    }
    for (std::string_view piece : pieces) {
        what.append(piece);
    }
    calls.push_back(Call{now, std::move(what)});
}

void StandInSdk::Begin(AdKind kind) {
    current = AdShow{kind, now, nowSeconds};
    shows.push_back(*current);
}

void StandInSdk::Finish(AdShowEnd end) {
    AdKind kind = current->kind;
    current.reset();
    Record({"ended ", AdKindName(kind), " ", AdShowEndName(end)});
    endings.push_back(Ending{now, kind, end});
    if (kind == AdKind::Rewarded) {
        rewardedVideo->RaiseEnd(end);
        return;
    }
    Interstitial* shown = std::exchange(showingInterstitial, nullptr);
    // A destroyed ad raises nothing.
    if (shown != nullptr && !shown->IsDestroyed()) {
        shown->RaiseClosed();
    }
}

}  // namespace Engine::Admob
