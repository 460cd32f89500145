#include "tests/GameplayTestSupport.h"

#include <climits>

#include "scenes/GameScenes.h"

GameplayTest::GameplayTest() {
    GameManager::ResetRunStatics();
    GameManager::GameStateChanged.Clear();
    GameManager::GameStateChanged.Subscribe([this](GameState state) { announced.push_back(state); });
    RegisterGameScenes(host.Runtime());
}

GameplayTest::~GameplayTest() { GameManager::GameStateChanged.Clear(); }

void GameplayTest::Load(const std::function<void(GameManager&)>& tune) {
    host.Runtime().LoadSceneNow("Gameplay");
    if (tune) {
        tune(Manager());
    }
}

Engine::Vec2 GameplayTest::ScreenForWorld(float worldX, float worldY) const {
    // The camera neither yaws nor rolls, so world x follows screen x and world y screen y, each
    // linearly, on the plane 10 units in front of it.
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::Vec3 origin = camera->ScreenToWorldPoint({540.0f, 960.0f, 10.0f});
    Engine::Vec3 stepX = camera->ScreenToWorldPoint({541.0f, 960.0f, 10.0f}) - origin;
    Engine::Vec3 stepY = camera->ScreenToWorldPoint({540.0f, 961.0f, 10.0f}) - origin;
    return {540.0f + (worldX - origin.x) / stepX.x, 960.0f + (worldY - origin.y) / stepY.y};
}

void GameplayTest::Swipe(float fromWorldX, float fromWorldY, float toWorldX, float toWorldY) {
    Engine::PointerState down;
    down.wentDown = true;
    down.held = true;
    down.position = ScreenForWorld(fromWorldX, fromWorldY);
    Frame(down);
    Engine::PointerState up;
    up.wentUp = true;
    up.position = ScreenForWorld(toWorldX, toWorldY);
    Frame(up);
}

LevelData GameplayTest::PlainBand(int platforms, float gapChance) {
    LevelData band;
    band.MinLevelNumber = 1;
    band.MaxLevelNumber = INT_MAX;
    band.MinBallSpeed = 10.0f;
    band.MaxBallSpeed = 10.0f;
    band.BallTurnTime = 0.2f;
    band.MinPlatformNumber = platforms;
    band.MaxPlatformNumber = platforms;
    band.PlatformSpaceData = {3.0f, 3.0f, gapChance};
    band.ObstacleData = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    band.GroundColors = std::make_shared<const std::vector<Engine::Rgba>>(std::vector<Engine::Rgba>{{0.1f, 0.2f, 0.3f, 1}});
    band.ObstacleColors = std::make_shared<const std::vector<Engine::Rgba>>(std::vector<Engine::Rgba>{{0.4f, 0.5f, 0.6f, 1}});
    return band;
}
