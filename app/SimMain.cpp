#include <cstdio>

#include "app/SimRunner.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway-sim");
    SimOptions options;
    if (!ParseSimOptions(argc, argv, options)) {
        return 2;
    }
    SimReport report = RunSimulation(options);
    for (const std::string& line : report.traceLines) {
        std::printf("%s\n", line.c_str());
    }
    std::fputs(report.ToJson().c_str(), stdout);
    return 0;
}
