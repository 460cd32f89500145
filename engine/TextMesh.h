#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// Text drawn in the world, centred on its object, facing -z (towards a camera behind it).
class TextMesh final : public Component {
public:
    std::string text;
    Rgba color;
    float characterSize = 1.0f;  // world units per line height

protected:
    std::unique_ptr<Component> CopyForInstance() const override { return CopyOf(*this); }
    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace Engine
