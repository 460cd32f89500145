#include "platform/gl/TextTextureCache.h"

#include <algorithm>
#include <functional>

#include "engine/Log.h"

namespace Gl {

namespace {
constexpr int MinPixelSize = 4;
constexpr int MaxPixelSize = 512;
}  // namespace

TextTextureCache::TextTextureCache() {
    slots.reserve(Capacity);
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Engine::Log::Warn("SDL_ttf does not start (%s); text is not drawn", TTF_GetError());
        return;
    }
    regular = TTF_OpenFont(RegularFontPath, 32);
    bold = TTF_OpenFont(BoldFontPath, 32);
    if (!HasFonts()) {
        Engine::Log::Warn("the DejaVu fonts are missing (%s); text is not drawn", TTF_GetError());
        return;
    }
    // The lines of a several-line text are centred on each other, as the game's labels are.
    TTF_SetFontWrappedAlign(regular, TTF_WRAPPED_ALIGN_CENTER);
    TTF_SetFontWrappedAlign(bold, TTF_WRAPPED_ALIGN_CENTER);
}

TextTextureCache::~TextTextureCache() {
    for (Slot& slot : slots) {
        glDeleteTextures(1, &slot.entry.texture);
    }
    if (regular != nullptr) {
        TTF_CloseFont(regular);
    }
    if (bold != nullptr) {
        TTF_CloseFont(bold);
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
    TTF_Font* font = slot.bold ? bold : regular;
    TTF_SetFontSize(font, slot.pixelSize);
    SDL_Color white{255, 255, 255, 255};
    // Wrapped with no width: breaks only at the text's own newlines.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, slot.text.c_str(), white, 0);
    if (rendered == nullptr) {
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        return false;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.entry = {texture, rgba->w, rgba->h, std::max(TTF_FontLineSkip(font), 1)};
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace Gl
