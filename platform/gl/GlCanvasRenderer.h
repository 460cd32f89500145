#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/UIRect.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlQuadRenderer.h"

namespace Engine {
class Component;
class GameObject;
class Runtime;
class UIImage;
class UIRawImage;
class UIText;
struct Texture;
}  // namespace Engine

namespace Gl {

class TextTextureCache;

// The UI canvas over the world: the registry's widgets in creation order, each in its
// UIRect's reference-pixel rectangle. A widget under a button that is not interactable is
// drawn dimmed, since a button's look is the image and text on it.
class GlCanvasRenderer {
public:
    static constexpr float DimFactor = 0.5f;
    // Text this size and up (headings, buttons) is drawn bold.
    static constexpr float BoldFromSize = 48.0f;

    GlCanvasRenderer(GlQuadRenderer& quads, TextTextureCache& texts);
    ~GlCanvasRenderer();
    GlCanvasRenderer(const GlCanvasRenderer&) = delete;
    GlCanvasRenderer& operator=(const GlCanvasRenderer&) = delete;

    // pixelsPerCanvasPixel: how many drawable pixels one reference pixel covers.
    void Draw(Engine::Runtime& runtime, float pixelsPerCanvasPixel);

private:
    struct RawTexture {
        const Engine::UIRawImage* widget = nullptr;
        const Engine::Texture* source = nullptr;
        unsigned revision = 0;
        GLuint texture = 0;
        uint64_t usedInFrame = 0;
        // Small pictures lie in the texts' atlas, as long as its generation lasts.
        bool inAtlas = false;
        uint64_t atlasGeneration = 0;
        UvRect uv;
    };

    void DrawWidget(const Engine::Component& widget, const Engine::UIRect::Rect& rect);
    void DrawImage(const Engine::UIImage& image, const Engine::UIRect::Rect& rect, bool dimmed);
    void DrawText(const Engine::UIText& text, const Engine::UIRect::Rect& rect, bool dimmed);
    void DrawRawImage(const Engine::UIRawImage& image, const Engine::UIRect::Rect& rect, bool dimmed);
    // The texture and the area of it that shows the image; texture 0 when there is none.
    GLuint TextureFor(const Engine::UIRawImage& image, UvRect& uv);
    void DropUnusedTextures();
    Engine::Mat4 RectTransform(float x, float y, float width, float height) const;
    static bool UnderDisabledButton(const Engine::GameObject& object);

    GlQuadRenderer& quads;
    TextTextureCache& texts;
    std::vector<RawTexture> rawTextures;
    Engine::Mat4 canvasProjection;
    float pixelScale = 1.0f;
    uint64_t frame = 0;
};

}  // namespace Gl
