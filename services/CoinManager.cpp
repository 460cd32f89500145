/*
 * Keeps the coin balance the same in memory and in the store. Both changes go through SetCoins,
 * which clamps, stores and only then raises the event, so a listener finds the new balance in both
 * places.
 */
#include "services/CoinManager.h"

#include <algorithm>
#include <climits>

namespace ZarvoGames {

void CoinManager::OnCreate() { instance.Take(*this); }

void CoinManager::OnDestroyed() { instance.Release(*this); }

void CoinManager::ResetStatics() {
    instance.Reset();
    coinsUpdated.Reset();
}

void CoinManager::OnFirstFrame() { Reset(); }

void CoinManager::Reset() { currentCoins = Engine::Store::GetInt(PPK_COINS, initialCoins); }

// Widened before the sum: INT_MAX plus 1 reaches the clamp as 2147483648.
void CoinManager::AddCoins(int amount) { SetCoins(static_cast<long long>(currentCoins) + amount); }

void CoinManager::RemoveCoins(int amount) { SetCoins(static_cast<long long>(currentCoins) - amount); }

void CoinManager::SetCoins(long long balance) {
    // A 32-bit signed overflow would be undefined; the balance stops at the limits instead.
    currentCoins = static_cast<int>(std::clamp<long long>(balance, INT_MIN, INT_MAX));
    Engine::Store::SetInt(PPK_COINS, currentCoins);
    coinsUpdated.Raise(currentCoins);
}

}  // namespace ZarvoGames
