/*
 * Opens an SDL audio device and feeds it from the mixer. Event changes the mixer on the caller's
 * thread while SDL calls Callback on its own, so the device lock guards the mixer.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include "engine/Log.h"

namespace Desktop {

namespace {
constexpr int PreferredRate = 44100;
constexpr Uint16 BufferFrames = 1024;
}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::Log::Warn("no audio (%s); the game runs silent", SDL_GetError());
        return;
    }
    startedAudio = true;
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The rate may differ (the mixer steps through clips to match); format and channels may not.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Engine::Log::Warn("no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    // The mixer needs the rate the device really got. A device opens paused, so Callback cannot
    // run before the mixer exists; unpausing must stay last.
    mixer = std::make_unique<Engine::AudioMixer>(obtained.freq);
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing the device stops the callback before the mixer member is destroyed.
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    if (startedAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Event(const Engine::AudioEvent& event) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    mixer->Apply(event);
    SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::Callback(void* userData, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userData);
    // Length is in bytes, and a stereo float frame takes 8 of them: 8192 bytes are 1024 frames.
    int frames = length / static_cast<int>(2 * sizeof(float));
    self->mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace Desktop
