#pragma once

#include "engine/Engine.h"

namespace ZarvoGames {

// The player's coin balance for the whole app run, written through to the store at every
// change. The first wallet survives scene loads; a copy in a scene loaded again removes itself.
class CoinManager final : public Engine::Component {
public:
    static CoinManager* Instance() { return instance.Get(); }
    static inline Engine::Event<int> CoinsUpdated;

    // Set on the scene: the balance of a player with nothing stored yet.
    int initialCoins = 0;

    int Coins() const { return currentCoins; }
    // Both saturate at the limits of a 32-bit balance instead of overflowing.
    void AddCoins(int amount);
    void RemoveCoins(int amount);
    // The balance from the store, or initialCoins when nothing is stored; no write, no event.
    void Reset();

    static constexpr const char* PPK_COINS = "ZARVO_COINS";

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void SetCoins(long long balance);

    static inline Engine::Ref<CoinManager> instance;

    int currentCoins = 0;
};

}  // namespace ZarvoGames
