#pragma once

#include <string>

#include "engine/Engine.h"
#include "flow/GameStatics.h"

// Until the player has changed lane once and jumped once, the run shows how at the moment it is
// needed: a hand swiping sideways before an obstacle, upward before a gap. What was learned is
// stored, so a returning player sees no more of it.
class FirstRunHints final : public Engine::Component {
public:
    static constexpr const char* LaneHint_PPK = "LaneHintDone";
    static constexpr const char* JumpHint_PPK = "JumpHintDone";

    // The desktop names its keys beside the swipe.
    static void NameKeys(bool value) { namesKeys = value; }

    // How far ahead of the ball an obstacle or a gap brings its hint up, world units.
    float leadDistance = 16.0f;

    // Set by the screen layout.
    Engine::GameObject* hintUI = nullptr;
    Engine::GameObject* hand = nullptr;
    Engine::UIText* captionTxt = nullptr;

    enum class Hint { None, Lane, Jump };
    Hint Shown() const { return run.shown; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    // Kept through a reload: a run not begun.
    void RestoreBuiltState(const Engine::BuiltState& /*state*/) override { run = {}; }

private:
    void LearnFrom(Engine::Vec3 ball);
    Hint HintDue(float ballZ) const;
    bool ObstacleAhead(float ballZ) const;
    bool GapAhead(float ballZ) const;
    void Show(Hint hint);
    void MoveHand();

    static void ResetStatics() { namesKeys = false; }
    static inline bool namesKeys = false;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    // What a scene load's play changes; a reload starts it afresh.
    struct Run {
        bool laneLearned = false;
        bool jumpLearned = false;
        Hint shown = Hint::None;
        float handTime = 0.0f;
    };
    Run run;
};
