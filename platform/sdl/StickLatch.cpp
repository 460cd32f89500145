/*
 * Turns stick readings into single steps with two thresholds, so a value that wavers between them
 * changes nothing.
 */
#include "platform/sdl/StickLatch.h"

#include <cmath>

namespace Desktop {

DesktopAction StickLatch::Update(float value) {
    float magnitude = std::fabs(value);
    if (latched) {
        // The readings 0.7, 0.5, 0.65, 0.2, 0.65 give a step, three times None, then a step.
        if (magnitude < ReleaseAt) {
            latched = false;
        }
        return DesktopAction::None;
    }
    if (magnitude < PressAt) {
        return DesktopAction::None;
    }
    latched = true;
    return value < 0.0f ? DesktopAction::StepLeft : DesktopAction::StepRight;
}

}  // namespace Desktop
