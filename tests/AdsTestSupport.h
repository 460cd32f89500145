#pragma once

#include <functional>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/VidoraAdController.h"
#include "engine/AdmobStandIn.h"
#include "engine/VidoraStandIn.h"
#include "tests/GameplayTestSupport.h"

// The game scene with its ad manager and both adapters on the scripted stand-in networks,
// which load nothing until a test says so.
class AdsTest : public GameplayTest {
protected:
    // As between two app runs: the ad object that survived the last run's loads goes too.
    void ResetGameStatics();
    Engine::Admob::StandInSdk& Admob() { return host.App().Admob(); }
    Engine::Vidora::StandInSdk& Vidora() { return host.App().Vidora(); }
    ZarvoGames::AdManager& Ads() { return *ZarvoGames::AdManager::Instance(); }
    ZarvoGames::AdmobController& AdmobAdapter() { return *ZarvoGames::AdmobController::Instance(); }
    ZarvoGames::VidoraAdController& VidoraAdapter() { return *ZarvoGames::VidoraAdController::Instance(); }

    // Loads a plain track without gaps or content; `policy` replaces the scene's ad settings
    // before the ad manager's first frame, which then runs.
    void LoadWithPolicy(const std::function<void(ZarvoGames::AdManager&)>& policy, float gapChance = 0.0f);
    // One more announcement of GameOver (the state goes through Revive first).
    void AnnounceGameOver();
    // Playing, then Revive, as after a death with a video ready.
    void EnterRevive();
    // Calls whose text starts with `prefix`.
    int AdmobCalls(const std::string& prefix);
    int VidoraCalls(const std::string& prefix);

    static Engine::AdLoadScript LoadsAfter(uint64_t frames) { return {true, frames, 0.0}; }
    static Engine::AdShowScript EndsAfter(uint64_t frames, Engine::AdShowEnd end) { return {true, frames, end}; }
    // The three placements of the Vidora adapter's defaults, each loading at once.
    static Engine::Vidora::StandInSdk::Script VidoraReady(Engine::AdShowEnd rewardedEnd = Engine::AdShowEnd::Watched);
};
