/*
 * Widgets enter the current runtime's registry in OnCreate and leave it in OnDestroyed. Each also
 * copies its public settings into a BuiltState and reads them back from the same slots, so a save
 * and its restore must change together. The slots are shared by meaning-free names: number is a
 * font size for text but a fill amount for an image.
 */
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

void UIText::SaveBuiltState(BuiltState& state) const {
    state.text = text;
    state.number = fontSize;
    state.color = color;
    // Stored as an int, which RestoreBuiltState casts back without a range check, so the state
    // must come from a UIText.
    state.choice = static_cast<int>(alignment);
}

// In the room the text has, so a reload's labels stay off the heap.
void UIText::RestoreBuiltState(const BuiltState& state) {
    text.assign(state.text);
    fontSize = state.number;
    color = state.color;
    alignment = static_cast<Alignment>(state.choice);
}

void UIImage::SaveBuiltState(BuiltState& state) const {
    state.color = color;
    state.number = fillAmount;
}

void UIImage::RestoreBuiltState(const BuiltState& state) {
    color = state.color;
    fillAmount = state.number;
}

void UIRawImage::SaveBuiltState(BuiltState& state) const {
    state.texture = texture;
    state.color = color;
}

// A texture put in since is let go, and the backend told.
void UIRawImage::RestoreBuiltState(const BuiltState& state) {
    // Compares the pointers, not the pixels: an unchanged texture keeps its revision and needs no
    // new upload.
    if (texture != state.texture) {
        SetTexture(state.texture);
    }
    color = state.color;
}

void UIButton::SaveBuiltState(BuiltState& state) const { state.flag = interactable; }

void UIButton::RestoreBuiltState(const BuiltState& state) {
    interactable = state.flag;
    // Frame serials start at 1, so 0 matches no frame and a restored button can be pressed at
    // once, even in the frame of its last press.
    pressedInFrame = 0;
}

void UIRect::SaveBuiltState(BuiltState& state) const {
    // The index is the only label these four vectors have; RestoreBuiltState reads them in the
    // same order.
    state.places[0] = anchor;
    state.places[1] = pivot;
    state.places[2] = offset;
    state.places[3] = size;
}

void UIRect::RestoreBuiltState(const BuiltState& state) {
    anchor = state.places[0];
    pivot = state.places[1];
    offset = state.places[2];
    size = state.places[3];
}

void UIRawImage::SetTexture(std::shared_ptr<const Texture> value) {
    texture = std::move(value);
    // Counts up even when the same texture is set again, and restoring never winds it back.
    ++revision;
}

// Appending puts newer buttons last, where UISystem::ButtonAt looks first.
void UIButton::OnCreate() { Runtime::Current().Renderables().buttons.push_back(this); }
void UIButton::OnDestroyed() {
    RenderRegistry& renderables = Runtime::Current().Renderables();
    renderables.Remove(renderables.buttons, *this);
}

}  // namespace Engine
