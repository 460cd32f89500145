#pragma once

#include <cstdint>

// How a stand-in ad network behaves: for tests and the headless runner in frames, for the
// desktop in seconds of real time. The networks are ours; nothing here reaches a real one.
namespace Engine {

// A load completes once both waits have passed since it was asked for, or never.
struct AdLoadScript {
    bool loads = false;
    uint64_t frames = 0;
    double seconds = 0.0;
};

// How a show ends. ErrorOnly is a failure the network reports only through its error callback;
// Silent is a show that goes away with no callback at all, as from an SDK that has hung (the
// AdMob stand-in, whose SDK has no error callback, treats both as Failed).
enum class AdShowEnd { Watched, ClosedEarly, Failed, ErrorOnly, Silent };

enum class AdKind { Banner, Interstitial, Rewarded };

const char* AdShowEndName(AdShowEnd end);
const char* AdKindName(AdKind kind);

// A show the stand-in has put up, as a backend draws it and the tests read it.
struct AdShow {
    AdKind kind = AdKind::Interstitial;
    uint64_t frame = 0;
    double realSeconds = 0.0;
};

// How a stand-in's shows end: by themselves after `frames` frames with `end` (tests, the
// headless runner), or only when the backend's overlay ends them (the desktop).
struct AdShowScript {
    bool endsByItself = true;
    uint64_t frames = 1;
    AdShowEnd end = AdShowEnd::Watched;
};

}  // namespace Engine
