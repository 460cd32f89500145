/*
 * Gives every device port an implementation from the start, so callers never have to test for a
 * missing one. The classes here accept a call and drop it; Update passes each frame on to both ad
 * SDKs.
 */
#include "engine/PlatformServices.h"

#include "engine/AdmobStandIn.h"
#include "engine/AudioOutput.h"
#include "engine/Clock.h"
#include "engine/VidoraStandIn.h"

namespace Engine {

namespace {
class SilentAudioOutput final : public AudioOutput {
public:
    void Event(const AudioEvent&) override {}
};

class NoUrlOpener final : public UrlOpener {
public:
    void OpenUrl(const std::string&) override {}
};

class NoShareSheet final : public ShareSheet {
public:
    void Share(const std::string&, const std::string&, const std::vector<std::string>&) override {}
};

class NoScreenCapture final : public ScreenCapture {
public:
    void CaptureToFile(const std::string&) override {}
};
}  // namespace

PlatformServices::PlatformServices()
    : clock(std::make_unique<SystemClock>()),
      screenCapture(std::make_unique<NoScreenCapture>()),
      urlOpener(std::make_unique<NoUrlOpener>()),
      shareSheet(std::make_unique<NoShareSheet>()),
      audioOutput(std::make_unique<SilentAudioOutput>()),
      admob(std::make_unique<Admob::StandInSdk>()),
      vidora(std::make_unique<Vidora::StandInSdk>()) {}

// Defined here because the header only forward-declares some port types, and unique_ptr needs the
// complete type to delete its object.
PlatformServices::~PlatformServices() = default;

void PlatformServices::Update(uint64_t frame, double realSeconds) {
    // Reached through the port on each call, so a replacement SDK gets the next update.
    admob->Update(frame, realSeconds);
    vidora->Update(frame, realSeconds);
}

}  // namespace Engine
