#include "screens/OwedCoins.h"

#include "services/CoinManager.h"

OwedCoins::~OwedCoins() {
    // The wallet outlives scenes; it is gone only when the whole runtime is.
    if (remaining > 0 && ZarvoGames::CoinManager::Instance() != nullptr) {
        ZarvoGames::CoinManager::Instance()->AddCoins(remaining);
    }
}
