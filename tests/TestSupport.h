#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessApp.h"

// A fresh folder from mkdtemp, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    bool Valid() const { return !path.empty(); }
    std::vector<std::string> FileNames() const;

private:
    std::string path;
};

// A headless app on a fresh data folder, 60 frames per second, seed 7.
class HeadlessFixture {
public:
    explicit HeadlessFixture(uint64_t seed = 7);
    Headless::HeadlessApp& App() { return *app; }
    Engine::Runtime& Runtime() { return app->Runtime(); }
    Engine::Scene& Scene() { return app->Runtime().ActiveScene(); }
    void Frames(int count) { app->StepFrames(static_cast<uint64_t>(count)); }

    TempFolder folder;

private:
    std::unique_ptr<Headless::HeadlessApp> app;
};
