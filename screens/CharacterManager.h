#pragma once

#include <vector>

#include "engine/Engine.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

// The roster of characters the ball can wear, in carousel order, and the player's choice among
// them. Lives for the whole app run; the selection is kept only in the store.
class CharacterManager final : public Engine::Component {
public:
    static CharacterManager* Instance() { return instance.Get(); }

    static constexpr const char* Selected_Character_Key = "ZARVO_CURRENT_CHARACTER";

    // Set on the scene: element i is character number i; each carries a CharacterInfo and the
    // mesh and material the ball copies.
    std::vector<const Engine::ObjectTemplate*> characters;

    // Read from the store each time, 0 when nothing is stored; any stored integer comes back
    // as it is, so readers clamp it into the roster.
    int SelectedIndex() const;
    // Stored and flushed at once, unchecked.
    void SetSelectedIndex(int value);

protected:
    void OnCreate() override;

private:
    static void ResetStatics();
    static inline AppSingleton<CharacterManager> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);
};
