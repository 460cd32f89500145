#pragma once

#include <string>

#include "engine/PlatformServices.h"

// Keeps a capture until FinishWrites and only then writes its file (an 8x6 grey image), as a
// backend that encodes over later frames does.
class DeferredCapture final : public Engine::ScreenCapture {
public:
    void CaptureToFile(const std::string& pngPath) override { path = pngPath; }
    void FinishWrites() override;

private:
    std::string path;
};
