#include "scenes/GameplayAds.h"

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/VidoraAdController.h"
#include "engine/Engine.h"

namespace {

// False builds a game without advertisements: no banner, no interstitials, and no rewarded
// video is ever ready, so a death goes straight to game over and no free-coins button shows.
constexpr bool ShowAds = true;

void ConfigurePolicy(ZarvoGames::AdManager& policy) {
    if (!ShowAds) {
        return;
    }
    policy.bannerAdType = BannerAdType::ADMOB;
    ShowAdConfig everyThirdGameOver;
    everyThirdGameOver.GameStateForShowingAd = GameState::GameOver;
    everyThirdGameOver.GameStateCountForShowingAd = 3;
    everyThirdGameOver.ListInterstitialAdType = {InterstitialAdType::VIDORA, InterstitialAdType::ADMOB};
    policy.listShowInterstitialAdConfig = {everyThirdGameOver};
    policy.listRewardedAdType = {RewardedAdType::ADMOB, RewardedAdType::VIDORA};
}

}  // namespace

void BuildGameplayAds(Engine::Scene& scene) {
    auto& ads = scene.CreateObject("AdManager");
    // The adapters first: a reloaded scene's copy of the ad manager removes this whole object,
    // and by then the copies of the adapters have seen that theirs are registered.
    ads.AddComponent<ZarvoGames::AdmobController>();
    ads.AddComponent<ZarvoGames::VidoraAdController>();
    ConfigurePolicy(ads.AddComponent<ZarvoGames::AdManager>());
}
