/*
 * Round-trips generated images through the PNG encoder and the project's own image decoder,
 * comparing pixels exactly. Encoding is incremental: Start accepts the pixels, Step is called with
 * a byte budget until it returns true, or Finish runs the rest in one call, and Png then holds the
 * file. EncodeInSteps drives that loop and counts its steps, so the tests can vary the budget and
 * check that the output does not change. The remaining tests cover row flipping with forced
 * opacity, refused input and reuse of the output buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Image.h"
#include "engine/PngEncoder.h"

namespace {

// A game-like frame: a vertical gradient, flat blocks, and a noisy patch that defeats matching.
std::vector<uint8_t> Frame(int width, int height) {
    // The buffer holds four bytes per pixel, rows top first with no padding. The result depends on
    // the size alone, so a test can call this again to get the expected pixels instead of keeping
    // a copy.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Unsigned arithmetic wraps by definition, which keeps the sequence the same on every
            // platform. The bytes used below come from the upper half because the low bits of such
            // a generator repeat quickly.
            noise = noise * 1103515245u + 12345u;
            // Integer division leaves no noisy patch when either side is under 4, as in the 1x1
            // and 3x2 cases; at 540x960 it covers 135 by 240 pixels.
            bool noisy = x < width / 4 && y < height / 4;
            bool block = (x / 16 + y / 16) % 3 == 0;
            pixel[0] = noisy ? static_cast<uint8_t>(noise >> 16) : static_cast<uint8_t>(y * 255 / height);
            pixel[1] = block ? 200 : static_cast<uint8_t>(x);
            pixel[2] = noisy ? static_cast<uint8_t>(noise >> 24) : 90;
            // Alpha varies between 253 and 255, so a decoder or encoder that dropped it would fail
            // the exact comparison.
            pixel[3] = static_cast<uint8_t>(255 - (x + y) % 3);
        }
    }
    return rgba;
}

std::vector<uint8_t> EncodeInSteps(int width, int height, size_t budget, int* steps = nullptr) {
    Engine::PngEncoder encoder;
    std::vector<uint8_t> pixels = Frame(width, height);
    EXPECT_TRUE(encoder.Start(width, height, pixels));
    // Starts at 1 because the Step call that returns true ends the loop without reaching the
    // increment.
    int count = 1;
    while (!encoder.Step(budget)) {
        EXPECT_TRUE(encoder.Busy());
        ++count;
    }
    EXPECT_FALSE(encoder.Busy());
    if (steps != nullptr) {
        *steps = count;
    }
    return encoder.Png();
}

TEST(PngEncoderTest, EncodesFilesThePngReaderDecodesToTheSamePixels) {
    struct Case {
        int width;
        int height;
        size_t budget;
    };
    // The budgets run from a single byte per step to SIZE_MAX, which puts the whole image in one
    // step.
    const Case cases[] = {{1, 1, 1}, {3, 2, 5}, {17, 9, 1000}, {540, 960, 256 * 1024}, {300, 200, SIZE_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in slices of " +
                     std::to_string(c.budget));
        std::vector<uint8_t> png = EncodeInSteps(c.width, c.height, c.budget);
        std::optional<Engine::Texture> decoded = Engine::DecodeImage(png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        EXPECT_TRUE(decoded->rgba == Frame(c.width, c.height));
    }
}

TEST(PngEncoderTest, SlicesOnlySpreadTheWorkAndTheFileIsTheSame) {
    int manySteps = 0;
    int oneStep = 0;
    // At 65,536 bytes a step, 31 steps cover 2,031,616 bytes and a 32nd takes the last 42,944.
    std::vector<uint8_t> sliced = EncodeInSteps(540, 960, 64 * 1024, &manySteps);
    std::vector<uint8_t> whole = EncodeInSteps(540, 960, SIZE_MAX, &oneStep);
    EXPECT_EQ(oneStep, 1);
    // 540x960 is 2,074,560 bytes once each row has its filter byte.
    EXPECT_EQ(manySteps, 32);
    EXPECT_TRUE(sliced == whole);
    // A frame of flat colours and gradients packs well below its raw size.
    EXPECT_LT(whole.size(), 540u * 960u * 4u / 3u);
}

TEST(PngEncoderTest, ABottomFirstReadBackIsWrittenTopFirstAndOpaque) {
    constexpr int Width = 37;
    constexpr int Height = 21;
    std::vector<uint8_t> frame = Frame(Width, Height);
    std::vector<uint8_t> readBack(frame.size());
    size_t stride = Width * 4;
    for (size_t row = 0; row < Height; ++row) {
        // Row 0 lands in row 20 and row 20 in row 0, giving the bottom-first order the encoder is
        // told to expect.
        std::copy_n(frame.data() + row * stride, stride, readBack.data() + (Height - 1 - row) * stride);
    }
    Engine::PngEncoder encoder;
    ASSERT_TRUE(encoder.Start(Width, Height, readBack, {.bottomRowFirst = true, .opaque = true}));
    encoder.Finish();
    std::optional<Engine::Texture> decoded = Engine::DecodeImage(encoder.Png());
    ASSERT_TRUE(decoded.has_value());
    // Alpha is the fourth byte of each pixel, so the expected frame becomes opaque by setting
    // bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < frame.size(); i += 4) {
        frame[i] = 255;
    }
    EXPECT_TRUE(decoded->rgba == frame);
}

TEST(PngEncoderTest, RefusesImagesOutsideTheSideBoundAndPixelsOfTheWrongCount) {
    struct Case {
        int width;
        int height;
        size_t bytes;
    };
    // The oversized case has the right byte count for its sides, so the side bound is what refuses
    // it; the last is one byte short of the 64 that 4x4 needs.
    const Case cases[] = {{0, 10, 0}, {10, -1, 0}, {Engine::MaxImageSide + 1, 1, (Engine::MaxImageSide + 1) * 4u}, {4, 4, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Engine::PngEncoder encoder;
        std::vector<uint8_t> pixels(c.bytes, 7);
        EXPECT_FALSE(encoder.Start(c.width, c.height, pixels));
        EXPECT_FALSE(encoder.Busy());
        EXPECT_EQ(pixels.size(), c.bytes) << "the pixels stay with the caller";
        // With nothing started, Step reports completion, so a loop that waits for true ends at
        // once.
        EXPECT_TRUE(encoder.Step(100));
        EXPECT_TRUE(encoder.Png().empty());
    }
}

TEST(PngEncoderTest, ASecondImageReusesTheRoomOfTheFirst) {
    Engine::PngEncoder encoder;
    std::vector<uint8_t> pixels = Frame(64, 64);
    ASSERT_TRUE(encoder.Start(64, 64, pixels));
    encoder.Finish();
    // Kept for comparing addresses: an equal pointer after the second, identical image shows the
    // output was not moved to a new allocation.
    const uint8_t* room = encoder.Png().data();
    std::vector<uint8_t> again = Frame(64, 64);
    ASSERT_TRUE(encoder.Start(64, 64, again));
    encoder.Finish();
    EXPECT_EQ(encoder.Png().data(), room);
    EXPECT_TRUE(Engine::DecodeImage(encoder.Png()).has_value());
}

}  // namespace
