#include "scenes/GameScenes.h"

#include "engine/Runtime.h"
#include "scenes/GameplayScene.h"

void RegisterGameScenes(Engine::Runtime& runtime) {
    runtime.RegisterScene("Gameplay", BuildGameplayScene);
    // CALL SITE (character carousel): the "Character" scene registers here when it lands.
}
