#pragma once

#include <vector>

namespace Engine {

class MeshRenderer;
class TextMesh;
class ParticleEffect;
class UIButton;
class Component;

// What there is to draw, for the backends. Widgets are kept in creation order, which is the
// order they are drawn in (later on top).
struct RenderRegistry {
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<TextMesh*> textMeshes;
    std::vector<ParticleEffect*> particleEffects;
    std::vector<Component*> widgets;
    std::vector<UIButton*> buttons;

    void AddWidget(Component& widget) { widgets.push_back(&widget); }
    void RemoveWidget(Component& widget) { std::erase(widgets, &widget); }
};

}  // namespace Engine
