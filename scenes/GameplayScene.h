#pragma once

namespace Engine {
class Scene;
}

// Builds the game scene: the run controller, the ball, the camera, the finish platform and
// the recycling trigger, with the templates they use.
void BuildGameplayScene(Engine::Scene& scene);
