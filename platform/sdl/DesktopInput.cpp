/*
 * Sorts SDL events into two paths. Keys, controller buttons and the left stick become actions that
 * reach the controls at once, while mouse and finger events are mapped to virtual coordinates and
 * gathered in the feed until FramePointer takes them. Positions are mapped as each event arrives,
 * so SetWindowSize has to be called before events from a resized window are handled.
 */
#include "platform/sdl/DesktopInput.h"

#include "platform/sdl/GameControls.h"
#include "platform/sdl/KeyBindings.h"

namespace Desktop {

namespace {
// SDL axes run from -32768 to 32767, so a stick held fully left comes out a hair below -1.
constexpr float AxisMax = 32767.0f;
}  // namespace

DesktopInput::DesktopInput(GameControls& gameControls) : controls(gameControls) {}

DesktopInput::~DesktopInput() {
    for (SDL_GameController*& controller : controllers) {
        if (controller != nullptr) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
    }
}

void DesktopInput::SetWindowSize(int width, int height) {
    // The plain size is kept beside the mapping because FingerToVirtual needs it to scale finger
    // positions.
    windowWidth = width;
    windowHeight = height;
    mapping = Gl::LetterboxMapping(static_cast<float>(width), static_cast<float>(height));
}

// Key-up and button-up are not handled, so actions come from presses alone.
void DesktopInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            HandleKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            HandleFinger(event.tfinger);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(event);
            break;
        default:
            break;
    }
}

void DesktopInput::Perform(DesktopAction action) {
    if (action != DesktopAction::None) {
        controls.OnAction(action);
    }
}

void DesktopInput::HandleKey(const SDL_KeyboardEvent& key) {
    // The system repeats a held key; only the first press acts.
    if (key.repeat != 0) {
        return;
    }
    Perform(KeyBindings::ForKey(key.keysym.sym));
}

void DesktopInput::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        // Touch screens also send mouse events; the finger events already cover them.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            feed.Move(mapping.WindowToVirtual(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        return;
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
        return;
    }
    Engine::Vec2 at = mapping.WindowToVirtual(static_cast<float>(button.x), static_cast<float>(button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        feed.Press(at);
    } else {
        feed.Release(at);
    }
}

Engine::Vec2 DesktopInput::FingerToVirtual(const SDL_TouchFingerEvent& finger) const {
    // Finger positions are fractions of the window.
    return mapping.WindowToVirtual(finger.x * static_cast<float>(windowWidth), finger.y * static_cast<float>(windowHeight));
}

void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& finger) {
    // Only the first finger down is the primary pointer, until it lifts.
    if (finger.type == SDL_FINGERDOWN) {
        // A second finger is ignored while the first is down, and does not take over when the
        // first lifts: its later events fail the test below. The next finger to touch becomes the
        // primary one.
        if (!fingerDown) {
            fingerDown = true;
            primaryFinger = finger.fingerId;
            feed.Press(FingerToVirtual(finger));
        }
        return;
    }
    if (!fingerDown || finger.fingerId != primaryFinger) {
        return;
    }
    if (finger.type == SDL_FINGERMOTION) {
        feed.Move(FingerToVirtual(finger));
    } else {
        fingerDown = false;
        feed.Release(FingerToVirtual(finger));
    }
}

void DesktopInput::HandleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        for (SDL_GameController*& slot : controllers) {
            // The first free slot is used, and with all four taken a further controller stays
            // unopened. A failed open returns null, which leaves the slot free.
            if (slot == nullptr) {
                slot = SDL_GameControllerOpen(event.cdevice.which);
                break;
            }
        }
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (SDL_GameController*& slot : controllers) {
            // `which` is an instance id in a removal but a device index in an addition, so the
            // open controller is found by its joystick's instance id.
            if (slot != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == event.cdevice.which) {
                SDL_GameControllerClose(slot);
                slot = nullptr;
            }
        }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        Perform(KeyBindings::ForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)));
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // HandleEvent passes on only four event types, so what is left here is axis motion and
        // caxis is valid to read. One latch serves the left sticks of all controllers.
        Perform(stick.Update(static_cast<float>(event.caxis.value) / AxisMax));
    }
}

Engine::PointerState DesktopInput::FramePointer() {
    // When the controls supply a pointer, the feed's Frame is not called and no release is
    // reported for this frame.
    if (std::optional<Engine::PointerState> synthetic = controls.SyntheticPointer(feed.Busy())) {
        return *synthetic;
    }
    Engine::PointerState pointer = feed.Frame();
    if (pointer.wentUp) {
        controls.OnPointerReleased();
    }
    return pointer;
}

}  // namespace Desktop
