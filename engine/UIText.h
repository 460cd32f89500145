/*
 * Holds a label's text and look as plain public fields, and hooks into creation, destruction and
 * built-state saving so the label can be registered and later put back as it was.
 */
#pragma once

#include <string>

#include "engine/BuiltState.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// A text label inside the object's UIRect.
class UIText final : public Component {
public:
    // Built state carries this as an int, cast back on restore.
    enum class Alignment { Left, Center, Right };

    std::string text;
    float fontSize = 64.0f;  // reference pixels
    Rgba color;
    Alignment alignment = Alignment::Center;

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;
};

}  // namespace Engine
