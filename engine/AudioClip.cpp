/*
 * Synthesizes mono clips at 44100 samples per second. Tone and Noise turn the length into a sample
 * count, where a negative length gives an empty clip, and shape each sample with Envelope to
 * soften the start and the end. Melody joins tones end to end.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Math.h"

namespace Engine {

namespace {
// Rises over the first 5 ms and falls over the last 30 ms. At 44100 Hz sample 0 gets 0 and sample
// 110 about 0.5 in a clip long enough for the two ramps not to meet.
float Envelope(size_t index, size_t count, int sampleRate) {
    float t = static_cast<float>(index) / static_cast<float>(sampleRate);
    float remaining = static_cast<float>(count - index) / static_cast<float>(sampleRate);
    float attack = std::min(1.0f, t / 0.005f);
    float release = std::min(1.0f, remaining / 0.03f);
    return attack * release;
}
}  // namespace

AudioClip AudioClip::Tone(std::string name, float startHz, float endHz, float seconds, float volume) {
    AudioClip clip{std::move(name), 44100, {}};
    size_t count = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(clip.sampleRate));
    clip.samples.resize(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        float hz = Math::Lerp(startHz, endHz, progress);
        // The phase is summed step by step, so the wave stays continuous while the frequency
        // glides.
        phase += 2.0 * Math::Pi * hz / clip.sampleRate;
        clip.samples[i] = volume * Envelope(i, count, clip.sampleRate) * static_cast<float>(std::sin(phase));
    }
    return clip;
}

AudioClip AudioClip::Noise(std::string name, float seconds, float volume, unsigned seed) {
    AudioClip clip{std::move(name), 44100, {}};
    size_t count = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(clip.sampleRate));
    clip.samples.resize(count);
    // The shifts and xors below turn zero into zero for ever, so seed 0 becomes 1; equal seeds
    // give equal noise.
    uint32_t state = seed == 0 ? 1u : seed;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
        // Halfway through, fall is 0.5 and its square leaves a quarter of the volume.
        float fall = 1.0f - static_cast<float>(i) / static_cast<float>(count);
        clip.samples[i] = volume * fall * fall * Envelope(i, count, clip.sampleRate) * white;
    }
    return clip;
}

AudioClip AudioClip::Melody(std::string name, const std::vector<float>& notes, float noteSeconds, float volume) {
    AudioClip clip{std::move(name), 44100, {}};
    for (float hz : notes) {
        // A rest is a silent tone of full length, which keeps the notes after it on time.
        AudioClip note = hz > 0.0f ? Tone({}, hz, hz, noteSeconds, volume) : Tone({}, 0.0f, 0.0f, noteSeconds, 0.0f);
        clip.samples.insert(clip.samples.end(), note.samples.begin(), note.samples.end());
    }
    return clip;
}

}  // namespace Engine
