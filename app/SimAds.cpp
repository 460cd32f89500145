/*
 * Reads the script for one simulated ad network, such as "vidora:load=30,end=closed". ParseSimAds
 * picks the network, splits the settings at commas and refuses repeated keys; ParseSetting reads
 * each one through ParseFrames or ParseEnd. The first problem ends the parsing with false and a
 * reason in why.
 */
#include "app/SimAds.h"

#include <charconv>

namespace {

// A show that never ended would hold a revive for the whole run; a day of frames is plenty.
constexpr uint64_t MaxFrames = 60ull * 60 * 60 * 24;

// from_chars stops at the first character that is not a digit, so the end must be the end of the
// text: "30" passes, while "30x", "-1" and an empty text do not. The value may be changed even on
// a refusal.
bool ParseFrames(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value <= MaxFrames;
}

bool ParseEnd(std::string_view text, bool isVidora, Engine::AdShowEnd& end) {
    using Engine::AdShowEnd;
    for (AdShowEnd candidate :
         {AdShowEnd::Watched, AdShowEnd::ClosedEarly, AdShowEnd::Failed, AdShowEnd::ErrorOnly, AdShowEnd::Silent}) {
        if (text == Engine::AdShowEndName(candidate)) {
            end = candidate;
            // The AdMob SDK has no error callback: its failures close the video.
            return isVidora || (candidate != AdShowEnd::ErrorOnly && candidate != AdShowEnd::Silent);
        }
    }
    return false;
}

bool ParseSetting(std::string_view setting, bool isVidora, SimAdNetwork& network, std::string& why) {
    size_t equals = setting.find('=');
    // Without an equals sign the whole setting is the key and the value is empty, which each of
    // the known keys refuses.
    std::string_view key = setting.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view{} : setting.substr(equals + 1);
    if (key == "load") {
        if (value == "never") {
            network.load = Engine::AdLoadScript{};
            return true;
        }
        network.load.loads = true;
        if (ParseFrames(value, network.load.frames)) {
            return true;
        }
        why = "load takes a whole number of frames or never";
    } else if (key == "show") {
        // Zero frames will do for a load but not for a show.
        if (ParseFrames(value, network.showFrames) && network.showFrames >= 1) {
            return true;
        }
        why = "show takes a whole number of frames, at least 1";
    } else if (key == "end") {
        if (ParseEnd(value, isVidora, network.rewardedEnd)) {
            return true;
        }
        why = isVidora ? "end takes watched, closed, failed, error or silent"
                       : "end takes watched, closed or failed for admob";
    } else {
        why = "the keys are load, show and end";
    }
    return false;
}

}  // namespace

bool ParseSimAds(std::string_view value, SimAds& ads, std::string& why) {
    size_t colon = value.find(':');
    std::string_view name = value.substr(0, colon);
    if (name != "admob" && name != "vidora") {
        why = "the network is admob or vidora";
        return false;
    }
    bool isVidora = name == "vidora";
    if ((isVidora ? ads.vidora : ads.admob).given) {
        why = std::string(name) + " is scripted twice; give each network once";
        return false;
    }
    // Filled on the side and copied into ads at the very end, so a refused script leaves ads as it
    // was. A name without a colon keeps the default settings.
    SimAdNetwork network;
    network.given = true;
    if (colon != std::string_view::npos) {
        std::string_view settings = value.substr(colon + 1);
        // Keys are kept between commas so that only whole keys match: after "load=30" the list is
        // ",load,", and a second load is found as ",load,".
        std::string seenKeys = ",";
        while (true) {
            size_t comma = settings.find(',');
            std::string_view setting = settings.substr(0, comma);
            std::string key = "," + std::string(setting.substr(0, setting.find('='))) + ",";
            if (seenKeys.find(key) != std::string::npos) {
                why = "each key is given once, and " + key.substr(1, key.size() - 2) + " is given twice";
                return false;
            }
            // The list already ends in a comma, so the key's leading one is dropped.
            seenKeys += key.substr(1);
            if (!ParseSetting(setting, isVidora, network, why)) {
                return false;
            }
            if (comma == std::string_view::npos) {
                break;
            }
            // A comma at the very end leaves an empty setting for the next round, which
            // ParseSetting refuses as an unknown key.
            settings.remove_prefix(comma + 1);
        }
    }
    (isVidora ? ads.vidora : ads.admob) = network;
    return true;
}
