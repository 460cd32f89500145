#include "scenes/GameScenes.h"

#include "engine/Runtime.h"

void RegisterGameScenes(Engine::Runtime& runtime) {
    // The scene contents arrive with the run's issue; the names are registered already.
    runtime.RegisterScene("Gameplay", [](Engine::Scene&) {});
    runtime.RegisterScene("Character", [](Engine::Scene&) {});
}
