#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// An axis-aligned box collider: a local centre and size scaled by the object's world scale
// (rotation is ignored). A trigger volume reports overlaps instead of blocking rays.
class BoxCollider final : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::One();
    std::string tag;
    bool isTrigger = false;
    bool enabled = true;

    Bounds WorldBounds() const;
    const std::string& Tag() const { return tag; }
    bool CompareTag(std::string_view other) const { return tag == other; }
    bool Participates() const { return enabled && IsActive(); }

protected:
    void OnCreate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
};

}  // namespace Engine
