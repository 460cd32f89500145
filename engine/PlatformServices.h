#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace Engine {

namespace Admob {
class MobileAdsSdk;
}
namespace Vidora {
class Sdk;
}

class Clock;
class AudioOutput;
struct Texture;

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& subject, const std::string& text,
                       const std::vector<std::string>& filePaths) = 0;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Writes the current frame as a PNG; may complete after the call returns on real backends.
    virtual void CaptureToFile(const std::string& pngPath) = 0;
    // Completes every capture already taken whose file is still being written, so a reader
    // finds it whole. A capture asked for in this frame is taken only when the frame is drawn.
    virtual void FinishWrites() {}
    // The pixels of the capture taken for `pngPath` (rows top first, opaque) while the backend
    // still holds them, else null: a reader that only shows the shot need not decode the file,
    // nor wait for it. A capture asked for in this frame has none yet.
    virtual std::shared_ptr<const Texture> HeldPixels(const std::string& /*pngPath*/) { return nullptr; }
};

// One device port: always holds an implementation, a stand-in until the backend gives its own.
template <class T>
class DevicePort {
public:
    explicit DevicePort(std::unique_ptr<T> standIn) : device(std::move(standIn)) {}

    T& operator*() const { return *device; }
    T* operator->() const { return device.get(); }
    void Replace(std::unique_ptr<T> replacement) {
        ENGINE_VERIFY(replacement != nullptr, "a device port is replaced by nothing");
        device = std::move(replacement);
    }

private:
    std::unique_ptr<T> device;
};

// What the game reaches of the device beyond the frame loop. A new kind of port (an ad
// network's SDK, say) is one more member here; the runtime gives the whole structure through
// Runtime::Platform(). Every port starts as a stand-in that does nothing (the clock reads the
// system's), so a backend replaces only what it has.
struct PlatformServices {
    PlatformServices();
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    DevicePort<Clock> clock;
    DevicePort<ScreenCapture> screenCapture;
    DevicePort<UrlOpener> urlOpener;
    DevicePort<ShareSheet> shareSheet;
    DevicePort<AudioOutput> audioOutput;
    // The two ad networks' SDKs; the stand-ins here never load an ad.
    DevicePort<Admob::MobileAdsSdk> admob;
    DevicePort<Vidora::Sdk> vidora;

    // Called by the runtime once a frame, after time advances: the ad SDKs deliver their
    // callbacks here, on the frame thread.
    void Update(uint64_t frame, double realSeconds);
};

}  // namespace Engine
