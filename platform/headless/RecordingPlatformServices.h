#pragma once

#include <string>
#include <vector>

#include "engine/PlatformServices.h"

namespace Headless {

// Stand-ins for tests and bots: they record what the game asked for instead of doing it.

class RecordingUrlOpener final : public Engine::UrlOpener {
public:
    void OpenUrl(const std::string& url) override;

    std::vector<std::string> openedUrls;
};

class RecordingShareSheet final : public Engine::ShareSheet {
public:
    struct SharedItem {
        std::string subject;
        std::string text;
        std::vector<std::string> filePaths;
    };

    void Share(const std::string& subject, const std::string& text,
               const std::vector<std::string>& filePaths) override;

    std::vector<SharedItem> shared;
};

// Writes a PNG of a fixed size: a vertical two-colour gradient in place of a rendered frame.
class VirtualScreenCapture final : public Engine::ScreenCapture {
public:
    VirtualScreenCapture(int width, int height);
    void CaptureToFile(const std::string& pngPath) override;
    int CaptureCount() const;  // successful captures only

private:
    int width;
    int height;
    int captureCount = 0;
};

}  // namespace Headless
