// rollway-balance: the human bot over every level band at a few reaction times; writes the
// balance report (Markdown) and its plot (PNG).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/BalancePlot.h"
#include "app/FloatText.h"
#include "app/LevelTrials.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/ProcessSignals.h"
#include "scenes/GameplayTuning.h"

namespace {

// The open-ended last band is measured over this many of its levels.
constexpr int OpenBandLevels = 20;
constexpr uint64_t MaxRuns = 100000;
// What the bands' comments promise, read as the pass rate of a player of middling reaction
// (200 ms) at each band's first level: first steps pass almost always, and the curve falls
// smoothly from there, with no cliff between one band and the next.
constexpr float IntendedAtBandStart[] = {0.97f, 0.93f, 0.87f, 0.78f, 0.66f, 0.52f};
constexpr float IntendedAtEnd = 0.45f;
constexpr uint32_t ReactionColors[] = {0x2E86C1, 0x28B463, 0xE67E22, 0x8E44AD, 0xC0392B};
constexpr uint32_t IntendedColor = 0x111111;

struct Options {
    uint64_t runs = 200;
    std::vector<uint64_t> reactions = {150, 200, 300};
    float errorRate = 0.05f;
    std::string outDir = "docs";
    std::string dataDir = "/tmp/rollway-balance";
};

struct BandRange {
    int first;
    int last;  // included
};

bool ParseWhole(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseReactions(std::string_view text, std::vector<uint64_t>& out) {
    out.clear();
    while (!text.empty()) {
        size_t comma = text.find(',');
        uint64_t value = 0;
        if (!ParseWhole(text.substr(0, comma), value) || value > 2000) {
            return false;
        }
        out.push_back(value);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return !out.empty() && out.size() <= std::size(ReactionColors);
}

const char* Usage() {
    return "usage: rollway-balance [--runs N] [--reactions MS,MS,...] [--error-rate P] [--out DIR] [--data-dir DIR]\n"
           "Plays the human bot over every level band and writes DIR/balance.md and DIR/balance.png.\n"
           "  --runs N          trials per band and reaction time, 1 to 100000 (default 200)\n"
           "  --reactions LIST  reaction times in ms, 0 to 2000, at most five (default 150,200,300)\n"
           "  --error-rate P    the share of the bot's swipes that go wrong, 0 to 1 (default 0.05)\n"
           "  --out DIR         where the report and plot go (default docs)\n"
           "  --data-dir DIR    the store's folder for the trials (default /tmp/rollway-balance)\n";
}

// False with one line through Log on anything not understood.
bool Parse(int argc, char** argv, Options& options, bool& help) {
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            help = true;
            return true;
        }
        // A second value would silently win over the first.
        if (std::find(given.begin(), given.end(), arg) != given.end()) {
            Engine::Log::Warn("%s is given twice; give it once (see --help)", argv[i]);
            return false;
        }
        given.push_back(arg);
        if (i + 1 >= argc) {
            Engine::Log::Warn("%s: unknown option or missing value (see --help)", argv[i]);
            return false;
        }
        std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--runs") {
            ok = ParseWhole(value, options.runs) && options.runs >= 1 && options.runs <= MaxRuns;
        } else if (arg == "--reactions") {
            ok = ParseReactions(value, options.reactions);
        } else if (arg == "--error-rate") {
            ok = ParseFloatText(value, options.errorRate) && options.errorRate >= 0.0f && options.errorRate <= 1.0f;
        } else if (arg == "--out") {
            options.outDir = std::string(value);
            ok = !value.empty();
        } else if (arg == "--data-dir") {
            options.dataDir = std::string(value);
            ok = !value.empty();
        } else {
            Engine::Log::Warn("unknown option %s (see --help)", argv[i - 1]);
            return false;
        }
        if (!ok) {
            Engine::Log::Warn("%s does not take \"%s\" (see --help)", argv[i - 1], argv[i]);
            return false;
        }
    }
    return true;
}

std::vector<BandRange> Bands() {
    std::vector<BandRange> bands;
    for (const LevelData& band : GameplayLevelBands()) {
        int last = band.MaxLevelNumber - 1;
        if (band.MaxLevelNumber - band.MinLevelNumber > 1000) {
            last = band.MinLevelNumber + OpenBandLevels - 1;
        }
        bands.push_back({band.MinLevelNumber, last});
    }
    return bands;
}

float Intended(const std::vector<BandRange>& bands, int level) {
    for (size_t i = 0; i < bands.size(); ++i) {
        if (level >= bands[i].first && level <= bands[i].last) {
            float start = IntendedAtBandStart[std::min(i, std::size(IntendedAtBandStart) - 1)];
            float next = i + 1 < bands.size() ? IntendedAtBandStart[std::min(i + 1, std::size(IntendedAtBandStart) - 1)]
                                              : IntendedAtEnd;
            float span = static_cast<float>(bands[i].last - bands[i].first + 1);
            return start + (next - start) * static_cast<float>(level - bands[i].first) / span;
        }
    }
    return -1.0f;
}

std::string Percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct Measured {
    uint64_t reactionMs;
    // One report per band.
    std::vector<LevelTrialsReport> bands;
};

LevelTally Sum(const LevelTrialsReport& report) {
    LevelTally total;
    for (const LevelTally& tally : report.levels) {
        total.trials += tally.trials;
        total.passed += tally.passed;
        total.coins += tally.coins;
        total.falls += tally.falls;
        total.obstacles += tally.obstacles;
        total.timeouts += tally.timeouts;
    }
    return total;
}

std::string Markdown(const Options& options, const std::vector<BandRange>& bands, const std::vector<Measured>& measured,
                     double seconds) {
    std::ostringstream md;
    md << "# Balance report\n\n"
       << "Made by `scripts/balance` (`rollway-balance --runs " << options.runs << " --error-rate "
       << Fixed(options.errorRate, 2) << "`); do not edit by hand. The human bot (`rollway-sim --bot human`) "
       << "played each band's levels as fresh runs, " << options.runs
       << " trials a band for each reaction time, spread evenly over the band's levels (the "
          "open-ended last band over its first "
       << OpenBandLevels << "), each trial with a seed of its own, so each is another layout. A trial passes when the ball reaches the end wall; the human bot "
       << "gets no revive. It took " << Fixed(seconds, 0) << " s.\n\n"
       << "The intended pass rate restates the bands' comments in `scenes/GameplayTuning.cpp` for a player of "
          "middling reaction (200 ms): the first steps pass almost always, and from there the curve falls "
          "smoothly, with no cliff from one band to the next.\n\n"
       << "## Pass rate per band\n\n| band | levels | intended |";
    for (const Measured& m : measured) {
        md << " " << m.reactionMs << " ms |";
    }
    md << "\n|---|---|---|";
    for (size_t i = 0; i < measured.size(); ++i) {
        md << "---|";
    }
    md << "\n";
    for (size_t b = 0; b < bands.size(); ++b) {
        md << "| " << b + 1 << " | " << bands[b].first << "-" << bands[b].last << " | "
           << Percent(static_cast<int>(std::lround(Intended(bands, bands[b].first) * 100.0f)), 100) << " |";
        for (const Measured& m : measured) {
            LevelTally total = Sum(m.bands[b]);
            md << " " << Percent(total.passed, total.trials) << " |";
        }
        md << "\n";
    }
    md << "\n## Coins and causes of death per band\n\n"
       << "Mean coins collected per trial, and of the trials not passed, how many fell into a gap and how many "
          "met an obstacle.\n\n| band | reaction | trials | passed | coins per level | falls | obstacles |\n"
       << "|---|---|---|---|---|---|---|\n";
    for (size_t b = 0; b < bands.size(); ++b) {
        for (const Measured& m : measured) {
            LevelTally total = Sum(m.bands[b]);
            md << "| " << b + 1 << " | " << m.reactionMs << " ms | " << total.trials << " | "
               << Percent(total.passed, total.trials) << " | "
               << Fixed(total.trials > 0 ? static_cast<double>(total.coins) / total.trials : 0.0, 1) << " | "
               << total.falls << " | " << total.obstacles << " |\n";
        }
    }
    md << "\n## Pass rate against level\n\n![Pass rate against level](balance.png)\n\n"
       << "Pass rate (vertical, 0 to 100%) against level (horizontal; the marks are where the bands begin). "
       << "The black dashed line is the intended curve; the coloured lines are the measured pass rates per level:";
    for (size_t i = 0; i < measured.size(); ++i) {
        static const char* names[] = {"blue", "green", "orange", "purple", "red"};
        md << (i == 0 ? " " : ", ") << names[i] << " " << measured[i].reactionMs << " ms";
    }
    md << ".\n";
    return md.str();
}

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetPrefix("rollway-balance");
    Engine::ProcessSignals::IgnoreFileSizeLimit();
    Options options;
    bool help = false;
    if (!Parse(argc, argv, options, help)) {
        return 2;
    }
    if (help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    std::vector<BandRange> bands = Bands();
    std::vector<Measured> measured;
    double seconds = 0.0;
    for (uint64_t reaction : options.reactions) {
        Measured m{reaction, {}};
        for (const BandRange& band : bands) {
            // With one seed, every level of a band is laid alike (the level only picks the
            // band), so each level takes seeds of its own: every trial of a band is another
            // level layout.
            uint64_t levels = static_cast<uint64_t>(band.last - band.first + 1);
            uint64_t seedsPerLevel = std::max<uint64_t>(1, (options.runs + levels - 1) / levels);
            LevelTrialsReport bandReport;
            for (int level = band.first; level <= band.last; ++level) {
                SimOptions trials;
                trials.bot = SimOptions::Bot::Human;
                trials.reactionMs = reaction;
                trials.errorRate = options.errorRate;
                trials.hasLevels = true;
                trials.firstLevel = level;
                trials.lastLevel = level;
                trials.seeds = seedsPerLevel;
                trials.seed = 1 + static_cast<uint64_t>(level - band.first) * seedsPerLevel;
                trials.dataFolder = options.dataDir;
                LevelTrialsReport one = RunLevelTrials(trials);
                bandReport.levels.insert(bandReport.levels.end(), one.levels.begin(), one.levels.end());
                bandReport.trials += one.trials;
                bandReport.passed += one.passed;
                bandReport.seconds += one.seconds;
            }
            seconds += bandReport.seconds;
            m.bands.push_back(std::move(bandReport));
        }
        measured.push_back(std::move(m));
    }

    int first = bands.front().first;
    int last = bands.back().last;
    BalancePlot plot(1200, 600, first, last);
    for (const BandRange& band : bands) {
        plot.MarkLevel(band.first);
    }
    plot.MarkLevel(last);
    BalancePlot::Series intended{IntendedColor, true, {}};
    for (int level = first; level <= last; ++level) {
        intended.values.push_back(Intended(bands, level));
    }
    plot.Add(intended);
    for (size_t i = 0; i < measured.size(); ++i) {
        BalancePlot::Series line{ReactionColors[i], false, {}};
        for (const LevelTrialsReport& band : measured[i].bands) {
            for (const LevelTally& tally : band.levels) {
                line.values.push_back(tally.trials > 0 ? static_cast<float>(tally.passed) / static_cast<float>(tally.trials)
                                                       : -1.0f);
            }
        }
        plot.Add(line);
    }
    std::vector<uint8_t> pixels = plot.Draw();
    if (!Engine::WritePngFile(options.outDir + "/balance.png", plot.Width(), plot.Height(), pixels.data())) {
        return 1;
    }
    std::string markdown = Markdown(options, bands, measured, seconds);
    std::string problem = Engine::WriteFileAtomically(
        options.outDir + "/balance.md", {reinterpret_cast<const uint8_t*>(markdown.data()), markdown.size()});
    if (!problem.empty()) {
        Engine::Log::Warn("cannot write %s/balance.md: %s", options.outDir.c_str(), problem.c_str());
        return 1;
    }
    return 0;
}
