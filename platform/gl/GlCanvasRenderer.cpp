/*
 * Draws the active UI widgets over the scene, in the order the runtime lists them, each in the
 * rectangle its UIRect gives in reference canvas pixels. Draw sets the GL state and passes each
 * widget to the method for its kind, which turns the rectangle into a clip-space matrix and hands
 * a quad to the quad renderer. Texts take their pixels from the shared text cache; raw images go
 * into its atlas where they fit and otherwise get a texture owned here. A frame counter marks the
 * raw images in use, and the rest are dropped at the end of Draw.
 */
#include "platform/gl/GlCanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/UIWidgets.h"
#include "platform/gl/GlQuadRenderer.h"
#include "platform/gl/TextTextureCache.h"

namespace Gl {

namespace {
// Scales only the colour and keeps alpha, so a dimmed widget gets darker but no more transparent.
Engine::Rgba Dim(Engine::Rgba color, bool dimmed) {
    if (!dimmed) {
        return color;
    }
    return {color.r * GlCanvasRenderer::DimFactor, color.g * GlCanvasRenderer::DimFactor,
            color.b * GlCanvasRenderer::DimFactor, color.a};
}

// Reference canvas pixels (origin bottom-left) to clip space.
Engine::Mat4 CanvasProjection() {
    Engine::Mat4 projection;
    projection.m[0] = 2.0f / Engine::UIRect::ReferenceWidth;
    projection.m[5] = 2.0f / Engine::UIRect::ReferenceHeight;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    return projection;
}
}  // namespace

GlCanvasRenderer::GlCanvasRenderer(GlQuadRenderer& quadRenderer, TextTextureCache& textCache)
    : quads(quadRenderer), texts(textCache), canvasProjection(CanvasProjection()) {
    // Room for the usual few entries, not a limit: the vector grows past it.
    rawTextures.reserve(16);
}

GlCanvasRenderer::~GlCanvasRenderer() {
    // An entry that lives in the atlas may have texture 0, which glDeleteTextures ignores. The GL
    // context must still be current here.
    for (RawTexture& raw : rawTextures) {
        glDeleteTextures(1, &raw.texture);
    }
}

Engine::Mat4 GlCanvasRenderer::RectTransform(float x, float y, float width, float height) const {
    return canvasProjection * Engine::Mat4::Translation({x, y, 0.0f}) * Engine::Mat4::Scaling({width, height, 1.0f});
}

bool GlCanvasRenderer::UnderDisabledButton(const Engine::GameObject& object) {
    // The nearest button up the tree is the one this widget is part of.
    for (const Engine::GameObject* node = &object; node != nullptr; node = node->Parent()) {
        if (const auto* button = node->GetComponent<Engine::UIButton>()) {
            // The search stops at the first button found, so an enabled button inside a disabled
            // one keeps its widgets bright.
            return !button->interactable;
        }
    }
    return false;
}

void GlCanvasRenderer::Draw(Engine::Runtime& runtime, float pixelsPerCanvasPixel) {
    ++frame;
    // DrawText divides by this scale, so a window of no size must not make it zero.
    pixelScale = std::max(pixelsPerCanvasPixel, 0.01f);
    // Without the depth test the list order alone decides what covers what: later widgets are
    // blended over earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quads.Begin();
    for (const Engine::Component* widget : runtime.Renderables().widgets) {
        if (!widget->IsActive()) {
            continue;
        }
        const auto* rect = widget->Owner().GetComponent<Engine::UIRect>();
        if (rect != nullptr) {
            DrawWidget(*widget, rect->CanvasRect());
        }
    }
    // Must follow the loop, since only then has each raw image drawn in this frame been marked.
    DropUnusedTextures();
}

void GlCanvasRenderer::DrawWidget(const Engine::Component& widget, const Engine::UIRect::Rect& rect) {
    bool dimmed = UnderDisabledButton(widget.Owner());
    // A widget of any other kind draws nothing.
    if (const auto* image = dynamic_cast<const Engine::UIImage*>(&widget)) {
        DrawImage(*image, rect, dimmed);
    } else if (const auto* text = dynamic_cast<const Engine::UIText*>(&widget)) {
        DrawText(*text, rect, dimmed);
    } else if (const auto* raw = dynamic_cast<const Engine::UIRawImage*>(&widget)) {
        DrawRawImage(*raw, rect, dimmed);
    }
}

namespace {
// An image turns in the screen's plane with its object and the objects above it (their Euler
// z, in degrees), about its rectangle's middle.
float CanvasTurn(const Engine::GameObject& object) {
    float degrees = 0.0f;
    for (const Engine::GameObject* node = &object; node != nullptr; node = node->Parent()) {
        // A child turned by 15 under a parent turned by 30 is drawn at 45 degrees.
        degrees += node->EulerAngles().z;
    }
    return degrees;
}
}  // namespace

void GlCanvasRenderer::DrawImage(const Engine::UIImage& image, const Engine::UIRect::Rect& rect, bool dimmed) {
    float fill = Engine::Math::Clamp01(image.fillAmount);
    if (fill <= 0.0f || image.color.a <= 0.0f) {
        return;
    }
    float turn = CanvasTurn(image.Owner());
    if (turn == 0.0f) {
        // The left edge stays put and the fill is cut from the right: a bar 200 wide at fill 0.25
        // is drawn 50 wide.
        quads.Draw(RectTransform(rect.x, rect.y, rect.width * fill, rect.height), Dim(image.color, dimmed), 0);
        return;
    }
    Engine::Vec3 middle{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f};
    // Read from right to left: scale to the filled size, shift by half the full rectangle, turn,
    // then move to the middle. The shift uses the full width, not the filled one, so the pivot
    // stays still as the fill changes; at width 200 and fill 0.25 the quad spans -100 to -50
    // before it turns.
    Engine::Mat4 turned = canvasProjection * Engine::Mat4::Translation(middle) *
                          Engine::Mat4::RotationEuler({0.0f, 0.0f, turn}) *
                          Engine::Mat4::Translation({-rect.width * 0.5f, -rect.height * 0.5f, 0.0f}) *
                          Engine::Mat4::Scaling({rect.width * fill, rect.height, 1.0f});
    quads.Draw(turned, Dim(image.color, dimmed), 0);
}

void GlCanvasRenderer::DrawText(const Engine::UIText& text, const Engine::UIRect::Rect& rect, bool dimmed) {
    if (text.color.a <= 0.0f) {
        return;
    }
    // Rendered at the size it covers on screen, so it stays sharp in any window.
    int pixels = static_cast<int>(std::lround(text.fontSize * pixelScale));
    const TextTextureCache::Entry* entry = texts.Get(text.text, pixels, text.fontSize >= BoldFromSize);
    if (entry == nullptr) {
        return;
    }
    float width = static_cast<float>(entry->width) / pixelScale;
    float height = static_cast<float>(entry->height) / pixelScale;
    // A text wider than its rectangle is not clipped here: centred, 300 in a rectangle of 200
    // starts 50 to its left and ends 50 to its right.
    float x = rect.x + (rect.width - width) * 0.5f;
    if (text.alignment == Engine::UIText::Alignment::Left) {
        x = rect.x;
    } else if (text.alignment == Engine::UIText::Alignment::Right) {
        x = rect.x + rect.width - width;
    }
    float y = rect.y + (rect.height - height) * 0.5f;
    quads.Draw(RectTransform(x, y, width, height), Dim(text.color, dimmed), entry->texture, entry->uv);
}

void GlCanvasRenderer::DrawRawImage(const Engine::UIRawImage& image, const Engine::UIRect::Rect& rect, bool dimmed) {
    UvRect uv;
    GLuint texture = TextureFor(image, uv);
    if (texture != 0) {
        quads.Draw(RectTransform(rect.x, rect.y, rect.width, rect.height), Dim(image.color, dimmed), texture, uv);
    }
}

// Returns the texture to draw the image with and sets uv to its part of it, uploading only when
// something changed. Returns 0 for a missing or empty picture, which also leaves the entry
// unmarked, so it is dropped this frame.
GLuint GlCanvasRenderer::TextureFor(const Engine::UIRawImage& image, UvRect& uv) {
    const Engine::Texture* source = image.texture.get();
    if (source == nullptr || source->Empty()) {
        return 0;
    }
    auto found = std::find_if(rawTextures.begin(), rawTextures.end(),
                              [&](const RawTexture& raw) { return raw.widget == &image; });
    if (found == rawTextures.end()) {
        RawTexture raw;
        raw.widget = &image;
        found = rawTextures.insert(rawTextures.end(), raw);
    }
    // Marked before the early return below, or an unchanged image would be dropped and uploaded
    // again each frame.
    found->usedInFrame = frame;
    // Coordinates in the atlas hold only for the generation they were given in; a texture of the
    // image's own has no such limit.
    bool placed = !found->inAtlas || found->atlasGeneration == texts.Generation();
    // The revision catches new pixels in the same Texture object, which the pointer alone would
    // miss.
    if (found->source == source && found->revision == image.revision && placed) {
        uv = found->uv;
        return found->inAtlas ? texts.Atlas() : found->texture;
    }
    found->source = source;
    found->revision = image.revision;
    // In the atlas the picture shares the texts' batch.
    found->inAtlas = texts.PlaceImage(source->width, source->height, source->rgba.data(), found->uv);
    if (found->inAtlas) {
        // Read after placing, so the number belongs to the atlas that holds the picture now.
        found->atlasGeneration = texts.Generation();
        uv = found->uv;
        return texts.Atlas();
    }
    found->uv = {};
    uv = found->uv;
    // The texture name is kept across revisions; glTexImage2D defines its storage anew, so the
    // picture may change size.
    if (found->texture == 0) {
        glGenTextures(1, &found->texture);
    }
    glBindTexture(GL_TEXTURE_2D, found->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 source->rgba.data());
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return found->texture;
}

void GlCanvasRenderer::DropUnusedTextures() {
    // A raw image that was not drawn this frame may be gone; its pointer must not be trusted.
    std::erase_if(rawTextures, [&](RawTexture& raw) {
        if (raw.usedInFrame == frame) {
            return false;
        }
        glDeleteTextures(1, &raw.texture);
        return true;
    });
}

}  // namespace Gl
