/*
 * Prepares the gameplay scene for ad tests and gives them short ways to move the run between
 * states and to count logged network calls. Loading replaces the scene's ad policy with an empty
 * one, applies the test's edits, then runs one frame. Call counts match by prefix over the whole
 * log.
 */
#include "tests/AdsTestSupport.h"

void AdsTest::LoadWithPolicy(const std::function<void(ZarvoGames::AdManager&)>& policy, float gapChance) {
    Load([gapChance](GameManager& manager) {
        LevelData band = PlainBand(60, gapChance);
        band.CoinFrequency = 0.0f;
        band.MagnetFrequency = 0.0f;
        manager.levelsData = {band};
    });
    ZarvoGames::AdManager& ads = Ads();
    ads.bannerAdType = BannerAdType::NONE;
    ads.listShowInterstitialAdConfig.clear();
    ads.listRewardedAdType.clear();
    if (policy) {
        policy(ads);
    }
    // The manager sets up from the policy in this frame, so the edits must come first.
    Frames(1);
}

void AdsTest::ResetGameStatics() {
    // Scene loads leave this object alive, so it is destroyed here, together with the adapters it
    // carries.
    if (ZarvoGames::AdManager* ads = ZarvoGames::AdManager::Instance()) {
        Engine::Scenes::Destroy(ads->Owner());
    }
    GameplayTest::ResetGameStatics();
}

void AdsTest::EnterRevive() {
    Manager().PlayingGame();
    Manager().Revive();
}

// Passing through revive makes a repeated call enter game over anew.
void AdsTest::AnnounceGameOver() {
    Manager().Revive();
    Manager().GameOver();
}

int AdsTest::AdmobCalls(const std::string& prefix) {
    int count = 0;
    for (const auto& call : host.App().Admob().Calls()) {
        count += call.what.starts_with(prefix) ? 1 : 0;
    }
    return count;
}

int AdsTest::VidoraCalls(const std::string& prefix) {
    int count = 0;
    for (const auto& call : host.App().Vidora().Calls()) {
        count += call.what.starts_with(prefix) ? 1 : 0;
    }
    return count;
}

// The order of placements matters: tests reach the rewarded one by index 1.
Engine::Vidora::StandInSdk::Script AdsTest::VidoraReady(Engine::AdShowEnd rewardedEnd) {
    Engine::Vidora::StandInSdk::Script script;
    script.placements = {
        {"video", Engine::AdKind::Interstitial, LoadsAfter(0), EndsAfter(1, Engine::AdShowEnd::Watched)},
        {"rewardedVideo", Engine::AdKind::Rewarded, LoadsAfter(0), EndsAfter(1, rewardedEnd)},
    };
    script.banner = LoadsAfter(0);
    return script;
}
