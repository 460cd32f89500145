#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TrueTypeFont.h"
#include "platform/gl/GlApi.h"

namespace Gl {

// Text rasterized from the DejaVu fonts into GL textures, white on clear so one texture serves
// every colour (the shader tints it). Kept by (text, pixel size, weight) with a least-recently-
// used bound; a lookup of a cached text allocates nothing. Without a readable font file (said
// once when it loads) the game runs with no text drawn.
class TextTextureCache {
public:
    static constexpr std::size_t Capacity = 128;
    static constexpr const char* RegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Entry {
        GLuint texture = 0;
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
    std::size_t Size() const { return slots.size(); }

private:
    struct Slot {
        std::string text;
        uint64_t hash = 0;
        int pixelSize = 0;
        bool bold = false;
        uint64_t lastUsed = 0;
        Entry entry;
    };

    bool Render(Slot& slot);
    Slot& SlotForNewText();

    Engine::TrueTypeFont regular;
    Engine::TrueTypeFont bold;
    Engine::TrueTypeFont::Bitmap bitmap;
    std::vector<uint8_t> rgba;
    std::vector<Slot> slots;
    uint64_t useClock = 0;
};

}  // namespace Gl
