#pragma once

#include <vector>

#include "engine/Engine.h"

// The character scene's carousel: every character of the roster in one row along x, dragged
// with one finger; on release the row glides until the nearest character stands exactly at the
// centre, larger, forward and turning. Shows the balance, the centred character's price (or that it is
// owned or selected) and the unlock or select button, and handles the unlock, select and back buttons.
class CharacterScroller final : public Engine::Component {
public:
    // Config
    float minCharacterScale = 1.0f;
    float maxCharacterScale = 1.5f;
    float spaceBetweenCharacters = 10.0f;
    float movingAmount = 2.0f;
    float thresholdX = 5.0f;  // screen pixels
    float rotatingSpeed = 50.0f;  // degrees per second
    float snappingTime = 0.3f;
    float scrollingSpeed = 0.25f;  // the designer may set it between 0.1 and 1
    Engine::Rgba lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
    Engine::Rgba unlockColor{1.0f, 1.0f, 1.0f, 1.0f};

    // References
    Engine::UIText* totalCoinsTxt = nullptr;
    Engine::UIText* characterPriceTxt = nullptr;
    Engine::GameObject* characterPriceUI = nullptr;
    // Inside the price display: the coin and amount of a price, or the word for a character
    // the player owns ("Owned", "Selected") in their place.
    Engine::GameObject* characterCostUI = nullptr;
    Engine::UIText* characterOwnedTxt = nullptr;
    Engine::GameObject* selectButonObject = nullptr;
    Engine::GameObject* unlockButtonObject = nullptr;
    Engine::UIButton* unlockBtn = nullptr;

    void UnlockBtn();
    void SelectBtn();
    void BackBtn();

    // Read-outs for tools and tests.
    const std::vector<Engine::Ref<Engine::GameObject>>& Characters() const { return listCharacter; }
    Engine::GameObject* CurrentCharacter() const { return currentCharacter.Get(); }
    Engine::GameObject* LastCurrentCharacter() const { return lastCurrentCharacter.Get(); }
    bool IsCurrentCharRotating() const { return isCurrentCharRotating; }
    bool IsMoving() const { return isMoving; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void HandlePointer();
    void DragRow();
    void StopGlide();
    void UpdateCoins();
    void UpdatePrice();
    void UpdateButtons();
    int SelectedInRow() const;
    void HideCharacterWidgets();
    void TintCharacter(Engine::GameObject& character, Engine::Rgba color);

    Engine::GameObject* GetNearestCharacter() const;
    void MoveAndScaleCharacter(Engine::GameObject& character, Engine::Vec3 moveVector);
    void StartRotateCurrentCharacter();
    void StopRotateCurrentCharacter(bool isResetRotation);

    Engine::Sequence SnappingAndRotating(float snapDistance);
    Engine::Sequence RotatingCharacter(Engine::Ref<Engine::GameObject> character);
    Engine::Sequence ResetingCharRotation(Engine::Ref<Engine::GameObject> character);

    std::vector<Engine::Ref<Engine::GameObject>> listCharacter;
    Engine::Ref<Engine::GameObject> currentCharacter;
    Engine::Ref<Engine::GameObject> lastCurrentCharacter;
    Engine::SequenceHandle rotateCR;
    Engine::SequenceHandle snapCR;
    const Engine::Vec3 characterPosition{0.0f, 0.0f, 0.0f};
    const Engine::Vec3 originalScale{1.0f, 1.0f, 1.0f};
    const Engine::Vec3 originalAngles{0.0f, 0.0f, 0.0f};
    Engine::Vec3 firstPos;
    Engine::Vec3 currentPos;
    float firstTime = 0.0f;
    float currentTime = 0.0f;
    bool isCurrentCharRotating = false;
    bool isMoving = false;
    bool isGlideCut = false;  // a press stopped the glide before it landed
};
