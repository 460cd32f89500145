#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/DesktopGameControls.h"
#include "app/DesktopOptions.h"
#include "app/ScriptedDesktopRun.h"
#include "engine/Log.h"
#include "engine/ProcessSignals.h"
#include "engine/Runtime.h"
#include "flow/GameNames.h"
#include "platform/sdl/DesktopApp.h"
#include "scenes/GameScenes.h"
#include "screens/FirstRunHints.h"

namespace {
// Declared first so it runs last: SDL shuts down after the runtime and the sound device it owns.
struct SdlShutdown {
    ~SdlShutdown() { SDL_Quit(); }
};

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway");
    Engine::ProcessSignals::IgnoreFileSizeLimit();
    std::string error;
    std::optional<DesktopOptions> options = DesktopOptions::Parse(argc, argv, error);
    if (!options) {
        Engine::Log::Warn("%s", error.c_str());
        return 2;
    }
    if (options->helpRequested) {
        std::fputs(DesktopOptions::Help().c_str(), stdout);
        return 0;
    }
    // Everything is checked before the runtime makes the data folder and opens the store.
    std::optional<InputScript> script = ScriptedDesktopRun::ReadInputs(*options);
    if (!script) {
        return 2;
    }
    SdlShutdown sdlShutdown;
    if (std::string problem = Desktop::DesktopApp::DisplayProblem(); !problem.empty()) {
        Engine::Log::Warn("%s", problem.c_str());
        return 1;
    }
    Engine::Runtime::Settings settings;
    settings.dataFolder = options->dataFolder;
    settings.seed = options->seed.value_or(ClockSeed());
    Engine::Runtime runtime(settings);
    DesktopGameControls controls;
    Desktop::DesktopApp app(runtime, controls, options->loop);
    if (!app.Valid()) {
        Engine::Log::Warn("%s", app.Error().c_str());
        return 1;
    }
    ScriptedDesktopRun run(app, controls.Keys(), *options, settings.seed, std::move(*script));
    RegisterGameScenes(runtime);
    // The first run names the keys beside the swipes it teaches.
    FirstRunHints::NameKeys(true);
    runtime.LoadSceneNow(options->scene);
    return run.Run();
}
