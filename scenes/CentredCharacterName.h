#pragma once

#include "engine/Engine.h"

class CharacterScroller;

// Shows the name of the character the carousel has centred, so a player knows what a dark
// silhouette is before buying it.
class CentredCharacterName final : public Engine::Component {
public:
    CharacterScroller* carousel = nullptr;
    Engine::UIText* nameTxt = nullptr;

protected:
    void OnFrame() override;
};
