#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/StartPauseStandIn.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/sdl/DesktopApp.h"
#include "platform/sdl/DesktopOptions.h"
#include "scenes/GameScenes.h"

namespace {
// Declared first so it runs last: SDL shuts down after the runtime and the sound device it owns.
struct SdlShutdown {
    ~SdlShutdown() { SDL_Quit(); }
};
}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway");
    std::string error;
    std::optional<Desktop::DesktopOptions> options = Desktop::DesktopOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rollway: %s\n%s", error.c_str(), Desktop::DesktopOptions::Usage());
        return 2;
    }
    SdlShutdown sdlShutdown;
    Engine::Runtime::Settings settings;
    settings.dataFolder = options->dataFolder;
    settings.seed = options->seed;
    Engine::Runtime runtime(settings);
    StartPauseStandIn controls;
    Desktop::DesktopApp app(runtime, controls, *options);
    if (!app.Valid()) {
        std::fprintf(stderr, "rollway: %s\n", app.Error().c_str());
        return 1;
    }
    RegisterGameScenes(runtime);
    runtime.LoadSceneNow("Gameplay");
    return app.Run();
}
