#pragma once

#include <string>
#include <vector>

namespace Engine {

// Mono PCM made in code.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // -1..1

    float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }

    // A tone gliding from one frequency to another, with a short attack and a decay.
    static AudioClip Tone(std::string name, float startHz, float endHz, float seconds, float volume);
    // Noise with a falling envelope, for bursts and thuds.
    static AudioClip Noise(std::string name, float seconds, float volume, unsigned seed);
    // Notes played one after another, each `noteSeconds` long; frequencies in Hz, 0 is a rest.
    static AudioClip Melody(std::string name, const std::vector<float>& notes, float noteSeconds, float volume);
};

}  // namespace Engine
