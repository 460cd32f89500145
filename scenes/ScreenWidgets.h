#pragma once

#include <memory>

#include "engine/Engine.h"

// The pieces both scenes' screens are laid out with, on the portrait 1080x1920 canvas, and
// their one colour scheme.
namespace ScreenWidgets {

// Over the track's pale blue ground and red obstacles: deep navy panels, a warm yellow for the
// main action, a sky blue for the others, grey for what is switched off.
constexpr Engine::Rgba Panel{0.06f, 0.09f, 0.22f, 0.82f};
constexpr Engine::Rgba Veil{0.04f, 0.06f, 0.16f, 0.62f};
// What a panel that covers the screen lays over the scene beneath: the pause, the revive
// offer, the reward and the game-over panel dim it alike.
constexpr Engine::Rgba Dim{0.04f, 0.06f, 0.16f, 0.74f};
// The start screen's veil, lighter than the panels' dim so the ball waiting on the track shows
// through, and as deep as the title and hint need to read at 4.5:1 over the pale sky.
constexpr Engine::Rgba StartVeil = Veil;
constexpr Engine::Rgba Primary{1.0f, 0.74f, 0.2f, 1.0f};
constexpr Engine::Rgba PrimaryText{0.13f, 0.1f, 0.22f, 1.0f};
// The blue, the red and the grey are as deep as white (or the pale grey) text needs to read at
// 4.5:1 on them.
constexpr Engine::Rgba Secondary{0.12f, 0.45f, 0.74f, 1.0f};
constexpr Engine::Rgba Warning{0.78f, 0.24f, 0.24f, 1.0f};
constexpr Engine::Rgba Off{0.24f, 0.25f, 0.3f, 1.0f};
constexpr Engine::Rgba OffText{0.72f, 0.73f, 0.76f, 1.0f};
constexpr Engine::Rgba White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Rgba Gold{1.0f, 0.84f, 0.0f, 1.0f};

struct Place {
    Engine::Vec2 anchor{0.5f, 0.5f};
    Engine::Vec2 size{100.0f, 100.0f};
    Engine::Vec2 offset{};
    Engine::Vec2 pivot{0.5f, 0.5f};
};

constexpr Place FullScreen{{0.5f, 0.5f}, {Engine::UIRect::ReferenceWidth, Engine::UIRect::ReferenceHeight}};

Engine::GameObject& Widget(Engine::GameObject& parent, const char* name, const Place& place);
// A root covering the whole canvas.
Engine::GameObject& Root(Engine::Scene& scene, const char* name);
Engine::UIImage& Fill(Engine::GameObject& object, Engine::Rgba color);
// A round coin-like disc of the colour filling the object's rectangle's inscribed circle.
Engine::UIRawImage& Disc(Engine::GameObject& object, Engine::Rgba color);
// White inside a circle filling the square, clear outside, with a pixel of soft edge.
std::shared_ptr<const Engine::Texture> DiscTexture(int side);
Engine::UIText& Label(Engine::GameObject& parent, const char* name, const Place& place, const char* text, float fontSize,
                      Engine::Rgba color);
// A filled button with a centred label.
Engine::UIButton& Button(Engine::GameObject& parent, const char* name, const Place& place, const char* text,
                         float fontSize, Engine::Rgba color, Engine::Rgba textColor);

}  // namespace ScreenWidgets
