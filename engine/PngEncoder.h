#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// How the pixels handed to PngEncoder are laid out. A GL read-back gives the bottom row first
// and any alpha; reading it as it is saves the frame that takes it two passes over the image.
struct PngPixelLayout {
    bool bottomRowFirst = false;
    bool opaque = false;  // written with alpha 255 whatever the pixels hold
};

// Encodes an RGBA8 image as PNG a slice at a time, so a big image can be encoded over several
// frames of one thread (the web has no other) instead of stalling one. Rows are Sub-filtered
// and deflated in one block of fixed Huffman codes with a one-candidate match search: a little
// larger than a full encoder's file, at a steady cost per byte. Its buffers are kept from one
// image to the next, so an image no larger than one before allocates nothing.
class PngEncoder {
public:
    using Layout = PngPixelLayout;

    // Starts on the image, taking its RGBA8 pixels by swap: `rgba` comes back holding the
    // previous image's room. A side outside 1..MaxImageSide, or pixels of another count, leave
    // it idle and the pixels with the caller.
    bool Start(int width, int height, std::vector<uint8_t>& rgba, Layout layout = {});
    // Encodes about `budgetBytes` more of the image (at least one byte); true once the file is
    // complete. True at once when idle.
    bool Step(std::size_t budgetBytes);
    void Finish() { Step(SIZE_MAX); }

    bool Busy() const { return busy; }
    // The finished file; empty while busy or idle.
    const std::vector<uint8_t>& Png() const { return png; }

private:
    void FilterRowsUpTo(std::size_t end);
    void Deflate(std::size_t end);
    void PutBits(uint32_t bits, int count);
    void PutLiteral(int symbol);
    void PutMatch(int length, int distance);
    void Close();

    int width = 0;
    int height = 0;
    Layout layout;
    bool busy = false;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> filtered;  // each row: the filter byte, then the row's differences
    std::size_t filteredEnd = 0;
    std::size_t deflatedEnd = 0;
    std::vector<uint32_t> lastAt;  // by hash of three bytes: the last position + 1 that had them
    uint32_t adlerA = 1;
    uint32_t adlerB = 0;
    uint64_t bitBuffer = 0;
    int bitCount = 0;
    std::vector<uint8_t> png;
};

}  // namespace Engine
