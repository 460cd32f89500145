#include "engine/AdStandInScript.h"

namespace Engine {

const char* AdShowEndName(AdShowEnd end) {
    switch (end) {
        case AdShowEnd::Watched: return "watched";
        case AdShowEnd::ClosedEarly: return "closed";
        case AdShowEnd::Failed: return "failed";
        case AdShowEnd::ErrorOnly: return "error";
        case AdShowEnd::Silent: return "silent";
    }
    return "failed";
}

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "interstitial";
}

}  // namespace Engine
