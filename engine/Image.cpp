#include "engine/Image.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace Engine {
namespace {

// The one decode running on this thread, reached by stb through its allocation hooks: a block
// larger than largestBlock is refused (a zlib bomb or a lying chunk length fails instead of
// taking gigabytes), and the first block of exactly the texture's size is the texture's own
// storage, so an RGBA8 image is decoded in place instead of copied afterwards.
struct DecodeArena {
    size_t largestBlock = 0;
    std::vector<uint8_t>* pixels = nullptr;
    size_t pixelBytes = 0;
    bool pixelsLent = false;
};

thread_local DecodeArena* activeArena = nullptr;

bool IsLentPixels(const void* block) {
    return activeArena != nullptr && activeArena->pixelsLent && block == activeArena->pixels->data();
}

void* DecoderMalloc(size_t size) {
    DecodeArena* arena = activeArena;
    if (arena == nullptr || size > arena->largestBlock) {
        return nullptr;
    }
    if (size == arena->pixelBytes && !arena->pixelsLent) {
        arena->pixels->resize(size);
        arena->pixelsLent = true;
        return arena->pixels->data();
    }
    return std::malloc(size);
}

void DecoderFree(void* block) {
    if (IsLentPixels(block)) {
        activeArena->pixelsLent = false;
        return;
    }
    std::free(block);
}

void* DecoderRealloc(void* block, size_t size) {
    if (activeArena == nullptr || size > activeArena->largestBlock) {
        return nullptr;
    }
    if (!IsLentPixels(block)) {
        return std::realloc(block, size);
    }
    void* moved = std::malloc(size);
    if (moved != nullptr) {
        std::memcpy(moved, block, std::min(size, activeArena->pixelBytes));
        activeArena->pixelsLent = false;
    }
    return moved;
}

}  // namespace
}  // namespace Engine

// PNG only: the other formats' decoders are where stb's known memory faults live, and the game
// writes and reads nothing else.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS Engine::MaxImageSide
#define STBI_MALLOC(size) Engine::DecoderMalloc(size)
#define STBI_REALLOC(block, size) Engine::DecoderRealloc(block, size)
#define STBI_FREE(block) Engine::DecoderFree(block)
#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine {

namespace {

bool ValidImageSize(int width, int height) {
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide;
}

void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgbaTopDown) {
    std::vector<uint8_t> png;
    if (stbi_write_png_to_func(AppendToVector, &png, width, height, 4, rgbaTopDown, width * 4) == 0) {
        png.clear();
    }
    return png;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteAndSync(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return LastError();
    }
    // Synced before the rename, so a crash cannot leave the new name on unwritten data.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                   fsync(fileno(file)) == 0;
    std::error_code error = written ? std::error_code{} : LastError();
    if (std::fclose(file) != 0 && !error) {
        error = LastError();
    }
    return error;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tempPath = path + ".tmp-" + std::to_string(getpid());
    std::error_code error = WriteAndSync(tempPath, bytes);
    if (!error) {
        std::filesystem::rename(tempPath, path, error);
    }
    if (!error) {
        return true;
    }
    Log::Warn("cannot write '%s': %s", path.c_str(), error.message().c_str());
    std::filesystem::remove(tempPath, error);
    return false;
}

struct PngSize {
    int width;
    int height;
};

uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

// The size from the header chunk, read before any decoding so an oversized image costs nothing.
std::optional<PngSize> ReadPngSize(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t HeaderChunk[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    constexpr size_t HeaderEnd = sizeof Signature + sizeof HeaderChunk + 8;
    if (bytes.size() < sizeof Signature || std::memcmp(bytes.data(), Signature, sizeof Signature) != 0) {
        Log::Warn("cannot decode an image of %zu bytes: not a PNG file", bytes.size());
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        Log::Warn("cannot decode a PNG image of %zu bytes: the file is too large", bytes.size());
        return std::nullopt;
    }
    if (bytes.size() < HeaderEnd ||
        std::memcmp(bytes.data() + sizeof Signature, HeaderChunk, sizeof HeaderChunk) != 0) {
        Log::Warn("cannot decode a PNG image of %zu bytes: no valid header", bytes.size());
        return std::nullopt;
    }
    uint32_t width = ReadBigEndian32(bytes.data() + 16);
    uint32_t height = ReadBigEndian32(bytes.data() + 20);
    if (width == 0 || height == 0 || width > uint32_t{MaxImageSide} || height > uint32_t{MaxImageSide}) {
        Log::Warn("cannot decode a PNG image of %ux%u: larger than %dx%d or empty", width, height, MaxImageSide,
                  MaxImageSide);
        return std::nullopt;
    }
    return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

// stb copies from a null buffer (undefined behaviour) when the first pixel data chunk is
// empty; no encoder writes one, so such a file is refused.
bool FirstPixelChunkIsEmpty(const std::vector<uint8_t>& bytes) {
    constexpr size_t ChunkOverhead = 12;  // length, type, checksum
    size_t offset = 8;
    while (offset + 8 <= bytes.size()) {
        uint32_t length = ReadBigEndian32(bytes.data() + offset);
        if (std::memcmp(bytes.data() + offset + 4, "IDAT", 4) == 0) {
            return length == 0;
        }
        offset += ChunkOverhead + length;
    }
    return false;
}

// Above what a real image of this size needs at any step: 8 bytes a pixel (16-bit RGBA), the
// filter byte of each row, twice over because stb doubles a growing buffer; and twice the file,
// which bounds the buffer stb gathers the compressed chunks in.
size_t LargestDecoderBlock(PngSize size, size_t fileBytes) {
    size_t rowBytes = 1 + static_cast<size_t>(size.width) * 8;
    size_t rawBytes = static_cast<size_t>(size.height) * rowBytes + 7 * rowBytes;
    return 2 * std::max(rawBytes, fileBytes) + 4096;
}

}  // namespace

bool Texture::Empty() const { return width <= 0 || height <= 0 || rgba.empty(); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (errno != ENOENT) {
            Log::Warn("cannot read '%s': %s", path.c_str(), std::strerror(errno));
        }
        return {};
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    if (std::ferror(file) != 0) {
        Log::Warn("cannot read '%s': %s", path.c_str(), std::strerror(errno));
        bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaTopDown) {
    if (!ValidImageSize(width, height) || rgbaTopDown == nullptr) {
        Log::Warn("cannot write '%s': bad image %dx%d%s", path.c_str(), width, height,
                  rgbaTopDown == nullptr ? " without pixels" : "");
        return false;
    }
    std::vector<uint8_t> png = EncodePng(width, height, rgbaTopDown);
    if (png.empty()) {
        Log::Warn("cannot write '%s': PNG encoding failed", path.c_str());
        return false;
    }
    return WriteEncodedPngFile(path, png);
}

bool WriteEncodedPngFile(const std::string& path, const std::vector<uint8_t>& png) { return WriteFileAtomically(path, png); }

std::optional<Texture> DecodeImage(const std::vector<uint8_t>& bytes) {
    std::optional<PngSize> size = ReadPngSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    if (FirstPixelChunkIsEmpty(bytes)) {
        Log::Warn("cannot decode a PNG image of %zu bytes: its first pixel data chunk is empty", bytes.size());
        return std::nullopt;
    }
    Texture texture;
    size_t pixelBytes = static_cast<size_t>(size->width) * static_cast<size_t>(size->height) * 4;
    DecodeArena arena{LargestDecoderBlock(*size, bytes.size()), &texture.rgba, pixelBytes, false};
    activeArena = &arena;
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channelsInFile, 4);
    bool inPlace = pixels != nullptr && pixels == texture.rgba.data();
    if (pixels != nullptr && !inPlace) {
        // A decode path that ends in a block of stb's own rather than the lent one.
        texture.rgba.assign(pixels, pixels + pixelBytes);
        stbi_image_free(pixels);
    }
    activeArena = nullptr;
    if (pixels == nullptr || width != size->width || height != size->height) {
        Log::Warn("cannot decode a PNG image of %zu bytes: %s", bytes.size(),
                  pixels == nullptr ? stbi_failure_reason() : "size differs from its header");
        return std::nullopt;
    }
    texture.width = width;
    texture.height = height;
    return texture;
}

}  // namespace Engine
