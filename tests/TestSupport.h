/*
 * Gives a test a running game without a window, stepped by hand frame by frame.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessApp.h"
#include "platform/headless/TempFolder.h"

using TempFolder = Headless::TempFolder;

// A headless app on a fresh data folder, 60 frames per second, seed 7.
class HeadlessFixture {
public:
    explicit HeadlessFixture(uint64_t seed = 7);
    Headless::HeadlessApp& App() { return *app; }
    Engine::Runtime& Runtime() { return app->Runtime(); }
    Engine::Scene& Scene() { return app->Runtime().ActiveScene(); }
    void Frames(int count) { app->StepFrames(static_cast<uint64_t>(count)); }

    // Must stay above app: the constructor needs its path, and it must outlive the app.
    TempFolder folder;

private:
    std::unique_ptr<Headless::HeadlessApp> app;
};
