#pragma once

#include <memory>

#include "app/DesktopGameControls.h"
#include "app/PageAutoplay.h"
#include "platform/web/PageControls.h"

// The desktop's meaning of keys, clicks and focus losses for the page: the same buttons pressed,
// the same swipes drawn for the ball, the same carousel drags; or the bot playing, for tests.
class WebGameControls final : public Web::PageControls {
public:
    void OnAction(Web::KeyAction action) override;
    void OnPointerReleased() override { desktop.OnPointerReleased(); }
    void OnFocusLost() override { desktop.OnFocusLost(); }
    std::optional<Engine::PointerState> SyntheticPointer(bool realPointerBusy) override;
    FixedFrames FixedFrameTime() const override;
    // The page's tests hand the game to the bot and take it back.
    void SetAutoplay(bool on);

private:
    DesktopGameControls desktop;
    std::unique_ptr<PageAutoplay> autoplay;
};
