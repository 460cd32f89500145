#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/HeadlessApp.h"

namespace Bench {

// Every benchmark runs on the same seed, so runs compare like with like.
constexpr std::uint64_t Seed = 7;

// A fresh data folder made with mkdtemp, removed with everything in it on destruction. Declare
// it before the app that uses it, so the app (and its store) goes first.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Headless app settings on the given folder: the fixed seed, 60 frames per second.
Headless::HeadlessApp::Settings AppSettings(const TempDataFolder& folder);

}  // namespace Bench
