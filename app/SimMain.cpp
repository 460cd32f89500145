#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/LevelTrials.h"
#include "app/SimRunner.h"
#include "engine/Log.h"
#include "engine/ProcessSignals.h"

namespace {

bool StopRequested() { return Engine::ProcessSignals::StopRequested() != 0; }

// Past a file size limit or on a full disk the summary is lost; a caller must not take the
// empty file for a run that printed nothing.
bool PrintSummary(const std::string& json) {
    if (std::fputs(json.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        Engine::Log::Warn("cannot write the summary: %s", std::strerror(errno));
        return false;
    }
    return true;
}

// A run stopped by a signal has saved its store and printed what it played; the exit code
// still says it did not run to its end.
int ExitCode(int runCode) {
    int signal = Engine::ProcessSignals::StopRequested();
    if (signal == 0) {
        return runCode;
    }
    Engine::Log::Warn("stopped by %s; the summary is of what ran until then", Engine::ProcessSignals::Name(signal));
    return 128 + signal;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway-sim");
    Engine::ProcessSignals::IgnoreFileSizeLimit();
    SimOptions options;
    switch (ParseSimOptions(argc, argv, options)) {
        case SimCommand::ShowHelp: std::fputs(SimUsage(), stdout); return 0;
        case SimCommand::Refuse: return 2;
        case SimCommand::Run: break;
    }
    Engine::ProcessSignals::CatchStopRequests();
    if (options.hasLevels) {
        LevelTrialsReport trials = RunLevelTrials(options, {}, {}, StopRequested);
        if (!PrintSummary(trials.ToJson(options))) {
            return 1;
        }
        // A level the perfect bot cannot pass is a defect of the bands or the placement.
        return ExitCode(options.fairness && !trials.failures.empty() ? 1 : 0);
    }
    SimTraceSink printLine;
    if (options.trace) {
        printLine = [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        };
    }
    SimReport report = RunSimulation(options, printLine, StopRequested);
    if (!PrintSummary(report.ToJson())) {
        return 1;
    }
    return ExitCode(0);
}
