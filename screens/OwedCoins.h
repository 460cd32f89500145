#pragma once

// Coins won and not yet in the wallet. Whatever ends the wait or the counting that pays them (a
// scene load, a second reward hiding the panel) before the last coin, the rest is credited
// when this goes: once claimed, a reward is the player's.
class OwedCoins {
public:
    explicit OwedCoins(int amount) : remaining(amount > 0 ? amount : 0) {}
    OwedCoins(const OwedCoins&) = delete;
    OwedCoins& operator=(const OwedCoins&) = delete;
    ~OwedCoins();

    // One coin went into the wallet.
    void Paid() { --remaining; }
    // Another owner pays the rest now.
    void HandOver() { remaining = 0; }

private:
    int remaining;
};
