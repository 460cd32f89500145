#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "engine/Image.h"
#include "engine/PlatformServices.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "tests/PersistenceTestSupport.h"

namespace Engine {
namespace {

using Testing::FileBytes;
using Testing::Lines;
using Testing::StderrCapture;
using Testing::TempFolder;

// Every channel differs between neighbours, and alpha covers the full range.
std::vector<uint8_t> PatternPixels(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<uint8_t>(x * 37 + y * 11));
            rgba.push_back(static_cast<uint8_t>(x * 5 + y * 71));
            rgba.push_back(static_cast<uint8_t>(255 - x * 13));
            rgba.push_back(static_cast<uint8_t>((x + y * width) * 29));
        }
    }
    return rgba;
}

std::optional<Texture> ReadPng(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return DecodeImage(bytes);
}

class ImageTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Valid()); }
    TempFolder folder;
};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndLeavesNoTempFile) {
    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size{1, 1}, Size{7, 5}, Size{64, 3}, Size{3, 64}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::string path = folder.File("shot.png");
        std::vector<uint8_t> pixels = PatternPixels(size.width, size.height);
        ASSERT_TRUE(WritePngFile(path, size.width, size.height, pixels.data()));
        EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"shot.png"});

        std::optional<Texture> texture = ReadPng(path);
        ASSERT_TRUE(texture.has_value());
        EXPECT_FALSE(texture->Empty());
        EXPECT_EQ(texture->width, size.width);
        EXPECT_EQ(texture->height, size.height);
        EXPECT_EQ(texture->rgba, pixels);
    }
}

TEST(DecodeImageTest, ImagesWithoutAlphaComeOutAsOpaqueRgba) {
    // Encoded with three channels, as a PNG from elsewhere might be.
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    ASSERT_NE(stbi_write_png_to_func(append, &png, 2, 1, 3, rgb.data(), 6), 0);

    std::optional<Texture> texture = DecodeImage(png);
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->rgba, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST_F(ImageTest, BadBytesDecodeToNothingWithOneLine) {
    std::vector<uint8_t> pixels = PatternPixels(16, 16);
    std::string path = folder.File("valid.png");
    ASSERT_TRUE(WritePngFile(path, 16, 16, pixels.data()));
    std::vector<uint8_t> valid = FileBytes(path);
    ASSERT_GT(valid.size(), 64u);

    const std::vector<uint8_t> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    struct BadInput {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const BadInput cases[] = {
        {"no bytes", {}},
        {"random bytes", Testing::PseudoRandomBytes(512, 7)},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"signature only", pngSignature},
        {"truncated png", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
    };
    for (const BadInput& input : cases) {
        SCOPED_TRACE(input.name);
        StderrCapture capture;
        EXPECT_FALSE(DecodeImage(input.bytes).has_value());
        EXPECT_EQ(Lines(capture.Text()).size(), 1u);
    }
}

TEST_F(ImageTest, UnreadableFilesReadAsEmpty) {
    std::string emptyFile = folder.File("empty.bin");
    Testing::WriteBytes(emptyFile, {});
    struct Unreadable {
        const char* name;
        std::string path;
        size_t expectedLines;
    };
    const Unreadable cases[] = {
        {"missing file, which is normal", folder.File("missing.png"), 0},
        {"empty file", emptyFile, 0},
        {"a folder", folder.Path(), 1},
    };
    for (const Unreadable& input : cases) {
        SCOPED_TRACE(input.name);
        StderrCapture capture;
        EXPECT_TRUE(ReadFileBytes(input.path).empty());
        EXPECT_EQ(Lines(capture.Text()).size(), input.expectedLines);
    }
}

TEST_F(ImageTest, ReadFileBytesReadsLargeFilesWhole) {
    std::vector<uint8_t> bytes = Testing::PseudoRandomBytes(300'000, 3);
    std::string path = folder.File("large.bin");
    Testing::WriteBytes(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(ImageTest, WriteReplacesAnExistingFile) {
    std::string path = folder.File("shot.png");
    std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(WritePngFile(path, 2, 2, red.data()));
    ASSERT_TRUE(WritePngFile(path, 3, 1, blue.data()));
    std::optional<Texture> texture = ReadPng(path);
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 1);
    EXPECT_EQ(texture->rgba, blue);
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"shot.png"});
}

TEST_F(ImageTest, BadWritesFailWithOneLineAndLeaveNoFile) {
    std::vector<uint8_t> pixels = PatternPixels(4, 4);
    struct BadWrite {
        const char* name;
        std::string path;
        int width;
        int height;
        const uint8_t* rgba;
    };
    const BadWrite cases[] = {
        {"zero width", folder.File("a.png"), 0, 4, pixels.data()},
        {"negative height", folder.File("a.png"), 4, -1, pixels.data()},
        {"huge size", folder.File("a.png"), 1 << 16, 1 << 16, pixels.data()},
        {"no pixels", folder.File("a.png"), 4, 4, nullptr},
        {"missing folder", folder.File("missing/a.png"), 4, 4, pixels.data()},
    };
    for (const BadWrite& write : cases) {
        SCOPED_TRACE(write.name);
        StderrCapture capture;
        EXPECT_FALSE(WritePngFile(write.path, write.width, write.height, write.rgba));
        EXPECT_EQ(Lines(capture.Text()).size(), 1u);
        EXPECT_TRUE(folder.FileNames().empty());
    }
}

TEST(TextureTest, EmptyUnlessItHasSizeAndPixels) {
    EXPECT_TRUE(Texture{}.Empty());
    EXPECT_TRUE((Texture{0, 1, {1, 2, 3, 4}}.Empty()));
    EXPECT_TRUE((Texture{1, 1, {}}.Empty()));
    EXPECT_FALSE((Texture{1, 1, {1, 2, 3, 4}}.Empty()));
}

TEST(RecordingPlatformServicesTest, RecordersKeepRequestsInOrder) {
    Headless::RecordingUrlOpener opener;
    Headless::RecordingShareSheet sheet;
    UrlOpener& asOpener = opener;
    ShareSheet& asSheet = sheet;

    asOpener.OpenUrl("https://example.invalid/privacy");
    asOpener.OpenUrl("https://example.invalid/more");
    asSheet.Share("Best run", "I rolled 120 m", {"/tmp/a.png"});
    asSheet.Share("", "", {});

    EXPECT_EQ(opener.openedUrls,
              (std::vector<std::string>{"https://example.invalid/privacy", "https://example.invalid/more"}));
    ASSERT_EQ(sheet.shared.size(), 2u);
    EXPECT_EQ(sheet.shared[0].subject, "Best run");
    EXPECT_EQ(sheet.shared[0].text, "I rolled 120 m");
    EXPECT_EQ(sheet.shared[0].filePaths, std::vector<std::string>{"/tmp/a.png"});
    EXPECT_TRUE(sheet.shared[1].filePaths.empty());
}

TEST_F(ImageTest, VirtualCaptureWritesAVerticalGradientOfItsSize) {
    Headless::VirtualScreenCapture capture(16, 9);
    ScreenCapture& asCapture = capture;
    std::string path = folder.File("capture.png");

    asCapture.CaptureToFile(path);
    EXPECT_EQ(capture.CaptureCount(), 1);
    std::optional<Texture> texture = ReadPng(path);
    ASSERT_TRUE(texture.has_value());
    ASSERT_EQ(texture->width, 16);
    ASSERT_EQ(texture->height, 9);

    auto pixel = [&](int x, int y) {
        const uint8_t* p = &texture->rgba[static_cast<size_t>((y * texture->width + x) * 4)];
        return std::vector<uint8_t>(p, p + 4);
    };
    for (int y = 0; y < texture->height; ++y) {
        EXPECT_EQ(pixel(0, y)[3], 255);
        EXPECT_EQ(pixel(0, y), pixel(texture->width - 1, y)) << "row " << y << " is not one colour";
    }
    EXPECT_NE(pixel(0, 0), pixel(0, texture->height - 1));

    asCapture.CaptureToFile(path);
    EXPECT_EQ(capture.CaptureCount(), 2);
    StderrCapture errors;
    asCapture.CaptureToFile(folder.File("missing/capture.png"));
    EXPECT_EQ(Lines(errors.Text()).size(), 1u);
    EXPECT_EQ(capture.CaptureCount(), 2);
}

}  // namespace
}  // namespace Engine
