/*
 * Runs browser key names through Web::KeyActionFor and expects the listed action for each, with
 * None for names the page ignores.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/PageControls.h"

namespace {

// The page's keys are the desktop's: the README's list, by KeyboardEvent.key names.
TEST(PageKeysTest, ThePagesKeysMeanWhatTheDesktopsDo) {
    using Web::KeyAction;
    struct Case {
        const char* key;
        KeyAction action;
    };
    // The match is on the exact name: the space bar arrives as " ", so "Space" must give None, as
    // must the unprefixed "Left".
    const Case cases[] = {
        {"ArrowLeft", KeyAction::StepLeft}, {"a", KeyAction::StepLeft},    {"A", KeyAction::StepLeft},
        {"ArrowRight", KeyAction::StepRight}, {"d", KeyAction::StepRight}, {"ArrowUp", KeyAction::Jump},
        {" ", KeyAction::Jump},             {"w", KeyAction::Jump},        {"Enter", KeyAction::Confirm},
        {"Escape", KeyAction::Pause},       {"p", KeyAction::Pause},       {"P", KeyAction::Pause},
        {"ArrowDown", KeyAction::None},     {"Left", KeyAction::None},     {"", KeyAction::None},
        {"Space", KeyAction::None},
    };
    for (const Case& c : cases) {
        // Quotes keep the empty and blank keys visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.key + "\"");
        EXPECT_EQ(Web::KeyActionFor(c.key), c.action);
    }
}

}  // namespace
