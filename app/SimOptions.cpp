#include "app/SimOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/Log.h"
#include "scenes/GameScenes.h"

namespace {

// Beyond a second a frame the physics steps stop meaning anything a player would see.
constexpr float MaxFrameTime = 1.0f;

bool ParseWhole(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(std::string_view text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
           value > 0.0f && value <= MaxFrameTime;
}

bool ReadInputScript(SimOptions& options) {
    std::optional<InputScript> input = InputScript::FromFile(options.inputFile);
    if (!input) {
        return false;
    }
    for (const InputScript::Event& event : input->Events()) {
        if (event.kind == InputScript::Event::Kind::Key) {
            Engine::Log::Warn("input script %s: frame %llu names a key; the headless runner takes pointer events only",
                              options.inputFile.c_str(), static_cast<unsigned long long>(event.frame));
            return false;
        }
    }
    options.input = std::move(*input);
    return true;
}

}  // namespace

const char* SimUsage() {
    return "usage: rollway-sim [--scene NAME] [--seed N] [--frames N] [--dt SECONDS] [--input FILE]\n"
           "                   [--data-dir DIR] [--press-play] [--trace] [--help]\n"
           "Runs a scene on the headless backend at a fixed frame time and prints a JSON summary.\n"
           "  --scene NAME    the scene to load (default Gameplay)\n"
           "  --seed N        the random seed, a whole number (default 1)\n"
           "  --frames N      how many frames to run, a whole number (default 600)\n"
           "  --dt SECONDS    the frame time, above 0 and at most 1 (default 1/60)\n"
           "  --input FILE    an input script of pointer events, \"FRAME down|held|up X Y\" a line\n"
           "                  (default none)\n"
           "  --data-dir DIR  the store's folder (default $ROLLWAY_DATA_DIR, else $XDG_DATA_HOME/rollway,\n"
           "                  else ~/.local/share/rollway)\n"
           "  --press-play    start the run as the play button would, once the scene is ready\n"
           "  --trace         print one line per frame before the summary\n"
           "  --help          print this and exit\n";
}

SimCommand ParseSimOptions(int argc, char** argv, SimOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            return SimCommand::ShowHelp;
        }
        if (arg == "--press-play") {
            options.pressPlay = true;
            continue;
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        bool takesValue = arg == "--scene" || arg == "--seed" || arg == "--frames" || arg == "--dt" ||
                          arg == "--input" || arg == "--data-dir";
        if (!takesValue) {
            Engine::Log::Warn("unknown option %s (see --help)", argv[i]);
            return SimCommand::Refuse;
        }
        if (i + 1 >= argc) {
            Engine::Log::Warn("%s needs a value (see --help)", argv[i]);
            return SimCommand::Refuse;
        }
        std::string_view value = argv[++i];
        bool understood = true;
        std::string expected;
        if (arg == "--scene") {
            options.scene = std::string(value);
            understood = IsGameScene(value);
            expected = "the name of a scene (" + GameSceneNames() + ")";
        } else if (arg == "--seed") {
            understood = ParseWhole(value, options.seed);
            expected = "a whole number";
        } else if (arg == "--frames") {
            understood = ParseWhole(value, options.frames);
            expected = "a whole number of frames";
        } else if (arg == "--dt") {
            understood = ParseSeconds(value, options.frameTime);
            expected = "seconds above 0 and at most 1";
        } else if (arg == "--data-dir") {
            options.dataFolder = std::string(value);
            understood = !value.empty();
            expected = "a folder";
        } else {
            options.inputFile = std::string(value);
            if (!ReadInputScript(options)) {
                return SimCommand::Refuse;
            }
        }
        if (!understood) {
            Engine::Log::Warn("%s takes %s, not \"%s\"", argv[i - 1], expected.c_str(), argv[i]);
            return SimCommand::Refuse;
        }
    }
    return SimCommand::Run;
}
