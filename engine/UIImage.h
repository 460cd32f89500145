#pragma once

#include "engine/BuiltState.h"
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
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;
};

}  // namespace Engine
