/*
 * Slides the owner object in a straight line between the two points of a state. Play finds the
 * state by name, puts the object at its start at once and keeps a pointer to the state; OnFrame
 * then adds game time and moves the object, and clears the pointer once the end point is reached,
 * so later frames do nothing.
 */
#include "engine/AnimationPlayer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace Engine {

void AnimationPlayer::AddState(std::string name, Vec3 from, Vec3 to, float duration) {
    // The push below may reallocate the vector and leave this pointer dangling, so adding a state
    // ends whatever is playing.
    playing = nullptr;
    states.push_back({std::move(name), from, to, duration});
}

const AnimationPlayer::State* AnimationPlayer::FindState(const std::string& stateName) const {
    for (const State& state : states) {
        if (state.name == stateName) {
            return &state;
        }
    }
    return nullptr;
}

void AnimationPlayer::Play(const std::string& stateName) {
    const State* state = FindState(stateName);
    if (state == nullptr) {
        Log::Warn("animation state \"%s\" is not on \"%s\"", stateName.c_str(),
                  Owner().Name().c_str());
        return;
    }
    currentState = stateName;
    playing = state;
    elapsed = 0.0f;
    Owner().SetLocalPosition(state->from);
}

// What the build left playing; the states themselves are not changed by play.
void AnimationPlayer::SaveBuiltState(BuiltState& state) const {
    state.text = currentState;
    state.pointer = playing;
    state.number = elapsed;
}

void AnimationPlayer::RestoreBuiltState(const BuiltState& state) {
    currentState.assign(state.text);
    playing = static_cast<const State*>(state.pointer);
    elapsed = state.number;
}

void AnimationPlayer::OnFrame() {
    if (playing == nullptr) {
        return;
    }
    elapsed += Time::DeltaTime();
    // With duration 0.25 and elapsed 0.1, t is 0.4; a duration of zero or less goes straight to
    // the end.
    float t = playing->duration > 0.0f ? std::min(1.0f, elapsed / playing->duration) : 1.0f;
    Owner().SetLocalPosition(Vec3::Lerp(playing->from, playing->to, t));
    if (t >= 1.0f) {
        playing = nullptr;
    }
}

}  // namespace Engine
