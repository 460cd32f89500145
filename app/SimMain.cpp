#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/HeadlessApp.h"
#include "scenes/GameScenes.h"

int main(int argc, char** argv) {
    Headless::HeadlessApp::Settings settings;
    std::string sceneName = "Gameplay";
    unsigned long long frames = 600;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--scene") {
            sceneName = next();
        } else if (arg == "--seed") {
            settings.seed = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--frames") {
            frames = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--data-dir") {
            settings.dataFolder = next();
        }
    }
    Headless::HeadlessApp app(settings);
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(sceneName);
    app.StepFrames(frames);
    std::printf("{\"frames\": %llu}\n", static_cast<unsigned long long>(app.FramesRun()));
    return 0;
}
