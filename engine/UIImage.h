#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// A filled rectangle inside the object's UIRect; fillAmount fills it from the left.
class UIImage final : public Component {
public:
    Rgba color;
    float fillAmount = 1.0f;

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void SaveBuiltState() override {
        builtColor = color;
        builtFill = fillAmount;
    }
    void RestoreBuiltState() override {
        color = builtColor;
        fillAmount = builtFill;
    }

private:
    Rgba builtColor;
    float builtFill = 1.0f;
};

}  // namespace Engine
