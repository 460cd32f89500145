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

    // While a load clears the old scene, removals wait: the runtime then takes every destroyed
    // entry out in one pass (`Runtime::RemoveDestroyedRenderables`), in place of a search of a
    // whole list for each.
    bool deferRemovals = false;

    template <class T>
    void Remove(std::vector<T*>& list, T& item) {
        if (!deferRemovals) {
            std::erase(list, &item);
        }
    }
    void AddWidget(Component& widget) { widgets.push_back(&widget); }
    void RemoveWidget(Component& widget) { Remove(widgets, widget); }
};

}  // namespace Engine
