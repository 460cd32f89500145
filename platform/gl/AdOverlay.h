#pragma once

#include <memory>
#include <optional>

#include "engine/AdStandInScript.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "platform/gl/LetterboxMapping.h"

namespace Engine {
class Runtime;
struct PlatformServices;
namespace Admob {
class StandInSdk;
}
namespace Vidora {
class StandInSdk;
}
}  // namespace Engine

namespace Gl {

class GlQuadRenderer;
class TextTextureCache;

// The ads the stand-in networks put up, as a player sees them: a banner in a strip of its own
// beside the game's canvas, which the letter-box keeps free while the banner is shown, and
// full-screen cards for an interstitial (closable after 2 s) and a rewarded video (a 5 s
// countdown that earns the reward, closable at any time, earning nothing before the end).
// While a card is up it takes the pointer, so the game under it does not react. The banner is
// drawn in its strip, the cards in canvas pixels over a backdrop on the whole window.
class AdOverlay {
public:
    static constexpr double InterstitialCloseAfterSeconds = 2.0;
    static constexpr double RewardedSeconds = 5.0;
    // The close button, in canvas pixels from the bottom left.
    static constexpr float CloseX = 860.0f;
    static constexpr float CloseY = 1560.0f;
    static constexpr float CloseSize = 150.0f;
    static constexpr float BannerHeight = 160.0f;

    AdOverlay(Engine::Admob::StandInSdk& admob, Engine::Vidora::StandInSdk& vidora);

    // Puts the stand-in networks into the platform's ports, scripted as a player's device sees
    // them (loads take a second or two of real time; shows end only here), and the overlay that
    // draws and ends their ads; the overlay holds the networks, which the platform owns.
    static std::unique_ptr<AdOverlay> InstallStandIns(Engine::PlatformServices& platform);

    bool CardUp() const;
    // The strip the banner shown now needs beside the canvas, of height 0 without one. A
    // centred banner is laid at the bottom: the game has no room to leave in its middle.
    LetterboxMapping::Strip BannerStrip() const;
    // With a card up, reads the pointer (a press and release on the close button closes it) and
    // returns what the game gets instead: nothing. Without a card the pointer passes through.
    Engine::PointerState FilterPointer(const Engine::PointerState& pointer, const Engine::Runtime& runtime);
    // Ends the rewarded card when its countdown is over.
    void Tick(double realSeconds);
    // Each into the viewport the renderer has set: the banner's strip, the whole window, the
    // canvas. pixelScale is drawable pixels per virtual pixel.
    void DrawBanner(GlQuadRenderer& quads, TextTextureCache& texts, float pixelScale);
    void DrawBackdrop(GlQuadRenderer& quads) const;
    void DrawCard(GlQuadRenderer& quads, TextTextureCache& texts, float pixelScale, double realSeconds);

private:
    struct Card {
        Engine::AdKind kind;
        double startedAt;
        bool vidora;
    };
    std::optional<Card> CurrentCard() const;
    bool CloseShown(const Card& card, double realSeconds) const;
    void End(const Card& card, Engine::AdShowEnd end);
    void DrawRect(GlQuadRenderer& quads, float x, float y, float width, float height, Engine::Rgba color) const;
    void DrawLabel(GlQuadRenderer& quads, TextTextureCache& texts, const char* text, float size, float centreX,
                   float centreY, Engine::Rgba color) const;
    void SetPixelScale(float pixelsPerVirtualPixel);

    Engine::Admob::StandInSdk& admob;
    Engine::Vidora::StandInSdk& vidora;
    bool pressedOnClose = false;
    double now = 0.0;
    float pixelScale = 1.0f;
    // The height, in virtual pixels, of the area being drawn into: the canvas or the strip.
    float areaHeight = 1920.0f;
};

}  // namespace Gl
