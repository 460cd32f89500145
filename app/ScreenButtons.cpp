#include "app/ScreenButtons.h"

#include <string>

#include "engine/Engine.h"
#include "screens/RewardedCoinsController.h"
#include "screens/UIManager.h"

namespace ScreenButtons {

namespace {

Engine::UIButton* ButtonOn(Engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<Engine::UIButton>() : nullptr;
}

Engine::GameObject* FindNamed(Engine::GameObject& root, std::string_view name) {
    if (root.Name() == name) {
        return &root;
    }
    for (Engine::GameObject* child : root.Children()) {
        if (Engine::GameObject* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Active, with its middle on the canvas and not covered there: a group slid off the screen, or
// a button under a panel that covers it, is out of a finger's reach.
bool Shown(const Engine::UIButton& button) {
    if (!button.IsActive()) {
        return false;
    }
    const Engine::UIRect* rect = button.Owner().GetComponent<Engine::UIRect>();
    if (rect == nullptr) {
        return false;
    }
    Engine::UIRect::Rect area = rect->CanvasRect();
    Engine::Vec2 middle{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    return Engine::UIRect::Canvas().Contains(middle) && Engine::Runtime::Current().UI().ButtonAt(middle) == &button;
}

}  // namespace

Engine::UIButton* Find(std::string_view name) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        // The character scene has no screen manager: its buttons go by their objects' names.
        return ButtonOn(Engine::Runtime::Current().ActiveScene().Find(name));
    }
    struct Field {
        std::string_view name;
        Engine::GameObject* object;
    };
    const Field fields[] = {
        {"playBtn", ui->playBtn},           {"restartBtn", ui->restartBtn},
        {"shareBtn", ui->shareBtn},         {"freeCoinsBtn", ui->freeCoinsBtn},
        {"pauseBtn", ui->pauseBtn},         {"unPauseBtn", ui->unPauseBtn},
        {"soundOnBtn", ui->soundOnBtn},     {"soundOffBtn", ui->soundOffBtn},
        {"musicOnBtn", ui->musicOnBtn},     {"musicOffBtn", ui->musicOffBtn},
        {"dailyRewardBtn", ui->dailyRewardBtn != nullptr ? &ui->dailyRewardBtn->Owner() : nullptr},
    };
    for (const Field& field : fields) {
        if (field.name == name) {
            return ButtonOn(field.object);
        }
    }
    // The buttons without a field hang under the panels the screen manager knows.
    Engine::GameObject* reward = ui->rewardedCoinsControl != nullptr ? &ui->rewardedCoinsControl->Owner() : nullptr;
    for (Engine::GameObject* panel : {ui->endGameUI, ui->reviveUI, ui->gameplayUI, reward}) {
        if (panel == nullptr) {
            continue;
        }
        if (Engine::UIButton* button = ButtonOn(FindNamed(*panel, name))) {
            return button;
        }
    }
    return nullptr;
}

bool CanPress(std::string_view name, Cover cover) {
    Engine::UIButton* button = Find(name);
    return cover == Cover::Nothing && button != nullptr && Shown(*button) &&
           Engine::Runtime::Current().UI().CanPress(*button);
}

PressResult Press(std::string_view name, Cover cover) {
    Engine::UIButton* button = Find(name);
    if (button == nullptr) {
        return PressResult::NoSuchButton;
    }
    if (cover == Cover::AdCard) {
        return PressResult::UnderAnAd;
    }
    if (!Shown(*button)) {
        return PressResult::NotShown;
    }
    // A button already pressed this frame counts as not interactable until the frame is over.
    if (!Engine::Runtime::Current().UI().Press(*button)) {
        return PressResult::NotInteractable;
    }
    return PressResult::Pressed;
}

const char* Describe(PressResult result) {
    switch (result) {
        case PressResult::Pressed:
            return "pressed";
        case PressResult::NoSuchButton:
            return "no such button";
        case PressResult::NotShown:
            return "not shown";
        case PressResult::NotInteractable:
            return "not interactable";
        case PressResult::UnderAnAd:
            return "under an ad";
    }
    return "no such button";
}

}  // namespace ScreenButtons
