#pragma once

#include "app/DesktopGameControls.h"
#include "platform/web/PageControls.h"

// The desktop's meaning of keys, clicks and focus losses for the page: the same buttons pressed,
// the same swipes drawn for the ball, the same carousel drags.
class WebGameControls final : public Web::PageControls {
public:
    void OnAction(Web::KeyAction action) override;
    void OnPointerReleased() override { desktop.OnPointerReleased(); }
    void OnFocusLost() override { desktop.OnFocusLost(); }
    std::optional<Engine::PointerState> SyntheticPointer(bool realPointerBusy) override {
        return desktop.SyntheticPointer(realPointerBusy);
    }

private:
    DesktopGameControls desktop;
};
