#pragma once

#include <SDL.h>

#include <memory>

#include "engine/AudioMixer.h"
#include "engine/AudioOutput.h"

namespace Desktop {

// The game's sound through an SDL audio device and our own mixer. Without a device the game
// runs silent, and says so once.
class SdlAudioOutput final : public Engine::AudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool HasDevice() const { return device != 0; }
    void Event(const Engine::AudioEvent& event) override;

private:
    static void Callback(void* userData, Uint8* stream, int length);

    SDL_AudioDeviceID device = 0;
    bool startedAudio = false;
    std::unique_ptr<Engine::AudioMixer> mixer;
};

}  // namespace Desktop
