#include <cstdio>

#include "app/LevelTrials.h"
#include "app/SimRunner.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway-sim");
    SimOptions options;
    switch (ParseSimOptions(argc, argv, options)) {
        case SimCommand::ShowHelp: std::fputs(SimUsage(), stdout); return 0;
        case SimCommand::Refuse: return 2;
        case SimCommand::Run: break;
    }
    if (options.hasLevels) {
        LevelTrialsReport trials = RunLevelTrials(options);
        std::fputs(trials.ToJson(options).c_str(), stdout);
        // A level the perfect bot cannot pass is a defect of the bands or the placement.
        return options.fairness && !trials.failures.empty() ? 1 : 0;
    }
    SimTraceSink printLine;
    if (options.trace) {
        printLine = [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        };
    }
    SimReport report = RunSimulation(options, printLine);
    std::fputs(report.ToJson().c_str(), stdout);
    return 0;
}
