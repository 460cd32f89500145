#pragma once

#include <cstdint>

namespace Engine {

struct AudioClip;

// What an AudioPlayer asks of the sound device.
struct AudioEvent {
    enum class Kind : uint8_t { Play, Pause, Resume, Stop, OneShot, Mute };
    Kind kind = Kind::Play;
    uint64_t player = 0;  // the AudioPlayer's serial
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Event(const AudioEvent& event) = 0;
};

}  // namespace Engine
