#pragma once

#include <string>
#include <string_view>

namespace Engine {
class Runtime;
}

// Registers the builders of the game's scenes, "Gameplay" and "Character", and the stored keys'
// merge rules with the runtime's store.
void RegisterGameScenes(Engine::Runtime& runtime);

// Whether RegisterGameScenes registers a scene by that name, so a tool can refuse a wrong name
// before it builds anything.
bool IsGameScene(std::string_view sceneName);

// The names IsGameScene accepts, comma-separated, for messages.
std::string GameSceneNames();
