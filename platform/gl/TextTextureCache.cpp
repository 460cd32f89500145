#include "platform/gl/TextTextureCache.h"

#include <algorithm>
#include <functional>

#include "engine/Log.h"

namespace Gl {

namespace {
constexpr int MinPixelSize = 4;
constexpr int MaxPixelSize = 512;
}  // namespace

TextTextureCache::TextTextureCache(const std::string& regularPath, const std::string& boldPath) {
    slots.reserve(Capacity);
    // One missing font leaves all text undrawn, rather than some labels in the wrong weight,
    // and the first one missing says why.
    if (regular.Load(regularPath)) {
        bold.Load(boldPath);
    }
}

TextTextureCache::~TextTextureCache() {
    for (Slot& slot : slots) {
        glDeleteTextures(1, &slot.entry.texture);
    }
}

const TextTextureCache::Entry* TextTextureCache::Get(std::string_view text, int pixelSize, bool useBold) {
    if (text.empty() || !HasFonts()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    uint64_t hash = std::hash<std::string_view>{}(text);
    ++useClock;
    for (Slot& slot : slots) {
        if (slot.hash == hash && slot.pixelSize == pixelSize && slot.bold == useBold && slot.text == text) {
            slot.lastUsed = useClock;
            return slot.entry.texture != 0 ? &slot.entry : nullptr;
        }
    }
    Slot& slot = SlotForNewText();
    slot.text.assign(text);
    slot.hash = hash;
    slot.pixelSize = pixelSize;
    slot.bold = useBold;
    slot.lastUsed = useClock;
    // A text that fails to render keeps its slot with no texture, so it is not retried each frame.
    return Render(slot) ? &slot.entry : nullptr;
}

TextTextureCache::Slot& TextTextureCache::SlotForNewText() {
    if (slots.size() < Capacity) {
        return slots.emplace_back();
    }
    Slot& oldest = *std::min_element(slots.begin(), slots.end(),
                                     [](const Slot& a, const Slot& b) { return a.lastUsed < b.lastUsed; });
    glDeleteTextures(1, &oldest.entry.texture);
    oldest.entry = {};
    return oldest;
}

bool TextTextureCache::Render(Slot& slot) {
    Engine::TrueTypeFont& font = slot.bold ? bold : regular;
    if (!font.Rasterize(slot.text, slot.pixelSize, bitmap)) {
        return false;
    }
    // White with the coverage as alpha, the layout the quad shader tints.
    rgba.assign(bitmap.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < bitmap.alpha.size(); ++i) {
        rgba[i * 4 + 3] = bitmap.alpha[i];
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.entry = {texture, bitmap.width, bitmap.height, std::max(bitmap.lineHeight, 1)};
    return true;
}

}  // namespace Gl
