#pragma once

namespace Engine {
class Runtime;
}

// Registers the builders of the game's two scenes, "Gameplay" and "Character".
void RegisterGameScenes(Engine::Runtime& runtime);
