// Renders one frame of play twice, without and with the renderer's economy (culling, face
// culling, front-to-back order, the sky last), and checks the two pictures match pixel by
// pixel within a small tolerance. Needs a display (xvfb-run).
//
//   rollway-render-economy-check WORK_DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/DesktopGameControls.h"
#include "app/ScreenButtons.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "platform/sdl/DesktopApp.h"
#include "scenes/GameScenes.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
// Far enough for the track to be filled and the trail drawn, short of the first gap.
constexpr int FramesOfPlay = 150;
// Rounding in the rasterizer may move an edge's blend by a step or two.
constexpr int ChannelTolerance = 6;
constexpr double MaxShareOff = 0.001;
constexpr int MostFramesToFiles = 600;

struct Difference {
    long pixelsOff = 0;
    int largest = 0;
};

Difference Compare(const Engine::Texture& a, const Engine::Texture& b) {
    Difference difference;
    for (size_t pixel = 0; pixel + 3 < a.rgba.size(); pixel += 4) {
        int worst = 0;
        for (size_t channel = 0; channel < 3; ++channel) {
            worst = std::max(worst, std::abs(int{a.rgba[pixel + channel]} - int{b.rgba[pixel + channel]}));
        }
        difference.largest = std::max(difference.largest, worst);
        difference.pixelsOff += worst > ChannelTolerance ? 1 : 0;
    }
    return difference;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: rollway-render-economy-check WORK_DIR\n", stderr);
        return 2;
    }
    std::string work = argv[1];
    Engine::Runtime::Settings settings;
    settings.dataFolder = work + "/data";
    settings.seed = 5;
    Engine::Runtime runtime(settings);
    DesktopGameControls controls;
    Desktop::LoopSettings loop;
    loop.fixedDeltaTime = FrameTime;
    Desktop::DesktopApp app(runtime, controls, loop);
    if (!app.Valid()) {
        std::printf("FAIL no window: %s\n", app.Error().c_str());
        return 1;
    }
    RegisterGameScenes(runtime);
    GameStatics::ResetAll();
    runtime.LoadSceneNow("Gameplay");
    for (int frame = 0; frame < 600 && !ScreenButtons::CanPress("playBtn"); ++frame) {
        app.StepGame(FrameTime);
    }
    ScreenButtons::Press("playBtn");
    for (int frame = 0; frame < FramesOfPlay; ++frame) {
        app.StepGame(FrameTime);
        app.Render();
        app.Present();
    }
    if (GameManager::Instance()->GetGameState() != GameState::Playing) {
        std::printf("FAIL the run is not in Playing after %d frames\n", FramesOfPlay);
        return 1;
    }
    std::string plainPath = work + "/plain.png";
    std::string economicalPath = work + "/economical.png";
    app.SetRenderEconomy(false);
    app.CaptureToFile(plainPath);
    app.Render();
    int plainCalls = app.LastDrawCalls();
    app.Present();
    app.SetRenderEconomy(true);
    app.CaptureToFile(economicalPath);
    app.Render();
    int economicalCalls = app.LastDrawCalls();
    app.Present();
    // The files are encoded over the frames that follow; the same game frame is drawn again.
    for (int frame = 0; frame < MostFramesToFiles && app.ScreenshotsWritten() < 2; ++frame) {
        app.Render();
        app.Present();
    }

    std::optional<Engine::Texture> plain = Engine::DecodeImage(Engine::ReadFileBytes(plainPath));
    std::optional<Engine::Texture> economical = Engine::DecodeImage(Engine::ReadFileBytes(economicalPath));
    if (!plain || !economical || plain->width != economical->width || plain->height != economical->height) {
        std::puts("FAIL both frames were saved, at one size");
        return 1;
    }
    Difference difference = Compare(*plain, *economical);
    double share = static_cast<double>(difference.pixelsOff) / static_cast<double>(plain->width * plain->height);
    std::printf("draw calls %d plain, %d economical; %ld pixels off by more than %d (largest %d)\n", plainCalls,
                economicalCalls, difference.pixelsOff, ChannelTolerance, difference.largest);
    if (share > MaxShareOff) {
        std::puts("FAIL the economical frame looks like the plain one");
        return 1;
    }
    std::puts("PASS the economical frame looks like the plain one");
    return 0;
}
