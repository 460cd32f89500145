#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/SimRunner.h"
#include "engine/Log.h"
#include "tests/TestSupport.h"

// Runs rollway-sim's simulation in process on a fresh data folder with `script` as its input;
// the log's lines go to `lines` when given, else nowhere.
inline SimReport SimulateWithScript(SimOptions options, const char* script,
                                    std::vector<std::string>* lines = nullptr) {
    TempFolder folder;
    options.dataFolder = folder.Path();
    options.input = *InputScript::FromText(script);
    Engine::Log::ScopedSink sink([lines](std::string_view line) {
        if (lines != nullptr) {
            lines->emplace_back(line);
        }
    });
    return RunSimulation(options);
}
