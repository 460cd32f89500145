// Arbitrary bytes as an input script: a script is read whole or refused, and what is read is
// ordered by frame so At() finds every event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/InputScript.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Engine::Log::ScopedSink quiet([](std::string_view line) {
        if (line.find('\n') != std::string_view::npos) {
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<InputScript> script = InputScript::FromText(text, "fuzz");
    if (!script) {
        return 0;
    }
    uint64_t previousFrame = 0;
    size_t found = 0;
    for (const InputScript::Event& event : script->Events()) {
        if (event.frame == 0 || event.frame < previousFrame) {
            std::abort();
        }
        if (event.frame != previousFrame) {
            found += script->At(event.frame).size();
        }
        previousFrame = event.frame;
    }
    if (found != script->Events().size()) {
        std::abort();
    }
    return 0;
}
