#pragma once

#include <string>
#include <vector>

#include "engine/BuiltState.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// Plays named states; a state moves the object's local position from one point to another
// over a duration of game time (used to slide groups of widgets in and out).
class AnimationPlayer final : public Component {
public:
    struct State {
        std::string name;
        Vec3 from;
        Vec3 to;
        float duration = 0.25f;
    };

    std::vector<State> states;

    void AddState(std::string name, Vec3 from, Vec3 to, float duration);
    // Unknown names leave the object where it is and are reported once on stderr.
    void Play(const std::string& stateName);
    const std::string& CurrentState() const { return currentState; }

protected:
    void OnFrame() override;
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;

private:
    const State* FindState(const std::string& stateName) const;

    std::string currentState;
    const State* playing = nullptr;
    float elapsed = 0.0f;
};

}  // namespace Engine
