#pragma once

#include <cstdint>
#include <string>

// The Vidora ad network's SDK as the game reaches it. It addresses ads by placement, a named slot
// configured on the network's side that it loads and keeps ready by itself once initialised.
// Listener callbacks arrive only from Update, which the runtime calls once a frame on the frame
// thread.
namespace Engine::Vidora {

// Delivered with every finished show.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnVidoraAdsReady(const std::string& placementId) = 0;
    virtual void OnVidoraAdsDidError(const std::string& message) = 0;
    virtual void OnVidoraAdsDidStart(const std::string& placementId) = 0;
    virtual void OnVidoraAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // A listener must be removed before it goes; the SDK calls every listener it holds.
    virtual void AddListener(Listener& listener) = 0;
    virtual void RemoveListener(Listener& listener) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // A show that cannot start (the placement is not ready, or another show is up) is
    // finished as failed at the next Update.
    virtual void Show(const std::string& placementId) = 0;
    // Whether one of its shows is on the screen now.
    virtual bool IsShowing() const = 0;

    virtual bool IsBannerLoaded() const = 0;
    virtual void LoadBanner(const std::string& placementId) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void HideBanner(bool destroyBanner) = 0;

    // Placements load, shows end and the listeners are called here.
    virtual void Update(uint64_t frame, double realSeconds) = 0;
};

}  // namespace Engine::Vidora
