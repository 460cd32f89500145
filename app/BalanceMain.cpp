// rollway-balance: the human bot's three player profiles over every level band; writes the
// balance report (Markdown) and the figures its plot is drawn from (CSV).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/FloatText.h"
#include "app/LevelTrials.h"
#include "bot/HumanModel.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/ProcessSignals.h"
#include "scenes/GameplayTuning.h"

namespace {

// The open-ended last band is measured over this many of its levels.
constexpr int OpenBandLevels = 20;
constexpr uint64_t MaxRuns = 100000;
constexpr uint64_t MaxJobs = 16;
// The number of tries a regular player should need at most, on average, to clear the span from
// one checkpoint to the next.
constexpr double AimedTries = 10.0;
constexpr double Z95 = 1.959964;
// The regular player on one band with the mean reaction set to each of these: the later the
// reaction, the less time is left to act on what comes into sight.
constexpr uint64_t SweepReactionsMs[] = {150, 250, 400, 600};
constexpr size_t SweepBand = 3;  // levels 11-20
// Nearly every trial of the first band passes, so its profiles lie within a point of each other,
// too close for --runs trials to tell apart: it plays this many times as many.
constexpr uint64_t FirstBandRunFactor = 5;

struct Options {
    uint64_t runs = 1000;
    uint64_t jobs = 3;
    std::vector<Bot::Profile> profiles = {Bot::Profile::NewPlayer, Bot::Profile::Regular, Bot::Profile::Expert};
    std::optional<uint64_t> reactionMs;
    std::optional<float> errorRate;
    std::string outDir = "docs";
    std::string dataDir = "/tmp/rollway-balance";
};

struct BandRange {
    int first;
    int last;  // included
    float minSpeed;
    float maxSpeed;
};

bool ParseWhole(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseProfiles(std::string_view text, std::vector<Bot::Profile>& out) {
    out.clear();
    while (!text.empty()) {
        size_t comma = text.find(',');
        Bot::Profile profile;
        if (!Bot::ParseProfile(std::string(text.substr(0, comma)).c_str(), profile)) {
            return false;
        }
        out.push_back(profile);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return !out.empty() && out.size() <= 3;
}

const char* Usage() {
    return "usage: rollway-balance [--runs N] [--profiles LIST] [--reaction-ms N] [--error-rate P] [--jobs N]\n"
           "                       [--out DIR] [--data-dir DIR]\n"
           "Plays the human bot over every level band and writes DIR/balance.md and DIR/balance.csv\n"
           "(scripts/balance draws DIR/balance.png from it).\n"
           "  --runs N          trials per band and profile, 1 to 100000 (default 1000); the first band,\n"
           "                    where nearly every trial passes, plays five times as many\n"
           "  --profiles LIST   players, of new, regular and expert (default new,regular,expert); each\n"
           "                    sets the human model's parameters (see rollway-sim --help)\n"
           "  --reaction-ms N   every profile's mean simple reaction time instead, 0 to 2000 ms\n"
           "  --error-rate P    a share of swipes that also slip outright, 0 to 1 (default 0)\n"
           "  --jobs N          processes playing at once, 1 to 16 (default 3)\n"
           "  --out DIR         where the report and figures go (default docs)\n"
           "  --data-dir DIR    the stores' folder for the trials (default /tmp/rollway-balance)\n";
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
        uint64_t whole = 0;
        if (arg == "--runs") {
            ok = ParseWhole(value, options.runs) && options.runs >= 1 && options.runs <= MaxRuns;
        } else if (arg == "--jobs") {
            ok = ParseWhole(value, options.jobs) && options.jobs >= 1 && options.jobs <= MaxJobs;
        } else if (arg == "--profiles") {
            ok = ParseProfiles(value, options.profiles);
        } else if (arg == "--reaction-ms") {
            ok = ParseWhole(value, whole) && whole <= 2000;
            options.reactionMs = whole;
        } else if (arg == "--error-rate") {
            float rate = 0.0f;
            ok = ParseFloatText(value, rate) && rate >= 0.0f && rate <= 1.0f;
            options.errorRate = rate;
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
        bands.push_back({band.MinLevelNumber, last, band.MinBallSpeed, band.MaxBallSpeed});
    }
    return bands;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Wilson's interval for a share, at 95 %.
struct Share {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

Share Wilson(int passed, int trials) {
    if (trials <= 0) {
        return {};
    }
    double n = trials;
    double p = passed / n;
    double z2 = Z95 * Z95;
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = Z95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string PercentWith(const Share& share) {
    return Fixed(100.0 * share.value, 1) + "% (" + Fixed(100.0 * share.low, 1) + "-" + Fixed(100.0 * share.high, 1) +
           ")";
}

// One band played by one profile.
struct Unit {
    size_t profile;
    size_t band;
    std::optional<uint64_t> reactionMs;
};

LevelTally Sum(const std::vector<LevelTally>& levels) {
    LevelTally total;
    for (const LevelTally& tally : levels) {
        total.trials += tally.trials;
        total.passed += tally.passed;
        total.coins += tally.coins;
        total.falls += tally.falls;
        total.obstacles += tally.obstacles;
        total.timeouts += tally.timeouts;
    }
    return total;
}

uint64_t RunsFor(const Options& options, size_t band) {
    return band == 0 ? options.runs * FirstBandRunFactor : options.runs;
}

// Every level of the band, with seeds of its own for each level so that every trial is
// another layout (with one seed, the levels of a band are laid alike).
std::vector<LevelTally> PlayUnit(const Options& options, const Bot::Profile profile, const BandRange& band,
                                 uint64_t runs, std::optional<uint64_t> reactionMs, const std::string& folder) {
    uint64_t levels = static_cast<uint64_t>(band.last - band.first + 1);
    uint64_t seedsPerLevel = std::max<uint64_t>(1, (runs + levels - 1) / levels);
    std::vector<LevelTally> tallies;
    for (int level = band.first; level <= band.last; ++level) {
        SimOptions trials;
        trials.bot = SimOptions::Bot::Human;
        trials.profile = profile;
        trials.reactionMs = reactionMs ? reactionMs : options.reactionMs;
        trials.errorRate = options.errorRate;
        trials.hasLevels = true;
        trials.firstLevel = level;
        trials.lastLevel = level;
        trials.seeds = seedsPerLevel;
        trials.seed = 1 + static_cast<uint64_t>(level - band.first) * seedsPerLevel;
        trials.dataFolder = folder;
        LevelTrialsReport one = RunLevelTrials(trials);
        tallies.insert(tallies.end(), one.levels.begin(), one.levels.end());
    }
    return tallies;
}

// Runs the units in `jobs` processes; each writes its tallies, a line each, to a file of its own.
// Empty when a process failed.
std::optional<std::vector<std::vector<LevelTally>>> PlayAll(const Options& options, const std::vector<BandRange>& bands,
                                                             const std::vector<Unit>& units) {
    std::vector<pid_t> children;
    for (uint64_t job = 0; job < options.jobs; ++job) {
        pid_t pid = fork();
        if (pid < 0) {
            Engine::Log::Warn("cannot start a process for the trials");
            return std::nullopt;
        }
        if (pid == 0) {
            std::string folder = options.dataDir + "/job" + std::to_string(job);
            std::ofstream out(options.dataDir + "/tallies" + std::to_string(job) + ".txt");
            for (size_t u = job; u < units.size(); u += options.jobs) {
                for (const LevelTally& t : PlayUnit(options, options.profiles[units[u].profile], bands[units[u].band],
                                                        RunsFor(options, units[u].band), units[u].reactionMs, folder)) {
                    out << u << ' ' << t.level << ' ' << t.trials << ' ' << t.passed << ' ' << t.coins << ' ' << t.falls
                        << ' ' << t.obstacles << ' ' << t.timeouts << '\n';
                }
            }
            out.flush();
            _exit(out ? 0 : 1);
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t child : children) {
        int status = 0;
        ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    if (!ok) {
        Engine::Log::Warn("a process of the trials failed");
        return std::nullopt;
    }
    std::vector<std::vector<LevelTally>> results(units.size());
    for (uint64_t job = 0; job < options.jobs; ++job) {
        std::ifstream in(options.dataDir + "/tallies" + std::to_string(job) + ".txt");
        size_t u = 0;
        LevelTally t;
        while (in >> u >> t.level >> t.trials >> t.passed >> t.coins >> t.falls >> t.obstacles >> t.timeouts) {
            if (u < results.size()) {
                results[u].push_back(t);
            }
        }
    }
    return results;
}

struct Measured {
    // [profile][band]
    std::vector<std::vector<LevelTally>> totals;
    std::vector<std::vector<std::vector<LevelTally>>> levels;
    // The regular player on SweepBand at each of SweepReactionsMs; empty without a regular.
    std::vector<LevelTally> sweep;
};

// The span a run restarted from a checkpoint has to clear to store the next: from the
// checkpoint (a game over replays it) to the next checkpoint, both included.
struct Span {
    int first;
    int last;
};

std::vector<Span> CheckpointSpans(int lastLevel) {
    std::vector<Span> spans;
    int from = 1;
    for (int checkpoint : GameplayCheckpointLevels()) {
        if (checkpoint > lastLevel) {
            break;
        }
        spans.push_back({from, checkpoint});
        from = checkpoint;
    }
    return spans;
}

size_t BandOf(const std::vector<BandRange>& bands, int level) {
    for (size_t b = 0; b < bands.size(); ++b) {
        if (level >= bands[b].first && level <= bands[b].last) {
            return b;
        }
    }
    return bands.size() - 1;
}

// Expected tries to clear a span, from the band pass rates: the levels are passed one after
// another, so the chance is their product and the tries its inverse; the range comes from the
// ends of the bands' intervals.
struct Tries {
    double expected;
    double low;
    double high;
};

Tries TriesFor(const Span& span, const std::vector<BandRange>& bands, const std::vector<LevelTally>& totals) {
    double p = 1.0;
    double pLow = 1.0;
    double pHigh = 1.0;
    for (int level = span.first; level <= span.last; ++level) {
        const LevelTally& t = totals[BandOf(bands, level)];
        Share share = Wilson(t.passed, t.trials);
        p *= share.value;
        pLow *= share.low;
        pHigh *= share.high;
    }
    auto inverse = [](double x) { return x > 0.0 ? 1.0 / x : INFINITY; };
    return {inverse(p), inverse(pHigh), inverse(pLow)};
}

std::string TriesText(double tries) { return std::isinf(tries) ? "never" : Fixed(tries, 1); }

std::string Markdown(const Options& options, const std::vector<BandRange>& bands, const Measured& m, double seconds) {
    std::ostringstream md;
    md << "# Balance report\n\n"
       << "Made by `scripts/balance` (`rollway-balance --runs " << options.runs
       << "`); do not edit by hand. The human bot (`rollway-sim --bot human --profile P`) played each band's "
          "levels as fresh runs, "
       << options.runs
       << " trials a band for each player profile (" << RunsFor(options, 0)
       << " in the first band, where nearly every trial passes and the profiles lie within a point of each "
          "other), spread evenly over the band's levels (the open-ended last "
          "band over its first "
       << OpenBandLevels
       << "), each trial with a seed of its own, so each is another layout. A trial passes when the ball reaches "
          "the end wall; the human bot gets no revive. It took "
       << Fixed(seconds, 0) << " s.\n\n";
    md << "## The player model\n\n"
       << "A person turns to what is ahead when it is close in time: the eye judges the time until the ball "
          "meets it (Lee 1976, \"A theory of visual control of braking based on information about "
          "time-to-collision\"). So the bot lets the ball roll until it would meet a hazard (an obstacle, a gap) "
          "within the profile's preview time; only then does a decision start, though the laid track shows more. "
          "The decision waits a reaction time drawn afresh "
          "from an ex-Gaussian distribution, a normal part (mu, sigma) plus an exponential tail (tau), the shape "
          "that fits measured reaction times (Ratcliff 1979, \"Group reaction time distributions and an analysis "
          "of distribution statistics\"; Heathcote, Popiel and Mewhort 1991, \"Analysis of response time "
          "distributions: An example using the Stroop task\"; Luce 1986, \"Response Times\"). Simple visual "
          "reaction times have means near 200-250 ms (Luce 1986). To that is added a choice time of a slope per "
          "bit, log2 of the moves on offer (a jump, and a step to each side that has a lane), after Hick 1952 "
          "(\"On the rate of gain of information\") and Hyman 1953 (\"Stimulus information as a determinant of "
          "reaction time\"). Once the reaction is over the swipe comes at the timing share of the moments still "
          "left that work, from the end of the reaction (0) to the latest that would do (1), not at the last one: "
          "a longer reaction leaves fewer of them, and one that ends after the last is a late swipe. A swipe that "
          "goes wrong is put right by a new decision, with a reaction of its own.\n\n"
       << "A swipe comes out scattered around the one meant: its length by a normal share, its direction by a "
          "normal angle, so a jump may come out too low or be read as a step and a step may be too weak to "
          "count. Movement scatter grows with speed: the variable error of a rapid aimed movement is in "
          "proportion to its distance over its time (Schmidt, Zelaznik, Hawkins, Frank and Quinn 1979, "
          "\"Motor-output variability: A theory for the accuracy of rapid motor acts\"; Fitts 1954, \"The "
          "information capacity of the human motor system in controlling the amplitude of movement\"; "
          "Woodworth 1899, \"The accuracy of voluntary movement\"). So when the time left to act (from the end "
          "of the reaction to the latest moment that would do) is under the profile's unhurried time, the scatter is "
          "multiplied by unhurried time over time left, at most "
       << Fixed(Bot::HumanModel::MaxHurry, 0)
       << " times. There is no fixed error rate (`--error-rate` adds one). The values per profile are choices "
          "within the spread of those studies, not measurements of this game's players:\n\n"
       << "| profile | mu | sigma | tau | mean simple reaction | choice slope | length scatter | angle scatter | "
          "unhurried time | preview | timing share |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (Bot::Profile profile : options.profiles) {
        Bot::HumanModel h = Bot::HumanModel::For(profile);
        md << "| " << Bot::ProfileName(profile) << " | " << Fixed(h.reactionMu * 1000, 0) << " ms | "
           << Fixed(h.reactionSigma * 1000, 0) << " ms | " << Fixed(h.reactionTau * 1000, 0) << " ms | "
           << Fixed(h.MeanReaction() * 1000, 0) << " ms | " << Fixed(h.choiceSlope * 1000, 0) << " ms/bit | "
           << Fixed(h.lengthScatter * 100, 0) << "% | " << Fixed(h.angleScatter * 180.0 / 3.14159265, 1) << " deg | "
           << Fixed(h.unhurriedSeconds * 1000, 0) << " ms | " << Fixed(h.previewSeconds * 1000, 0) << " ms | "
           << Fixed(h.timingShare, 2) << " |\n";
    }
    md << "\n## Pass rate per band\n\nPass rates with their 95% (Wilson) intervals. The ball's speed rises band by "
          "band, so the time to act on what comes into sight shrinks down the table.\n\n"
       << "| band | levels | ball speed |";
    for (Bot::Profile profile : options.profiles) {
        md << " " << Bot::ProfileName(profile) << " |";
    }
    md << "\n|---|---|---|";
    for (size_t i = 0; i < options.profiles.size(); ++i) {
        md << "---|";
    }
    md << "\n";
    for (size_t b = 0; b < bands.size(); ++b) {
        md << "| " << b + 1 << " | " << bands[b].first << "-" << bands[b].last << " | " << Fixed(bands[b].minSpeed, 1)
           << "-" << Fixed(bands[b].maxSpeed, 1) << " |";
        for (size_t p = 0; p < options.profiles.size(); ++p) {
            const LevelTally& t = m.totals[p][b];
            md << " " << PercentWith(Wilson(t.passed, t.trials)) << " |";
        }
        md << "\n";
    }
    if (!m.sweep.empty()) {
        md << "\n## Pass rate against the time to act\n\nThe regular player on band " << SweepBand + 1 << " (levels "
           << bands[SweepBand].first << "-" << bands[SweepBand].last
           << ") with the mean simple reaction set (`--reaction-ms`) and the preview as the profile's: the later "
              "the reaction, the less time is left to act, the more hurried the swipe and the more often it comes "
              "too late.\n\n| mean simple reaction | trials | pass rate |\n"
              "|---|---|---|\n";
        for (size_t i = 0; i < m.sweep.size(); ++i) {
            md << "| " << SweepReactionsMs[i] << " ms | " << m.sweep[i].trials << " | "
               << PercentWith(Wilson(m.sweep[i].passed, m.sweep[i].trials)) << " |\n";
        }
    }
    std::vector<Bot::Profile>::const_iterator regular =
        std::find(options.profiles.begin(), options.profiles.end(), Bot::Profile::Regular);
    if (regular != options.profiles.end()) {
        size_t p = static_cast<size_t>(regular - options.profiles.begin());
        md << "\n## Tries to clear each checkpoint span\n\n"
           << "Passing a checkpoint level stores it; a game over restarts the run at the stored level, so a span "
              "runs from one checkpoint (replayed) to the next, both included (from level 1 to the first). The "
              "expected tries of a regular player without a revive are the inverse of the product of the span's "
              "pass rates, with the range from the ends of the intervals. Aimed for: at most "
           << Fixed(AimedTries, 0) << " tries.\n\n| spans | levels each | expected tries | 95% range |\n|---|---|---|---|\n";
        std::vector<Span> spans = CheckpointSpans(bands.back().last);
        for (size_t i = 0; i < spans.size();) {
            Tries tries = TriesFor(spans[i], bands, m.totals[p]);
            size_t j = i + 1;
            while (j < spans.size() && spans[j].last - spans[j].first == spans[i].last - spans[i].first &&
                   BandOf(bands, spans[j].first) == BandOf(bands, spans[i].first) &&
                   BandOf(bands, spans[j].last) == BandOf(bands, spans[i].last)) {
                ++j;
            }
            md << "| " << spans[i].first << "-" << spans[i].last;
            if (j - i > 1) {
                md << " ... " << spans[j - 1].first << "-" << spans[j - 1].last << " (" << j - i << ")";
            }
            md << " | " << spans[i].last - spans[i].first + 1 << " | " << TriesText(tries.expected) << " | "
               << TriesText(tries.low) << "-" << TriesText(tries.high) << " |\n";
            i = j;
        }
    }
    md << "\n## Coins and causes of death per band\n\n"
       << "Mean coins collected per trial, and of the trials not passed, how many fell into a gap, how many met an "
          "obstacle and how many ran out of time.\n\n| band | profile | trials | passed | coins per level | falls | "
          "obstacles | timeouts |\n|---|---|---|---|---|---|---|---|\n";
    for (size_t b = 0; b < bands.size(); ++b) {
        for (size_t p = 0; p < options.profiles.size(); ++p) {
            const LevelTally& t = m.totals[p][b];
            md << "| " << b + 1 << " | " << Bot::ProfileName(options.profiles[p]) << " | " << t.trials << " | "
               << Fixed(t.trials > 0 ? 100.0 * t.passed / t.trials : 0.0, 1) << "% | "
               << Fixed(t.trials > 0 ? static_cast<double>(t.coins) / t.trials : 0.0, 1) << " | " << t.falls << " | "
               << t.obstacles << " | " << t.timeouts << " |\n";
        }
    }
    md << "\n## Pass rate against band\n\n![Pass rate against band](balance.png)\n\n"
       << "Drawn by `scripts/balance-plot` with matplotlib from `balance.csv`: the pass rate of each profile per "
          "band, placed at the band's middle level, with its 95% interval as error bars.\n";
    return md.str();
}

std::string Csv(const Options& options, const std::vector<BandRange>& bands, const Measured& m) {
    std::ostringstream csv;
    csv << "profile,band,first,last,trials,passed,rate,low,high\n";
    for (size_t p = 0; p < options.profiles.size(); ++p) {
        for (size_t b = 0; b < bands.size(); ++b) {
            const LevelTally& t = m.totals[p][b];
            Share share = Wilson(t.passed, t.trials);
            csv << Bot::ProfileName(options.profiles[p]) << ',' << b + 1 << ',' << bands[b].first << ','
                << bands[b].last << ',' << t.trials << ',' << t.passed << ',' << Fixed(share.value, 4) << ','
                << Fixed(share.low, 4) << ',' << Fixed(share.high, 4) << '\n';
        }
    }
    return csv.str();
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
    auto started = std::chrono::steady_clock::now();
    std::vector<BandRange> bands = Bands();
    std::vector<Unit> units;
    for (size_t p = 0; p < options.profiles.size(); ++p) {
        for (size_t b = 0; b < bands.size(); ++b) {
            units.push_back({p, b, std::nullopt});
        }
    }
    size_t sweepFrom = units.size();
    auto regular = std::find(options.profiles.begin(), options.profiles.end(), Bot::Profile::Regular);
    if (regular != options.profiles.end() && SweepBand < bands.size()) {
        for (uint64_t ms : SweepReactionsMs) {
            units.push_back({static_cast<size_t>(regular - options.profiles.begin()), SweepBand, ms});
        }
    }
    std::optional<std::vector<std::vector<LevelTally>>> results = PlayAll(options, bands, units);
    if (!results) {
        return 1;
    }
    Measured m;
    m.totals.assign(options.profiles.size(), std::vector<LevelTally>(bands.size()));
    m.levels.assign(options.profiles.size(), std::vector<std::vector<LevelTally>>(bands.size()));
    for (size_t u = sweepFrom; u < units.size(); ++u) {
        m.sweep.push_back(Sum((*results)[u]));
    }
    for (size_t u = 0; u < sweepFrom; ++u) {
        m.totals[units[u].profile][units[u].band] = Sum((*results)[u]);
        m.levels[units[u].profile][units[u].band] = (*results)[u];
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string csv = Csv(options, bands, m);
    std::string csvProblem = Engine::WriteFileAtomically(
        options.outDir + "/balance.csv", {reinterpret_cast<const uint8_t*>(csv.data()), csv.size()});
    if (!csvProblem.empty()) {
        Engine::Log::Warn("cannot write %s/balance.csv: %s", options.outDir.c_str(), csvProblem.c_str());
        return 1;
    }
    std::string markdown = Markdown(options, bands, m, seconds);
    std::string problem = Engine::WriteFileAtomically(
        options.outDir + "/balance.md", {reinterpret_cast<const uint8_t*>(markdown.data()), markdown.size()});
    if (!problem.empty()) {
        Engine::Log::Warn("cannot write %s/balance.md: %s", options.outDir.c_str(), problem.c_str());
        return 1;
    }
    return 0;
}
