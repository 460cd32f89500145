#include "engine/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {

// Keeps every size stb computes from width and height inside an int.
constexpr int64_t MaxPixelBytes = int64_t{1} << 28;

bool ValidImageSize(int width, int height) {
    return width > 0 && height > 0 && int64_t{width} * height * 4 <= MaxPixelBytes;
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
    std::fprintf(stderr, "Rollway: cannot write '%s': %s\n", path.c_str(), error.message().c_str());
    std::filesystem::remove(tempPath, error);
    return false;
}

}  // namespace

bool Texture::Empty() const { return width <= 0 || height <= 0 || rgba.empty(); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (errno != ENOENT) {
            std::fprintf(stderr, "Rollway: cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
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
        std::fprintf(stderr, "Rollway: cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
        bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaTopDown) {
    if (!ValidImageSize(width, height) || rgbaTopDown == nullptr) {
        std::fprintf(stderr, "Rollway: cannot write '%s': bad image %dx%d%s\n", path.c_str(), width, height,
                     rgbaTopDown == nullptr ? " without pixels" : "");
        return false;
    }
    std::vector<uint8_t> png = EncodePng(width, height, rgbaTopDown);
    if (png.empty()) {
        std::fprintf(stderr, "Rollway: cannot write '%s': PNG encoding failed\n", path.c_str());
        return false;
    }
    return WriteFileAtomically(path, png);
}

std::optional<Texture> DecodeImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        std::fprintf(stderr, "Rollway: cannot decode an image of %zu bytes\n", bytes.size());
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channelsInFile, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "Rollway: cannot decode an image of %zu bytes: %s\n", bytes.size(),
                     stbi_failure_reason());
        return std::nullopt;
    }
    Texture texture;
    texture.width = width;
    texture.height = height;
    texture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

}  // namespace Engine
