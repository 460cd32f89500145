#pragma once

#include "engine/Engine.h"

// The finish platform: moved after the last platform of a level, it shows the next level's
// number, which rises out of sight when the level is passed. The number keeps to the camera's
// side-to-side place, so a ball in an outer lane does not see it cut off at the screen's edge.
class EndPlatformController final : public Engine::Component {
public:
    Engine::TextMesh* nextLevelText = nullptr;

    void SetNextLevelText(int nextLevel);
    void HandlePlayHitEndWall();

protected:
    void OnFrame() override;

private:
    friend class GameManager;
    Engine::Sequence Handling();
};
