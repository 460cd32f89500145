#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string_view>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PlatformServices.h"
#include "platform/headless/RecordingPlatformServices.h"
#include "tests/NativeOnly.h"
#include "tests/PersistenceTestSupport.h"

namespace Engine {
namespace {

using Testing::FileBytes;
using Testing::TempFolder;

// The lines reported through Log while it lives.
struct ReportedLines {
    // Declared before the sink because members are destroyed in reverse order: the sink goes
    // first, so it cannot write to a vector that is already gone.
    std::vector<std::string> lines;
    // The callback holds this object's address, so an instance has to stay where it was made; a
    // copy or move would leave the callback pointing at the old one.
    Log::ScopedSink sink{[this](std::string_view line) { lines.emplace_back(line); }};
};

// Shifts of 24, 16, 8 and 0 bring one byte at a time to the bottom, and the cast drops the rest:
// 0x01020304 is appended as 01 02 03 04.
void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The bitwise CRC-32 that PNG chunks carry, lowest bit first. It starts from all ones and is
// inverted at the end; leaving out either step gives a checksum that does not match the format.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out was 1, without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, which is why typeStart is taken after the length is written. Empty data
// still makes a complete chunk of 12 bytes.
void AppendChunk(std::vector<uint8_t>& png, const char type[5], const std::vector<uint8_t>& data) {
    AppendBigEndian32(png, static_cast<uint32_t>(data.size()));
    size_t typeStart = png.size();
    // Four characters are copied, not five: the array's last element is the string's terminating
    // zero, which does not belong in the file.
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    AppendBigEndian32(png, Crc32(png.data() + typeStart, png.size() - typeStart));
}

// A zlib stream of stored blocks: valid without a compressor of our own.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data) {
    // The two-byte zlib header. Read as one big-endian number it must be a multiple of 31, and
    // 0x7801 is 30721, or 31 * 991.
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    // The body runs at least once, so empty data still yields one final block of length zero; a
    // stream without a final block would be incomplete.
    do {
        // A stored block has a 16-bit length, so longer data is split: 70000 bytes become blocks
        // of 65535 and 4465.
        size_t length = std::min<size_t>(data.size() - offset, 0xffff);
        bool last = offset + length == data.size();
        // The lowest bit marks the final block and the next two, both zero, say that it is stored.
        // The remaining bits are padding, since a stored block's length starts on a byte boundary.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        // The length is followed by its complement, low byte first in both: a length of 3 is
        // written as 03 00 fc ff. An inflater rejects the block if the two disagree.
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<long>(offset),
                   data.begin() + static_cast<long>(offset + length));
        offset += length;
    } while (offset < data.size());
    // The Adler-32 checksum of the uncompressed data. The first sum starts at 1 and the second
    // adds up the first's values, both modulo 65521. For the bytes 0, 1, 2, 3 they end at 7 and
    // 14, giving 0x000e0007. Unlike the block lengths it is stored big-endian.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian32(out, b << 16 | a);
    return out;
}

// A PNG from raw samples (one pixel after another, 16-bit samples big-endian), every row with
// filter 0, in Adam7 order when interlaced.
struct PngLayout {
    uint32_t width;
    uint32_t height;
    uint8_t bitDepth;
    uint8_t colorType;  // 0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA
    bool interlaced;
    std::vector<uint8_t> samples;
    // Three bytes, red, green and blue, for each entry; left empty, no PLTE chunk is written.
    std::vector<uint8_t> palette;
    // For a palette image, one alpha byte per entry counted from entry 0. Entries past its end
    // stay opaque, so it may be shorter than the palette.
    std::vector<uint8_t> transparency;
};

// The table is indexed by colour type, with zeros at 1 and 5, which PNG does not define. The
// layout must use a type up to 6 and a depth of 8 or 16: gray and alpha at 16 bits is 2 * 16 / 8 =
// 4 bytes, but a 1-bit gray would round down to 0.
size_t BytesPerPixel(const PngLayout& layout) {
    static constexpr int Channels[] = {1, 0, 3, 1, 2, 0, 4};
    return static_cast<size_t>(Channels[layout.colorType] * layout.bitDepth / 8);
}

// Produces the bytes a decoder expects after inflating: for each pass, its rows from top to
// bottom, each led by a filter byte. A plain image is treated as a single pass that visits all
// pixels, so both kinds share one loop. The samples must cover the full width and height.
std::vector<uint8_t> ScanlineData(const PngLayout& layout) {
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    static constexpr Pass Adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr Pass Whole[] = {{0, 0, 1, 1}};
    size_t pixelBytes = BytesPerPixel(layout);
    std::vector<uint8_t> raw;
    // The two tables have different array types, so both are turned into spans to give the
    // conditional one common type.
    for (const Pass& pass : layout.interlaced ? std::span<const Pass>(Adam7) : std::span<const Pass>(Whole)) {
        for (uint32_t y = pass.y0; y < layout.height; y += pass.dy) {
            // A pass that starts right of the image has no pixels and must add no filter bytes
            // either. In an image 1 wide and 2 high only the first and last passes write a row;
            // stray filter bytes from the others would shift all data after them.
            if (pass.x0 >= layout.width) {
                break;
            }
            raw.push_back(0);
            for (uint32_t x = pass.x0; x < layout.width; x += pass.dx) {
                auto first = layout.samples.begin() + static_cast<long>((y * layout.width + x) * pixelBytes);
                raw.insert(raw.end(), first, first + static_cast<long>(pixelBytes));
            }
        }
    }
    return raw;
}

// The signature and the IHDR chunk, always 33 bytes: 8 for the signature and 25 for the chunk. The
// fixed size lets a test lay this over the start of another PNG.
std::vector<uint8_t> PngHeaderOnly(const PngLayout& layout) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian32(header, layout.width);
    AppendBigEndian32(header, layout.height);
    // Five single bytes end the header: depth, colour type, compression method, filter method and
    // interlacing. Zero is the only compression and filter method that PNG defines.
    header.insert(header.end(), {layout.bitDepth, layout.colorType, 0, 0, static_cast<uint8_t>(layout.interlaced)});
    AppendChunk(png, "IHDR", header);
    return png;
}

// Takes the compressed data separately from the layout, so a test can pair a header with pixel
// data that does not fit it. The order matters: PNG wants the palette before its transparency, and
// both before the pixel data.
std::vector<uint8_t> EncodePng(const PngLayout& layout, const std::vector<uint8_t>& idat) {
    std::vector<uint8_t> png = PngHeaderOnly(layout);
    if (!layout.palette.empty()) {
        AppendChunk(png, "PLTE", layout.palette);
    }
    if (!layout.transparency.empty()) {
        AppendChunk(png, "tRNS", layout.transparency);
    }
    AppendChunk(png, "IDAT", idat);
    AppendChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> EncodePng(const PngLayout& layout) { return EncodePng(layout, StoredZlib(ScanlineData(layout))); }

// Every channel differs between neighbours, and alpha covers the full range.
std::vector<uint8_t> PatternPixels(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256. The first pixel comes out as 0, 0, 255 with alpha 0, so a
            // round trip that drops or premultiplies the colour of transparent pixels is noticed.
            rgba.push_back(static_cast<uint8_t>(x * 37 + y * 11));
            rgba.push_back(static_cast<uint8_t>(x * 5 + y * 71));
            rgba.push_back(static_cast<uint8_t>(255 - x * 13));
            // Because 29 is odd, 256 pixels in a row get 256 different alpha values before any
            // repeats; a 16x16 image therefore has each value exactly once.
            rgba.push_back(static_cast<uint8_t>((x + y * width) * 29));
        }
    }
    return rgba;
}

// Returns nothing for a missing or empty file without calling DecodeImage, which would report a
// line of its own for empty input.
std::optional<Texture> ReadPng(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return DecodeImage(bytes);
}

class ImageTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(folder.Valid()); }
    TempFolder folder;
};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndLeavesNoTempFile) {
    struct Size {
        int width;
        int height;
    };
    // Wide and tall shapes catch swapped sides. All sizes use the same path, so from the second on
    // the write also replaces an earlier file.
    for (Size size : {Size{1, 1}, Size{7, 5}, Size{64, 3}, Size{3, 64}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::string path = folder.File("shot.png");
        std::vector<uint8_t> pixels = PatternPixels(size.width, size.height);
        ASSERT_TRUE(WritePngFile(path, size.width, size.height, pixels.data()));
        // Comparing the complete listing, not just looking for the image, is what shows that no
        // temporary file stayed behind.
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
    // The writer hands its output to the callback, which appends it to the vector passed as
    // context. A row is 2 pixels of 3 bytes, hence the stride of 6; a result of 0 means failure.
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
    // Makes sure the slices below stay inside the file. The cut at 20 bytes falls after the
    // signature, chunk length, chunk type and width, so the height is missing.
    ASSERT_GT(valid.size(), 64u);

    const std::vector<uint8_t> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    struct BadInput {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Other image formats stand beside the damaged PNGs because they must be refused in the same
    // way: only PNG is accepted.
    const BadInput cases[] = {
        {"no bytes", {}},
        {"random bytes", Testing::PseudoRandomBytes(512, 7)},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"signature only", pngSignature},
        {"truncated png", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
        {"png cut inside its header", std::vector<uint8_t>(valid.begin(), valid.begin() + 20)},
        {"jpeg", {0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xff, 0xdb,
                  0, 0x43, 0, 8, 6, 6, 7, 6, 5, 8, 7, 7, 7, 9, 9, 0xff, 0xd9}},
        {"pnm with a huge size", {'P', '6', '\n', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', ' ', '2', '\n',
                                  '2', '5', '5', '\n', 0, 0, 0}},
        {"bmp", {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0,
                 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, 1,
                 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'}},
        {"png whose first pixel data chunk is empty", [] {
             PngLayout layout{1, 1, 8, 0, false, {9}, {}, {}};
             std::vector<uint8_t> png = PngHeaderOnly(layout);
             AppendChunk(png, "IDAT", {});
             AppendChunk(png, "IDAT", StoredZlib(ScanlineData(layout)));
             AppendChunk(png, "IEND", {});
             return png;
         }()},
        {"png chunks behind another signature", [&] {
             std::vector<uint8_t> bytes = valid;
             // Only the signature changes and the chunks stay intact, so nothing but a check of
             // the signature itself can refuse this input.
             bytes[1] = 'J';
             return bytes;
         }()},
    };
    for (const BadInput& input : cases) {
        SCOPED_TRACE(input.name);
        // A new recorder for each case keeps the count to the lines of that one call.
        ReportedLines reported;
        EXPECT_FALSE(DecodeImage(input.bytes).has_value());
        EXPECT_EQ(reported.lines.size(), 1u);
    }
}

TEST(DecodeImageTest, EveryKindOfPngComesOutAsRgba8) {
    struct Case {
        const char* name;
        PngLayout layout;
        std::vector<uint8_t> rgba;
    };
    // The 16-bit values tell keeping the high byte from rounding: 0xff00 must give 0xff and 0x00ff
    // must give 0, where scaling to the nearest value would give 254 and 1. The 9x7 image puts
    // pixels in all seven interlace passes, while the one 1 wide leaves most of them empty.
    const Case cases[] = {
        {"gray", {3, 1, 8, 0, false, {0, 128, 255}, {}, {}}, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"16-bit gray and alpha, high byte kept",
         {2, 1, 16, 4, false, {0x12, 0x34, 0xab, 0xcd, 0xff, 0x00, 0x00, 0xff}, {}, {}},
         {0x12, 0x12, 0x12, 0xab, 0xff, 0xff, 0xff, 0x00}},
        {"palette with transparency", {2, 1, 8, 3, false, {1, 0}, {255, 0, 0, 0, 0, 255}, {128}},
         {0, 0, 255, 255, 255, 0, 0, 128}},
        {"rgba", {2, 1, 8, 6, false, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"interlaced rgba", {9, 7, 8, 6, true, PatternPixels(9, 7), {}, {}}, PatternPixels(9, 7)},
        {"interlaced 16-bit rgb", {1, 2, 16, 2, true, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {}, {}},
         {1, 2, 3, 255, 4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Texture> texture = DecodeImage(EncodePng(c.layout));
        ASSERT_TRUE(texture.has_value());
        EXPECT_EQ(texture->width, static_cast<int>(c.layout.width));
        EXPECT_EQ(texture->height, static_cast<int>(c.layout.height));
        EXPECT_EQ(texture->rgba, c.rgba);
    }
}

TEST(DecodeImageTest, ImagesOutsideTheSideBoundAreRefusedFromTheirHeader) {
    struct Case {
        uint32_t width;
        uint32_t height;
        const char* size;
    };
    // The first is a 55-byte file that would otherwise decode to 900 MB of pixels.
    const Case cases[] = {
        {4106, 55568, "4106x55568"}, {MaxImageSide + 1, 1, "4097x1"}, {1, MaxImageSide + 1, "1x4097"},
        {0, 16, "0x16"},             {0xffffffffu, 1, "4294967295x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Four bytes of pixel data are far too few for the larger sizes: an RGB row 4097 wide
        // needs 12292 with its filter byte. The refusal must name the size, so it has to come from
        // the header and not from the short data.
        std::vector<uint8_t> png = EncodePng({c.width, c.height, 8, 2, false, {}, {}, {}}, StoredZlib({0, 1, 2, 3}));
        ReportedLines reported;
        EXPECT_FALSE(DecodeImage(png).has_value());
        ASSERT_EQ(reported.lines.size(), 1u);
        // The size must appear as the file states it. The largest width has to read 4294967295,
        // which a conversion to a signed int would turn into -1.
        EXPECT_NE(reported.lines[0].find(c.size), std::string::npos) << reported.lines[0];
    }

    // The bound itself is allowed.
    PngLayout widest{MaxImageSide, 1, 8, 0, false, std::vector<uint8_t>(MaxImageSide, 7), {}, {}};
    // One gray row at the full width is only 4097 bytes before compression, so the bound is tested
    // without a large image.
    std::optional<Texture> texture = DecodeImage(EncodePng(widest));
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->width, MaxImageSide);
}

TEST(DecodeImageTest, PixelDataFarBeyondItsHeaderIsRefusedNotInflated) {
    // A megabyte of pixels compressed to a few kilobytes, behind a header claiming 16x16.
    std::vector<uint8_t> black(1024 * 256 * 4, 0);
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    ASSERT_NE(stbi_write_png_to_func(append, &png, 1024, 256, 4, black.data(), 1024 * 4), 0);
    // Confirms that the input really is small while its pixels are not; otherwise the test would
    // not show that inflating was avoided.
    ASSERT_LT(png.size(), 64u * 1024);
    std::vector<uint8_t> smallHeader = PngHeaderOnly({16, 16, 8, 6, false, {}, {}, {}});
    // Works because the IHDR chunk directly follows the signature and has a fixed length: exactly
    // 33 bytes are replaced, checksum included. The header now promises 16 * 65 = 1040 bytes of
    // rows, while the stream holds 256 * 4097 = 1048832.
    std::copy(smallHeader.begin(), smallHeader.end(), png.begin());

    ReportedLines reported;
    EXPECT_FALSE(DecodeImage(png).has_value());
    EXPECT_EQ(reported.lines.size(), 1u);
}

TEST_F(ImageTest, UnreadableFilesReadAsEmpty) {
    std::string emptyFile = folder.File("empty.bin");
    Testing::WriteBytes(emptyFile, {});
    struct Unreadable {
        const char* name;
        std::string path;
        // Separates absence from failure: a missing or empty file gives no bytes quietly, while a
        // path that cannot be read as a file must be reported.
        size_t expectedLines;
    };
    const Unreadable cases[] = {
        {"missing file, which is normal", folder.File("missing.png"), 0},
        {"empty file", emptyFile, 0},
        {"a folder", folder.Path(), 1},
    };
    for (const Unreadable& input : cases) {
        SCOPED_TRACE(input.name);
        ReportedLines reported;
        EXPECT_TRUE(ReadFileBytes(input.path).empty());
        EXPECT_EQ(reported.lines.size(), input.expectedLines);
    }
}

// A device, a FIFO or a huge file put where an image is read used to grow memory to gigabytes,
// hang, or be read whole before it was refused.
TEST_F(ImageTest, OnlyARegularFileOfBoundedSizeIsRead) {
    SKIP_UNDER_NODE("FIFOs and file permissions");
    std::string device = folder.File("device.png");
    std::filesystem::create_symlink("/dev/zero", device);
    std::string fifo = folder.File("fifo.png");
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = folder.File("huge.png");
    // The file starts with a valid signature, so its size is the only reason to refuse it.
    Testing::WriteBytes(huge, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    std::filesystem::resize_file(huge, uint64_t{1536} << 20);  // sparse: no disk is used
    std::string atTheBound = folder.File("bound.png");
    Testing::WriteBytes(atTheBound, {1});
    // One byte past the limit, to pin the comparison at its edge.
    std::filesystem::resize_file(atTheBound, MaxImageFileBytes + 1);
    struct Refused {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Refused cases[] = {
        {"a link to /dev/zero", device, "a device"},
        {"a FIFO without a writer", fifo, "a FIFO"},
        {"a file of 1.5 GB", huge, "larger than"},
        {"a byte over the bound", atTheBound, "larger than"},
    };
    for (const Refused& input : cases) {
        SCOPED_TRACE(input.name);
        ReportedLines reported;
        EXPECT_TRUE(ReadFileBytes(input.path).empty());
        EXPECT_FALSE(ReadImageFile(input.path).has_value());
        // One line from each of the two calls. ReadImageFile must therefore stop after the refusal
        // and not add a second line about empty image data.
        ASSERT_EQ(reported.lines.size(), 2u);
        EXPECT_NE(reported.lines[0].find(input.reason), std::string::npos) << reported.lines[0];
    }
}

// Another local user could plant a link under the name the temporary file would take, or under
// the image's own name, in a shared folder: the write goes to a file of its own, never through
// the link, and replaces the link rather than the file it points at.
TEST_F(ImageTest, AWriteNeverGoesThroughALinkPlantedInTheFolder) {
    std::string victim = folder.File("players-notes.txt");
    const std::vector<uint8_t> notes = {'k', 'e', 'e', 'p'};
    Testing::WriteBytes(victim, notes);
    std::string path = folder.File("screenshot.png");
    // Links are planted under both names before the write: a temporary name built from this
    // process's id, and the final name.
    std::filesystem::create_symlink(victim, path + ".tmp-" + std::to_string(getpid()));
    std::filesystem::create_symlink(victim, path);
    std::vector<uint8_t> pixels = PatternPixels(4, 4);
    ASSERT_TRUE(WritePngFile(path, 4, 4, pixels.data()));
    EXPECT_EQ(FileBytes(victim), notes);
    // is_symlink looks at the path itself and does not follow it, so this shows that the link was
    // replaced by a file.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    std::optional<Texture> texture = ReadImageFile(path);
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->rgba, pixels);
}

TEST_F(ImageTest, ReadFileBytesReadsLargeFilesWhole) {
    std::vector<uint8_t> bytes = Testing::PseudoRandomBytes(300'000, 3);
    std::string path = folder.File("large.bin");
    Testing::WriteBytes(path, bytes);
    // Random content makes a lost, repeated or misplaced block show up as a difference, which
    // uniform bytes would hide.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(ImageTest, WriteReplacesAnExistingFile) {
    std::string path = folder.File("shot.png");
    // Four red pixels, then three blue ones in another shape, so that anything left of the first
    // image shows in the size or the colours.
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
        // Borrowed from the vector above, which must outlive the cases. It holds just 4x4 pixels,
        // so the oversized cases have to be refused before any pixel is read.
        const uint8_t* rgba;
    };
    // At 65536 by 65536 the pixel count is 2 to the power of 32, which wraps to 0 in 32-bit
    // arithmetic; a size check on such a product would let it through.
    const BadWrite cases[] = {
        {"zero width", folder.File("a.png"), 0, 4, pixels.data()},
        {"negative height", folder.File("a.png"), 4, -1, pixels.data()},
        {"huge size", folder.File("a.png"), 1 << 16, 1 << 16, pixels.data()},
        {"wider than the bound", folder.File("a.png"), MaxImageSide + 1, 1, pixels.data()},
        {"taller than the bound", folder.File("a.png"), 1, MaxImageSide + 1, pixels.data()},
        {"no pixels", folder.File("a.png"), 4, 4, nullptr},
        {"missing folder", folder.File("missing/a.png"), 4, 4, pixels.data()},
    };
    for (const BadWrite& write : cases) {
        SCOPED_TRACE(write.name);
        ReportedLines reported;
        EXPECT_FALSE(WritePngFile(write.path, write.width, write.height, write.rgba));
        EXPECT_EQ(reported.lines.size(), 1u);
        EXPECT_TRUE(folder.FileNames().empty());
    }
}

TEST(TextureTest, EmptyUnlessItHasSizeAndPixels) {
    EXPECT_TRUE(Texture{}.Empty());
    // Pixels without a width, then a size without pixels: either one alone must count as empty.
    // The extra parentheses keep the macro from splitting at the commas inside the braces.
    EXPECT_TRUE((Texture{0, 1, {1, 2, 3, 4}}.Empty()));
    EXPECT_TRUE((Texture{1, 1, {}}.Empty()));
    EXPECT_FALSE((Texture{1, 1, {1, 2, 3, 4}}.Empty()));
}

TEST(RecordingPlatformServicesTest, RecordersKeepRequestsInOrder) {
    Headless::RecordingUrlOpener opener;
    Headless::RecordingShareSheet sheet;
    // Requests go in through the platform interfaces, as a caller would make them, and are read
    // back from the recorders' own fields.
    UrlOpener& asOpener = opener;
    ShareSheet& asSheet = sheet;

    asOpener.OpenUrl("https://example.invalid/privacy");
    asOpener.OpenUrl("https://example.invalid/more");
    asSheet.Share("Best run", "I rolled 120 m", {"/tmp/a.png"});
    // An empty request must still be recorded, as the count of two below confirms.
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

    // The file is read straight afterwards, so this capture has to be finished when the call
    // returns.
    asCapture.CaptureToFile(path);
    EXPECT_EQ(capture.CaptureCount(), 1);
    std::optional<Texture> texture = ReadPng(path);
    ASSERT_TRUE(texture.has_value());
    ASSERT_EQ(texture->width, 16);
    ASSERT_EQ(texture->height, 9);

    auto pixel = [&](int x, int y) {
        // Rows follow one another at four bytes a pixel: in this 16x9 image the pixel at (15, 8)
        // starts at (8 * 16 + 15) * 4 = 572, the last four of 576 bytes.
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
    // Created only after the successful captures, so the single line counted belongs to the
    // failing one.
    ReportedLines reported;
    asCapture.CaptureToFile(folder.File("missing/capture.png"));
    EXPECT_EQ(reported.lines.size(), 1u);
    // A capture that could not be written leaves the count as it was.
    EXPECT_EQ(capture.CaptureCount(), 2);
}

}  // namespace
}  // namespace Engine
