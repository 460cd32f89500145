#include "scenes/ScreenWidgets.h"

namespace ScreenWidgets {

Engine::GameObject& Widget(Engine::GameObject& parent, const char* name, const Place& place) {
    Engine::GameObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<Engine::UIRect>();
    rect.anchor = place.anchor;
    rect.size = place.size;
    rect.offset = place.offset;
    rect.pivot = place.pivot;
    return object;
}

Engine::GameObject& Root(Engine::Scene& scene, const char* name) {
    Engine::GameObject& object = scene.CreateObject(name);
    auto& rect = object.AddComponent<Engine::UIRect>();
    rect.size = FullScreen.size;
    return object;
}

Engine::UIImage& Fill(Engine::GameObject& object, Engine::Rgba color) {
    auto& image = object.AddComponent<Engine::UIImage>();
    image.color = color;
    return image;
}

Engine::UIText& Label(Engine::GameObject& parent, const char* name, const Place& place, const char* text, float fontSize,
                      Engine::Rgba color) {
    auto& label = Widget(parent, name, place).AddComponent<Engine::UIText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

Engine::UIButton& Button(Engine::GameObject& parent, const char* name, const Place& place, const char* text,
                         float fontSize, Engine::Rgba color, Engine::Rgba textColor) {
    Engine::GameObject& object = Widget(parent, name, place);
    Fill(object, color);
    auto& button = object.AddComponent<Engine::UIButton>();
    Label(object, "Label", {{0.5f, 0.5f}, place.size}, text, fontSize, textColor);
    return button;
}

}  // namespace ScreenWidgets
