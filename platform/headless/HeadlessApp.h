#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "platform/headless/PointerScript.h"

namespace Headless {

class RecordingAudioOutput;
class RecordingUrlOpener;
class RecordingShareSheet;
class VirtualScreenCapture;
}  // namespace Headless

namespace Engine::Admob {
class StandInSdk;
}
namespace Engine::Vidora {
class StandInSdk;
}

namespace Headless {

// The game on no screen: a runtime with recording stand-ins for the device, driven at a fixed
// frame time with a scripted pointer. Frames count from 1.
class HeadlessApp {
public:
    struct Settings {
        std::string dataFolder;
        uint64_t seed = 1;
        float frameTime = 1.0f / 60.0f;
    };

    explicit HeadlessApp(Settings settings);
    ~HeadlessApp();

    Engine::Runtime& Runtime() { return *runtime; }
    void SetPointerScript(PointerScript script) { pointerScript = std::move(script); }
    // Runs one frame with the script's pointer for it, or with the given pointer. While an ad's
    // card is up it covers the screen, as on a device: the game gets an idle pointer.
    void Step();
    void Step(const Engine::PointerState& pointer);
    void StepFrames(uint64_t count);
    uint64_t FramesRun() const { return framesRun; }
    float FrameTime() const { return frameTime; }

    RecordingAudioOutput& Audio() { return *audio; }
    RecordingUrlOpener& Urls() { return *urls; }
    RecordingShareSheet& Sharing() { return *sharing; }
    VirtualScreenCapture& Capture() { return *capture; }
    // The two ad networks: nothing loads until a test or the runner scripts them.
    Engine::Admob::StandInSdk& Admob() { return *admob; }
    Engine::Vidora::StandInSdk& Vidora() { return *vidora; }
    // An interstitial or a rewarded video is on the screen.
    bool AdCardUp() const;

private:
    std::unique_ptr<Engine::Runtime> runtime;
    RecordingAudioOutput* audio;
    RecordingUrlOpener* urls;
    RecordingShareSheet* sharing;
    VirtualScreenCapture* capture;
    Engine::Admob::StandInSdk* admob;
    Engine::Vidora::StandInSdk* vidora;
    PointerScript pointerScript;
    float frameTime;
    uint64_t framesRun = 0;
};

}  // namespace Headless
