/*
 * Turns pass rates by level into an RGBA image held in memory. Draw makes a fresh canvas, maps
 * levels and rates to pixels with two small lambdas, then paints back to front: grid and labels,
 * axes, and the series in the order they were added. Later strokes overwrite earlier ones, since
 * nothing is blended. Each shape is reduced to single pixels, and the finished buffer is moved out
 * to the caller at the end.
 */
#include "app/BalancePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MarginLeft = 70;
constexpr int MarginRight = 20;
constexpr int MarginTop = 20;
constexpr int MarginBottom = 50;
// A 3x5 glyph comes out 9 by 15 pixels, and Text steps 4 cells, or 12 pixels, a character to leave
// a gap.
constexpr int GlyphScale = 3;

// Digits and the percent sign in a 3x5 grid, one row a line, the top bit the left column.
constexpr uint8_t Glyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {5, 1, 2, 4, 5},
};

class Canvas {
public:
    // Filling every byte with 255 gives an opaque white background. The sides are widened to
    // size_t before multiplying, so the product isn't computed in int.
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255) {}

    // Block, Line and Text all end here, so this one bounds check lets them run past the edges. On
    // a canvas 100 wide, x 2 and y 1 start at byte (100 + 2) * 4 = 408.
    void Dot(int x, int y, uint32_t color) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        pixels[at] = static_cast<uint8_t>(color >> 16);
        pixels[at + 1] = static_cast<uint8_t>(color >> 8);
        pixels[at + 2] = static_cast<uint8_t>(color);
        pixels[at + 3] = 255;
    }

    void Block(int x, int y, int w, int h, uint32_t color) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                Dot(x + i, y + j, color);
            }
        }
    }

    // A line `thickness` pixels wide; with `dashed`, every other stretch of 8 pixels is left out.
    void Line(int x0, int y0, int x1, int y1, uint32_t color, int thickness, bool dashed = false) {
        // Stepping along the longer axis leaves no gaps in steep or flat lines. Equal end points
        // give 0 steps and still draw one block.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
            if (dashed && (s / 8) % 2 == 1) {
                continue;
            }
            float t = steps == 0 ? 0.0f : static_cast<float>(s) / static_cast<float>(steps);
            int x = static_cast<int>(std::lround(static_cast<float>(x0) + t * static_cast<float>(x1 - x0)));
            int y = static_cast<int>(std::lround(static_cast<float>(y0) + t * static_cast<float>(y1 - y0)));
            Block(x - thickness / 2, y - thickness / 2, thickness, thickness, color);
        }
    }

    // Digits and '%', each GlyphScale pixels a cell; returns the width drawn.
    int Text(int x, int y, const std::string& text, uint32_t color) {
        int start = x;
        for (char c : text) {
            int glyph = c == '%' ? 10 : c - '0';
            // A character without a glyph, such as a minus sign, leaves a blank of normal width.
            if (glyph < 0 || glyph > 10) {
                x += 4 * GlyphScale;
                continue;
            }
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < 3; ++column) {
                    if (Glyphs[glyph][row] & (4 >> column)) {
                        Block(x + column * GlyphScale, y + row * GlyphScale, GlyphScale, GlyphScale, color);
                    }
                }
            }
            x += 4 * GlyphScale;
        }
        return x - start;
    }

    // Must be the last call on a canvas: it gives the buffer away, while Dot checks only against
    // width and height.
    std::vector<uint8_t> Take() { return std::move(pixels); }

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

}  // namespace

// The last level is kept at least one above the first, so xOf never divides by zero: 5 and 5
// become 5 and 6.
BalancePlot::BalancePlot(int w, int h, int first, int last)
    : width(w), height(h), firstLevel(first), lastLevel(std::max(first + 1, last)) {}

std::vector<uint8_t> BalancePlot::Draw() const {
    Canvas canvas(width, height);
    int plotW = width - MarginLeft - MarginRight;
    int plotH = height - MarginTop - MarginBottom;
    auto xOf = [&](float level) {
        return MarginLeft + static_cast<int>(std::lround((level - static_cast<float>(firstLevel)) /
                                                         static_cast<float>(lastLevel - firstLevel) * static_cast<float>(plotW)));
    };
    // Rates are clamped and flipped because y grows downwards. With a height of 470, plotH is 400
    // and a rate of 0.25 lands at 20 + 300 = 320.
    auto yOf = [&](float rate) {
        return MarginTop + static_cast<int>(std::lround((1.0f - std::clamp(rate, 0.0f, 1.0f)) * static_cast<float>(plotH)));
    };
    constexpr uint32_t Grid = 0xDDDDDD;
    constexpr uint32_t Ink = 0x333333;
    for (int percent = 0; percent <= 100; percent += 20) {
        int y = yOf(static_cast<float>(percent) / 100.0f);
        canvas.Line(MarginLeft, y, MarginLeft + plotW, y, Grid, 1);
        std::string label = std::to_string(percent) + "%";
        // Right-aligns the label 10 pixels left of the axis: "100%" is 48 wide and starts at x 12.
        // Taking 7 off y centres the 15-pixel glyphs on the grid line.
        canvas.Text(MarginLeft - 10 - static_cast<int>(label.size()) * 4 * GlyphScale, y - 7, label, Ink);
    }
    for (int level : marks) {
        int x = xOf(static_cast<float>(level));
        canvas.Line(x, MarginTop, x, MarginTop + plotH, Grid, 1);
        std::string label = std::to_string(level);
        // Half of each 12-pixel character cell is taken off x, which centres the number under its
        // mark.
        canvas.Text(x - static_cast<int>(label.size()) * 2 * GlyphScale, MarginTop + plotH + 12, label, Ink);
    }
    canvas.Line(MarginLeft, MarginTop, MarginLeft, MarginTop + plotH, Ink, 2);
    canvas.Line(MarginLeft, MarginTop + plotH, MarginLeft + plotW, MarginTop + plotH, Ink, 2);
    for (const Series& series : lines) {
        bool havePrevious = false;
        int px = 0;
        int py = 0;
        for (size_t i = 0; i < series.values.size(); ++i) {
            float value = series.values[i];
            if (value < 0.0f) {
                // Forgetting the previous point breaks the line at the hole, while i still
                // advances, so later values keep their own level.
                havePrevious = false;
                continue;
            }
            int x = xOf(static_cast<float>(firstLevel) + static_cast<float>(i));
            int y = yOf(value);
            if (havePrevious) {
                canvas.Line(px, py, x, y, series.color, 3, series.dashed);
            }
            // The square marks each value, so one standing alone between two holes still shows.
            canvas.Block(x - 2, y - 2, 5, 5, series.color);
            px = x;
            py = y;
            havePrevious = true;
        }
    }
    return canvas.Take();
}
