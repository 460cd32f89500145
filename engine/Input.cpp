/*
 * Each query reads the current Runtime's pointer state afresh, so nothing is cached here and
 * answers follow that state at once.
 */
#include "engine/Input.h"

#include "engine/Runtime.h"

namespace Engine {

bool Input::PointerWentDown() { return Runtime::Current().Pointer().wentDown; }
bool Input::PointerHeld() { return Runtime::Current().Pointer().held; }
bool Input::PointerWentUp() { return Runtime::Current().Pointer().wentUp; }
Vec3 Input::PointerPosition() {
    Vec2 p = Runtime::Current().Pointer().position;
    return {p.x, p.y, 0.0f};
}

}  // namespace Engine
