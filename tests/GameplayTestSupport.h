#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "tests/TestSupport.h"

// A tap on the centre of the widget's rectangle: down this frame, up the next, as a finger.
void TapWidget(Headless::HeadlessApp& app, const Engine::GameObject& widget);

// The game scene on the headless backend, with every announced game state recorded.
class GameplayTest : public ::testing::Test {
protected:
    GameplayTest();

    // Every game static back to a fresh process's, as between two app runs; the announced
    // states are still recorded.
    void ResetGameStatics();

    // Loads "Gameplay"; `tune` may change the run controller's settings before its first frame.
    void Load(const std::function<void(GameManager&)>& tune = {});
    void Frames(int count) { host.Frames(count); }
    void Frame(const Engine::PointerState& pointer) { host.App().Step(pointer); }
    // Runs the frames of a death's hit-stop, while game time stands still; the death's own
    // timing starts after them, as it started in the death's frame before.
    void PastTheHitStop() {
        for (int i = 0; i < 60 && Engine::Time::TimeScale() == 0.0f; ++i) {
            Frames(1);
        }
    }
    GameManager& Manager() { return *GameManager::Instance(); }
    PlayerController& Ball() { return *PlayerController::Instance(); }
    Engine::Runtime& Runtime() { return host.Runtime(); }

    // A tap on the centre of the widget's rectangle: down this frame, up the next, as a finger.
    void Tap(const Engine::GameObject& widget);
    // A swipe between two points of the ball's measuring plane as the camera shows it now:
    // down this frame, up the next.
    void Swipe(float fromWorldX, float fromWorldY, float toWorldX, float toWorldY);
    Engine::Vec2 ScreenForWorld(float worldX, float worldY) const;
    // One band covering every level, with the given platform count and gap chance.
    static LevelData PlainBand(int platforms, float gapChance);
    // Loads "Gameplay" with one band of 60 platforms without gaps or content, changed by `tune`,
    // and runs the first frame.
    void LoadBareBand(const std::function<void(LevelData&)>& tune = {});

    HeadlessFixture host;
    std::vector<GameState> announced;

private:
    Engine::Subscription recordingStates;
};
