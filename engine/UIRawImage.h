#pragma once

#include <memory>

#include "engine/BuiltState.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Math.h"

namespace Engine {

// A texture drawn into the object's UIRect.
class UIRawImage final : public Component {
public:
    std::shared_ptr<const Texture> texture;
    Rgba color;
    // Bumped whenever the texture is replaced, so a backend knows to upload it again.
    unsigned revision = 0;

    void SetTexture(std::shared_ptr<const Texture> value);

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;
};

}  // namespace Engine
