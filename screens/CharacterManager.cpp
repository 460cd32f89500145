#include "screens/CharacterManager.h"

// A later roster (from a scene loaded again) destroys its own object at once. The slot is never
// cleared by hand: it reads as none by itself if the roster's object ever goes.
void CharacterManager::OnCreate() { instance.Take(*this); }

void CharacterManager::ResetStatics() { instance.Reset(); }

int CharacterManager::SelectedIndex() const { return Engine::Store::GetInt(Selected_Character_Key, 0); }

void CharacterManager::SetSelectedIndex(int value) {
    Engine::Store::SetInt(Selected_Character_Key, value);
    Engine::Store::Flush();
}
