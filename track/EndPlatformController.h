#pragma once

#include "engine/Engine.h"

// The finish platform: moved after the last platform of a level, it shows the next level's
// number, which rises out of sight when the level is passed.
class EndPlatformController final : public Engine::Component {
public:
    Engine::TextMesh* nextLevelText = nullptr;

    void SetNextLevelText(int nextLevel);
    void HandlePlayHitEndWall();

private:
    friend class GameManager;
    Engine::Sequence Handling();
};
