#pragma once

namespace Engine {
class Scene;
}

// The game scene's ad policy and the two network adapters, on one object that survives scene
// loads with the ad manager. Switching ads off, or changing the policy, is done here.
void BuildGameplayAds(Engine::Scene& scene);
