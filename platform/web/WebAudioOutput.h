#pragma once

#include <memory>
#include <vector>

#include "engine/AudioMixer.h"
#include "engine/AudioOutput.h"

namespace Web {

// The game's sound through the browser's Web Audio: our own mixer fills a script processor's
// buffers on the page's thread, so mixing and the game's events never run at once. Browsers
// start sound only after a user gesture: the context resumes on the first touch, click or key.
class WebAudioOutput final : public Engine::AudioOutput {
public:
    WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    bool HasDevice() const { return mixer != nullptr; }
    void Event(const Engine::AudioEvent& event) override;
    // Called by the page for each buffer: interleaved stereo, `frames` frames.
    float* Mix(int frames);

private:
    std::unique_ptr<Engine::AudioMixer> mixer;
    std::vector<float> buffer;
};

}  // namespace Web
