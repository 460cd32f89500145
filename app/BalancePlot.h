#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small line chart of pass rate (0..1) against level, drawn into RGBA pixels for the
// balance report: a grid, level ticks with their numbers, and one polyline a series.
class BalancePlot {
public:
    struct Series {
        uint32_t color;  // 0xRRGGBB
        bool dashed = false;
        // One value a level from the plot's first level; a negative value leaves a hole.
        std::vector<float> values;
    };

    BalancePlot(int width, int height, int firstLevel, int lastLevel);
    void Add(Series series) { lines.push_back(std::move(series)); }
    // Vertical marks where a band begins.
    void MarkLevel(int level) { marks.push_back(level); }
    // The picture, top row first, as WritePngFile takes it.
    std::vector<uint8_t> Draw() const;
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width;
    int height;
    int firstLevel;
    int lastLevel;
    std::vector<Series> lines;
    std::vector<int> marks;
};
