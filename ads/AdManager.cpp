#include "ads/AdManager.h"

#include "ads/AdmobController.h"
#include "ads/VidoraAdController.h"
#include "flow/GameManager.h"
#include "screens/UIManager.h"

namespace ZarvoGames {

namespace {
// A network the configuration names but whose adapter is missing or inactive is passed over as
// not ready: its sequences could not run on it.
template <class Adapter>
Adapter* LiveAdapter() {
    Adapter* adapter = Adapter::Instance();
    return adapter != nullptr && adapter->IsActive() ? adapter : nullptr;
}
}  // namespace

void AdManager::OnCreate() { instance.Take(*this); }

void AdManager::OnDestroyed() { instance.Release(*this); }

void AdManager::ResetStatics() { instance.Reset(); }

void AdManager::OnActivate() {
    gameStateChanged = GameManager::GameStateChanged().Subscribe<&AdManager::GameManager_GameStateChanged>(this);
}

void AdManager::OnDeactivate() { gameStateChanged.Reset(); }

void AdManager::OnFirstFrame() {
    for (const ShowAdConfig& rule : listShowInterstitialAdConfig) {
        listShowAdCount.push_back(rule.GameStateCountForShowingAd);
    }
    ShowBanner();
    RequestAds();
}

void AdManager::ShowBanner() {
    if (bannerAdType == BannerAdType::ADMOB) {
        if (AdmobController* admob = LiveAdapter<AdmobController>()) {
            admob->StartSequence(admob->CRLoadAndShowBanner(showingBannerAdDelay));
        }
    } else if (bannerAdType == BannerAdType::VIDORA) {
        if (VidoraAdController* vidora = LiveAdapter<VidoraAdController>()) {
            vidora->StartSequence(vidora->CRShowBanner(showingBannerAdDelay));
        }
    }
}

// Every AdMob entry asks again, each request replacing the interstitial before it; the Vidora
// SDK loads its placements by itself.
void AdManager::RequestAds() {
    AdmobController* admob = LiveAdapter<AdmobController>();
    if (admob == nullptr) {
        return;
    }
    for (const ShowAdConfig& rule : listShowInterstitialAdConfig) {
        for (InterstitialAdType network : rule.ListInterstitialAdType) {
            if (network == InterstitialAdType::ADMOB) {
                admob->RequestInterstitial();
            }
        }
    }
    for (RewardedAdType network : listRewardedAdType) {
        if (network == RewardedAdType::ADMOB) {
            admob->RequestRewardedVideo();
        }
    }
}

void AdManager::GameManager_GameStateChanged(GameState state) {
    for (size_t i = 0; i < listShowAdCount.size() && i < listShowInterstitialAdConfig.size(); ++i) {
        const ShowAdConfig& rule = listShowInterstitialAdConfig[i];
        if (rule.GameStateForShowingAd != state) {
            continue;
        }
        // Saturates instead of overflowing when a count of 0 or less keeps counting down.
        if (listShowAdCount[i] > INT32_MIN) {
            listShowAdCount[i] -= 1;
        }
        if (listShowAdCount[i] > 0) {
            continue;
        }
        // The countdown restarts now, whether or not an ad is shown; a missed turn is not kept.
        listShowAdCount[i] = rule.GameStateCountForShowingAd;
        ShowInterstitial(rule);
    }
}

void AdManager::ShowInterstitial(const ShowAdConfig& rule) {
    for (InterstitialAdType network : rule.ListInterstitialAdType) {
        if (network == InterstitialAdType::VIDORA) {
            VidoraAdController* vidora = LiveAdapter<VidoraAdController>();
            if (vidora != nullptr && vidora->IsInterstitialReady()) {
                vidora->StartSequence(vidora->CRShowInterstitial(rule.ShowingAdDelay));
                return;
            }
        } else if (network == InterstitialAdType::ADMOB) {
            AdmobController* admob = LiveAdapter<AdmobController>();
            if (admob != nullptr && admob->IsInterstitialReady()) {
                admob->StartSequence(admob->CRShowInterstitial(rule.ShowingAdDelay));
                return;
            }
        }
    }
}

bool AdManager::IsRewardedVideoAdReady() {
    for (RewardedAdType network : listRewardedAdType) {
        if (network == RewardedAdType::VIDORA) {
            VidoraAdController* vidora = LiveAdapter<VidoraAdController>();
            if (vidora != nullptr && vidora->IsRewardedVideoReady()) {
                readyAdType = RewardedAdType::VIDORA;
                return true;
            }
        } else if (network == RewardedAdType::ADMOB) {
            AdmobController* admob = LiveAdapter<AdmobController>();
            if (admob != nullptr && admob->IsRewardedVideoReady()) {
                readyAdType = RewardedAdType::ADMOB;
                return true;
            }
        }
    }
    return false;
}

void AdManager::ShowRewardedVideoAd() {
    if (readyAdType == RewardedAdType::ADMOB) {
        if (AdmobController* admob = LiveAdapter<AdmobController>()) {
            admob->StartSequence(admob->CRShowRewardedVideoAd(showingRewardedVideoAdDelay));
            return;
        }
    } else if (VidoraAdController* vidora = LiveAdapter<VidoraAdController>()) {
        vidora->StartSequence(vidora->CRShowRewardedVideo(showingRewardedVideoAdDelay));
        return;
    }
    // No adapter to show it: reported as closed without reward, so no one waits for a video
    // that never comes.
    OnRewardedVideoClosed(false);
}

void AdManager::OnRewardedVideoClosed(bool isFinishedVideo) {
    isRewarded = isFinishedVideo;
    isCalledback = true;
}

void AdManager::OnFrame() { HandleRewardedOutcome(); }

void AdManager::HandleRewardedOutcome() {
    if (!isCalledback) {
        return;
    }
    GameManager* game = GameManager::Instance();
    UIManager* screens = UIManager::Instance();
    // Outside the game scene the outcome waits for it, so a reward is not lost.
    if (game == nullptr || screens == nullptr) {
        return;
    }
    isCalledback = false;
    bool inRevive = game->GetGameState() == GameState::Revive;
    if (isRewarded) {
        if (inRevive) {
            game->SetContinueGame();
        } else {
            screens->StartReward(rewardDelay, RewardedCoins());
        }
    } else if (inRevive) {
        game->GameOver();
    }
}

int32_t AdManager::RewardedCoins() const {
    int32_t coins = Engine::Random::Range(minRewardedCoins, maxRewardedCoins);
    return coins / 5 * 5;
}

}  // namespace ZarvoGames
