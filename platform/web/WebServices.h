#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/PlatformServices.h"

namespace Web {

// Addresses open in a new tab.
class WebUrlOpener final : public Engine::UrlOpener {
public:
    void OpenUrl(const std::string& url) override;
};

// The browser's share sheet (the Web Share API) with the text and the screenshot where the
// browser has it; elsewhere the text goes to the clipboard and the screenshot is downloaded.
class WebShareSheet final : public Engine::ShareSheet {
public:
    void Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) override;
};

// Keeps the data folder's copy in IndexedDB up to date: the folder lives in memory (Emscripten's
// IndexedDB file system) and is written out once a second when a file in it changed, and at once
// when the page goes (after the store's last flush).
class StoreSync {
public:
    explicit StoreSync(std::string dataFolder);
    // Call every frame with the real time; syncs when a second has passed and a file changed.
    void Tick(double realTimeSeconds);
    void SyncNow();
    int Syncs() const { return syncs; }

private:
    uint64_t FolderStamp() const;

    std::string folder;
    uint64_t syncedStamp = 0;
    double lastCheck = 0.0;
    int syncs = 0;
};

}  // namespace Web
