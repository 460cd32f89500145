#include "tests/GameplayTestSupport.h"

#include <climits>

#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"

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

LevelData GameplayTest::PlainBand(int platforms, float gapChance) { return SteadyPracticeBand(platforms, gapChance); }

void GameplayTest::LoadBareBand(const std::function<void(LevelData&)>& tune) {
    LevelData band = PlainBand(60, 0.0f);
    band.CoinFrequency = 0.0f;
    band.MagnetFrequency = 0.0f;
    if (tune) {
        tune(band);
    }
    Load([band](GameManager& manager) { manager.levelsData = {band}; });
    Frames(1);
}
