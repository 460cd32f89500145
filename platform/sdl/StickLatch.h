#pragma once

#include "platform/sdl/DesktopAction.h"

namespace Desktop {

// One side step per push of the left stick: it fires when the stick passes PressAt and only
// fires again after the stick came back inside ReleaseAt, so a held stick is one step.
class StickLatch {
public:
    static constexpr float PressAt = 0.6f;
    static constexpr float ReleaseAt = 0.3f;

    // value is the stick's x axis, -1 (left) .. 1 (right).
    DesktopAction Update(float value);

private:
    bool latched = false;
};

}  // namespace Desktop
