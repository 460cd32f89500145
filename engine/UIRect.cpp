#include "engine/UIRect.h"

#include "engine/GameObject.h"

namespace Engine {

bool UIRect::Rect::Contains(Vec2 point) const {
    return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
}

UIRect::Rect UIRect::CanvasRect() const {
    Rect parentRect = Canvas();
    for (GameObject* ancestor = Owner().Parent(); ancestor != nullptr; ancestor = ancestor->Parent()) {
        if (const UIRect* parentUi = ancestor->GetComponent<UIRect>()) {
            parentRect = parentUi->CanvasRect();
            break;
        }
    }
    // The object's local position adds to the offset, so an animation player slides a widget
    // and everything anchored to it.
    Vec3 moved = Owner().LocalPosition();
    float anchorX = parentRect.x + parentRect.width * anchor.x + offset.x + moved.x;
    float anchorY = parentRect.y + parentRect.height * anchor.y + offset.y + moved.y;
    return {anchorX - size.x * pivot.x, anchorY - size.y * pivot.y, size.x, size.y};
}

}  // namespace Engine
