#include "scenes/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/SoundManager.h"

namespace {

constexpr int EffectRate = 44100;
// The loop is long; half the rate is plenty for its low voices and halves the work.
constexpr int MusicRate = 22050;
constexpr double TwoPi = 6.283185307179586;

// Mixes voices into one clip; every voice adds into the buffer from a start time.
class Synth {
public:
    Synth(int sampleRate, float seconds)
        : rate(sampleRate), samples(static_cast<size_t>(seconds * static_cast<float>(sampleRate)), 0.0f) {}

    // A note with a short attack and an exponential decay; `brightness` adds the second and
    // third harmonics.
    void Note(float start, float seconds, float hz, float volume, float decay, float brightness = 0.0f) {
        Glide(start, seconds, hz, hz, volume, decay, brightness);
    }

    // A rotating phasor instead of a sine per sample: synthesis runs at every app start and in
    // every test that loads the game scene, so it must be cheap.
    void Glide(float start, float seconds, float fromHz, float toHz, float volume, float decay, float brightness = 0.0f) {
        size_t first = Index(start);
        size_t count = std::min(Index(seconds), samples.size() - std::min(first, samples.size()));
        constexpr size_t StepEvery = 32;
        double c = 1.0;
        double s = 0.0;
        double stepCos = 1.0;
        double stepSin = 0.0;
        double fall = 1.0;
        const double fallPerSample = std::exp(-static_cast<double>(decay) / rate);
        for (size_t i = 0; i < count; ++i) {
            if (i % StepEvery == 0) {
                float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
                double w = TwoPi * (fromHz + (toHz - fromHz) * progress) / rate;
                stepCos = std::cos(w);
                stepSin = std::sin(w);
                double length = std::sqrt(c * c + s * s);
                c /= length;
                s /= length;
            }
            double nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
            // sin 2x = 2 sin x cos x; sin 3x = sin x (3 - 4 sin^2 x)
            double wave = s + brightness * (s * c + 0.25 * s * (3.0 - 4.0 * s * s));
            float t = static_cast<float>(i) / static_cast<float>(rate);
            samples[first + i] += volume * Edges(t, seconds) * static_cast<float>(fall * wave);
            fall *= fallPerSample;
        }
    }

    // Falling-envelope noise, low-passed by `smoothing` (0 none, near 1 dull).
    void Noise(float start, float seconds, float volume, float smoothing, uint32_t seed) {
        size_t first = Index(start);
        size_t count = std::min(Index(seconds), samples.size() - std::min(first, samples.size()));
        uint32_t state = seed == 0 ? 1u : seed;
        float low = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
            low = low * smoothing + white * (1.0f - smoothing);
            float t = static_cast<float>(i) / static_cast<float>(rate);
            samples[first + i] += volume * Edges(t, seconds) * std::exp(-8.0f * t) * low;
        }
    }

    Engine::AudioClip Finish(std::string name) {
        float peak = 0.0f;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        // Keep headroom for the overlapping copies the mixer adds together.
        if (peak > 0.9f) {
            for (float& s : samples) {
                s *= 0.9f / peak;
            }
        }
        return Engine::AudioClip{std::move(name), rate, std::move(samples)};
    }

private:
    size_t Index(float seconds) const { return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)); }

    // 5 ms attack and a 10 ms release, so no note starts or ends in a click.
    static float Edges(float t, float length) {
        float attack = std::min(1.0f, t / 0.005f);
        float release = std::min(1.0f, (length - t) / 0.01f);
        return std::max(0.0f, attack * release);
    }

    int rate;
    std::vector<float> samples;
};

float Hz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Semitones from A4 of a few notes used below.
constexpr int C3 = -21, G2 = -26, A2 = -24, F2 = -28, E3 = -17;
constexpr int G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14;
constexpr int C6 = 15, E6 = 19, G6 = 22, C7 = 27;

Engine::AudioClip ButtonClick() {
    Synth synth(EffectRate, 0.07f);
    synth.Glide(0.0f, 0.07f, 1400.0f, 900.0f, 0.35f, 60.0f);
    return synth.Finish("button");
}

Engine::AudioClip JumpRise() {
    Synth synth(EffectRate, 0.25f);
    synth.Glide(0.0f, 0.25f, 320.0f, 880.0f, 0.5f, 6.0f, 0.3f);
    return synth.Finish("jump");
}

Engine::AudioClip CoinChime() {
    Synth synth(EffectRate, 0.35f);
    synth.Note(0.0f, 0.08f, Hz(B5), 0.45f, 10.0f, 0.4f);
    synth.Note(0.07f, 0.28f, Hz(E6), 0.5f, 9.0f, 0.4f);
    return synth.Finish("coin");
}

Engine::AudioClip MagnetHum() {
    Synth synth(EffectRate, 0.7f);
    synth.Glide(0.0f, 0.7f, 110.0f, 118.0f, 0.45f, 1.5f, 0.8f);
    synth.Glide(0.0f, 0.7f, 220.0f, 232.0f, 0.2f, 1.5f);
    return synth.Finish("magnet");
}

Engine::AudioClip ObstacleThud() {
    Synth synth(EffectRate, 0.35f);
    synth.Glide(0.0f, 0.35f, 140.0f, 45.0f, 0.8f, 9.0f);
    synth.Noise(0.0f, 0.12f, 0.5f, 0.85f, 7u);
    return synth.Finish("obstacle");
}

Engine::AudioClip FallTone() {
    Synth synth(EffectRate, 0.8f);
    synth.Glide(0.0f, 0.8f, 660.0f, 110.0f, 0.5f, 2.0f, 0.3f);
    return synth.Finish("fall");
}

Engine::AudioClip PassFanfare() {
    Synth synth(EffectRate, 0.95f);
    const int notes[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        synth.Note(0.12f * static_cast<float>(i), 0.14f, Hz(notes[i]), 0.4f, 5.0f, 0.5f);
    }
    synth.Note(0.36f, 0.59f, Hz(C6), 0.45f, 3.0f, 0.5f);
    synth.Note(0.36f, 0.59f, Hz(G5), 0.25f, 3.0f, 0.3f);
    return synth.Finish("passLevel");
}

Engine::AudioClip RewardedJingle() {
    Synth synth(EffectRate, 0.8f);
    const int notes[] = {G5, C6, E6, G6, C7};
    for (int i = 0; i < 5; ++i) {
        synth.Note(0.08f * static_cast<float>(i), 0.8f - 0.08f * static_cast<float>(i), Hz(notes[i]), 0.3f, 5.0f, 0.3f);
    }
    return synth.Finish("rewarded");
}

Engine::AudioClip UnlockChord() {
    Synth synth(EffectRate, 0.9f);
    for (int note : {C5, E5, G5, C6}) {
        synth.Note(0.0f, 0.9f, Hz(note), 0.22f, 3.0f, 0.4f);
    }
    return synth.Finish("unlock");
}

// A quick climb to a high sparkle: the best level so far beaten.
Engine::AudioClip NewBestFlourish() {
    Synth synth(EffectRate, 0.9f);
    const int notes[] = {E5, G5, B5, E6};
    for (int i = 0; i < 4; ++i) {
        synth.Note(0.06f * static_cast<float>(i), 0.2f, Hz(notes[i]), 0.35f, 8.0f, 0.5f);
    }
    synth.Note(0.24f, 0.66f, Hz(E6), 0.3f, 4.0f, 0.6f);
    synth.Note(0.24f, 0.66f, Hz(B5), 0.2f, 4.0f, 0.3f);
    return synth.Finish("newBest");
}

// A rising sweep that lands on a bright note: the ball is back in play after a revive.
Engine::AudioClip ReviveReturn() {
    Synth synth(EffectRate, 0.6f);
    synth.Glide(0.0f, 0.3f, 220.0f, 880.0f, 0.35f, 3.0f, 0.4f);
    synth.Note(0.28f, 0.32f, Hz(A5), 0.35f, 7.0f, 0.5f);
    return synth.Finish("revived");
}

Engine::AudioClip CarouselTick() {
    Synth synth(EffectRate, 0.03f);
    synth.Note(0.0f, 0.03f, 2200.0f, 0.3f, 120.0f);
    return synth.Finish("tick");
}

// Twelve bars at 120 beats a minute (24 s): four chords, the tune changing in each pass so the
// loop does not tire. Eighth notes; -1 is a rest.
Engine::AudioClip BackgroundLoop() {
    constexpr float Beat = 0.5f;
    constexpr int Bars = 12;
    Synth synth(MusicRate, Beat * 4.0f * Bars);
    const int roots[4] = {C3, A2, F2, G2};
    const int fifths[4] = {C3 + 7, E3, C3, G2 + 7};
    // One bar of eighths per row: chord tones with passing notes, over C, Am, F, G.
    const int tune[Bars][8] = {
        {C5, -1, E5, G5, E5, -1, C5, -1}, {A4, -1, E5, C5, E5, -1, A5, -1},
        {A5, G5, F5, C5, -1, C5, D5, -1}, {B4, -1, G4, -1, B4, D5, -1, -1},
        {G5, -1, E5, -1, C5, E5, G5, C6}, {C6, -1, A5, -1, E5, -1, C5, -1},
        {C5, D5, C5, A4, C5, -1, A5, G5}, {G5, -1, B4, D5, F5, -1, G5, -1},
        {E5, E5, G5, -1, C6, -1, G5, E5}, {E5, -1, C5, -1, A4, C5, E5, -1},
        {F5, -1, A5, -1, C6, A5, F5, -1}, {G5, -1, D5, -1, B4, -1, -1, -1},
    };
    for (int bar = 0; bar < Bars; ++bar) {
        float barStart = Beat * 4.0f * static_cast<float>(bar);
        int chord = bar % 4;
        for (int beat = 0; beat < 4; ++beat) {
            int bassNote = (beat % 2 == 0) ? roots[chord] : fifths[chord];
            synth.Note(barStart + Beat * static_cast<float>(beat), Beat * 0.95f, Hz(bassNote), 0.32f, 3.0f, 0.6f);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            int note = tune[bar][eighth];
            if (note != -1) {
                synth.Note(barStart + Beat * 0.5f * static_cast<float>(eighth), Beat * 0.5f * 0.95f, Hz(note), 0.16f, 4.0f, 0.25f);
            }
        }
    }
    return synth.Finish("background");
}

const Engine::AudioClip& ClipOnce(const char* name, Engine::AudioClip (*make)()) {
    Engine::Assets& assets = Engine::Runtime::Current().AssetStore();
    if (const Engine::AudioClip* existing = assets.FindClip(name)) {
        return *existing;
    }
    return assets.AddClip(make());
}

struct Loudness {
    float peak = 0.0f;
    float rms = 0.0f;
};

Loudness Measure(const Engine::AudioClip& clip) {
    Loudness loudness;
    double squares = 0.0;
    for (float sample : clip.samples) {
        loudness.peak = std::max(loudness.peak, std::fabs(sample));
        squares += static_cast<double>(sample) * sample;
    }
    if (!clip.samples.empty()) {
        loudness.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(clip.samples.size())));
    }
    return loudness;
}

// An effect no louder than the coin, in peak or in RMS: the coin is heard most often, and
// nothing else should jump out over it.
const Engine::AudioClip& EffectOnce(const char* name, Engine::AudioClip (*make)(), const Engine::AudioClip& coin) {
    Engine::Assets& assets = Engine::Runtime::Current().AssetStore();
    if (const Engine::AudioClip* existing = assets.FindClip(name)) {
        return *existing;
    }
    Engine::AudioClip clip = make();
    Loudness reference = Measure(coin);
    Loudness own = Measure(clip);
    float scale = 1.0f;
    if (own.peak > reference.peak) {
        scale = std::min(scale, reference.peak / own.peak);
    }
    if (own.rms > reference.rms) {
        scale = std::min(scale, reference.rms / own.rms);
    }
    for (float& sample : clip.samples) {
        sample *= scale;
    }
    return assets.AddClip(std::move(clip));
}

}  // namespace

void AssignGameSounds(ZarvoGames::SoundManager& manager) {
    manager.background.clip = &ClipOnce("background", BackgroundLoop);
    const Engine::AudioClip& coin = ClipOnce("coin", CoinChime);
    manager.coin.clip = &coin;
    manager.button.clip = &EffectOnce("button", ButtonClick, coin);
    manager.jump.clip = &EffectOnce("jump", JumpRise, coin);
    manager.magnet.clip = &EffectOnce("magnet", MagnetHum, coin);
    manager.obstacle.clip = &EffectOnce("obstacle", ObstacleThud, coin);
    manager.fall.clip = &EffectOnce("fall", FallTone, coin);
    manager.passLevel.clip = &EffectOnce("passLevel", PassFanfare, coin);
    manager.rewarded.clip = &EffectOnce("rewarded", RewardedJingle, coin);
    manager.unlock.clip = &EffectOnce("unlock", UnlockChord, coin);
    manager.tick.clip = &EffectOnce("tick", CarouselTick, coin);
    manager.newBest.clip = &EffectOnce("newBest", NewBestFlourish, coin);
    manager.revived.clip = &EffectOnce("revived", ReviveReturn, coin);
}
