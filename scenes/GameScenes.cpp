/*
 * One table pairs each scene's name with the function that builds it, and registration, the name
 * check and the list for messages all read it, so a row added there reaches all three.
 */
#include "scenes/GameScenes.h"

#include <algorithm>
#include <iterator>

#include "engine/Runtime.h"
#include "flow/GameNames.h"
#include "services/StoreMergeRules.h"
#include "scenes/CharacterScene.h"
#include "scenes/GameplayScene.h"

namespace {

struct GameScene {
    const char* name;
    void (*build)(Engine::Scene& scene);
};

constexpr GameScene gameScenes[] = {
    {SceneNames::Gameplay, BuildGameplayScene},
    {SceneNames::Character, BuildCharacterScene},
};

}  // namespace

void RegisterGameScenes(Engine::Runtime& runtime) {
    for (const GameScene& scene : gameScenes) {
        runtime.RegisterScene(scene.name, scene.build);
    }
    RegisterStoreMergeRules(runtime.Store());
}

bool IsGameScene(std::string_view sceneName) {
    // The string_view on the left makes this compare characters, case included, not pointers.
    return std::any_of(std::begin(gameScenes), std::end(gameScenes),
                       [sceneName](const GameScene& scene) { return sceneName == scene.name; });
}

std::string GameSceneNames() {
    std::string names;
    for (const GameScene& scene : gameScenes) {
        // The separator is empty only while names is, giving "Gameplay, Character" with no comma
        // at either end; the std::string is needed because two char pointers cannot be added.
        names += (names.empty() ? "" : ", ") + std::string(scene.name);
    }
    return names;
}
