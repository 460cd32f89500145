/*
 * Gives benchmarks repeatable headless settings, a densely filled level band and a way to make its
 * obstacles harmless during a run.
 */
#include "bench/BenchSupport.h"

#include <memory>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "flow/GameManager.h"
#include "scenes/GameplayTuning.h"
#include "track/ObstacleController.h"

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

LevelData FilledBand() {
    LevelData band = SteadyPracticeBand(1000000, 0.0f);
    band.CoinFrequency = 0.5f;
    band.MagnetFrequency = 0.05f;
    band.ObstacleData = {1.0f, 1.8f, 0.4f, 2.0f, 4.0f, 0.5f};
    std::vector<LerpType> curves;
    // Both ends are included, so the sliding obstacles draw on sixteen curve values, 0 to 15.
    for (int curve = 0; curve <= 15; ++curve) {
        curves.push_back(static_cast<LerpType>(curve));
    }
    band.ObstacleMovingTypes = std::make_shared<const std::vector<LerpType>>(std::move(curves));
    return band;
}

void Disarm(size_t& disarmed) {
    const auto& pool = GameManager::Instance()->ObstaclePool();
    // Resumes where the last call stopped: with 40 seen and a pool of 43, only 40 to 42 are
    // retagged. The caller must set the count back to 0 when a load builds a new pool.
    for (; disarmed < pool.size(); ++disarmed) {
        pool[disarmed]->Owner().GetComponent<Engine::BoxCollider>()->tag = "Untagged";
    }
}

}  // namespace Bench
