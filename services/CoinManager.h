#pragma once

#include "engine/Engine.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// The player's coin balance for the whole app run, written through to the store at every
// change. The first wallet survives scene loads; a copy in a scene loaded again removes itself.
class CoinManager final : public Engine::Component {
public:
    static CoinManager* Instance() { return instance.Get(); }
    static Engine::EventSink<int> CoinsUpdated() { return coinsUpdated.Sink(); }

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

    static void ResetStatics();
    static inline AppSingleton<CoinManager> instance;
    static inline Engine::Event<int> coinsUpdated{Engine::Event<int>::WithEmptyHandler};
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    int currentCoins = 0;
};

}  // namespace ZarvoGames
