/*
 * Measures the clips given to the sound manager and holds each listed effect against the coin's
 * clip, in peak and in RMS. The fixture builds a manager in a headless scene and assigns the
 * game's sounds to it, and the test then walks a table of effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "scenes/GameSounds.h"
#include "services/SoundManager.h"
#include "tests/TestSupport.h"

namespace {

struct Loudness {
    float peak = 0.0f;
    float rms = 0.0f;
};

// The peak is the largest absolute sample and the RMS the root of the mean square: 0.5, -0.5, 0, 0
// give a peak of 0.5 and an RMS of about 0.35. An empty clip divides by 1 and gives 0 for both,
// not NaN.
Loudness Measure(const Engine::AudioClip& clip) {
    Loudness loudness;
    double squares = 0.0;
    for (float sample : clip.samples) {
        loudness.peak = std::max(loudness.peak, std::fabs(sample));
        // Summed as double, because a long float sum would lose small squares.
        squares += static_cast<double>(sample) * sample;
    }
    loudness.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(std::max<size_t>(clip.samples.size(), 1))));
    return loudness;
}

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        auto& object = fixture.Scene().CreateObject("SoundManager");
        object.AddComponent<Engine::AudioPlayer>();
        manager = &object.AddComponent<ZarvoGames::SoundManager>();
        AssignGameSounds(*manager);
    }

    HeadlessFixture fixture;
    ZarvoGames::SoundManager* manager = nullptr;
};

// Every effect is played at full volume; none may be louder than the coin, heard most often,
// in peak or in RMS, and each moment has a clip of its own.
TEST_F(GameSoundsTest, NoEffectIsLouderThanTheCoinAndEachHasItsOwnClip) {
    const std::pair<const char*, const ZarvoGames::Sound*> effects[] = {
        {"button", &manager->button},       {"jump", &manager->jump},         {"magnet", &manager->magnet},
        {"obstacle", &manager->obstacle},   {"fall", &manager->fall},         {"passLevel", &manager->passLevel},
        {"rewarded", &manager->rewarded},   {"unlock", &manager->unlock},     {"tick", &manager->tick},
        {"newBest", &manager->newBest},     {"revived", &manager->revived},
    };
    ASSERT_NE(manager->coin.clip, nullptr);
    Loudness coin = Measure(*manager->coin.clip);
    EXPECT_GT(coin.peak, 0.3f) << "the reference is heard";
    // Starts with the coin's clip, so an effect that shares it fails at the insert below, just
    // like two effects that share one.
    std::set<const Engine::AudioClip*> clips{manager->coin.clip};
    for (const auto& [name, sound] : effects) {
        SCOPED_TRACE(name);
        ASSERT_NE(sound->clip, nullptr);
        Loudness own = Measure(*sound->clip);
        EXPECT_GT(own.peak, 0.0f);
        // The small factor leaves room for rounding when an effect was scaled to the coin's level.
        EXPECT_LE(own.peak, coin.peak * 1.0001f);
        EXPECT_LE(own.rms, coin.rms * 1.0001f);
        EXPECT_TRUE(clips.insert(sound->clip).second) << "a clip of its own";
    }
}

}  // namespace
