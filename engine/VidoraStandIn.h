#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/AdStandInScript.h"
#include "engine/VidoraSdk.h"

namespace Engine::Vidora {

// A Vidora SDK that serves our own stand-in ads. After Initialize every placement loads by
// itself as scripted, and again after each of its shows; the banner loads as the banner's
// script says from the first LoadBanner or from Initialize, whichever came first. Shows end as
// scripted or when the backend ends them; a show that cannot start (not ready, or another one
// up) is finished as failed at the next Update without touching the one up. Every call is
// recorded. With the default script
// nothing ever loads, which is the engine's stand-in until a backend gives its own.
class StandInSdk final : public Sdk {
public:
    // A placement as the network's side configures it.
    struct Placement {
        std::string id;
        AdKind kind = AdKind::Interstitial;
        AdLoadScript load;
        AdShowScript show;
    };
    struct Script {
        std::vector<Placement> placements;
        AdLoadScript banner;
    };
    struct Call {
        uint64_t frame;
        std::string what;
    };
    struct PlacementShow {
        AdShow show;
        std::string placementId;
    };

    StandInSdk() = default;
    explicit StandInSdk(Script script);

    void Initialize(const std::string& gameId, bool testMode) override;
    void AddListener(Listener& listener) override;
    void RemoveListener(Listener& listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    bool IsShowing() const override { return current.has_value(); }
    bool IsBannerLoaded() const override;
    void LoadBanner(const std::string& placementId) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroyBanner) override;
    void Update(uint64_t frame, double realSeconds) override;

    Script& Settings() { return script; }
    std::optional<PlacementShow> CurrentShow() const { return current; }
    void EndShow(AdShowEnd end);
    bool BannerVisible() const { return bannerShown && IsBannerLoaded(); }

    const std::vector<Call>& Calls() const { return calls; }
    const std::vector<AdShow>& Shows() const { return shows; }
    // How every show ended, in order.
    struct Ending {
        uint64_t frame;
        AdKind kind;
        AdShowEnd end;
    };
    const std::vector<Ending>& Endings() const { return endings; }
    bool IsInitialized() const { return initialized; }
    bool TestMode() const { return testMode; }
    size_t ListenerCount() const { return listeners.size(); }
    int ReadyQueries() const { return readyQueries; }
    int BannerLoadedQueries() const { return bannerLoadedQueries; }

private:
    struct Load {
        bool started = false;
        uint64_t frame = 0;
        double seconds = 0.0;
    };
    struct PlacementState {
        Load load;
        bool announcedReady = false;
    };

    const Placement* Find(const std::string& id) const;
    bool Done(const Load& load, const AdLoadScript& rule) const;
    void Record(std::string what);
    void Finish(AdShowEnd end);
    void FinishRefused();
    void CallFinish(const std::string& placementId, ShowResult result);

    Script script;
    std::vector<PlacementState> states;  // one per placement of the script
    bool initialized = false;
    bool testMode = false;
    uint64_t now = 0;
    double nowSeconds = 0.0;
    Load bannerLoad;
    bool bannerShown = false;
    std::vector<Listener*> listeners;
    std::optional<PlacementShow> current;
    std::optional<AdShowEnd> pendingEnd;
    // Placements asked to show that could not, finished at the next Update.
    std::vector<std::string> refused;
    std::vector<Call> calls;
    std::vector<AdShow> shows;
    std::vector<Ending> endings;
    mutable int readyQueries = 0;
    mutable int bannerLoadedQueries = 0;
};

}  // namespace Engine::Vidora
