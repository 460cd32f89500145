#include "engine/UIWidgets.h"

#include "engine/Runtime.h"

// The widgets only join and leave the registry that backends and the pointer logic read.
namespace Engine {

void UIText::OnCreate() { Runtime::Current().Renderables().AddWidget(*this); }
void UIText::OnDestroyed() { Runtime::Current().Renderables().RemoveWidget(*this); }

void UIImage::OnCreate() { Runtime::Current().Renderables().AddWidget(*this); }
void UIImage::OnDestroyed() { Runtime::Current().Renderables().RemoveWidget(*this); }

void UIRawImage::OnCreate() { Runtime::Current().Renderables().AddWidget(*this); }
void UIRawImage::OnDestroyed() { Runtime::Current().Renderables().RemoveWidget(*this); }

// In the room the text has, so a reload's labels stay off the heap.
void UIText::RestoreBuiltState() {
    text.assign(built.text);
    fontSize = built.fontSize;
    color = built.color;
    alignment = built.alignment;
}

// A texture put in since is let go, and the backend told.
void UIRawImage::RestoreBuiltState() {
    if (texture != builtTexture) {
        SetTexture(builtTexture);
    }
    color = builtColor;
}

void UIRawImage::SetTexture(std::shared_ptr<const Texture> value) {
    texture = std::move(value);
    ++revision;
}

void UIButton::OnCreate() { Runtime::Current().Renderables().buttons.push_back(this); }
void UIButton::OnDestroyed() {
    RenderRegistry& renderables = Runtime::Current().Renderables();
    renderables.Remove(renderables.buttons, *this);
}

}  // namespace Engine
