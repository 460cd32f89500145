/*
 * Replaces the held subscription on each Bind and resets it on destruction.
 */
#include "screens/ButtonBinding.h"

void ButtonBinding::Bind(Engine::UIButton& button, std::function<void()> action) {
    pressed = button.Pressed().Subscribe(std::move(action));
}

void ButtonBinding::OnDestroyed() { pressed.Reset(); }
