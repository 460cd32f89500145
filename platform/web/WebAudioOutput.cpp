#include "platform/web/WebAudioOutput.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace {

// 1024 frames: about 21 ms at 48 kHz, short enough for a coin's sound to meet its coin.
constexpr int BufferFrames = 1024;

// clang-format off
// Returns the context's sample rate, or 0 when the browser has no Web Audio.
EM_JS(int, OpenWebAudio, (void* output, int bufferFrames), {
    const AudioContextKind = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextKind) {
        return 0;
    }
    const context = new AudioContextKind();
    const node = context.createScriptProcessor(bufferFrames, 0, 2);
    node.onaudioprocess = (event) => {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const frames = left.length;
        const samples = Module._rollway_mix_audio(output, frames) >> 2;
        const mixed = HEAPF32.subarray(samples, samples + frames * 2);
        for (let i = 0; i < frames; ++i) {
            left[i] = mixed[2 * i];
            right[i] = mixed[2 * i + 1];
        }
    };
    node.connect(context.destination);
    const resume = () => {
        if (context.state !== "running") {
            context.resume();
        }
    };
    for (const type of ["touchend", "mousedown", "keydown"]) {
        window.addEventListener(type, resume, {capture: true});
    }
    Module.rollwayAudio = {context: context, node: node};
    return context.sampleRate;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* rollway_mix_audio(void* output, int frames) {
    return static_cast<Web::WebAudioOutput*>(output)->Mix(frames);
}

namespace Web {

WebAudioOutput::WebAudioOutput() {
    int rate = OpenWebAudio(this, BufferFrames);
    if (rate <= 0) {
        Engine::Log::Warn("this browser has no Web Audio; the game runs silent");
        return;
    }
    mixer = std::make_unique<Engine::AudioMixer>(rate);
    buffer.resize(static_cast<size_t>(BufferFrames) * 2);
}

void WebAudioOutput::Event(const Engine::AudioEvent& event) {
    if (mixer != nullptr) {
        mixer->Apply(event);
    }
}

float* WebAudioOutput::Mix(int frames) {
    if (static_cast<size_t>(frames) * 2 > buffer.size()) {
        // The browser chose larger buffers than asked for: grow once, outside steady play.
        buffer.resize(static_cast<size_t>(frames) * 2);
    }
    mixer->Mix(buffer.data(), frames);
    return buffer.data();
}

}  // namespace Web
