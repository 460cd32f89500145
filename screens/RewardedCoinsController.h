#pragma once

#include "engine/Engine.h"

// The reward panel: counts won coins into the wallet one at a time, then turns a sunburst
// behind the result and hides itself.
class RewardedCoinsController final : public Engine::Component {
public:
    // Set by the screen layout.
    Engine::GameObject* sunbrust = nullptr;
    Engine::UIText* coinTxt = nullptr;

    // Counts without showing the panel first.
    void StartReward(int coinAmount);
    Engine::Sequence Rewarding(int amount);
    // A tap on the panel while coins are counted: the rest go in at once.
    void SkipCountingBtn() { skipCounting = true; }

protected:
    void RestoreBuiltState(const Engine::BuiltState& /*state*/) override { skipCounting = false; }

private:
    bool skipCounting = false;
};
