#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/AudioOutput.h"

namespace Engine {

// Mixes each player's looping or one-time clip (its music) with any one-shot plays on top,
// into interleaved stereo floats. Fixed tables, so mixing never allocates; the caller keeps
// Apply and Mix from running at the same time.
class AudioMixer {
public:
    static constexpr std::size_t MaxPlayers = 16;
    static constexpr std::size_t MaxOneShots = 32;

    explicit AudioMixer(int outputRate);

    void Apply(const AudioEvent& event);
    // Overwrites `frames` stereo frames of `out`.
    void Mix(float* out, int frames);
    int PlayingVoices() const;

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        uint64_t player = 0;
        double position = 0.0;  // in clip samples
        double step = 1.0;      // clip samples per output frame
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        bool active = false;
    };
    struct Player {
        uint64_t serial = 0;
        bool used = false;
        bool muted = false;
        Voice music;
    };

    Player& PlayerFor(uint64_t serial);
    Player* FindPlayer(uint64_t serial);
    Voice StartVoice(const AudioEvent& event) const;
    void AddOneShot(const AudioEvent& event);
    static void MixVoice(Voice& voice, float gain, float* out, int frames);

    int outputRate;
    std::array<Player, MaxPlayers> players{};
    std::array<Voice, MaxOneShots> oneShots{};
    std::size_t nextOneShot = 0;
};

}  // namespace Engine
