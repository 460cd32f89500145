#pragma once

namespace Engine {
class Scene;
}

// The carousel's object, by which tools find it.
inline constexpr const char* CarouselObjectName = "CharacterScroller";

// Builds the character scene: the carousel of the roster on a stage, the balance at the top,
// the centred character's name and price, the unlock, select and back buttons below.
void BuildCharacterScene(Engine::Scene& scene);
