/*
 * Plays the ad SDK from a script, with loads and shows timed by the frame and seconds last given
 * to Update. Show either starts the one current show or queues a refusal; Update later ends the
 * show, reports refusals and announces finished loads, in that order. The states run parallel to
 * the script's placements, so one index serves both. Calls, shows and endings are logged along the
 * way.
 */
#include "engine/VidoraStandIn.h"

#include <algorithm>
#include <utility>

namespace Engine::Vidora {

StandInSdk::StandInSdk(Script settings) : script(std::move(settings)) {}

void StandInSdk::Initialize(const std::string& gameId, bool test) {
    Record("Initialize " + gameId + (test ? " test" : " live"));
    initialized = true;
    testMode = test;
    // Every call restarts all placement loads and lets them be announced again, while a banner
    // load already under way is kept.
    states.assign(script.placements.size(), PlacementState{Load{true, now, nowSeconds}, false});
    if (!bannerLoad.started) {
        bannerLoad = Load{true, now, nowSeconds};
    }
}

void StandInSdk::AddListener(Listener& listener) {
    Record("AddListener");
    listeners.push_back(&listener);
}

void StandInSdk::RemoveListener(Listener& listener) {
    Record("RemoveListener");
    // Marked while callbacks are going out; Update drops the empty slots afterwards.
    std::replace(listeners.begin(), listeners.end(), &listener, static_cast<Listener*>(nullptr));
}

const StandInSdk::Placement* StandInSdk::Find(const std::string& id) const {
    for (const Placement& placement : script.placements) {
        if (placement.id == id) {
            return &placement;
        }
    }
    return nullptr;
}

bool StandInSdk::IsReady(const std::string& placementId) const {
    ++readyQueries;
    const Placement* placement = Find(placementId);
    // The placement on screen counts as not ready, although its load stays marked as done until
    // the show ends.
    if (!initialized || placement == nullptr || (current && current->placementId == placementId)) {
        return false;
    }
    // Find returns a pointer into script.placements, so the distance from its start is the index
    // into states.
    size_t index = static_cast<size_t>(placement - script.placements.data());
    return index < states.size() && Done(states[index].load, placement->load);
}

void StandInSdk::Show(const std::string& placementId) {
    Record("Show " + placementId);
    // A refusal is only queued here; the listeners hear of it from FinishRefused during Update.
    if (current || !IsReady(placementId)) {
        refused.push_back(placementId);
        return;
    }
    const Placement* placement = Find(placementId);
    // Set before the listeners are called, so a Show made from their start callback is refused.
    current = PlacementShow{AdShow{placement->kind, now, nowSeconds}, placementId};
    shows.push_back(current->show);
    // By index, with the size read each round, because a callback may add a listener and make the
    // vector move its storage.
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i] != nullptr) {
            listeners[i]->OnVidoraAdsDidStart(placementId);
        }
    }
}

bool StandInSdk::IsBannerLoaded() const {
    ++bannerLoadedQueries;
    return Done(bannerLoad, script.banner);
}

void StandInSdk::LoadBanner(const std::string& placementId) {
    Record("LoadBanner " + placementId);
    if (!bannerLoad.started) {
        bannerLoad = Load{true, now, nowSeconds};
    }
}

void StandInSdk::ShowBanner(const std::string& placementId) {
    Record("ShowBanner " + placementId);
    // Showing a banner that is already up logs no second show. This check and the one below each
    // add to bannerLoadedQueries.
    if (IsBannerLoaded() && !bannerShown) {
        shows.push_back(AdShow{AdKind::Banner, now, nowSeconds});
    }
    bannerShown = IsBannerLoaded();
}

void StandInSdk::HideBanner(bool destroyBanner) {
    Record(destroyBanner ? "HideBanner destroy" : "HideBanner");
    bannerShown = false;
    // Without destroyBanner the load is kept, so a loaded banner can be shown again without
    // another LoadBanner.
    if (destroyBanner) {
        bannerLoad = Load{};
    }
}

void StandInSdk::Update(uint64_t frame, double realSeconds) {
    // The clock moves first, since everything below is timed and logged by it.
    now = frame;
    nowSeconds = realSeconds;
    if (current) {
        const Placement* placement = Find(current->placementId);
        // An end asked for through EndShow takes precedence over the scripted one. A show begun in
        // frame 10 with 30 frames ends at the first Update whose frame is 40 or more.
        if (!pendingEnd && placement != nullptr && placement->show.endsByItself &&
            frame >= current->show.frame + placement->show.frames) {
            pendingEnd = placement->show.end;
        }
        if (pendingEnd) {
            AdShowEnd end = *pendingEnd;
            // Cleared before Finish, whose callbacks may start a new show and call EndShow for it;
            // clearing afterwards would lose that request.
            pendingEnd.reset();
            Finish(end);
        }
    }
    FinishRefused();
    for (size_t i = 0; i < states.size(); ++i) {
        // Announced once for each load; Finish and Initialize put in a fresh state, which allows
        // the next announcement.
        if (!states[i].announcedReady && Done(states[i].load, script.placements[i].load)) {
            states[i].announcedReady = true;
            for (size_t l = 0; l < listeners.size(); ++l) {
                if (listeners[l] != nullptr) {
                    listeners[l]->OnVidoraAdsReady(script.placements[i].id);
                }
            }
        }
    }
    std::erase(listeners, nullptr);
}

void StandInSdk::EndShow(AdShowEnd end) {
    // Ignored when no show is up. Otherwise the end waits for the next Update, and a later call
    // before then replaces it.
    if (current) {
        pendingEnd = end;
    }
}

bool StandInSdk::Done(const Load& load, const AdLoadScript& rule) const {
    // Both waits must have passed: a load begun at frame 5 and second 2, with a rule of 10 frames
    // and 3 seconds, is done from frame 15 once second 5 is reached.
    return load.started && rule.loads && now >= load.frame + rule.frames && nowSeconds >= load.seconds + rule.seconds;
}

void StandInSdk::Record(std::string what) { calls.push_back(Call{now, std::move(what)}); }

void StandInSdk::Finish(AdShowEnd end) {
    // Needs a current show, which Update checks. It is moved out and cleared before any callback,
    // so a listener can start another show from there.
    PlacementShow shown = std::move(*current);
    current.reset();
    Record("ended " + shown.placementId + " " + AdShowEndName(end));
    endings.push_back(Ending{now, shown.show.kind, end});
    if (const Placement* placement = Find(shown.placementId)) {
        // The network loads the placement again by itself.
        size_t index = static_cast<size_t>(placement - script.placements.data());
        if (index < states.size()) {
            states[index] = PlacementState{Load{true, now, nowSeconds}, false};
        }
    }
    // The ending is already logged and the reload begun; only the listeners are left untold.
    if (end == AdShowEnd::Silent) {
        return;
    }
    // These listeners get the error alone, with no finish callback after it.
    if (end == AdShowEnd::ErrorOnly) {
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (listeners[i] != nullptr) {
                listeners[i]->OnVidoraAdsDidError("the show of " + shown.placementId + " failed");
            }
        }
        return;
    }
    // Any end other than Watched or ClosedEarly that gets this far is reported as Failed.
    ShowResult result = end == AdShowEnd::Watched       ? ShowResult::Finished
                        : end == AdShowEnd::ClosedEarly ? ShowResult::Skipped
                                                        : ShowResult::Failed;
    CallFinish(shown.placementId, result);
}

void StandInSdk::FinishRefused() {
    std::vector<std::string> due;
    // Taken out first, so a Show refused inside a callback joins the emptied queue for a later
    // Update instead of growing the list being walked.
    due.swap(refused);
    for (const std::string& placementId : due) {
        Record("refused " + placementId);
        const Placement* placement = Find(placementId);
        // An id the script does not know has no kind of its own and is logged as an interstitial.
        AdKind kind = placement != nullptr ? placement->kind : AdKind::Interstitial;
        endings.push_back(Ending{now, kind, AdShowEnd::Failed});
        CallFinish(placementId, ShowResult::Failed);
    }
}

void StandInSdk::CallFinish(const std::string& placementId, ShowResult result) {
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i] != nullptr) {
            listeners[i]->OnVidoraAdsDidFinish(placementId, result);
        }
    }
}

}  // namespace Engine::Vidora
