/*
 * Loads the game scene for tests and turns taps and swipes in world or widget terms into pointer
 * states on the headless screen. A press and its release are fed as two separate frames. The
 * constructor resets the statics and registers the scenes; a test then loads, tunes and steps.
 */
#include "tests/GameplayTestSupport.h"

#include <climits>

#include "app/SwipePlane.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"

GameplayTest::GameplayTest() {
    ResetGameStatics();
    RegisterGameScenes(host.Runtime());
}

void GameplayTest::ResetGameStatics() {
    GameStatics::ResetAll();
    // Subscribed again after the reset so that recording goes on. The list itself is not cleared:
    // states announced before a reset stay in it.
    recordingStates = GameManager::GameStateChanged().Subscribe([this](GameState state) { announced.push_back(state); });
}

void GameplayTest::Load(const std::function<void(GameManager&)>& tune) {
    host.Runtime().LoadSceneNow(SceneNames::Gameplay);
    if (tune) {
        // Runs between the load and the first frame, so changed bands or levels are in place when
        // the game first reads them.
        tune(Manager());
    }
}

Engine::Vec2 GameplayTest::ScreenForWorld(float worldX, float worldY) const {
    // The camera never looks along the ball's measuring plane, so every world point has one.
    return SwipePlane::FromCamera(*Engine::Camera::Main()).ToScreen({worldX, worldY}).value();
}

void GameplayTest::Swipe(float fromWorldX, float fromWorldY, float toWorldX, float toWorldY) {
    // Both ends on the plane of one camera: the ball reads the press with the release's camera.
    Engine::PointerState down;
    down.wentDown = true;
    down.held = true;
    down.position = ScreenForWorld(fromWorldX, fromWorldY);
    Engine::PointerState up;
    up.wentUp = true;
    up.position = ScreenForWorld(toWorldX, toWorldY);
    Frame(down);
    Frame(up);
}

LevelData GameplayTest::PlainBand(int platforms, float gapChance) { return SteadyPracticeBand(platforms, gapChance); }

void GameplayTest::LoadBareBand(const std::function<void(LevelData&)>& tune) {
    LevelData band = PlainBand(60, 0.0f);
    // Cleared before `tune` runs, so a test can turn coins or magnets on again.
    band.CoinFrequency = 0.0f;
    band.MagnetFrequency = 0.0f;
    if (tune) {
        tune(band);
    }
    Load([band](GameManager& manager) { manager.levelsData = {band}; });
    Frames(1);
}

void GameplayTest::Tap(const Engine::GameObject& widget) { TapWidget(host.App(), widget); }

// The widget needs a UIRect. A rectangle at x 100 with width 40 is pressed at 120, and the release
// uses the same point, so it counts as a tap and not as a drag.
void TapWidget(Headless::HeadlessApp& app, const Engine::GameObject& widget) {
    Engine::UIRect::Rect rect = widget.GetComponent<Engine::UIRect>()->CanvasRect();
    // The headless screen is the canvas, pixel for pixel.
    Engine::PointerState down;
    down.wentDown = true;
    down.held = true;
    down.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    app.Step(down);
    Engine::PointerState up;
    up.wentUp = true;
    up.position = down.position;
    app.Step(up);
}
