/*
 * Runs the built command-line tools as child processes and judges them from outside, by exit code,
 * standard output, standard error and the store left on disk. Most tests go through RunSim, which
 * builds a shell command, waits for it to end and returns both outputs read back from files in a
 * TempFolder. Tests that must signal a run halfway or lower its limits first start it with
 * ToolProcess instead. The data folder lies inside the temporary folder, so saved coins from one
 * test can't reach another. Summaries are checked as text, by fragments or by SummaryNumber, and
 * one test compares a whole run with a recording.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyValueStore.h"
#include "services/CoinManager.h"
#include "tests/ChildProcess.h"
#include "tests/TestSupport.h"

namespace {

// What one finished run left behind. An exitCode of -1 means the status was no normal exit, a
// value no exiting process can report, since exit codes run from 0 to 255.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that is missing or can't be opened gives an empty string, the same as an empty file, so a
// caller that needs the file must check for that itself.
std::string ReadWhole(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Makes one shell word that is taken literally. Inside single quotes only the quote itself is
// special, so it is written as close, escaped quote, reopen: it's becomes 'it'\''s'. An empty
// argument becomes '', which still reaches the tool as an argument; the cases with an empty value
// depend on that.
std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Blocks until the tool has ended. Each call overwrites out.txt and err.txt in the folder, so the
// result holds copies of their text and stays valid after the next run.
ToolRun RunSim(const TempFolder& folder, const std::vector<std::string>& args) {
    std::string command = ROLLWAY_SIM_PATH;
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    // Input comes from /dev/null, so a tool that reads standard input meets the end of it at once
    // instead of waiting on the terminal of the test.
    command += " >" + folder.File("out.txt") + " 2>" + folder.File("err.txt") + " </dev/null";
    int status = std::system(command.c_str());
    ToolRun run;
    // The status is that of the shell, which passes on the exit code of the tool as its own.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(folder.File("out.txt"));
    run.err = ReadWhole(folder.File("err.txt"));
    return run;
}

// Each case goes through the same checks: exit code 2, nothing on standard output, one line on
// standard error that holds the expected words, and no data folder made.
TEST(SimToolTest, EveryBadOptionIsOneLineAndANonZeroExitWithNothingRun) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::ofstream(folder.File("negative.txt")) << "-5 down 1 2\n";
    std::ofstream(folder.File("keys.txt")) << "10 key Space\n";
    // A script with no key in it, so that in the case pairing it with --bot the clash of the two
    // options is what gets reported.
    std::ofstream(folder.File("keys-free.txt")) << "10 down 540 800\n11 up 900 800\n";
    std::string data = folder.File("data");
    std::string fifo = folder.File("fifo.txt");
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A tool that
    // simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The expected text is looked for anywhere in the error line. Where several cases lead to the
    // same message, one spells it out and the others give just its start.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Many values sit just past a limit: 18446744073709551616 is 2^64, one more than 64 bits hold;
    // 2147483648 is one more than the largest 32-bit int; 1000 levels with 10001 seeds make
    // 10001000 trials, over the 10000000 allowed. /dev/zero never ends, and /proc/self/mem opens
    // but fails on its first read, so the two cover input that can't be read to its end in
    // different ways.
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames takes a whole number of frames up to 100000000, not \"abc\""},
        {{"--frames", "-5"}, "--frames takes a whole number of frames up to 100000000, not \"-5\""},
        {{"--frames", "12x"}, "--frames takes"},
        {{"--frames", ""}, "--frames takes"},
        {{"--frames", "18446744073709551616"}, "--frames takes"},
        {{"--seed", "x"}, "--seed takes a whole number, not \"x\""},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--dt", "0"}, "--dt takes seconds from 0.0001 to 1, not \"0\""},
        {{"--dt", "-0.01"}, "--dt takes"},
        {{"--dt", "nan"}, "--dt takes"},
        {{"--dt", "inf"}, "--dt takes"},
        {{"--dt", "2"}, "--dt takes"},
        {{"--scene", "Nope"}, "--scene takes the name of a scene (Gameplay, Character), not \"Nope\""},
        {{"--data-dir", ""}, "--data-dir takes a folder"},
        {{"--input", folder.File("missing.txt")}, "cannot read the input script"},
        {{"--input", folder.Path()}, "cannot read the input script " + folder.Path() + ": a folder"},
        {{"--input", "/dev/zero"}, "cannot read the input script /dev/zero: a device"},
        {{"--input", fifo}, "cannot read the input script " + fifo + ": a FIFO"},
        {{"--input", "/proc/self/mem"}, "cannot read the input script /proc/self/mem: Input/output error"},
        {{"--input", folder.File("negative.txt")}, "line 1: the frame number must be a whole number from 1"},
        {{"--input", folder.File("keys.txt")}, "frame 10 names a key"},
        {{"--bot", "robot"}, "--bot takes perfect or human, not \"robot\""},
        {{"--bot", "human", "--reaction-ms", "-5"}, "--reaction-ms takes whole milliseconds from 0 to 2000"},
        {{"--bot", "human", "--reaction-ms", "2001"}, "--reaction-ms takes"},
        {{"--bot", "human", "--error-rate", "1.5"}, "--error-rate takes a share from 0 to 1"},
        {{"--bot", "human", "--error-rate", "nan"}, "--error-rate takes"},
        {{"--bot", "perfect", "--reaction-ms", "100"}, "--reaction-ms applies to the human bot only"},
        {{"--reaction-ms", "100"}, "--reaction-ms applies to the human bot only"},
        {{"--bot", "human", "--profile", "pro"}, "--profile takes new, regular or expert, not \"pro\""},
        {{"--bot", "perfect", "--profile", "expert"}, "--profile applies to the human bot only"},
        {{"--bot", "perfect", "--input", folder.File("keys-free.txt")}, "--bot and --input both give the pointer"},
        {{"--levels", "5-2", "--bot", "perfect"}, "--levels takes a range of levels A-B with 1 <= A <= B"},
        {{"--levels", "0-3", "--fairness"}, "--levels takes"},
        {{"--levels", "3", "--fairness"}, "--levels takes"},
        {{"--levels", "1-2147483646", "--bot", "perfect"}, "at most 1000000 levels"},
        {{"--levels", "1-2147483648", "--fairness"}, "B <= 2147483647"},
        {{"--levels", "1-1000", "--seeds", "10001", "--fairness"}, "--levels and --seeds ask for more than 10000000"},
        {{"--frames", "100000001"}, "--frames takes a whole number of frames up to 100000000"},
        {{"--dt", "1e-45", "--bot", "perfect"}, "--dt takes seconds from 0.0001 to 1"},
        {{"--frames", "5", "--frames", "6"}, "--frames is given twice"},
        {{"--seed", "1", "--seed", "1"}, "--seed is given twice"},
        {{"--press-play", "--press-play"}, "--press-play is given twice"},
        {{"--data-dir", data, "--data-dir", folder.File("other")}, "--data-dir is given twice"},
        {{"--bot", "perfect", "--bot", "human"}, "--bot is given twice"},
        {{"--ads", "admob:load=1", "--ads", "admob:load=2"}, "admob is scripted twice"},
        {{"--ads", "vidora:load=1,load=2"}, "load is given twice"},
        {{"--levels", "1-2"}, "--levels needs a bot to play them"},
        {{"--fairness"}, "--fairness needs --levels A-B"},
        {{"--fairness", "--levels", "1-2", "--bot", "human"}, "--fairness decides with the perfect bot"},
        {{"--bot", "perfect", "--seeds", "3"}, "--seeds counts the seeds of level trials"},
        {{"--fairness", "--levels", "1-2", "--seeds", "0"}, "--seeds takes a whole number of seeds from 1"},
        {{"--fairness", "--levels", "1-2", "--trace"}, "--trace follows one run"},
        {{"--ads", "unity:load=1"}, "--ads takes NETWORK:KEY=VALUE,... (the network is admob or vidora)"},
        {{"--ads", "admob:load=x"}, "load takes a whole number of frames or never"},
        {{"--ads", "admob:load=-1"}, "load takes"},
        {{"--ads", "vidora:show=0"}, "show takes a whole number of frames, at least 1"},
        {{"--ads", "admob:end=error"}, "end takes watched, closed or failed for admob"},
        {{"--ads", "vidora:end=maybe"}, "end takes watched, closed, failed, error or silent"},
        {{"--ads", "admob:end=silent"}, "end takes watched, closed or failed for admob"},
        {{"--ads", "vidora:load=1,"}, "the keys are load, show and end"},
        {{"--ads", "vidora:speed=2"}, "the keys are"},
        {{"--frames"}, "--frames needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"extra"}, "unknown option extra"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        // Adds a data folder and --press-play to a case unless it names them itself. A second copy
        // would be refused as given twice, which would hide the message the case is about.
        for (const char* option : {"--data-dir", "--press-play"}) {
            if (std::find(c.args.begin(), c.args.end(), option) == c.args.end()) {
                args.push_back(option);
                if (std::string_view(option) == "--data-dir") {
                    args.push_back(data);
                }
            }
        }
        // The arguments of the case go last. The case with a bare --frames needs this: anything
        // after it could be taken as its value, and the missing value would go unnoticed.
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.expected);
        ToolRun run = RunSim(folder, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with the prefix. The tests below use the same form.
        EXPECT_EQ(run.err.rfind("rollway-sim: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // Exactly one newline, so neither a second complaint nor a usage text may follow the
        // message.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The cases share this path and none may create it, so the first case that opens the store
        // fails here, and so do those after it.
        EXPECT_FALSE(std::filesystem::exists(data)) << "the store was opened";
    }
}

// The balance report takes minutes; a repeated option must be refused before any of it.
TEST(SimToolTest, TheBalanceToolRefusesARepeatedOption) {
    // The two --runs stand on either side of --out, so the repeat has to be noticed even when the
    // copies aren't next to each other.
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::string command = std::string(ROLLWAY_BALANCE_PATH) + " --runs 1 --out " + Quoted(folder.Path()) +
                          " --runs 2 >" + folder.File("out.txt") + " 2>" + folder.File("err.txt") + " </dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string err = ReadWhole(folder.File("err.txt"));
    // Compares the whole of standard error, so progress output printed before the refusal would
    // fail the test too.
    EXPECT_EQ(err, "rollway-balance: --runs is given twice; give it once (see --help)\n");
}

// --help wins over the other options: with --frames 5 beside it the tool still prints its usage
// text to standard output and exits with 0.
TEST(SimToolTest, HelpNamesEveryOptionAndExitsZero) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    ToolRun run = RunSim(folder, {"--frames", "5", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: rollway-sim ", 0), 0u) << run.out;
    // This list is kept by hand. It holds option names, stated defaults and words from the
    // description of the human bot, and a new option is checked only once its text is added here.
    for (const char* option :
         {"--scene NAME", "--seed N", "--frames N", "--dt SECONDS", "--input FILE", "--data-dir DIR", "--press-play",
          "--trace", "--help", "--bot KIND", "--reaction-ms N", "--error-rate P", "--levels A-B", "--seeds N",
          "--fairness", "--ads NETWORK", "load=N|never", "show=N", "end=E", "default Gameplay", "default 1)", "default 600", "default 1/60",
          "--profile P", "default regular", "preview time", "timing share", "ex-Gaussian", "per bit", "unhurried"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(run.out.find(option), std::string::npos);
    }
}

// What --help says level trials print is what they print: one summary, no line per trial.
TEST(SimToolTest, LevelTrialsPrintOneSummaryAsTheHelpSays) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    ToolRun help = RunSim(folder, {"--help"});
    EXPECT_NE(help.out.find("one JSON summary of them all"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("line per trial"), std::string::npos) << help.out;
    // Two levels, so that one summary for them all can be told from one summary per level.
    ToolRun trials = RunSim(folder, {"--levels", "1-2", "--bot", "perfect", "--data-dir", folder.File("data")});
    ASSERT_EQ(trials.exitCode, 0) << trials.err;
    EXPECT_EQ(trials.out.rfind("{\n  \"mode\": \"trials\",", 0), 0u) << trials.out;
    // Finds the first closing brace that stands alone at the start of a line and wants it to be
    // the last three characters. Indented braces of nested objects don't match, while a second
    // object or any trailing text would move the end away from it.
    EXPECT_EQ(trials.out.find("\n}\n"), trials.out.size() - 3) << "one JSON object, nothing after it";
    // The first and the last "mode" are the same one, so the key appears once in the whole output.
    EXPECT_EQ(trials.out.find("\"mode\""), trials.out.rfind("\"mode\""));
}

// --dt 1/60 is the default step to the last bit: the same run, byte for byte.
TEST(SimToolTest, AFrameTimeOfOneSixtiethIsExactlyTheDefaultStep) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    // Each of the three runs gets its own data folder. With a shared one, the second would start
    // from what the first had saved and its output could differ for that reason alone.
    ToolRun byDefault = RunSim(folder, {"--bot", "perfect", "--frames", "600", "--data-dir", folder.File("first")});
    ToolRun byFraction =
        RunSim(folder, {"--bot", "perfect", "--frames", "600", "--dt", "1/60", "--data-dir", folder.File("second")});
    ASSERT_EQ(byFraction.exitCode, 0) << byFraction.err;
    EXPECT_EQ(byFraction.out, byDefault.out);
    // 0.0166667 is about 0.00000003 more than 1/60, which adds up to roughly 0.00002 seconds over
    // 600 frames. The output must be precise enough to show that, or the comparison above would
    // prove little.
    ToolRun decimal =
        RunSim(folder, {"--bot", "perfect", "--frames", "600", "--dt", "0.0166667", "--data-dir", folder.File("third")});
    EXPECT_NE(decimal.out, byDefault.out) << "a short decimal is another step";
}

// The accepting side of the limits: 18446744073709551615 is 2^64 - 1, the largest seed that fits
// in 64 bits, and 1 is the longest step allowed. A run of 0 frames is valid and still prints its
// summary.
TEST(SimToolTest, GoodValuesAtTheirEdgesRun) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    ToolRun run = RunSim(folder, {"--frames", "0", "--seed", "18446744073709551615", "--dt", "1", "--data-dir",
                                  folder.File("data")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"frames\": 0,"), std::string::npos) << run.out;
}

// The number after `"key": ` in a summary, or -1.
long SummaryNumber(const std::string& summary, const std::string& key) {
    // Takes the first match, so text that comes before the summary has to be cut off by the caller
    // if it could hold the same key.
    size_t at = summary.find("\"" + key + "\": ");
    // The 4 covers the two quotes, the colon and the space around the key: for frames the pattern
    // is 6 + 4 = 10 characters long. strtol then stops at the first character that is no digit, so
    // "frames": 300, gives 300.
    return at == std::string::npos ? -1 : std::strtol(summary.c_str() + at + key.size() + 4, nullptr, 10);
}

// A kill at any moment of a run, as a script or a shell ends it: the run stops between frames,
// saves the store, prints the summary of what ran and says why it ended early.
TEST(SimToolTest, SigtermOrSigintEndsTheRunWithItsSummaryAndEveryCreditedCoinSaved) {
    // Both signals get a full run of their own with a fresh folder, so the coins in the store come
    // from that run alone.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        ASSERT_TRUE(folder.Valid());
        // 100000000 is the most frames the tool accepts, so the run won't finish on its own before
        // the signal arrives. --trace supplies the lines by which the loop below follows its
        // progress.
        Engine::Testing::ToolProcess sim(
            {ROLLWAY_SIM_PATH, "--bot", "perfect", "--frames", "100000000", "--trace", "--data-dir", folder.File("data")});
        ASSERT_TRUE(sim.Started());
        // Far enough into the run for coins, and for saves on the store's one-second schedule.
        for (std::optional<std::string> line; (line = sim.NextLine()) && line->rfind("frame 3000 ", 0) != 0;) {
        }
        sim.Signal(signal);
        // 143 for SIGTERM and 130 for SIGINT, the codes a shell reports for a command ended by
        // these signals.
        EXPECT_EQ(sim.Wait(), 128 + signal) << sim.Errors();
        EXPECT_EQ(sim.Errors(), std::string("rollway-sim: stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                                    "; the summary is of what ran until then\n");
        const std::string& out = sim.Output();
        // The trace lines come first in the same output. The summary starts at the first line that
        // holds nothing but an opening brace.
        size_t summary = out.find("\n{\n");
        ASSERT_NE(summary, std::string::npos) << "no summary";
        // At least 3000 and not exactly, because the run goes on between printing that line and
        // receiving the signal.
        EXPECT_GE(SummaryNumber(out.substr(summary), "frames"), 3000);
        long coins = SummaryNumber(out.substr(summary), "coins");
        EXPECT_GT(coins, 0) << "the bot has collected coins by then";
        // Opened only after Wait has returned, so the run is over and its last save is done before
        // the file is read.
        Engine::KeyValueStore stored(folder.File("data/store.sqlite"));
        EXPECT_EQ(stored.GetInt(ZarvoGames::CoinManager::PPK_COINS), coins) << "every coin the summary counts is in the store";
    }
}

// A file size limit stands in for a full disk. Its signal would kill the run with no word; the
// write fails instead, and the store runs on in memory with saves off, saying so.
TEST(SimToolTest, AFileSizeLimitTurnsSavesOffWithALineInsteadOfKillingTheRun) {
    // The two cases differ in whether a store file is there when the run starts.
    struct Case {
        const char* name;
        int storedCoins;  // 0: a fresh data folder
    };
    const Case cases[] = {{"a fresh data folder", 0}, {"a store that is there", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(folder.Valid());
        const std::string data = folder.File("data");
        if (c.storedCoins != 0) {
            std::filesystem::create_directory(data);
            // The store is a temporary that is destroyed at the end of this statement, before the
            // tool opens the same file.
            Engine::KeyValueStore(data + "/store.sqlite").SetInt(ZarvoGames::CoinManager::PPK_COINS, c.storedCoins);
        }
        Engine::Testing::ToolProcess sim({ROLLWAY_SIM_PATH, "--bot", "perfect", "--frames", "300", "--data-dir", data}, [] {
            // A process inherits an ignored signal from its parent. Putting the default back,
            // which kills on a write past the limit, makes sure that surviving is the tool's own
            // doing and not something the test runner passed on.
            signal(SIGXFSZ, SIG_DFL);
            rlimit tight{};
            getrlimit(RLIMIT_FSIZE, &tight);
            // Only the soft limit is lowered; the hard one keeps the value just read. One byte is
            // too little for any store file, so the first real write already fails.
            tight.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &tight);
        });
        ASSERT_TRUE(sim.Started());
        ASSERT_EQ(sim.Wait(), 0) << sim.Errors();
        EXPECT_EQ(SummaryNumber(sim.Output(), "frames"), 300) << sim.Output();
        // With 5 coins stored the total must pass 5, which shows that the old value was read
        // before saves went off. With a fresh folder it must pass 0.
        EXPECT_GT(SummaryNumber(sim.Output(), "coins"), c.storedCoins) << "played on its values in memory";
        const std::string& errors = sim.Errors();
        EXPECT_EQ(errors.rfind("rollway-sim: store '", 0), 0u) << errors;
        EXPECT_NE(errors.find("with saves off"), std::string::npos) << errors;
        // The first and the last match are at the same place, so the notice isn't repeated for
        // later saves.
        EXPECT_EQ(errors.find("with saves off"), errors.rfind("with saves off")) << "said once";
        Engine::KeyValueStore stored(data + "/store.sqlite");
        // The coins collected in the run are lost, but the old value must survive: still 5 where a
        // store was there, and 0 where none was.
        EXPECT_EQ(stored.GetInt(ZarvoGames::CoinManager::PPK_COINS), c.storedCoins) << "nothing was written past the limit";
    }
}

// With the summary going to a file that cannot grow, the run says so instead of leaving an
// empty file and exit code 0.
TEST(SimToolTest, ASummaryThatCannotBeWrittenIsOneLineAndExitCodeOne) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::string summary = folder.File("summary.json");
    Engine::Testing::ToolProcess sim({ROLLWAY_SIM_PATH, "--frames", "5", "--data-dir", folder.File("data")}, [&summary] {
        // The limit applies to regular files and not to pipes, so standard output has to become a
        // file for the summary to hit it. After dup2, descriptor 1 keeps the file open and the
        // first descriptor can be closed.
        int file = open(summary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, 1);
        close(file);
        rlimit tight{};
        getrlimit(RLIMIT_FSIZE, &tight);
        // Room for 100 bytes, less than the summary needs, so its write is cut off partway.
        tight.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &tight);
    });
    ASSERT_TRUE(sim.Started());
    // 1 stands for a run whose result could not be delivered, apart from the 2 that refused
    // options give.
    EXPECT_EQ(sim.Wait(), 1) << sim.Errors();
    const std::string& errors = sim.Errors();
    // Searched for and not compared whole, because the store is under the same limit and may add a
    // line of its own.
    EXPECT_NE(errors.find("rollway-sim: cannot write the summary: File too large\n"), std::string::npos) << errors;
}

// A death with a video ready, the revive button pressed: the summary says what was shown, how
// the video ended and whether the run was revived.
TEST(SimToolTest, ScriptedAdNetworksShowInTheSummary) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::ofstream(folder.File("revive.txt")) << "300 press ReviveButton\n";
    // One script for the ad networks and three fragments that the summary must contain: what was
    // shown, how the video ended, and the counts of revives offered and made.
    struct Case {
        const char* ads;
        const char* shown;
        const char* rewarded;
        const char* revives;
    };
    // In the first case the video appears at frame 311 and show=30 keeps it up for 30 frames, so
    // its outcome is listed at 341. It names no end and counts as watched, which gives the one
    // revive. A video that ends in an error or is closed uses up the offer without a revive, and a
    // network that never loads leads to no offer at all.
    const Case cases[] = {
        {"vidora:load=0,show=30",
         "\"shown\": [{\"frame\": 311, \"kind\": \"rewarded\", \"network\": \"vidora\"}]",
         "\"rewarded\": [{\"frame\": 341, \"network\": \"vidora\", \"outcome\": \"watched\"}]",
         "\"reviveOffers\": 1, \"revives\": 1"},
        {"vidora:load=0,end=error", "\"shown\": [{\"frame\": 311, \"kind\": \"rewarded\", \"network\": \"vidora\"}]",
         "\"outcome\": \"error\"", "\"reviveOffers\": 1, \"revives\": 0"},
        {"admob:load=10,end=closed", "{\"frame\": 41, \"kind\": \"banner\", \"network\": \"admob\"}",
         "\"outcome\": \"closed\"", "\"reviveOffers\": 1, \"revives\": 0"},
        {"vidora:load=never", "\"shown\": []", "\"rewarded\": []", "\"reviveOffers\": 0, \"revives\": 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        // Seed, length and input are the same for all cases, so what differs between the summaries
        // comes from the ad script.
        ToolRun run = RunSim(folder, {"--seed", "3", "--frames", "700", "--press-play", "--input", folder.File("revive.txt"),
                                      "--ads", c.ads, "--data-dir", folder.File("data")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const char* expected : {c.shown, c.rewarded, c.revives}) {
            EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
        }
        // The cases share one data folder path. Removing it gives the next case an empty store, as
        // the first one had.
        std::filesystem::remove_all(folder.File("data"));
    }
}

// The whole game pinned by one recorded run: a change that moves any behaviour shows here.
// After a change that is meant to move it, re-record with scripts/record-sim and say so.
TEST(SimToolTest, TheRecordedRunIsReproducedByteForByte) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::string record = std::string(ROLLWAY_TEST_DATA) + "/sim-record";
    std::vector<std::string> args;
    // Words are split at white space and quotes mean nothing here, so no option value in the
    // recording can contain a space.
    std::istringstream options(ReadWhole(record + "/options"));
    for (std::string word; options >> word;) {
        args.push_back(word);
    }
    // A missing options file reads as empty. Without this check the run would go ahead on default
    // options and fail later with a misleading difference.
    ASSERT_FALSE(args.empty());
    // The recording must not name these two options itself, because the tool refuses an option
    // that is given twice.
    args.insert(args.end(), {"--input", record + "/input.txt", "--data-dir", folder.File("data")});
    ToolRun run = RunSim(folder, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string expected = ReadWhole(record + "/expected.txt");
    ASSERT_FALSE(expected.empty()) << "no recording at " << record;
    // Compared by hand so that a failure prints a unified diff, not two complete outputs.
    if (run.out != expected) {
        // The stream is a temporary and closes at the end of this statement, so diff reads a
        // complete file.
        std::ofstream(folder.File("actual.txt")) << run.out;
        std::string diff = "diff -u " + Quoted(record + "/expected.txt") + " " + folder.File("actual.txt") + " >" +
                           folder.File("diff.txt");
        // diff exits with 1 when the files differ, which is already known here, so its status says
        // nothing new.
        [[maybe_unused]] int ignored = std::system(diff.c_str());
        ADD_FAILURE() << "the run differs from the recording (re-record with scripts/record-sim only if the change "
                         "is meant to move behaviour):\n"
                      << ReadWhole(folder.File("diff.txt"));
    }
}

}  // namespace
