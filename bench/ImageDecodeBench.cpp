// Decoding the death screenshot: a full 1080x1920 RGBA frame as the game writes it, and the
// refusal of a file whose header claims more than the side bound, which must cost nothing.

#include <benchmark/benchmark.h>

#include <stb_image_write.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"

namespace {

constexpr int ShotWidth = 1080;
constexpr int ShotHeight = 1920;

// A sky gradient with some detail, so the file compresses like a real frame rather than a flat fill.
std::vector<uint8_t> ScreenshotPng() {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(ShotWidth) * ShotHeight * 4);
    for (int y = 0; y < ShotHeight; ++y) {
        for (int x = 0; x < ShotWidth; ++x) {
            rgba.push_back(static_cast<uint8_t>(40 + y * 150 / ShotHeight));
            rgba.push_back(static_cast<uint8_t>(90 + ((x / 24 + y / 24) % 2) * 60));
            rgba.push_back(static_cast<uint8_t>(200 - x * 80 / ShotWidth));
            rgba.push_back(255);
        }
    }
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(append, &png, ShotWidth, ShotHeight, 4, rgba.data(), ShotWidth * 4);
    return png;
}

void BM_DecodeScreenshot(benchmark::State& state) {
    const std::vector<uint8_t> png = ScreenshotPng();
    for (auto _ : state) {
        std::optional<Engine::Texture> texture = Engine::DecodeImage(png);
        benchmark::DoNotOptimize(texture);
        if (!texture) {
            state.SkipWithError("the screenshot did not decode");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ShotWidth * ShotHeight * 4);
    state.counters["file_kb"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_DecodeScreenshot)->Unit(benchmark::kMillisecond);

void BM_RefuseOversizedHeader(benchmark::State& state) {
    // The 55-byte file that claims 4106x55568 pixels.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H',
                                      'D', 'R', 0, 0, 0x10, 0x0a, 0, 0, 0xd9, 0x10, 8, 6, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 8, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0, 0, 0,
                                      0, 1, 0, 0, 0, 0, 0, 0};
    Engine::Log::ScopedSink quiet([](std::string_view) {});
    for (auto _ : state) {
        std::optional<Engine::Texture> texture = Engine::DecodeImage(png);
        benchmark::DoNotOptimize(texture);
    }
}
BENCHMARK(BM_RefuseOversizedHeader);

}  // namespace
