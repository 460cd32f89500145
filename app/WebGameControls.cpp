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
