#pragma once

#include <string>

#include "engine/Engine.h"

// On each character's template: the character's name, price and free flag, whether the player
// has it, and how to buy it. Each bought character keeps its flag in the store under its name,
// which is why names must stay distinct after upper-casing.
class CharacterInfo final : public Engine::Component {
public:
    // What the designer sees beside each setting.
    static constexpr const char* characterNameLabel = "This field must be different than the others";
    static constexpr const char* characterPriceLabel = "Price of the character";
    static constexpr const char* isFreeLabel = "Is the character free ?";

    // Set by the carousel on each instance it creates; hidden from the designer.
    int characterSequenceNumber = 0;
    std::string characterName;
    int characterPrice = 0;
    bool isFree = false;

    // A free character is unlocked without looking at the store.
    bool IsUnlocked() const;
    // Buys the character when it is locked and the balance covers the price: the flag is stored
    // and flushed before the coins go. True when the character is unlocked afterwards.
    bool Unlock();

protected:
    // Instances carry the upper-cased name, the key every unlock test and unlock uses.
    void OnCreate() override;
};
