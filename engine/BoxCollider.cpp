#include "engine/BoxCollider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

Bounds BoxCollider::WorldBounds() const {
    const GameObject& object = Owner();
    Vec3 scale = object.WorldScale();
    Vec3 worldCenter = object.WorldMatrix().TransformPoint(center);
    Vec3 worldSize{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    return {worldCenter, worldSize};
}

void BoxCollider::OnCreate() { Runtime::Current().Physics().Add(*this); }

void BoxCollider::OnDeactivate() { Runtime::Current().Physics().ForgetOverlaps(*this); }

void BoxCollider::OnDestroyed() { Runtime::Current().Physics().Remove(*this); }

}  // namespace Engine
