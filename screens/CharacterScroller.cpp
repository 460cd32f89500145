#include "screens/CharacterScroller.h"

#include <algorithm>
#include <cmath>

#include "flow/GameNames.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"
#include "screens/NumberText.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"

namespace {

CharacterInfo& InfoOf(const Engine::GameObject& character) { return *character.GetComponent<CharacterInfo>(); }

// Euler angles as a rotation reads them back: each component in [0, 360).
Engine::Vec3 RotationAngles(Engine::Vec3 degrees) {
    auto wrap = [](float angle) {
        float wrapped = std::fmod(angle, 360.0f);
        if (wrapped < 0.0f) {
            wrapped += 360.0f;
        }
        // A tiny negative angle wraps to 360 in float; it is 0.
        return wrapped >= 360.0f ? 0.0f : wrapped;
    };
    return {wrap(degrees.x), wrap(degrees.y), wrap(degrees.z)};
}

void ForEachActiveRenderer(Engine::GameObject& object, Engine::Rgba color) {
    for (const auto& component : object.Components()) {
        auto* renderer = dynamic_cast<Engine::MeshRenderer*>(component.get());
        if (renderer != nullptr && !renderer->IsDestroyed() && renderer->IsActive()) {
            renderer->OwnMaterial().color = color;
        }
    }
    for (Engine::GameObject* child : object.Children()) {
        ForEachActiveRenderer(*child, color);
    }
}

void PlayEffect(ZarvoGames::Sound ZarvoGames::SoundManager::*sound) {
    ZarvoGames::SoundManager& manager = *ZarvoGames::SoundManager::Instance();
    manager.PlaySound(manager.*sound, true, 1.0f);
}

}  // namespace

// ----- First frame -----

void CharacterScroller::OnFirstFrame() {
    const std::vector<const Engine::ObjectTemplate*>& characters = CharacterManager::Instance()->characters;
    // An empty roster leaves nothing to centre: only the back button stays.
    if (characters.empty()) {
        HideCharacterWidgets();
        return;
    }
    int last = static_cast<int>(characters.size()) - 1;
    int sel = std::clamp(CharacterManager::Instance()->SelectedIndex(), 0, last);
    for (int i = 0; i <= last; ++i) {
        Engine::GameObject& character =
            Engine::Scenes::Instantiate(*characters[static_cast<size_t>(i)], characterPosition, originalAngles);
        InfoOf(character).characterSequenceNumber = i;
        listCharacter.emplace_back(&character);
        character.SetLocalScale(originalScale);
        character.SetPosition(characterPosition + Engine::Vec3{spaceBetweenCharacters * static_cast<float>(i - sel), 0.0f, 0.0f});
        TintCharacter(character, InfoOf(character).IsUnlocked() ? unlockColor : lockedColor);
    }
    Engine::GameObject& centred = *listCharacter[static_cast<size_t>(sel)];
    currentCharacter = &centred;
    centred.SetLocalScale(originalScale * maxCharacterScale);
    centred.SetPosition(centred.Position() + Engine::Vec3{0.0f, 0.0f, 1.0f} * movingAmount);
    lastCurrentCharacter.Reset();
    StartRotateCurrentCharacter();
}

// Each renderer's own copy of its material, so the template's shared one, which the ball
// wears, keeps its colour.
void CharacterScroller::TintCharacter(Engine::GameObject& character, Engine::Rgba color) {
    ForEachActiveRenderer(character, color);
}

void CharacterScroller::HideCharacterWidgets() {
    characterPriceUI->SetActive(false);
    unlockButtonObject->SetActive(false);
    selectButonObject->SetActive(false);
}

// ----- Every frame -----

void CharacterScroller::OnFrame() {
    HandlePointer();
    UpdateCoins();
    if (currentCharacter.Get() == nullptr) {
        return;
    }
    UpdatePrice();
    UpdateButtons();
}

void CharacterScroller::HandlePointer() {
    if (Engine::Input::PointerWentDown()) {
        firstPos = Engine::Input::PointerPosition();
        firstTime = Engine::Time::GameTime();
        isMoving = false;
        StopGlide();
    } else if (Engine::Input::PointerHeld()) {
        currentPos = Engine::Input::PointerPosition();
        currentTime = Engine::Time::GameTime();
        // With game time standing still the pointer's speed has no measure (it would divide by
        // zero and send the row to infinity); the travel waits for a frame that takes time.
        if (std::fabs(firstPos.x - currentPos.x) >= thresholdX && currentTime > firstTime) {
            DragRow();
        }
    }
    // A glide that a press stopped half-way ends with the release too, even after a tap.
    if (Engine::Input::PointerWentUp() && (isMoving || isGlideCut)) {
        isGlideCut = false;
        Engine::GameObject* nearest = GetNearestCharacter();
        if (nearest == nullptr) {
            return;
        }
        lastCurrentCharacter = currentCharacter;
        currentCharacter = nearest;
        snapCR = StartSequence(SnappingAndRotating(characterPosition.x - nearest->Position().x));
    }
}

// Two glides at once would add up and leave the row resting between characters, so a press
// stops the one under way where it is; its release starts the only glide from there.
void CharacterScroller::StopGlide() {
    if (snapCR.IsRunning()) {
        snapCR.Stop();
        isGlideCut = true;
    }
}

void CharacterScroller::DragRow() {
    float d = std::fabs(firstPos.x - currentPos.x);
    isMoving = true;
    if (isCurrentCharRotating) {
        StopRotateCurrentCharacter(true);
    }
    // The row follows the finger.
    Engine::Vec3 direction = firstPos.x - currentPos.x >= 0.0f ? Engine::Vec3{-1.0f, 0.0f, 0.0f} : Engine::Vec3{1.0f, 0.0f, 0.0f};
    float pointerSpeed = d / (currentTime - firstTime);
    Engine::Vec3 move = direction * ((pointerSpeed / 10.0f) * scrollingSpeed * Engine::Time::DeltaTime());
    for (const Engine::Ref<Engine::GameObject>& character : listCharacter) {
        if (Engine::GameObject* live = character.Get()) {
            MoveAndScaleCharacter(*live, move);
        }
    }
    firstPos = currentPos;
    firstTime = currentTime;
}

void CharacterScroller::UpdateCoins() {
    SetDecimalText(totalCoinsTxt->text, ZarvoGames::CoinManager::Instance()->Coins());
}

// A character the player has, a free one included, shows that in place of a price.
void CharacterScroller::UpdatePrice() {
    const CharacterInfo& info = InfoOf(*currentCharacter);
    bool owned = info.IsUnlocked();
    characterPriceUI->SetActive(true);
    characterCostUI->SetActive(!owned);
    characterOwnedTxt->Owner().SetActive(owned);
    if (owned) {
        bool selected = info.characterSequenceNumber == SelectedInRow();
        characterOwnedTxt->text.assign(selected ? "Selected" : "Owned");
    } else {
        SetDecimalText(characterPriceTxt->text, info.characterPrice);
    }
}

// The stored selection as the row places it at the first frame.
int CharacterScroller::SelectedInRow() const {
    int last = static_cast<int>(listCharacter.size()) - 1;
    return std::clamp(CharacterManager::Instance()->SelectedIndex(), 0, std::max(last, 0));
}

void CharacterScroller::UpdateButtons() {
    if (currentCharacter == lastCurrentCharacter) {
        return;
    }
    const CharacterInfo& info = InfoOf(*currentCharacter);
    if (info.IsUnlocked()) {
        unlockButtonObject->SetActive(false);
        selectButonObject->SetActive(true);
        return;
    }
    selectButonObject->SetActive(false);
    bool affordable = ZarvoGames::CoinManager::Instance()->Coins() >= info.characterPrice;
    unlockButtonObject->SetActive(affordable);
    unlockBtn->interactable = affordable;
}

// ----- The row -----

void CharacterScroller::MoveAndScaleCharacter(Engine::GameObject& character, Engine::Vec3 moveVector) {
    character.SetPosition(character.Position() + moveVector);
    Engine::Vec3 position = character.Position();
    float d = std::fabs(position.x - characterPosition.x);
    float half = spaceBetweenCharacters * 0.5f;
    float z = characterPosition.z;
    if (d < half) {
        float f = 1.0f - d / half;
        character.SetLocalScale(originalScale * (minCharacterScale + (maxCharacterScale - minCharacterScale) * f));
        z = movingAmount * f + characterPosition.z;
    } else {
        character.SetLocalScale(originalScale * minCharacterScale);
    }
    character.SetPosition({position.x, position.y, z});
}

// Of equally near characters the first in the row wins; an empty row gives none.
Engine::GameObject* CharacterScroller::GetNearestCharacter() const {
    float best = -1.0f;
    Engine::GameObject* result = nullptr;
    for (const Engine::Ref<Engine::GameObject>& character : listCharacter) {
        Engine::GameObject* live = character.Get();
        if (live == nullptr) {
            continue;
        }
        float d = std::fabs(live->Position().x - characterPosition.x);
        if (best < 0.0f || d < best) {
            result = live;
            best = d;
        }
    }
    return result;
}

// Each step is measured against where the chosen character stands, so the rounding of many
// small steps cannot leave it a hair off the centre.
Engine::Sequence CharacterScroller::SnappingAndRotating(float snapDistance) {
    float snapSpeed = std::fabs(snapDistance) / snappingTime;
    float sign = snapDistance >= 0.0f ? 1.0f : -1.0f;
    PlayEffect(&ZarvoGames::SoundManager::tick);
    for (;;) {
        Engine::GameObject* target = currentCharacter.Get();
        if (target == nullptr) {
            co_return;
        }
        float remaining = characterPosition.x - target->Position().x;
        if (remaining * sign <= 0.0f) {
            break;
        }
        float step = std::clamp(sign * snapSpeed * Engine::Time::DeltaTime(), -std::fabs(remaining), std::fabs(remaining));
        for (const Engine::Ref<Engine::GameObject>& character : listCharacter) {
            if (Engine::GameObject* live = character.Get()) {
                MoveAndScaleCharacter(*live, {step, 0.0f, 0.0f});
            }
        }
        co_await Engine::WaitFrame{};
    }
    if (currentCharacter != lastCurrentCharacter || !isCurrentCharRotating) {
        rotateCR.Stop();
        isCurrentCharRotating = false;
        StartRotateCurrentCharacter();
    }
}

// ----- The turn -----

void CharacterScroller::StartRotateCurrentCharacter() {
    rotateCR.Stop();
    isCurrentCharRotating = false;
    rotateCR = StartSequence(RotatingCharacter(currentCharacter));
    isCurrentCharRotating = true;
}

void CharacterScroller::StopRotateCurrentCharacter(bool isResetRotation) {
    rotateCR.Stop();
    isCurrentCharRotating = false;
    // Kept nowhere, so nothing stops it before it ends.
    if (isResetRotation) {
        StartSequence(ResetingCharRotation(currentCharacter));
    }
}

Engine::Sequence CharacterScroller::RotatingCharacter(Engine::Ref<Engine::GameObject> character) {
    while (Engine::GameObject* live = character.Get()) {
        live->SetEulerAngles(RotationAngles(live->EulerAngles() + Engine::Vec3{0.0f, rotatingSpeed * Engine::Time::DeltaTime(), 0.0f}));
        co_await Engine::WaitFrame{};
    }
}

// Interpolates the angle values themselves, not the shorter way round: from 350 degrees the
// character turns back through 349, 348 and so on, at 180 degrees a second.
Engine::Sequence CharacterScroller::ResetingCharRotation(Engine::Ref<Engine::GameObject> character) {
    Engine::GameObject* start = character.Get();
    if (start == nullptr) {
        co_return;
    }
    Engine::Vec3 startAngles = RotationAngles(start->EulerAngles());
    Engine::Vec3 endAngles = originalAngles;
    float rotatingTime = std::fabs(endAngles.y - startAngles.y) / 180.0f;
    float t = 0.0f;
    while (t < rotatingTime) {
        Engine::GameObject* live = character.Get();
        if (live == nullptr) {
            co_return;
        }
        t += Engine::Time::DeltaTime();
        live->SetEulerAngles(Engine::Vec3::Lerp(startAngles, endAngles, std::min(1.0f, t / rotatingTime)));
        co_await Engine::WaitFrame{};
    }
}

// ----- Buttons -----

void CharacterScroller::UnlockBtn() {
    Engine::GameObject* character = currentCharacter.Get();
    if (character == nullptr || !InfoOf(*character).Unlock()) {
        return;
    }
    TintCharacter(*character, unlockColor);
    unlockButtonObject->SetActive(false);
    selectButonObject->SetActive(true);
    PlayEffect(&ZarvoGames::SoundManager::unlock);
}

// Plays the button sound, and BackBtn plays it again.
void CharacterScroller::SelectBtn() {
    PlayEffect(&ZarvoGames::SoundManager::button);
    if (Engine::GameObject* character = currentCharacter.Get()) {
        CharacterManager::Instance()->SetSelectedIndex(InfoOf(*character).characterSequenceNumber);
    }
    BackBtn();
}

void CharacterScroller::BackBtn() {
    PlayEffect(&ZarvoGames::SoundManager::button);
    Engine::Scenes::Load(SceneNames::Gameplay);
}
