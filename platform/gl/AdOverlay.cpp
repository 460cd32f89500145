#include "platform/gl/AdOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/AdmobStandIn.h"
#include "engine/PlatformServices.h"
#include "engine/Runtime.h"
#include "engine/UIRect.h"
#include "engine/VidoraStandIn.h"
#include "platform/gl/GlQuadRenderer.h"
#include "platform/gl/TextTextureCache.h"

namespace Gl {

namespace {
constexpr Engine::Rgba Backdrop{0.02f, 0.03f, 0.08f, 0.92f};
constexpr Engine::Rgba CardColour{0.10f, 0.42f, 0.78f, 1.0f};
constexpr Engine::Rgba BannerColour{0.10f, 0.42f, 0.78f, 0.96f};
constexpr Engine::Rgba White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Rgba Gold{1.0f, 0.82f, 0.15f, 1.0f};
constexpr Engine::Rgba CloseColour{0.05f, 0.05f, 0.10f, 0.85f};

// Maps a rectangle in virtual pixels, origin bottom left, to clip space: x = 0 lands at -1 and x =
// ReferenceWidth at 1, and y does the same over areaHeight. The matrices apply from right to left,
// so the quad is scaled, then moved, then projected.
Engine::Mat4 AreaRect(float x, float y, float width, float height, float areaHeight) {
    Engine::Mat4 projection;
    projection.m[0] = 2.0f / Engine::UIRect::ReferenceWidth;
    projection.m[5] = 2.0f / areaHeight;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    return projection * Engine::Mat4::Translation({x, y, 0.0f}) * Engine::Mat4::Scaling({width, height, 1.0f});
}

// Loads take a second or two of real time, as a player's device would; shows end only when the
// overlay ends them.
void ScriptForPlayers(Engine::Admob::StandInSdk& admobSdk, Engine::Vidora::StandInSdk& vidoraSdk) {
    Engine::AdShowScript byPlayer{false, 1, Engine::AdShowEnd::Watched};
    Engine::Admob::StandInSdk::Script admobScript;
    admobScript.banner = {true, 0, 1.0};
    admobScript.interstitial = {true, 0, 1.5};
    admobScript.rewarded = {true, 0, 2.0};
    admobScript.interstitialShow = byPlayer;
    admobScript.rewardedShow = byPlayer;
    admobSdk.Settings() = admobScript;
    Engine::Vidora::StandInSdk::Script vidoraScript;
    vidoraScript.banner = {true, 0, 1.2};
    vidoraScript.placements = {{"video", Engine::AdKind::Interstitial, {true, 0, 1.5}, byPlayer},
                               {"rewardedVideo", Engine::AdKind::Rewarded, {true, 0, 1.8}, byPlayer}};
    vidoraSdk.Settings() = vidoraScript;
}
}  // namespace

AdOverlay::AdOverlay(Engine::Admob::StandInSdk& admobSdk, Engine::Vidora::StandInSdk& vidoraSdk)
    : admob(admobSdk), vidora(vidoraSdk) {}

std::unique_ptr<AdOverlay> AdOverlay::InstallStandIns(Engine::PlatformServices& platform) {
    auto admobSdk = std::make_unique<Engine::Admob::StandInSdk>();
    auto vidoraSdk = std::make_unique<Engine::Vidora::StandInSdk>();
    ScriptForPlayers(*admobSdk, *vidoraSdk);
    // The overlay keeps references to both networks, so it is built while the pointers are still
    // held here. Moving a unique_ptr hands over the pointer and leaves the object where it is, so
    // the references stay good for as long as the platform keeps these networks.
    auto overlay = std::make_unique<AdOverlay>(*admobSdk, *vidoraSdk);
    platform.admob.Replace(std::move(admobSdk));
    platform.vidora.Replace(std::move(vidoraSdk));
    return overlay;
}

// If both networks have a show running, Admob's is the card; Vidora's comes up only after that one
// has ended. The vidora flag records the source so that End reaches the right network.
std::optional<AdOverlay::Card> AdOverlay::CurrentCard() const {
    if (std::optional<Engine::AdShow> show = admob.CurrentShow()) {
        return Card{show->kind, show->realSeconds, false};
    }
    if (auto show = vidora.CurrentShow()) {
        return Card{show->show.kind, show->show.realSeconds, true};
    }
    return std::nullopt;
}

bool AdOverlay::CardUp() const { return CurrentCard().has_value(); }

LetterboxMapping::Strip AdOverlay::BannerStrip() const {
    using Edge = LetterboxMapping::Strip::Edge;
    if (std::optional<Engine::Admob::StandInSdk::Banner> banner = admob.VisibleBanner()) {
        using Position = Engine::Admob::AdPosition;
        bool top = banner->position == Position::Top || banner->position == Position::TopLeft ||
                   banner->position == Position::TopRight;
        return {top ? Edge::Top : Edge::Bottom, BannerHeight};
    }
    if (vidora.BannerVisible()) {
        return {Edge::Bottom, BannerHeight};
    }
    return {};
}

bool AdOverlay::CloseShown(const Card& card, double realSeconds) const {
    // An interstitial started at 10.0 can be closed from 12.0 on; a rewarded card from its first
    // moment.
    return card.kind == Engine::AdKind::Rewarded || realSeconds - card.startedAt >= InterstitialCloseAfterSeconds;
}

void AdOverlay::End(const Card& card, Engine::AdShowEnd end) {
    if (card.vidora) {
        vidora.EndShow(end);
    } else {
        admob.EndShow(end);
    }
}

Engine::PointerState AdOverlay::FilterPointer(const Engine::PointerState& pointer, const Engine::Runtime& runtime) {
    std::optional<Card> card = CurrentCard();
    if (!card) {
        // Forgets a press made on an earlier card, so it cannot count towards closing the next
        // one.
        pressedOnClose = false;
        return pointer;
    }
    Engine::Vec2 canvas{pointer.position.x * Engine::UIRect::ReferenceWidth / static_cast<float>(runtime.ScreenWidth()),
                        pointer.position.y * Engine::UIRect::ReferenceHeight / static_cast<float>(runtime.ScreenHeight())};
    // A hidden button is never hit: an interstitial pressed at 1.9 s and released at 2.1 s stays
    // up, because the press came before the button did. The button covers x 860 to 1010 and y 1560
    // to 1710, edges included.
    bool onClose = CloseShown(*card, now) && canvas.x >= CloseX && canvas.x <= CloseX + CloseSize &&
                   canvas.y >= CloseY && canvas.y <= CloseY + CloseSize;
    // The press is handled before the release, so a tap that begins and ends within one frame
    // still closes the card.
    if (pointer.wentDown) {
        pressedOnClose = onClose;
    }
    if (pointer.wentUp) {
        if (pressedOnClose && onClose) {
            // Closing a rewarded card before its countdown ends earns nothing.
            End(*card, card->kind == Engine::AdKind::Rewarded ? Engine::AdShowEnd::ClosedEarly : Engine::AdShowEnd::Watched);
        }
        pressedOnClose = false;
    }
    return Engine::PointerState{};
}

void AdOverlay::Tick(double realSeconds) {
    now = realSeconds;
    std::optional<Card> card = CurrentCard();
    // Only a rewarded card ends by itself; an interstitial waits for the close button however long
    // it takes.
    if (card && card->kind == Engine::AdKind::Rewarded && realSeconds - card->startedAt >= RewardedSeconds) {
        End(*card, Engine::AdShowEnd::Watched);
    }
}

void AdOverlay::DrawRect(GlQuadRenderer& quads, float x, float y, float width, float height, Engine::Rgba color) const {
    quads.Draw(AreaRect(x, y, width, height, areaHeight), color, 0);
}

void AdOverlay::DrawLabel(GlQuadRenderer& quads, TextTextureCache& texts, const char* text, float size, float centreX,
                          float centreY, Engine::Rgba color) const {
    // The text is rasterized at its size in drawable pixels, and the result is divided by the same
    // scale to get back to virtual pixels. With size 30 and scale 0.5 it is made 15 pixels high,
    // and an entry 40 pixels wide covers 80 virtual ones.
    int pixels = static_cast<int>(std::lround(size * pixelScale));
    const TextTextureCache::Entry* entry = texts.Get(text, pixels, size >= 48.0f);
    if (entry == nullptr) {
        return;
    }
    float width = static_cast<float>(entry->width) / pixelScale;
    float height = static_cast<float>(entry->height) / pixelScale;
    quads.Draw(AreaRect(centreX - width * 0.5f, centreY - height * 0.5f, width, height, areaHeight), color,
               entry->texture, entry->uv);
}

void AdOverlay::SetPixelScale(float pixelsPerVirtualPixel) {
    // DrawLabel divides by this scale, so it is held at 0.01 or more. Zero, negative values and
    // NaN all fail the comparison and become 0.01.
    pixelScale = pixelsPerVirtualPixel > 0.01f ? pixelsPerVirtualPixel : 0.01f;
}

void AdOverlay::DrawBanner(GlQuadRenderer& quads, TextTextureCache& texts, float pixelsPerVirtualPixel) {
    if (BannerStrip().height <= 0.0f) {
        return;
    }
    SetPixelScale(pixelsPerVirtualPixel);
    // The viewport is the strip here, so y runs from 0 to BannerHeight. This must be set before
    // the first DrawRect, since a card drawn earlier leaves the canvas height behind.
    areaHeight = BannerHeight;
    float width = Engine::UIRect::ReferenceWidth;
    DrawRect(quads, 0.0f, 0.0f, width, BannerHeight, BannerColour);
    DrawRect(quads, 0.0f, BannerHeight - 6.0f, width, 6.0f, Gold);
    DrawLabel(quads, texts, "Ad", 30.0f, 50.0f, BannerHeight - 34.0f, Gold);
    DrawLabel(quads, texts, "ROLLWAY", 60.0f, width * 0.5f, BannerHeight * 0.62f, White);
    DrawLabel(quads, texts, "Swipe, jump and roll further", 34.0f, width * 0.5f, BannerHeight * 0.25f, White);
}

void AdOverlay::DrawBackdrop(GlQuadRenderer& quads) const {
    // Passes the reference height itself instead of areaHeight, which may still hold the strip's.
    // Rectangle and area have the same size, so the quad fills the viewport whatever its shape.
    quads.Draw(AreaRect(0.0f, 0.0f, Engine::UIRect::ReferenceWidth, Engine::UIRect::ReferenceHeight,
                        Engine::UIRect::ReferenceHeight),
               Backdrop, 0);
}

void AdOverlay::DrawCard(GlQuadRenderer& quads, TextTextureCache& texts, float pixelsPerVirtualPixel,
                         double realSeconds) {
    std::optional<Card> current = CurrentCard();
    if (!current) {
        return;
    }
    const Card& card = *current;
    SetPixelScale(pixelsPerVirtualPixel);
    areaHeight = Engine::UIRect::ReferenceHeight;
    float width = Engine::UIRect::ReferenceWidth;
    DrawRect(quads, 60.0f, 260.0f, width - 120.0f, 1480.0f, CardColour);
    DrawLabel(quads, texts, "Advertisement", 48.0f, width * 0.5f, 1640.0f, White);
    // The game itself, and nothing else, is what the stand-ins advertise.
    for (int i = 0; i < 5; ++i) {
        float shade = 0.25f + 0.15f * static_cast<float>(i);
        DrawRect(quads, 240.0f + 120.0f * static_cast<float>(i), 900.0f, 100.0f, 100.0f, {shade, shade, 1.0f, 1.0f});
    }
    DrawLabel(quads, texts, "ROLLWAY", 130.0f, width * 0.5f, 1250.0f, Gold);
    DrawLabel(quads, texts, "Swipe, jump and roll further", 52.0f, width * 0.5f, 1100.0f, White);
    double elapsed = realSeconds - card.startedAt;
    char line[64];
    if (card.kind == Engine::AdKind::Rewarded) {
        // Rounded up, so 3.2 s into the show 1.8 s are left and the line reads 2. The floor of 1
        // covers a frame drawn when the time is already up but the show has not been ended.
        int left = static_cast<int>(std::ceil(RewardedSeconds - elapsed));
        std::snprintf(line, sizeof line, "Reward in %d", left < 1 ? 1 : left);
        DrawLabel(quads, texts, line, 72.0f, width * 0.5f, 620.0f, Gold);
        DrawLabel(quads, texts, "Closing now earns nothing", 40.0f, width * 0.5f, 480.0f, White);
    } else if (!CloseShown(card, realSeconds)) {
        int left = static_cast<int>(std::ceil(InterstitialCloseAfterSeconds - elapsed));
        std::snprintf(line, sizeof line, "You can close this in %d", left < 1 ? 1 : left);
        DrawLabel(quads, texts, line, 44.0f, width * 0.5f, 560.0f, White);
    }
    // For an interstitial the X replaces the countdown line, while a rewarded card has both from
    // the start. This tests realSeconds where FilterPointer tests the time of the last Tick, so
    // both need the same frame time for the X and its hit area to appear together.
    if (CloseShown(card, realSeconds)) {
        DrawRect(quads, CloseX, CloseY, CloseSize, CloseSize, CloseColour);
        DrawLabel(quads, texts, "X", 90.0f, CloseX + CloseSize * 0.5f, CloseY + CloseSize * 0.5f, White);
    }
}

}  // namespace Gl
