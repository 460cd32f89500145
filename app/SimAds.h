#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/AdStandInScript.h"

// How `rollway-sim --ads NETWORK:KEY=VALUE,...` scripts one stand-in ad network.
struct SimAdNetwork {
    bool given = false;
    // Frames until an ad asked for (AdMob), or a placement (Vidora: from its set-up and again
    // after each show), has loaded; never by default.
    Engine::AdLoadScript load;
    uint64_t showFrames = 60;
    // How rewarded shows end; interstitials always close.
    Engine::AdShowEnd rewardedEnd = Engine::AdShowEnd::Watched;
};

struct SimAds {
    SimAdNetwork admob;
    SimAdNetwork vidora;
};

// Reads one --ads value into `ads`; false with the reason in `why` when it is not exactly
// "admob|vidora:KEY=VALUE[,KEY=VALUE...]" with the keys load, show and end.
bool ParseSimAds(std::string_view value, SimAds& ads, std::string& why);
