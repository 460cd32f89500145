/*
 * Runs the game's runtime without a device, swapping its platform services for recording or
 * scripted ones and advancing it by a constant time per frame. The constructor hands each service
 * to the runtime but keeps a raw pointer to it, through which callers inspect or script it. Every
 * way of stepping ends in the overload that takes a pointer state, so the ad-card rule and the
 * frame count apply to all of them.
 */
#include "platform/headless/HeadlessApp.h"

#include "engine/AdmobStandIn.h"
#include "engine/PlatformServices.h"
#include "engine/VidoraStandIn.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "platform/headless/RecordingPlatformServices.h"

namespace Headless {

HeadlessApp::HeadlessApp(Settings settings) : frameTime(settings.frameTime) {
    Engine::Runtime::Settings runtimeSettings;
    runtimeSettings.dataFolder = settings.dataFolder;
    runtimeSettings.seed = settings.seed;
    runtime = std::make_unique<Engine::Runtime>(runtimeSettings);
    auto audioOutput = std::make_unique<RecordingAudioOutput>();
    // Taken before the move, which leaves the unique_ptr empty. The runtime owns the object from
    // then on, so this pointer holds only while that service stays installed.
    audio = audioOutput.get();
    runtime->Platform().audioOutput.Replace(std::move(audioOutput));
    auto urlOpener = std::make_unique<RecordingUrlOpener>();
    urls = urlOpener.get();
    runtime->Platform().urlOpener.Replace(std::move(urlOpener));
    auto shareSheet = std::make_unique<RecordingShareSheet>();
    sharing = shareSheet.get();
    runtime->Platform().shareSheet.Replace(std::move(shareSheet));
    // A quarter of the screen each way: every death takes a shot, and a full-size PNG takes
    // long enough to encode to slow every test run that ends a game.
    auto screenCapture = std::make_unique<VirtualScreenCapture>(runtime->ScreenWidth() / 4, runtime->ScreenHeight() / 4);
    capture = screenCapture.get();
    runtime->Platform().screenCapture.Replace(std::move(screenCapture));
    auto admobSdk = std::make_unique<Engine::Admob::StandInSdk>();
    admob = admobSdk.get();
    runtime->Platform().admob.Replace(std::move(admobSdk));
    auto vidoraSdk = std::make_unique<Engine::Vidora::StandInSdk>();
    vidora = vidoraSdk.get();
    runtime->Platform().vidora.Replace(std::move(vidoraSdk));
}

HeadlessApp::~HeadlessApp() {
    if (runtime) {
        runtime->OnQuit();
    }
}

// The frame about to run is one past those finished, so the first call reads script frame 1.
void HeadlessApp::Step() { Step(pointerScript.StateFor(framesRun + 1)); }

bool HeadlessApp::AdCardUp() const { return admob->CurrentShow().has_value() || vidora->CurrentShow().has_value(); }

void HeadlessApp::Step(const Engine::PointerState& pointer) {
    // Checked before the frame runs, so a card that comes up during a frame affects input from the
    // next one. framesRun still advances under a card, so script events for those frames are
    // dropped, not delayed.
    runtime->SetPointer(AdCardUp() ? Engine::PointerState{} : pointer);
    runtime->RunFrame(frameTime);
    ++framesRun;
}

void HeadlessApp::StepFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        Step();
    }
}

}  // namespace Headless
