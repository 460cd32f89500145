#pragma once

#include <string_view>

namespace Engine {
class UIButton;
}

// The game scene's buttons by name, for the tools that press them as a finger would: the
// screen manager's button fields (playBtn, restartBtn, shareBtn, freeCoinsBtn, pauseBtn,
// unPauseBtn, soundOnBtn, soundOffBtn, musicOnBtn, musicOffBtn, dailyRewardBtn) and the
// layout's buttons that have no field, by object name (ReviveButton, SkipButton,
// CharacterButton, SettingsButton, PostButton, RateButton, BackButton); in the character scene,
// which has no screen manager, UnlockButton, SelectButton and BackButton.
namespace ScreenButtons {

enum class PressResult { Pressed, NoSuchButton, NotShown, NotInteractable, UnderAnAd };

// What is over the game's screens: an ad's card covers all of it and takes every finger.
enum class Cover { Nothing, AdCard };

// None when there is no button of that name.
Engine::UIButton* Find(std::string_view name);
// Shown (active, its middle on the screen and not covered by a panel or an ad), interactable and
// not pressed yet this frame: what a finger needs to press it.
bool CanPress(std::string_view name, Cover cover = Cover::Nothing);
PressResult Press(std::string_view name, Cover cover = Cover::Nothing);
const char* Describe(PressResult result);

}  // namespace ScreenButtons
