/*
 * Passes the page's keys on as desktop actions, and lets an autoplay bot, while one exists, take
 * over both the pointer and the frame timing.
 */
#include "app/WebGameControls.h"

void WebGameControls::OnAction(Web::KeyAction action) {
    using Desktop::DesktopAction;
    using Web::KeyAction;
    switch (action) {
        case KeyAction::StepLeft:
            desktop.OnAction(DesktopAction::StepLeft);
            break;
        case KeyAction::StepRight:
            desktop.OnAction(DesktopAction::StepRight);
            break;
        case KeyAction::Jump:
            desktop.OnAction(DesktopAction::Jump);
            break;
        case KeyAction::Confirm:
            desktop.OnAction(DesktopAction::Confirm);
            break;
        case KeyAction::Pause:
            desktop.OnAction(DesktopAction::Pause);
            break;
        case KeyAction::None:
            break;
    }
}

std::optional<Engine::PointerState> WebGameControls::SyntheticPointer(bool realPointerBusy) {
    if (autoplay != nullptr) {
        // The bot's answer is used even when a real pointer is busy.
        return autoplay->NextPointer();
    }
    return desktop.SyntheticPointer(realPointerBusy);
}

Web::PageControls::FixedFrames WebGameControls::FixedFrameTime() const {
    if (autoplay == nullptr) {
        // The default value stands for no fixed timing from here.
        return {};
    }
    return {PageAutoplay::FrameTime, PageAutoplay::FramesPerPageFrame};
}

void WebGameControls::SetAutoplay(bool on) {
    if (!on) {
        autoplay.reset();
    } else if (autoplay == nullptr) {
        // Built only when absent, so switching on twice keeps the bot already playing; off and on
        // again starts a new one.
        autoplay = std::make_unique<PageAutoplay>();
    }
}
