/*
 * Builds the UI objects a screen is made of, each helper returning a reference that the caller can
 * go on adjusting. Widget creates a child with its rectangle, and Label and Button build on it;
 * Fill and Disc add only an image to an object they are given, with no rectangle of their own.
 * Disc takes its texture from the current runtime's asset store, so it needs a running runtime.
 */
#include "scenes/ScreenWidgets.h"

#include <algorithm>
#include <cmath>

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

std::shared_ptr<const Engine::Texture> DiscTexture(int side) {
    auto texture = std::make_shared<Engine::Texture>();
    texture->width = side;
    texture->height = side;
    // Every channel starts at 255, so the loop below writes alpha alone and the colour stays white
    // up to the edge.
    texture->rgba.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 255);
    float radius = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float dx = static_cast<float>(x) + 0.5f - radius;
            float dy = static_cast<float>(y) + 0.5f - radius;
            // Distance from the pixel's centre to the rim, cut to one pixel of fade. With side 128
            // the radius is 64: pixel (0, 64) lies about 63.5 from the centre, giving 0.498 and
            // alpha 127, while corner (0, 0) lies about 89.8 away and gives 0.
            float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            size_t alpha = (static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4 + 3;
            texture->rgba[alpha] = static_cast<uint8_t>(std::lround(inside * 255.0f));
        }
    }
    return texture;
}

Engine::UIRawImage& Disc(Engine::GameObject& object, Engine::Rgba color) {
    auto& image = object.AddComponent<Engine::UIRawImage>();
    image.color = color;
    // Drawn once a run: every disc of every load shares it.
    Engine::Assets& assets = Engine::Runtime::Current().AssetStore();
    std::shared_ptr<const Engine::Texture> disc = assets.FindTexture("disc-128");
    // Only the chosen branch runs, so DiscTexture draws nothing when the lookup succeeds.
    image.SetTexture(disc ? std::move(disc) : assets.AddTexture("disc-128", DiscTexture(128)));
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
    // The label is a child as large as the button, centred on it.
    Label(object, "Label", {{0.5f, 0.5f}, place.size}, text, fontSize, textColor);
    return button;
}

}  // namespace ScreenWidgets
