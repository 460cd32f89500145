/*
 * Drives the audio mixer with events and reads back the samples it renders, then hands the option
 * parser argv-style arrays and looks at the result or the error text. For the mixer, Constant
 * builds clips of a known level, Event wraps them into commands for Apply, and Mix renders the
 * next frames, so the expected level can be worked out by hand. A mixer keeps its playback state
 * between calls, so the order of Apply and Mix matters. The option tests share no state with the
 * mixer tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "app/DesktopOptions.h"

namespace {

using Kind = Engine::AudioEvent::Kind;

// ----- Mixer -----

Engine::AudioClip Constant(float value, int samples) {
    // The sample rate is left at the clip's default, which the tests count on: a 44100 mixer plays
    // one sample per frame, so `samples` is also the length in frames.
    Engine::AudioClip clip;
    clip.name = "constant";
    clip.samples.assign(static_cast<size_t>(samples), value);
    return clip;
}

// The event carries only the address of the clip, which stays owned by the test. The last three
// defaults suit a plain one-time sound; a Mute event needs `mute` spelled out, true to silence the
// player and false to bring it back.
Engine::AudioEvent Event(Kind kind, uint64_t player, const Engine::AudioClip* clip, float volume = 1.0f,
                         bool loop = false, bool mute = false) {
    Engine::AudioEvent event;
    event.kind = kind;
    event.player = player;
    event.clip = clip;
    event.volume = volume;
    event.loop = loop;
    event.mute = mute;
    return event;
}

// The left channel of the next `frames` frames (both channels carry the same mono mix).
std::vector<float> Mix(Engine::AudioMixer& mixer, int frames) {
    // The 99 filler is far outside the sample range, so a frame the mixer skipped, or added to
    // instead of overwriting, shows up as a wrong level rather than as silence.
    std::vector<float> stereo(static_cast<size_t>(2 * frames), 99.0f);
    mixer.Mix(stereo.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
        // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
        // that returns void.
        EXPECT_FLOAT_EQ(stereo[2 * i], stereo[2 * i + 1]);
        left.push_back(stereo[2 * i]);
    }
    return left;
}

TEST(AudioMixerTest, OneShotsPlayOnTopOfTheLoopingMusicAtTheirVolumes) {
    Engine::AudioMixer mixer(44100);
    Engine::AudioClip music = Constant(0.2f, 4);
    Engine::AudioClip blip = Constant(0.5f, 3);
    mixer.Apply(Event(Kind::Play, 1, &music, 0.5f, true));
    mixer.Apply(Event(Kind::OneShot, 2, &blip, 0.4f));
    // Music 0.2 * 0.5 = 0.1 all along (it loops); the one-shot adds 0.5 * 0.4 = 0.2 for 3 frames.
    std::vector<float> out = Mix(mixer, 10);
    const float expected[] = {0.3f, 0.3f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << "frame " << i;
    }
    // The one-shot ran out after 3 of the 10 frames and gave up its voice; the music, 4 samples
    // long, has wrapped around twice and still counts.
    EXPECT_EQ(mixer.PlayingVoices(), 1);
}

TEST(AudioMixerTest, PauseResumeStopAndMuteActOnTheirPlayerOnly) {
    Engine::AudioMixer mixer(44100);
    // The two levels differ so that the sum tells who is heard: 0.375 is both, 0.25 the first
    // alone, 0.125 the second alone.
    Engine::AudioClip first = Constant(0.25f, 100);
    Engine::AudioClip second = Constant(0.125f, 100);
    mixer.Apply(Event(Kind::Play, 1, &first, 1.0f, true));
    mixer.Apply(Event(Kind::Play, 2, &second, 1.0f, true));
    struct Step {
        const char* name;
        Engine::AudioEvent event;
        float level;
    };
    // The steps build on each other, so a row can't be moved or dropped alone. The first row
    // resumes a player that is already playing, which must change nothing. The muted player's
    // one-shot is dropped, not just silenced: it would have 96 of its 100 samples left when the
    // player is unmuted, yet the level is then 0.375 and not 0.625.
    const Step steps[] = {
        {"both play", Event(Kind::Resume, 2, &second), 0.375f},
        {"first paused", Event(Kind::Pause, 1, &first), 0.125f},
        {"first resumed", Event(Kind::Resume, 1, &first), 0.375f},
        {"second muted", Event(Kind::Mute, 2, &second, 1.0f, true, true), 0.25f},
        {"a one-shot of a muted player is not heard", Event(Kind::OneShot, 2, &first), 0.25f},
        {"second unmuted", Event(Kind::Mute, 2, &second, 1.0f, true, false), 0.375f},
        {"first stopped", Event(Kind::Stop, 1, &first), 0.125f},
        {"a stopped player's resume does not restart it", Event(Kind::Resume, 1, &first), 0.125f},
    };
    for (const Step& step : steps) {
        mixer.Apply(step.event);
        // Mixing 4 frames per step moves playback along, so a change is checked in the middle of a
        // clip and not only at its start.
        std::vector<float> out = Mix(mixer, 4);
        for (float sample : out) {
            EXPECT_NEAR(sample, step.level, 1e-6f) << step.name;
        }
    }
}

TEST(AudioMixerTest, EndsOneTimeMusicMatchesTheDeviceRateAndClips) {
    Engine::AudioMixer mixer(22050);  // half the clips' rate: every other sample is played
    Engine::AudioClip ramp;
    // Rising values show which sample each frame took: a step of two picks samples 0, 2 and 4, and
    // the clip is over after three frames.
    ramp.samples = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    mixer.Apply(Event(Kind::Play, 1, &ramp));
    std::vector<float> out = Mix(mixer, 5);
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << "frame " << i;
    }
    // Music that doesn't loop frees its voice at its end, without a Stop.
    EXPECT_EQ(mixer.PlayingVoices(), 0);

    Engine::AudioClip loud = Constant(0.9f, 8);
    mixer.Apply(Event(Kind::Play, 1, &loud, 1.0f, true));
    // Sent to the player whose music is running: the one-shot must add to that music, since
    // replacing it would give 0.9 and never reach the limit.
    mixer.Apply(Event(Kind::OneShot, 1, &loud));
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.0f);  // 1.8 clipped
}

TEST(AudioMixerTest, ManyOneShotsReuseTheOldestVoices) {
    Engine::AudioMixer mixer(44100);
    Engine::AudioClip tick = Constant(0.01f, 1000);
    // The clip's 1000 samples outlast the test, so no voice ends by itself and the count can only
    // be held down by reuse.
    for (size_t i = 0; i < Engine::AudioMixer::MaxOneShots + 10; ++i) {
        mixer.Apply(Event(Kind::OneShot, 1, &tick));
    }
    EXPECT_EQ(mixer.PlayingVoices(), static_cast<int>(Engine::AudioMixer::MaxOneShots));
    // This holds while MaxOneShots times 0.01 stays at or below 1; above that the mix would be
    // clipped.
    EXPECT_NEAR(Mix(mixer, 1)[0], 0.01f * Engine::AudioMixer::MaxOneShots, 1e-5f);
}

// ----- Options -----

TEST(DesktopOptionsTest, ParsesEveryOptionAndRejectsBadOnes) {
    std::string error;
    // As in main, the program's name comes first and is not an option.
    const char* full[] = {"rollway", "--size", "720x1280", "--frames", "300", "--fixed-dt", "0.02", "--seed", "9",
                          "--data-dir", "/tmp/d", "--script", "s.txt", "--screenshot", "a.png", "--report", "r.json"};
    auto options = DesktopOptions::Parse(static_cast<int>(std::size(full)), full, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->loop.windowWidth, 720);
    EXPECT_EQ(options->loop.windowHeight, 1280);
    EXPECT_EQ(options->loop.frames, 300u);
    EXPECT_FLOAT_EQ(options->loop.fixedDeltaTime, 0.02f);
    const char* replay[] = {"rollway", "--fixed-dt", "1/60"};
    auto replaying = DesktopOptions::Parse(3, replay, error);
    ASSERT_TRUE(replaying.has_value()) << error;
    // An exact comparison, where EXPECT_FLOAT_EQ would let nearby floats pass: the fraction must
    // give the very float that 1.0f / 60.0f gives.
    EXPECT_EQ(replaying->loop.fixedDeltaTime, 1.0f / 60.0f) << "rollway-sim's step, exactly";
    // Back to the first command line; parsing the second one must not have touched its result.
    EXPECT_EQ(options->seed, std::optional<uint64_t>(9));
    EXPECT_EQ(options->dataFolder, "/tmp/d");
    EXPECT_EQ(options->scriptPath, "s.txt");
    EXPECT_EQ(options->screenshotPath, "a.png");
    EXPECT_EQ(options->reportPath, "r.json");

    const char* none[] = {"rollway"};
    auto defaults = DesktopOptions::Parse(1, none, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->loop.windowWidth, 540);
    EXPECT_EQ(defaults->loop.windowHeight, 960);
    // Zero is what a missing --frames leaves behind. Typing 0 is refused, as the next test shows.
    EXPECT_EQ(defaults->loop.frames, 0u);

    // Covers a size without its second side, a zero side, a negative count, trailing letters, a
    // zero step, a step that is no number, an option without its value and an unknown option.
    const std::vector<std::vector<const char*>> bad = {
        {"rollway", "--size", "720"},       {"rollway", "--size", "0x100"},  {"rollway", "--frames", "-3"},
        {"rollway", "--frames", "12abc"},   {"rollway", "--fixed-dt", "0"},  {"rollway", "--fixed-dt", "x"},
        {"rollway", "--frames"},            {"rollway", "--fullscreen", "1"},
    };
    for (const auto& args : bad) {
        // Cleared so that the message of the previous row can't pass for this one's.
        error.clear();
        EXPECT_FALSE(DesktopOptions::Parse(static_cast<int>(args.size()), args.data(), error).has_value())
            << args[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(DesktopOptionsTest, EveryBadValueIsOneLineAndTheSizeStopsAtThePngWritersBound) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    // These strings must outlive `cases`, which holds only their c_str pointers. They are built
    // from MaxWindowSide so the limits move along with it.
    std::string largest = std::to_string(DesktopOptions::MaxWindowSide) + "x" +
                          std::to_string(DesktopOptions::MaxWindowSide);
    std::string tooWide = std::to_string(DesktopOptions::MaxWindowSide + 1) + "x100";
    std::string tooTall = "100x" + std::to_string(DesktopOptions::MaxWindowSide + 1);
    // Rows sit on both sides of a limit where there is one: 16 is accepted as a side and 15 is
    // not, and 18446744073709551615 is the largest 64-bit seed, so one more overflows. A
    // screenshot needs --frames and a name with something before its .png ending.
    const Case cases[] = {
        {{"rollway", "--size", largest.c_str()}, true},
        {{"rollway", "--size", "16x16"}, true},
        {{"rollway", "--size", tooWide.c_str()}, false},
        {{"rollway", "--size", tooTall.c_str()}, false},
        {{"rollway", "--size", "16384x16384"}, false},
        {{"rollway", "--size", "15x100"}, false},
        {{"rollway", "--size", "x100"}, false},
        {{"rollway", "--size", "100x"}, false},
        {{"rollway", "--size", "+100x100"}, false},
        {{"rollway", "--frames", "0"}, false},
        {{"rollway", "--frames", "99999999999999999999999"}, false},
        {{"rollway", "--fixed-dt", "nan"}, false},
        {{"rollway", "--fixed-dt", "1.5"}, false},
        {{"rollway", "--fixed-dt", "1/60"}, true},
        {{"rollway", "--fixed-dt", "1/0"}, false},
        {{"rollway", "--seed", "x"}, false},
        {{"rollway", "--seed", "-1"}, false},
        {{"rollway", "--seed", "18446744073709551615"}, true},
        {{"rollway", "--seed", "18446744073709551616"}, false},
        {{"rollway", "--data-dir", ""}, false},
        {{"rollway", "--frames", "5", "--screenshot", "shot.png"}, true},
        {{"rollway", "--frames", "5", "--screenshot", "shot.jpg"}, false},
        {{"rollway", "--frames", "5", "--screenshot", ".png"}, false},
        {{"rollway", "--screenshot", "shot.png"}, false},  // no last frame to save
        {{"rollway", "stray"}, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* arg : c.args) {
            line += std::string(arg) + " ";
        }
        // Puts the whole command line into the failure message, since the checks below are the
        // same for all rows.
        SCOPED_TRACE(line);
        std::string error;
        auto options = DesktopOptions::Parse(static_cast<int>(c.args.size()), c.args.data(), error);
        EXPECT_EQ(options.has_value(), c.ok) << error;
        // The error text is filled exactly when parsing fails; a success must leave it empty.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(DesktopOptionsTest, HelpNamesEveryOptionWithItsDefault) {
    std::string error;
    const char* args[] = {"rollway", "--seed", "3", "--help", "--size", "bad"};
    auto options = DesktopOptions::Parse(4, args, error);
    ASSERT_TRUE(options.has_value()) << error;
    // Asking for help is a successful parse with a flag set, so the caller decides to print the
    // text.
    EXPECT_TRUE(options->helpRequested);
    std::string help = DesktopOptions::Help();
    for (const char* option : {"--size", "--frames", "--fixed-dt", "--seed", "--data-dir", "--script", "--screenshot",
                               "--report", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The same size that the parser test expects when --size is left out; a change to the default
    // has to reach the help text too.
    EXPECT_NE(help.find("default 540x960"), std::string::npos);
    EXPECT_NE(help.find("from the clock"), std::string::npos);
}

}  // namespace
