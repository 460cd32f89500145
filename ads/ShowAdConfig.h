#pragma once

#include <cstdint>
#include <vector>

#include "flow/GameState.h"

// The ad networks, as each kind of ad names them; the values differ between the three.
enum class RewardedAdType : int32_t { VIDORA = 0, ADMOB = 1 };
enum class InterstitialAdType : int32_t { VIDORA = 0, ADMOB = 1 };
enum class BannerAdType : int32_t { NONE = 0, ADMOB = 1, VIDORA = 2 };

// One interstitial rule of the ad policy: at every n-th announcement of a game state, try the
// listed networks in order.
struct ShowAdConfig {
    GameState GameStateForShowingAd = GameState::GameOver;
    int32_t GameStateCountForShowingAd = 3;
    float ShowingAdDelay = 0.2f;
    std::vector<InterstitialAdType> ListInterstitialAdType;
};
