#include "platform/gl/TextTextureCache.h"

#include <algorithm>
#include <functional>

#include "engine/Log.h"

namespace Gl {

namespace {
constexpr int MinPixelSize = 4;
constexpr int MaxPixelSize = 512;
// Clear texels between texts, so a quad's filtering at its edge reads nothing of a neighbour.
constexpr int Gap = 2;
// The white block at the atlas's corner, for plain quads.
constexpr int WhiteSide = 4;
// Room kept for a text's pixels and its key from the start, so that a new text (a score that
// changed) renders without touching the heap unless it is larger than any label of the game.
constexpr std::size_t ScratchPixels = 1024 * 256;
constexpr std::size_t TextRoom = 48;
}  // namespace

TextTextureCache::TextTextureCache(const std::string& regularPath, const std::string& boldPath) {
    // Every slot made at once, free (never used), with room for a key.
    slots.resize(Capacity);
    for (Slot& slot : slots) {
        slot.text.reserve(TextRoom);
    }
    retired.reserve(Capacity);
    bitmap.alpha.reserve(ScratchPixels);
    rgba.reserve(ScratchPixels * 4);
    // One missing font leaves all text undrawn, rather than some labels in the wrong weight,
    // and the first one missing says why.
    if (regular.Load(regularPath)) {
        bold.Load(boldPath);
    }
}

TextTextureCache::~TextTextureCache() {
    for (Slot& slot : slots) {
        Forget(slot);
    }
    DeleteRetired();
    if (atlas != 0) {
        glDeleteTextures(1, &atlas);
    }
}

GLuint TextTextureCache::Atlas() {
    if (atlas != 0) {
        return atlas;
    }
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, AtlasWidth, AtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    EmptyAtlas();
    return atlas;
}

float TextTextureCache::WhiteU() const { return (WhiteSide * 0.5f) / static_cast<float>(AtlasWidth); }
float TextTextureCache::WhiteV() const { return (WhiteSide * 0.5f) / static_cast<float>(AtlasHeight); }

// Everything in the atlas goes; the texts are drawn into it again as they are next asked for.
void TextTextureCache::EmptyAtlas() {
    // The slots stay, with their room for a key, free for the next texts.
    for (Slot& slot : slots) {
        if (slot.inAtlas) {
            Forget(slot);
            slot.text.clear();
            slot.hash = 0;
            slot.pixelSize = 0;
            slot.lastUsed = 0;
        }
    }
    // Clear white, as the texts' own clear texels are, so filtering into a gap changes no colour.
    constexpr int RowsAtOnce = 64;
    rgba.assign(static_cast<std::size_t>(AtlasWidth) * RowsAtOnce * 4, 255);
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
        rgba[alpha] = 0;
    }
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int y = 0; y < AtlasHeight; y += RowsAtOnce) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, AtlasWidth, std::min(RowsAtOnce, AtlasHeight - y), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba.data());
    }
    rgba.assign(static_cast<std::size_t>(WhiteSide) * WhiteSide * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WhiteSide, WhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ++generation;
    shelfX = WhiteSide + Gap;
    shelfY = 0;
    shelfHeight = WhiteSide;
    atlasFull = false;
}

void TextTextureCache::BeginFrame() {
    DeleteRetired();
    if (atlasFull) {
        EmptyAtlas();
    }
}

// A text's own texture may still be in a batch not yet sent: it goes at the next frame's start.
void TextTextureCache::Forget(Slot& slot) {
    if (!slot.inAtlas && slot.entry.texture != 0 && retired.size() < retired.capacity()) {
        retired.push_back(slot.entry.texture);
    } else if (!slot.inAtlas) {
        glDeleteTextures(1, &slot.entry.texture);
    }
    slot.entry = {};
    slot.inAtlas = false;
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

void TextTextureCache::DeleteRetired() {
    if (!retired.empty()) {
        glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
        retired.clear();
    }
}

// A free slot if there is one (it was used longest ago, at never), else the least recently used.
TextTextureCache::Slot& TextTextureCache::SlotForNewText() {
    Slot& oldest = *std::min_element(slots.begin(), slots.end(),
                                     [](const Slot& a, const Slot& b) { return a.lastUsed < b.lastUsed; });
    Forget(oldest);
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
    if (PlaceInAtlas(slot, bitmap.width, bitmap.height)) {
        return true;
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
    slot.entry = {texture, {}, bitmap.width, bitmap.height, std::max(bitmap.lineHeight, 1)};
    return true;
}

// On the current shelf, or on a new one under it; false when the atlas has no room left.
bool TextTextureCache::Reserve(int width, int height, UvRect& place, int& x, int& y) {
    Atlas();
    if (width < 1 || height < 1 || width + Gap > AtlasWidth || height + Gap > AtlasHeight) {
        return false;
    }
    if (shelfX + width > AtlasWidth) {
        shelfY += shelfHeight + Gap;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + height > AtlasHeight) {
        atlasFull = true;
        return false;
    }
    x = shelfX;
    y = shelfY;
    auto u = [](int at) { return static_cast<float>(at) / static_cast<float>(AtlasWidth); };
    auto v = [](int at) { return static_cast<float>(at) / static_cast<float>(AtlasHeight); };
    place = {u(x), v(y), u(x + width), v(y + height)};
    shelfX += width + Gap;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

bool TextTextureCache::PlaceInAtlas(Slot& slot, int width, int height) {
    UvRect place;
    int x = 0;
    int y = 0;
    if (!Reserve(width, height, place, x, y)) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    slot.entry = {atlas, place, width, height, std::max(bitmap.lineHeight, 1)};
    slot.inAtlas = true;
    return true;
}

bool TextTextureCache::PlaceImage(int width, int height, const uint8_t* pixels, UvRect& place) {
    constexpr int LargestImageSide = 256;
    int x = 0;
    int y = 0;
    if (width > LargestImageSide || height > LargestImageSide || !Reserve(width, height, place, x, y)) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return true;
}

}  // namespace Gl
