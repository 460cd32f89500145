#include "bench/BenchSupport.h"

#include "engine/Log.h"

namespace Bench {

Headless::HeadlessApp::Settings AppSettings(const TempDataFolder& folder) {
    // Without its own folder a benchmark would write into the player's data folder.
    ENGINE_VERIFY(folder.Valid(), "a benchmark needs a temporary data folder");
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    settings.seed = Seed;
    settings.frameTime = 1.0f / 60.0f;
    return settings;
}

}  // namespace Bench
