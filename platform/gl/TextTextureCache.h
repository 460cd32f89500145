#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TrueTypeFont.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlQuadRenderer.h"

namespace Gl {

// Text rasterized from the DejaVu fonts into GL textures, white on clear so one texture serves
// every colour (the shader tints it). Kept by (text, pixel size, weight) with a least-recently-
// used bound; a lookup of a cached text allocates nothing. The texts share one atlas texture,
// packed in shelves, so the quads of a screen go out in one call; one too large for what is
// left of it has a texture of its own, and an atlas that ran out of room is emptied at the
// next frame's start, before anything drawn from it is queued. Without a readable font file
// (said once when it loads) the game runs with no text drawn.
class TextTextureCache {
public:
    static constexpr std::size_t Capacity = 128;
    static constexpr int AtlasWidth = 2048;
    static constexpr int AtlasHeight = 1024;
    static constexpr const char* RegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Entry {
        GLuint texture = 0;
        UvRect uv;
        int width = 0;
        int height = 0;
        int lineHeight = 1;  // pixels from one line's top to the next
    };

    TextTextureCache(const std::string& regularPath = RegularFontPath, const std::string& boldPath = BoldFontPath);
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    bool HasFonts() const { return regular.Loaded() && bold.Loaded(); }
    // Null for empty text or when the text cannot be rendered.
    const Entry* Get(std::string_view text, int pixelSize, bool useBold);
    // Before a frame's drawing.
    void BeginFrame();
    // The atlas's white texel, for quads of a plain colour to share the texts' batches; made
    // on the first call (needs a current GL context).
    GLuint Atlas();
    float WhiteU() const;
    float WhiteV() const;
    // A small top-down RGBA picture (the canvas's raw images) into the atlas beside the texts:
    // false when it is too large or there is no room left. Its place holds until the atlas is
    // emptied, which changes Generation().
    bool PlaceImage(int width, int height, const uint8_t* pixels, UvRect& place);
    uint64_t Generation() const { return generation; }

private:
    struct Slot {
        std::string text;
        uint64_t hash = 0;
        int pixelSize = 0;
        bool bold = false;
        uint64_t lastUsed = 0;
        bool inAtlas = false;
        Entry entry;
    };

    bool Render(Slot& slot);
    bool PlaceInAtlas(Slot& slot, int width, int height);
    bool Reserve(int width, int height, UvRect& place, int& x, int& y);
    Slot& SlotForNewText();
    void Forget(Slot& slot);
    void DeleteRetired();
    void EmptyAtlas();

    Engine::TrueTypeFont regular;
    Engine::TrueTypeFont bold;
    Engine::TrueTypeFont::Bitmap bitmap;
    std::vector<uint8_t> rgba;
    std::vector<Slot> slots;
    uint64_t useClock = 0;
    // Textures of evicted texts, deleted at the next frame's start.
    std::vector<GLuint> retired;
    GLuint atlas = 0;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    bool atlasFull = false;
    uint64_t generation = 0;
};

}  // namespace Gl
