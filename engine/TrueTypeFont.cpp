#include "engine/TrueTypeFont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

// stb_truetype reads a font without checking its offsets, so every offset it will follow is
// checked here first (FontCheck), and the bytes it reads past a checked table's start (a cmap
// segment list, a glyph's points) stay inside zeros appended to the file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine {

namespace {

// More than stb_truetype reads past any checked start: a format-4 cmap's segments and glyph
// ids (a few hundred KiB at most) and a simple glyph's points (under 512 KiB).
constexpr std::size_t TrailingZeros = 1024u * 1024u;
// Coordinates stay well inside 16 bits once components have been offset (stb_truetype stores
// them as 16-bit integers).
constexpr int MaxCoordinate = 8192;
constexpr int MaxComponentOffset = 4096;
constexpr int MaxComponentDepth = 4;
// Points a glyph may expand to through its components; bounds the work a hostile glyph makes.
constexpr long MaxExpandedPoints = 1L << 20;
constexpr int MaxBitmapSide = 8192;
constexpr uint32_t ReplacementCharacter = 0xFFFD;

class FontBytes {
public:
    FontBytes(const uint8_t* fontData, std::size_t fontSize) : data(fontData), size(fontSize) {}

    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    uint8_t U8(std::size_t offset) const { return data[offset]; }
    uint16_t U16(std::size_t offset) const { return static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]); }
    int16_t S16(std::size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(std::size_t offset) const {
        return static_cast<uint32_t>(U16(offset)) << 16 | U16(offset + 2);
    }

private:
    const uint8_t* data;
    std::size_t size;
};

struct Table {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool found = false;
};

// Checks a TrueType file against everything stb_truetype will read from it, before it reads any.
class FontCheck {
public:
    explicit FontCheck(const FontBytes& fontBytes) : bytes(fontBytes) {}

    // Null when the font may be read; else why not.
    const char* Tables() {
        if (!bytes.Has(0, 12)) {
            return "too short";
        }
        uint32_t version = bytes.U32(0);
        if (version != 0x00010000u && version != 0x74727565u) {
            return "not a TrueType font with outlines";
        }
        std::size_t count = bytes.U16(4);
        if (!bytes.Has(12, count * 16)) {
            return "its table directory runs past the end";
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t record = 12 + i * 16;
            Table table{bytes.U32(record + 8), bytes.U32(record + 12), true};
            if (!bytes.Has(table.offset, table.length)) {
                return "a table runs past the end";
            }
            Keep(record, table);
        }
        if (!head.found || !hhea.found || !hmtx.found || !loca.found || !glyf.found || !maxp.found || !cmap.found) {
            return "a table it needs is missing";
        }
        return Metrics();
    }

    const char* Glyphs() {
        glyphPoints.assign(numGlyphs, -1);
        glyphHeights.assign(numGlyphs, 0);
        for (std::size_t glyph = 0; glyph < numGlyphs; ++glyph) {
            if (ExpandedPoints(glyph, 0) < 0) {
                return "a glyph is damaged";
            }
        }
        return nullptr;
    }

    std::size_t NumGlyphs() const { return numGlyphs; }

private:
    void Keep(std::size_t record, const Table& table) {
        constexpr uint32_t Tags[] = {0x68656164u /* head */, 0x68686561u /* hhea */, 0x686d7478u /* hmtx */,
                                     0x6c6f6361u /* loca */, 0x676c7966u /* glyf */, 0x6d617870u /* maxp */,
                                     0x636d6170u /* cmap */};
        Table* slots[] = {&head, &hhea, &hmtx, &loca, &glyf, &maxp, &cmap};
        for (std::size_t i = 0; i < std::size(Tags); ++i) {
            // The first of a repeated tag is the one stb_truetype finds.
            if (!slots[i]->found && bytes.U32(record) == Tags[i]) {
                *slots[i] = table;
            }
        }
    }

    const char* Metrics() {
        if (head.length < 54 || maxp.length < 6 || hhea.length < 36) {
            return "a table is too short";
        }
        int locFormat = bytes.S16(head.offset + 50);
        if ((locFormat != 0 && locFormat != 1) || bytes.U16(head.offset + 18) == 0) {
            return "its header is damaged";
        }
        numGlyphs = bytes.U16(maxp.offset + 4);
        std::size_t longMetrics = bytes.U16(hhea.offset + 34);
        if (numGlyphs == 0 || longMetrics == 0 || longMetrics > numGlyphs ||
            hmtx.length < longMetrics * 4 + (numGlyphs - longMetrics) * 2) {
            return "its glyph metrics are damaged";
        }
        std::size_t entry = locFormat == 0 ? 2 : 4;
        if (loca.length < (numGlyphs + 1) * entry) {
            return "its glyph index is too short";
        }
        glyphStarts.resize(numGlyphs + 1);
        for (std::size_t i = 0; i <= numGlyphs; ++i) {
            std::size_t at = loca.offset + i * entry;
            glyphStarts[i] = entry == 2 ? std::size_t{bytes.U16(at)} * 2 : std::size_t{bytes.U32(at)};
            if (glyphStarts[i] > glyf.length || (i > 0 && glyphStarts[i] < glyphStarts[i - 1])) {
                return "its glyph index points outside the glyphs";
            }
        }
        return nullptr;
    }

    // The points the glyph draws, components expanded; -1 when stb_truetype could misread it.
    // depth: how many components deep it is used; a glyph's components nest no deeper than
    // MaxComponentDepth from any glyph that uses it.
    long ExpandedPoints(std::size_t glyph, int depth) {
        if (glyphPoints[glyph] >= 0) {
            return depth + glyphHeights[glyph] <= MaxComponentDepth ? glyphPoints[glyph] : -1;
        }
        std::size_t start = glyf.offset + glyphStarts[glyph];
        std::size_t length = glyphStarts[glyph + 1] - glyphStarts[glyph];
        long points = 0;
        if (length > 0) {
            if (length < 10 || bytes.S16(start + 2) > bytes.S16(start + 6) || bytes.S16(start + 4) > bytes.S16(start + 8)) {
                return -1;
            }
            int contours = bytes.S16(start);
            points = contours > 0   ? SimplePoints(start, length, static_cast<std::size_t>(contours))
                     : contours < 0 ? CompoundPoints(glyph, start, length, depth)
                                    : 0;
        }
        if (points >= 0) {
            glyphPoints[glyph] = points;
        }
        return points;
    }

    long SimplePoints(std::size_t start, std::size_t length, std::size_t contours) const {
        std::size_t end = start + length;
        std::size_t at = start + 10;
        if (at + contours * 2 + 2 > end) {
            return -1;
        }
        // Each contour must end after the one before, or stb_truetype writes past its points.
        long previousEnd = -1;
        for (std::size_t i = 0; i < contours; ++i) {
            long contourEnd = bytes.U16(at + i * 2);
            if (contourEnd <= previousEnd) {
                return -1;
            }
            previousEnd = contourEnd;
        }
        long pointCount = previousEnd + 1;
        at += contours * 2;
        at += 2 + bytes.U16(at);
        if (at > end) {
            return -1;
        }
        flags.clear();
        uint8_t flag = 0;
        int repeats = 0;
        for (long i = 0; i < pointCount; ++i) {
            if (repeats == 0) {
                if (at >= end) {
                    return -1;
                }
                flag = bytes.U8(at++);
                if ((flag & 8) != 0) {
                    if (at >= end) {
                        return -1;
                    }
                    repeats = bytes.U8(at++);
                }
            } else {
                --repeats;
            }
            flags.push_back(flag);
        }
        if (!Coordinates(at, end, 2, 16) || !Coordinates(at, end, 4, 32)) {
            return -1;
        }
        return pointCount;
    }

    // Walks one axis of a simple glyph's coordinates as stb_truetype decodes them.
    bool Coordinates(std::size_t& at, std::size_t end, uint8_t shortBit, uint8_t sameOrPositiveBit) const {
        int32_t value = 0;
        for (uint8_t flag : flags) {
            if ((flag & shortBit) != 0) {
                if (at + 1 > end) {
                    return false;
                }
                int delta = bytes.U8(at++);
                value += (flag & sameOrPositiveBit) != 0 ? delta : -delta;
            } else if ((flag & sameOrPositiveBit) == 0) {
                if (at + 2 > end) {
                    return false;
                }
                value += bytes.S16(at);
                at += 2;
            }
            int16_t stored = static_cast<int16_t>(value);
            if (stored > MaxCoordinate || stored < -MaxCoordinate) {
                return false;
            }
        }
        return true;
    }

    long CompoundPoints(std::size_t glyph, std::size_t start, std::size_t length, int depth) {
        if (depth >= MaxComponentDepth) {
            return -1;
        }
        std::size_t end = start + length;
        std::size_t at = start + 10;
        long points = 0;
        int height = 1;
        bool more = true;
        while (more) {
            if (at + 4 > end) {
                return -1;
            }
            uint16_t flag = bytes.U16(at);
            std::size_t component = bytes.U16(at + 2);
            at += 4;
            // Only offset components: stb_truetype cannot place one by matching points, and a
            // scaled one could carry coordinates past what it stores.
            constexpr uint16_t ScaleFlags = 0x08 | 0x40 | 0x80;
            if ((flag & 2) == 0 || (flag & ScaleFlags) != 0 || component >= numGlyphs) {
                return -1;
            }
            std::size_t argumentBytes = (flag & 1) != 0 ? 4 : 2;
            if (at + argumentBytes > end) {
                return -1;
            }
            int dx = argumentBytes == 4 ? bytes.S16(at) : static_cast<int8_t>(bytes.U8(at));
            int dy = argumentBytes == 4 ? bytes.S16(at + 2) : static_cast<int8_t>(bytes.U8(at + 1));
            if (std::abs(dx) > MaxComponentOffset || std::abs(dy) > MaxComponentOffset) {
                return -1;
            }
            at += argumentBytes;
            long componentPoints = ExpandedPoints(component, depth + 1);
            if (componentPoints < 0) {
                return -1;
            }
            height = std::max(height, 1 + glyphHeights[component]);
            points += componentPoints;
            if (points > MaxExpandedPoints) {
                return -1;
            }
            more = (flag & 0x20) != 0;
        }
        glyphHeights[glyph] = height;
        return points;
    }

    const FontBytes& bytes;
    Table head, hhea, hmtx, loca, glyf, maxp, cmap;
    std::size_t numGlyphs = 0;
    std::vector<std::size_t> glyphStarts;
    std::vector<long> glyphPoints;
    std::vector<int> glyphHeights;  // how deep its components nest: 0 for a simple glyph
    mutable std::vector<uint8_t> flags;
};

// The character map stb_truetype chose, and the kerning table, must lie inside the file: the
// lookups binary-search counts they read from them.
const char* CheckLookups(stbtt_fontinfo& info, std::size_t size) {
    FontBytes bytes(info.data, size);
    auto map = static_cast<std::size_t>(info.index_map);
    if (!bytes.Has(map, 4)) {
        return "its character map runs past the end";
    }
    bool fits = false;
    switch (bytes.U16(map)) {
    case 0:
        fits = bytes.Has(map, 262);
        break;
    case 4:
        fits = bytes.Has(map, 14) && bytes.Has(map, 16 + std::size_t{bytes.U16(map + 6)} * 4);
        break;
    case 6:
        fits = bytes.Has(map, 10) && bytes.Has(map, 10 + std::size_t{bytes.U16(map + 8)} * 2);
        break;
    case 12:
    case 13:
        fits = bytes.Has(map, 16) && bytes.U32(map + 12) <= size / 12 && bytes.Has(map, 16 + std::size_t{bytes.U32(map + 12)} * 12);
        break;
    default:
        return "its character map has a layout this reader does not know";
    }
    if (!fits) {
        return "its character map runs past the end";
    }
    // Kerning from the kern table alone, as a plain text renderer does; positioning rules
    // (GPOS) are shaping, which the game's labels do not need.
    info.gpos = 0;
    auto kern = static_cast<std::size_t>(info.kern);
    if (kern != 0 && !(bytes.Has(kern, 18) && bytes.Has(kern, 18 + std::size_t{bytes.U16(kern + 10)} * 6))) {
        info.kern = 0;
    }
    return nullptr;
}

// The next code point of UTF-8 text; a byte that does not start a well-formed sequence reads
// as U+FFFD and is skipped alone.
uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at++);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    if (extra == 0 || text.size() - at < extra) {
        return ReplacementCharacter;
    }
    uint32_t codePoint = lead & (0x3Fu >> extra);
    for (std::size_t i = 0; i < extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return ReplacementCharacter;
        }
        codePoint = codePoint << 6 | (byte(at + i) & 0x3Fu);
    }
    constexpr uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return ReplacementCharacter;
    }
    at += extra;
    return codePoint;
}

// A glyph whose box claims more than a few ems is damaged; its ink is left out.
bool InkFits(int width, int height, int pixelSize) {
    int most = pixelSize * 4 + 16;
    return width <= most && height <= most;
}

}  // namespace

struct TrueTypeFont::Face {
    struct Placed {
        int glyph = 0;
        int line = 0;
        float x = 0.0f;  // pen position on its line
    };
    struct Line {
        int left = 0;   // leftmost pixel, 0 or below
        int width = 0;
    };

    std::vector<uint8_t> bytes;  // the file, then TrailingZeros
    stbtt_fontinfo info{};
    int numGlyphs = 0;
    // Room kept between calls, so a text that fits what came before allocates nothing here.
    std::vector<Placed> placed;
    std::vector<Line> lines;
    std::vector<uint8_t> glyphPixels;

    int Glyph(uint32_t codePoint) const {
        int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint));
        return glyph > 0 && glyph < numGlyphs ? glyph : 0;
    }
};

TrueTypeFont::TrueTypeFont() = default;
TrueTypeFont::~TrueTypeFont() = default;

bool TrueTypeFont::Load(const std::string& path) {
    face.reset();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        Log::Warn("font '%s' cannot be read (%s); its text is not drawn", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > MaxFileBytes) {
        Log::Warn("font '%s' is not a font file of at most %zu bytes; its text is not drawn", path.c_str(),
                  MaxFileBytes);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        Log::Warn("font '%s' cannot be read (%s); its text is not drawn", path.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = std::ferror(file) != 0 || read != bytes.size();
    std::fclose(file);
    if (failed) {
        Log::Warn("font '%s' cannot be read whole; its text is not drawn", path.c_str());
        return false;
    }
    return LoadFromBytes(std::move(bytes), path);
}

bool TrueTypeFont::LoadFromBytes(std::vector<uint8_t> bytes, std::string_view name) {
    face.reset();
    std::size_t size = bytes.size();
    if (size > MaxFileBytes) {
        Log::Warn("font '%.*s' is larger than %zu bytes; its text is not drawn", static_cast<int>(name.size()),
                  name.data(), MaxFileBytes);
        return false;
    }
    FontBytes view(bytes.data(), size);
    FontCheck check(view);
    const char* fault = check.Tables();
    if (fault == nullptr) {
        fault = check.Glyphs();
    }
    auto loaded = std::make_unique<Face>();
    if (fault == nullptr) {
        bytes.resize(size + TrailingZeros, 0);
        loaded->bytes = std::move(bytes);
        loaded->numGlyphs = static_cast<int>(check.NumGlyphs());
        if (stbtt_InitFont(&loaded->info, loaded->bytes.data(), 0) == 0) {
            fault = "it has no character map this reader knows";
        }
    }
    if (fault == nullptr) {
        fault = CheckLookups(loaded->info, size);
    }
    if (fault != nullptr) {
        Log::Warn("font '%.*s' is refused: %s; its text is not drawn", static_cast<int>(name.size()), name.data(),
                  fault);
        return false;
    }
    // Room for the longest labels and the largest glyphs from the start.
    constexpr std::size_t GlyphRoom = 256;
    constexpr std::size_t GlyphPixelRoom = 256 * 256;
    loaded->placed.reserve(GlyphRoom);
    loaded->lines.reserve(8);
    loaded->glyphPixels.reserve(GlyphPixelRoom);
    face = std::move(loaded);
    return true;
}

bool TrueTypeFont::Rasterize(std::string_view utf8, int pixelSize, Bitmap& out) {
    out.width = 0;
    out.height = 0;
    out.alpha.clear();
    if (utf8.empty() || face == nullptr) {
        return false;
    }
    const stbtt_fontinfo& info = face->info;
    int pixels = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    int ascentPixels = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    int linePixels = std::max(1, static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale)));
    int lineSkip = std::max(1, static_cast<int>(std::ceil(static_cast<float>(ascent - descent + lineGap) * scale)));

    // Pen positions and each line's extent: the advances with kerning, widened by any ink that
    // reaches past them.
    face->placed.clear();
    face->lines.clear();
    int line = 0;
    float pen = 0.0f;
    int previous = -1;
    int left = 0;
    int right = 0;
    auto endLine = [&] {
        right = std::max(right, static_cast<int>(std::ceil(pen)));
        face->lines.push_back({left, right - left});
    };
    for (std::size_t at = 0; at < utf8.size();) {
        uint32_t codePoint = NextCodePoint(utf8, at);
        if (codePoint == '\n') {
            endLine();
            ++line;
            pen = 0.0f;
            previous = -1;
            left = 0;
            right = 0;
            continue;
        }
        int glyph = face->Glyph(codePoint);
        if (previous >= 0) {
            pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        }
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float whole = std::floor(pen);
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, pen - whole, 0.0f, &x0, &y0, &x1, &y1);
        if (x1 > x0 && InkFits(x1 - x0, y1 - y0, pixels)) {
            left = std::min(left, static_cast<int>(whole) + x0);
            right = std::max(right, static_cast<int>(whole) + x1);
        }
        face->placed.push_back({glyph, line, pen});
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        pen += scale * static_cast<float>(advance);
        previous = glyph;
    }
    endLine();

    int width = 0;
    for (const Face::Line& each : face->lines) {
        width = std::max(width, each.width);
    }
    int height = linePixels + lineSkip * line;
    if (width <= 0 || width > MaxBitmapSide || height > MaxBitmapSide) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.lineHeight = lineSkip;
    out.alpha.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const Face::Placed& glyph : face->placed) {
        const Face::Line& placedLine = face->lines[static_cast<std::size_t>(glyph.line)];
        // Lines are centred on each other, as the game's several-line labels are.
        int originX = (width - placedLine.width) / 2 - placedLine.left;
        int baseline = glyph.line * lineSkip + ascentPixels;
        DrawGlyph(glyph.glyph, glyph.x, scale, pixels, originX, baseline, out);
    }
    return true;
}

void TrueTypeFont::DrawGlyph(int glyph, float penX, float scale, int pixels, int originX, int baseline, Bitmap& out) {
    float whole = std::floor(penX);
    float shift = penX - whole;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&face->info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    int glyphWidth = x1 - x0;
    int glyphHeight = y1 - y0;
    if (glyphWidth <= 0 || glyphHeight <= 0 || !InkFits(glyphWidth, glyphHeight, pixels)) {
        return;
    }
    std::vector<uint8_t>& coverages = face->glyphPixels;
    coverages.assign(static_cast<std::size_t>(glyphWidth) * static_cast<std::size_t>(glyphHeight), 0);
    stbtt_MakeGlyphBitmapSubpixel(&face->info, coverages.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale, shift,
                                  0.0f, glyph);
    int left = originX + static_cast<int>(whole) + x0;
    int top = baseline + y0;
    // Neighbours' ink may overlap (kerned pairs); the darker coverage wins.
    for (int row = std::max(0, -top); row < glyphHeight && top + row < out.height; ++row) {
        for (int column = std::max(0, -left); column < glyphWidth && left + column < out.width; ++column) {
            uint8_t coverage = coverages[static_cast<std::size_t>(row * glyphWidth + column)];
            uint8_t& target = out.alpha[static_cast<std::size_t>((top + row) * out.width + left + column)];
            target = std::max(target, coverage);
        }
    }
}

}  // namespace Engine
