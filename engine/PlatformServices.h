#pragma once

#include <string>
#include <vector>

namespace Engine {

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
};

}  // namespace Engine
