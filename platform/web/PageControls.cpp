/*
 * Finds a key's action by comparing its name with a small fixed table, from the top. The
 * comparison minds case and the page reports "A" with Shift or Caps Lock, so letters are listed
 * both ways. The space bar's name is a single space.
 */
#include "platform/web/PageControls.h"

#include <cstring>

namespace Web {

KeyAction KeyActionFor(const char* keyName) {
    struct Binding {
        const char* key;
        KeyAction action;
    };
    static constexpr Binding Bindings[] = {
        {"ArrowLeft", KeyAction::StepLeft}, {"a", KeyAction::StepLeft},  {"A", KeyAction::StepLeft},
        {"ArrowRight", KeyAction::StepRight}, {"d", KeyAction::StepRight}, {"D", KeyAction::StepRight},
        {"ArrowUp", KeyAction::Jump},       {" ", KeyAction::Jump},      {"w", KeyAction::Jump},
        {"W", KeyAction::Jump},             {"Enter", KeyAction::Confirm}, {"Escape", KeyAction::Pause},
        {"p", KeyAction::Pause},            {"P", KeyAction::Pause},
    };
    for (const Binding& binding : Bindings) {
        if (std::strcmp(keyName, binding.key) == 0) {
            return binding.action;
        }
    }
    return KeyAction::None;
}

}  // namespace Web
