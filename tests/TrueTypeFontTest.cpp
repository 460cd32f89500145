/*
 * Draws text with a real installed font and checks the bitmaps, then damages copies of that font
 * and expects each to be refused. The fixture loads the font bytes and skips the test when they
 * are missing. Small big-endian helpers find tables and glyphs in those bytes, so that a test can
 * break one chosen field. Lines captures the log during a load, because a refusal must report
 * exactly one line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TrueTypeFont.h"
#include "platform/headless/TempFolder.h"

namespace {

using Engine::TrueTypeFont;

constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Lines {
public:
    Lines() : sink([this](std::string_view line) { lines.emplace_back(line); }) {}
    const std::vector<std::string>& All() const { return lines; }

private:
    std::vector<std::string> lines;
    // Declared after the vector, so it is destroyed first and its callback cannot write to a
    // vector that is gone.
    Engine::Log::ScopedSink sink;
};

// Font files store numbers high byte first: bytes 01 02 read as 258. Up to four bytes fit the
// result, and the caller must keep the range inside the data.
uint32_t Read(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    }
    return value;
}

void Write16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// Where a table of the real font starts, to damage it on purpose.
size_t TableOffset(const std::vector<uint8_t>& font, const char* tag) {
    // The table count is at byte 4 and 16-byte records follow from byte 12, each with its tag
    // first and the table's offset 8 bytes in. The third record starts at 12 + 2 * 16 = 44, with
    // its offset at 52.
    size_t count = Read(font, 4, 2);
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(font.data() + 12 + i * 16, tag, 4) == 0) {
            return Read(font, 12 + i * 16 + 8, 4);
        }
    }
    // Means not found; no table can start at 0, where the file header lies.
    return 0;
}

// The first glyph whose contour count matches (simple: above 0, compound: below 0), by index and offset.
std::pair<uint16_t, size_t> FirstGlyph(const std::vector<uint8_t>& font, bool compound) {
    size_t glyf = TableOffset(font, "glyf");
    size_t loca = TableOffset(font, "loca");
    bool longOffsets = Read(font, TableOffset(font, "head") + 50, 2) == 1;
    size_t glyphs = Read(font, TableOffset(font, "maxp") + 4, 2);
    for (size_t glyph = 0; glyph < glyphs; ++glyph) {
        // Short entries hold half the offset, so a stored 50 means byte 100. The table has one
        // entry more than there are glyphs, which makes the end readable for the last glyph too.
        size_t start = longOffsets ? Read(font, loca + glyph * 4, 4) : Read(font, loca + glyph * 2, 2) * 2;
        size_t end = longOffsets ? Read(font, loca + glyph * 4 + 4, 4) : Read(font, loca + glyph * 2 + 2, 2) * 2;
        // Equal offsets mark a glyph without an outline, such as a space, which has no contour
        // count to read.
        if (end == start) {
            continue;
        }
        auto contours = static_cast<int16_t>(Read(font, glyf + start, 2));
        // A simple glyph needs at least two contours here, because the damage test overwrites the
        // end point of the second one.
        if (compound ? contours < 0 : contours > 1) {
            return {static_cast<uint16_t>(glyph), glyf + start};
        }
    }
    return {0, 0};
}

class TrueTypeFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Engine::ReadFileBytes(RegularPath);
        if (font.empty()) {
            GTEST_SKIP() << RegularPath << " is missing (fonts-dejavu-core)";
        }
    }

    std::vector<uint8_t> font;
};

// Both limits are excluded: 0 and 255 count the shaded values 1 to 254, while 254 and 256 count
// only full ink.
int CountBetween(const TrueTypeFont::Bitmap& bitmap, int low, int high) {
    return static_cast<int>(std::count_if(bitmap.alpha.begin(), bitmap.alpha.end(),
                                          [&](uint8_t value) { return value > low && value < high; }));
}

// The column span and row span that hold any ink.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Rows and columns in the result are those of the whole bitmap, even when the search starts at a
// later row. Without ink, right and bottom stay at -1.
Ink InkOf(const TrueTypeFont::Bitmap& bitmap, int firstRow, int rows) {
    Ink ink;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = 0; column < bitmap.width; ++column) {
            if (bitmap.alpha[static_cast<size_t>(row * bitmap.width + column)] > 0) {
                ink.left = std::min(ink.left, column);
                ink.right = std::max(ink.right, column);
                ink.top = std::min(ink.top, row);
                ink.bottom = std::max(ink.bottom, row);
            }
        }
    }
    return ink;
}

TEST_F(TrueTypeFontTest, DrawsAntiAliasedTextAtTheLineHeightOfTheFont) {
    TrueTypeFont regular;
    ASSERT_TRUE(regular.LoadFromBytes(font, "DejaVuSans"));
    TrueTypeFont::Bitmap bitmap;
    ASSERT_TRUE(regular.Rasterize("Level: 12", 64, bitmap));
    // DejaVu Sans spans 1.164 em from its ascender to its descender.
    EXPECT_EQ(bitmap.height, 75);
    // At 64 pixels to the em this is 1.164 * 64 = 74.5, rounded up to 75.
    EXPECT_EQ(bitmap.lineHeight, 75);
    EXPECT_GT(bitmap.width, 64 * 3);
    EXPECT_LT(bitmap.width, 64 * 6);
    EXPECT_EQ(bitmap.alpha.size(), static_cast<size_t>(bitmap.width * bitmap.height));
    EXPECT_GT(CountBetween(bitmap, 0, 255), 100) << "edges are shaded, not hard";
    EXPECT_GT(CountBetween(bitmap, 254, 255 + 1), 500) << "stems are solid";
    Ink ink = InkOf(bitmap, 0, bitmap.height);
    EXPECT_LT(ink.left, 8);
    EXPECT_GT(ink.right, bitmap.width - 12);
    EXPECT_GT(ink.top, 2) << "the ascender's room stays above capitals";
}

TEST_F(TrueTypeFontTest, LinesBreakOnlyAtNewlinesAndAreCentredOnEachOther) {
    TrueTypeFont regular;
    ASSERT_TRUE(regular.LoadFromBytes(font, "DejaVuSans"));
    TrueTypeFont::Bitmap wide;
    TrueTypeFont::Bitmap twoLines;
    ASSERT_TRUE(regular.Rasterize("MMMMMMMM", 32, wide));
    ASSERT_TRUE(regular.Rasterize("MMMMMMMM\nii", 32, twoLines));
    EXPECT_EQ(twoLines.width, wide.width);
    EXPECT_EQ(twoLines.height, wide.height + wide.lineHeight);
    Ink second = InkOf(twoLines, wide.lineHeight, twoLines.height - wide.lineHeight);
    int leftRoom = second.left;
    // Columns count from 0, so the last is width - 1. In a bitmap 200 wide, ink from 90 to 109
    // leaves 90 on each side.
    int rightRoom = twoLines.width - 1 - second.right;
    EXPECT_NEAR(leftRoom, rightRoom, 3);
    EXPECT_GT(leftRoom, twoLines.width / 3);
}

TEST_F(TrueTypeFontTest, BrokenUtf8DrawsReplacementMarksAndNothingElseChanges) {
    TrueTypeFont regular;
    ASSERT_TRUE(regular.LoadFromBytes(font, "DejaVuSans"));
    TrueTypeFont::Bitmap plain;
    TrueTypeFont::Bitmap broken;
    ASSERT_TRUE(regular.Rasterize("ab", 24, plain));
    // C3 lacks its second byte, F0 9F 80 lacks its fourth, and FF is never valid in UTF-8. The
    // literal is split before b, which would otherwise be read as another hex digit of the escape.
    ASSERT_TRUE(regular.Rasterize("a\xC3\xF0\x9F\x80\xFF" "b", 24, broken));
    EXPECT_GT(broken.width, plain.width);
    EXPECT_EQ(broken.height, plain.height);
}

TEST_F(TrueTypeFontTest, NothingIsDrawnForEmptyTextOrWithoutAFont) {
    TrueTypeFont regular;
    TrueTypeFont::Bitmap bitmap;
    EXPECT_FALSE(regular.Rasterize("Play", 32, bitmap));
    ASSERT_TRUE(regular.LoadFromBytes(font, "DejaVuSans"));
    EXPECT_FALSE(regular.Rasterize("", 32, bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.alpha.empty());
}

TEST_F(TrueTypeFontTest, DamagedFontsAreRefusedWithOneLineAndDrawNothing) {
    auto [simpleGlyph, simpleAt] = FirstGlyph(font, false);
    auto [compoundGlyph, compoundAt] = FirstGlyph(font, true);
    ASSERT_NE(simpleAt, 0u);
    ASSERT_NE(compoundAt, 0u);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Byte 12 + 8 is the upper half of the first table's offset, which 0x7FFF pushes to about 2
    // GB. A glyph starts with a 10-byte header; at + 12 is then the second contour's end point in
    // a simple glyph, and the first component's glyph index, after its flags, in a compound one.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& bytes) { bytes.clear(); }},
        {"not a font", [](std::vector<uint8_t>& bytes) { std::fill(bytes.begin(), bytes.end(), 0x5A); }},
        {"cut in half", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }},
        {"a table past the end",
         [](std::vector<uint8_t>& bytes) { Write16(bytes, 12 + 8, 0x7FFF); }},
        {"contours that end out of order",
         [at = simpleAt](std::vector<uint8_t>& bytes) { Write16(bytes, at + 12, 0); }},
        {"a component that is its own glyph",
         [at = compoundAt, glyph = compoundGlyph](std::vector<uint8_t>& bytes) { Write16(bytes, at + 12, glyph); }},
        {"a component past the last glyph",
         [at = compoundAt](std::vector<uint8_t>& bytes) { Write16(bytes, at + 12, 0xFFFF); }},
        {"a glyph index past the glyphs",
         [](std::vector<uint8_t>& bytes) {
             size_t loca = TableOffset(bytes, "loca");
             Write16(bytes, loca + 4, 0xFFFF);
             Write16(bytes, loca + 6, 0xFFFF);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = font;
        c.damage(damaged);
        Lines lines;
        TrueTypeFont refused;
        EXPECT_FALSE(refused.LoadFromBytes(damaged, "damaged.ttf"));
        EXPECT_FALSE(refused.Loaded());
        // Stops the test on a wrong count, since the next check reads the first line.
        ASSERT_EQ(lines.All().size(), 1u);
        EXPECT_NE(lines.All()[0].find("damaged.ttf"), std::string::npos) << lines.All()[0];
        TrueTypeFont::Bitmap bitmap;
        EXPECT_FALSE(refused.Rasterize("Play", 32, bitmap));
    }
}

TEST(TrueTypeFontFileTest, FilesThatCannotBeReadAsAFontAreRefusedWithOneLine) {
    Headless::TempFolder folder;
    std::ofstream(folder.File("empty.ttf")).flush();
    // The cases are a missing file, a directory, an empty file and a device that never reports an
    // end, so Load must not simply read until the data runs out.
    const std::string paths[] = {folder.File("missing.ttf"), folder.Path(), folder.File("empty.ttf"), "/dev/zero"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Lines lines;
        TrueTypeFont font;
        EXPECT_FALSE(font.Load(path));
        EXPECT_EQ(lines.All().size(), 1u);
    }
}

}  // namespace
