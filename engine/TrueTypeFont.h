#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Anti-aliased text from a TrueType file, drawn the same on every backend (the desktop reads
// the system's DejaVu files, the web embeds the same ones). The file is outside input: it is
// checked whole when it loads (every table, glyph and component inside the file, no component
// cycles), and a file that fails is refused with one line, after which the font draws nothing.
class TrueTypeFont {
public:
    // Larger files are refused unread; DejaVu Sans is under 1 MiB.
    static constexpr std::size_t MaxFileBytes = 32u * 1024u * 1024u;
    static constexpr int MinPixelSize = 1;
    static constexpr int MaxPixelSize = 1024;

    // One coverage byte a pixel, rows from top to bottom.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int lineHeight = 0;  // pixels from one line's top to the next
        std::vector<uint8_t> alpha;
    };

    TrueTypeFont();
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // False, with one line through Log, when the file is missing, unreadable, not a regular
    // file, too large or not a TrueType font this class can read whole.
    bool Load(const std::string& path);
    bool LoadFromBytes(std::vector<uint8_t> bytes, std::string_view name);
    bool Loaded() const { return face != nullptr; }

    // UTF-8 text at a size of pixelSize pixels to the em (clamped to the bounds above), broken
    // only at its own newlines, the lines centred on each other. Bytes that are not UTF-8 draw
    // as U+FFFD. False (out left empty) for empty text or an unloaded font. Reuses out's room.
    bool Rasterize(std::string_view utf8, int pixelSize, Bitmap& out);

private:
    struct Face;

    void DrawGlyph(int glyph, float penX, float scale, int pixels, int originX, int baseline, Bitmap& out);

    std::unique_ptr<Face> face;
};

}  // namespace Engine
