#pragma once

namespace Engine {
class Scene;
}
class UIManager;

// Builds the game scene's screens on the portrait 1080x1920 canvas and binds every button to
// the screen manager.
UIManager& BuildGameplayScreens(Engine::Scene& scene);
