#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/GlApi.h"

namespace Gl {

// Text rendered with SDL2_ttf into GL textures, white on clear so one texture serves every
// colour (the shader tints it). Kept by (text, pixel size, weight) with a least-recently-used
// bound; a lookup of a cached text allocates nothing.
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

    TextTextureCache();
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    bool HasFonts() const { return regular != nullptr && bold != nullptr; }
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

    TTF_Font* regular = nullptr;
    TTF_Font* bold = nullptr;
    std::vector<Slot> slots;
    uint64_t useClock = 0;
};

}  // namespace Gl
