#pragma once

#include <optional>

#include "engine/AdStandInScript.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace Engine {
class Runtime;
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

// The ads the stand-in networks put up, as a player sees them: a banner strip, and full-screen
// cards for an interstitial (closable after 2 s) and a rewarded video (a 5 s countdown that
// earns the reward, closable at any time, earning nothing before the end). While a card is up
// it takes the pointer, so the game under it does not react. Drawn in canvas pixels.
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

    // The desktop's networks: loads take a second or two of real time; shows end only here.
    static void ScriptForDesktop(Engine::Admob::StandInSdk& admob, Engine::Vidora::StandInSdk& vidora);

    bool CardUp() const;
    // With a card up, reads the pointer (a press and release on the close button closes it) and
    // returns what the game gets instead: nothing. Without a card the pointer passes through.
    Engine::PointerState FilterPointer(const Engine::PointerState& pointer, const Engine::Runtime& runtime);
    // Ends the rewarded card when its countdown is over.
    void Tick(double realSeconds);
    void Draw(GlQuadRenderer& quads, TextTextureCache& texts, float pixelScale, double realSeconds);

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
    void DrawBanner(GlQuadRenderer& quads, TextTextureCache& texts) const;
    void DrawCard(GlQuadRenderer& quads, TextTextureCache& texts, const Card& card, double realSeconds) const;

    Engine::Admob::StandInSdk& admob;
    Engine::Vidora::StandInSdk& vidora;
    bool pressedOnClose = false;
    double now = 0.0;
    float pixelScale = 1.0f;
};

}  // namespace Gl
