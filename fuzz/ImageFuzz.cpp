// Arbitrary bytes as the death screenshot: decoding must refuse or succeed within the side
// bound, never crash, overrun or allocate past what the header's size needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Engine::Log::ScopedSink quiet([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<Engine::Texture> texture = Engine::DecodeImage(bytes);
    if (texture) {
        bool sized = texture->width > 0 && texture->height > 0 && texture->width <= Engine::MaxImageSide &&
                     texture->height <= Engine::MaxImageSide &&
                     texture->rgba.size() == static_cast<size_t>(texture->width) * texture->height * 4;
        if (!sized) {
            std::abort();
        }
    }
    return 0;
}
