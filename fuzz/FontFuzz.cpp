// The font file damaged in any way: loading must refuse it or read it whole, and drawing with a
// font that loaded must stay inside its bitmap, never crash, overrun or recurse without end.
// Random bytes rarely look like a font, so an input is a list of edits to the real DejaVu Sans
// (four bytes of offset, one of value, each), unless it starts with a TrueType version, when
// it is taken as a font file of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TrueTypeFont.h"

namespace {
std::vector<uint8_t>& RealFont() {
    static std::vector<uint8_t> font = Engine::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

bool StartsAsFont(const uint8_t* data, size_t size) {
    return size >= 4 && data[0] == 0x00 && data[1] == 0x01 && data[2] == 0x00 && data[3] == 0x00;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Engine::Log::ScopedSink quiet([](std::string_view) {});
    RealFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    if (StartsAsFont(data, size) || RealFont().empty()) {
        bytes.assign(data, data + size);
    } else {
        bytes = RealFont();
        for (size_t at = 0; at + 5 <= size; at += 5) {
            uint32_t offset = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
                              static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
            bytes[offset % bytes.size()] = data[at + 4];
        }
    }
    Engine::TrueTypeFont font;
    if (!font.LoadFromBytes(std::move(bytes), "fuzz")) {
        return 0;
    }
    Engine::TrueTypeFont::Bitmap bitmap;
    for (int pixels : {9, 48}) {
        if (font.Rasterize("Level: 12\nContinue? \xC3\xA9\xE2\x82\xAC", pixels, bitmap) &&
            bitmap.alpha.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
            std::abort();
        }
    }
    return 0;
}
